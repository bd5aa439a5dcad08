// Storing the soundcheck's ticks.
#include "app/content/soundcheck_ticks.h"

#include <nlohmann/json.hpp>

#include "app/navigation/stored_settings.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace stagehand {
namespace {

constexpr const char* kKey = "SoundcheckTicks";

void store(const std::set<std::string>& ticks) {
    if (ticks.empty()) {
        storedSettings().remove(kKey);
        return;
    }
    storedSettings().setString(
        kKey, nlohmann::json(ticks).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace

std::set<std::string> soundcheckTicks() {
    const std::optional<std::string> text = storedSettings().getString(kKey);
    if (!text) return {};
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    std::set<std::string> ticks;
    if (!json.is_array()) {
        log::warning(std::string("The stored setting ") + kKey +
                     " is not a list of steps; the soundcheck starts with no ticks");
        return ticks;
    }
    for (const nlohmann::json& heading : json)
        if (heading.is_string()) ticks.insert(heading.get<std::string>());
    return ticks;
}

void setSoundcheckTick(const std::string& heading, bool ticked) {
    std::set<std::string> ticks = soundcheckTicks();
    const bool changed = ticked ? ticks.insert(heading).second : ticks.erase(heading) > 0;
    if (changed) store(ticks);
}

void clearSoundcheckTicks(World& world) {
    storedSettings().remove(kKey);
    for (SoundcheckTick* t : world.findComponents<SoundcheckTick>())
        if (Toggle* box = t->tick.get()) box->setOnQuietly(false);
}

void SoundcheckTick::onStart() {
    Toggle* box = tick.get();
    const RichTextLabel* label = heading.get();
    if (!box || !label) return;
    box->setOnQuietly(soundcheckTicks().count(label->text) > 0);
    box->addChangeAction([self = Ref<SoundcheckTick>(this)](bool on) {
        SoundcheckTick* t = self.get();
        const RichTextLabel* l = t ? t->heading.get() : nullptr;
        if (l) setSoundcheckTick(l->text, on);
    });
}

}  // namespace stagehand
