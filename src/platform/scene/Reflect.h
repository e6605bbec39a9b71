#pragma once
// Registration of component, record and enum types with what scene files,
// copies and the driver see of them, and the codecs that read, write and
// copy field values.
//
// A class declares its members beside it, in a public static Bind (defined
// in its own .cpp) that names each member once; one line in its layer's
// list of types registers it (platform/app/PlatformTypes.cpp for the
// engine, app/registration for the game):
//
//   class Lamp : public Component {
//   public:
//       static void Bind(Reflect<Lamp>& type);
//       static inline Ref<Lamp> Main;
//       float brightness = 1.0f;  // set by designers
//       bool lit = false;         // set by the code
//       void Toggle();
//   };
//
//   void Lamp::Bind(Reflect<Lamp>& type) {
//       DROPLET_STATIC(Main);        // the driver's Static:Lamp.Main
//       DROPLET_FIELD(brightness);   // designer field: scene files set it
//       DROPLET_STATE(lit);          // run-time state: read-only to scene files
//       DROPLET_OP(Toggle);          // bindings, timed calls, the driver's call
//   }
//
//   RegisterType<Lamp>("Lamp");
//
// A derived class starts its Bind with type.Base<Base>(); a member whose
// scene name differs from its own is named in full:
// type.Field("material", &MeshRenderer::materialData). Records (plain
// structs) bind the same way. An enum names its values in a free Bind
// beside it, registered before the types whose fields use it:
//
//   void Bind(ReflectEnum<TextAlign>& type) {
//       DROPLET_VALUE(Left);
//       DROPLET_VALUE(Center);
//   }
//
//   RegisterEnum<TextAlign>();
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/Math.h"
#include "platform/scene/Binding.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/LoadContext.h"
#include "platform/scene/TypeRegistry.h"

namespace droplet {

using Json = nlohmann::json;

// Names for the values of an enumeration used in a field.
template <class E>
struct EnumNames {
    static inline std::vector<std::pair<std::string, E>> names;
};

// What an enum's Bind fills: the names of its values in scene files.
template <class E>
class ReflectEnum {
public:
    using Class = E;

    ReflectEnum& Value(const std::string& name, E value) {
        EnumNames<E>::names.emplace_back(name, value);
        return *this;
    }

private:
    ReflectEnum() = default;
    template <class U>
    friend void RegisterEnum();
};

// Names the values of E through its Bind(ReflectEnum<E>&), once: a second
// call does nothing. Register an enum before the types whose fields use it.
template <class E>
void RegisterEnum() {
    if (!EnumNames<E>::names.empty()) return;
    ReflectEnum<E> type;
    Bind(type);
}

template <class V, class Enable = void>
struct Codec;

// True for a finite value within float range.
inline bool FitsFloat(double d) { return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max(); }

// Fills one field from data; reports read-only run-time state (unless ctx
// allows it) instead of writing it.
void ReadField(const FieldInfo& field, void* self, const Json& j, LoadContext& ctx);

// Records: registered structs, read from JSON objects field by field.
void ReadRecord(const TypeInfo& type, void* self, const Json& j, LoadContext& ctx);
Json WriteRecord(const TypeInfo& type, const void* self);
void CopyRecord(const TypeInfo& type, void* dst, const void* src, const CopyContext& ctx);
const TypeInfo& RecordType(std::type_index id);

template <class V, class Enable>
struct Codec {
    static void Read(V& v, const Json& j, LoadContext& ctx) { ReadRecord(Type(), &v, j, ctx); }
    static Json Write(const V& v) { return WriteRecord(Type(), &v); }
    static void Copy(V& d, const V& s, const CopyContext& c) { CopyRecord(Type(), &d, &s, c); }
    // Looked up once: registered types stay where they are for the program's life.
    static const TypeInfo& Type() {
        static const TypeInfo& type = RecordType(typeid(V));
        return type;
    }
};

template <>
struct Codec<bool> {
    static void Read(bool& v, const Json& j, LoadContext& ctx) {
        if (j.is_boolean())
            v = j.get<bool>();
        else
            ctx.Error("expected true or false, got " + std::string(j.type_name()));
    }
    static Json Write(bool v) { return v; }
    static void Copy(bool& d, bool s, const CopyContext&) { d = s; }
};

template <>
struct Codec<int> {
    static void Read(int& v, const Json& j, LoadContext& ctx) {
        if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
            ctx.Error("integer " + j.dump() + " is out of range");
        } else if (j.is_number_integer()) {
            auto x = j.get<int64_t>();
            if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
                ctx.Error("integer " + j.dump() + " is out of range");
            else
                v = static_cast<int>(x);
        } else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() &&
                   std::fabs(j.get<double>()) < 2147483648.0) {
            v = static_cast<int>(j.get<double>());
        } else {
            ctx.Error("expected an integer, got " + (j.is_number() ? j.dump() : std::string(j.type_name())));
        }
    }
    static Json Write(int v) { return v; }
    static void Copy(int& d, int s, const CopyContext&) { d = s; }
};

