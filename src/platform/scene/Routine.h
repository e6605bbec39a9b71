#pragma once
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/Coroutine.h"

namespace droplet {

class Scheduler;
struct RoutineEntry;

// Awaitable: resume after the next frame's Update.
struct NextFrame {};
// Awaitable: resume on the first frame at which this many scaled seconds
// have passed since the wait began.
struct WaitForSeconds {
    float seconds = 0;
};
// A started routine, by id. Awaiting it resumes when that routine has
// finished (or, if it was stopped, on the next routine pass).
struct RoutineRef {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// The return type of a timed routine: a coroutine that the scheduler of its
// component's object owns once it is started.
//
//   Routine Blink() { while (true) { Toggle(); co_await WaitForSeconds{0.1f}; } }
//   StartCoroutine("Blink", Blink());
class Routine {
public:
    struct promise_type;
    using Handle = co::coroutine_handle<promise_type>;

    struct Awaiter {
        bool ready;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(co::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineEntry* entry = nullptr;  // set by the scheduler when started
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

        Awaiter await_transform(NextFrame);
        Awaiter await_transform(WaitForSeconds wait);
        Awaiter await_transform(RoutineRef other);
        // Awaiting a routine directly starts it on the same component and
        // waits for it.
        Awaiter await_transform(Routine&& nested);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle) handle.destroy();
    }

    // Hands the coroutine frame to the scheduler.
    Handle Release() { return std::exchange(handle, {}); }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

}  // namespace droplet
