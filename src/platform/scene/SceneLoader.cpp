#include "platform/scene/SceneLoader.h"

#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {

using Json = nlohmann::json;

constexpr int MAX_PREFAB_DEPTH = 16;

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
};

// Records the position of the first syntax error.
class ErrorFinder : public nlohmann::json_sax<Json> {
public:
    size_t position = 0;
    std::string what;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& ex) override {
        position = pos;
        // The parser's own reason, without its prefix and position.
        std::string w = ex.what();
        size_t k = w.find("syntax error");
        what = k == std::string::npos ? w : w.substr(k);
        return false;
    }
};

class Builder {
public:
    Builder(World& target, Scene& into, const std::string& assets, std::vector<std::string>& errorsOut)
        : world(target), scene(into), assetsDir(assets), errors(errorsOut) {}

    bool Run(const std::string& file, const Json& root) {
        size_t before = errors.size();
        LoadContext ctx = Context(file, "");
        if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
            ctx.Error("a scene file is an object with an \"objects\" array");
            return false;
        }
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "objects" && it.key() != "name") {
                LoadContext::Scope s(ctx, it.key());
                ctx.Error("unknown key '" + it.key() + "'");
            }
        const Json& objects = root["objects"];
        for (size_t i = 0; i < objects.size(); ++i)
            BuildObject(objects[i], nullptr, file, "/objects/" + std::to_string(i), sceneScope, 0);
        FillFields();
        return errors.size() == before;
    }

