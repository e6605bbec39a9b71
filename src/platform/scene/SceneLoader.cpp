#include "platform/scene/SceneLoader.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {

using Json = nlohmann::json;

// Ids visible to the fields of one file; a prefab instance has its own.
struct IdScope {
    std::map<std::string, Object*> ids;
    std::map<std::string, std::string> where;  // id -> path of its first use
    IdScope* outer = nullptr;
    Object* Find(const std::string& id) const {
        for (const IdScope* s = this; s; s = s->outer) {
            auto it = s->ids.find(id);
            if (it != s->ids.end()) return it->second;
        }
        return nullptr;
    }
};

// Fields of one component, filled once every object exists.
struct PendingFields {
    Component* component;
    const Json* data;
    std::string file;
    std::string path;
    IdScope* scope;
    bool copied = false;  // filled already, copied from the first instance of its prefab
    // A copy's entry takes its file and path from this one (same prefab,
    // same place), instead of holding strings of its own; NONE for others.
    size_t textOf = NONE;
    static constexpr size_t NONE = ~size_t(0);
};

// One object or component of the first instance of a prefab, as the
// prefab made it (before the instance's own keys and overrides).
struct Piece {
    Object* source;
    int owner;             // index of the parent object (-1 for the root) or of the component's object
    const TypeInfo* type;  // a component's type; null for an object
    bool enabled = true;   // a component's
    std::string name, tag;  // an object's
    int layer = 0;
    bool active = true;
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.0f};
};

// A later instance of a prefab, made as a copy of the first.
struct Copy {
    std::vector<Object*> made;  // made[k] is the copy of pieces[k]
    size_t pendingBegin;        // its field entries, one for each of the first instance's
};

// The first instance of a prefab that later instances copy: what it made,
// in order, and where its field entries, id scopes and nested prefabs lie
// in the builder's lists. A copy is made exactly as the prefab's file
// would make it; its fields are copied once the first instance's are
// filled, or (if filling those raised any problem or looked up a component
// by type) read from the file in its own turn, as any instance's.
struct Master {
    std::vector<Piece> pieces;
    std::unordered_map<const Object*, size_t> index;  // source -> its piece
    std::unordered_map<const IdScope*, size_t> scopeIndex;  // its id scopes -> their place from scopeBegin
    size_t pendingBegin = 0, pendingEnd = 0;
    size_t scopeBegin = 0, scopeEnd = 0;
    size_t enteredBegin = 0, enteredEnd = 0;
    int depth = 0;
    std::vector<Copy> copies;
};

bool IsOneOf(const std::string& key, std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys)
        if (key == k) return true;
    return false;
}

// The member of an object under key, or null: one look-up, with no string
// made for the key.
const Json* Member(const Json& j, std::string_view key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// The keys of an object, an instance or an override, found in one pass
// over its members; null where absent.
struct ObjectKeys {
    const Json* prefab = nullptr;
    const Json* id = nullptr;
    const Json* name = nullptr;
    const Json* tag = nullptr;
    const Json* layer = nullptr;
    const Json* active = nullptr;
    const Json* transform = nullptr;
    const Json* components = nullptr;
    const Json* children = nullptr;
    const Json* overrides = nullptr;

    explicit ObjectKeys(const Json& j) {
        const std::pair<std::string_view, const Json**> slots[] = {
            {"prefab", &prefab}, {"id", &id},         {"name", &name},         {"tag", &tag},
            {"layer", &layer},   {"active", &active}, {"transform", &transform}, {"components", &components},
            {"children", &children}, {"overrides", &overrides},
        };
        if (!j.is_object()) return;
        for (auto it = j.begin(); it != j.end(); ++it)
            for (const auto& [key, slot] : slots)
                if (it.key() == key) {
                    *slot = &it.value();
                    break;
                }
    }
};

std::string Quoted(const std::string& text) { return "'" + JsonText::Cut(text) + "'"; }

// Finds an object under a prefab instance by path as Transform::Find does
// (the first child of each name, segment by segment), with each object's
// children indexed by name the first time a path goes through it, so that
// many overrides of a wide prefab cost time in proportion to their number.
class ChildFinder {
public:
    Transform* Find(Transform& root, const std::string& path) {
        Transform* current = &root;
        for (size_t start = 0; current && start <= path.size();) {
            size_t slash = path.find('/', start);
            if (slash == std::string::npos) slash = path.size();
            current = Child(*current, path.substr(start, slash - start));
            start = slash + 1;
        }
        return current;
    }

    // Keeps the index right after an override renamed t.
    void Renamed(Transform& t, const std::string& before) {
        auto at = position.find(&t);
        if (at == position.end()) return;
        auto& names = index[t.parent()];
        names[before].erase(at->second);
        names[t.gameObject().name].insert(at->second);
    }

private:
    Transform* Child(Transform& parent, const std::string& name) {
        auto [it, added] = index.try_emplace(&parent);
        if (added)
            for (int i = 0; i < parent.childCount(); ++i) {
                Transform* c = parent.GetChild(i);
                it->second[c->gameObject().name].insert(i);
                position[c] = i;
            }
        auto found = it->second.find(name);
        return found == it->second.end() || found->second.empty() ? nullptr : parent.GetChild(*found->second.begin());
    }

    // Per parent: each name's children, by sibling index.
    std::unordered_map<const Transform*, std::unordered_map<std::string, std::set<int>>> index;
    std::unordered_map<const Transform*, int> position;  // sibling index of each indexed child
};

class Builder {
public:
    Builder(World& target, Scene& into, const std::string& assets, std::vector<std::string>& errorsOut)
        : world(target), scene(into), assetsDir(assets), errors(errorsOut), errorLimit(errorsOut.size() + LoadContext::MAX_ERRORS) {}

    bool Run(const std::string& file, const Json& root) {
        size_t before = errors.size();
        LoadContext ctx = Context(file, "", &sceneScope);
        if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
            ctx.Error("a scene file is an object with an \"objects\" array");
            return false;
        }
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "objects" && it.key() != "name") {
                LoadContext::Scope s(ctx, it.key());
                ctx.Error("unknown key " + Quoted(it.key()));
            }
        const Json& objects = root["objects"];
        LoadContext::Scope list(ctx, "objects");
        for (size_t i = 0; i < objects.size(); ++i) {
            LoadContext::Scope at(ctx, std::to_string(i));
            BuildObject(objects[i], nullptr, ctx, sceneScope, 0);
        }
        FillFields();
        return errors.size() == before;
    }

