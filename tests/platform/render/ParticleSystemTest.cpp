// Particle systems: emission, lifetime, colour over life, and the removal of
// a finished one-shot effect's object. Simulated in Update, so headless.
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderFixture.h"
#include "platform/scene/Reflect.h"

namespace droplet::test {
namespace {

// Drives particle systems by stepping a headless world's time and reads back their count, state
// and single particles. MakeSystem hands each test a system whose fields were set before it woke,
// so what is emitted at time zero can be checked before any step. Tests that need an exact mix of
// particles turn playOnAwake off and emit by hand.
class ParticleSystemTest : public RenderFixture {
protected:
    // A system configured before it wakes (as a scene file would).
    ParticleSystem* MakeSystem(void (*configure)(ParticleSystem&)) {
        GameObject* o = world().CreateGameObject("effect");
        // Inactive before the component is added, so that waking waits for SetActive(true) below.
        // Otherwise the system would start with its default fields and configure would come too
        // late.
        o->SetActive(false);
        auto* ps = o->AddComponent<ParticleSystem>();
        configure(*ps);
        o->SetActive(true);
        return ps;
    }
};

TEST_F(ParticleSystemTest, ABurstAtTheStartShowsInTheFirstFrameAndDiesAfterItsLifetime) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& p) {
        p.looping = false;
        p.duration = 0.5f;
        p.rateOverTime = 0;
        p.bursts = {ParticleBurst{0.0f, 12}};
        p.startLifetime = 0.4f;
    });
    // A Ref turns false once its object is destroyed, which this test waits for; ps itself must
    // not be used after that point.
    Ref<GameObject> object = &ps->gameObject();
    EXPECT_EQ(ps->particleCount(), 12);
    // The steps add up to 0.3 s (all alive), 0.45 s (past the 0.4 s lifetime, short of the 0.5 s
    // duration) and 0.55 s (past both).
    StepSeconds(0.3f);
    EXPECT_EQ(ps->particleCount(), 12);
    StepSeconds(0.15f);
    EXPECT_EQ(ps->particleCount(), 0) << "each lives 0.4 s";
    EXPECT_TRUE(object) << "the cycle is not over yet";
    StepSeconds(0.1f);
    EXPECT_FALSE(object) << "a finished one-shot removes its object at the end of the frame it ends";
}

TEST_F(ParticleSystemTest, RateAndTimedBurstsFollowTheCycle) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& p) {
        p.looping = true;
        p.duration = 1.0f;
        p.rateOverTime = 20;
        p.bursts = {ParticleBurst{0.5f, 7}};
        // Longer than the 2.05 s this test runs, so no particle dies and the count equals
        // everything emitted so far.
        p.startLifetime = 10.0f;
        p.maxParticles = 1000;
    });
    StepSeconds(0.45f);
    EXPECT_NEAR(ps->particleCount(), 9, 1);  // 20 per second, no burst yet
    StepSeconds(0.1f);
    // At 0.55 s the rate has given 0.55 x 20 = 11 and the burst has fired once; at 1.55 s it is 31
    // and two bursts. The tolerance of one allows for where the frames fall.
    EXPECT_NEAR(ps->particleCount(), 11 + 7, 1);
    StepSeconds(1.0f);  // the next cycle's burst at 1.5 s
    EXPECT_NEAR(ps->particleCount(), 31 + 14, 1);
    ps->Stop();
    int stopped = ps->particleCount();
    // Stop ends emission but keeps the living particles: at 20 per second this half second would
    // otherwise add ten.
    StepSeconds(0.5f);
    EXPECT_EQ(ps->particleCount(), stopped);
    EXPECT_TRUE(ps->gameObject().activeSelf());
}

