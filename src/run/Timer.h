#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace droplet {

class Text;
class Slider;
class Image;

// The level's countdown, on the same object as the GameManager. Counts
// whole seconds down from timeLeft (one per second of unpaused play), shows
// them on a label and a slider whose fill runs from white (full) to red
// (empty), and kills the player when the time has run out.
class Timer : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Timer>& type);

    // Whole seconds left; the designer sets the level's length (above 0).
    int timeLeft = 20;
    // timeLeft at the start; the slider shows timeLeft as a fraction of it.
    float initialtime = 0.0f;
    Ref<Text> countDownText;
    Ref<Slider> timerSlider;  // range 0..1
    Ref<Image> sliderFillImage;
    // The time has run out and the time-up has been handled.
    bool timeUp = false;

    // Takes the start value and starts the routine "LoseTime".
    void Start() override;
    // Label, slider, fill colour, and the time-up once timeLeft reaches 0.
    void Update() override;
    // The seconds left go into the state hash.
    void HashState(StateHasher& hash) const override;

    // Stops the countdown; timeLeft keeps its value. The GameManager calls
    // it at death and at win.
    void StopTimer();

private:
    // Every second of game time: one second off unless the level is paused;
    // ends when timeLeft reaches 0.
    Routine LoseTime();
};

}  // namespace droplet
