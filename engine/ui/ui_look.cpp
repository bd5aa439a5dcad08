// The look in use by the UI builders. Main thread only.
#include "engine/ui/ui_look.h"

namespace stagehand {
namespace {

UiLook& current() {
    static UiLook look;
    return look;
}

}  // namespace

const UiLook& uiLook() {
    return current();
}

void useUiLook(const UiLook& look) {
    current() = look;
}

}  // namespace stagehand
