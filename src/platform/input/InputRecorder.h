#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/input/InputEvent.h"

namespace droplet {

// Writes applied input events to a file in the InputEventText form, one
// line per event. The input system owns it while a recording runs.
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Creates (or empties) the file and writes the header. Returns false,
    // with one log line, when the file cannot be written.
    bool Open(const std::string& path);
    // Appends one event line. A write failure is logged once.
    void Write(uint64_t frame, const InputEvent& event);
    // Pushes buffered lines to the file; the input system calls it after
    // every frame that wrote something, so a crash loses at most one frame.
    void Flush();
    // Closes the file; true when every line since Open reached it.
    bool Close();
    bool isOpen() const { return file != nullptr; }

private:
    void Fail(const char* what);

    std::FILE* file = nullptr;
    std::string filePath;
    bool failed = false;
};

}  // namespace droplet
