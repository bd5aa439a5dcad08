// Keeps every streamed clip that is playing decoded ahead of its voice. With a frame-driven
// device the main thread fills all streams before each render (fillNow), so headless runs hear
// exactly what whole clips give. With a device that runs its own audio thread, a worker thread
// fills them, woken by the main thread each frame and at least every few milliseconds, so it
// never waits forever. Owned by the audio system (sources keep a weak pointer); main thread,
// except the worker. Streams are held weakly: one whose source is gone drops out.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/stream_decoder.h"

namespace stagehand {

class StreamFeeder {
  public:
    StreamFeeder() = default;
    ~StreamFeeder();
    StreamFeeder(const StreamFeeder&) = delete;
    StreamFeeder& operator=(const StreamFeeder&) = delete;

    // Fills the stream at once (on this thread), then keeps it filled.
    void add(const std::shared_ptr<StreamDecoder>& decoder);
    // Fills every stream now, on this thread.
    void fillNow();
    // Whether a worker thread keeps the streams filled (started at the first stream). Off joins it.
    void useWorker(bool on);
    // Each frame: wakes the worker, and logs once for each stream that ran short.
    void onFrame();

  private:
    // Fills every listed stream. Fills never overlap, and the list is held only while it is
    // copied, so the main thread's frame never waits for a fill on the worker.
    void fillAll();
    void work();

    std::mutex listMutex_;  // the streams and the worker's flags
    std::condition_variable wake_;
    std::vector<std::weak_ptr<StreamDecoder>> decoders_;
    bool worker_ = false;
    bool quit_ = false;
    bool woken_ = false;
    std::thread thread_;
    std::mutex fillMutex_;                                 // one fill at a time
    std::vector<std::shared_ptr<StreamDecoder>> filling_;  // the streams of the fill under way
};

}  // namespace stagehand
