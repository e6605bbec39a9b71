#pragma once
#include <string>
#include <vector>

#include "platform/scene/Object.h"

namespace droplet {

class Component;
class Time;

// Timed invocation of a component's registered operations by name: once
// after a delay, or repeating (first after the delay, then every period).
// A period shorter than a frame runs once per elapsed period, caught up
// within the frame. Calls go on while the component is disabled and end when
// it is destroyed or the call is cancelled.
class Invoker {
public:
    explicit Invoker(const Time& clock) : time(clock) {}

    // period <= 0 means once.
    void Add(Component& target, const std::string& operation, float delay, float period);
    void Cancel(const Component& target, const std::string& operation);
    void CancelAll(const Component& target);
    bool IsInvoking(const Component& target, const std::string& operation) const;
    void Clear() { entries.clear(); }

    // Runs every call that is due this frame.
    void Tick();

private:
    struct Entry {
        Handle target;
        std::string operation;
        double due = 0;
        double period = 0;
        bool cancelled = false;
    };
    const Time& time;
    std::vector<Entry> entries;
};

}  // namespace droplet
