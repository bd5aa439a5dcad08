#include "app/remote/remote_dashboard.h"

#include <chrono>
#include <cmath>

#include "app/look/theme.h"
#include "app/meter/history_graph.h"
#include "app/navigation/stored_settings.h"
#include "app/remote/broker_settings.h"
#include "app/remote/remote_topic.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/text/number_format.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {
namespace {

constexpr double kBarsBottomDb = 40, kBarsRangeDb = 80;
constexpr Color kNearLimit{0.45f, 0.38f, 0.12f, 1};  // within 3 dB of the limit

double secondsSince1970() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string level(double db) {
    return std::isfinite(db) ? formatFixed(float(db), 1) : std::string("--.-");
}

std::string signedDb(double db) {
    return (db >= 0 ? "+" : "") + formatFixed(float(db), 1) + " dB";
}

// What the row says of the point's state: offline, late, or the clock offset worth knowing.
std::string stateText(const remote::RemotePoint& p) {
    std::string s = p.online ? "online" : "offline";
    if (p.lastLate) s += ", late";
    if (p.missing() > 0) s += ", " + std::to_string(p.missing()) + " s missing";
    if (p.showsClockOffset())
        s += ", clock " + std::string(p.clockOffset >= 0 ? "+" : "") +
             formatFixed(float(p.clockOffset), 1) + " s";
    return s;
}

Color marginColor(const remote::RemotePoint& p) {
    const auto margin = p.marginDb();
    if (!p.online) return theme::kPanel;
    if (!margin) return theme::kButton;
    if (*margin < 0) return theme::kLevelHigh;
    if (*margin < 3) return kNearLimit;
    return theme::kButton;
}

}  // namespace

RemoteDashboard::RemoteDashboard() : board_(std::make_unique<remote::RemoteBoard>(kDefaultEvent)) {}

RemoteDashboard::RemoteDashboard(const RemoteDashboard& other)
    : Component(other),
      elements(other.elements),
      clock(other.clock),
      board_(std::make_unique<remote::RemoteBoard>(other.board_->event())) {}

RemoteDashboard::~RemoteDashboard() = default;

void RemoteDashboard::onStart() {
    SettingsStore& store = storedSettings();
    std::string event = store.getString(kEventKey, kDefaultEvent);
    if (!remote::isValidName(event)) {
        log::warning("Remote meters: the event name '" + remote::printableName(event) +
                     "' in the settings is not one; showing '" + kDefaultEvent + "'");
        event = kDefaultEvent;
    }
    board_ = std::make_unique<remote::RemoteBoard>(event);
    link_ = platform::makeMessageLink();
    if (!link_) {
        setStatus("No broker link on this system");
        log::info("Remote meters: this system has no broker link; the list stays empty");
    } else {
        const remote::BrokerSettings broker(store);
        const platform::MessageLinkSettings s = broker.linkSettings();
        linkText_ = "Event " + event + " on " + s.host + ":" + std::to_string(s.port);
        setStatus(linkText_ + ": connecting");
        link_->onMessage = [this](const platform::LinkMessage& m) {
            board_->receive(m, clock ? clock() : secondsSince1970());
        };
        link_->onState = [this](platform::LinkState state, const std::string& error) {
            if (!error.empty() && error != lastError_) log::warning("Remote meters: " + error);
            if (!error.empty()) lastError_ = error;  // each try again says the same: once
            setStatus(linkText_ + ": " +
                      (state == platform::LinkState::Connected ? std::string("connected")
                       : error.empty()                         ? std::string("connecting")
                                                               : error));
        };
        link_->subscribe(board_->pattern(), 1);
        link_->start(s);
    }
    showList();
    refresh();
}

void RemoteDashboard::onFrame() {
    if (link_) link_->poll();
    sinceRefresh_ += world().clock().frameSeconds;
    if (sinceRefresh_ < kRefreshSeconds) return;
    sinceRefresh_ = 0;
    refresh();
}

void RemoteDashboard::onDestroyed() {
    if (link_) link_->stop();
    link_.reset();
}

void RemoteDashboard::setStatus(const std::string& text) {
    if (TextLabel* l = elements.status.get()) l->text = text;
}

void RemoteDashboard::showPoint(std::size_t row) {
    if (row >= rowPoints_.size()) return;
    selected_ = rowPoints_[row];
    if (SceneObject* o = elements.listPage.get()) o->setActive(false);
    if (SceneObject* o = elements.pointPage.get()) o->setActive(true);
    refresh();
}

