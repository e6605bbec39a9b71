/*
 * Loads a whole recording up front and then hands its events out by frame. LoadText turns each
 * line into an entry, in file order with frame numbers that never go down, and TakeFrame advances
 * one cursor through them. A bad line ends loading but keeps the entries before it, which
 * stoppedEarly reports.
 */
#include "platform/input/InputReplay.h"

#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/input/InputEventText.h"

namespace droplet {

namespace {

// The carriage return is dropped as well, so a file with CRLF line ends still matches the header.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

bool InputReplay::Load(const std::string& path) {
    std::string text, error;
    if (!Files::ReadText(path, MAX_FILE_BYTES, "InputReplay::MAX_FILE_BYTES", text, error)) {
        // A failed load also discards the previous recording, so finished() is true at once.
        entries.clear();
        next = 0;
        cut = false;
        Log::Write("replay " + path + ": cannot read it: " + error + "; nothing is replayed");
        return false;
    }
    return LoadText(text, path);
}

bool InputReplay::LoadText(std::string_view text, const std::string& name) {
    entries.clear();
    next = 0;
    cut = false;
    int lineNumber = 0;
    bool sawHeader = false;
    uint64_t lastFrame = 0;
    size_t pos = 0;
    // The comparison includes the end so that empty text still makes one pass; that blank line is
    // skipped and the missing header is reported below.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trimmed(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        auto stop = [&](const std::string& why) {
            Log::Write("replay " + name + ":" + std::to_string(lineNumber) + ": " + why +
                       "; the replay stops before this line");
            cut = true;
        };
        if (line.size() > MAX_LINE_BYTES) {
            stop("the line is longer than " + std::to_string(MAX_LINE_BYTES) +
                 " bytes (the limit, InputReplay::MAX_LINE_BYTES): '" + JsonText::Cut(line) + "'");
            // An overlong line before the header means there is no recording (false); after it,
            // the earlier events still play (true).
            return sawHeader;
        }
        if (!sawHeader) {
            if (line != InputEventText::HEADER) {
                stop(std::string("expected the header '") + InputEventText::HEADER + "', got '" +
                     JsonText::Cut(line) + "'");
                return false;
            }
            sawHeader = true;
            continue;
        }
        uint64_t frame = 0;
        InputEvent event;
        std::string error;
        if (!InputEventText::Parse(line, frame, event, error)) {
            stop(error);
            return true;
        }
        // Equal frames are fine, but a lower one is not: TakeFrame stops at the first entry that
        // is not due, so a frame 3 behind a frame 5 would play late.
        if (frame < lastFrame) {
            stop("frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame) +
                 "; lines must be in frame order");
            return true;
        }
        lastFrame = frame;
        entries.push_back({frame, event});
    }
    if (!sawHeader) {
        Log::Write("replay " + name + ": empty: expected the header '" + InputEventText::HEADER +
                   "'; nothing is replayed");
        cut = true;
        return false;
    }
    return true;
}

// For entries at frames 1, 1 and 4, frame 1 takes two events, frames 2 and 3 take none and frame 4
// takes the last. Taking earlier frames as well catches up if the caller skips some.
void InputReplay::TakeFrame(uint64_t frame, std::vector<InputEvent>& out) {
    while (next < entries.size() && entries[next].frame <= frame) out.push_back(entries[next++].event);
}

}  // namespace droplet
