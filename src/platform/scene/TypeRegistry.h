#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace droplet {

class Component;
class Object;
class GameObject;
struct LoadContext;
struct TypeInfo;

// Maps each original object of a copied tree to its copy; anything outside
// the tree maps to itself.
struct CopyContext {
    std::function<Object*(Object*)> remap;
};

// A field of a registered type: a designer field, or run-time state that
// the code sets (read-only to scene files).
struct FieldInfo {
    std::string name;
    const TypeInfo* owner = nullptr;  // the type that declares the field
    bool readOnly = false;            // run-time state: scene files may not set it
    // Fills the field from scene data; reports problems through ctx.
    std::function<void(void* self, const nlohmann::json& value, LoadContext& ctx)> read;
    // The field's value as data (references as the target's name).
    std::function<nlohmann::json(const void* self)> write;
    // Copies the field of src into dst, remapping references into the copy.
    std::function<void(void* dst, const void* src, const CopyContext& ctx)> copy;
};

// The argument an operation takes, if any.
enum class ArgKind { None, Bool, Int, Float, String };
// Whether arg is one the kind takes: null for None, a bool, an integer in
// 32-bit range, a finite number in float range, a string.
bool ArgumentFits(ArgKind kind, const nlohmann::json& arg);
// "no argument", "a bool", "an integer", "a number" or "a string".
const char* ArgumentName(ArgKind kind);

// A public operation callable by name (bindings, timed invocation, driver).
struct OperationInfo {
    std::string name;
    const TypeInfo* owner = nullptr;  // the type that declares the operation
    ArgKind arg = ArgKind::None;
    std::function<void(void* self, const nlohmann::json& arg)> call;
};

// A registered component or record type.
struct TypeInfo {
    std::string name;
    std::type_index id = typeid(void);
    bool isComponent = false;
    std::function<std::unique_ptr<Component>()> create;
    // Up-cast from Component* to this type's address (components only).
    std::function<void*(Component*)> self;
    std::vector<FieldInfo> fields;
    // Static members (one value for the whole program); self is ignored.
    std::vector<FieldInfo> statics;
    std::vector<OperationInfo> operations;
    const TypeInfo* base = nullptr;

    const FieldInfo* FindField(std::string_view name) const;
    const FieldInfo* FindStatic(std::string_view name) const;
    const OperationInfo* FindOperation(std::string_view name) const;
    // True when this type is other or derives from it.
    bool IsA(const TypeInfo& other) const;
};

// The reflection table: every component type and record type, registered
// once at start-up through RegisterType<T> (see Reflect.h).
class TypeRegistry {
public:
    // A new entry; RegisterType<T> makes one per type.
    static TypeInfo& Add(const std::string& name, std::type_index id);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index id);
    template <class T>
    static const TypeInfo* Find() {
        return Find(std::type_index(typeid(T)));
    }
    // Names of all registered component types, sorted.
    static std::vector<std::string> ComponentNames();

private:
    // Every entry in the order of registration, indexed by name and by id.
    struct Table {
        std::vector<std::unique_ptr<TypeInfo>> types;
        std::map<std::string, const TypeInfo*, std::less<>> byName;
        std::unordered_map<std::type_index, const TypeInfo*> byId;
    };
    static Table& Types();
};

// Calls an operation by name on a component, with an optional argument.
// Logs and returns false when the type has no such operation.
bool CallOperation(Component& target, std::string_view operation, const nlohmann::json& arg = nullptr);

}  // namespace droplet
