/*
 * Plays an AnimatorController's state machine on a GameObject, writing clip curves to bound tracks
 * and calling the clips' events. Prepare loads the controller, sets the parameters to their
 * defaults, binds tracks and events to live objects and enters the default state. Tick then keeps
 * a fixed order: choose a transition, move the playheads and fire the events they pass, write the
 * pose, finish a fade. Events and switching objects can call back into the animator, so the
 * counters jumps, binds and valueWrites tell a step in progress what changed beneath it.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Tintable.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {

// Bits of TrackBinding::has during a fade, saying which clip has a curve for the track. With both
// set it is 3, and ApplyFade blends the two values.
constexpr uint8_t FROM = 1;
constexpr uint8_t TO = 2;
// Passes of a looping clip handled in one tick; a longer step skips the rest.
constexpr int MAX_PASSES_PER_TICK = 64;

uint64_t nextSerial = 1;

// Gives the state name getters something lasting to return by reference when there is no state to
// name.
const std::string& NoName() {
    static const std::string empty;
    return empty;
}

}  // namespace

Animator::Animator() : serialNumber(nextSerial++) {}

// ---------------------------------------------------------------- life cycle

void Animator::OnEnable() {
    AnimatorSystem::Add(*this);
    // The first enable loads the controller. A later one only binds again, as the tree may have
    // changed while the animator was off; playhead and parameters carry on where they were. A
    // Failed animator stays failed.
    if (status == Status::Unloaded)
        Prepare();
    else if (status == Status::Ready)
        Rebind();
}

void Animator::Start() {
    // Prepare leaves an empty path Unloaded, so a controller can still be set before Start. From
    // here on the animator counts as Failed, though SetController can revive it by putting the
    // status back to Unloaded.
    if (status == Status::Unloaded && controller.empty()) {
        Log::Write("Animator on '" + gameObject().name + "': no controller file set; it does nothing");
        status = Status::Failed;
    } else {
        Prepare();
    }
}

void Animator::OnDisable() { AnimatorSystem::Remove(*this); }

void Animator::SetController(const std::string& relativePath) {
    controller = relativePath;
    ctrl.reset();
    status = Status::Unloaded;
    reportedBroken = false;
    fading = false;
    // A tick in progress compares this counter in StillRunning, and so stops working with the old
    // controller's states and bindings.
    ++jumps;
    Prepare();
}

// Does its work only while Unloaded. A failure is remembered, so later calls return false without
// loading the file again, until SetController or a successful Rebind.
bool Animator::Prepare() {
    if (status != Status::Unloaded) return status == Status::Ready;
    if (controller.empty()) return false;
    ctrl = AnimatorController::Load(world().scenes.assetsDir(), controller);
    if (!ctrl) {
        status = Status::Failed;
        return false;
    }
    // Filled before binding, so that the values already exist if binding fails here and a later
    // Rebind succeeds.
    ResetParameters();
    current = {};
    fading = false;
    if (!BindTracks()) {
        status = Status::Failed;
        return false;
    }
    status = Status::Ready;
    Jump(ctrl->defaultState());
    return true;
}

void Animator::ResetParameters() {
    const auto& params = ctrl->parameters();
    // Counts as a write, so that transitions found quiet under the old values are looked at again.
    ++valueWrites;
    values.assign(params.size(), {});
    for (size_t i = 0; i < params.size(); ++i) {
        values[i].flag = params[i].defaultBool;
        values[i].integer = params[i].defaultInt;
        values[i].number = params[i].defaultFloat;
    }
}

void Animator::BindError(const std::string& where, const std::string& message) const {
    Log::Write(ctrl->file() + ": " + where + ": " + message);
}

// Resolves every track and event of the controller to an object or component. An error does not
// end the loops: each problem is logged in one go, and the result is false if there was any.
// Bindings run parallel to the controller's tracks, so a curve's track number indexes both.
bool Animator::BindTracks() {
    const auto& tracks = ctrl->tracks();
    ++binds;
    poseHeld = false;
    bindings.assign(tracks.size(), {});
    eventTargets.assign(static_cast<size_t>(ctrl->eventCount()), {});
    GameObject& self = gameObject();
    bool ok = true;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const AnimTrack& track = tracks[i];
        TrackBinding& b = bindings[i];
        GameObject* target = &self;
        if (!track.path.empty()) {
            Transform* t = self.transform().Find(track.path);
            if (!t) {
                BindError(track.where + "/path", "'" + self.name + "' has no child '" + track.path + "'");
                ok = false;
                continue;
            }
            target = &t->gameObject();
        }
        b.object = target;
        // The other properties live on the object itself or its transform, so the object is all
        // they need.
        if (track.property != AnimProperty::Alpha && track.property != AnimProperty::Color) continue;
        const TypeInfo* wanted = nullptr;
        if (!track.component.empty()) {
            wanted = TypeRegistry::Find(track.component);
            if (!wanted || !wanted->isComponent) {
                BindError(track.where + "/component", "unknown component type '" + track.component + "'");
                ok = false;
                continue;
            }
        }
        // The first Tintable in component order wins; when the track names a type, the component
        // must be of it or derived from it.
        for (const auto& c : target->components()) {
            auto* tint = dynamic_cast<Tintable*>(c.get());
            if (!tint || (wanted && !(c->type() && c->type()->IsA(*wanted)))) continue;
            b.tint = tint;
            // b.tint is a plain pointer and cannot tell when its component is destroyed. This
            // handle can, so it is checked before each use of b.tint.
            b.tintOwner = c.get();
            break;
        }
        if (!b.tint) {
            BindError(track.where, "'" + target->name + "' has no Tintable " +
                                       (wanted ? wanted->name + " " : std::string()) + "component");
            ok = false;
        }
    }
    // Events go to the animator's own object, whatever children the clip animates. The first
    // component that has the operation gets the call, and the slot number keeps its place in
    // eventTargets.
    for (const AnimState& st : ctrl->states()) {
        for (const AnimEvent& ev : st.clip.events) {
            Component* found = nullptr;
            for (const auto& c : self.components())
                if (c->type() && c->type()->FindOperation(ev.operation)) {
                    found = c.get();
                    break;
                }
            if (!found) {
                BindError(ev.where + "/operation",
                          "no component on '" + self.name + "' has the operation '" + ev.operation + "'");
                ok = false;
            }
            eventTargets[static_cast<size_t>(ev.slot)] = found;
        }
    }
    return ok;
}

// Looks up the tracks and events again after the tree has changed. A Ready animator keeps its
// state, time and parameters; one that had failed to bind starts from the default state once
// everything is found. If something is missing now, the animator stops as Failed.
void Animator::Rebind() {
    if (!ctrl) return;
    const bool ok = BindTracks();
    if (ok && status != Status::Ready) {
        status = Status::Ready;
        if (values.size() != ctrl->parameters().size()) ResetParameters();
        Jump(ctrl->defaultState());
    }
    if (!ok) status = Status::Failed;
}

// ---------------------------------------------------------------- parameters

bool Animator::Usable(const char* call, const std::string& name) {
    // Setters and Play come through here, so a call made before the first enable loads the
    // controller on the spot. A broken animator logs one message, not one per call; SetController
    // clears that flag.
    if (Prepare()) return true;
    if (!reportedBroken) {
        reportedBroken = true;
        Log::Write("Animator on '" + gameObject().name + "': " + call + "('" + name +
                   "') ignored: the animator has no working controller" +
                   (controller.empty() ? std::string() : " (" + controller + ")"));
    }
    return false;
}

// Gives the index of a parameter, or -1 with a log message when the name is unknown or the type
// differs. Being const, it does not load the controller, so getters called before Prepare has
// succeeded return false or zero.
int Animator::Parameter(const std::string& name, AnimParameterType type, const char* call) const {
    if (status != Status::Ready) {
        if (!reportedBroken) {
            reportedBroken = true;
            Log::Write("Animator on '" + gameObject().name + "': " + call + "('" + name +
                       "') ignored: the animator has no working controller");
        }
        return -1;
    }
    const int i = ctrl->FindParameter(name);
    if (i < 0) {
        Log::Write("Animator on '" + gameObject().name + "': " + call + ": no parameter '" + name + "' in " +
                   ctrl->file());
        return -1;
    }
    const AnimParameterType actual = ctrl->parameters()[static_cast<size_t>(i)].type;
    if (actual != type) {
        Log::Write("Animator on '" + gameObject().name + "': " + call + ": parameter '" + name + "' is of type " +
                   AnimParameterTypeName(actual) + ", not " + AnimParameterTypeName(type) + " (" + ctrl->file() + ")");
        return -1;
    }
    return i;
}

void Animator::SetTrigger(const std::string& name) {
    if (!Usable("SetTrigger", name)) return;
    if (int i = Parameter(name, AnimParameterType::Trigger, "SetTrigger"); i >= 0) {
        // The trigger stays up until a transition that tests it fires, or until ResetTrigger, so
        // it may be set well before a state that waits for it is reached.
        values[i].flag = true;
        ++valueWrites;
    }
}

void Animator::ResetTrigger(const std::string& name) {
    if (!Usable("ResetTrigger", name)) return;
    if (int i = Parameter(name, AnimParameterType::Trigger, "ResetTrigger"); i >= 0) {
        values[i].flag = false;
        ++valueWrites;
    }
}

void Animator::SetBool(const std::string& name, bool value) {
    if (!Usable("SetBool", name)) return;
    if (int i = Parameter(name, AnimParameterType::Bool, "SetBool"); i >= 0) {
        values[i].flag = value;
        ++valueWrites;
    }
}

bool Animator::GetBool(const std::string& name) const {
    int i = Parameter(name, AnimParameterType::Bool, "GetBool");
    return i >= 0 && values[i].flag;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (!Usable("SetFloat", name)) return;
    if (int i = Parameter(name, AnimParameterType::Float, "SetFloat"); i >= 0) {
        values[i].number = value;
        ++valueWrites;
    }
}

float Animator::GetFloat(const std::string& name) const {
    int i = Parameter(name, AnimParameterType::Float, "GetFloat");
    return i >= 0 ? values[i].number : 0.0f;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (!Usable("SetInteger", name)) return;
    if (int i = Parameter(name, AnimParameterType::Int, "SetInteger"); i >= 0) {
        values[i].integer = value;
        ++valueWrites;
    }
}

int Animator::GetInteger(const std::string& name) const {
    int i = Parameter(name, AnimParameterType::Int, "GetInteger");
    return i >= 0 ? values[i].integer : 0;
}

// ---------------------------------------------------------------- states

void Animator::Play(const std::string& stateName) {
    // Cuts to the state without a blend and drops any fade under way. Naming the current state
    // restarts it from time 0.
    if (!Usable("Play", stateName)) return;
    const int s = ctrl->FindState(stateName);
    if (s < 0) {
        Log::Write("Animator on '" + gameObject().name + "': Play: no state '" + stateName + "' in " + ctrl->file());
        return;
    }
    Jump(s);
}

// Enters a state at time 0. The fresh mark lets events at time 0 fire on the next advance, and
// raising jumps makes any step still running for the old state give up.
void Animator::Jump(int state) {
    current = {state, 0.0, true};
    fading = false;
    poseHeld = false;
    ++jumps;
}

const std::string& Animator::GetCurrentStateName() const {
    if (status != Status::Ready || current.state < 0) return NoName();
    return ctrl->states()[static_cast<size_t>(current.state)].name;
}

const std::string& Animator::GetNextStateName() const {
    if (status != Status::Ready || !fading) return NoName();
    return ctrl->states()[static_cast<size_t>(next.state)].name;
}

// Falls back to 1 where there is no length to divide by, so normalized time then counts plain
// seconds.
double Animator::ClipLength(const AnimState& st) const {
    return st.hasClip && st.clip.length > 0.0f ? st.clip.length : 1.0;
}

namespace {

// Where in its clip a state is time seconds after it was entered.
float ClipTime(const AnimState& st, double time) {
    const double length = st.clip.length;
    double t = 0.0;
    // At time 5 in a 2-second clip, a looping state is at 1 and a non-looping one rests at 2. A
    // clip of length 0 stays at 0.
    if (length > 0.0) t = st.loop ? LoopTime(time, length) : std::min(time, length);
    return static_cast<float>(t);
}

}  // namespace

float Animator::GetNormalizedTime() const {
    if (status != Status::Ready || current.state < 0) return 0.0f;
    const AnimState& st = ctrl->states()[static_cast<size_t>(current.state)];
    // Passes add up instead of wrapping: 5 seconds into a 2-second clip gives 2.5.
    return static_cast<float>(current.time / ClipLength(st));
}

bool Animator::Holds(const AnimTransition& t) const {
    // With a 2-second clip, an exit time of 0.9 is reached at 1.8 seconds and stays reached in
    // later loops, since normalized time does not wrap. The conditions must then all hold; with
    // none, the exit time alone decides.
    if (t.hasExitTime && GetNormalizedTime() < t.exitTime) return false;
    for (const AnimCondition& c : t.conditions) {
        const ParameterValue& v = values[static_cast<size_t>(c.parameter)];
        const AnimParameterType type = ctrl->parameters()[static_cast<size_t>(c.parameter)].type;
        bool ok = false;
        switch (c.mode) {
            case AnimConditionMode::Set: ok = v.flag; break;
            case AnimConditionMode::Equals:
                ok = type == AnimParameterType::Bool ? v.flag == c.flag : v.integer == c.integer;
                break;
            case AnimConditionMode::NotEqual: ok = v.integer != c.integer; break;
            case AnimConditionMode::Greater:
                ok = type == AnimParameterType::Int ? v.integer > c.integer : v.number > c.number;
                break;
            case AnimConditionMode::Less:
                ok = type == AnimParameterType::Int ? v.integer < c.integer : v.number < c.number;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Fire(const AnimTransition& t) {
    // Firing uses up the triggers this transition tested. Triggers tested only by other
    // transitions stay set.
    for (const AnimCondition& c : t.conditions)
        if (c.mode == AnimConditionMode::Set) {
            values[static_cast<size_t>(c.parameter)].flag = false;
            ++valueWrites;
        }
    if (t.duration <= 0.0f) {
        Jump(t.to);
        return;
    }
    // current keeps playing during the fade, and Tick moves next into its place at the end. Unlike
    // Jump, this leaves jumps alone.
    next = {t.to, 0.0, true};
    fading = true;
    fadeElapsed = 0.0f;
    fadeDuration = t.duration;
    // Tracks only the target clip animates blend from where they are now.
    const AnimState& st = ctrl->states()[static_cast<size_t>(t.to)];
    for (const AnimClipCurve& c : st.clip.curves) {
        TrackBinding& b = bindings[static_cast<size_t>(c.track)];
        b.snapshot = ReadTrack(ctrl->tracks()[static_cast<size_t>(c.track)], b);
    }
}

void Animator::EvaluateTransitions() {
    const QuietAt now{jumps, current.state, valueWrites};
    bool timed = false;
    const auto& all = ctrl->transitions();
    // Any-state transitions go first, and within each list the first that holds wins, so the
    // controller's order is the priority.
    for (int index : ctrl->anyStateTransitions()) {
        const AnimTransition& t = all[static_cast<size_t>(index)];
        timed = timed || t.hasExitTime;
        // Without the check on the target, an any-state transition whose conditions stay true
        // would enter its own state again and again. A state's own transitions may lead back to
        // it.
        if (t.to != current.state && Holds(t)) return Fire(t);
    }
    for (int index : ctrl->states()[static_cast<size_t>(current.state)].transitions) {
        const AnimTransition& t = all[static_cast<size_t>(index)];
        timed = timed || t.hasExitTime;
        if (Holds(t)) return Fire(t);
    }
    // Reached when nothing fired. The same answer holds until a jump, a new state or a parameter
    // write, so Tick can skip the search. The state is recorded because the end of a fade changes
    // it without raising jumps.
    quietAt = now;
    // An exit time can come due with no write at all, so one such transition keeps the search
    // running every tick.
    quiet = !timed;
}

// ---------------------------------------------------------------- playing

bool Animator::StillRunning(uint32_t jumpsBefore) const {
    // Play and SetController show up in jumps; the other tests catch an animator destroyed,
    // switched off or failed by the code just called.
    return jumps == jumpsBefore && IsAlive() && isActiveAndEnabled() && status == Status::Ready;
}

void Animator::Tick(float dt) {
    if (status != Status::Ready && !Prepare()) return;
    // An event may swap the controller mid-tick; the old one lives on in
    // AnimatorController::Load's cache (the only source of controllers), so
    // the tick needs no reference of its own. Whatever may call out (an
    // event, switching an object) is followed by a check that the animator
    // still runs; Advance and ApplyPose return false when it does not.
    if (!fading && !TransitionsQuiet()) EvaluateTransitions();
    // A transition chosen just above already counts in this tick: if it fades, both playheads
    // advance by dt and the events of both clips fire.
    if (!Advance(current, dt)) return;
    if (fading) {
        if (!Advance(next, dt)) return;
        fadeElapsed += dt;
    }
    if (!ApplyPose()) return;
    // The pose is written before the fade ends. With a duration of 0.25 and ticks of 0.1 the
    // weights are 0.4, 0.8 and 1, and the third tick makes next current, with the time it has
    // already played.
    if (fading && fadeElapsed >= fadeDuration) {
        current = next;
        fading = false;
    }
}

bool Animator::Advance(Playhead& p, float dt) {
    const AnimState& st = ctrl->states()[static_cast<size_t>(p.state)];
    const double t0 = p.time;
    // Time and mark are copied and updated before events fire, because an event may call Play and
    // overwrite the playhead p refers to.
    const bool fresh = p.fresh;
    p.time += static_cast<double>(dt) * st.speed;
    p.fresh = false;
    if (!st.hasClip || st.clip.events.empty()) return true;
    return FireEvents(st, t0, p.time, fresh);
}

// Fires the events between t0 and t1, both counted from entering the state. The start is left out
// unless fresh, since the previous tick covered it; the end is included. Returns false once a
// callback has stopped the animator.
bool Animator::FireEvents(const AnimState& st, double t0, double t1, bool fresh) {
    const AnimationClip& clip = st.clip;
    const double length = clip.length;
    // A clip without length has a single moment, so its events at time 0 fire once, on entry.
    if (length <= 0.0) return fresh ? FireRange(clip, 0.0, true, 0.0) : true;
    // Past the end nothing is left to fire. A step that crosses the end is cut at length, so
    // events on the last moment still fire.
    if (!st.loop) return t0 > length ? true : FireRange(clip, t0, fresh, std::min(t1, length));
    // Splits the step by passes. With length 2, going from 1.5 to 4.5 gives passes 0 to 2: after
    // 1.5 up to 2, then 0 to 2, then 0 to 0.5.
    long long k0 = static_cast<long long>(std::floor(t0 / length));
    const long long k1 = static_cast<long long>(std::floor(t1 / length));
    // With k0 at 0 and k1 at 100, firing starts at pass 36. Starting fresh lets that pass include
    // its events at time 0.
    if (k1 - k0 > MAX_PASSES_PER_TICK) {
        k0 = k1 - MAX_PASSES_PER_TICK;
        t0 = static_cast<double>(k0) * length;
        fresh = true;
    }
    for (long long k = k0; k <= k1; ++k) {
        const double base = static_cast<double>(k) * length;
        const double lo = k == k0 ? t0 - base : 0.0;
        const double hi = k == k1 ? t1 - base : length;
        // Passes after the first include their time 0. If a step ends exactly on a boundary, that
        // moment fires now, and the next tick starts there without fresh, so it does not fire
        // twice.
        if (!FireRange(clip, lo, k == k0 ? fresh : true, hi)) return false;
    }
    return true;
}

bool Animator::FireRange(const AnimationClip& clip, double lo, bool includeLo, double hi) {
    const uint32_t before = jumps;
    for (const AnimEvent& ev : clip.events) {
        // Events are in time order, so none after this one can be in range.
        if (ev.time > hi) break;
        if (ev.time < lo || (ev.time == lo && !includeLo)) continue;
        // The component may have been destroyed since binding; its event is then skipped.
        Component* target = eventTargets[static_cast<size_t>(ev.slot)].Get();
        if (!target) continue;
        CallOperation(*target, ev.operation, ev.argument);
        if (!StillRunning(before)) return false;
    }
    return true;
}

// Evaluates one clip of a fade into its side of the bindings. Each side has its own key hint,
// because the two playheads move through different curves or times.
void Animator::Sample(const Playhead& p, uint8_t bit) {
    const AnimState& st = ctrl->states()[static_cast<size_t>(p.state)];
    if (!st.hasClip || st.clip.curves.empty()) return;
    const float t = ClipTime(st, p.time);
    for (const AnimClipCurve& c : st.clip.curves) {
        TrackBinding& b = bindings[static_cast<size_t>(c.track)];
        if (bit == FROM)
            b.from = c.curve.Evaluate(t, b.fromKey);
        else
            b.to = c.curve.Evaluate(t, b.toKey);
        b.has |= bit;
    }
}

bool Animator::ApplyPose() {
    if (fading) return ApplyFade();
    // Each curve of the current state straight to its track, in track order.
    const AnimState& st = ctrl->states()[static_cast<size_t>(current.state)];
    if (!st.hasClip || st.clip.curves.empty()) return true;
    const double length = st.clip.length;
    // From here on time no longer changes the pose: the clip has no length, or has run to its end
    // without looping.
    const bool settled = length <= 0.0 || (!st.loop && current.time >= length);
    // A settled pose is sampled once and kept in b.from. It is still written each tick, so a value
    // changed from outside is put back.
    const bool sample = !(settled && poseHeld);
    const float t = sample ? ClipTime(st, current.time) : 0.0f;
    const auto& tracks = ctrl->tracks();
    const uint32_t jumpsBefore = jumps;
    const uint32_t bindsBefore = binds;
    for (const AnimClipCurve& c : st.clip.curves) {
        TrackBinding& b = bindings[static_cast<size_t>(c.track)];
        if (sample) b.from = c.curve.Evaluate(t, b.fromKey);
        const AnimTrack& track = tracks[static_cast<size_t>(c.track)];
        WriteTrack(track, b, b.from);
        if (track.property != AnimProperty::Active) continue;
        // Switching an object on or off runs callbacks that may replace the
        // controller, switch this animator off or bind its tracks again
        // (which ends this frame's pose).
        if (!StillRunning(jumpsBefore)) return false;
        // Binding again has replaced the contents of bindings, the kept samples included. The
        // animator itself still runs, so Tick goes on.
        if (binds != bindsBefore) return true;
    }
    poseHeld = settled;
    return true;
}

bool Animator::ApplyFade() {
    // Sampling for the fade overwrites b.from, so a pose held from before can no longer be reused.
    poseHeld = false;
    for (TrackBinding& b : bindings) b.has = 0;
    Sample(current, FROM);
    Sample(next, TO);
    const float w = fadeDuration > 0.0f ? std::min(fadeElapsed / fadeDuration, 1.0f) : 0.0f;
    const auto& tracks = ctrl->tracks();
    const uint32_t before = jumps;
    for (size_t i = 0; i < bindings.size(); ++i) {
        TrackBinding& b = bindings[i];
        if (!b.has) continue;
        const AnimTrack& track = tracks[i];
        const bool stepped = track.property == AnimProperty::Active;
        Vec4 v;
        // A track only the old clip has keeps that clip's value unblended. The active flag takes
        // the new clip's value at once, as it has no halfway. The rest mix: from 10 to 20 at
        // weight 0.4 gives 14.
        if (b.has == FROM)
            v = b.from;
        else if (stepped)
            v = b.to;
        else
            v = glm::mix(b.has == TO ? b.snapshot : b.from, b.to, w);
        WriteTrack(track, b, v);
        // Switching an object on or off runs callbacks that may replace the
        // controller or switch this animator off.
        if (stepped && !StillRunning(before)) return false;
    }
    return true;
}

// Reads a track's present value in the layout curve keys use, so Fire can store it as a snapshot
// and ApplyFade can mix it with a curve. A destroyed object or tint reads as zeros.
Vec4 Animator::ReadTrack(const AnimTrack& track, const TrackBinding& b) const {
    const GameObject* o = b.object.Get();
    if (!o) return Vec4(0, 0, 0, 0);
    const Transform& tf = o->transform();
    switch (track.property) {
        case AnimProperty::Position: return Vec4(tf.localPosition(), 0.0f);
        case AnimProperty::Rotation: return Vec4(tf.localEulerAngles(), 0.0f);
        case AnimProperty::Scale: return Vec4(tf.localScale(), 0.0f);
        case AnimProperty::Active: return Vec4(o->activeSelf() ? 1.0f : 0.0f, 0, 0, 0);
        case AnimProperty::Alpha:
        case AnimProperty::Color: {
            if (!b.tintOwner.Get()) return Vec4(0, 0, 0, 0);
            const Color c = b.tint->GetTint();
            return track.property == AnimProperty::Alpha ? Vec4(c.a, 0, 0, 0) : Vec4(c.r, c.g, c.b, c.a);
        }
    }
    return Vec4(0, 0, 0, 0);
}

// Writes only what differs from the present value, so a resting pose causes no setter calls,
// although it is applied every tick.
void Animator::WriteTrack(const AnimTrack& track, TrackBinding& b, const Vec4& v) {
    GameObject* o = b.object.Get();
    if (!o) return;  // destroyed since binding
    Transform& tf = o->transform();
    switch (track.property) {
        case AnimProperty::Position: {
            const Vec3 p(v);
            if (tf.localPosition() != p) tf.SetLocalPosition(p);
            break;
        }
        case AnimProperty::Rotation: {
            const Quat q = Transform::QuatFromEuler(Vec3(v));
            // Compared as quaternions, since different Euler angles can describe the same
            // rotation.
            if (tf.localRotation() != q) tf.SetLocalRotation(q);
            break;
        }
        case AnimProperty::Scale: {
            const Vec3 s(v);
            if (tf.localScale() != s) tf.SetLocalScale(s);
            break;
        }
        case AnimProperty::Active: {
            // Flags are keyed as 0 or 1, so the middle separates them. SetActive can run
            // callbacks, which is why both pose loops check the animator after an Active track.
            const bool on = v.x >= 0.5f;
            if (o->activeSelf() != on) o->SetActive(on);
            break;
        }
        case AnimProperty::Alpha: {
            if (!b.tintOwner.Get()) return;
            // Starts from the present tint, so red, green and blue keep whatever other code gave
            // them.
            Color c = b.tint->GetTint();
            if (c.a != v.x) {
                c.a = v.x;
                b.tint->SetTint(c);
            }
            break;
        }
        case AnimProperty::Color: {
            if (!b.tintOwner.Get()) return;
            const Color c{v.x, v.y, v.z, v.w};
            if (b.tint->GetTint() != c) b.tint->SetTint(c);
            break;
        }
    }
}

// SetBool needs two arguments while an event carries one, so SetBoolTrue and SetBoolFalse are
// listed in its place.
void Animator::Bind(Reflect<Animator>& type) {
    DROPLET_FIELD(controller);
    DROPLET_OP(SetTrigger);
    DROPLET_OP(ResetTrigger);
    DROPLET_OP(SetBoolTrue);
    DROPLET_OP(SetBoolFalse);
    DROPLET_OP(Play);
    DROPLET_OP(Rebind);
}

}  // namespace droplet
