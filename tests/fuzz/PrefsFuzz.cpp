// The save file: whatever it holds, loading keeps what is good, and what is
// saved then loads back the same.
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "platform/prefs/FilePrefsStore.h"

using namespace droplet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpGame();
    const std::string folder = fuzz::ScratchAssets() + "prefs";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directory(folder);
    fuzz::WriteScratch("prefs/" + std::string(FilePrefsStore::FILE_NAME),
                       std::string_view(reinterpret_cast<const char*>(data), size));

    FilePrefsStore store(folder);
    const PrefsValues loaded = store.Load();
    fuzz::Require(store.Save(loaded), "saving what was loaded failed");
    fuzz::Require(FilePrefsStore(folder).Load() == loaded, "a saved file loads back differently");
    return 0;
}
