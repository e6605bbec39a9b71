/*
 * Shows a random number of a group's balls whenever the group is enabled, and hides them again
 * when it is disabled. Awake collects the children once into a list, and showing and hiding work
 * through that list by toggling the child objects, so balls are reused and not created. The
 * validation functions are separate: they read the object tree directly and return their findings
 * as text, without changing the group.
 */
#include "track/WaterBallSpawner.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "track/WaterBallCollision.h"

namespace droplet {

namespace {

// chanceToSpawn is measured against this and not against 1: a value of 1 shows about half of the
// groups, 2 shows them all.
constexpr float DRAW_MAX = 2.0f;

bool HasTrigger(const GameObject& o) {
    for (const auto& c : o.components())
        if (auto* col = dynamic_cast<const Collider*>(c.get()); col && col->isTrigger()) return true;
    return false;
}

// Each early return stops where the next check would have nothing to read. Only the last step can
// add two problems, one for each missing trigger.
void CheckAnimator(const World& world, const GameObject& ball, const std::string& where,
                   std::vector<std::string>& problems) {
    const Animator* anim = ball.GetComponent<Animator>();
    if (!anim) {
        problems.push_back(where + ": no Animator");
        return;
    }
    if (anim->controller.empty()) {
        problems.push_back(where + ": the Animator has no controller file");
        return;
    }
    auto ctrl = AnimatorController::Load(world.scenes.assetsDir(), anim->controller);
    if (!ctrl) {
        problems.push_back(where + ": the animator controller " + anim->controller + " does not load");
        return;
    }
    for (const char* trigger : {"Spawn", "Triggered"}) {
        int i = ctrl->FindParameter(trigger);
        // A parameter of the right name but another type counts as missing too.
        if (i < 0 || ctrl->parameters()[static_cast<size_t>(i)].type != AnimParameterType::Trigger)
            problems.push_back(where + ": the animator controller " + anim->controller + " has no trigger '" +
                               trigger + "'");
    }
}

}  // namespace

void WaterBallSpawner::Awake() {
    balls.clear();
    for (Transform* child : transform().children()) balls.emplace_back(&child->gameObject());
    const int needed = maxBalls - 1;
    if (static_cast<int>(balls.size()) < needed) {
        Log::Write("WaterBallSpawner on '" + gameObject().PathName() + "': " + std::to_string(balls.size()) +
                   " balls, fewer than maxBalls - 1 = " + std::to_string(needed) + "; the missing ones are skipped");
    }
    // Comes after the list is filled, as HideGroup reaches only balls in the list.
    HideGroup();
}

void WaterBallSpawner::OnEnable() { ShowGroup(); }

void WaterBallSpawner::OnDisable() { HideGroup(); }

// Only switches balls on, so it relies on HideGroup having run before; otherwise a smaller draw
// would leave balls of an earlier, larger one showing.
void WaterBallSpawner::ShowGroup() {
    const float r = world().random.Range(0.0f, DRAW_MAX);
    if (r > chanceToSpawn) return;
    if (forSpawnAll) {
        ActivateFirst(maxBalls - 1);
        return;
    }
    // The upper bound is exclusive: with maxBalls 5 this gives 0 to 4, so a group that passed the
    // first draw can still show no ball.
    ActivateFirst(world().random.Range(0, maxBalls));
}

void WaterBallSpawner::HideGroup() {
    for (const Ref<GameObject>& ball : balls)
        if (GameObject* o = ball.Get(); o && !o->IsDestroyed()) o->SetActive(false);
}

void WaterBallSpawner::ActivateFirst(int count) {
    // A count of 4 with 3 listed balls shows 3. A negative count, as from maxBalls 0, shows none.
    const int n = std::min(count, static_cast<int>(balls.size()));
    for (int i = 0; i < n; ++i)
        if (GameObject* o = balls[static_cast<size_t>(i)].Get(); o && !o->IsDestroyed()) o->SetActive(true);
}

std::vector<std::string> WaterBallSpawner::ValidateWaterBallGroup(const GameObject& group) {
    std::vector<std::string> problems;
    const WaterBallSpawner* spawner = group.GetComponent<WaterBallSpawner>();
    if (!spawner) return problems;
    const std::string where = "WaterBallSpawner on '" + group.PathName() + "'";
    // Counts the children and not the balls list, which is filled only in Awake and may be empty
    // here.
    const int children = group.transform().childCount();
    if (children < spawner->maxBalls - 1)
        problems.push_back(where + ": " + std::to_string(children) + " balls, fewer than maxBalls - 1 = " +
                           std::to_string(spawner->maxBalls - 1));
    for (const Transform* child : group.transform().children()) {
        const GameObject& ball = child->gameObject();
        const std::string ballWhere = "water ball '" + ball.PathName() + "'";
        const WaterBallCollision* collision = ball.GetComponent<WaterBallCollision>();
        if (!collision)
            problems.push_back(ballWhere + ": no WaterBallCollision");
        else if (!collision->hitParticles)
            problems.push_back(ballWhere + ": no hitParticles");
        if (!HasTrigger(ball)) problems.push_back(ballWhere + ": no trigger collider");
        CheckAnimator(group.world(), ball, ballWhere, problems);
    }
    return problems;
}

std::vector<std::string> WaterBallSpawner::ValidateWaterBallGroups(const World& world) {
    std::vector<std::string> problems;
    for (const auto& o : world.objects()) {
        if (o->IsDestroyed()) continue;
        std::vector<std::string> more = ValidateWaterBallGroup(*o);
        problems.insert(problems.end(), more.begin(), more.end());
    }
    return problems;
}

void WaterBallSpawner::Bind(Reflect<WaterBallSpawner>& type) {
    DROPLET_FIELD(maxBalls);
    DROPLET_FIELD(chanceToSpawn);
    DROPLET_FIELD(forSpawnAll);
}

}  // namespace droplet
