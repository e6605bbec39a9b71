// Where the engine systems' stages run in a frame: always the same places,
// whatever order the systems were attached in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/World.h"

namespace droplet {
namespace {

constexpr float DT = 1.0f / 60.0f;

// Notes its Update and LateUpdate, so the stages can be placed around them.
class Probe : public Component {
public:
    std::vector<std::string>* events = nullptr;
    void Update() override { events->push_back("Update"); }
    void LateUpdate() override { events->push_back("LateUpdate"); }
};

struct Stage {
    FrameStage stage;
    const char* name;
};
constexpr std::array<Stage, FrameStages::COUNT> STAGES = {{
    {FrameStage::PollInput, "pollInput"},
    {FrameStage::Physics, "physics"},
    {FrameStage::Animate, "animate"},
    {FrameStage::PresentInterface, "interface"},
    {FrameStage::PresentRender, "render"},
    {FrameStage::PresentAudio, "audio"},
}};

// One frame (after the one that runs Start) with the stages attached in the
// given order.
std::vector<std::string> FrameWithStagesAttachedIn(const std::array<size_t, FrameStages::COUNT>& order) {
    World world;
    std::vector<std::string> events;
    world.CreateGameObject("probe")->AddComponent<Probe>()->events = &events;
    for (size_t i : order) {
        const char* name = STAGES[i].name;
        world.stages.Set(STAGES[i].stage, [&events, name] { events.push_back(name); });
    }
    world.Step(DT);
    events.clear();
    world.Step(DT);
    return events;
}

TEST(FrameStagesTest, TheFrameOrderDoesNotDependOnTheAttachOrder) {
    const std::vector<std::string> frame = {"pollInput", "physics",   "Update", "animate",
                                            "LateUpdate", "interface", "render", "audio"};
    std::array<size_t, FrameStages::COUNT> order;
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    int orders = 0;
    do {
        ASSERT_EQ(FrameWithStagesAttachedIn(order), frame) << "attach order starting with " << STAGES[order[0]].name
                                                           << ", ending with " << STAGES[order.back()].name;
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 720);
}

TEST(FrameStagesTest, SettingAStageAgainReplacesAndReleasesItsSystem) {
    World world;
    std::vector<std::string> events;
    auto first = std::make_shared<int>(1);
    world.stages.Set(FrameStage::Physics, [&events, first] { events.push_back("first"); });
    world.stages.Set(FrameStage::Physics, [&events] { events.push_back("second"); });
    EXPECT_EQ(first.use_count(), 1) << "the replaced system is released";
    world.Step(DT);
    EXPECT_EQ(events, std::vector<std::string>{"second"});

    world.stages.Clear(FrameStage::Physics);
    EXPECT_FALSE(world.stages.Has(FrameStage::Physics));
    world.Step(DT);
    EXPECT_EQ(events.size(), 1u) << "a cleared stage runs nothing";
}

TEST(FrameStagesTest, AWorldReleasesItsStagesSystemsBeforeItsObjects) {
    // A system may reach its world's components as it goes (the audio
    // system stops their sounds): they must still be there.
    bool sawProbe = false;
    {
        World world;
        world.CreateGameObject("probe")->AddComponent<Probe>();
        struct Farewell {
            Farewell(World& owner, bool& seen) : world(owner), saw(seen) {}
            ~Farewell() { saw = world.FindObjectOfType<Probe>() != nullptr; }
            World& world;
            bool& saw;
        };
        auto farewell = std::make_shared<Farewell>(world, sawProbe);
        world.stages.Set(FrameStage::PresentAudio, [farewell] {});
    }
    EXPECT_TRUE(sawProbe);
}

}  // namespace
}  // namespace droplet
