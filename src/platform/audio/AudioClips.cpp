/*
 * Keeps one process-wide table of clips by name, built on first use and shared by all the
 * functions here without a lock.
 */
#include "platform/audio/AudioClips.h"

#include <map>

#include "platform/core/Assert.h"

namespace droplet {

namespace {
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Library() {
    // The transparent comparator lets Find search by string_view without building a string.
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> library;
    return library;
}
}  // namespace

void AudioClips::Register(const std::string& name, std::shared_ptr<const AudioClip> clip) {
    DROPLET_ASSERT(clip != nullptr, "register a clip, not null");
    // A repeated name replaces the entry; holders of the old clip keep it alive.
    Library()[name] = std::move(clip);
}

std::shared_ptr<const AudioClip> AudioClips::Find(std::string_view name) {
    auto it = Library().find(name);
    return it == Library().end() ? nullptr : it->second;
}

std::vector<std::string> AudioClips::Names() {
    std::vector<std::string> names;
    for (const auto& entry : Library()) names.push_back(entry.first);
    return names;
}

void AudioClips::Clear() { Library().clear(); }

}  // namespace droplet
