// Stepwise routines as C++20 coroutines: a component starts one, and the world resumes it once per
// frame (after the per-frame updates) or when its wait is over. Main thread only. The scheduler
// owns each coroutine frame; a routine ends when it returns, is stopped, or its component goes.
//
//   Routine fade() { for (;;) { step(); co_await nextFrame(); } }
//   co_await waitSeconds(0.3f);  co_await waitUntil([&] { return op->done(); });
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace stagehand {

struct NextFrame {};
struct WaitSeconds {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};

inline NextFrame nextFrame() {
    return {};
}
inline WaitSeconds waitSeconds(float seconds) {
    return {seconds};
}
inline WaitUntil waitUntil(std::function<bool()> condition) {
    return {std::move(condition)};
}

class Routine {
  public:
    enum class Wait { None, Frame, Seconds, Condition };

    struct promise_type {
        Wait wait = Wait::None;
        float seconds = 0;
        std::function<bool()> condition;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(NextFrame) {
            wait = Wait::Frame;
            return {};
        }
        std::suspend_always await_transform(WaitSeconds w) {
            wait = Wait::Seconds;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            wait = Wait::Condition;
            condition = std::move(w.condition);
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine frame over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

  private:
    Handle handle_;
};

}  // namespace stagehand
