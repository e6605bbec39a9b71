/*
 * Moves field values between JSON and objects by way of the registered type information.
 * ReadRecord walks the JSON keys and passes each known field to ReadField, whose read callback
 * leads to the codec for the value's type; WriteRecord and CopyRecord walk the type's fields
 * instead. Problems are reported to the LoadContext under the path that nested Scopes build, and
 * reading then goes on with the next key, so one load can list several.
 */
#include "platform/scene/Reflect.h"

namespace droplet {

const TypeInfo& RecordType(std::type_index id) {
    const TypeInfo* t = TypeRegistry::Find(id);
    DROPLET_ASSERT(t, "a field's record type was never registered");
    return *t;
}

void ReadField(const FieldInfo& field, void* self, const Json& j, LoadContext& ctx) {
    if (field.readOnly && !ctx.allowState) {
        ctx.Error(field.owner->name + "." + field.name +
                  " is read-only: run-time state that the code sets; remove it from the file");
        return;
    }
    field.read(self, j, ctx);
}

void ReadRecord(const TypeInfo& type, void* self, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected an object (" + type.name + "), got " + std::string(j.type_name()));
        return;
    }
    // Driven by the keys present, so a field the JSON leaves out keeps the value it already has.
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Opened before the lookup, so that errors about an unknown or read-only field also carry
        // its key in their path.
        LoadContext::Scope scope(ctx, it.key());
        const FieldInfo* f = type.FindField(it.key());
        if (!f) {
            ctx.Error("unknown field '" + JsonText::Cut(it.key()) + "' of " + type.name);
            continue;
        }
        ReadField(*f, self, it.value(), ctx);
    }
}

Json WriteRecord(const TypeInfo& type, const void* self) {
    Json o = Json::object();
    // Read-only state is written as well; ReadField takes it back only when allowState is set.
    for (const auto& f : type.fields) o[f.name] = f.write(self);
    return o;
}

void CopyRecord(const TypeInfo& type, void* dst, const void* src, const CopyContext& ctx) {
    for (const auto& f : type.fields) f.copy(dst, src, ctx);
}

bool ReadFloats(float* out, int n, const Json& j, LoadContext& ctx) {
    // Every element is checked before the first is stored, so out is untouched on failure. The
    // size test comes first and keeps j[i] within the array.
    bool ok = j.is_array() && j.size() == static_cast<size_t>(n);
    for (int i = 0; ok && i < n; ++i) ok = j[i].is_number() && FitsFloat(j[i].get<double>());
    if (!ok) {
        ctx.Error("expected an array of " + std::to_string(n) + " numbers, got " +
                  (j.is_array() ? JsonText::Quote(j) : std::string(j.type_name())));
        return false;
    }
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>(j[i].get<double>());
    return true;
}

void Codec<Color>::Read(Color& v, const Json& j, LoadContext& ctx) {
    // Three numbers are a colour without alpha, which becomes 1: [1, 0.5, 0] gives {1, 0.5, 0, 1}.
    // Any other length falls to the check for four below, whose message asks for four.
    if (j.is_array() && j.size() == 3) {
        float c[3];
        if (ReadFloats(c, 3, j, ctx)) v = {c[0], c[1], c[2], 1.0f};
        return;
    }
    float c[4];
    if (ReadFloats(c, 4, j, ctx)) v = {c[0], c[1], c[2], c[3]};
}

std::string ReferenceName(const Object* o) {
    if (auto* g = dynamic_cast<const GameObject*>(o)) return g->name;
    // What is not a GameObject is taken to be a Component without a check, so o must not be null.
    // A Lamp component on an object named Hall gives "Hall/Lamp".
    auto* c = static_cast<const Component*>(o);
    return c->gameObject().name + (c->type() ? "/" + c->type()->name : "");
}

