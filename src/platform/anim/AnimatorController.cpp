/*
 * Turns the JSON text of a controller file into a read-only, shared AnimatorController, or into a
 * list of error messages. Load checks the asset path, looks in a cache, reads the file and hands
 * its text to Parse, which parses the JSON and runs a single-use ControllerParser over it. The
 * parser goes through parameters, state names, states, transitions and default state in that
 * order, whatever the order in the file, because the later sections refer to the earlier ones by
 * index. An error does not stop the reading of the sections after it, but one error is enough for
 * the result to be null.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <tuple>
#include <unordered_set>

#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/scene/LoadContext.h"
#include "platform/scene/Reflect.h"

namespace droplet {

namespace {

// Reserved word: ReadStateRef turns it into ANY_STATE for a transition's source, and
// ReadStateNames refuses it as a state's name, so the two meanings cannot clash.
constexpr const char* ANY_STATE_NAME = "any";

// Maps the property names used in files to the enum. A new row also needs a case in ReadKey's
// switch and a mention in ReadCurve's error text, which lists the names by hand.
struct PropertyName {
    const char* name;
    AnimProperty property;
};
constexpr PropertyName PROPERTY_NAMES[] = {
    {"position", AnimProperty::Position}, {"rotation", AnimProperty::Rotation}, {"scale", AnimProperty::Scale},
    {"active", AnimProperty::Active},     {"alpha", AnimProperty::Alpha},       {"color", AnimProperty::Color},
};

std::string Seconds(float s) { return Format::Plain(s) + " s"; }

}  // namespace

// Reads a controller file into an AnimatorController, collecting every
// problem with its JSON path.
class ControllerParser {
public:
    // Keeps a reference to the caller's list, which must outlive the parser. The limit counts from
    // what the list already holds: with 3 messages there on entry it is 3 + MAX_ERRORS, so earlier
    // messages do not use up this file's share.
    ControllerParser(const std::string& file, std::vector<std::string>& errorsOut) : errors(errorsOut) {
        ctx.file = file;
        ctx.errors = &errors;
        ctx.errorLimit = errors.size() + LoadContext::MAX_ERRORS;
        out->fileLabel = file;
    }

    // Call once per parser: it fills and then hands out the one controller the parser owns.
    std::shared_ptr<const AnimatorController> Run(const Json& root) {
        const size_t before = errors.size();
        if (!root.is_object()) {
            ctx.Error("expected an object with \"parameters\", \"states\" and \"transitions\", got " +
                      std::string(root.type_name()));
            return nullptr;
        }
        CheckKeys(root, {"parameters", "defaultState", "states", "transitions"});
        if (auto it = root.find("parameters"); it != root.end()) {
            LoadContext::Scope s(ctx, "parameters");
            ReadArray(*it, [this](const Json& j, size_t) { ReadParameter(j); });
        }
        if (auto it = root.find("states"); it == root.end()) {
            ctx.Error("missing \"states\"");
        } else {
            LoadContext::Scope s(ctx, "states");
            // Must come before ReadState, which writes into the slots that ReadStateNames sizes.
            // For a value that is not an array ReadStateNames stays silent and ReadArray reports
            // it, so the message appears once.
            ReadStateNames(*it);
            ReadArray(*it, [this](const Json& j, size_t i) { ReadState(j, out->stateList[i]); });
            // ReadArray accepts an empty array, so that case is tested here.
            if (it->is_array() && it->empty()) ctx.Error("a controller needs at least one state");
        }
        // Read after parameters and states because conditions and state references are resolved to
        // indices on the spot.
        if (auto it = root.find("transitions"); it != root.end()) {
            LoadContext::Scope s(ctx, "transitions");
            ReadArray(*it, [this](const Json& j, size_t) { ReadTransition(j); });
        }
        // When the key is absent, defaultIndex keeps the value AnimatorController gives it.
        if (auto it = root.find("defaultState"); it != root.end()) {
            LoadContext::Scope s(ctx, "defaultState");
            std::string name;
            if (Read(*it, name)) {
                out->defaultIndex = out->FindState(name);
                if (out->defaultIndex < 0) ctx.Error("unknown state '" + JsonText::Cut(name) + "'");
            }
        }
        // Compared with the count on entry, so messages the caller had already collected do not
        // make this file fail.
        if (errors.size() != before) return nullptr;
        return out;
    }

private:
    // The codec reports through ctx and not by a return value, so success means that the error
    // list did not grow. The same before-and-after count decides success in the larger readers
    // below.
    template <class V>
    bool Read(const Json& j, V& v) {
        const size_t before = errors.size();
        Codec<V>::Read(v, j, ctx);
        return errors.size() == before;
    }

    // Reads obj[key] into v when present; false when absent or wrong.
    template <class V>
    bool ReadOptional(const Json& obj, const char* key, V& v) {
        // An absent key leaves v untouched, which is how defaults survive. False alone does not
        // tell absent from wrong; a caller that must know compares the error count.
        auto it = obj.find(key);
        if (it == obj.end()) return false;
        LoadContext::Scope s(ctx, key);
        return Read(*it, v);
    }

    template <class V>
    bool ReadRequired(const Json& obj, const char* key, V& v) {
        if (!obj.contains(key)) {
            ctx.Error(std::string("missing \"") + key + "\"");
            return false;
        }
        return ReadOptional(obj, key, v);
    }

    // The range is tested only after a successful read, so a default left in v is not checked. 0
    // passes. A negative number is reported but stays in v, so callers must go by the result or
    // the error count and not by the value.
    bool ReadNonNegative(const Json& obj, const char* key, float& v, bool required) {
        bool ok = required ? ReadRequired(obj, key, v) : ReadOptional(obj, key, v);
        if (ok && v < 0.0f) {
            LoadContext::Scope s(ctx, key);
            ctx.Error("expected 0 or more, got " + Format::Plain(v));
            return false;
        }
        return ok;
    }

    bool ReadName(const Json& obj, const char* key, std::string& name) {
        if (!ReadRequired(obj, key, name)) return false;
        if (name.empty()) {
            LoadContext::Scope s(ctx, key);
            ctx.Error("a name cannot be empty");
            return false;
        }
        return true;
    }

    bool CheckObject(const Json& j) {
        if (j.is_object()) return true;
        ctx.Error("expected an object, got " + std::string(j.type_name()));
        return false;
    }

    // Makes a misspelt optional key an error where it would otherwise quietly leave the default in
    // force. It returns nothing: the caller goes on reading the known keys, and the recorded error
    // fails the load.
    void CheckKeys(const Json& obj, std::initializer_list<const char*> allowed) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (const char* a : allowed) known = known || it.key() == a;
            if (known) continue;
            std::string list;
            for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            LoadContext::Scope s(ctx, it.key());
            ctx.Error("unknown key '" + JsonText::Cut(it.key()) + "' (expected one of: " + list + ")");
        }
    }

    // Runs the callback inside a scope named after the element's index, so errors raised in it
    // carry that index in their path. A failing element does not end the loop; the ones after it
    // are still read and reported.
    template <class F>
    void ReadArray(const Json& j, F&& each) {
        if (!j.is_array()) {
            ctx.Error("expected an array, got " + std::string(j.type_name()));
            return;
        }
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(ctx, std::to_string(i));
            each(j[i], i);
        }
    }

    // A parameter with a bad name, a repeated name or a bad type is dropped, and conditions that
    // name a dropped one are then reported as well. On a repeated name the first definition stays.
    void ReadParameter(const Json& j) {
        if (!CheckObject(j)) return;
        CheckKeys(j, {"name", "type", "default"});
        AnimParameter p;
        std::string type;
        if (!ReadName(j, "name", p.name)) return;
        if (out->FindParameter(p.name) >= 0) {
            LoadContext::Scope s(ctx, "name");
            ctx.Error("a second parameter named '" + JsonText::Cut(p.name) + "'");
            return;
        }
        if (!ReadRequired(j, "type", type)) return;
        if (type == "trigger")
            p.type = AnimParameterType::Trigger;
        else if (type == "bool")
            p.type = AnimParameterType::Bool;
        else if (type == "float")
            p.type = AnimParameterType::Float;
        else if (type == "int")
            p.type = AnimParameterType::Int;
        else {
            LoadContext::Scope s(ctx, "type");
            ctx.Error("unknown parameter type '" + JsonText::Cut(type) + "' (expected trigger, bool, float or int)");
            return;
        }
        // A wrong default is reported but the parameter is still added below, so conditions that
        // use it do not raise follow-on errors.
        if (j.contains("default")) {
            switch (p.type) {
                case AnimParameterType::Trigger: {
                    LoadContext::Scope s(ctx, "default");
                    ctx.Error("a trigger has no default (it starts unset)");
                    break;
                }
                case AnimParameterType::Bool: ReadOptional(j, "default", p.defaultBool); break;
                case AnimParameterType::Float: ReadOptional(j, "default", p.defaultFloat); break;
                case AnimParameterType::Int: ReadOptional(j, "default", p.defaultInt); break;
            }
        }
        // The index is the size before the push, which is the slot the parameter is about to take.
        // The name is copied into the map first, since the next line moves p away.
        out->paramIndex.emplace(p.name, static_cast<int>(out->params.size()));
        out->params.push_back(std::move(p));
    }

    // Names first, so that transitions and the default state can name any
    // state; an entry whose name cannot be read keeps its slot unnamed.
    void ReadStateNames(const Json& j) {
        if (!j.is_array()) return;
        // The list gets its final size here and does not grow later, so position i in the file is
        // state index i, and the reference passed to ReadState stays valid.
        out->stateList.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(ctx, std::to_string(i));
            if (!CheckObject(j[i])) continue;
            std::string name;
            if (!ReadName(j[i], "name", name)) continue;
            LoadContext::Scope n(ctx, "name");
            if (name == ANY_STATE_NAME)
                ctx.Error("'any' names the any state; call the state something else");
            else if (out->FindState(name) >= 0)
                ctx.Error("a second state named '" + JsonText::Cut(name) + "'");
            else {
                // Only a name that passed the checks enters stateIndex, so FindState cannot return
                // a slot that was left unnamed, and of two equal names the first wins.
                out->stateList[i].name = name;
                out->stateIndex.emplace(name, static_cast<int>(i));
            }
        }
    }

    void ReadState(const Json& j, AnimState& st) {
        if (!j.is_object()) return;  // reported with the names
        CheckKeys(j, {"name", "clip", "speed", "loop"});
        ReadNonNegative(j, "speed", st.speed, false);
        ReadOptional(j, "loop", st.loop);
        // A null clip counts as no clip. When ReadClip fails, hasClip is false although st.clip
        // may be partly filled; the recorded error discards the whole controller anyway.
        if (auto it = j.find("clip"); it != j.end() && !it->is_null()) {
            LoadContext::Scope s(ctx, "clip");
            st.hasClip = ReadClip(*it, st.clip);
        }
    }

    bool ReadClip(const Json& j, AnimationClip& clip) {
        if (!CheckObject(j)) return false;
        const size_t before = errors.size();
        CheckKeys(j, {"length", "curves", "events"});
        float end = 0.0f;  // latest key or event
        // Track indices already used in this clip. It starts empty for each clip, so two clips may
        // animate the same track but one clip may not do so twice.
        std::unordered_set<int> tracksHere;
        if (auto it = j.find("curves"); it != j.end()) {
            LoadContext::Scope s(ctx, "curves");
            ReadArray(*it, [&](const Json& c, size_t) {
                AnimClipCurve curve;
                if (!ReadCurve(c, curve, tracksHere)) return;
                // ReadCurve succeeds only with at least one key, and ReadKey keeps keys in time
                // order, so back() exists and is the latest.
                end = std::max(end, curve.curve.keys.back().time);
                clip.curves.push_back(std::move(curve));
            });
        }
        // The order the animator writes them in (a track has one curve a clip).
        std::sort(clip.curves.begin(), clip.curves.end(),
                  [](const AnimClipCurve& a, const AnimClipCurve& b) { return a.track < b.track; });
        if (auto it = j.find("events"); it != j.end()) {
            LoadContext::Scope s(ctx, "events");
            ReadArray(*it, [&](const Json& e, size_t) {
                AnimEvent ev;
                if (!ReadEvent(e, ev)) return;
                end = std::max(end, ev.time);
                clip.events.push_back(std::move(ev));
            });
        }
        // The length defaults to the latest key or event, and a stated length may extend it but
        // not cut it. With keys up to 0.5 s and an event at 0.8 s the length is 0.8; "length": 1
        // gives 1, and "length": 0.6 is an error because 0.8 lies after it.
        clip.length = end;
        if (ReadNonNegative(j, "length", clip.length, false) && end > clip.length) {
            LoadContext::Scope s(ctx, "length");
            ctx.Error("a key or event at " + Seconds(end) + " is after the end of the clip (" + Seconds(clip.length) +
                      ")");
        }
        // Stable, so events at the same time keep their order from the file.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
        // Numbered after sorting, and the count runs on from clip to clip: if the first clip has
        // two events they take slots 0 and 1, and the next clip starts at 2. The slots are thus
        // unique in the controller and out->events ends as their total.
        for (AnimEvent& ev : clip.events) ev.slot = out->events++;
        return errors.size() == before;
    }

    // Returns true only for a curve with a known property, at least one key and no errors, with
    // curve.track set. ReadClip relies on this when it takes the last key's time.
    bool ReadCurve(const Json& j, AnimClipCurve& curve, std::unordered_set<int>& tracksHere) {
        if (!CheckObject(j)) return false;
        const size_t before = errors.size();
        CheckKeys(j, {"path", "property", "component", "keys"});
        AnimTrack track;
        // Remembers the place in the file for later messages. When several clips share a track,
        // FindOrAddTrack keeps the first one's place.
        track.where = ctx.path;
        ReadOptional(j, "path", track.path);
        std::string property;
        if (!ReadRequired(j, "property", property)) return false;
        bool known = false;
        for (const PropertyName& p : PROPERTY_NAMES)
            if (property == p.name) {
                track.property = p.property;
                known = true;
            }
        if (!known) {
            LoadContext::Scope s(ctx, "property");
            ctx.Error("unknown property '" + JsonText::Cut(property) +
                      "' (expected position, rotation, scale, active, alpha or color)");
            return false;
        }
        const bool tinted = track.property == AnimProperty::Alpha || track.property == AnimProperty::Color;
        if (j.contains("component")) {
            if (!tinted) {
                LoadContext::Scope s(ctx, "component");
                ctx.Error("only alpha and color curves name a component");
            } else if (ReadOptional(j, "component", track.component) && track.component.empty()) {
                LoadContext::Scope s(ctx, "component");
                ctx.Error("a component type name cannot be empty");
            }
        }
        // Active is stored as 0 or 1 and has no meaning in between, so its curve steps from key to
        // key.
        curve.curve.stepped = track.property == AnimProperty::Active;
        if (!j.contains("keys")) {
            ctx.Error("missing \"keys\"");
        } else {
            LoadContext::Scope s(ctx, "keys");
            ReadArray(j["keys"], [&](const Json& k, size_t) { ReadKey(k, track.property, curve.curve); });
            // Tests the JSON array and not the keys accepted from it; otherwise an array holding
            // only faulty keys would also be reported as empty.
            if (j["keys"].is_array() && j["keys"].empty()) ctx.Error("a curve needs at least one key");
        }
        // Leaves before the track is registered, so a faulty curve adds no track to the
        // controller.
        if (errors.size() != before) return false;
        curve.track = FindOrAddTrack(track);
        // An equal index means the same path, property and component. insert reports false when
        // the index was already in the set.
        if (!tracksHere.insert(curve.track).second) {
            ctx.Error("a second curve on '" + JsonText::Cut(property) + "' of '" + JsonText::Cut(track.path) + "' in this clip");
            return false;
        }
        return true;
    }

    // Packs the value into a Vec4 whatever the property, with the unused components at 0: a
    // position fills x, y and z, an alpha of 0.5 becomes (0.5, 0, 0, 0). A key with a bad time or
    // value is not added.
    void ReadKey(const Json& j, AnimProperty property, AnimationCurve& curve) {
        if (!CheckObject(j)) return;
        CheckKeys(j, {"time", "value", "constant"});
        AnimKey key;
        bool ok = ReadNonNegative(j, "time", key.time, true);
        if (!j.contains("value")) {
            ctx.Error("missing \"value\"");
            ok = false;
        } else {
            LoadContext::Scope s(ctx, "value");
            const Json& v = j["value"];
            switch (property) {
                case AnimProperty::Position:
                case AnimProperty::Rotation:
                case AnimProperty::Scale: {
                    Vec3 x{0, 0, 0};
                    // Read stands to the left of && on purpose here and in the cases below: the
                    // value is then read and its errors reported even if the time was already
                    // wrong.
                    ok = Read(v, x) && ok;
                    key.value = Vec4(x, 0.0f);
                    break;
                }
                case AnimProperty::Active: {
                    bool b = false;
                    ok = Read(v, b) && ok;
                    key.value = Vec4(b ? 1.0f : 0.0f, 0, 0, 0);
                    break;
                }
                case AnimProperty::Alpha: {
                    float a = 0.0f;
                    ok = Read(v, a) && ok;
                    key.value = Vec4(a, 0, 0, 0);
                    break;
                }
                case AnimProperty::Color: {
                    Color c;
                    ok = Read(v, c) && ok;
                    key.value = Vec4(c.r, c.g, c.b, c.a);
                    break;
                }
            }
        }
        ReadOptional(j, "constant", key.constant);
        if (!ok) return;
        // Compared with the last accepted key, and equal times pass. Times 0, 0.5, 0.5 are
        // accepted, while 0, 0.5, 0.3 is an error at the third key.
        if (!curve.keys.empty() && key.time < curve.keys.back().time) {
            LoadContext::Scope s(ctx, "time");
            ctx.Error("keys must be in time order (" + Seconds(key.time) + " comes after " +
                      Seconds(curve.keys.back().time) + ")");
            return;
        }
        curve.keys.push_back(key);
    }

    // Reads all three fields before judging, so a bad time and a missing operation are reported
    // together.
    bool ReadEvent(const Json& j, AnimEvent& ev) {
        if (!CheckObject(j)) return false;
        const size_t before = errors.size();
        CheckKeys(j, {"time", "operation", "argument"});
        ev.where = ctx.path;
        ReadNonNegative(j, "time", ev.time, true);
        ReadName(j, "operation", ev.operation);
        if (auto it = j.find("argument"); it != j.end()) {
            // Arrays and objects are refused; a plain value is kept as JSON, with no check here
            // that it suits the operation.
            if (it->is_null() || it->is_boolean() || it->is_number() || it->is_string()) {
                ev.argument = *it;
            } else {
                LoadContext::Scope s(ctx, "argument");
                ctx.Error("expected a bool, a number or a string, got " + std::string(it->type_name()));
            }
        }
        return errors.size() == before;
    }

    // Gives curves of different clips one shared index when path, property and component all
    // match. The list size passed to try_emplace is the slot a new track will take, and it is
    // ignored when the key exists. Two alpha curves on one path that name different components are
    // separate tracks.
    int FindOrAddTrack(const AnimTrack& t) {
        auto& list = out->trackList;
        auto [it, added] = trackIndex.try_emplace({t.path, t.property, t.component}, static_cast<int>(list.size()));
        if (added) list.push_back(t);
        return it->second;
    }

    // Returns -2 only after recording an error, so ReadTransition leaves before it could use that
    // number as an index. With allowAny false, "any" goes through the ordinary lookup and is
    // reported as unknown, since no state can have that name.
    int ReadStateRef(const Json& obj, const char* key, bool allowAny) {
        std::string name;
        if (!ReadName(obj, key, name)) return -2;
        if (allowAny && name == ANY_STATE_NAME) return AnimatorController::ANY_STATE;
        int index = out->FindState(name);
        if (index < 0) {
            LoadContext::Scope s(ctx, key);
            ctx.Error("unknown state '" + JsonText::Cut(name) + "'");
            return -2;
        }
        return index;
    }

    void ReadTransition(const Json& j) {
        if (!CheckObject(j)) return;
        const size_t before = errors.size();
        CheckKeys(j, {"from", "to", "conditions", "exitTime", "duration"});
        AnimTransition t;
        t.from = ReadStateRef(j, "from", true);
        t.to = ReadStateRef(j, "to", false);
        if (auto it = j.find("conditions"); it != j.end()) {
            LoadContext::Scope s(ctx, "conditions");
            ReadArray(*it, [&](const Json& c, size_t) {
                AnimCondition cond;
                if (ReadCondition(c, cond)) t.conditions.push_back(cond);
            });
        }
        // True only for an exit time that is present and valid, so an explicit 0 counts as having
        // one.
        t.hasExitTime = ReadNonNegative(j, "exitTime", t.exitTime, false);
        ReadNonNegative(j, "duration", t.duration, false);
        // Past this point t.from is ANY_STATE or a valid state index, which the stateList access
        // below depends on.
        if (errors.size() != before) return;
        // With neither, nothing would hold the transition back.
        if (t.conditions.empty() && !t.hasExitTime) {
            ctx.Error("a transition needs a condition or an exit time");
            return;
        }
        // The transitions are stored once, and the any-state list and the states hold indices into
        // that store. Appending keeps each of these lists in file order.
        const int index = static_cast<int>(out->transitionList.size());
        if (t.from == AnimatorController::ANY_STATE)
            out->anyTransitions.push_back(index);
        else
            out->stateList[t.from].transitions.push_back(index);
        out->transitionList.push_back(std::move(t));
    }

    // Resolves the parameter first, because its type decides which operations fit and which kind
    // of value is read.
    bool ReadCondition(const Json& j, AnimCondition& c) {
        if (!CheckObject(j)) return false;
        const size_t before = errors.size();
        CheckKeys(j, {"parameter", "op", "value"});
        std::string name;
        if (!ReadName(j, "parameter", name)) return false;
        c.parameter = out->FindParameter(name);
        if (c.parameter < 0) {
            LoadContext::Scope s(ctx, "parameter");
            ctx.Error("unknown parameter '" + JsonText::Cut(name) + "'");
            return false;
        }
        const AnimParameterType type = out->params[c.parameter].type;
        std::string op;
        const bool hasOp = ReadOptional(j, "op", op);
        // An op of the wrong JSON type also leaves hasOp false. Leaving here keeps the default
        // below from hiding that error.
        if (errors.size() != before) return false;
        // A trigger defaults to "set", a bool or an int to "equals". A float gets an empty op,
        // which fits nothing, so its condition must spell out greater or less.
        if (!hasOp) op = type == AnimParameterType::Trigger ? "set" : type == AnimParameterType::Float ? "" : "equals";
        bool fits = false;
        switch (type) {
            case AnimParameterType::Trigger: fits = op == "set"; break;
            case AnimParameterType::Bool: fits = op == "equals"; break;
            case AnimParameterType::Int:
                fits = op == "equals" || op == "notEqual" || op == "greater" || op == "less";
                break;
            case AnimParameterType::Float: fits = op == "greater" || op == "less"; break;
        }
        if (!fits) {
            // By AnimParameterType: trigger, bool, float, int.
            static const char* const ALLOWED[] = {"set", "equals", "greater or less",
                                                  "equals, notEqual, greater or less"};
            LoadContext::Scope s(ctx, "op");
            const std::string what = std::string("the ") + AnimParameterTypeName(type) + " parameter '" + JsonText::Cut(name) + "'";
            ctx.Error((op.empty() ? what + " needs an op" : "op '" + JsonText::Cut(op) + "' does not apply to " + what) +
                      " (expected " + ALLOWED[static_cast<int>(type)] + ")");
            return false;
        }
        // The op has passed the check above, so the last branch can only be "less".
        c.mode = op == "set"        ? AnimConditionMode::Set
                 : op == "equals"   ? AnimConditionMode::Equals
                 : op == "notEqual" ? AnimConditionMode::NotEqual
                 : op == "greater"  ? AnimConditionMode::Greater
                                    : AnimConditionMode::Less;
        // The value goes into the field that matches the parameter's type: an int condition with
        // value 3 sets c.integer and leaves c.flag and c.number at their defaults. Except for
        // triggers it is required.
        if (type == AnimParameterType::Trigger) {
            if (j.contains("value")) {
                LoadContext::Scope s(ctx, "value");
                ctx.Error("a trigger condition takes no value");
            }
        } else if (type == AnimParameterType::Bool) {
            ReadRequired(j, "value", c.flag);
        } else if (type == AnimParameterType::Int) {
            ReadRequired(j, "value", c.integer);
        } else {
            ReadRequired(j, "value", c.number);
        }
        return errors.size() == before;
    }

    std::vector<std::string>& errors;
    LoadContext ctx;
    // Writable only while parsing; Run returns it as a pointer to const, so those who share it
    // cannot change it through that pointer.
    std::shared_ptr<AnimatorController> out = std::make_shared<AnimatorController>();
    // Needed only while parsing: finds a track's index from its path, property and component.
    std::map<std::tuple<std::string, AnimProperty, std::string>, int> trackIndex;
};

const char* AnimParameterTypeName(AnimParameterType type) {
    switch (type) {
        case AnimParameterType::Trigger: return "trigger";
        case AnimParameterType::Bool: return "bool";
        case AnimParameterType::Float: return "float";
        case AnimParameterType::Int: return "int";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "?";
}

int AnimatorController::FindParameter(std::string_view name) const {
    auto it = paramIndex.find(std::string(name));
    return it == paramIndex.end() ? -1 : it->second;
}

// Gives -1 for an unknown name, as FindParameter does. Callers must test for it before indexing.
int AnimatorController::FindState(std::string_view name) const {
    auto it = stateIndex.find(std::string(name));
    return it == stateIndex.end() ? -1 : it->second;
}

// Appends to errors without clearing it, and neither logs nor caches. Text that is not valid JSON
// gives one message and null, and the controller parser does not run.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text, const std::string& fileLabel,
                                                                    std::vector<std::string>& errors) {
    Json root;
    std::string error;
    if (!JsonText::Parse(text, root, error)) {
        errors.push_back(fileLabel + ": " + error);
        return nullptr;
    }
    return ControllerParser(fileLabel, errors).Run(root);
}

// Returns null after logging the reason when the path is refused, the file cannot be read or its
// content has errors.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& assetsDir,
                                                                   const std::string& relativePath) {
    // Lives until the program ends and holds a reference to each controller, so a loaded one is
    // not freed and a file changed on disk is not read again. Animators that name the same file
    // under the same folder get the same object.
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    std::string text, err;
    if (!Files::CheckAssetPath(relativePath, err)) {
        Log::Write("'" + JsonText::Cut(relativePath) + "' is not an animator controller's asset path: " + err);
        return nullptr;
    }
    const std::string path = Files::Join(assetsDir, relativePath);
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    if (!Files::ReadText(path, MAX_FILE_BYTES, "AnimatorController::MAX_FILE_BYTES", text, err)) {
        Log::Write(relativePath + ": cannot read the animator controller: " + err);
        return nullptr;
    }
    std::vector<std::string> errors;
    auto controller = Parse(text, relativePath, errors);
    for (const std::string& e : errors) Log::Write(e);
    // Only successes are cached. A file that failed is read again at the next call, which picks up
    // a corrected file but also logs its errors again while they remain.
    if (controller) cache.emplace(path, controller);
    return controller;
}

}  // namespace droplet
