#pragma once
// What the fuzz harnesses share: a scratch copy of the built asset folder
// that inputs may write files into, the sections of an input, and a check
// that stops the run loudly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace droplet::fuzz {

// A folder holding a copy of the build's assets (DROPLET_FUZZ_ASSETS), made
// on first use and removed when the process ends. Ends in '/'.
const std::string& ScratchAssets();
// Registers the game's types and content and mutes the log, once.
void SetUpGame();
// Replaces the file at path (relative to ScratchAssets()) with text.
void WriteScratch(const std::string& relative, std::string_view text);
// The input split at lines that hold only "%%": at most `count` parts
// (the last one takes the rest), missing ones empty.
std::vector<std::string_view> Sections(const uint8_t* data, size_t size, size_t count);
// Aborts with the message when ok is false: a property the harness checks.
void Require(bool ok, const std::string& message);

}  // namespace droplet::fuzz
