/*
 * Loads one scene or prefab into a private world, lets its components generate their meshes and
 * saves these to the files their MeshFilters name. SceneTextFor first brings both kinds of file
 * into scene form, so a single loading path serves them. The order matters: the scene is
 * activated, then the OnValidate hooks run, and only then are the filters looked through for
 * meshes. A file that cannot be loaded ends the bake, while a problem with one mesh is counted and
 * the rest are still written.
 */
#include "app/MeshBake.h"

#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/render/MeshFile.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {

// A prefab file holds one object; a scene file a list of them.
bool SceneTextFor(const std::string& assetsDir, const std::string& file, std::string& text, std::string& error) {
    std::string raw;
    if (!Files::CheckAssetPath(file, error) ||
        !Files::ReadText(Files::Join(assetsDir, file), SceneLoader::MAX_FILE_BYTES, "SceneLoader::MAX_FILE_BYTES", raw,
                         error))
        return false;
    nlohmann::json root;
    if (!JsonText::Parse(raw, root, error)) return false;
    const bool scene = root.is_object() && root.contains("objects");
    // A prefab is wrapped in a scene of one object that refers to it by file name; dump adds the
    // quotes and escapes the name. The parsed root serves only to tell the two kinds apart.
    text = scene ? raw : "{\"objects\": [{\"prefab\": " + nlohmann::json(file).dump() + "}]}";
    return true;
}

// Makes the folder of an asset file; false with error.
bool MakeFolderOf(const std::string& path, std::string& error) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return true;
    // A result other than zero is an error number, which strerror puts into words.
    if (int rc = Files::MakeFolders(path.substr(0, slash))) {
        error = std::strerror(rc);
        return false;
    }
    return true;
}

// Every component of the world now, in creation order (the hooks may add
// objects; those are not run).
std::vector<Component*> AllComponents(const World& world) {
    // The pointers are copied out so that the caller's loop does not walk the world's own lists
    // while a hook adds to them.
    std::vector<Component*> list;
    for (const auto& object : world.objects())
        for (const auto& c : object->components()) list.push_back(c.get());
    return list;
}

}  // namespace

int MeshBake::Bake(const std::string& assetsDir, const std::string& file, std::FILE* out) {
    World world(1);
    world.scenes.LoadBuildList(assetsDir);
    std::string text, error;
    if (!SceneTextFor(assetsDir, file, text, error)) {
        std::fprintf(out, "%s: cannot be read: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    Scene& scene = world.CreateScene(file, -1);
    std::vector<std::string> errors;
    if (!SceneLoader::LoadText(world, scene, assetsDir, file, text, errors)) {
        for (const std::string& e : errors) std::fprintf(out, "%s\n", e.c_str());
        return 1;
    }
    world.ActivateScene(scene);
    for (Component* c : AllComponents(world)) c->OnValidate();

    int problems = 0;
    // The list is made again here, so filters on objects that the hooks have just added are
    // included.
    for (Component* c : AllComponents(world)) {
        auto* filter = dynamic_cast<MeshFilter*>(c);
        if (!filter || !filter->sharedMesh()) continue;
        const std::string where = file + ": " + filter->gameObject().PathName();
        if (filter->mesh.empty()) {
            std::fprintf(out, "%s: a generated mesh whose MeshFilter names no mesh file is not kept\n", where.c_str());
            ++problems;
            continue;
        }
        const std::string path = Files::Join(assetsDir, filter->mesh);
        // The order counts: the name is checked before a folder is made for it, and the folder
        // must exist before the file is written. The first step that fails sets error and skips
        // the others.
        if (!Files::CheckAssetPath(filter->mesh, error) || !MakeFolderOf(path, error) ||
            !MeshFile::Write(*filter->sharedMesh(), path, error)) {
            std::fprintf(out, "%s: cannot write %s: %s\n", where.c_str(), filter->mesh.c_str(), error.c_str());
            ++problems;
            continue;
        }
        std::fprintf(out, "%s: wrote %s (%zu vertices, %d triangles)\n", where.c_str(), filter->mesh.c_str(),
                     filter->sharedMesh()->vertices.size(), filter->sharedMesh()->triangleCount());
    }
    return problems == 0 ? 0 : 1;
}

}  // namespace droplet
