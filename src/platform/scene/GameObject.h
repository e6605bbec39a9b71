#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace droplet {

class Scene;
class World;

// A node of the scene: name, tag, layer, active flag, a transform (always
// present) and its components, in order. Objects are made and destroyed
// through the World, which owns them.
class GameObject : public Object {
public:
    GameObject(World& world, Scene& scene, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    int layer() const { return layerIndex; }
    // Layers run 0..31; other values are refused with a log line.
    void SetLayer(int value);

    Transform& transform() { return tf; }
    const Transform& transform() const { return tf; }
    World& world() const { return *worldPtr; }
    Scene& scene() const { return *scenePtr; }
    // Its name after its ancestors' from the root down ("Track/Chunk 2/Hole"),
    // for messages.
    std::string PathName() const;

    bool activeSelf() const { return active; }
    // Active and every ancestor active (and the object woken).
    bool activeInHierarchy() const { return activeHierarchy; }
    // Activation wakes the object's components (Awake, OnEnable);
    // deactivation calls OnDisable and stops the object's routines.
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }

    // Adds a component; Awake and OnEnable run at once if the object is active.
    template <class T>
    T* AddComponent();
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // First T on this object or a descendant (active ones unless asked).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return componentList; }
    bool IsDestroyed() const { return destroyed; }

    // Hidden objects (template holders, the app's unseen services) are left
    // out of finds and hashes.
    bool hidden = false;

private:
    friend class World;
    friend class Transform;
    friend class Scene;
    void OnParentChanged();

    World* worldPtr;
    Scene* scenePtr;
    Transform tf;
    std::vector<std::unique_ptr<Component>> componentList;
    int layerIndex = 0;
    bool active = true;
    bool activeHierarchy = false;
    bool destroyed = false;
    bool destroyQueued = false;
};

// Whether a component type overrides a per-frame callback.
template <class T>
constexpr bool OverridesUpdate() {
    return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
}
template <class T>
constexpr bool OverridesLateUpdate() {
    return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
}

struct ComponentFlags {
    bool update = false;
    bool lateUpdate = false;
    const TypeInfo* type = nullptr;  // its registered type, when known (else found when attached)
};
void SetComponentFlags(Component& c, ComponentFlags flags);

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto c = std::make_unique<T>();
    SetComponentFlags(*c, {OverridesUpdate<T>(), OverridesLateUpdate<T>()});
    return static_cast<T*>(AddComponent(std::move(c)));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : componentList)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : componentList)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : tf.children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeHierarchy) return;
    GetComponents(out);
    for (Transform* child : tf.children()) child->gameObject().GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &tf; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

inline Transform& Component::transform() const { return owner->transform(); }

inline World& Component::world() const { return owner->world(); }

}  // namespace droplet
