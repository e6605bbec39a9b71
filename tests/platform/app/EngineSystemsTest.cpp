// Two worlds side by side, each with the engine systems: every system finds
// its own world's components and never the other's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/EngineSystems.h"
#include "platform/app/PlatformTypes.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "support/engine/TestRenderContent.h"

namespace droplet {
namespace {

constexpr float DT = 1.0f / 60.0f;
const char* const CLIP = "test/hum";

// What one world holds: a camera, a light, render settings, boxes in front
// of the camera with colliders, a listener, looping sources, a canvas and
// an event system.
struct Contents {
    Camera* camera = nullptr;
    Light* light = nullptr;
    RenderSettings* settings = nullptr;
    AudioListener* listener = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
    // Shared with the world's audio system, so a test can still count voices here after the world
    // itself is destroyed.
    std::shared_ptr<NullAudioBackend> output = std::make_shared<NullAudioBackend>();
};

// Builds one world's contents and returns plain pointers to them. The world owns every component,
// so these pointers dangle once it is reset; only output, which is shared, stays usable.
Contents Fill(World& world, int boxes, int sources) {
    Contents c;
    AttachEngineSystems(world);
    AudioSystem::Attach(world, c.output);
    GameObject* eye = world.CreateGameObject("Main Camera");
    eye->tag = "MainCamera";
    c.camera = eye->AddComponent<Camera>();
    c.listener = eye->AddComponent<AudioListener>();
    c.light = world.CreateGameObject("Sun")->AddComponent<Light>();
    c.settings = world.CreateGameObject("Settings")->AddComponent<RenderSettings>();
    for (int i = 0; i < boxes; ++i) {
        GameObject* box = world.CreateGameObject("Box");
        // Boxes stand in a row at z = 10, one unit apart from x = -2: three boxes take x = -2, -1,
        // 0 and five take -2 to 2. All lie well inside the radius 10 sphere that the physics test
        // places at (0, 0, 10).
        box->transform().SetPosition(Vec3(static_cast<float>(i) - 2.0f, 0.0f, 10.0f));
        box->AddComponent<MeshRenderer>();
        box->AddComponent<BoxCollider>();
    }
    for (int i = 0; i < sources; ++i) {
        GameObject* speaker = world.CreateGameObject("Speaker");
        // The speaker stays inactive while its clip and loop are filled in. A source that plays on
        // awake starts the moment it is enabled, so it has to find its clip by then.
        speaker->SetActive(false);
        auto* source = speaker->AddComponent<AudioSource>();
        source->clip = CLIP;
        source->loop = true;
        speaker->SetActive(true);
    }
    GameObject* ui = world.CreateGameObject("Canvas");
    c.canvas = ui->AddComponent<Canvas>();
    c.events = ui->AddComponent<EventSystem>();
    return c;
}

class EngineSystemsTest : public ::testing::Test {
protected:
    // Everything that Fill relies on is registered first. The clip is 44100 mono samples at 44100
    // Hz, so one second long.
    EngineSystemsTest() {
        RegisterPlatformTypes();
        test::RegisterTestRenderContent();
        AudioClips::Register(CLIP, AudioClip::FromFloat(std::vector<float>(44100, 0.1f), 1, 44100));
        // The counts differ on purpose: 3 boxes and 1 source against 5 and 2. A system that
        // swapped the worlds or merged them (8 boxes, 3 sources) would give a wrong number, where
        // equal counts would hide a swap.
        a = Fill(*worldA, 3, 1);
        b = Fill(*worldB, 5, 2);
    }
    // The body runs before the members are destroyed, so the clips are cleared while the worlds
    // may still be standing.
    ~EngineSystemsTest() override { AudioClips::Clear(); }

    void Step() {
        worldA->Step(DT);
        worldB->Step(DT);
    }
    // Boxes the renderer draws for a world.
    int DrawnObjects(World& world) {
        // Both worlds share one renderer, and lastFrame() describes the latest Render only. The
        // count is therefore read before another world is drawn.
        renderer.Render(world);
        return renderer.lastFrame().objects;
    }