private:
    LoadContext Context(const std::string& file, const std::string& path, IdScope* scope) {
        LoadContext ctx;
        ctx.file = file;
        ctx.path = path;
        ctx.errors = &errors;
        ctx.errorLimit = errorLimit;
        ctx.resolve = [scope](const std::string& id) { return scope ? scope->Find(id) : nullptr; };
        ctx.resolveType = [this](const std::string& typeName, std::string& error) { return FirstOfType(typeName, error); };
        ctx.loadTemplate = [this](const std::string& prefab, LoadContext& at) { return Template(prefab, at); };
        return ctx;
    }

    // Counts one more object or component; false (reported once) when the
    // scene is full.
    bool Room(LoadContext& ctx) {
        if (made < SceneLoader::MAX_OBJECTS) {
            ++made;
            return true;
        }
        if (!full)
            ctx.Error("the scene makes more than " + std::to_string(SceneLoader::MAX_OBJECTS) +
                      " objects and components once its prefabs are expanded (the limit, SceneLoader::MAX_OBJECTS)");
        full = true;
        return false;
    }

    // The first component of the type among the objects built so far (all
    // of them by the time fields are filled).
    Object* FirstOfType(const std::string& typeName, std::string& error) {
        ++typeLookups;
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || !type->isComponent) {
            error = "unknown component type '" + typeName + "'";
            return nullptr;
        }
        for (const auto& o : world.objects()) {
            if (&o->scene() != &scene) continue;
            for (const auto& c : o->components())
                if (c->type() && c->type()->IsA(*type)) return c.get();
        }
        return nullptr;
    }

    // Makes the ids of a prefab instance visible to the file that holds it,
    // as instanceId/id (nested instances' ids come along as a/b/id).
    void ExportIds(IdScope& outer, const std::string& instanceId, const IdScope& local, LoadContext& ctx) {
        for (const auto& [key, object] : local.ids) {
            const std::string qualified = instanceId + "/" + key;
            auto found = outer.where.find(qualified);
            if (found != outer.where.end()) {
                LoadContext::Scope s(ctx, "id");
                ctx.Error("duplicate id '" + qualified + "' (first used at " + found->second + ")");
                continue;
            }
            outer.ids[qualified] = object;
            outer.where[qualified] = ctx.path;
        }
    }

    void Register(IdScope& scope, const Json& id, Object* o, LoadContext& ctx) {
        const std::string objectPath = ctx.path;
        LoadContext::Scope s(ctx, "id");
        if (!id.is_string() || id.get<std::string>().empty()) {
            ctx.Error("an id is a non-empty string");
            return;
        }
        const std::string key = id.get<std::string>();
        auto found = scope.where.find(key);
        if (found != scope.where.end()) {
            ctx.Error("duplicate id " + Quoted(key) + " (first used at " + found->second + ")");
            return;
        }
        scope.ids[key] = o;
        scope.where[key] = objectPath;
    }

    // Applies name, tag, layer, active and transform keys to an object.
    void ApplyObjectKeys(GameObject& o, const ObjectKeys& keys, LoadContext& ctx) {
        if (const Json* name = keys.name) {
            LoadContext::Scope s(ctx, "name");
            Codec<std::string>::Read(o.name, *name, ctx);
        }
        if (const Json* tag = keys.tag) {
            LoadContext::Scope s(ctx, "tag");
            Codec<std::string>::Read(o.tag, *tag, ctx);
        }
        if (const Json* layerValue = keys.layer) {
            LoadContext::Scope s(ctx, "layer");
            int layer = o.layer();
            Codec<int>::Read(layer, *layerValue, ctx);
            if (layer < 0 || layer > 31)
                ctx.Error("layer " + std::to_string(layer) + " is outside 0..31");
            else
                o.SetLayer(layer);
        }
        if (const Json* activeValue = keys.active) {
            LoadContext::Scope s(ctx, "active");
            bool active = o.activeSelf();
            Codec<bool>::Read(active, *activeValue, ctx);
            o.SetActive(active);
        }
        if (const Json* transform = keys.transform) ApplyTransform(o.transform(), *transform, ctx);
    }

    void ApplyTransform(Transform& t, const Json& j, LoadContext& ctx) {
        LoadContext::Scope s(ctx, "transform");
        if (!j.is_object()) {
            ctx.Error("expected an object with position, rotation and scale");
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            LoadContext::Scope k(ctx, it.key());
            Vec3 v(0.0f);
            if (it.key() == "position") {
                v = t.localPosition();
                Codec<Vec3>::Read(v, it.value(), ctx);
                t.SetLocalPosition(v);
            } else if (it.key() == "rotation") {
                v = Vec3(0.0f);
                Codec<Vec3>::Read(v, it.value(), ctx);
                t.SetLocalEulerAngles(v);
            } else if (it.key() == "scale") {
                v = t.localScale();
                Codec<Vec3>::Read(v, it.value(), ctx);
                t.SetLocalScale(v);
            } else {
                ctx.Error("unknown transform key " + Quoted(it.key()));
            }
        }
    }

    // Builds the object j, which ctx's path names, under parent. The path
    // grows and shrinks in place as children are built, so a deep tree costs
    // memory in proportion to its depth.
    GameObject* BuildObject(const Json& j, Transform* parent, LoadContext& ctx, IdScope& scope, int depth) {
        if (full) return nullptr;
        if (!j.is_object()) {
            ctx.Error("expected an object, got " + std::string(j.type_name()));
            return nullptr;
        }
        const ObjectKeys keys(j);
        if (keys.prefab) return BuildInstance(j, keys, parent, ctx, scope, depth);
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!IsOneOf(it.key(), {"id", "name", "tag", "layer", "active", "transform", "components", "children"})) {
                LoadContext::Scope s(ctx, it.key());
                ctx.Error("unknown key " + Quoted(it.key()) +
                          (it.key() == "overrides" ? " (only prefab instances have overrides)" : ""));
            }
        if (!Room(ctx)) return nullptr;
        GameObject* o = world.CreateInScene(scene, "GameObject", parent);
        built.push_back(o);
        ApplyObjectKeys(*o, keys, ctx);
        if (const Json* id = keys.id) Register(scope, *id, o, ctx);
        if (const Json* comps = keys.components) BuildComponents(*o, *comps, ctx, scope);
        if (const Json* children = keys.children) {
            LoadContext::Scope s(ctx, "children");
            const Json& kids = *children;
            if (!kids.is_array()) ctx.Error("expected an array of objects");
            for (size_t i = 0; kids.is_array() && i < kids.size() && !full; ++i) {
                LoadContext::Scope c(ctx, std::to_string(i));
                BuildObject(kids[i], &o->transform(), ctx, scope, depth);
            }
        }
        return o;
    }

    void BuildComponents(GameObject& o, const Json& comps, LoadContext& ctx, IdScope& scope) {
        LoadContext::Scope s(ctx, "components");
        if (!comps.is_array()) ctx.Error("expected an array of components");
        for (size_t i = 0; comps.is_array() && i < comps.size() && !full; ++i) {
            LoadContext::Scope c(ctx, std::to_string(i));
            BuildComponent(o, comps[i], ctx, scope);
        }
    }

    void BuildComponent(GameObject& o, const Json& j, LoadContext& ctx, IdScope& scope) {
        const Json* typeValue = j.is_object() ? Member(j, "type") : nullptr;
        if (!typeValue || !typeValue->is_string()) {
            ctx.Error("a component is an object with a \"type\" name");
            return;
        }
        const std::string& typeName = typeValue->get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || !type->isComponent || !type->create) {
            LoadContext::Scope s(ctx, "type");
            ctx.Error("unknown component type " + Quoted(typeName));
            return;
        }
        if (!Room(ctx)) return;
        Component* added = o.AddComponent(type->create());
        built.push_back(added);
        if (const Json* enabledValue = Member(j, "enabled")) {
            // Waking is suspended while building, so this calls nothing yet.
            LoadContext::Scope s(ctx, "enabled");
            bool enabled = true;
            Codec<bool>::Read(enabled, *enabledValue, ctx);
            added->SetEnabled(enabled);
        }
        if (const Json* id = Member(j, "id")) Register(scope, *id, added, ctx);
        pending.push_back({added, &j, ctx.file, ctx.path, &scope});
    }

    GameObject* BuildInstance(const Json& j, const ObjectKeys& keys, Transform* parent, LoadContext& ctx,
                              IdScope& scope, int depth) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!IsOneOf(it.key(),
                         {"prefab", "id", "name", "tag", "layer", "active", "transform", "overrides", "components"})) {
                LoadContext::Scope s(ctx, it.key());
                ctx.Error("unknown key " + Quoted(it.key()) + " in a prefab instance");
            }
        const Json* prefab = nullptr;
        std::string prefabPath;
        {
            LoadContext::Scope ps(ctx, "prefab");
            if (!keys.prefab->is_string()) {
                ctx.Error("expected the prefab's asset path");
                return nullptr;
            }
            prefabPath = keys.prefab->get<std::string>();
            if (!Enter(prefabPath, depth, ctx)) return nullptr;
            prefab = ReadPrefab(prefabPath, ctx);
            if (!prefab) {
                expanding.pop_back();
                return nullptr;
            }
        }
        // An instance that adds components to its root is made from the file.
        const bool plain = !keys.components;
        IdScope* localScope = nullptr;
        GameObject* root = nullptr;
        if (Master* master = plain ? CopySource(prefabPath, depth) : nullptr) {
            root = BuildCopy(*master, parent, localScope);
        } else {
            Master m;
            m.pendingBegin = pending.size();
            m.scopeBegin = scopes.size();
            m.enteredBegin = entered.size();
            m.depth = depth;
            const size_t errorsBefore = errors.size(), builtBegin = built.size();
            scopes.push_back(std::make_unique<IdScope>());
            localScope = scopes.back().get();
            LoadContext inside = Context(prefabPath, "", localScope);
            root = BuildObject(*prefab, parent, inside, *localScope, depth + 1);
            if (plain && root && !full && errors.size() == errorsBefore && errors.size() < errorLimit &&
                uses[prefabPath] > 1 && !masterOf.count(prefabPath))
                AddMaster(prefabPath, std::move(m), builtBegin);
        }
        expanding.pop_back();
        if (!root) return nullptr;
        IdScope& local = *localScope;
        ApplyObjectKeys(*root, keys, ctx);
        if (const Json* id = keys.id) {
            Register(scope, *id, root, ctx);
            if (id->is_string() && !id->get_ref<const std::string&>().empty())
                ExportIds(scope, id->get_ref<const std::string&>(), local, ctx);
        }
        if (const Json* overrides = keys.overrides) ApplyOverrides(*root, *overrides, ctx, local, scope);
        // Components added to the instance's root, after the prefab's own;
        // their references are the file's that holds the instance.
        if (const Json* comps = keys.components) BuildComponents(*root, *comps, ctx, scope);
        return root;
    }

