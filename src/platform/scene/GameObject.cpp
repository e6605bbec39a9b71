/*
 * Implements a scene node's own state and hands to the world whatever affects its components:
 * attaching them and refreshing activity. A change of the active flag and a change of parent both
 * end in the same refresh, because activity depends on the ancestors too.
 */
#include "platform/scene/GameObject.h"

#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace droplet {

GameObject::GameObject(World& world, Scene& scene, std::string objectName)
    : name(std::move(objectName)), worldPtr(&world), scenePtr(&scene), tf(this) {}

GameObject::~GameObject() {
    // Children are owned by the world, not by their parent; just unlink.
    for (Transform* c : tf.childList) c->parentTf = nullptr;
    // Leaves no dangling pointer in the parent's child list.
    tf.DetachFromParent();
}

void GameObject::SetLayer(int value) {
    if (value < 0 || value > 31) {
        Log::Write("SetLayer: layer " + std::to_string(value) + " of '" + name + "' is outside 0..31; kept " +
                   std::to_string(layerIndex));
        return;
    }
    if (value == layerIndex) return;
    layerIndex = value;
    tf.TellWatchers();
}

std::string GameObject::PathName() const {
    std::string path = name;
    // Walks up, putting each ancestor in front: "Hole", "Chunk 2/Hole", "Track/Chunk 2/Hole".
    for (const Transform* t = tf.parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    return path;
}

void GameObject::SetActive(bool value) {
    // An unchanged flag or a destroyed object triggers no refresh.
    if (active == value || destroyed) return;
    active = value;
    worldPtr->RefreshActive(*this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    DROPLET_ASSERT(component, "adding a null component");
    DROPLET_ASSERT(!destroyed, "adding a component to a destroyed object");
    return worldPtr->Attach(*this, std::move(component));
}

void GameObject::OnParentChanged() { worldPtr->RefreshActive(*this); }

void SetComponentFlags(Component& c, ComponentFlags flags) {
    c.wantsUpdate = flags.update;
    c.wantsLateUpdate = flags.lateUpdate;
    // A null type keeps the one already set.
    if (flags.type) c.typeInfo = flags.type;
}

}  // namespace droplet
