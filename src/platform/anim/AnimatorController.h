#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace droplet {

enum class AnimParameterType { Trigger, Bool, Float, Int };
// "trigger", "bool", "float" or "int", as controller files spell them.
const char* AnimParameterTypeName(AnimParameterType type);

// A parameter with its starting value (triggers start unset).
struct AnimParameter {
    std::string name;
    AnimParameterType type = AnimParameterType::Bool;
    bool defaultBool = false;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
};

// Set: a trigger is set. Equals: a bool or int equals the value. NotEqual,
// Greater, Less: an int or float against the value.
enum class AnimConditionMode { Set, Equals, NotEqual, Greater, Less };

struct AnimCondition {
    int parameter = -1;
    AnimConditionMode mode = AnimConditionMode::Set;
    bool flag = false;
    int integer = 0;
    float number = 0.0f;
};

struct AnimTransition {
    int from = -1;  // a state index, or AnimatorController::ANY_STATE
    int to = -1;
    std::vector<AnimCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 0.0f;  // normalised time of the source state's clip
    float duration = 0.0f;  // seconds of cross-fade
};

struct AnimState {
    std::string name;
    bool hasClip = false;
    AnimationClip clip;
    float speed = 1.0f;  // clip seconds per second, >= 0
    bool loop = false;
    std::vector<int> transitions;  // indices of the transitions leaving this state, in file order
};

// What a clip curve writes: a property of the object at path under the
// animator's object ("" is the object itself), and for alpha and colour the
// Tintable component (the first one, or the first of the named type).
struct AnimTrack {
    std::string path;
    AnimProperty property = AnimProperty::Position;
    std::string component;
    std::string where;  // JSON path of the first curve on the track, for messages
};

// A parsed animator controller file, shared by every animator that names it.
// Immutable once built.
//
// File layout (JSON):
//   {"parameters": [{"name": "Shown", "type": "bool", "default": false}, ...],
//    "defaultState": "Hidden",
//    "states": [{"name": "In", "speed": 1, "loop": false,
//                "clip": {"length": 0.5,
//                         "curves": [{"path": "Panel", "property": "position",
//                                     "keys": [{"time": 0, "value": [0, -100, 0]},
//                                              {"time": 0.5, "value": [0, 0, 0]}]}],
//                         "events": [{"time": 0.5, "operation": "OnShown"}]}}, ...],
//    "transitions": [{"from": "Hidden", "to": "In", "duration": 0,
//                     "exitTime": 0.9,
//                     "conditions": [{"parameter": "Shown", "op": "equals", "value": true}]}, ...]}
// Parameter types: trigger, bool, float, int. Properties: position, rotation,
// scale (vec3), active (bool), alpha (number), color (3 or 4 numbers), with an
// optional "component" type name for alpha and color. Condition ops: "set"
// (trigger, the default for one), "equals" (bool and int, their default),
// "notEqual", "greater", "less" (int and float). "from": "any" is the any
// state. A key may be "constant": true (holds until the next key).
class AnimatorController {
public:
    static constexpr int ANY_STATE = -1;
    // Largest controller file, in bytes.
    static constexpr size_t MAX_FILE_BYTES = size_t(1) << 20;

    // Builds a controller from text; fileLabel names the file in messages.
    // Every problem is appended to errors as "file: /json/path: message";
    // on any problem the result is null.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view text, const std::string& fileLabel,
                                                           std::vector<std::string>& errors);
    // Loads assetsDir/relativePath once; later calls with the same file share
    // the result. Problems are logged, one line each, and give null (a file
    // that failed is read again next time).
    static std::shared_ptr<const AnimatorController> Load(const std::string& assetsDir,
                                                          const std::string& relativePath);

    // The file label the controller was built from.
    const std::string& file() const { return fileLabel; }
    const std::vector<AnimParameter>& parameters() const { return params; }
    const std::vector<AnimState>& states() const { return stateList; }
    const std::vector<AnimTransition>& transitions() const { return transitionList; }
    // Transitions from the any state, in file order.
    const std::vector<int>& anyStateTransitions() const { return anyTransitions; }
    const std::vector<AnimTrack>& tracks() const { return trackList; }
    int defaultState() const { return defaultIndex; }
    // Number of events over all clips (AnimEvent::slot runs below it).
    int eventCount() const { return events; }

    // Index by name, or -1.
    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;

private:
    friend class ControllerParser;
    std::string fileLabel;
    std::vector<AnimParameter> params;
    std::vector<AnimState> stateList;
    std::vector<AnimTransition> transitionList;
    std::vector<int> anyTransitions;
    std::vector<AnimTrack> trackList;
    // Indices by name, so that a controller with many states or parameters
    // is read and used in linear time.
    std::unordered_map<std::string, int> stateIndex;
    std::unordered_map<std::string, int> paramIndex;
    int defaultIndex = 0;
    int events = 0;
};

}  // namespace droplet
