#pragma once
#include "platform/ui/Toggle.h"

namespace droplet {

// A toggle that colours its image by its state: after the toggle has
// handled a click (its on state flipped, its listeners told), the image
// (the target graphic) takes the colour set's pressed colour while the
// toggle is on and its normal colour while it is off, so a switch that is
// on keeps looking pressed once the pointer has left it.
class ToggleButton : public Toggle {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<ToggleButton>& type);

protected:
    void OnPointerClick() override;
};

}  // namespace droplet
