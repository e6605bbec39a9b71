/*
 * Registers the interface's types by name, with the fields and operations that scene files and the
 * driver can use. Enums and the ColorBlock record come before the types whose fields hold them,
 * and Graphic and Selectable before the types that name them as a base; new entries should keep to
 * that order.
 */
#include "platform/ui/UiTypes.h"

#include "platform/scene/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ColorBlock.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace droplet {

void RegisterUiTypes() {
    // Set before the registrations run, so later calls return at once. The flag has no lock, so
    // first calls must not overlap on several threads.
    static bool done = false;
    if (done) return;
    done = true;

    // The strings are given apart from the enumerators, so renaming a constant in code does not
    // change its registered name.
    ReflectEnum<TextAlign>({{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});
    ReflectEnum<Image::Type>({{"Simple", Image::Type::Simple}, {"Filled", Image::Type::Filled}});

    Reflect<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("fitSafeArea", &Canvas::fitSafeArea)
        .Field("sortOrder", &Canvas::sortOrder);
    Reflect<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);

    // The colour and raycast flag are listed once here; Text and Image refer to them through their
    // base.
    Reflect<Graphic>("Graphic").Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    Reflect<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Op("SetText", &Text::SetText);
    Reflect<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillAmount", &Image::fillAmount)
        .Op("SetFillAmount", &Image::SetFillAmount);
    // The two flags act differently on a press. With blocksRaycasts off, the group's graphics are
    // passed over and what lies behind can be hit; with interactable off, they are still hit, but
    // SelectableAt returns null for their widget.
    Reflect<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Op("SetAlpha", &CanvasGroup::SetAlpha)
        .Op("SetInteractable", &CanvasGroup::SetInteractable);

    // A record rather than a component: Selectable holds one by value in its colors field.
    Reflect<ColorBlock>("ColorBlock")
        .Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor);
    Reflect<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("colors", &Selectable::colors)
        .Op("SetInteractable", &Selectable::SetInteractable);
    Reflect<Button>("Button").Base<Selectable>().Field("onClick", &Button::onClick).Op("Click", &Button::Click);
    // Of the two notification lists only onValueChanged is registered, since it holds bindings
    // from the scene; valueChanged takes listeners added in code.
    Reflect<Toggle>("Toggle")
        .Base<Selectable>()
        .Field("isOn", &Toggle::isOn)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Op("SetIsOn", &Toggle::SetIsOn);
    // Writing the value field directly notifies no one and is clamped at the next RefreshVisuals,
    // whereas the SetValue operation clamps at once and notifies on a change.
    Reflect<Slider>("Slider")
        .Base<Selectable>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value)
        .Field("fillRect", &Slider::fillRect)
        .Op("SetValue", &Slider::SetValue);

    Reflect<EventSystem>("EventSystem");
}

}  // namespace droplet
