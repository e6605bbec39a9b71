#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/SceneLoader.h"
#include "platform/ui/Toggle.h"
#include "UiFixture.h"
#include "UiProbe.h"

namespace droplet {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

class UiSceneTest : public test::UiFixture {
protected:
    UiSceneTest() { test::RegisterUiProbe(); }

    // Loads a scene file as the active scene and runs its first frame.
    bool Load(const std::string& assets, const std::string& file) {
        std::vector<std::string> errors;
        Scene& scene = world().CreateScene(file, -1);
        if (!SceneLoader::LoadFile(world(), scene, assets, file, errors)) {
            world().DiscardScene(scene);
            ADD_FAILURE() << file << ":" << Joined(errors);
            return false;
        }
        EXPECT_TRUE(errors.empty()) << Joined(errors);
        world().ActivateScene(scene);
        StepFrames(1);
        return true;
    }
    template <class T>
    T* On(const std::string& objectName) {
        GameObject* o = world().Find(objectName);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

TEST_F(UiSceneTest, BindingsFromASceneFileFireWithTheirArguments) {
    Screen::Set(720, 1280, 440.0f);
    ASSERT_TRUE(Load(std::string(DROPLET_TEST_FIXTURES) + "/ui", "menu.json"));
    auto* probe = world().FindObjectOfType<test::UiProbe>();
    auto* play = On<Button>("Play");
    auto* sound = On<Toggle>("Sound");
    ASSERT_TRUE(probe && play && sound);
    EXPECT_EQ(play->target(), On<Image>("Play"));
    EXPECT_TRUE(On<Image>("Check")->enabled()) << "the checkmark shows: the toggle starts on";

    // Bottom centre at 200 reference pixels up, 400 x 160, at scale 2/3.
    Vec2 playCentre(360, (200 + 80) * 2.0f / 3.0f);
    UiRect r = play->gameObject().GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(r.center().x, playCentre.x, 1e-3f);
    EXPECT_NEAR(r.center().y, playCentre.y, 1e-3f);

    Press(playCentre);
    EXPECT_EQ(play->target()->stateTint(), (Color{0.5f, 0.5f, 0.5f, 1})) << "the pressed colour from the file";
    Release(playCentre);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Add 7", "Poke"}));

    // The label on the button is no raycast target: the press is the button's.
    // The toggle sits 40 px in from the top-left corner, 120 px square.
    Click({(40 + 60) * 2.0f / 3.0f, 1280 - (40 + 60) * 2.0f / 3.0f});
    EXPECT_FALSE(sound->isOn);
    EXPECT_FALSE(On<Image>("Check")->enabled());
    EXPECT_EQ(probe->calls.back(), "Flag off");
}

}  // namespace
}  // namespace droplet