public:
    // Counts the prefab paths that text names ("prefab": "path"), so that
    // only a prefab named more than once is kept for copying. Only a guess
    // at what is used more than once: it decides nothing but speed.
    void CountPrefabUses(std::string_view text) {
        constexpr std::string_view KEY = "prefab\"";  // found by its rarer first letter
        for (size_t at = text.find(KEY); at != std::string_view::npos; at = text.find(KEY, at)) {
            const bool quoted = at > 0 && text[at - 1] == '"';
            at += KEY.size();
            if (!quoted) continue;
            while (at < text.size() && (text[at] == ' ' || text[at] == ':' || text[at] == '\n' || text[at] == '\t' ||
                                        text[at] == '\r'))
                ++at;
            if (at >= text.size() || text[at] != '"') continue;
            const size_t end = text.find('"', at + 1);
            if (end == std::string_view::npos) return;
            ++uses[std::string(text.substr(at + 1, end - at - 1))];
            at = end + 1;
        }
    }

private:
    // Remembers the instance just built from prefabPath (what it made from
    // built[builtBegin] on) as the one that later instances copy.
    void AddMaster(const std::string& prefabPath, Master m, size_t builtBegin) {
        m.pendingEnd = pending.size();
        m.scopeEnd = scopes.size();
        m.enteredEnd = entered.size();
        for (size_t k = m.scopeBegin; k < m.scopeEnd; ++k) m.scopeIndex.emplace(scopes[k].get(), k - m.scopeBegin);
        m.pieces.reserve(built.size() - builtBegin);
        // The piece of an object made earlier in the instance, or -1.
        auto owner = [&m](const GameObject* g) {
            auto found = m.index.find(g);
            return found == m.index.end() ? -1 : static_cast<int>(found->second);
        };
        for (size_t k = builtBegin; k < built.size(); ++k) {
            Object* o = built[k];
            Piece piece{o, -1, nullptr};
            if (auto* g = dynamic_cast<GameObject*>(o)) {
                const Transform& t = g->transform();
                if (k != builtBegin) piece.owner = t.parent() ? owner(&t.parent()->gameObject()) : -1;
                piece.name = g->name;
                piece.tag = g->tag;
                piece.layer = g->layer();
                piece.active = g->activeSelf();
                piece.position = t.localPosition();
                piece.rotation = t.localRotation();
                piece.scale = t.localScale();
            } else {
                auto* c = static_cast<Component*>(o);
                piece.owner = owner(&c->gameObject());
                piece.type = c->type();
                piece.enabled = c->enabled();
                if (!piece.type || !piece.type->create) return;
            }
            // Only the root hangs outside the instance.
            if (piece.owner < 0 && k != builtBegin) return;
            m.index.emplace(o, m.pieces.size());
            m.pieces.push_back(std::move(piece));
        }
        if (m.pieces.empty() || m.pieces.front().type) return;
        masterOf.emplace(prefabPath, masters.size());
        masters.push_back(std::move(m));
    }

    // The first instance of prefabPath, if a new instance at this depth may
    // be copied from it: the file would make the same objects without a
    // problem (no prefab inside holds one being expanded, none nests too
    // deep) and the scene has room for them.
    Master* CopySource(const std::string& prefabPath, int depth) {
        auto it = masterOf.find(prefabPath);
        if (it == masterOf.end()) return nullptr;
        Master& m = masters[it->second];
        if (made + m.pieces.size() > SceneLoader::MAX_OBJECTS) return nullptr;
        for (size_t k = m.enteredBegin; k < m.enteredEnd; ++k) {
            const auto& [nested, nestedDepth] = entered[k];
            if (nestedDepth - m.depth + depth >= SceneLoader::MAX_PREFAB_DEPTH) return nullptr;
            for (const std::string& open : expanding)
                if (open == nested) return nullptr;
        }
        return &m;
    }

    // Makes a copy of m's objects and components under parent, in the order
    // the prefab's file makes them, with its own id scopes and field entries;
    // returns its root and sets local to its id scope.
    GameObject* BuildCopy(Master& m, Transform* parent, IdScope*& local) {
        Copy copy;
        copy.made.reserve(m.pieces.size());
        made += m.pieces.size();
        for (const Piece& piece : m.pieces) {
            Object* o = nullptr;
            if (!piece.type) {
                Transform* under = piece.owner < 0 ? parent : &static_cast<GameObject*>(copy.made[piece.owner])->transform();
                GameObject* g = world.CreateInScene(scene, piece.name, under);
                g->tag = piece.tag;
                g->SetLayer(piece.layer);
                g->SetActive(piece.active);
                g->transform().SetLocalPose(piece.position, piece.rotation, piece.scale);
                o = g;
            } else {
                auto* owner = static_cast<GameObject*>(copy.made[piece.owner]);
                Component* c = owner->AddComponent(piece.type->create());
                c->SetEnabled(piece.enabled);
                o = c;
            }
            copy.made.push_back(o);
            built.push_back(o);
        }
        auto map = [&](Object* o) -> Object* {
            auto found = m.index.find(o);
            return found == m.index.end() ? o : copy.made[found->second];
        };
        // The id scopes of the copy, with the same ids naming its objects.
        const size_t firstScope = scopes.size();
        auto mapScope = [&](IdScope* s) -> IdScope* {
            auto found = m.scopeIndex.find(s);
            if (found == m.scopeIndex.end()) return s;
            DROPLET_ASSERT(firstScope + found->second < scopes.size(), "an id scope copied before its outer one");
            return scopes[firstScope + found->second].get();
        };
        for (size_t k = m.scopeBegin; k < m.scopeEnd; ++k) {
            const IdScope& from = *scopes[k];
            auto to = std::make_unique<IdScope>();
            for (const auto& [id, object] : from.ids) to->ids.emplace(id, map(object));
            to->where = from.where;
            // An outer scope is made before the scopes inside it.
            to->outer = mapScope(from.outer);
            scopes.push_back(std::move(to));
        }
        local = scopes[firstScope].get();
        // Field entries as the file's would be, so that they can be read in
        // their turn when they cannot be copied.
        copy.pendingBegin = pending.size();
        for (size_t k = m.pendingBegin; k < m.pendingEnd; ++k) {
            const PendingFields& from = pending[k];
            PendingFields p{static_cast<Component*>(map(from.component)), from.data, {}, {}, from.scope};
            p.textOf = from.textOf == PendingFields::NONE ? k : from.textOf;
            p.scope = mapScope(p.scope);
            pending.push_back(std::move(p));
        }
        GameObject* root = static_cast<GameObject*>(copy.made.front());
        m.copies.push_back(std::move(copy));
        return root;
    }

    // Once m's own fields are filled: copies them into each of its copies,
    // references into the first instance turned into the copy's own, when
    // filling them raised no problem and looked nothing up by type.
    void CopyFields(const Master& m, size_t errorsBefore, size_t lookupsBefore) {
        if (errors.size() != errorsBefore || errors.size() >= errorLimit || typeLookups != lookupsBefore) return;
        for (const Copy& copy : m.copies) {
            CopyContext ctx;
            ctx.remap = [&](Object* o) -> Object* {
                auto found = m.index.find(o);
                return found == m.index.end() ? o : copy.made[found->second];
            };
            for (size_t k = 0; k < m.pieces.size(); ++k) {
                if (!m.pieces[k].type) continue;
                auto* from = static_cast<Component*>(m.pieces[k].source);
                auto* to = static_cast<Component*>(copy.made[k]);
                for (const TypeInfo* t = m.pieces[k].type; t; t = t->base)
                    for (const FieldInfo& f : t->fields) f.copy(t->self(to), t->self(from), ctx);
            }
            for (size_t k = 0; k < m.pendingEnd - m.pendingBegin; ++k) pending[copy.pendingBegin + k].copied = true;
        }
    }

    // Starts expanding prefabPath inside the prefabs being expanded; false,
    // reported, for a path that is not an asset path, a prefab that holds
    // itself, or one nested too deep.
    bool Enter(const std::string& prefabPath, int depth, LoadContext& ctx) {
        std::string why;
        if (!Files::CheckAssetPath(prefabPath, why)) {
            ctx.Error(Quoted(prefabPath) + " is not an asset path: " + why);
            return false;
        }
        for (size_t i = 0; i < expanding.size(); ++i)
            if (expanding[i] == prefabPath) {
                std::string chain;
                for (size_t k = i; k < expanding.size(); ++k) chain += expanding[k] + " -> ";
                ctx.Error("the prefab " + Quoted(prefabPath) + " holds itself (" + JsonText::Cut(chain + prefabPath) +
                          ")");
                return false;
            }
        if (depth >= SceneLoader::MAX_PREFAB_DEPTH) {
            ctx.Error("prefabs nest deeper than " + std::to_string(SceneLoader::MAX_PREFAB_DEPTH) +
                      " levels (the limit, SceneLoader::MAX_PREFAB_DEPTH)");
            return false;
        }
        expanding.push_back(prefabPath);
        entered.emplace_back(prefabPath, depth);
        return true;
    }

    void ApplyOverrides(GameObject& root, const Json& list, LoadContext& ctx, IdScope& local, IdScope& outer) {
        LoadContext::Scope s(ctx, "overrides");
        if (!list.is_array()) {
            ctx.Error("expected an array of overrides");
            return;
        }
        // Override values may name ids of the instance and of the scene.
        scopes.push_back(std::make_unique<IdScope>());
        IdScope& both = *scopes.back();
        both.ids = local.ids;
        both.outer = &outer;
        ChildFinder children;
        for (size_t i = 0; i < list.size(); ++i) {
            LoadContext::Scope e(ctx, std::to_string(i));
            const Json& o = list[i];
            if (!o.is_object()) {
                ctx.Error("expected an override object");
                continue;
            }
            std::string childPath = o.contains("path") && o["path"].is_string() ? o["path"].get<std::string>() : "";
            GameObject* target = &root;
            if (!childPath.empty()) {
                Transform* t = children.Find(root.transform(), childPath);
                if (!t) {
                    LoadContext::Scope p(ctx, "path");
                    ctx.Error("the prefab has no child " + Quoted(childPath));
                    continue;
                }
                target = &t->gameObject();
            }
            for (auto it = o.begin(); it != o.end(); ++it)
                if (!IsOneOf(it.key(), {"path", "name", "tag", "layer", "active", "transform", "components"})) {
                    LoadContext::Scope k(ctx, it.key());
                    ctx.Error("unknown key " + Quoted(it.key()) + " in an override");
                }
            const std::string before = target->name;
            ApplyObjectKeys(*target, ObjectKeys(o), ctx);
            if (target->name != before) children.Renamed(target->transform(), before);
            if (!o.contains("components")) continue;
            LoadContext::Scope cs(ctx, "components");
            const Json& comps = o["components"];
            for (size_t c = 0; comps.is_array() && c < comps.size(); ++c) {
                LoadContext::Scope ci(ctx, std::to_string(c));
                const Json& cj = comps[c];
                const TypeInfo* type = cj.is_object() && cj.contains("type") && cj["type"].is_string()
                                           ? TypeRegistry::Find(cj["type"].get<std::string>())
                                           : nullptr;
                Component* found = nullptr;
                for (const auto& comp : target->components())
                    if (type && comp->type() && comp->type()->IsA(*type)) {
                        found = comp.get();
                        break;
                    }
                if (!found) {
                    ctx.Error(Quoted(target->name) + " has no component " +
                              (cj.is_object() && cj.contains("type") ? JsonText::Quote(cj["type"])
                                                                     : std::string("(no type given)")));
                    continue;
                }
                pending.push_back({found, &cj, ctx.file, ctx.path, &both});
            }
            if (!comps.is_array()) ctx.Error("expected an array of components");
        }
    }

    // The parsed prefab file, read once per load (a file that failed is
    // not read again).
    const Json* ReadPrefab(const std::string& prefabPath, LoadContext& ctx) {
        auto it = prefabs.find(prefabPath);
        if (it != prefabs.end()) {
            if (!it->second) ctx.Error("the prefab " + Quoted(prefabPath) + " failed to load (see its first use)");
            return it->second.get();
        }
        std::unique_ptr<Json>& slot = prefabs[prefabPath];
        std::string text, err;
        if (!Files::ReadText(Files::Join(assetsDir, prefabPath), SceneLoader::MAX_FILE_BYTES,
                             "SceneLoader::MAX_FILE_BYTES", text, err)) {
            ctx.Error("cannot read the prefab " + Quoted(prefabPath) + ": " + err);
            return nullptr;
        }
        CountPrefabUses(text);
        auto parsed = std::make_unique<Json>();
        if (!JsonText::Parse(text, *parsed, err)) {
            if (errors.size() < errorLimit) errors.push_back(prefabPath + ": " + err);
            ctx.Error("the prefab " + Quoted(prefabPath) + " is not valid");
            return nullptr;
        }
        slot = std::move(parsed);
        return slot.get();
    }

    // A template object for a {"prefab": path} field value: built once per
    // load under a hidden, inactive holder, so it never wakes.
    GameObject* Template(const std::string& prefabPath, LoadContext& ctx) {
        auto it = templates.find(prefabPath);
        if (it != templates.end()) return it->second;
        GameObject*& slot = templates[prefabPath];
        if (!Enter(prefabPath, 0, ctx)) return nullptr;
        if (!holder && Room(ctx)) {
            holder = world.CreateInScene(scene, "[templates]", nullptr);
            holder->hidden = true;
            holder->SetActive(false);
        }
        const Json* prefab = holder ? ReadPrefab(prefabPath, ctx) : nullptr;
        if (prefab) {
            scopes.push_back(std::make_unique<IdScope>());
            LoadContext inside = Context(prefabPath, "", scopes.back().get());
            slot = BuildObject(*prefab, &holder->transform(), inside, *scopes.back(), 1);
        }
        expanding.pop_back();
        return slot;
    }

    void FillFields() {
        // One context while the file and the scope stay the same (as they do
        // for runs of components), its path set for each component.
        LoadContext ctx;
        const IdScope* ctxScope = nullptr;
        // Templates built while filling add to the list; walk by index.
        // Problems and type look-ups so far before each entry, for the
        // first instances' turns.
        std::vector<std::pair<size_t, size_t>> before;
        before.reserve(pending.size());
        size_t nextMaster = 0;
        for (size_t i = 0;; ++i) {
            for (; nextMaster < masters.size() && masters[nextMaster].pendingEnd <= i; ++nextMaster) {
                const Master& m = masters[nextMaster];
                const auto [errorsBefore, lookupsBefore] =
                    m.pendingBegin < before.size() ? before[m.pendingBegin] : std::pair(errors.size(), typeLookups);
                CopyFields(m, errorsBefore, lookupsBefore);
            }
            if (i >= pending.size()) break;
            before.emplace_back(errors.size(), typeLookups);
            // What reading needs is taken first: reading may add entries, which moves the list.
            const PendingFields& entry = pending[i];
            if (entry.copied) continue;
            Component* const component = entry.component;
            const Json* const data = entry.data;
            const PendingFields& text = entry.textOf == PendingFields::NONE ? entry : pending[entry.textOf];
            if (!ctxScope || entry.scope != ctxScope || text.file != ctx.file) {
                ctx = Context(text.file, text.path, entry.scope);
                ctxScope = entry.scope;
            }
            ctx.path = text.path;
            const TypeInfo* type = component->type();
            for (auto it = data->begin(); it != data->end(); ++it) {
                const std::string& key = it.key();
                if (key == "type" || key == "id" || key == "enabled") continue;
                LoadContext::Scope s(ctx, key);
                const FieldInfo* f = type->FindField(key);
                if (!f) {
                    ctx.Error("unknown field " + Quoted(key) + " of " + type->name);
                    continue;
                }
                ReadField(*f, f->owner->self(component), it.value(), ctx);
            }
        }
    }

    World& world;
    Scene& scene;
    const std::string& assetsDir;
    std::vector<std::string>& errors;
    const size_t errorLimit;
    IdScope sceneScope;
    std::vector<std::unique_ptr<IdScope>> scopes;
    std::vector<PendingFields> pending;
    std::map<std::string, std::unique_ptr<Json>> prefabs;
    std::map<std::string, GameObject*> templates;
    std::vector<std::string> expanding;  // prefab paths being built, outermost first
    // Every prefab expansion begun, with its depth, in order.
    std::vector<std::pair<std::string, int>> entered;
    std::vector<Object*> built;  // objects and components in the order they were made
    std::vector<Master> masters;
    std::unordered_map<std::string, size_t> masterOf;  // prefab path -> its first instance in masters
    std::unordered_map<std::string, int> uses;         // prefab path -> how often the files read name it
    size_t typeLookups = 0;
    GameObject* holder = nullptr;
    size_t made = 0;
    bool full = false;
};

}  // namespace

