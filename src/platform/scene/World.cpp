/*
 * Runs the frame of a game world and controls the lives of its objects, components and scenes.
 * Step locks the world while it walks the lists, and what would shrink them waits for FinishFrame.
 * Activation goes in two passes: ComputeActive settles the new states of a subtree, then
 * ApplyActive makes the Awake, OnEnable and OnDisable calls. Destruction has two stages as well:
 * DestroyNow makes the callbacks and marks the objects dead, and CompactObjects frees them later,
 * outside the lock. Game callbacks can re-enter much of this, so many loops go by index and flags
 * are tested again after a call.
 */
#include "platform/scene/World.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/scene/TypeRegistry.h"

namespace droplet {

namespace {
// The object and all its descendants, parents before children.
std::vector<GameObject*> Subtree(GameObject& root) {
    std::vector<GameObject*> out;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        const auto& kids = o->transform().children();
        // Children are pushed last to first, so that the first is popped next: a root with
        // children A and B gives root, A, A's descendants, B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    return out;
}

// Calls visit on what Subtree(root) lists, in the same order, without
// making the list: for walks that leave the hierarchy as it is.
template <class Visit>
void ForSubtree(GameObject& root, Visit& visit) {
    visit(root);
    for (Transform* child : root.transform().children()) ForSubtree(child->gameObject(), visit);
}
}  // namespace

World::World(uint32_t seed) : random(seed) {
    persistent = &CreateScene("DontDestroyOnLoad", -1);
    persistent->isLoaded = true;
    active = &CreateScene("Untitled", -1);
    active->isLoaded = true;
}

World::~World() {
    // A destructor cannot wait for the end of the frame: whatever called it
    // would return into freed lists.
    DROPLET_ASSERT(!locked(), "the world was destroyed from inside its own frame or a dispatch");
    routines.Clear();
    invoker.Clear();
    stages.Clear();
    locals.clear();
    // Tear down without callbacks: nothing of the game runs after the world.
    for (auto& o : objectList)
        for (auto& c : o->componentList) c->destroying = true;
    objectList.clear();
}

// ---------------------------------------------------------------- frame

void World::Step(float rawDelta) {
    const auto start = stages.profile ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    {
        // The lock covers this block alone and is released before FinishFrame, which compacts the
        // lists and runs the deferred changes; compacting and scene switches are refused while it
        // is held.
        Lock lock(*this);
        time.Advance(rawDelta);
        stages.Run(FrameStage::PollInput);
        // Starts run before physics and updates, so a component has had its Start before its first
        // Update; RunUpdates skips those that have not.
        RunPendingStarts();
        stages.Run(FrameStage::Physics);
        invoker.Tick();
        RunUpdates();
        routines.Tick();
        stages.Run(FrameStage::Animate);
        RunLateUpdates();
        // Objects passed to Destroy last until here, so the stages above still see them in the
        // frame of the call.
        ProcessDestroys();
    }
    FinishFrame();
    // Locked again for the present stages: a scene switch asked for there is deferred to the next
    // FinishFrame.
    Lock lock(*this);
    stages.Run(FrameStage::PresentInterface);
    stages.Run(FrameStage::PresentRender);
    stages.Run(FrameStage::PresentAudio);
    if (stages.profile)
        stages.profile->EndFrame(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void World::FinishFrame() {
    if (needsCompact) CompactObjects();
    // A change deferred while these run (a scene switch's callbacks) waits
    // for the next frame.
    std::vector<std::function<void()>> changes;
    changes.swap(deferredChanges);
    for (auto& change : changes) change();
    scenes.Tick();
}

// True means that the change must not happen now; the caller then puts it off itself. With
// LockedChange::Assert the attempt is also reported and asserts.
bool World::RefuseWhileLocked(const char* what) const {
    if (!locked()) return false;
    if (lockedChange == LockedChange::Assert) {
        std::fprintf(stderr,
                     "%s was asked for while the world walks its lists (a frame, a physics or UI dispatch, a "
                     "scene switch); SceneManager::LoadScene waits for the end of the frame\n",
                     what);
        DROPLET_ASSERT(!locked(), "a change to the world's lists during its frame");
    }
    return true;
}

// ---------------------------------------------------------------- per-world state

size_t WorldLocal::NextId() {
    // The counter is shared by all worlds: an id names the same slot in each world's own list, and
    // Find fills that slot on first use.
    static size_t next = 0;
    return next++;
}

WorldLocal& WorldLocal::Find(const World& world, size_t id, Make make) {
    auto& locals = world.locals;
    if (id >= locals.size()) locals.resize(id + 1);
    if (!locals[id]) locals[id] = make();
    return *locals[id];
}

void World::RunPendingStarts() {
    // Starts queued while these run (objects made in a Start) wait a frame.
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStarts);
    for (auto& ref : batch) {
        Component* c = ref.Get();
        if (!c) continue;
        // Cleared before the tests below, so that a component skipped here can be queued again by
        // Enable.
        c->startQueued = false;
        if (c->started || c->destroying || c->doomed) continue;
        if (!c->enabledActive) continue;  // queued again on its next OnEnable
        c->started = true;
        c->Start();
    }
}

void World::RunUpdates() {
    // The count is taken once: components added by an Update wait for the next frame. Going by
    // index allows the list to grow meanwhile, and the empty entries are those DestroyComponentNow
    // has cleared.
    const size_t count = updaters.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = updaters[i];
        if (c && c->started && c->enabledActive && !c->doomed) c->Update();
    }
}

void World::RunLateUpdates() {
    // A component attached during this frame's updates is in the list by now, but it is skipped
    // until RunPendingStarts has started it.
    const size_t count = lateUpdaters.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = lateUpdaters[i];
        if (c && c->started && c->enabledActive && !c->doomed) c->LateUpdate();
    }
}

