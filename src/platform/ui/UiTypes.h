#pragma once

namespace droplet {

// Registers the interface's component and record types (Canvas,
// RectTransform, Text, Image, CanvasGroup, Selectable, Button, Toggle,
// Slider, EventSystem, ColorBlock) and its enums. Safe to call twice.
void RegisterUiTypes();

}  // namespace droplet
