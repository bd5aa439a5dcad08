/*
 * Connects the running meter to a broker while the switch is on. setSharing creates the link and a
 * publisher on it, starts the link and hooks the meter's secondListener, which passes each second
 * to the publisher; onFrame then drives the publisher and updates the label. publisher_ doubles as
 * the on/off flag. Teardown runs listener, publisher, link, because each one uses the next.
 */
#include "app/remote/remote_share.h"

#include <chrono>

#include "app/meter/live_meter.h"
#include "app/meter_screen/meter_screen.h"
#include "app/navigation/stored_settings.h"
#include "app/remote/broker_settings.h"
#include "app/remote/remote_dashboard.h"
#include "app/remote/remote_publisher.h"
#include "app/remote/remote_topic.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/ui/label.h"

namespace stagehand {
namespace {

constexpr const char* kCaption = "Share live";

// The name becomes part of a topic and of the queue's file name, so one such as "a/b" is replaced.
// The fallback is returned unchecked and must itself be valid.
std::string nameSetting(const char* key, const char* fallback) {
    const std::string name = storedSettings().getString(key, fallback);
    if (remote::isValidName(name)) return name;
    log::warning("Share live: the name '" + remote::printableName(name) + "' in the settings (" +
                 key + ") is not one; using '" + fallback + "'");
    return fallback;
}

}  // namespace

RemoteShare::RemoteShare() = default;

RemoteShare::RemoteShare(const RemoteShare& other)
    : Component(other), screen(other.screen), label(other.label) {}

// Defined here because the header only forward-declares RemotePublisher, and unique_ptr needs the
// full type to delete it. Members go in reverse order, so publisher_ is destroyed before the link
// it refers to.
RemoteShare::~RemoteShare() = default;

void RemoteShare::setSharing(bool on) {
    MeterScreen* s = screen.get();
    meter::LiveMeter* live = s ? s->live() : nullptr;
    // Switching on twice changes nothing, so new names in the settings take effect only after
    // switching off and on.
    if (on == sharing()) return;
    if (!on || !live) {
        // The listener calls publisher_ without a null check, so it has to be unhooked before the
        // reset.
        if (live) live->secondListener = nullptr;
        publisher_.reset();  // says offline while still connected
        if (link_) link_->stop();
        link_.reset();
        if (on) log::warning("Share live: the meter is not measuring; nothing to share");
        showState();
        return;
    }
    link_ = platform::makeMessageLink();
    if (!link_) {
        log::warning("Share live: this system has no broker link; nothing is shared");
        showState();
        return;
    }
    const std::string event =
        nameSetting(RemoteDashboard::kEventKey, RemoteDashboard::kDefaultEvent);
    point_ = nameSetting(kPointKey, kDefaultPoint);
    remote::PublisherSetup setup;
    setup.event = event;
    setup.point = point_;
    setup.limit = live->limit();
    setup.info.position = "shared from the meter screen";
    // Each pair of event and point has its own queue file, by default
    // stagehand/remote/stagehand-meter.queue under the data folder. Without a data folder the path
    // stays empty and the queue lives in memory.
    const std::filesystem::path data = userDataFolder("XDG_DATA_HOME", ".local/share");
    if (!data.empty())
        setup.queueFile = data / "stagehand" / "remote" / (event + "-" + point_ + ".queue");
    std::error_code ec;
    if (!setup.queueFile.empty())
        std::filesystem::create_directories(setup.queueFile.parent_path(), ec);
    // Created before the link starts, so that its callbacks are in place for the first connection,
    // when it publishes the description and online status.
    publisher_ = std::make_unique<remote::RemotePublisher>(*link_, setup);
    const remote::BrokerSettings broker(storedSettings());
    link_->start(remote::withLastWill(broker.linkSettings(), event, point_));
    // The screen is looked up through its handle every second; if it has gone, the second counts
    // as uncalibrated.
    live->secondListener = [this, ref = screen](const meter::SecondRecord& r) {
        const MeterScreen* m = ref.get();
        publisher_->addSecond(
            r,
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                .count(),
            m && m->calibrated());
    };
    showState();
}

void RemoteShare::onFrame() {
    if (!publisher_) return;
    publisher_->update();
    showState();
}

void RemoteShare::onDestroyed() {
    // The screen may already be gone here; the publisher and link are still taken down in the same
    // order as when switching off.
    if (MeterScreen* s = screen.get())
        if (meter::LiveMeter* live = s->live()) live->secondListener = nullptr;
    publisher_.reset();
    if (link_) link_->stop();
    link_.reset();
}

void RemoteShare::showState() {
    TextLabel* l = label.get();
    if (!l) return;
    // Short, to fit beside the screen's title.
    std::string text = kCaption;
    // Any state other than connected or failed, including one still connecting, reads "No broker".
    if (publisher_)
        text = publisher_->state() == platform::LinkState::Connected ? "Sharing"
               : publisher_->state() == platform::LinkState::Failed  ? "Refused"
                                                                     : "No broker";
    l->text = text;
}

}  // namespace stagehand