TEST_F(ParticleSystemTest, LoopingOrKeptSystemsStayAndTheCapHolds) {
    ParticleSystem* loop = MakeSystem([](ParticleSystem& p) {
        p.looping = true;
        p.duration = 0.2f;
        // Asks for 50 at once, so the burst itself has to be cut at maxParticles, 30.
        p.bursts = {ParticleBurst{0.0f, 50}};
        p.rateOverTime = 0;
        p.startLifetime = 0.1f;
        p.maxParticles = 30;
    });
    ParticleSystem* kept = MakeSystem([](ParticleSystem& p) {
        p.looping = false;
        p.duration = 0.1f;
        p.startLifetime = 0.05f;
        // Without this the finished one-shot would take its object with it, and both b and the
        // later Play on kept would have nothing to refer to.
        p.removeWhenDone = false;
    });
    Ref<GameObject> a = &loop->gameObject(), b = &kept->gameObject();
    EXPECT_EQ(loop->particleCount(), 30);
    StepSeconds(1.0f);
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    EXPECT_FALSE(kept->IsAlive());
    EXPECT_LE(loop->particleCount(), 30);
    kept->Play();  // a kept one-shot can play again
    EXPECT_TRUE(kept->isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesFadeFallAndGrowOverTheirLives) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& p) {
        p.rateOverTime = 0;
        p.bursts = {ParticleBurst{0.0f, 1}};
        p.startLifetime = 1.0f;
        p.startSpeed = 0.0f;
        p.startSize = 0.2f;
        p.endSizeFactor = 3.0f;
        p.gravityModifier = 1.0f;
        p.startColor = Color{1, 0, 0, 1};
        p.endColor = Color{0, 0, 1, 0};
        p.looping = false;
        // Outlasts the half second simulated, so the one-shot is not removed while ps is still
        // being read.
        p.duration = 5.0f;
    });
    StepSeconds(0.5f);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle p = ps->particle(0);
    Color c = ps->ColorOf(p);
    // Halfway through the life each channel that changes is at 0.5, and the size factor is midway
    // between 1 and 3: 0.2 x 2 = 0.4.
    EXPECT_NEAR(c.r, 0.5f, 0.03f);
    EXPECT_NEAR(c.b, 0.5f, 0.03f);
    EXPECT_NEAR(c.a, 0.5f, 0.03f);
    EXPECT_NEAR(ps->SizeOf(p), 0.4f, 0.02f);
    // With no start speed only gravity moves the particle: after 0.5 s it falls at about 4.9 and
    // has dropped about 1.2.
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 0.1f);
    EXPECT_LT(p.position.y, -1.0f);
}

// Particles of a shorter life die before older ones: the survivors keep
// their order of birth, and each keeps its own size, speed and path.
TEST_F(ParticleSystemTest, ParticlesThatDieOutOfOrderLeaveTheOthersIntact) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& p) {
        p.playOnAwake = false;
        p.rateOverTime = 0;
        p.shapeAngle = 180.0f;
    });
    struct Group {
        int count;
        float lifetime, size, speed;
    };
    // Listed in order of birth. After 0.3 s the lives of 0.2 and 0.25 have ended, one group
    // between survivors and one behind them, which leaves three of size 0.1 and then one of 0.3.
    const Group groups[] = {{3, 1.0f, 0.1f, 1.0f}, {2, 0.2f, 0.2f, 2.0f}, {1, 1.0f, 0.3f, 3.0f}, {2, 0.25f, 0.4f, 4.0f}};
    for (const Group& g : groups) {
        ps->startLifetime = g.lifetime;
        ps->startSize = g.size;
        ps->startSpeed = g.speed;
        ps->Emit(g.count);
    }
    ASSERT_EQ(ps->particleCount(), 8);
    StepSeconds(0.3f);
    const float sizes[] = {0.1f, 0.1f, 0.1f, 0.3f};
    ASSERT_EQ(ps->particleCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const Particle p = ps->particle(i);
        EXPECT_EQ(p.size, sizes[i]) << "particle " << i;
        EXPECT_EQ(p.lifetime, 1.0f) << "particle " << i;
        EXPECT_NEAR(p.age, 0.3f, 0.02f) << "particle " << i;
        // In every group the speed is ten times the size, so a particle that got its size from one
        // group and its velocity from another fails here.
        EXPECT_NEAR(glm::length(p.velocity), sizes[i] * 10.0f, 1e-4f) << "particle " << i;
        // Paths are straight and start at the origin, so position must equal velocity times age.
        EXPECT_LT(glm::length(p.position - p.velocity * p.age), 1e-4f) << "particle " << i << " left its path";
    }
}

TEST_F(ParticleSystemTest, OperationsAreCallableByName) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& p) {
        // With no start on waking and no rate, isPlaying begins false and the five particles can
        // only come from the named Emit.
        p.playOnAwake = false;
        p.rateOverTime = 0;
    });
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(CallOperation(*ps, "Emit", 5));
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_TRUE(CallOperation(*ps, "Clear"));
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(CallOperation(*ps, "Play"));
    EXPECT_TRUE(ps->isPlaying());
}

}  // namespace
}  // namespace droplet::test
