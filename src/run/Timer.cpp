#include "run/Timer.h"

#include <algorithm>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/StateHash.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/PlayerMotor.h"
#include "run/GameManager.h"
#include "services/AudioManager.h"

namespace droplet {

namespace {
constexpr float TICK_SECONDS = 1.0f;
}  // namespace

void Timer::Start() {
    initialtime = static_cast<float>(timeLeft);
    timeUp = false;
    StartCoroutine("LoseTime", LoseTime());
}

void Timer::HashState(StateHasher& hash) const { hash.Int(timeLeft); }

Routine Timer::LoseTime() {
    // Each tick is due a whole number of seconds after the start of the
    // frame the countdown starts in (the frame of the run's first move): a
    // frame time that does not divide a second makes a tick late, never the
    // next one, and the ticks fall at the same times at any frame rate.
    double due = world().time.timeAsDouble() - world().time.deltaTime();
    while (true) {
        due += TICK_SECONDS;
        co_await WaitForSeconds{static_cast<float>(due - world().time.timeAsDouble())};
        if (!GameManager::PauseGameBool) --timeLeft;
        if (timeLeft <= 0) co_return;
    }
}

void Timer::StopTimer() { StopCoroutine("LoseTime"); }

void Timer::Update() {
    if (!timeUp)
        if (Text* label = countDownText.Get()) label->text = std::to_string(timeLeft);

    // A start value of 0 (a designer mistake) reads as an empty bar.
    float fraction = initialtime > 0.0f ? static_cast<float>(timeLeft) / initialtime : 0.0f;
    if (Slider* slider = timerSlider.Get()) {
        slider->SetValue(fraction);
        fraction = slider->value;
    }
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (Image* fill = sliderFillImage.Get()) fill->color = Color{1.0f, fraction, fraction, 1.0f};

    GameManager* gm = GameManager::Instance.Get();
    if (timeLeft <= 0 && !timeUp && !(gm && gm->IsDead)) {
        timeUp = true;
        if (Text* label = countDownText.Get()) label->text = "Times Up";
        if (AudioManager* audio = AudioManager::instance.Get()) {
            audio->Play("time");
            audio->StopMainMusic();
        }
        if (PlayerMotor* motor = PlayerMotor::Instance.Get()) motor->PlayerDie();
        if (gm) gm->OnDeath();
    }
}

void Timer::Bind(Reflect<Timer>& type) {
    DROPLET_FIELD(timeLeft);
    DROPLET_STATE(initialtime);
    DROPLET_FIELD(countDownText);
    DROPLET_FIELD(timerSlider);
    DROPLET_FIELD(sliderFillImage);
    DROPLET_STATE(timeUp);
    DROPLET_OP(StopTimer);
}

}  // namespace droplet
