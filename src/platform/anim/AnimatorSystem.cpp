/*
 * Keeps one list of enabled animators per world, sorted by serial, and ticks them in that order.
 * Between stages Add and Remove edit the list directly. While TickList walks it they only queue an
 * entry in pending or blank one in place, so the loop's indices stay valid. Flush applies both
 * kinds of change after the walk, which is why an animator enabled during a stage first ticks in
 * the next one.
 */
#include "platform/anim/AnimatorSystem.h"

#include <algorithm>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {

struct Entry {
    Ref<Animator> animator;
    uint64_t serial = 0;
};

// The enabled animators of one world, by creation order (not enable order,
// so the general component registry does not serve).
struct AnimatorList final : WorldLocal {
    std::vector<Entry> entries;
    std::vector<Entry> pending;  // enabled while the stage ran
    bool ticking = false;
    bool holes = false;

    // Keeps entries sorted by serial. A second live entry with the same serial is dropped, so an
    // animator added twice still ticks once; a blanked entry does not count as a duplicate.
    void Insert(const Entry& e) {
        auto at = std::lower_bound(entries.begin(), entries.end(), e.serial,
                                   [](const Entry& x, uint64_t s) { return x.serial < s; });
        if (at != entries.end() && at->serial == e.serial && at->animator) return;
        entries.insert(at, e);
    }

    void Flush() {
        if (holes) {
            entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.animator; }),
                          entries.end());
            holes = false;
        }
        for (const Entry& e : pending)
            if (e.animator) Insert(e);
        pending.clear();
    }
};

AnimatorList& ListOf(const World& world) { return WorldLocal::Of<AnimatorList>(world); }

void TickList(AnimatorList& list, float dt) {
    list.ticking = true;
    for (size_t i = 0; i < list.entries.size(); ++i) {
        Animator* a = list.entries[i].animator.Get();
        if (!a) {
            // The empty entry is only marked here, because erasing it would shift the next
            // animator into index i and the loop would skip it.
            list.holes = true;
            continue;
        }
        if (a->isActiveAndEnabled()) a->Tick(dt);
    }
    list.ticking = false;
    list.Flush();
}

}  // namespace

void AnimatorSystem::Attach(World& world) {
    // The callback holds references to the world and its list, so both must outlive it.
    world.stages.Set(FrameStage::Animate, [&world, &list = ListOf(world)] { TickList(list, world.time.deltaTime()); });
}

void AnimatorSystem::Tick(World& world) { TickList(ListOf(world), world.time.deltaTime()); }

void AnimatorSystem::Add(Animator& animator) {
    AnimatorList& list = ListOf(animator.world());
    const Entry e{&animator, animator.serial()};
    if (list.ticking)
        list.pending.push_back(e);
    else
        list.Insert(e);
}

void AnimatorSystem::Remove(Animator& animator) {
    AnimatorList& list = ListOf(animator.world());
    auto same = [&animator](const Entry& e) { return e.animator.Get() == &animator; };
    // An animator enabled and disabled again within one stage may be waiting here, and Flush would
    // otherwise insert it.
    list.pending.erase(std::remove_if(list.pending.begin(), list.pending.end(), same), list.pending.end());
    auto at = std::lower_bound(list.entries.begin(), list.entries.end(), animator.serial(),
                               [](const Entry& x, uint64_t s) { return x.serial < s; });
    if (at == list.entries.end() || at->serial != animator.serial()) return;
    if (list.ticking) {
        at->animator.Reset();
        list.holes = true;
    } else {
        list.entries.erase(at);
    }
}

}  // namespace droplet
