// The reference screens' table.
#include "app/common/reference_screens.h"

namespace stagehand {
namespace {

using enum ReferenceKind;

constexpr ReferenceScreen kReferenceScreens[] = {
    {"Glossary", "Glossary", "list", "JSON/Glossary", "Glossary", List},
    {"TipsList", "Tips", "TipsList", "JSON/Tips", "", List, true},
    {"SoundCheck", "Soundcheck", "Checklist", "JSON/SoundCheckList", "Soundcheck", Checklist},
    {"RepairGuide", "Repair Guide", "text", "Text/RepairGuide", "Repair Guide", Page},
    {"CableRepairGuide", "Cable Repair Guide", "text", "Text/CableRepairGuide",
     "Cable Repair Guide", Page},
    {"SanityKit", "Sanity Kit", "text", "Text/SanityKit", "Sanity Kit", Page},
    {"About", "About", "text", "Text/About", "About", Page},
    {"Feedback", "Feedback", "text", "Text/Feedback", "Feedback", Page},
};

}  // namespace

std::span<const ReferenceScreen> referenceScreens() {
    return kReferenceScreens;
}

const ReferenceScreen* referenceScreenForState(std::string_view state) {
    for (const ReferenceScreen& s : kReferenceScreens)
        if (state == s.state) return &s;
    return nullptr;
}

const ReferenceScreen* referenceScreenForScene(std::string_view scene) {
    for (const ReferenceScreen& s : kReferenceScreens)
        if (scene == s.scene) return &s;
    return nullptr;
}

const char* listTypeOf(ReferenceKind kind) {
    switch (kind) {
        case ReferenceKind::List:
            return "list";
        case ReferenceKind::Checklist:
            return "checklist";
        case ReferenceKind::Page:
            break;
    }
    return nullptr;
}

}  // namespace stagehand
