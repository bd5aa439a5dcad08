// Per-screen set-up components.
#include "app/navigation/screen_setup.h"

#include "app/common/settings.h"
#include "app/navigation/stored_settings.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/input/gestures/gesture_facility.h"
#include "engine/platform/platform.h"
#include "engine/platform/usage_log.h"
#include "engine/platform/web_address.h"

namespace stagehand {

void SetOrientationLandscape::onCreated() {
    if (Platform* p = Platform::of(world())) p->setOrientation(ScreenOrientation::Landscape);
}

void SetOrientationPortrait::onStart() {
    if (Platform* p = Platform::of(world())) p->setOrientation(ScreenOrientation::Portrait);
}

void TargetFramerate::onStart() {
    world().clock().targetFrameRate = targetFramerate;
}

void DontDestroyGestures::onCreated() {
    SceneObject* facility = gestureFacility.get();
    if (!facility) return;
    for (const auto& root : world().scenes().persistent().roots()) {
        if (root.get() != facility && root->find<GestureFacility>()) {
            // Kept from an earlier visit: one facility for the whole run.
            world().destroy(*facility);
            gestureFacility = root.get();
            return;
        }
    }
    world().scenes().keepAcrossLoads(*facility);
}

void StartUsageStatistics::onStart() {
    if (started) return;
    // Screen views are recorded on handhelds only; a desktop starts nothing (and says nothing).
    const Platform* platform = Platform::of(world());
    if (platform && platform->isDesktop()) return;
    platform::UsageLog::instance().start();
    started = true;
}

void BuyBook::Buy() {
    const std::string address = bookPageAddress();
    if (address.empty()) {
        log::info("No book page address is set (the setting BookPageAddress); nothing to open");
        return;
    }
    platform::openWebAddress(address);
}

void LoadURLFromButton::load(const std::string& url) {
    platform::openWebAddress(url);
}

void setTitle::onStart() {
    if (RichTextLabel* label = title.get()) label->text = Settings::title.value_or("");
}

}  // namespace stagehand
