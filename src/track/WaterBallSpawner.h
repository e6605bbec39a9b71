#pragma once
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class GameObject;
class World;

// A group of water balls: its direct children are the balls. Each time the
// group object is enabled it draws whether it shows at all (a draw from
// [0, 2] no greater than chanceToSpawn shows it) and how many of its first
// balls show; each time it is disabled every ball is hidden. The group is
// hidden once when the component is created.
class WaterBallSpawner : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<WaterBallSpawner>& type);

    // Exclusive upper bound of the random ball count; forSpawnAll shows
    // maxBalls - 1 balls. The group should have at least maxBalls - 1 children.
    int maxBalls = 5;
    // Threshold for a draw from [0, 2]; the default shows about 35 % of groups.
    float chanceToSpawn = 0.7f;
    // When set, a group that shows always shows its first maxBalls - 1 balls.
    bool forSpawnAll = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Problems of a water ball group, each naming the object: fewer children
    // than maxBalls - 1, a child without WaterBallCollision, trigger collider
    // or Animator. Empty for a sound group and for an object without a
    // WaterBallSpawner. Used by droplet --validate.
    static std::vector<std::string> ValidateWaterBallGroup(const GameObject& group);
    // The same for every water ball group of the world, inactive ones and
    // templates included.
    static std::vector<std::string> ValidateWaterBallGroups(const World& world);

private:
    void ShowGroup();
    void HideGroup();
    // Activates the first count balls; slots past the group's end, and
    // slots of collected (removed) balls, are passed over.
    void ActivateFirst(int count);

    std::vector<Ref<GameObject>> balls;  // the direct children at creation, in order
};

}  // namespace droplet
