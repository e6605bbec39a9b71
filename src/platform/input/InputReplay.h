#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"

namespace droplet {

// Recorded input (the InputEventText form) played back frame by frame. The
// whole recording is read and checked when it is loaded: a bad line (or one
// longer than MAX_LINE_BYTES) gets one log line naming the file and the line
// number and quoting its start, and the replay stops there (the events
// before it still play, nothing after it does).
class InputReplay {
public:
    // Largest recording file, in bytes.
    static constexpr size_t MAX_FILE_BYTES = size_t(16) << 20;
    // Longest line, in bytes (an event line is a few dozen).
    static constexpr size_t MAX_LINE_BYTES = 256;

    // Reads a recording file. False (logged) when it cannot be read or does
    // not start with the header: then nothing plays.
    bool Load(const std::string& path);
    // The same for text in memory; name is what log lines call it.
    bool LoadText(std::string_view text, const std::string& name);

    // Appends, in order, the events due at or before frame (1 = the first
    // frame of the replay) that were not taken yet.
    void TakeFrame(uint64_t frame, std::vector<InputEvent>& out);
    // Every loaded event has been taken.
    bool finished() const { return next >= entries.size(); }
    // A bad line cut the recording short.
    bool stoppedEarly() const { return cut; }
    size_t eventCount() const { return entries.size(); }

private:
    struct Entry {
        uint64_t frame;
        InputEvent event;
    };
    std::vector<Entry> entries;
    size_t next = 0;
    bool cut = false;
};

}  // namespace droplet
