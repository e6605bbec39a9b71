/*
 * Keeps the builders of named shapes and hands out the meshes they make. Get finds the builder by
 * name, then looks under the text key of all parameters for a mesh still held somewhere, and
 * builds only when there is none. The one Library behind Lib() is shared by all the static
 * methods.
 */
#include "platform/render/MeshLibrary.h"

#include <cstdio>
#include <map>
#include <set>

#include "platform/core/Log.h"

namespace droplet {

namespace {
struct Library {
    std::map<std::string, MeshLibrary::Builder> builders;
    std::map<std::string, std::weak_ptr<const Mesh>> built;
    std::set<std::string> reported;
};
Library& Lib() {
    // Constructed on the first call, so even a Register during static initialisation finds it
    // ready.
    static Library lib;
    return lib;
}
}  // namespace

std::string MeshParams::Key() const {
    char buf[160];
    // A box of size 1, 2, 3 gives "box|1,2,3|0|0|0|0". Values that agree to six significant digits
    // share a key, and so a mesh.
    std::snprintf(buf, sizeof buf, "|%.6g,%.6g,%.6g|%.6g|%.6g|%.6g|%d", static_cast<double>(size.x),
                  static_cast<double>(size.y), static_cast<double>(size.z), static_cast<double>(radius),
                  static_cast<double>(height), static_cast<double>(tube), segments);
    return mesh + buf;
}

void MeshLibrary::Register(const std::string& name, Builder builder) {
    Library& lib = Lib();
    // The '|' in the prefix compared below keeps "box" from also dropping the meshes of a name
    // such as "boxy". Holders of an old mesh keep it.
    lib.builders[name] = std::move(builder);
    // Meshes built by an older builder of this name are not handed out again.
    for (auto it = lib.built.begin(); it != lib.built.end();)
        it = it->first.compare(0, name.size() + 1, name + "|") == 0 ? lib.built.erase(it) : std::next(it);
}

bool MeshLibrary::Has(const std::string& name) { return Lib().builders.count(name) != 0; }

std::shared_ptr<const Mesh> MeshLibrary::Get(const MeshParams& params) {
    Library& lib = Lib();
    auto b = lib.builders.find(params.mesh);
    if (b == lib.builders.end()) {
        // insert reports true only for a name not seen before, which limits the log to one line
        // per name.
        if (lib.reported.insert(params.mesh).second)
            Log::Write("MeshLibrary: no mesh named '" + params.mesh + "'; known meshes: " + [] {
                std::string s;
                for (auto& n : Names()) s += (s.empty() ? "" : ", ") + n;
                return s.empty() ? std::string("none (is the content registered?)") : s;
            }());
        return nullptr;
    }
    std::string key = params.Key();
    // std::map keeps this reference valid while a builder that itself calls Get adds other
    // entries.
    auto& slot = lib.built[key];
    if (auto alive = slot.lock()) return alive;
    auto mesh = std::make_shared<Mesh>(b->second(params));
    if (mesh->name.empty()) mesh->name = params.mesh;
    mesh->RecalculateBounds();
    slot = mesh;
    return mesh;
}

std::vector<std::string> MeshLibrary::Names() {
    std::vector<std::string> names;
    for (auto& [name, builder] : Lib().builders) names.push_back(name);
    return names;
}

}  // namespace droplet
