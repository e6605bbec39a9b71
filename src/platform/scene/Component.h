#pragma once
#include <string>

#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace droplet {

class GameObject;
class Transform;
class World;
struct TypeInfo;
struct ControllerColliderHit;
class Collider;
template <class T>
class Reflect;
class StateHasher;
template <class T>
class ComponentRegistry;

// Base of every behaviour. The world calls these at fixed points:
//   Awake      once, when the object is first active (even if disabled)
//   OnEnable   each time the component becomes enabled on an active object
//   Start      once, before the first Update (for objects made during a
//              frame: at the start of the next frame)
//   Update / LateUpdate   every frame while enabled and active
//   OnDisable  when disabled, deactivated or destroyed
//   OnDestroy  when destroyed (only if Awake ran)
// Override them publicly; the world only calls Update and LateUpdate on
// types that override them.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The value-changed hook: a designer value of this component was
    // changed by a tool, never by the running game. Called after
    // `droplet --bake` has applied a scene file's values (on each component,
    // in creation order, the objects awake) and after the driver's `set`
    // wrote one of its fields.
    virtual void OnValidate() {}

    // Physics callbacks, raised in the physics step.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit&) {}

    // What the component adds to the world's state hash (StateHash): state
    // a player sees that no transform shows, such as a score or a clock.
    // Adds nothing unless overridden.
    virtual void HashState(StateHasher&) const {}

    GameObject& gameObject() const { return *owner; }
    // Defined in GameObject.h.
    inline Transform& transform() const;
    inline World& world() const;
    const std::string& name() const;
    // Registered type, or null for a type that was never registered.
    const TypeInfo* type() const { return typeInfo; }

    bool enabled() const { return enabledSelf; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const { return enabledActive; }

    // Routines, owned by the scheduler; stopped when the object is
    // deactivated or destroyed.
    RoutineRef StartCoroutine(Routine routine);
    RoutineRef StartCoroutine(std::string name, Routine routine);
    void StopCoroutine(const std::string& name);
    void StopCoroutine(RoutineRef ref);
    void StopAllCoroutines();

    // Timed calls of a registered operation of this component by name.
    void Invoke(const std::string& operation, float delay);
    void InvokeRepeating(const std::string& operation, float delay, float period);
    void CancelInvoke(const std::string& operation);
    void CancelInvoke();
    bool IsInvoking(const std::string& operation) const;

private:
    friend class World;
    friend class GameObject;
    template <class T>
    friend class ComponentRegistry;
    friend void SetComponentFlags(Component& c, struct ComponentFlags flags);
    GameObject* owner = nullptr;
    const TypeInfo* typeInfo = nullptr;
    bool enabledSelf = true;
    bool awoken = false;
    bool enabledActive = false;  // OnEnable ran and OnDisable did not yet
    bool started = false;
    bool startQueued = false;
    bool destroying = false;
    bool doomed = false;  // its object is queued for destruction: no more Start or Update
    // Set once, when made; packed so that the slots below keep the
    // component as small as it was.
    bool wantsUpdate : 1 = false;
    bool wantsLateUpdate : 1 = false;
    int updateSlot = -1;
    int lateSlot = -1;
    int registrySlot = -1;  // in its world's ComponentRegistry, -1 outside
};

}  // namespace droplet