// ---------------------------------------------------------------- objects

Scene& World::CreateScene(const std::string& name, int buildIndex) {
    sceneList.push_back(std::make_unique<Scene>(*this, name, buildIndex));
    return *sceneList.back();
}

GameObject* World::CreateGameObject(const std::string& name, Transform* parent) {
    return CreateInScene(parent ? parent->gameObject().scene() : *active, name, parent);
}

GameObject* World::CreateInScene(Scene& scene, const std::string& name, Transform* parent) {
    objectList.push_back(std::make_unique<GameObject>(*this, scene, name));
    GameObject* o = objectList.back().get();
    // Taking a parent works out the new object's state already.
    if (parent)
        o->tf.SetParent(parent, false);
    else
        RefreshActive(*o);
    return o;
}

Component* World::Attach(GameObject& object, std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner = &object;
    if (!c->typeInfo) c->typeInfo = TypeRegistry::Find(std::type_index(typeid(*c)));
    object.componentList.push_back(std::move(component));
    if (c->wantsUpdate) {
        // The slot is the component's index in the list, which lets DestroyComponentNow clear the
        // entry without a search.
        c->updateSlot = static_cast<int>(updaters.size());
        updaters.push_back(c);
    }
    if (c->wantsLateUpdate) {
        c->lateSlot = static_cast<int>(lateUpdaters.size());
        lateUpdaters.push_back(c);
    }
    // On an inactive object Awake waits until ApplyActive sees the object wake.
    if (object.activeHierarchy) {
        c->awoken = true;
        c->Awake();
        // Awake may have disabled or destroyed the component or switched its object off, so all
        // three are tested after it.
        if (c->enabledSelf && !c->destroying && object.activeHierarchy) Enable(*c);
    }
    return c;
}

void World::Enable(Component& c) {
    if (c.enabledActive) return;
    c.enabledActive = true;
    // Start is queued once: switching off and on again before it has run adds no second entry.
    if (!c.started && !c.startQueued) {
        c.startQueued = true;
        pendingStarts.push_back(&c);
    }
    c.OnEnable();
}

void World::Disable(Component& c) {
    if (!c.enabledActive) return;
    c.enabledActive = false;
    c.OnDisable();
}

void World::SetComponentEnabled(Component& c, bool value) {
    if (c.enabledSelf == value) return;
    c.enabledSelf = value;
    // On an inactive object the flag is just stored; ApplyActive reads it when the object wakes.
    if (c.destroying || !c.owner->activeHierarchy || !c.awoken) return;
    if (value)
        Enable(c);
    else
        Disable(c);
}

void World::RefreshActive(GameObject& root) {
    std::vector<GameObject*> woke, slept;
    ComputeActive(root, woke, slept);
    ApplyActive(woke, slept);
}

void World::ComputeActive(GameObject& root, std::vector<GameObject*>& woke, std::vector<GameObject*>& slept) {
    // Work out the new state of the whole subtree first, then call out: the
    // callbacks may change the hierarchy again.
    auto visit = [&](GameObject& o) {
        Transform* p = o.tf.parent();
        // Parents are visited first, so the parent's flag already holds its new state: switching
        // off a root turns off the children in the same walk, even though their own active flag
        // stays true.
        bool parentActive = p ? p->gameObject().activeHierarchy : true;
        // While waking is suspended nothing counts as active, so the callbacks wait for a refresh
        // made after waking is allowed again.
        bool want = o.active && !o.destroyed && parentActive && o.scenePtr->isLoaded && suspendWake == 0;
        if (want == o.activeHierarchy) return;
        o.activeHierarchy = want;
        (want ? woke : slept).push_back(&o);
    };
    ForSubtree(root, visit);
}