void RemoteDashboard::showList() {
    selected_.clear();
    if (SceneObject* o = elements.pointPage.get()) o->setActive(false);
    if (SceneObject* o = elements.listPage.get()) o->setActive(true);
}

void RemoteDashboard::refresh() {
    const auto ranked = board_->ranked();
    rowPoints_.clear();
    for (std::size_t i = 0; i < elements.rows.size(); ++i) {
        RemoteRowElements& row = elements.rows[i];
        SceneObject* object = row.row.get();
        if (!object) continue;
        object->setActive(i < ranked.size());
        if (i >= ranked.size()) continue;
        rowPoints_.push_back(ranked[i]->name);
        refreshRow(row, *ranked[i]);
    }
    if (link_ && link_->state() == platform::LinkState::Connected)
        setStatus(linkText_ + ": connected, " +
                  (ranked.empty() ? std::string("no point has spoken yet")
                                  : std::to_string(ranked.size()) + " point(s)"));
    if (!selected_.empty())
        if (const remote::RemotePoint* p = board_->point(selected_)) refreshPoint(*p);
}

void RemoteDashboard::refreshRow(RemoteRowElements& row, const remote::RemotePoint& p) {
    const remote::LevelsMessage* latest = p.latest();
    if (UiImage* panel = row.panel.get()) panel->color = marginColor(p);
    if (TextLabel* l = row.name.get()) l->text = p.name;
    if (TextLabel* l = row.level.get())
        l->text = level(latest ? latest->laeq : remote::kUnderRange) + " dB";
    if (TextLabel* l = row.detail.get()) {
        std::string text = p.info && !p.info->position.empty() ? p.info->position + ", " : "";
        if (const auto margin = p.marginDb())
            text += "margin " + signedDb(*margin) + ", ";
        else
            text += "no limit, ";
        text += stateText(p);
        l->text = text;
    }
    const std::vector<double> history = p.history(kRemoteRowBars);
    for (std::size_t i = 0; i < kRemoteRowBars; ++i) {
        UiRect* bar = row.bars[i].get();
        if (!bar) continue;
        // The newest second at the right end.
        const std::size_t from = kRemoteRowBars - history.size();
        const double db = i >= from ? history[i - from] : remote::kUnderRange;
        const double fraction =
            std::isfinite(db) ? std::clamp((db - kBarsBottomDb) / kBarsRangeDb, 0.0, 1.0) : 0;
        bar->size.y = std::max(2.0f, float(fraction) * row.barsHeight);
    }
}

void RemoteDashboard::refreshPoint(const remote::RemotePoint& p) {
    const remote::LevelsMessage* m = p.latest();
    if (TextLabel* l = elements.pointName.get())
        l->text = p.name + (p.info && !p.info->position.empty() ? " - " + p.info->position : "");
    if (TextLabel* l = elements.pointLevel.get())
        l->text = level(m ? m->laeq : remote::kUnderRange);
    if (TextLabel* l = elements.pointFigures.get())
        l->text = m ? "LAFmax " + level(m->lafmax) + "   LCpeak " + level(m->lcpeak) +
                          (m->overload ? "   OVERLOAD" : "") +
                          (m->calibrated ? "" : "   uncalibrated")
                    : "";
    if (TextLabel* l = elements.pointLimit.get()) {
        std::string text = p.info && !p.info->position.empty() ? p.info->position + ", " : "";
        if (const auto margin = p.marginDb()) {
            text = "Limit " + formatFixed(float(*p.info->limitDb), 1) + " dB, LAeq so far " +
                   level(m->limitLeq) + " dB, margin " + signedDb(*margin);
            if (p.limit && !p.limit->forecast.empty()) text += "\n" + p.limit->forecast;
        } else {
            text = "No limit for this point";
        }
        l->text = text;
    }
    if (TextLabel* l = elements.pointState.get())
        l->text =
            stateText(p) +
            (p.info && !p.info->calibration.empty() ? "\nCalibration: " + p.info->calibration : "");
    if (HistoryGraph* g = elements.pointGraph.get()) {
        g->values.clear();
        for (double db : p.history(600)) g->values.push_back(std::isfinite(db) ? float(db) : 0);
        g->spanPoints = 600;
        g->bottomDb = float(kBarsBottomDb);
        g->rangeDb = float(kBarsRangeDb);
    }
}

}  // namespace stagehand
