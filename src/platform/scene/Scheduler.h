#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace droplet {

class Component;
class Time;

enum class RoutineWait { None, Frame, Seconds, Other };

// One started routine. Owned by the scheduler until it ends or is stopped.
struct RoutineEntry {
    uint32_t id = 0;
    Routine::Handle handle;
    Component* owner = nullptr;
    Handle ownerHandle;   // the owning component
    Handle objectHandle;  // the owning component's object
    std::string name;
    RoutineWait wait = RoutineWait::None;
    uint64_t waitFrame = 0;
    double waitUntil = 0;
    uint32_t waitFor = 0;
    bool running = false;
    bool stopped = false;
    Scheduler* scheduler = nullptr;
};

// Runs the routines of a world. Routines are resumed in the order they were
// started, once per frame after Update. A routine's frame is destroyed when it
// finishes, is stopped by name or by its component, or its object is
// deactivated or destroyed.
class Scheduler {
public:
    explicit Scheduler(const Time& clock) : time(clock) {}
    ~Scheduler() { Clear(); }
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts a routine and runs it up to its first wait. name may be empty.
    RoutineRef Start(Component& owner, std::string name, Routine routine);
    // Stops every routine of the component with that name.
    void Stop(const Component& owner, const std::string& name);
    void Stop(RoutineRef ref);
    void StopAll(const Component& owner);
    void StopAllOnObject(Handle object);
    // Destroys every routine at once (world teardown, tests).
    void Clear();

    // Resumes every routine that is due this frame.
    void Tick();

    bool IsRunning(RoutineRef ref) const { return Find(ref.id) != nullptr; }
    // Routines alive now (for tests and the leak check).
    size_t Count() const;

private:
    friend struct Routine::promise_type;
    RoutineEntry* Find(uint32_t id) const;
    bool IsDue(const RoutineEntry& e) const;
    void Resume(RoutineEntry& e);
    void Kill(RoutineEntry& e);
    void Compact();

    const Time& time;
    std::vector<std::unique_ptr<RoutineEntry>> entries;
    uint32_t nextId = 1;
    int depth = 0;
};

}  // namespace droplet