void World::ApplyActive(const std::vector<GameObject*>& woke, const std::vector<GameObject*>& slept) {
    for (GameObject* o : slept) {
        for (size_t i = 0; i < o->componentList.size(); ++i) {
            Component& c = *o->componentList[i];
            // An earlier callback may have switched the object on again, so its state is read for
            // each component. In that case its routines are kept as well.
            if (!o->activeHierarchy) Disable(c);
        }
        if (!o->activeHierarchy) routines.StopAllOnObject(o->GetHandle());
    }
    for (GameObject* o : woke) {
        for (size_t i = 0; i < o->componentList.size(); ++i) {
            Component& c = *o->componentList[i];
            if (!o->activeHierarchy || c.destroying) continue;
            if (!c.awoken) {
                // Set before the call, so that a nested activation from inside Awake does not wake
                // the component twice.
                c.awoken = true;
                c.Awake();
            }
            if (c.enabledSelf && o->activeHierarchy && !c.destroying) Enable(c);
        }
    }
}

void World::Destroy(GameObject* object, float delay) {
    if (!object || object->destroyed) return;
    if (delay > 0.0f) {
        // Called at 2.0 with a delay of 0.5, the object is due at 2.5 and is queued by
        // ProcessDestroys in the first frame that reaches it. Until then this call leaves it
        // neither queued nor doomed.
        delayedDestroy.push_back({object, time.timeAsDouble() + delay});
        return;
    }
    if (object->destroyQueued) return;
    object->destroyQueued = true;
    pendingDestroy.push_back(object);
    auto doom = [](GameObject& o) {
        // Doomed components get no further Start, Update or LateUpdate, though they are not
        // disabled until the object is destroyed.
        for (auto& c : o.componentList) c->doomed = true;
    };
    ForSubtree(*object, doom);
}

void World::Destroy(Component* component) {
    if (!component || component->destroying) return;
    component->doomed = true;
    pendingComponentDestroy.push_back(component);
}

void World::DestroyImmediate(GameObject* object) {
    if (!object || object->destroyed) return;
    DestroyNow(*object);
}

void World::DestroyNow(GameObject& root) {
    if (root.destroyed) return;
    // A list made up front, as the callbacks below may change the hierarchy.
    std::vector<GameObject*> subtree = Subtree(root);
    for (GameObject* o : subtree) {
        // The whole subtree is marked before any callback, so that a nested Destroy or DestroyNow
        // on a part of it returns at once and ComputeActive wakes nothing in it again.
        o->destroyed = true;
        for (auto& c : o->componentList) c->destroying = true;
    }
    for (GameObject* o : subtree) {
        // Every OnDisable in the subtree comes before the first OnDestroy below.
        for (size_t i = 0; i < o->componentList.size(); ++i) Disable(*o->componentList[i]);
        o->activeHierarchy = false;
        routines.StopAllOnObject(o->GetHandle());
    }
    for (GameObject* o : subtree)
        for (size_t i = 0; i < o->componentList.size(); ++i) {
            Component& c = *o->componentList[i];
            if (c.awoken) c.OnDestroy();
        }
    // Just the root is unlinked from outside; links within the subtree go with its objects.
    root.tf.DetachFromParent();
    for (GameObject* o : subtree) {
        for (auto& c : o->componentList) DestroyComponentNow(*c);
        o->Invalidate();
    }
    needsCompact = true;
}

void World::DestroyComponentNow(Component& c) {
    invoker.CancelAll(c);
    routines.StopAll(c);
    // The entry is cleared, not erased: RunUpdates may be going through the list by index, and
    // erasing would shift the components behind it. CompactObjects closes the gaps.
    if (c.updateSlot >= 0) updaters[c.updateSlot] = nullptr;
    if (c.lateSlot >= 0) lateUpdaters[c.lateSlot] = nullptr;
    c.updateSlot = c.lateSlot = -1;
    c.Invalidate();
}

