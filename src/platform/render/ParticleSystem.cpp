/*
 * Simulates particles on the CPU. Each Update ages and moves the living, drops the dead, then
 * emits for the stretch of the cycle that the frame covers, so new particles are first aged a
 * frame later. Spawn picks the direction and start point, and Columns stores the result in one
 * block of floats, oldest first. Play restarts the cycle, and a finished system that does not loop
 * may destroy its object. The methods share the cycle time, the emission carry and the flags
 * playing, played and removing.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {
constexpr float GRAVITY = -9.81f;
uint32_t NextSeed() {
    // Static, so systems without a seed each take the next value; the same order of waking gives
    // the same seeds in every run.
    static uint32_t next = 0x9e3779b9u;
    next = next * 1664525u + 1013904223u;
    return next;
}
}  // namespace

void ParticleSystem::Awake() {
    random.Seed(seed != 0 ? static_cast<uint32_t>(seed) : NextSeed());
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    playing = true;
    played = true;
    cycleTime = 0.0f;
    emitCarry = 0.0f;
    // Bursts at time 0 go out at once, so a one-shot effect shows in the
    // frame it starts.
    for (const ParticleBurst& b : bursts)
        if (b.time <= 0.0f) Emit(b.count);
}

void ParticleSystem::Stop() { playing = false; }

void ParticleSystem::Clear() { live.Clear(); }

void ParticleSystem::Emit(int count) {
    played = true;
    // Particles over maxParticles are dropped, not held back for later.
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) Spawn();
}

float ParticleSystem::ConeCos() {
    // Compares bits rather than values, so a NaN angle matches itself and is not worked out on
    // every spawn.
    if (!coneKnown || std::memcmp(&coneAngle, &shapeAngle, sizeof coneAngle) != 0) {
        coneAngle = shapeAngle;
        coneCos = std::cos(glm::radians(glm::clamp(shapeAngle, 0.0f, 180.0f)));
        coneKnown = true;
    }
    return coneCos;
}

void ParticleSystem::Spawn() {
    // A direction within the cone about +y: uniform over the spherical cap.
    float cosMax = ConeCos();
    // Equal steps of the cosine cover equal areas of a sphere, so drawing the cosine evenly does
    // not crowd the axis. At 180 degrees cosMax is -1, and a draw of 0.5 gives cosTheta 0, a
    // horizontal direction.
    float cosTheta = 1.0f - random.Value() * (1.0f - cosMax);
    // Rounding could take the difference just below zero, where sqrt would give NaN.
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = random.Range(0.0f, 6.2831853f);
    Vec3 dir(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
    Vec3 offset(0.0f);
    if (shapeRadius > 0.0f) {
        // A point inside the sphere, by rejection.
        for (int tries = 0; tries < 8; ++tries) {
            Vec3 p(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
            if (glm::dot(p, p) <= 1.0f) {
                // If all eight tries miss, the offset stays zero and the particle starts at the
                // centre.
                offset = p * shapeRadius;
                break;
            }
        }
    }
    Particle p;
    // Kept above zero because ColorOf and SizeOf divide by it.
    p.lifetime = std::max(1e-3f, startLifetime);
    p.size = startSize;
    if (worldSpace) {
        const Transform& t = transform();
        p.position = t.TransformPoint(offset);
        p.velocity = t.TransformDirection(dir) * startSpeed;
    } else {
        p.position = offset;
        p.velocity = dir * startSpeed;
    }
    live.Add(p);
}

void ParticleSystem::Update() { Advance(world().time.deltaTime()); }

void ParticleSystem::Advance(float dt) {
    // Destroy has already been asked for, so nothing more is simulated and it is not asked for
    // twice.
    if (removing) return;
    // Age and move the live particles.
    Vec3 fall(0.0f, GRAVITY * gravityModifier * dt, 0.0f);
    // Local particles turn with the object, so the fall is turned back into its space and still
    // points down in the world. For an object upside down it becomes +y.
    if (!worldSpace) fall = glm::inverse(transform().rotation()) * fall;
    if (const unsigned dead = live.Step(dt, fall)) live.DropDead(dead);

    // Emission over this frame's part of the cycle, wrapping into the next
    // cycles when looping. Bursts at time 0 go out as a cycle begins.
    if (playing) {
        // The lower limit keeps a zero duration from making cycles of no length.
        float cycle = std::max(1e-3f, duration);
        float from = cycleTime;
        float to = cycleTime + dt;
        // At most eight stretches per call limit the work after a long frame. With duration 1, a
        // frame from 0.9 to 1.2 emits for 0.1 s, wraps, then emits for 0.2 s.
        for (int wraps = 0; wraps < 8; ++wraps) {
            float end = std::min(to, cycle);
            // The fraction is carried over: at 10 per second and 60 frames per second each frame
            // adds about 0.167, so a particle comes out about every sixth frame. The max covers a
            // duration shortened to less than the time already reached.
            emitCarry += rateOverTime * std::max(0.0f, end - from);
            int n = static_cast<int>(emitCarry);
            emitCarry -= static_cast<float>(n);
            Emit(n);
            // The window leaves out its start and includes its end, so a burst on the border of
            // two frames goes out once. A burst later than the cycle's length is not reached.
            for (const ParticleBurst& b : bursts)
                if (b.time > 0.0f && b.time > from && b.time <= end) Emit(b.count);
            if (to < cycle) break;
            if (!looping) {
                playing = false;
                to = cycle;
                break;
            }
            to -= cycle;
            from = 0.0f;
            for (const ParticleBurst& b : bursts)
                if (b.time <= 0.0f) Emit(b.count);
        }
        // After eight wraps some time may be left over; it is cut to the cycle's end, and the next
        // frame begins a new cycle.
        cycleTime = std::min(to, cycle);
    }

    // played keeps a system that has not been started yet from being taken for a finished one.
    if (!playing && played && live.count() == 0 && !looping && removeWhenDone) {
        removing = true;
        world().Destroy(&gameObject());
    }
}

namespace {

// Ages n particles by dt, adds fall to their velocities and then moves them
// by their velocities for dt; returns how many have reached their lifetime.
unsigned StepParticles(size_t n, float dt, float fx, float fy, float fz, float* __restrict age,
                       const float* __restrict lifetime, float* __restrict px, float* __restrict py,
                       float* __restrict pz, float* __restrict vx, float* __restrict vy, float* __restrict vz) {
    // __restrict promises that the columns do not overlap; Columns::Step passes separate columns
    // of one block.
    unsigned dead = 0;
    for (size_t i = 0; i < n; ++i) {
        age[i] += dt;
        dead += age[i] >= lifetime[i] ? 1u : 0u;
        vx[i] += fx;
        vy[i] += fy;
        vz[i] += fz;
        px[i] += vx[i] * dt;
        py[i] += vy[i] * dt;
        pz[i] += vz[i] * dt;
    }
    return dead;
}

}  // namespace

void ParticleSystem::Columns::Add(const Particle& p) {
    if (end == capacity) {
        // Squeeze out the dead when they are as many as the living, else grow.
        const size_t live = count();
        // With capacity 16 and 8 living, the block is squeezed in place; with 12 living it grows
        // to 32. The test for zero lets the first Add, at capacity 0, allocate 16 slots.
        Refit(live != 0 && live * 2 <= capacity ? capacity : std::max<size_t>(16, capacity * 2));
    }
    // The order must match the Column enum, which indexes this array.
    const float values[COLUMNS] = {p.position.x, p.position.y, p.position.z, p.velocity.x, p.velocity.y,
                                   p.velocity.z, p.age,        p.lifetime,   p.size};
    for (int c = 0; c < COLUMNS; ++c) column(static_cast<Column>(c))[end] = values[c];
    ++end;
}

void ParticleSystem::Columns::Refit(size_t n) {
    const size_t live = count();
    if (n == capacity) {
        for (int c = 0; c < COLUMNS; ++c) {
            float* data = column(static_cast<Column>(c));
            // The target lies before the source, so a forward copy is right even where the two
            // overlap.
            std::copy(data + first, data + end, data);
        }
    } else {
        std::unique_ptr<float[]> fresh(new float[n * COLUMNS]);
        for (int c = 0; c < COLUMNS; ++c) {
            const float* data = column(static_cast<Column>(c));
            std::copy(data + first, data + end, fresh.get() + c * n);
        }
        // Replaced only after all columns are copied, since column() works from the old block and
        // capacity until then.
        block = std::move(fresh);
        capacity = n;
    }
    first = 0;
    end = live;
}

unsigned ParticleSystem::Columns::Step(float dt, const Vec3& fall) {
    const size_t f = first;
    return StepParticles(count(), dt, fall.x, fall.y, fall.z, column(AGE) + f, column(LIFETIME) + f, column(PX) + f,
                         column(PY) + f, column(PZ) + f, column(VX) + f, column(VY) + f, column(VZ) + f);
}

void ParticleSystem::Columns::DropDead(unsigned dead) {
    const float* age = column(AGE);
    const float* lifetime = column(LIFETIME);
    // The same test as in StepParticles, so the count passed in matches what is found here, even
    // when an age is NaN.
    auto alive = [&](size_t i) { return !(age[i] >= lifetime[i]); };
    // Mostly the oldest die: the live ones start after them.
    size_t i = first;
    for (; dead != 0 && i < end && !alive(i); ++i) --dead;
    first = i;
    if (dead != 0) {
        // Some of a shorter life died after living ones: those keep their
        // order, moved down a run at a time.
        while (i < end && alive(i)) ++i;
        // For dead, dead, live, dead, live the first loop set first to 2; out is now 3, the last
        // particle moves from slot 4 to 3, and end becomes 4. Writes stay below i, so the ages
        // still to be tested are untouched.
        size_t out = i;
        while (i < end) {
            while (i < end && !alive(i)) ++i;
            const size_t from = i;
            while (i < end && alive(i)) ++i;
            for (int c = 0; c < COLUMNS; ++c) {
                float* data = column(static_cast<Column>(c));
                std::copy(data + from, data + i, data + out);
            }
            out += i - from;
        }
        end = out;
    }
    // Back to slot 0, so an emptied block is filled again from its start.
    if (first == end) Clear();
}

void ParticleBurst::Bind(Reflect<ParticleBurst>& type) {
    DROPLET_FIELD(time);
    DROPLET_FIELD(count);
}

// Lists the settings and four operations; running state such as the cycle time and the live
// particles is not bound.
void ParticleSystem::Bind(Reflect<ParticleSystem>& type) {
    DROPLET_FIELD(duration);
    DROPLET_FIELD(looping);
    DROPLET_FIELD(playOnAwake);
    DROPLET_FIELD(startLifetime);
    DROPLET_FIELD(startSpeed);
    DROPLET_FIELD(startSize);
    DROPLET_FIELD(endSizeFactor);
    DROPLET_FIELD(startColor);
    DROPLET_FIELD(endColor);
    DROPLET_FIELD(gravityModifier);
    DROPLET_FIELD(rateOverTime);
    DROPLET_FIELD(bursts);
    DROPLET_FIELD(maxParticles);
    DROPLET_FIELD(shapeAngle);
    DROPLET_FIELD(shapeRadius);
    DROPLET_FIELD(worldSpace);
    DROPLET_FIELD(texture);
    DROPLET_FIELD(additive);
    DROPLET_FIELD(removeWhenDone);
    DROPLET_FIELD(seed);
    DROPLET_OP(Play);
    DROPLET_OP(Stop);
    DROPLET_OP(Clear);
    DROPLET_OP(Emit);
}

}  // namespace droplet
