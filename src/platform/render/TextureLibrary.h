#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/TextureImage.h"

namespace droplet {

// Named procedural textures ("checker", "noise", "white", "circle", ...).
// Content registers a generator per name at start-up; a picture is made on
// first use and kept for the rest of the run.
class TextureLibrary {
public:
    using Generator = std::function<TextureImage()>;

    // Adds or replaces a generator; a picture already made is dropped.
    static void Register(const std::string& name, Generator generator);
    static bool Has(const std::string& name);
    // The picture, or null (with one log line per unknown name).
    static std::shared_ptr<const TextureImage> Get(const std::string& name);
    // Registered names, sorted.
    static std::vector<std::string> Names();
};

}  // namespace droplet