void World::ProcessDestroys() {
    // The small margin keeps rounding in the clock from costing a frame: an object due at 2.5 goes
    // at 2.499995 already.
    double now = time.timeAsDouble() + 1e-5;
    for (size_t i = 0; i < delayedDestroy.size();) {
        if (delayedDestroy[i].due <= now) {
            Destroy(delayedDestroy[i].object.Get());
            // The last entry takes the freed place and i stays, so that entry is tested next. The
            // order of the list is not kept.
            delayedDestroy[i] = delayedDestroy.back();
            delayedDestroy.pop_back();
        } else {
            ++i;
        }
    }
    // Callbacks may destroy more; the loops take those in too.
    for (size_t i = 0; i < pendingComponentDestroy.size(); ++i) {
        Component* c = pendingComponentDestroy[i].Get();
        if (!c || c->destroying) continue;
        c->destroying = true;
        Disable(*c);
        if (c->awoken) c->OnDestroy();
        DestroyComponentNow(*c);
        needsCompact = true;
        componentsGone = true;
    }
    pendingComponentDestroy.clear();
    for (size_t i = 0; i < pendingDestroy.size(); ++i)
        if (GameObject* o = pendingDestroy[i].Get()) DestroyNow(*o);
    pendingDestroy.clear();
}

void World::CompactObjects() {
    if (RefuseWhileLocked("compacting the objects")) {
        needsCompact = true;
        return;
    }
    needsCompact = false;
    // Components die with their object, or alone (Destroy(Component*)); only
    // then can an object that stays hold dead ones.
    const bool alone = componentsGone;
    componentsGone = false;
    for (auto& o : objectList) {
        if (!o->destroyed && !alone) continue;
        auto& comps = o->componentList;
        comps.erase(std::remove_if(comps.begin(), comps.end(), [](const auto& c) { return !c->IsAlive(); }),
                    comps.end());
    }
    objectList.erase(std::remove_if(objectList.begin(), objectList.end(), [](const auto& o) { return o->destroyed; }),
                     objectList.end());
    // Closes the gaps in place and renumbers the slots, keeping the order: A, empty, B becomes A,
    // B, and B's slot goes from 2 to 1.
    auto squeeze = [](std::vector<Component*>& list, int Component::*slot) {
        size_t out = 0;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]) {
                list[i]->*slot = static_cast<int>(out);
                list[out++] = list[i];
            }
        list.resize(out);
    };
    squeeze(updaters, &Component::updateSlot);
    squeeze(lateUpdaters, &Component::lateSlot);
    sceneList.erase(std::remove_if(sceneList.begin(), sceneList.end(),
                                   [&](const auto& s) {
                                       if (s.get() == active || s.get() == persistent) return false;
                                       // An object holds a plain pointer to its scene, so a scene
                                       // marked -2 is kept until no object refers to it.
                                       for (const auto& o : objectList)
                                           if (o->scenePtr == s.get()) return false;
                                       return !s->isLoaded && s->buildIndex == -2;
                                   }),
                    sceneList.end());
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->destroyed) return;
    if (object->tf.parent()) {
        Log::Write("DontDestroyOnLoad only works for root objects: '" + object->name + "' has a parent");
        return;
    }
    // SwitchActiveScene destroys the roots whose scene is the old one, so moving the subtree to
    // the persistent scene lets it survive.
    for (GameObject* o : Subtree(*object)) o->scenePtr = persistent;
}

void World::ActivateScene(Scene& scene) {
    if (RefuseWhileLocked("activating a scene")) {
        // The scene is captured by reference and has to exist until the deferred change runs.
        deferredChanges.push_back([this, &scene] { ActivateScene(scene); });
        return;
    }
    {
        // The switch's callbacks run while it walks the lists: a load they
        // ask for waits.
        Lock lock(*this);
        SwitchActiveScene(scene);
    }
    // Outside the block above, since compacting is refused while the lock is held.
    CompactObjects();
}

void World::SwitchActiveScene(Scene& scene) {
    Scene* old = active;
    // By index, as callbacks may add objects; DestroyNow erases nothing from this list, so the
    // positions hold.
    for (size_t i = 0; i < objectList.size(); ++i) {
        GameObject& o = *objectList[i];
        if (o.scenePtr == old && !o.destroyed && !o.tf.parent()) DestroyNow(o);
    }
    pendingDestroy.clear();
    delayedDestroy.clear();
    // Drops the starts whose component is gone; those of objects that outlive the switch stay
    // queued.
    pendingStarts.erase(std::remove_if(pendingStarts.begin(), pendingStarts.end(), [](auto& r) { return !r; }),
                        pendingStarts.end());
    old->isLoaded = false;
    old->buildIndex = -2;  // marks it for removal
    active = &scene;
    scene.isLoaded = true;
    // Every object of the new scene is active (and can be found) before
    // any of them wakes; all Awake/OnEnable run now, every Start at the
    // start of the next frame.
    std::vector<GameObject*> roots;
    for (auto& o : objectList)
        if (o->scenePtr == &scene && !o->tf.parent()) roots.push_back(o.get());
    std::vector<GameObject*> woke, slept;
    for (GameObject* r : roots)
        if (!r->destroyed) ComputeActive(*r, woke, slept);
    ApplyActive(woke, slept);
}

