#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/scene/Registered.h"

namespace droplet {

// A number of particles emitted at a time of each cycle (seconds from the
// cycle's start).
struct ParticleBurst {
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<ParticleBurst>& type);

    float time = 0.0f;
    int count = 10;
};

// One live particle, in world space (or the object's space when
// worldSpace is off), as ParticleSystem::particle gives it.
struct Particle {
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    float age = 0.0f;       // seconds since birth
    float lifetime = 1.0f;  // seconds
    float size = 0.1f;      // world units across
};

// Camera-facing particles: emitted at a rate and in bursts over a cycle of
// `duration` seconds (repeating when looping), from a point or a sphere of
// shapeRadius, within a cone of shapeAngle degrees about the object's up
// (+y; 180 = every direction). Each lives startLifetime seconds, starts at
// startSpeed and startSize, fades from startColor to endColor, grows to
// size * endSizeFactor, and falls with gravity (-9.81 y) times
// gravityModifier. Simulated in Update, so it runs headless too. A system
// that does not loop stops emitting after one cycle; once its last
// particle dies it removes its object if removeWhenDone is set.
class ParticleSystem : public Registered<ParticleSystem> {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<ParticleSystem>& type);

    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 1.0f;
    float startSpeed = 3.0f;
    float startSize = 0.2f;
    float endSizeFactor = 1.0f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float gravityModifier = 0.0f;
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
    int maxParticles = 500;
    float shapeAngle = 25.0f;  // degrees
    float shapeRadius = 0.0f;
    bool worldSpace = true;
    std::string texture = "particle";  // procedural texture name
    bool additive = false;             // glow: add light instead of blending
    bool removeWhenDone = true;
    int seed = 0;  // 0: each system its own sequence

    // Starts a cycle from the beginning (particles alive keep going).
    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    // Removes every live particle.
    void Clear();
    // Emits count particles at once, playing or not.
    void Emit(int count);

    bool isPlaying() const { return playing; }
    // Playing, or some particle still alive.
    bool IsAlive() const { return playing || live.count() != 0; }
    int particleCount() const { return static_cast<int>(live.count()); }
    // Seconds into the current cycle.
    float time() const { return cycleTime; }
    // Live particle i, 0 <= i < particleCount(), in order of birth.
    Particle particle(int i) const { return live.At(static_cast<size_t>(i)); }
    // Calls visit(const Particle&) for every live particle, in order of birth.
    template <class Visit>
    void ForEachParticle(Visit&& visit) const {
        live.ForEach(visit);
    }
    // A particle's colour and size at its age.
    // (Inline: the renderer asks for every particle of every frame.)
    Color ColorOf(const Particle& p) const {
        const float t = glm::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        const Color& a = startColor;
        const Color& b = endColor;
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    float SizeOf(const Particle& p) const {
        const float t = glm::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        return p.size * (1.0f + (endSizeFactor - 1.0f) * t);
    }

    void Awake() override;
    void Update() override;
private:
    // The particles in order of birth, a column for each quantity in one
    // block, so that a frame's ageing and moving runs down whole columns.
    // Slots [first, end) of each column hold the living; the ones before
    // died first and are squeezed out when the block is full.
    class Columns {
    public:
        size_t count() const { return end - first; }
        // Live particle i.
        Particle At(size_t i) const {
            const size_t k = first + i;
            auto at = [&](Column c) { return column(c)[k]; };
            return Particle{Vec3(at(PX), at(PY), at(PZ)), Vec3(at(VX), at(VY), at(VZ)), at(AGE), at(LIFETIME),
                            at(SIZE)};
        }
        template <class Visit>
        void ForEach(Visit& visit) const {
            const float* c[COLUMNS];
            for (int k = 0; k < COLUMNS; ++k) c[k] = column(static_cast<Column>(k));
            for (size_t i = first, n = end; i < n; ++i)
                visit(Particle{Vec3(c[PX][i], c[PY][i], c[PZ][i]), Vec3(c[VX][i], c[VY][i], c[VZ][i]), c[AGE][i],
                               c[LIFETIME][i], c[SIZE][i]});
        }
        void Add(const Particle& p);
        // Ages every live particle by dt seconds, adds fall to its velocity
        // and then moves it by its velocity for dt. Returns how many have
        // reached their lifetime.
        unsigned Step(float dt, const Vec3& fall);
        // Drops the `dead` live particles whose age has reached their lifetime.
        void DropDead(unsigned dead);
        void Clear() { first = end = 0; }

    private:
        enum Column { PX, PY, PZ, VX, VY, VZ, AGE, LIFETIME, SIZE, COLUMNS };
        float* column(Column c) { return block.get() + c * capacity; }
        const float* column(Column c) const { return block.get() + c * capacity; }
        // Moves the living to the front of a block of n slots a column.
        void Refit(size_t n);

        std::unique_ptr<float[]> block;
        size_t capacity = 0;
        size_t first = 0;
        size_t end = 0;
    };

    void Spawn();
    void Advance(float dt);
    // Cosine of the cone's half angle, worked out again when shapeAngle changes.
    float ConeCos();

    Columns live;
    float coneAngle = 0.0f;
    float coneCos = 1.0f;
    bool coneKnown = false;
    Random random;
    float cycleTime = 0.0f;
    float emitCarry = 0.0f;
    bool playing = false;
    bool played = false;
    bool removing = false;
};

}  // namespace droplet
