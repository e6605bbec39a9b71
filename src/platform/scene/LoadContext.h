#pragma once
#include <functional>
#include <string>
#include <vector>

namespace droplet {

class Object;
class GameObject;

// What a field reader needs while filling fields from scene data: where it
// is (for messages), how to resolve ids, and how to load a template.
struct LoadContext {
    std::string file;
    std::string path;  // JSON path of the value being read, e.g. /objects/0/components/1/speed
    std::vector<std::string>* errors = nullptr;
    // Whether read-only run-time state may be written: never from scene
    // files, and by the driver's set (a debugging tool).
    bool allowState = false;
    // An object or component by id, or null.
    std::function<Object*(const std::string& id)> resolve;
    // The first component of a registered type in the scene being loaded,
    // in creation order; null when there is none. Sets error when the type
    // is not a registered component type.
    std::function<Object*(const std::string& typeName, std::string& error)> resolveType;
    // A template object built from a prefab file, or null (the error is
    // reported at the place of the field that names it).
    std::function<GameObject*(const std::string& prefabPath, LoadContext& at)> loadTemplate;

    void Error(const std::string& message) const {
        if (errors) errors->push_back(file + ": " + (path.empty() ? "/" : path) + ": " + message);
    }

    // Appends a segment to the path while in scope.
    class Scope {
    public:
        Scope(LoadContext& context, const std::string& segment) : ctx(context), saved(context.path.size()) {
            ctx.path += "/" + segment;
        }
        ~Scope() { ctx.path.resize(saved); }

    private:
        LoadContext& ctx;
        size_t saved;
    };
};

}  // namespace droplet
