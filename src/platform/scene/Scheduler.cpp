/*
 * Runs coroutines on behalf of components and resumes each one when its wait is over. Awaiting
 * something stores the condition in the routine's entry; Tick checks it with IsDue and passes due
 * routines to Resume, which runs them to their next wait and, when one finishes, continues those
 * waiting for it. Kill ends a routine but leaves its entry in the list. Compact removes such
 * entries only when depth is back to 0, so loops over the list survive routines that start or stop
 * others.
 */
#include "platform/scene/Scheduler.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace droplet {

namespace {
// A wait of seconds counts as done this close to its end, so that sums of
// frame times do not push it one frame late.
constexpr double TIME_EPSILON = 1e-5;
}  // namespace

Routine::Awaiter Routine::promise_type::await_transform(NextFrame) {
    entry->wait = RoutineWait::Frame;
    // Due only in a later frame: a wait begun in frame 7 ends in frame 8 at the earliest.
    entry->waitFrame = entry->scheduler->time.frameCount();
    return {false};
}

Routine::Awaiter Routine::promise_type::await_transform(WaitForSeconds wait) {
    entry->wait = RoutineWait::Seconds;
    entry->waitUntil = entry->scheduler->time.timeAsDouble() + static_cast<double>(wait.seconds);
    return {false};
}

Routine::Awaiter Routine::promise_type::await_transform(RoutineRef other) {
    // A routine that has finished or been stopped is no longer found, so the caller goes on
    // without suspending.
    if (!entry->scheduler->Find(other.id)) return {true};
    entry->wait = RoutineWait::Other;
    entry->waitFor = other.id;
    return {false};
}

// The nested routine runs at once up to its first wait, as an entry of its own with the same
// owner. If it finishes straight away, the outer one does not suspend.
Routine::Awaiter Routine::promise_type::await_transform(Routine&& nested) {
    Component* owner = entry->owner;
    RoutineRef ref = entry->scheduler->Start(*owner, {}, std::move(nested));
    return await_transform(ref);
}

RoutineRef Scheduler::Start(Component& owner, std::string name, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextId++;
    entry->handle = h;
    entry->owner = &owner;
    entry->ownerHandle = owner.GetHandle();
    entry->objectHandle = owner.gameObject().GetHandle();
    entry->name = std::move(name);
    entry->scheduler = this;
    // Must be set before Resume, because the await_transform overloads reach the scheduler through
    // it.
    h.promise().entry = entry.get();
    RoutineEntry& e = *entry;
    entries.push_back(std::move(entry));
    // Copied before Resume, which may finish the routine and erase its entry.
    RoutineRef ref{e.id};
    Resume(e);
    return ref;
}

void Scheduler::Resume(RoutineEntry& e) {
    ++depth;
    e.wait = RoutineWait::None;
    e.running = true;
    e.handle.resume();
    e.running = false;
    bool finished = e.handle.done();
    uint32_t id = e.id;
    // Covers a routine stopped while it was running, whose destruction Kill had put off. Killing a
    // finished one before the loop makes Find miss it.
    if (finished || e.stopped) Kill(e);
    if (finished) {
        // Routines waiting for this one go on at once.
        for (size_t i = 0; i < entries.size(); ++i) {
            RoutineEntry& w = *entries[i];
            if (w.handle && !w.running && !w.stopped && w.wait == RoutineWait::Other && w.waitFor == id) Resume(w);
        }
    }
    --depth;
    if (depth == 0) Compact();
}

// A coroutine cannot be destroyed while it executes, so a running one is only marked and Resume
// calls again after it suspends.
void Scheduler::Kill(RoutineEntry& e) {
    e.stopped = true;
    if (e.running) return;  // destroyed once it suspends
    if (e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

bool Scheduler::IsDue(const RoutineEntry& e) const {
    switch (e.wait) {
        case RoutineWait::None: return false;
        case RoutineWait::Frame: return time.frameCount() > e.waitFrame;
        // With waitUntil at 5.0, a time of 4.999995 already counts, since adding 0.00001 passes
        // 5.0.
        case RoutineWait::Seconds: return time.timeAsDouble() + TIME_EPSILON >= e.waitUntil;
        // Catches waits on a stopped routine: Resume continues waiters only after a finish, so
        // these go on at a later Tick.
        case RoutineWait::Other: return Find(e.waitFor) == nullptr;
    }
    return false;
}

void Scheduler::Tick() {
    ++depth;
    // Fixed up front: routines started during this pass have already run to their first wait and
    // are not checked until the next Tick.
    size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = *entries[i];
        if (!e.handle || e.stopped || e.running) continue;
        if (IsDue(e)) Resume(e);
    }
    --depth;
    if (depth == 0) Compact();
}

void Scheduler::Stop(const Component& owner, const std::string& name) {
    for (auto& e : entries)
        if (e->handle && e->ownerHandle == owner.GetHandle() && e->name == name) Kill(*e);
    if (depth == 0) Compact();
}

void Scheduler::Stop(RoutineRef ref) {
    if (RoutineEntry* e = Find(ref.id)) Kill(*e);
    if (depth == 0) Compact();
}

void Scheduler::StopAll(const Component& owner) {
    for (auto& e : entries)
        if (e->handle && e->ownerHandle == owner.GetHandle()) Kill(*e);
    if (depth == 0) Compact();
}

void Scheduler::StopAllOnObject(Handle object) {
    for (auto& e : entries)
        if (e->handle && e->objectHandle == object) Kill(*e);
    if (depth == 0) Compact();
}

void Scheduler::Clear() {
    for (auto& e : entries) {
        // Makes Kill destroy the frame instead of putting it off, so Clear must not be called from
        // inside a routine.
        e->running = false;
        Kill(*e);
    }
    entries.clear();
}

RoutineEntry* Scheduler::Find(uint32_t id) const {
    for (const auto& e : entries)
        if (e->id == id && e->handle && !e->stopped) return e.get();
    return nullptr;
}

size_t Scheduler::Count() const {
    size_t n = 0;
    // A stopped routine that has not yet suspended still has its handle and is counted.
    for (const auto& e : entries)
        if (e->handle) ++n;
    return n;
}

void Scheduler::Compact() {
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& e) { return !e->handle; }),
                  entries.end());
}

}  // namespace droplet
