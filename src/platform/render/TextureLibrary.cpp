/*
 * Makes named pictures on demand: registering stores a generator, the first lookup runs it and
 * keeps the result, and later lookups share that picture. The state is one function-local static,
 * built on first use, so registering works even during static initialisation.
 */
#include "platform/render/TextureLibrary.h"

#include <map>
#include <set>

#include "platform/core/Log.h"

namespace droplet {

namespace {
struct Library {
    std::map<std::string, TextureLibrary::Generator> generators;
    std::map<std::string, std::shared_ptr<const TextureImage>> made;
    std::set<std::string> reported;
};
Library& Lib() {
    static Library lib;
    return lib;
}
}  // namespace

void TextureLibrary::Register(const std::string& name, Generator generator) {
    Lib().generators[name] = std::move(generator);
    // The next Get runs the new generator; whoever holds the old picture keeps it alive through
    // its shared_ptr.
    Lib().made.erase(name);
}

bool TextureLibrary::Has(const std::string& name) { return Lib().generators.count(name) != 0; }

std::shared_ptr<const TextureImage> TextureLibrary::Get(const std::string& name) {
    Library& lib = Lib();
    auto made = lib.made.find(name);
    if (made != lib.made.end()) return made->second;
    auto g = lib.generators.find(name);
    if (g == lib.generators.end()) {
        if (lib.reported.insert(name).second) Log::Write("TextureLibrary: no texture named '" + name + "'");
        return nullptr;
    }
    auto image = std::make_shared<TextureImage>(g->second());
    if (!image->Valid()) {
        // Nothing is cached here, so each later Get runs the generator again and logs again.
        Log::Write("TextureLibrary: the generator of '" + name + "' made no valid picture");
        return nullptr;
    }
    lib.made[name] = image;
    return image;
}

std::vector<std::string> TextureLibrary::Names() {
    std::vector<std::string> names;
    for (auto& [name, g] : Lib().generators) names.push_back(name);
    return names;
}

}  // namespace droplet
