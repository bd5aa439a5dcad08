// The early layout.
#include "app/mixer/layout_at_start.h"

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace stagehand {

void LayoutAtStart::onStart() {
    if (UiSystem* ui = UiSystem::of(world())) ui->layout(world());
}

}  // namespace stagehand