bool SceneLoader::LoadText(World& world, Scene& scene, const std::string& assetsDir, const std::string& fileLabel,
                           std::string_view text, std::vector<std::string>& errors) {
    Json root;
    std::string error;
    if (!JsonText::Parse(text, root, error)) {
        errors.push_back(fileLabel + ": " + error);
        return false;
    }
    Builder builder(world, scene, assetsDir, errors);
    builder.CountPrefabUses(text);
    world.SuspendWake();
    bool ok = builder.Run(fileLabel, root);
    world.ResumeWake();
    return ok;
}

GameObject* SceneLoader::InstantiatePersistent(World& world, const std::string& assetsDir,
                                              const std::string& prefabPath, std::vector<std::string>& errors) {
    // Built in a scene of its own, then moved: a failure discards all of it.
    Scene& staging = world.CreateScene(prefabPath, -1);
    const std::string text = Json{{"objects", Json::array({Json{{"prefab", prefabPath}}})}}.dump();
    if (!LoadText(world, staging, assetsDir, prefabPath, text, errors)) {
        world.DiscardScene(staging);
        return nullptr;
    }
    GameObject* root = nullptr;
    for (const auto& o : world.objects())
        if (&o->scene() == &staging && !o->transform().parent() && !o->hidden) root = o.get();
    std::vector<GameObject*> roots;
    for (const auto& o : world.objects())
        if (&o->scene() == &staging && !o->transform().parent()) roots.push_back(o.get());
    for (GameObject* r : roots) world.DontDestroyOnLoad(r);
    // The emptied scene goes at the next compaction.
    world.DiscardScene(staging);
    for (GameObject* r : roots) world.RefreshActive(*r);
    return root;
}

bool SceneLoader::LoadFile(World& world, Scene& scene, const std::string& assetsDir, const std::string& relativePath,
                           std::vector<std::string>& errors) {
    std::string text, err;
    if (!Files::CheckAssetPath(relativePath, err)) {
        errors.push_back(JsonText::Cut(relativePath) + ": not an asset path: " + err);
        return false;
    }
    if (!Files::ReadText(Files::Join(assetsDir, relativePath), MAX_FILE_BYTES, "SceneLoader::MAX_FILE_BYTES", text,
                         err)) {
        errors.push_back(relativePath + ": cannot read the scene file: " + err);
        return false;
    }
    return LoadText(world, scene, assetsDir, relativePath, text, errors);
}

}  // namespace droplet
