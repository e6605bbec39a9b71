/*
 * Gives repeated harness calls in one process a shared setup and a writable asset copy. The
 * folder's path and a done flag live for the whole process, so the copying and registration happen
 * once. Files written for one input stay there until overwritten or removed.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/registration/RegisterComponents.h"
#include "content/RenderContent.h"
#include "platform/core/Log.h"

namespace droplet::fuzz {

namespace {

std::string made;

void RemoveScratch() {
    std::error_code ignored;
    // The error code keeps a failed removal from throwing during exit.
    if (!made.empty()) std::filesystem::remove_all(made, ignored);
}

}  // namespace

const std::string& ScratchAssets() {
    if (!made.empty()) return made;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/droplet-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
    Require(::mkdtemp(pattern.data()) != nullptr, "cannot make a scratch folder from " + pattern);
    std::filesystem::copy(DROPLET_FUZZ_ASSETS, pattern, std::filesystem::copy_options::recursive);
    made = pattern + "/";
    std::atexit(RemoveScratch);
    return made;
}

void SetUpGame() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterGameTypes();
    RegisterRenderContent();
}

void WriteScratch(const std::string& relative, std::string_view text) {
    // The parent folder must already exist, since opening a stream creates no folders.
    std::ofstream out(ScratchAssets() + relative, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    Require(out.good(), "cannot write " + ScratchAssets() + relative);
}

std::vector<std::string_view> Sections(const uint8_t* data, size_t size, size_t count) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    // With count 3, "a\n%%\nb" gives "a", "b" and an empty part. The views point into data and are
    // valid only as long as it is.
    while (parts.size() + 1 < count) {
        size_t cut = rest.find("\n%%\n");
        if (cut == std::string_view::npos) break;
        parts.push_back(rest.substr(0, cut));
        rest.remove_prefix(cut + 4);
    }
    parts.push_back(rest);
    parts.resize(count);
    return parts;
}

void Require(bool ok, const std::string& message) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", message.c_str());
    std::abort();
}

}  // namespace droplet::fuzz
