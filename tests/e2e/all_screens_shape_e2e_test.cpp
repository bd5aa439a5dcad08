// Every screen and dialog of the app on every display shape it is made for: each is opened as a
// user opens it (its state selected, its buttons pressed) and checked as laid out for phones and
// tablets upright and on their side, a tall 20:9 phone and a small one: every control reachable,
// apart from the others and at least 48 dp across, and no text out of its box. A new screen
// joins with one row of kScreens.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/dialogs/menu_box.h"
#include "app/navigation/state_selector.h"
#include "app/navigation/stored_settings.h"
#include "design_records.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/platform/usage_log.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets/button.h"
#include "scenes/scene_list.h"
#include "screen_fit.h"
#include "temp_folder.h"
#include "world_fixture.h"

namespace stagehand::testing {
namespace {

// Phones at 400 dpi, the small phone at the density it is made for (hdpi), tablets at xhdpi.
const DisplayShape kShapes[] = {
    {1080, 1920, 400}, {1080, 2400, 400}, {2400, 1080, 400}, {1536, 2048, 320},
    {2048, 1536, 320}, {480, 800, 240},   {800, 480, 240},
};

// A screen: the state (or, for the engine's demos, the scene) that opens it, then the buttons
// pressed in turn to reach it, by object name, and the shapes it does not fit yet (its
// problems are printed, not failed; a shape that fits must leave the list).
struct ScreenRow {
    const char* name;
    const char* state;
    std::vector<const char*> presses = {};
    bool scene = false;  // `state` names a scene, opened directly (no state leads to it)
    const char* notYetFitting = "";
};

// Whether a list of shape names (or "all") holds the shape.
bool listed(const char* shapes, const std::string& shape) {
    const std::string list = std::string(" ") + shapes + " ";
    if (list == " all ") return true;
    return list.find(" " + shape + " ") != std::string::npos;
}

const ScreenRow kScreens[] = {
    {"Main menu", "Main", {}, false, "480x800 800x480"},
    {"Main menu guide", "Main", {"Guide"}, false, "480x800 800x480"},
    {"Analyzer", "FFT", {}, false, "480x800 800x480"},
    {"Analyzer help", "FFT", {"Help"}, false, "480x800 800x480"},
    {"Mixer", "Mixer", {}, false, "all"},
    {"Mixer channel help", "Mixer", {"Vocals Help"}, false, "480x800 800x480"},
    {"Sound Character", "SoundCharacter", {}, false, "480x800 800x480"},
    {"Sound Level Meter", "SoundLevelMeter", {}, false, "480x800 800x480"},
    {"Sound Level Meter help", "SoundLevelMeter", {"Help"}, false, "480x800 800x480"},
    {"Sound Level Meter self-test", "SoundLevelMeter", {"Self-test"}, false, "480x800 800x480"},
    {"Remote Meters", "RemoteMeters", {}, false, "480x800 800x480"},
    {"Spectrum Analyzer", "RTA", {}, false, "480x800 800x480"},
    {"System Measurement", "System", {}, false, "480x800 800x480"},
    {"Feedback Finder", "FeedbackFinder", {}, false, "480x800 800x480"},
    {"Ring Out the Vocal Mic", "FeedbackFinder", {"Trainer"}, false, "480x800 800x480"},
    {"Search", "Search", {}, false, "480x800 800x480"},
    {"Tips", "TipsList", {}, false, "480x800 800x480"},
    {"Glossary", "Glossary", {}, false, "480x800 800x480"},
    {"Soundcheck", "SoundCheck", {}, false, "480x800 800x480"},
    {"Soundcheck reset", "SoundCheck", {"Reset"}, false, "480x800 800x480"},
    {"Repair Guide", "RepairGuide", {}, false, "480x800 800x480"},
    {"Cable Repair Guide", "CableRepairGuide", {}, false, "480x800 800x480"},
    {"Sanity Kit", "SanityKit", {}, false, "480x800 800x480"},
    {"About", "About", {}, false, "480x800 800x480"},
    {"Feedback", "Feedback", {}, false, "480x800 800x480"},
    {"Tips for Mixing", "MixerHelp", {}, false, "480x800 800x480"},
    {"Demo", "Demo", {}, true, "2400x1080 1536x2048 2048x1536 480x800 800x480"},
    {"Spectrum demo", "SpectrumDemo", {}, true, ""},
    {"Visuals demo", "VisualsDemo", {}, true, "2400x1080 1536x2048 2048x1536 800x480"},
};

class AllScreens : public WorldTest {
  protected:
    AllScreens() {
        resetDesignRecords();
        useStoredSettingsFile(dir_ / "settings.json");
        platform::UsageLog::instance().reset();
        platform::UsageLog::instance().setPath(dir_ / "usage.jsonl");
        platform_ = &world.addService(std::make_unique<Platform>(DeviceType::Handheld, 1080, 1920));
        world.addService(std::make_unique<Input>());
        world.addService(std::make_unique<UiSystem>());
        registerScenes(world);
    }
    ~AllScreens() override { platform::UsageLog::instance().reset(); }

    // Opens the row's screen from a fresh main menu; false (with a failure) when it cannot.
    bool open(const ScreenRow& row) {
        world.scenes().loadNow(row.scene ? row.state : "Main");
        steps(3);
        if (!row.scene) {
            StateSelector* states = world.findObject("Canvas")
                                        ? world.findObject("Canvas")->find<StateSelector>()
                                        : nullptr;
            if (!states) {
                ADD_FAILURE() << row.name << ": no state machine on the main menu";
                return false;
            }
            states->selectState(row.state);
            steps(120);
        }
        for (const char* name : row.presses) {
            SceneObject* o = world.findObject(name);
            Button* b = o ? o->find<Button>() : nullptr;
            if (!b) {
                ADD_FAILURE() << row.name << ": no button \"" << name << "\"";
                return false;
            }
            b->press();
            steps(40);
        }
        return true;
    }

    void show(const DisplayShape& shape) {
        platform_->setScreenSize(shape.width, shape.height);
        platform_->setDpi(shape.dpi);
        steps(2);
    }

    Platform* platform_ = nullptr;

  private:
    TempFolder dir_{"shapes"};
    ResourceRoot resources_;
};

TEST_F(AllScreens, EveryScreenFitsEveryShape) {
    std::map<std::string, std::map<std::string, std::size_t>> table;
    for (const ScreenRow& row : kScreens) {
        if (!open(row)) continue;
        for (const DisplayShape& shape : kShapes) {
            show(shape);
            const auto problems = screenFitProblems(world, shape);
            table[row.name][shape.name()] = problems.size();
            const bool known = listed(row.notYetFitting, shape.name());
            if (known && problems.empty())
                ADD_FAILURE() << row.name << " fits " << shape.name()
                              << " now: take it off its list";
            for (const std::string& p : problems) {
                if (known)
                    std::printf("%s at %s: %s\n", row.name, shape.name().c_str(), p.c_str());
                else
                    ADD_FAILURE() << row.name << " at " << shape.name() << ": " << p;
            }
        }
    }
    // The problems per screen and shape, for the record.
    std::string text = "\n";
    for (const ScreenRow& row : kScreens) {
        text += row.name;
        for (const DisplayShape& shape : kShapes)
            text += " | " + shape.name() + " " + std::to_string(table[row.name][shape.name()]);
        text += "\n";
    }
    std::printf("%s", text.c_str());
}

}  // namespace
}  // namespace stagehand::testing
