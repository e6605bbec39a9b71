/*
 * Finds the object, component and member that a textual path names, then reads, writes or calls
 * that member. Resolve does the search and leaves its result in the members: either a builtin name
 * for Transform and GameObject, or a field or operation from the type registry. Read, Write and
 * Call use that result unchecked, so they need a Resolve that returned true, with forOperation set
 * for Call and clear for the other two. The result holds plain pointers into the world and is
 * meant to be used at once, before objects can go away.
 */
#include "app/DriverPath.h"

#include "platform/scene/LoadContext.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {

// Resolve admits exactly these names. A name added here also needs a branch in Read, whose last
// line returns the layer for whatever it did not match, and one in Write if it can be set.
const char* TRANSFORM_MEMBERS[] = {"position", "localPosition", "eulerAngles", "localScale"};
const char* OBJECT_MEMBERS[] = {"active", "activeInHierarchy", "name", "tag", "layer"};

template <size_t N>
bool OneOf(const std::string& s, const char* (&list)[N]) {
    for (const char* m : list)
        if (s == m) return true;
    return false;
}

// Only the first part is looked up in the world; the rest goes to the root's transform as one
// path. "HUD/Panel/Timer" finds HUD, then "Panel/Timer" below it. Without a slash, substr(0, npos)
// is the whole name.
GameObject* FindByName(World& world, const std::string& path) {
    size_t slash = path.find('/');
    GameObject* root = world.Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

// Clears the earlier result first, because Read and Write choose their way by which members are
// set. After a false return some members may already be filled and must not be used.
bool DriverPath::Resolve(World& world, const std::string& path, bool forOperation, std::string& error) {
    *this = DriverPath();
    size_t colon = path.find(':');
    if (colon == std::string::npos) {
        error = "a path starts with Tag:, Name:, Type: or Static:, got '" + path + "'";
        return false;
    }
    const std::string kind = path.substr(0, colon);
    const std::string rest = path.substr(colon + 1);
    // The last dot starts the member, so an object's name may contain dots, as in
    // Name:Ball.1/Transform.position.
    size_t dot = rest.rfind('.');
    if (dot == std::string::npos || dot + 1 == rest.size()) {
        error = "'" + path + "' names no member (Component.member)";
        return false;
    }
    const std::string member = rest.substr(dot + 1);
    std::string typeName;
    if (kind == "Tag" || kind == "Name") {
        // The last slash before the dot separates object from component. In
        // "HUD/Panel/Timer.timeLeft" the dot is at 15 and the slash at 9, so who is "HUD/Panel"
        // and typeName the 5 characters of "Timer".
        size_t slash = rest.rfind('/', dot);
        if (slash == std::string::npos) {
            error = "'" + path + "' names no component (" + kind + ":object/Component.member)";
            return false;
        }
        const std::string who = rest.substr(0, slash);
        typeName = rest.substr(slash + 1, dot - slash - 1);
        object = kind == "Tag" ? world.FindWithTag(who) : FindByName(world, who);
        if (!object) {
            error = "no active object " + std::string(kind == "Tag" ? "tagged '" : "named '") + who + "'";
            return false;
        }
    } else if (kind == "Type" || kind == "Static") {
        typeName = rest.substr(0, dot);
    } else {
        error = "unknown path kind '" + kind + "' (Tag, Name, Type or Static)";
        return false;
    }
    // These two are handled here and not through the registry. They need an object, so a Type: or
    // Static: path with the same type name goes on to the registry lookup.
    if (object && (typeName == "Transform" || typeName == "GameObject")) {
        bool known = typeName == "Transform" ? OneOf(member, TRANSFORM_MEMBERS) : OneOf(member, OBJECT_MEMBERS);
        if (!known || forOperation) {
            error = typeName + " has no " + (forOperation ? "operation" : "member") + " '" + member + "'";
            return false;
        }
        builtin = typeName + "." + member;
        return true;
    }
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) {
        error = "unknown type '" + typeName + "'";
        return false;
    }
    if (kind == "Static") {
        // A static member has no instance, so object and component stay null and this flag tells
        // Read and Write to pass null.
        isStatic = true;
        field = type->FindStatic(member);
        if (!field) error = typeName + " has no static member '" + member + "'";
        return field != nullptr;
    }
    if (object) {
        // IsA lets a path name a base type and find a derived component. Components without type
        // information or no longer alive are passed over.
        for (const auto& c : object->components())
            if (c->type() && c->type()->IsA(*type) && c->IsAlive()) {
                component = c.get();
                break;
            }
        if (!component) {
            error = "'" + object->name + "' has no " + typeName;
            return false;
        }
    } else {
        for (const auto& o : world.objects()) {
            if (!o->activeInHierarchy() || o->IsDestroyed()) continue;
            for (const auto& c : o->components())
                if (c->type() && c->type()->IsA(*type) && c->IsAlive()) {
                    component = c.get();
                    break;
                }
            // The break inside only leaves the component loop; this one stops at the first object
            // with a match.
            if (component) break;
        }
        if (!component) {
            error = "no active " + typeName + " in the scene";
            return false;
        }
        object = &component->gameObject();
    }
    if (forOperation) {
        operation = type->FindOperation(member);
        if (!operation) error = typeName + " has no operation '" + member + "'";
        return operation != nullptr;
    }
    field = type->FindField(member);
    if (!field) error = typeName + " has no field '" + member + "'";
    return field != nullptr;
}