template <>
struct Codec<float> {
    static void Read(float& v, const Json& j, LoadContext& ctx) {
        if (!j.is_number())
            ctx.Error("expected a number, got " + std::string(j.type_name()));
        else if (!FitsFloat(j.get<double>()))
            ctx.Error("number " + j.dump() + " is out of range");
        else
            v = static_cast<float>(j.get<double>());
    }
    static Json Write(float v) { return v; }
    static void Copy(float& d, float s, const CopyContext&) { d = s; }
};

template <>
struct Codec<std::string> {
    static void Read(std::string& v, const Json& j, LoadContext& ctx) {
        if (j.is_string())
            v = j.get<std::string>();
        else
            ctx.Error("expected a string, got " + std::string(j.type_name()));
    }
    static Json Write(const std::string& v) { return v; }
    static void Copy(std::string& d, const std::string& s, const CopyContext&) { d = s; }
};

// Vectors and colours are arrays of numbers.
bool ReadFloats(float* out, int n, const Json& j, LoadContext& ctx);

template <glm::length_t N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Read(V& v, const Json& j, LoadContext& ctx) {
        float tmp[N];
        if (ReadFloats(tmp, N, j, ctx))
            for (int i = 0; i < N; ++i) v[i] = tmp[i];
    }
    static Json Write(const V& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static void Copy(V& d, const V& s, const CopyContext&) { d = s; }
};

template <>
struct Codec<Color> {
    static void Read(Color& v, const Json& j, LoadContext& ctx);
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void Copy(Color& d, const Color& s, const CopyContext&) { d = s; }
};

// A named choice: only the names its Bind gives are read (a number where a
// name is expected is an error, not a value).
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(E& v, const Json& j, LoadContext& ctx) {
        if (j.is_string())
            for (auto& [name, value] : EnumNames<E>::names)
                if (name == j.get<std::string>()) {
                    v = value;
                    return;
                }
        std::string known;
        for (auto& [name, value] : EnumNames<E>::names) known += (known.empty() ? "" : ", ") + name;
        ctx.Error((j.is_string() ? "unknown value '" + JsonText::Cut(j.get<std::string>()) + "'"
                               : "expected a name, got " + JsonText::Quote(j)) +
                  " (expected one of: " + known + ")");
    }
    static Json Write(E v) {
        for (auto& [name, value] : EnumNames<E>::names)
            if (value == v) return name;
        return static_cast<int>(v);
    }
    static void Copy(E& d, E s, const CopyContext&) { d = s; }
};

// Resolves a reference value (an id string, or {"prefab": path} for a
// template object, whose component a component reference takes) to an
// object or component; reports what is wrong.
Object* ResolveReference(const Json& j, LoadContext& ctx, bool allowTemplate);
std::string ReferenceName(const Object* o);

