#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace droplet {

class World;
class Component;
class GameObject;
struct FieldInfo;
struct OperationInfo;

// A member named by a driver path:
//   Tag:Player/PlayerMotor.speed      the first object with that tag
//   Name:HUD/Timer.timeLeft           the first object with that name ("A/B" walks children)
//   Type:GameManager.ballScore        the first component of that type in the scene
//   Static:GameManager.PauseGameBool  a static member
// The component may also be "Transform" (position, localPosition,
// eulerAngles, localScale) or "GameObject" (active, activeInHierarchy, name,
// tag, layer).
class DriverPath {
public:
    // Resolves the path against the world now. On failure returns false and
    // sets error. With forOperation the member names an operation.
    bool Resolve(World& world, const std::string& path, bool forOperation, std::string& error);

    nlohmann::json Read() const;
    // Writes a value; returns false with error when it does not fit. A
    // component's field that took the value runs its OnValidate.
    bool Write(const nlohmann::json& value, std::string& error) const;
    // Calls the resolved operation with an argument (null for none).
    bool Call(const nlohmann::json& arg, std::string& error) const;

private:
    GameObject* object = nullptr;
    Component* component = nullptr;
    const FieldInfo* field = nullptr;
    const OperationInfo* operation = nullptr;
    std::string builtin;  // "Transform.x" / "GameObject.x"
    bool isStatic = false;
};

}  // namespace droplet