    // Members are built in this order and destroyed in reverse, so the log exists before either
    // world and outlives both.
    LogCapture log;
    std::unique_ptr<World> worldA = std::make_unique<World>(1);
    std::unique_ptr<World> worldB = std::make_unique<World>(2);
    Contents a, b;
    NullRenderDevice device;
    // Built from device, which must stay declared above it.
    Renderer renderer{device};
};

TEST_F(EngineSystemsTest, EachWorldsRenderingSeesOnlyItsOwnComponents) {
    EXPECT_EQ(Camera::main(*worldA), a.camera);
    EXPECT_EQ(Camera::main(*worldB), b.camera);
    EXPECT_EQ(RenderSettings::For(*worldA), a.settings);
    EXPECT_EQ(RenderSettings::For(*worldB), b.settings);
    EXPECT_EQ(DrawnObjects(*worldA), 3);
    EXPECT_EQ(DrawnObjects(*worldB), 5);

    // With its only camera off, world A has no main camera and draws none of its boxes, while
    // world B still draws all five.
    a.camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(*worldA), nullptr);
    EXPECT_EQ(Camera::main(*worldB), b.camera) << "the other world's camera never stands in";
    EXPECT_EQ(DrawnObjects(*worldA), 0);
    EXPECT_EQ(DrawnObjects(*worldB), 5);
}

TEST_F(EngineSystemsTest, EachWorldsSoundGoesToItsOwnOutput) {
    // Only B's listener goes off. That sets B's gain to 0 but leaves its two voices counted as
    // playing, so the gain and the count are checked apart.
    b.listener->SetEnabled(false);
    Step();
    EXPECT_EQ(a.output->playingCount(), 1);
    EXPECT_EQ(b.output->playingCount(), 2);
    EXPECT_EQ(a.output->listenerGain(), 1.0f);
    EXPECT_EQ(b.output->listenerGain(), 0.0f) << "the other world's listener does not count";
    EXPECT_FALSE(log.Contains("audio listeners are enabled"));
}

TEST_F(EngineSystemsTest, EachWorldsPhysicsAndInterfaceSeeOnlyItsOwnComponents) {
    Step();
    EXPECT_EQ(Physics::OverlapSphere(*worldA, Vec3(0, 0, 10), 10.0f).size(), 3u);
    EXPECT_EQ(Physics::OverlapSphere(*worldB, Vec3(0, 0, 10), 10.0f).size(), 5u);
    // Comparing the whole list also rules out an extra canvas from the other world.
    EXPECT_EQ(Canvas::Sorted(*worldA), std::vector<Canvas*>{a.canvas});
    EXPECT_EQ(Canvas::Sorted(*worldB), std::vector<Canvas*>{b.canvas});
    EXPECT_EQ(EventSystem::Current(*worldA), a.events);
    EXPECT_EQ(EventSystem::Current(*worldB), b.events);
    EXPECT_FALSE(log.Contains("already serves this world"));
}

TEST_F(EngineSystemsTest, AWorldGoesWithoutTouchingTheOther) {
    Step();
    // From here b's component pointers are invalid; b.output is the one member of b still read.
    worldB.reset();
    EXPECT_EQ(b.output->playingCount(), 0) << "the world's sounds end with it";
    // Steps world A directly, because Step() would also dereference the world that was just reset.
    worldA->Step(DT);
    EXPECT_EQ(a.output->playingCount(), 1);
    EXPECT_EQ(Camera::main(*worldA), a.camera);
    EXPECT_EQ(DrawnObjects(*worldA), 3);
    EXPECT_EQ(Physics::OverlapSphere(*worldA, Vec3(0, 0, 10), 10.0f).size(), 3u);
}

}  // namespace
}  // namespace droplet