template <class T>
struct Codec<Ref<T>> {
    static void Read(Ref<T>& v, const Json& j, LoadContext& ctx) {
        v.Reset();
        if (j.is_null()) return;
        Object* o = ResolveReference(j, ctx, true);
        if (!o) return;
        if constexpr (std::is_same_v<T, GameObject>) {
            if (auto* g = dynamic_cast<GameObject*>(o))
                v = g;
            else
                v = &static_cast<Component*>(o)->gameObject();
        } else {
            if (auto* g = dynamic_cast<GameObject*>(o)) {
                T* t = g->GetComponent<T>();
                if (!t)
                    ctx.Error("'" + JsonText::Cut(g->name) + "' has no " + TypeLabel() + " component");
                else
                    v = t;
            } else if (T* t = dynamic_cast<T*>(static_cast<Component*>(o))) {
                v = t;
            } else {
                ctx.Error("'" + JsonText::Cut(j.get<std::string>()) + "' is not a " + TypeLabel());
            }
        }
    }
    static Json Write(const Ref<T>& v) {
        const T* t = v.Get();
        if (!t) return nullptr;
        return ReferenceName(t);
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, const CopyContext& c) {
        T* t = s.Get();
        d = t ? static_cast<T*>(c.remap(t)) : nullptr;
    }
    static std::string TypeLabel() {
        const TypeInfo* info = TypeRegistry::Find<T>();
        return info ? info->name : "matching";
    }
};

template <class X>
struct Codec<std::vector<X>> {
    static void Read(std::vector<X>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("expected an array, got " + std::string(j.type_name()));
            return;
        }
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope scope(ctx, std::to_string(i));
            Codec<X>::Read(v[i], j[i], ctx);
        }
    }
    static Json Write(const std::vector<X>& v) {
        Json a = Json::array();
        for (const auto& x : v) a.push_back(Codec<X>::Write(x));
        return a;
    }
    static void Copy(std::vector<X>& d, const std::vector<X>& s, const CopyContext& c) {
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) Codec<X>::Copy(d[i], s[i], c);
    }
};

template <>
struct Codec<Binding> {
    static void Read(Binding& v, const Json& j, LoadContext& ctx);
    static Json Write(const Binding& v);
    static void Copy(Binding& d, const Binding& s, const CopyContext& c);
};

// What a class's Bind fills: its fields, run-time state, statics and
// operations. Made only by RegisterType.
template <class T>
class Reflect {
public:
    using Class = T;

    // Fields and operations of B (registered before) belong to T too.
    template <class B>
    Reflect& Base() {
        info.base = TypeRegistry::Find<B>();
        DROPLET_ASSERT(info.base, "register the base type first");
        return *this;
    }

    // A designer field: scene files and prefab overrides set it, copies
    // carry it, the driver reads and sets it. The member may be declared in
    // a base class of T.
    template <class V, class B>
    Reflect& Field(const std::string& name, V B::*member) {
        return AddField(name, member, false);
    }

    // Run-time state that the code sets: like a field, except that a scene
    // file that sets it fails to load (read-only). Copies carry it and the
    // driver reads and sets it.
    template <class V, class B>
    Reflect& State(const std::string& name, V B::*member) {
        return AddField(name, member, true);
    }

    // A static member, read and written by the driver and tests (never by
    // scene files). Works for any codec type, Refs included.
    template <class V>
    Reflect& Static(const std::string& name, V* variable) {
        FieldInfo f;
        f.name = name;
        f.owner = &info;
        f.read = [variable](void*, const Json& j, LoadContext& ctx) { Codec<V>::Read(*variable, j, ctx); };
        f.write = [variable](const void*) { return Codec<V>::Write(*variable); };
        f.copy = [](void*, const void*, const CopyContext&) {};
        info.statics.push_back(std::move(f));
        return *this;
    }

