#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace droplet {

// The game's clip library, by name. Content fills it at start-up
// (RegisterGameAudio); sources look their clip up here when they play.
// Clips stay alive while any source or backend still uses them.
class AudioClips {
public:
    // Adds a clip, or replaces the one of that name.
    static void Register(const std::string& name, std::shared_ptr<const AudioClip> clip);
    // The clip of that name, or null.
    static std::shared_ptr<const AudioClip> Find(std::string_view name);
    // Registered names, sorted.
    static std::vector<std::string> Names();
    // Empties the library (tests).
    static void Clear();
};

}  // namespace droplet
