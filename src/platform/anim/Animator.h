#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class Tintable;

// Plays an animator controller (a JSON file under the assets folder) on its
// object and the children the controller's clips name. The world's animate
// stage ticks it every frame while it is active and enabled (AnimatorSystem).
//
// Each tick: if no cross-fade is running, the first transition whose
// conditions hold (any-state transitions first, then the current state's,
// in file order) fires and consumes the triggers it tested; then the
// playing clips advance by deltaTime x state speed, their events fire, and
// the curves are written. A cross-fade blends the two clips linearly over
// the transition's duration (stepped values take the target's at once);
// no other transition fires during a fade.
//
// The controller loads when the animator is first enabled (or at the first
// call that needs it); child paths are resolved then and again on each
// OnEnable. A controller that fails to load or does not fit the object
// (a missing child, no Tintable, no component with an event's operation)
// is reported once and the animator does nothing.
class Animator : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Animator>& type);

    Animator();

    // Designer field: the controller file, relative to the assets folder
    // ("animators/panel.json"). Read when the animator first loads; use
    // SetController to change it afterwards.
    std::string controller;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // Switches to another controller file now: parameters take their
    // defaults and the default state starts.
    void SetController(const std::string& relativePath);

    // Parameters. An unknown name, or a parameter of another type, logs one
    // line naming the parameter and the object and changes nothing; getters
    // then return false or 0.
    void SetTrigger(const std::string& name);
    // Unsets a trigger that no transition has used yet.
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    // SetBool(name, true / false), for bindings (one string argument).
    void SetBoolTrue(const std::string& name) { SetBool(name, true); }
    void SetBoolFalse(const std::string& name) { SetBool(name, false); }

    // Jumps to a state at once, from its start, cancelling a cross-fade.
    // Its pose is written at the next animate stage.
    void Play(const std::string& stateName);

    // The state playing (the source state during a cross-fade), or "" when
    // the animator has no working controller.
    const std::string& GetCurrentStateName() const;
    // The state a cross-fade is heading to, or "".
    const std::string& GetNextStateName() const;
    bool IsInTransition() const { return fading; }
    // Time in the current state over its clip's length (1 s for a state
    // without a clip or with an empty one); passes of a loop add up.
    float GetNormalizedTime() const;
    // True once the controller has loaded and fits the object.
    bool IsReady() const { return status == Status::Ready; }
    // The loaded controller, shared with every animator that names the same
    // file; null until loaded or when loading failed.
    const AnimatorController* controllerAsset() const { return ctrl.get(); }

    // Resolves the clips' child paths and event targets again (after the
    // hierarchy under the animator changed).
    void Rebind();

    // Engine: one animate-stage step of dt seconds of an active, enabled
    // animator (AnimatorSystem).
    void Tick(float dt);
    // Engine: creation order, for the animate stage.
    uint64_t serial() const { return serialNumber; }

private:
    enum class Status { Unloaded, Ready, Failed };
    struct Playhead {
        int state = -1;
        double time = 0.0;  // clip seconds since the state was entered
        bool fresh = true;  // nothing played yet: events at 0 are due
    };
    struct ParameterValue {
        bool flag = false;
        int integer = 0;
        float number = 0.0f;
    };
    struct TrackBinding {
        Ref<GameObject> object;
        Ref<Component> tintOwner;
        Tintable* tint = nullptr;
        Vec4 from{0, 0, 0, 0};      // value of the current state's clip
        Vec4 to{0, 0, 0, 0};        // value of the next state's clip (fading)
        Vec4 snapshot{0, 0, 0, 0};  // value when the fade began
        int fromKey = 0;            // key hints of the curves giving from and to
        int toKey = 0;
        uint8_t has = 0;  // FROM / TO bits for this tick (cross-fades)
    };

    bool Prepare();
    bool BindTracks();
    void BindError(const std::string& where, const std::string& message) const;
    // Index of a parameter of the given type, or -1 after logging why.
    int Parameter(const std::string& name, AnimParameterType type, const char* call) const;
    bool Usable(const char* call, const std::string& name);
    void ResetParameters();
    void Jump(int state);
    // No transition can fire: they were found quiet at the same state,
    // controller and parameter values (see quietAt).
    bool TransitionsQuiet() const { return quiet && quietAt == QuietAt{jumps, current.state, valueWrites}; }
    void EvaluateTransitions();
    bool Holds(const AnimTransition& t) const;
    void Fire(const AnimTransition& t);
    // Advances a playhead and fires the events it passes. False when an
    // event changed the animator (a jump, a disable) and the tick must stop.
    bool Advance(Playhead& p, float dt);
    bool FireEvents(const AnimState& st, double t0, double t1, bool fresh);
    bool FireRange(const AnimationClip& clip, double lo, bool includeLo, double hi);
    void Sample(const Playhead& p, uint8_t bit);
    // Writes the pose. False when a write changed the animator (a jump, a
    // disable) and the tick must stop.
    bool ApplyPose();
    bool ApplyFade();
    Vec4 ReadTrack(const AnimTrack& track, const TrackBinding& b) const;
    void WriteTrack(const AnimTrack& track, TrackBinding& b, const Vec4& v);
    double ClipLength(const AnimState& st) const;
    bool StillRunning(uint32_t jumpsBefore) const;

    std::shared_ptr<const AnimatorController> ctrl;
    Status status = Status::Unloaded;
    std::vector<ParameterValue> values;
    std::vector<TrackBinding> bindings;
    std::vector<Ref<Component>> eventTargets;
    Playhead current;
    Playhead next;
    bool fading = false;
    float fadeElapsed = 0.0f;
    float fadeDuration = 0.0f;
    uint32_t jumps = 0;  // changes whenever the playing state is replaced
    uint32_t binds = 0;  // changes whenever the tracks are bound again
    // The current state's pose no longer changes with time (its clip has
    // played to the end, or has no length) and the bindings' from values
    // hold it: it is written again each frame without sampling the curves.
    bool poseHeld = false;
    uint32_t valueWrites = 0;  // changes whenever a parameter value is written
    // What the transitions were last found quiet at: none held, and none
    // waits on time (an exit time), so none can hold until the state, the
    // controller or a parameter value changes.
    struct QuietAt {
        uint32_t jumps = 0;
        int state = -1;
        uint32_t valueWrites = 0;
        bool operator==(const QuietAt&) const = default;
    };
    QuietAt quietAt;
    bool quiet = false;
    mutable bool reportedBroken = false;
    uint64_t serialNumber = 0;
};

}  // namespace droplet