    // Operations may be declared in a base class of T. An argument that does
    // not fit the operation (ArgumentFits) is passed as false, 0 or "".
    template <class B>
    Reflect& Op(const std::string& name, void (B::*fn)()) {
        return AddOp(name, ArgKind::None, [fn](void* self, const Json&) { (static_cast<T*>(self)->*fn)(); });
    }
    template <class B>
    Reflect& Op(const std::string& name, void (B::*fn)(bool)) {
        return AddOp(name, ArgKind::Bool,
                     [fn](void* self, const Json& a) { (static_cast<T*>(self)->*fn)(a.is_boolean() && a.get<bool>()); });
    }
    template <class B>
    Reflect& Op(const std::string& name, void (B::*fn)(int)) {
        return AddOp(name, ArgKind::Int, [fn](void* self, const Json& a) {
            (static_cast<T*>(self)->*fn)(ArgumentFits(ArgKind::Int, a) ? a.get<int>() : 0);
        });
    }
    template <class B>
    Reflect& Op(const std::string& name, void (B::*fn)(float)) {
        return AddOp(name, ArgKind::Float, [fn](void* self, const Json& a) {
            (static_cast<T*>(self)->*fn)(ArgumentFits(ArgKind::Float, a) ? a.get<float>() : 0.0f);
        });
    }
    template <class B>
    Reflect& Op(const std::string& name, void (B::*fn)(const std::string&)) {
        return AddOp(name, ArgKind::String, [fn](void* self, const Json& a) {
            (static_cast<T*>(self)->*fn)(a.is_string() ? a.get<std::string>() : std::string());
        });
    }

private:
    explicit Reflect(const std::string& name) : info(TypeRegistry::Add(name, typeid(T))) {
        if constexpr (std::is_base_of_v<Component, T>) {
            info.isComponent = true;
            if constexpr (!std::is_abstract_v<T>)
                info.create = [type = &info] {
                    auto c = std::make_unique<T>();
                    SetComponentFlags(*c, {OverridesUpdate<T>(), OverridesLateUpdate<T>(), type});
                    return std::unique_ptr<Component>(std::move(c));
                };
            info.self = [](Component* c) -> void* { return static_cast<T*>(c); };
        }
    }
    template <class U>
    friend void RegisterType(const std::string& name);

    template <class V, class B>
    Reflect& AddField(const std::string& name, V B::*member, bool readOnly) {
        static_assert(std::is_base_of_v<B, T>, "the field belongs to another type");
        if constexpr (std::is_enum_v<V>)
            DROPLET_ASSERT(!EnumNames<V>::names.empty(), "register the field's enum before the type");
        FieldInfo f;
        f.name = name;
        f.owner = &info;
        f.readOnly = readOnly;
        f.read = [member](void* self, const Json& j, LoadContext& ctx) {
            Codec<V>::Read(static_cast<T*>(self)->*member, j, ctx);
        };
        f.write = [member](const void* self) { return Codec<V>::Write(static_cast<const T*>(self)->*member); };
        f.copy = [member](void* d, const void* s, const CopyContext& ctx) {
            Codec<V>::Copy(static_cast<T*>(d)->*member, static_cast<const T*>(s)->*member, ctx);
        };
        info.fields.push_back(std::move(f));
        return *this;
    }

    template <class F>
    Reflect& AddOp(const std::string& name, ArgKind arg, F&& call) {
        OperationInfo op;
        op.name = name;
        op.owner = &info;
        op.arg = arg;
        op.call = std::forward<F>(call);
        info.operations.push_back(std::move(op));
        return *this;
    }

    TypeInfo& info;
};

// Registers T under the name scene files use, once: its public static
// Bind(Reflect<T>&), if it declares one, fills in what scene files, copies
// and the driver see. A second call does nothing.
template <class T>
void RegisterType(const std::string& name) {
    if (TypeRegistry::Find<T>()) return;
    Reflect<T> type(name);
    if constexpr (requires { T::Bind(type); }) T::Bind(type);
}

// The class that the builder `type` of a Bind describes.
template <class Builder>
using BoundClass = typename std::remove_reference_t<Builder>::Class;

// Inside a Bind whose builder is called `type`: each names a member of the
// class once, and registers it under that name.
#define DROPLET_FIELD(member) type.Field(#member, &::droplet::BoundClass<decltype(type)>::member)
#define DROPLET_STATE(member) type.State(#member, &::droplet::BoundClass<decltype(type)>::member)
#define DROPLET_STATIC(member) type.Static(#member, &::droplet::BoundClass<decltype(type)>::member)
#define DROPLET_OP(member) type.Op(#member, &::droplet::BoundClass<decltype(type)>::member)
// Inside an enum's Bind: a value under its own name.
#define DROPLET_VALUE(value) type.Value(#value, ::droplet::BoundClass<decltype(type)>::value)

}  // namespace droplet
