#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/ComponentRegistry.h"

namespace droplet {

// Base of a component type that a system finds through its world's
// registry (ComponentRegistry<T>, T the derived type): it joins in OnEnable
// and leaves in OnDisable. A type that overrides those calls Join and Leave
// itself, where its own set-up allows (both may be called again harmlessly).
template <class T, RegistryOrder ORDER = RegistryOrder::Any>
class Registered : public Component {
public:
    static constexpr RegistryOrder REGISTRY_ORDER = ORDER;

    void OnEnable() override { Join(); }
    void OnDisable() override { Leave(); }

protected:
    void Join() { ComponentRegistry<T>::Of(world()).Add(static_cast<T&>(*this)); }
    void Leave() { ComponentRegistry<T>::Of(world()).Remove(static_cast<T&>(*this)); }

private:
    friend class ComponentRegistry<T>;
    int registrySlot = -1;
};

}  // namespace droplet
