// Keeping streamed clips decoded ahead; see stream_feeder.h.
#include "engine/audio/stream_feeder.h"

#include <algorithm>
#include <chrono>

namespace stagehand {

namespace {
// The longest the worker sleeps between fills: far less than a ring's reach.
constexpr auto kWorkerPeriod = std::chrono::milliseconds(20);
}  // namespace

StreamFeeder::~StreamFeeder() {
    useWorker(false);
}

void StreamFeeder::add(const std::shared_ptr<StreamDecoder>& decoder) {
    decoder->fill();  // not listed yet, so no other thread fills it
    std::lock_guard lock(listMutex_);
    decoders_.push_back(decoder);
    if (worker_ && !thread_.joinable()) {
        quit_ = false;
        thread_ = std::thread([this] { work(); });
    }
}

void StreamFeeder::fillNow() {
    fillAll();
}

void StreamFeeder::fillAll() {
    std::lock_guard fill(fillMutex_);
    {
        std::lock_guard lock(listMutex_);
        std::erase_if(decoders_, [](const std::weak_ptr<StreamDecoder>& d) { return d.expired(); });
        for (const auto& weak : decoders_)
            if (std::shared_ptr<StreamDecoder> decoder = weak.lock())
                filling_.push_back(std::move(decoder));
    }
    for (const auto& decoder : filling_) decoder->fill();
    // A decoder whose source let go during the fill ends here; the command link still holds what
    // the audio thread may read.
    filling_.clear();
}

void StreamFeeder::useWorker(bool on) {
    std::thread stopping;
    {
        std::lock_guard lock(listMutex_);
        worker_ = on;
        if (on && !thread_.joinable() && !decoders_.empty()) {
            quit_ = false;
            thread_ = std::thread([this] { work(); });
        }
        if (!on) {
            quit_ = true;
            stopping = std::move(thread_);
        }
    }
    wake_.notify_all();
    if (stopping.joinable()) stopping.join();
}

void StreamFeeder::onFrame() {
    {
        std::lock_guard lock(listMutex_);
        woken_ = true;
        for (const auto& weak : decoders_)
            if (const std::shared_ptr<StreamDecoder> decoder = weak.lock())
                decoder->reportUnderruns();
    }
    wake_.notify_all();
}

void StreamFeeder::work() {
    for (;;) {
        fillAll();
        std::unique_lock lock(listMutex_);
        wake_.wait_for(lock, kWorkerPeriod, [this] { return quit_ || woken_; });
        woken_ = false;
        if (quit_) return;
    }
}

}  // namespace stagehand