Object* ResolveReference(const Json& j, LoadContext& ctx, bool allowTemplate) {
    if (j.is_string()) {
        Object* o = ctx.resolve ? ctx.resolve(j.get<std::string>()) : nullptr;
        if (!o) ctx.Error("no object or component has the id '" + JsonText::Cut(j.get<std::string>()) + "'");
        return o;
    }
    // The key must stand alone: an object with a further key matches neither this form nor the
    // type form and ends in the error at the bottom.
    if (allowTemplate && j.is_object() && j.size() == 1 && j.contains("prefab") && j["prefab"].is_string()) {
        LoadContext::Scope scope(ctx, "prefab");
        return ctx.loadTemplate ? ctx.loadTemplate(j["prefab"].get<std::string>(), ctx) : nullptr;
    }
    if (j.is_object() && j.size() == 1 && j.contains("type") && j["type"].is_string()) {
        LoadContext::Scope scope(ctx, "type");
        const std::string typeName = j["type"].get<std::string>();
        std::string error;
        Object* o = ctx.resolveType ? ctx.resolveType(typeName, error) : nullptr;
        // An empty error means that the lookup itself had no complaint and simply found no such
        // component.
        if (!o) ctx.Error(error.empty() ? "no component of type " + typeName + " in the scene" : error);
        return o;
    }
    ctx.Error(std::string("expected an id (a string)") + (allowTemplate ? ", {\"prefab\": path}" : "") +
              ", {\"type\": component type} or null, got " + JsonText::Quote(j));
    return nullptr;
}

void Codec<Binding>::Read(Binding& v, const Json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("target") || !j.contains("operation") || !j["operation"].is_string()) {
        ctx.Error("expected a binding {\"target\": id or {\"type\": name}, \"operation\": name, \"argument\": value}");
        return;
    }
    // Unknown keys are reported but do not stop the binding from being read.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "operation" && it.key() != "argument") {
            LoadContext::Scope scope(ctx, it.key());
            ctx.Error("unknown key '" + JsonText::Cut(it.key()) + "' in a binding");
        }
    v.operation = j["operation"].get<std::string>();
    // A missing argument is kept as null, which the message about a misfit below words as "none".
    v.argument = j.contains("argument") ? j["argument"] : Json();
    Component* target = nullptr;
    {
        LoadContext::Scope scope(ctx, "target");
        Object* o = ResolveReference(j["target"], ctx, false);
        // With templates not allowed, ResolveReference has reported every failure that returns
        // null, so nothing is added here.
        if (!o) return;
        target = dynamic_cast<Component*>(o);
        if (!target) {
            ctx.Error("a binding's target must be a component id, and '" +
                      JsonText::Cut(j["target"].get<std::string>()) + "' names an object");
            return;
        }
    }
    // The target scope has closed by now, so for a binding at /a the path is /a/operation and not
    // /a/target/operation.
    LoadContext::Scope scope(ctx, "operation");
    const TypeInfo* type = target->type();
    const OperationInfo* op = type ? type->FindOperation(v.operation) : nullptr;
    if (!op) {
        ctx.Error((type ? type->name : std::string("the target")) + " has no operation '" +
                  JsonText::Cut(v.operation) + "'");
        return;
    }
    const Json& a = v.argument;
    if (!ArgumentFits(op->arg, a)) {
        ctx.Error(type->name + "." + v.operation + " takes " + ArgumentName(op->arg) + ", got " +
                  (a.is_null() ? std::string("none") : JsonText::Quote(a)));
        return;
    }
    // Assigned only once the operation exists and its argument fits, so a new binding that fails a
    // check stays without a target.
    v.target = target;
}

Json Codec<Binding>::Write(const Binding& v) {
    return Json{{"target", Codec<Ref<Component>>::Write(v.target)}, {"operation", v.operation}, {"argument", v.argument}};
}

void Codec<Binding>::Copy(Binding& d, const Binding& s, const CopyContext& c) {
    // The target goes through the context's remap instead of being copied as it is, and one
    // already destroyed becomes empty.
    Codec<Ref<Component>>::Copy(d.target, s.target, c);
    d.operation = s.operation;
    d.argument = s.argument;
}

}  // namespace droplet
