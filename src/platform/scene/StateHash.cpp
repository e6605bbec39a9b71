/*
 * Reduces a world to one 64-bit number, so that two states can be compared by their hashes.
 * StateHash::Of walks the objects in list order and feeds each one's values to a StateHasher, then
 * lets its components add theirs. Each value is folded into the running hash in turn, so the order
 * of the calls matters as much as the values.
 */
#include "platform/scene/StateHash.h"

#include <cmath>
#include <cstdio>

#include "platform/scene/World.h"

namespace droplet {

void StateHasher::Bytes(const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}

void StateHasher::Int(int64_t v) { Bytes(&v, sizeof v); }

// The scaled value is rounded to a whole number: 1.00001 becomes 10000, the same as 1.0.
void StateHasher::Number(float v) { Int(static_cast<int64_t>(std::llround(static_cast<double>(v) * 1e4))); }

void StateHasher::Vector(const Vec3& v) {
    Number(v.x);
    Number(v.y);
    Number(v.z);
}

void StateHasher::Text(const std::string& s) {
    // The length goes in first, so that "ab" then "c" does not feed the same bytes as "a" then
    // "bc".
    Int(static_cast<int64_t>(s.size()));
    Bytes(s.data(), s.size());
}

namespace {

bool UnderHidden(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (t->gameObject().hidden) return true;
    return false;
}

}  // namespace

uint64_t StateHash::Of(const World& world) {
    StateHasher f;
    f.Int(world.activeScene().buildIndex);
    for (const auto& o : world.objects()) {
        if (o->IsDestroyed() || !o->scene().isLoaded || UnderHidden(*o)) continue;
        f.Text(o->name);
        f.Text(o->tag);
        f.Int(o->layer());
        f.Int(o->activeSelf() ? 1 : 0);
        f.Vector(o->transform().position());
        Quat q = o->transform().rotation();
        if (q.w < 0) q = -q;  // q and -q are the same rotation
        f.Number(q.x);
        f.Number(q.y);
        f.Number(q.z);
        f.Number(q.w);
        f.Vector(o->transform().lossyScale());
        for (const auto& c : o->components()) {
            f.Int(c->enabled() ? 1 : 0);
            c->HashState(f);
        }
    }
    return f.value();
}

std::string StateHash::Text(uint64_t hash) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

}  // namespace droplet
