#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/FrameStages.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Invoker.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Scheduler.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/WorldLocal.h"

namespace droplet {

// What the world does with a change to its lists (a scene load or
// activation, discarding a scene, compacting the objects) asked for while it
// is locked. Either way the change never happens in the middle.
enum class LockedChange {
    Assert,  // a programmer's mistake: stop with a message (debug builds)
    Defer,   // carry it out at the end of the frame (release builds)
};

// The running game: the scenes and their objects, time, the random
// generator, routines and timed calls, and the frame loop.
//
// One frame (Step), in order: advance time; poll input; pending Starts;
// physics; timed calls that are due; Update; routines that are due;
// animators; LateUpdate; deferred destroys; a requested scene load; the
// interface, render and audio. The engine systems run at their stages
// (FrameStages). Changes made from callbacks to the lists being walked are
// applied at the end of the frame.
//
// While it walks its lists the world is locked: a frame step (but for its
// scene-load point), a physics event dispatch, a UI click dispatch and the
// callbacks of a scene switch. Then the changes that would rebuild those
// lists at once (LoadSceneNow, ActivateScene, DiscardScene) are refused as
// lockedChange says, and destroying the world stops the program.
//
// Teardown runs no callbacks: the stages' systems go first, then the
// systems' per-world state (WorldLocal), then the objects.
class World {
public:
    explicit World(uint32_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time time;
    Random random;
    Scheduler routines{time};
    Invoker invoker{time};
    SceneManager scenes{*this};
    FrameStages stages;

    // Runs one frame of rawDelta seconds (clamped to Time::MAX_DELTA).
    void Step(float rawDelta);

    // Holds the world locked for its lifetime; locks nest. The frame step
    // and the physics and UI dispatches take one.
    class Lock {
    public:
        explicit Lock(World& locked) : world(locked) { ++world.lockDepth; }
        ~Lock() { --world.lockDepth; }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        World& world;
    };
    bool locked() const { return lockDepth > 0; }
    // What a refused change does: Assert in debug builds, Defer in release
    // builds; a test may set either.
#ifdef NDEBUG
    LockedChange lockedChange = LockedChange::Defer;
#else
    LockedChange lockedChange = LockedChange::Assert;
#endif
    // The check of every change the lock forbids: false when it may happen
    // now. While locked it asserts (naming what) or, under Defer, returns
    // true and the caller queues the change for the end of the frame.
    bool RefuseWhileLocked(const char* what) const;

    // A new active object at the root (or under parent) of the active scene.
    GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
    // Copies a template: the object tree with its components and designer
    // field values; references inside the tree point into the copy. The copy
    // wakes at once (Awake, OnEnable); Start follows next frame.
    GameObject* Instantiate(GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(GameObject& original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);

    // Destroys at the end of this frame, or after delay seconds of game time.
    void Destroy(GameObject* object, float delay = 0.0f);
    void Destroy(Component* component);
    // Destroys at once: callbacks run and handles empty now; memory is
    // released at the end of the frame.
    void DestroyImmediate(GameObject* object);
    // Moves a root object (with its children) to the persistent scene.
    void DontDestroyOnLoad(GameObject* object);

    // Searches over the active objects of loaded scenes, in creation order.
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    std::vector<T*> FindObjectsOfType() const;

    Scene& activeScene() const { return *active; }
    Scene& persistentScene() const { return *persistent; }
    // Every object, in creation order, destroyed ones included until the
    // end of the frame.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objectList; }

    // Engine internals, used by objects, the loader and the scene manager.
    GameObject* CreateInScene(Scene& scene, const std::string& name, Transform* parent);
    Component* Attach(GameObject& object, std::unique_ptr<Component> component);
    void SetComponentEnabled(Component& c, bool value);
    void RefreshActive(GameObject& root);
    // The two halves of RefreshActive: new states first, callbacks second.
    void ComputeActive(GameObject& root, std::vector<GameObject*>& woke, std::vector<GameObject*>& slept);
    void ApplyActive(const std::vector<GameObject*>& woke, const std::vector<GameObject*>& slept);
    Scene& CreateScene(const std::string& name, int buildIndex);
    // Destroys the active scene's objects and makes scene the active one.
    // While locked: refused (see RefuseWhileLocked), or done at the end of
    // the frame.
    void ActivateScene(Scene& scene);
    // Destroys a scene that was never activated (a failed load). While
    // locked: as ActivateScene.
    void DiscardScene(Scene& scene);
    // While suspended, new objects are not woken (building a tree).
    void SuspendWake() { ++suspendWake; }
    void ResumeWake() { --suspendWake; }

private:
    void RunPendingStarts();
    void RunUpdates();
    void RunLateUpdates();
    void ProcessDestroys();
    // The end of the frame, unlocked: compaction, the changes deferred
    // while locked, then the scene manager's load point.
    void FinishFrame();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void CompactObjects();
    // ActivateScene's work: destroys the old scene's objects, wakes the new one's.
    void SwitchActiveScene(Scene& scene);
    void Enable(Component& c);
    void Disable(Component& c);
    bool Searchable(const GameObject& o) const;
    void CopyTree(GameObject& original, GameObject& copy, std::vector<std::pair<Object*, Object*>>& map);

    friend class WorldLocal;
    // By WorldLocal id; made on first use, so also through a const world.
    mutable std::vector<std::unique_ptr<WorldLocal>> locals;
    std::vector<std::unique_ptr<Scene>> sceneList;
    Scene* active = nullptr;
    Scene* persistent = nullptr;
    std::vector<std::unique_ptr<GameObject>> objectList;
    std::vector<Component*> updaters;
    std::vector<Component*> lateUpdaters;
    std::vector<Ref<Component>> pendingStarts;
    std::vector<Ref<GameObject>> pendingDestroy;
    std::vector<Ref<Component>> pendingComponentDestroy;
    struct Delayed {
        Ref<GameObject> object;
        double due;
    };
    std::vector<Delayed> delayedDestroy;
    bool needsCompact = false;
    bool componentsGone = false;  // a component was destroyed without its object
    int suspendWake = 0;
    int lockDepth = 0;
    std::vector<std::function<void()>> deferredChanges;
};

template <class T>
T* World::FindObjectOfType() const {
    for (const auto& o : objectList) {
        if (!Searchable(*o)) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& o : objectList)
        if (Searchable(*o)) o->GetComponents(out);
    return out;
}

}  // namespace droplet