nlohmann::json DriverPath::Read() const {
    if (!builtin.empty()) {
        const Transform& t = object->transform();
        auto vec = [](const Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); };
        if (builtin == "Transform.position") return vec(t.position());
        if (builtin == "Transform.localPosition") return vec(t.localPosition());
        if (builtin == "Transform.eulerAngles") return vec(t.eulerAngles());
        if (builtin == "Transform.localScale") return vec(t.localScale());
        if (builtin == "GameObject.active") return object->activeSelf();
        if (builtin == "GameObject.activeInHierarchy") return object->activeInHierarchy();
        if (builtin == "GameObject.name") return object->name;
        if (builtin == "GameObject.tag") return object->tag;
        return object->layer();
    }
    if (isStatic) return field->write(nullptr);
    // The field's write function turns the member into JSON, so it serves reading here. self gives
    // it the instance that the field's owner type works on.
    return field->write(field->owner->self(component));
}

// The codecs report through ctx.errors, so an empty list means the value was taken; only the first
// error is passed on.
bool DriverPath::Write(const nlohmann::json& value, std::string& error) const {
    std::vector<std::string> errors;
    LoadContext ctx;
    ctx.file = "set";
    ctx.errors = &errors;
    ctx.allowState = true;  // a debugging tool may set run-time state
    if (!builtin.empty()) {
        Transform& t = object->transform();
        Vec3 v(0.0f);
        // The value is decoded into a local first, so one that does not fit leaves the transform
        // as it was.
        if (builtin.rfind("Transform.", 0) == 0) {
            Codec<Vec3>::Read(v, value, ctx);
            if (errors.empty()) {
                if (builtin == "Transform.position") t.SetPosition(v);
                if (builtin == "Transform.localPosition") t.SetLocalPosition(v);
                if (builtin == "Transform.eulerAngles") t.SetEulerAngles(v);
                if (builtin == "Transform.localScale") t.SetLocalScale(v);
            }
        } else if (builtin == "GameObject.active") {
            bool b = false;
            Codec<bool>::Read(b, value, ctx);
            if (errors.empty()) object->SetActive(b);
        } else {
            // The other GameObject members can be read but not written.
            errors.push_back(builtin + " cannot be set");
        }
    } else {
        ReadField(*field, isStatic ? nullptr : field->owner->self(component), value, ctx);
        // A designer value changed: the component's value-changed hook.
        if (errors.empty() && component && !isStatic) component->OnValidate();
    }
    if (!errors.empty()) error = errors.front();
    return errors.empty();
}

bool DriverPath::Call(const nlohmann::json& arg, std::string& error) const {
    // Checked before the call, so an argument of the wrong kind never reaches the operation.
    if (!ArgumentFits(operation->arg, arg)) {
        error = operation->name + " takes " + ArgumentName(operation->arg);
        return false;
    }
    operation->call(operation->owner->self(component), arg);
    return true;
}

}  // namespace droplet
