#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/ComponentRegistry.h"

namespace droplet {

// Base of a component type whose enabling is only its membership of its
// world's registry (ComponentRegistry<T>, T the derived type): it joins in
// OnEnable and leaves in OnDisable. Types with more to do when enabled call
// the registry themselves.
template <class T, RegistryOrder ORDER = RegistryOrder::Any>
class Registered : public Component {
public:
    static constexpr RegistryOrder REGISTRY_ORDER = ORDER;

    void OnEnable() override { ComponentRegistry<T>::Of(world()).Add(static_cast<T&>(*this)); }
    void OnDisable() override { ComponentRegistry<T>::Of(world()).Remove(static_cast<T&>(*this)); }
};

}  // namespace droplet
