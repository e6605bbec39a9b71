/*
 * Loads small scenes from text and checks which component fields a scene file may set. Designer
 * fields such as timeLeft load, while fields that the running game sets are refused with one error
 * that names the file, the JSON path, the type and the field. Load wraps the given components into
 * a scene text and passes it to the scene loader; one test walks a table of refused fields, and
 * another loads designer fields and reads them back from the components.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"
#include "player/PlayerMotor.h"
#include "run/GameManager.h"
#include "run/Timer.h"
#include "services/AudioManager.h"
#include "support/HeadlessWorld.h"
#include "track/SceneGroundManager.h"

namespace droplet::test {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

class GameFieldsTest : public HeadlessWorld {
protected:
    // Loads one object with the given components from "level.json"; keeps
    // the scene (asleep) when it loads.
    Scene* Load(const std::string& components, std::vector<std::string>& errors) {
        // components is the inside of a JSON array, so several objects separated by commas may be
        // given. They land on the first object, hence the paths that begin with
        // /objects/0/components/.
        const std::string text = R"({"objects": [{"name": "Level", "components": [)" + components + "]}]}";
        Scene& scene = world().CreateScene("level", 1);
        // The returned pointer refers to a scene held by the world, not owned by the caller. On
        // failure the scene is discarded, and errors holds the reasons.
        if (SceneLoader::LoadText(world(), scene, DROPLET_TEST_ASSETS, "level.json", text, errors)) return &scene;
        world().DiscardScene(scene);
        return nullptr;
    }
};

// Each case sets a designer field and, beside it, state that the game's code
// owns: only the state is refused.
struct StateCase {
    const char* what;
    const char* components;
    const char* message;  // the whole of the one error
};

// The presence of the key is refused, whatever its value: even null and false are errors. The
// index in the path is the place in the component list, so the Timer ahead of GameManager makes it
// 1, and a field inside a record is reported with the record's index and type, as in
// soundClips/0/audioSource of SoundClips.
const StateCase STATE_CASES[] = {
    {"the run has ended", R"({"type": "GameManager", "ballsCollectedToWin": 7, "IsDead": true})",
     "level.json: /objects/0/components/0/IsDead: GameManager.IsDead is read-only: run-time state that the code "
     "sets; remove it from the file"},
    {"the first frame has started the player", R"({"type": "GameManager", "testMode": true, "isGameStarted": true})",
     "level.json: /objects/0/components/0/isGameStarted: GameManager.isGameStarted is read-only: run-time state "
     "that the code sets; remove it from the file"},
    {"a partner found at creation", R"({"type": "Timer"}, {"type": "GameManager", "plinkingTime": 3, "myTime": null})",
     "level.json: /objects/0/components/1/myTime: GameManager.myTime is read-only: run-time state that the code "
     "sets; remove it from the file"},
    {"the countdown has run out", R"({"type": "Timer", "timeLeft": 30, "timeUp": true})",
     "level.json: /objects/0/components/0/timeUp: Timer.timeUp is read-only: run-time state that the code sets; "
     "remove it from the file"},
    {"the motor's current speed", R"({"type": "PlayerMotor", "originalSpeed": 5, "speed": 9})",
     "level.json: /objects/0/components/0/speed: PlayerMotor.speed is read-only: run-time state that the code "
     "sets; remove it from the file"},
    {"a swipe of this frame", R"({"type": "MobileInput", "swipeLeft": true})",
     "level.json: /objects/0/components/0/swipeLeft: MobileInput.swipeLeft is read-only: run-time state that the "
     "code sets; remove it from the file"},
    {"the recycling switch", R"({"type": "SceneGroundManager", "distanceToChange": 50, "isScrolling": false})",
     "level.json: /objects/0/components/0/isScrolling: SceneGroundManager.isScrolling is read-only: run-time "
     "state that the code sets; remove it from the file"},
    {"the source made for a sound, inside a record",
     R"({"type": "AudioManager", "soundClips": [{"clipName": "water", "Volume": 0.5, "audioSource": null}]})",
     "level.json: /objects/0/components/0/soundClips/0/audioSource: SoundClips.audioSource is read-only: "
     "run-time state that the code sets; remove it from the file"},
    {"a mover's current speed", R"({"type": "LeftAndRight", "speedMove": -5})",
     "level.json: /objects/0/components/0/speedMove: LeftAndRight.speedMove is read-only: run-time state that "
     "the code sets; remove it from the file"},
    {"a super power already taken", R"({"type": "SuperPowerCollectable", "timeToEnd": 5, "menabled": true})",
     "level.json: /objects/0/components/0/menabled: SuperPowerCollectable.menabled is read-only: run-time state "
     "that the code sets; remove it from the file"},
};

TEST_F(GameFieldsTest, RunTimeStateInASceneFileIsRefusedWithTheFileAndThePath) {
    for (const auto& c : STATE_CASES) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> errors;
        if (Scene* scene = Load(c.components, errors)) {
            // A case that loads is noted as a failure, but the loop goes on; the scene is
            // discarded first so that the next case starts without its components.
            ADD_FAILURE() << "the file loaded" << Joined(errors);
            world().DiscardScene(*scene);
            continue;
        }
        // One error also proves that the designer field beside the state was accepted. ASSERT is
        // needed because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << "only the state is refused:" << Joined(errors);
        EXPECT_EQ(errors[0], c.message);
    }
}

TEST_F(GameFieldsTest, DesignerFieldsBesideTheStateStillLoad) {
    std::vector<std::string> errors;
    Scene* scene = Load(R"({"type": "GameManager", "ballsCollectedToWin": 7, "testMode": true},
                           {"type": "Timer", "timeLeft": 30},
                           {"type": "PlayerMotor", "originalSpeed": 5},
                           {"type": "SceneGroundManager", "distanceToChange": 50},
                           {"type": "AudioManager", "soundClips": [{"clipName": "water", "Volume": 0.5}]})",
                        errors);
    ASSERT_NE(scene, nullptr) << Joined(errors);
    EXPECT_TRUE(errors.empty()) << Joined(errors);
    GameObject* level = nullptr;
    for (const auto& o : world().objects())
        if (o->name == "Level") level = o.get();
    // Stops here if no object matched, since level is dereferenced below.
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetComponent<GameManager>()->ballsCollectedToWin, 7);
    EXPECT_TRUE(level->GetComponent<GameManager>()->testMode);
    EXPECT_EQ(level->GetComponent<Timer>()->timeLeft, 30);
    // 5, 50 and 0.5 are exact in binary floating point, so these values can be compared with EQ
    // and no tolerance.
    EXPECT_EQ(level->GetComponent<PlayerMotor>()->originalSpeed, 5.0f);
    EXPECT_EQ(level->GetComponent<SceneGroundManager>()->distanceToChange, 50.0f);
    ASSERT_EQ(level->GetComponent<AudioManager>()->soundClips.size(), 1u);
    EXPECT_EQ(level->GetComponent<AudioManager>()->soundClips[0].Volume, 0.5f);
}

}  // namespace
}  // namespace droplet::test