void World::DiscardScene(Scene& scene) {
    if (RefuseWhileLocked("discarding a scene")) {
        deferredChanges.push_back([this, &scene] { DiscardScene(scene); });
        return;
    }
    // No callbacks here: the components are marked and cut from the lists without OnDisable or
    // OnDestroy.
    for (auto& o : objectList)
        if (o->scenePtr == &scene && !o->destroyed) {
            o->destroyed = true;
            for (auto& c : o->componentList) {
                c->destroying = true;
                DestroyComponentNow(*c);
            }
            o->Invalidate();
        }
    scene.isLoaded = false;
    scene.buildIndex = -2;
    CompactObjects();
}

bool World::Searchable(const GameObject& o) const {
    return o.activeHierarchy && !o.destroyed && !o.hidden;
}

GameObject* World::Find(const std::string& name) const {
    for (const auto& o : objectList)
        if (Searchable(*o) && o->name == name) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(const std::string& tag) const {
    for (const auto& o : objectList)
        if (Searchable(*o) && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objectList)
        if (Searchable(*o) && o->tag == tag) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------- copies

void World::CopyTree(GameObject& original, GameObject& copy, std::vector<std::pair<Object*, Object*>>& map) {
    map.emplace_back(&original, &copy);
    copy.tag = original.tag;
    copy.layerIndex = original.layerIndex;
    copy.active = original.active;
    copy.tf.SetLocalPosition(original.tf.localPosition());
    copy.tf.SetLocalRotation(original.tf.localRotation());
    copy.tf.SetLocalScale(original.tf.localScale());
    for (const auto& c : original.componentList) {
        if (c->destroying) continue;
        const TypeInfo* type = c->typeInfo;
        DROPLET_ASSERT(type && type->create, "copying a component whose type was never registered");
        std::unique_ptr<Component> fresh = type->create();
        fresh->typeInfo = type;
        fresh->enabledSelf = c->enabledSelf;
        map.emplace_back(c.get(), fresh.get());
        // Instantiate has suspended waking, so the copy is inactive and Attach makes no Awake call
        // before the fields are filled.
        Attach(copy, std::move(fresh));
    }
    for (Transform* child : original.tf.children()) {
        GameObject& src = child->gameObject();
        if (src.destroyed) continue;
        GameObject* dst = CreateInScene(copy.scene(), src.name, &copy.tf);
        CopyTree(src, *dst, map);
    }
}

GameObject* World::Instantiate(GameObject& original, Transform* parent) {
    if (original.destroyed) {
        Log::Write("Instantiate: the template '" + original.name + "' was destroyed");
        return nullptr;
    }
    SuspendWake();
    GameObject* copy = CreateInScene(parent ? parent->gameObject().scene() : *active, original.name + "(Clone)", parent);
    std::vector<std::pair<Object*, Object*>> map;
    CopyTree(original, *copy, map);
    // Fields second, so that references can point anywhere in the copy.
    CopyContext ctx;
    ctx.remap = [&map](Object* o) -> Object* {
        for (auto& [from, to] : map)
            if (from == o) return to;
        return o;
    };
    for (auto& [from, to] : map) {
        auto* src = dynamic_cast<Component*>(from);
        if (!src) continue;
        auto* dst = static_cast<Component*>(to);
        // Fields are listed in the type that declares them, so the whole base chain is walked,
        // each type with its own cast.
        for (const TypeInfo* t = src->typeInfo; t; t = t->base)
            for (const FieldInfo& f : t->fields) f.copy(t->self(dst), t->self(src), ctx);
    }
    ResumeWake();
    // Here Awake runs, with all references in place. Under the overload below waking is still
    // suspended, and this call wakes nothing.
    RefreshActive(*copy);
    return copy;
}

GameObject* World::Instantiate(GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
    GameObject* copy = nullptr;
    // Place before waking, so Awake sees the final pose.
    SuspendWake();
    copy = Instantiate(original, parent);
    ResumeWake();
    if (!copy) return nullptr;
    copy->tf.SetPosition(position);
    copy->tf.SetRotation(rotation);
    RefreshActive(*copy);
    return copy;
}

}  // namespace droplet
