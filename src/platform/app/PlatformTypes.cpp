/*
 * Fills the reflection table with the engine's enums, records and components through one flat run
 * of registration calls. Each type is paired with a string literal, while the enums go in without
 * one. The calls run top to bottom, so their order is the dependency order, and the group headings
 * matter less than that order. No guard stands here: a repeat call runs every line again and leans
 * on RegisterEnum and RegisterType to tolerate it.
 */
#include "platform/app/PlatformTypes.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MaterialData.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ColorBlock.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/OnScreenKey.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/render/UiDrawList.h"

namespace droplet {

// Enums come before the types whose fields use them, bases before the types
// that derive from them.
void RegisterPlatformTypes() {
    // A new enum belongs in this block, ahead of the first type with a field of it.
    RegisterEnum<Shader>();
    RegisterEnum<CameraClear>();
    RegisterEnum<TextAlign>();
    RegisterEnum<Image::Type>();
    RegisterEnum<Canvas::ScreenMatchMode>();
    RegisterEnum<KeyCode>();

    // Physics.
    RegisterType<BoxCollider>("BoxCollider");
    RegisterType<SphereCollider>("SphereCollider");
    RegisterType<CapsuleCollider>("CapsuleCollider");
    RegisterType<CharacterController>("CharacterController");
    RegisterType<Rigidbody>("Rigidbody");

    // Rendering.
    RegisterType<FloatProperty>("FloatProperty");
    RegisterType<ColorProperty>("ColorProperty");
    RegisterType<VectorProperty>("VectorProperty");
    RegisterType<TextureProperty>("TextureProperty");
    // The string here differs from the C++ name, so look the type up as Material. The four
    // property records stay above it, following the rule that what a type builds on comes first.
    RegisterType<MaterialData>("Material");
    // Kept ahead of ParticleSystem, as a record goes before the component that would hold it.
    RegisterType<ParticleBurst>("ParticleBurst");
    RegisterType<Camera>("Camera");
    RegisterType<MeshRenderer>("MeshRenderer");
    RegisterType<MeshFilter>("MeshFilter");
    RegisterType<Light>("Light");
    RegisterType<RenderSettings>("RenderSettings");
    RegisterType<ParticleSystem>("ParticleSystem");
    RegisterType<TextMesh>("TextMesh");

    // Animation.
    RegisterType<Animator>("Animator");

    // Interface.
    RegisterType<Canvas>("Canvas");
    RegisterType<RectTransform>("RectTransform");
    // Stays above Text and Image under the bases-first rule.
    RegisterType<Graphic>("Graphic");
    RegisterType<Text>("Text");
    RegisterType<Image>("Image");
    RegisterType<CanvasGroup>("CanvasGroup");
    RegisterType<ColorBlock>("ColorBlock");
    // Sits between ColorBlock and the three widgets Button, Toggle and Slider; moving it below
    // them would break the order this function keeps.
    RegisterType<Selectable>("Selectable");
    RegisterType<Button>("Button");
    RegisterType<Toggle>("Toggle");
    RegisterType<Slider>("Slider");
    RegisterType<EventSystem>("EventSystem");
    RegisterType<OnScreenStick>("OnScreenStick");
    RegisterType<OnScreenKey>("OnScreenKey");

    // Sound.
    RegisterType<AudioSource>("AudioSource");
    RegisterType<AudioListener>("AudioListener");
}

}  // namespace droplet
