/*
 * Gives components short calls for enabling, routines and timed operations by passing each on to
 * the owner's world, which keeps the schedules. The component itself goes along as the key, so
 * stopping or cancelling by name concerns this component's entries. All of it needs an owner, so
 * none of it may be called before the component is attached.
 */
#include "platform/scene/Component.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace droplet {

const std::string& Component::name() const { return owner->name; }

void Component::SetEnabled(bool value) { owner->world().SetComponentEnabled(*this, value); }

RoutineRef Component::StartCoroutine(Routine routine) { return StartCoroutine({}, std::move(routine)); }

RoutineRef Component::StartCoroutine(std::string routineName, Routine routine) {
    // The refused routine is dropped without running, and the caller gets an empty reference.
    if (!owner->activeInHierarchy() || destroying) return {};  // a routine needs an active object
    return world().routines.Start(*this, std::move(routineName), std::move(routine));
}

void Component::StopCoroutine(const std::string& routineName) { world().routines.Stop(*this, routineName); }

void Component::StopCoroutine(RoutineRef ref) { world().routines.Stop(ref); }

void Component::StopAllCoroutines() { world().routines.StopAll(*this); }

void Component::Invoke(const std::string& operation, float delay) {
    // Period 0 means a single call.
    world().invoker.Add(*this, operation, delay, 0.0f);
}

void Component::InvokeRepeating(const std::string& operation, float delay, float period) {
    world().invoker.Add(*this, operation, delay, period);
}

void Component::CancelInvoke(const std::string& operation) { world().invoker.Cancel(*this, operation); }

void Component::CancelInvoke() { world().invoker.CancelAll(*this); }

bool Component::IsInvoking(const std::string& operation) const { return world().invoker.IsInvoking(*this, operation); }

}  // namespace droplet
