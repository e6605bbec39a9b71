/*
 * Holds the table of registered types and looks up their members by name. Add creates an entry and
 * indexes it by name and by type id; the caller then fills in the rest. The member lookups climb
 * from a type through its bases, and CallOperation uses one of them to run a named operation on a
 * component.
 */
#include "platform/scene/TypeRegistry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace droplet {

bool ArgumentFits(ArgKind kind, const nlohmann::json& arg) {
    switch (kind) {
        case ArgKind::None: return arg.is_null();
        case ArgKind::Bool: return arg.is_boolean();
        case ArgKind::Int:
            // Unsigned values are tested first, as is_number_integer holds for them too:
            // 18446744073709551615 read as int64_t would turn into -1 and pass.
            if (arg.is_number_unsigned()) return arg.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX);
            return arg.is_number_integer() && arg.get<int64_t>() >= INT_MIN && arg.get<int64_t>() <= INT_MAX;
        case ArgKind::Float:
            return arg.is_number() && std::isfinite(arg.get<double>()) &&
                   std::fabs(arg.get<double>()) <= std::numeric_limits<float>::max();
        case ArgKind::String: return arg.is_string();
    }
    return false;
}

const char* ArgumentName(ArgKind kind) {
    // Indexed by the enum's value, so the order must match ArgKind.
    static const char* names[] = {"no argument", "a bool", "an integer", "a number", "a string"};
    return names[static_cast<int>(kind)];
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    // The nearest type wins: a field declared in a derived type hides one of the same name in a
    // base.
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const FieldInfo* TypeInfo::FindStatic(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->statics)
            if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& op : t->operations)
            if (op.name == n) return &op;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

TypeRegistry::Table& TypeRegistry::Types() {
    // Made on the first call, so types can be registered while other static objects are still
    // being set up.
    static Table table;
    return table;
}

TypeInfo& TypeRegistry::Add(const std::string& name, std::type_index id) {
    DROPLET_ASSERT(Find(id) == nullptr, "a type registered twice (RegisterType<T> registers once)");
    DROPLET_ASSERT(Find(name) == nullptr, "two types registered under one name");
    Table& table = Types();
    // The entry lives on the heap, so the pointers in both maps and the returned reference stay
    // valid when the vector grows.
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->id = id;
    table.byName.emplace(name, info.get());
    table.byId.emplace(id, info.get());
    table.types.push_back(std::move(info));
    return *table.types.back();
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    const Table& table = Types();
    auto it = table.byName.find(name);
    return it == table.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index id) {
    const Table& table = Types();
    auto it = table.byId.find(id);
    return it == table.byId.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::ComponentNames() {
    std::vector<std::string> names;
    for (auto& t : Types().types)
        if (t->isComponent) names.push_back(t->name);
    std::sort(names.begin(), names.end());
    return names;
}

bool CallOperation(Component& target, std::string_view operation, const nlohmann::json& arg) {
    const TypeInfo* type = target.type();
    const OperationInfo* op = type ? type->FindOperation(operation) : nullptr;
    if (!op) {
        Log::Write("Call: " + (type ? type->name : std::string("an unregistered component")) + " on '" +
                   target.gameObject().name + "' has no operation '" + std::string(operation) + "'");
        return false;
    }
    // The operation may come from a base type, so the component is cast to the type that declares
    // it, which is the address that call expects.
    op->call(op->owner->self(&target), arg);
    return true;
}

}  // namespace droplet
