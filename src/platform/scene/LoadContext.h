#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace droplet {

class Object;
class GameObject;

// What a field reader needs while filling fields from scene data: where it
// is (for messages), how to resolve ids, and how to load a template.
struct LoadContext {
    // Problems listed for one file; those past it are summed up in one line.
    static constexpr size_t MAX_ERRORS = 100;
    // Longest segment of a JSON path in a message, in bytes.
    static constexpr size_t MAX_SEGMENT = 60;

    std::string file;
    std::string path;  // JSON path of the value being read, e.g. /objects/0/components/1/speed
    std::vector<std::string>* errors = nullptr;
    // Errors are listed while the list is shorter than this; the reader of a
    // file sets it to the list's size at its start plus MAX_ERRORS.
    size_t errorLimit = MAX_ERRORS;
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

    // Adds "file: /json/path: message" to errors. Past errorLimit one line
    // says that more problems were left out, and the rest are dropped.
    void Error(const std::string& message) const {
        if (!errors || errors->size() > errorLimit) return;
        if (errors->size() == errorLimit)
            errors->push_back(file + ": more than " + std::to_string(MAX_ERRORS) +
                              " problems; the rest are not listed (the limit, LoadContext::MAX_ERRORS)");
        else
            errors->push_back(file + ": " + (path.empty() ? "/" : path) + ": " + message);
    }

    // Appends a segment (cut to MAX_SEGMENT bytes) to the path while in scope.
    class Scope {
    public:
        Scope(LoadContext& context, const std::string& segment) : ctx(context), saved(context.path.size()) {
            ctx.path += '/';
            if (segment.size() <= MAX_SEGMENT) {
                ctx.path += segment;
            } else {
                ctx.path.append(segment, 0, MAX_SEGMENT);
                ctx.path += "...";
            }
        }
        ~Scope() { ctx.path.resize(saved); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LoadContext& ctx;
        size_t saved;
    };
};

}  // namespace droplet