private:
    LoadContext Context(const std::string& file, const std::string& path, IdScope* scope = nullptr) {
        LoadContext ctx;
        ctx.file = file;
        ctx.path = path;
        ctx.errors = &errors;
        ctx.resolve = [scope](const std::string& id) { return scope ? scope->Find(id) : nullptr; };
        ctx.resolveType = [this](const std::string& typeName, std::string& error) { return FirstOfType(typeName, error); };
        ctx.loadTemplate = [this](const std::string& prefab, LoadContext& at) { return Template(prefab, at); };
        return ctx;
    }

    // The first component of the type among the objects built so far (all
    // of them by the time fields are filled).
    Object* FirstOfType(const std::string& typeName, std::string& error) {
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
        LoadContext::Scope s(ctx, "id");
        if (!id.is_string() || id.get<std::string>().empty()) {
            ctx.Error("an id is a non-empty string");
            return;
        }
        const std::string key = id.get<std::string>();
        auto found = scope.where.find(key);
        if (found != scope.where.end()) {
            ctx.Error("duplicate id '" + key + "' (first used at " + found->second + ")");
            return;
        }
        scope.ids[key] = o;
        scope.where[key] = ctx.path.substr(0, ctx.path.size() - 3);
    }

    // Applies name, tag, layer, active and transform keys to an object.
    void ApplyObjectKeys(GameObject& o, const Json& j, LoadContext& ctx) {
        if (j.contains("name")) {
            LoadContext::Scope s(ctx, "name");
            Codec<std::string>::Read(o.name, j["name"], ctx);
        }
        if (j.contains("tag")) {
            LoadContext::Scope s(ctx, "tag");
            Codec<std::string>::Read(o.tag, j["tag"], ctx);
        }
        if (j.contains("layer")) {
            LoadContext::Scope s(ctx, "layer");
            int layer = o.layer();
            Codec<int>::Read(layer, j["layer"], ctx);
            if (layer < 0 || layer > 31)
                ctx.Error("layer " + std::to_string(layer) + " is outside 0..31");
            else
                o.SetLayer(layer);
        }
        if (j.contains("active")) {
            LoadContext::Scope s(ctx, "active");
            bool active = o.activeSelf();
            Codec<bool>::Read(active, j["active"], ctx);
            o.SetActive(active);
        }
        if (j.contains("transform")) ApplyTransform(o.transform(), j["transform"], ctx);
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
                ctx.Error("unknown transform key '" + it.key() + "'");
            }
        }
    }

    GameObject* BuildObject(const Json& j, Transform* parent, const std::string& file, const std::string& path,
                            IdScope& scope, int depth) {
        LoadContext ctx = Context(file, path, &scope);
        if (!j.is_object()) {
            ctx.Error("expected an object, got " + std::string(j.type_name()));
            return nullptr;
        }
        if (j.contains("prefab")) return BuildInstance(j, parent, file, path, scope, depth);
        static const char* keys[] = {"id", "name", "tag", "layer", "active", "transform", "components", "children"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) {
                LoadContext::Scope s(ctx, it.key());
                ctx.Error("unknown key '" + it.key() + "'" + (it.key() == "overrides" ? " (only prefab instances have overrides)" : ""));
            }
        }
        GameObject* o = world.CreateInScene(scene, "GameObject", parent);
        ApplyObjectKeys(*o, j, ctx);
        if (j.contains("id")) Register(scope, j["id"], o, ctx);
        if (j.contains("components")) {
            LoadContext::Scope s(ctx, "components");
            const Json& comps = j["components"];
            if (!comps.is_array()) ctx.Error("expected an array of components");
            for (size_t i = 0; comps.is_array() && i < comps.size(); ++i) {
                LoadContext::Scope c(ctx, std::to_string(i));
                BuildComponent(*o, comps[i], ctx, scope);
            }
        }
        if (j.contains("children")) {
            const Json& kids = j["children"];
            if (!kids.is_array()) {
                LoadContext::Scope s(ctx, "children");
                ctx.Error("expected an array of objects");
            }
            for (size_t i = 0; kids.is_array() && i < kids.size(); ++i)
                BuildObject(kids[i], &o->transform(), file, path + "/children/" + std::to_string(i), scope, depth);
        }
        return o;
    }

    void BuildComponent(GameObject& o, const Json& j, LoadContext& ctx, IdScope& scope) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            ctx.Error("a component is an object with a \"type\" name");
            return;
        }
        const std::string typeName = j["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || !type->isComponent || !type->create) {
            LoadContext::Scope s(ctx, "type");
            ctx.Error("unknown component type '" + typeName + "'");
            return;
        }
        Component* added = o.AddComponent(type->create());
        if (j.contains("enabled")) {
            // Waking is suspended while building, so this calls nothing yet.
            LoadContext::Scope s(ctx, "enabled");
            bool enabled = true;
            Codec<bool>::Read(enabled, j["enabled"], ctx);
            added->SetEnabled(enabled);
        }
        if (j.contains("id")) Register(scope, j["id"], added, ctx);
        pending.push_back({added, &j, ctx.file, ctx.path, &scope});
    }

    GameObject* BuildInstance(const Json& j, Transform* parent, const std::string& file, const std::string& path,
                              IdScope& scope, int depth) {
        LoadContext ctx = Context(file, path, &scope);
        static const char* keys[] = {"prefab", "id", "name", "tag", "layer", "active", "transform", "overrides"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) {
                LoadContext::Scope s(ctx, it.key());
                ctx.Error("unknown key '" + it.key() + "' in a prefab instance");
            }
        }
        LoadContext::Scope ps(ctx, "prefab");
        if (!j["prefab"].is_string()) {
            ctx.Error("expected the prefab's asset path");
            return nullptr;
        }
        if (depth >= MAX_PREFAB_DEPTH) {
            ctx.Error("prefabs nest deeper than " + std::to_string(MAX_PREFAB_DEPTH) + " levels (a prefab that holds itself?)");
            return nullptr;
        }
        const std::string prefabPath = j["prefab"].get<std::string>();
        const Json* prefab = ReadPrefab(prefabPath, ctx);
        if (!prefab) return nullptr;
        scopes.push_back(std::make_unique<IdScope>());
        IdScope& local = *scopes.back();
        GameObject* root = BuildObject(*prefab, parent, prefabPath, "", local, depth + 1);
        if (!root) return nullptr;
        LoadContext here = Context(file, path, &scope);
        ApplyObjectKeys(*root, j, here);
        if (j.contains("id")) {
            Register(scope, j["id"], root, here);
            if (j["id"].is_string() && !j["id"].get<std::string>().empty())
                ExportIds(scope, j["id"].get<std::string>(), local, here);
        }
        if (j.contains("overrides")) ApplyOverrides(*root, j["overrides"], here, local, scope);
        return root;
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
                Transform* t = root.transform().Find(childPath);
                if (!t) {
                    LoadContext::Scope p(ctx, "path");
                    ctx.Error("the prefab has no child '" + childPath + "'");
                    continue;
                }
                target = &t->gameObject();
            }
            for (auto it = o.begin(); it != o.end(); ++it) {
                static const char* keys[] = {"path", "name", "tag", "layer", "active", "transform", "components"};
                bool known = false;
                for (const char* k : keys) known = known || it.key() == k;
                if (!known) {
                    LoadContext::Scope k(ctx, it.key());
                    ctx.Error("unknown key '" + it.key() + "' in an override");
                }
            }
            ApplyObjectKeys(*target, o, ctx);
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
                    ctx.Error("'" + target->name + "' has no component " +
                              (cj.is_object() && cj.contains("type") ? cj["type"].dump() : std::string("(no type given)")));
                    continue;
                }
                pending.push_back({found, &cj, ctx.file, ctx.path, &both});
            }
            if (!comps.is_array()) ctx.Error("expected an array of components");
        }
    }

    const Json* ReadPrefab(const std::string& prefabPath, LoadContext& ctx) {
        auto it = prefabs.find(prefabPath);
        if (it != prefabs.end()) return it->second.get();
        std::string text, err;
        if (!Files::ReadText(Files::Join(assetsDir, prefabPath), text, err)) {
            ctx.Error("cannot read the prefab '" + prefabPath + "': " + err);
            return nullptr;
        }
        auto parsed = std::make_unique<Json>(Json::parse(text, nullptr, false));
        if (parsed->is_discarded()) {
            errors.push_back(prefabPath + ": " + SceneLoader::DescribeParseError(text));
            return nullptr;
        }
        return (prefabs[prefabPath] = std::move(parsed)).get();
    }

    // A template object for a {"prefab": path} field value: built once per
    // load under a hidden, inactive holder, so it never wakes.
    GameObject* Template(const std::string& prefabPath, LoadContext& ctx) {
        auto it = templates.find(prefabPath);
        if (it != templates.end()) return it->second;
        if (!holder) {
            holder = world.CreateInScene(scene, "[templates]", nullptr);
            holder->hidden = true;
            holder->SetActive(false);
        }
        const Json* prefab = ReadPrefab(prefabPath, ctx);
        if (!prefab) return templates[prefabPath] = nullptr;
        scopes.push_back(std::make_unique<IdScope>());
        GameObject* t = BuildObject(*prefab, &holder->transform(), prefabPath, "", *scopes.back(), 1);
        return templates[prefabPath] = t;
    }

    void FillFields() {
        // Templates built while filling add to the list; walk by index.
        for (size_t i = 0; i < pending.size(); ++i) {
            PendingFields p = pending[i];
            LoadContext ctx = Context(p.file, p.path, p.scope);
            const TypeInfo* type = p.component->type();
            for (auto it = p.data->begin(); it != p.data->end(); ++it) {
                const std::string& key = it.key();
                if (key == "type" || key == "id" || key == "enabled") continue;
                LoadContext::Scope s(ctx, key);
                const FieldInfo* f = type->FindField(key);
                if (!f) {
                    ctx.Error("unknown field '" + key + "' of " + type->name);
                    continue;
                }
                ReadField(*f, f->owner->self(p.component), it.value(), ctx);
            }
        }
    }

    World& world;
    Scene& scene;
    const std::string& assetsDir;
    std::vector<std::string>& errors;
    IdScope sceneScope;
    std::vector<std::unique_ptr<IdScope>> scopes;
    std::vector<PendingFields> pending;
    std::map<std::string, std::unique_ptr<Json>> prefabs;
    std::map<std::string, GameObject*> templates;
    GameObject* holder = nullptr;
};

}  // namespace

std::string SceneLoader::DescribeParseError(std::string_view text) {
    ErrorFinder finder;
    Json::sax_parse(text, &finder, nlohmann::detail::input_format_t::json, false);
    size_t line = 1, column = 1;
    size_t end = std::min(finder.position > 0 ? finder.position - 1 : 0, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
           (finder.what.empty() ? std::string("syntax error") : finder.what);
}

bool SceneLoader::LoadText(World& world, Scene& scene, const std::string& assetsDir, const std::string& fileLabel,
                           std::string_view text, std::vector<std::string>& errors) {
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        errors.push_back(fileLabel + ": " + DescribeParseError(text));
        return false;
    }
    Builder builder(world, scene, assetsDir, errors);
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
    if (!Files::ReadText(Files::Join(assetsDir, relativePath), text, err)) {
        errors.push_back(relativePath + ": cannot read the scene file: " + err);
        return false;
    }
    return LoadText(world, scene, assetsDir, relativePath, text, errors);
}

}  // namespace droplet
