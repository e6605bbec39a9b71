/*
 * Writes applied events as text lines to a C stream. The first failure after a successful Open is
 * logged and remembered in failed, which later calls leave set, so Close can report on the whole
 * recording; a later successful Open clears it.
 */
#include "platform/input/InputRecorder.h"

#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/input/InputEventText.h"

namespace droplet {

InputRecorder::~InputRecorder() { Close(); }

bool InputRecorder::Open(const std::string& path) {
    Close();
    file = std::fopen(path.c_str(), "w");
    if (!file) {
        Log::Write("input recording: cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    filePath = path;
    failed = false;
    if (std::fprintf(file, "%s\n", InputEventText::HEADER) < 0) Fail("write");
    return true;
}

void InputRecorder::Write(uint64_t frame, const InputEvent& event) {
    if (!file) return;
    std::string line = InputEventText::Format(frame, event);
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) Fail("write");
}

void InputRecorder::Flush() {
    if (file && std::fflush(file) != 0) Fail("flush");
}

bool InputRecorder::Close() {
    if (!file) return !failed;
    // Buffered lines may meet a write error only here, so it must count before the result is
    // returned.
    if (std::fflush(file) != 0) Fail("flush");
    if (std::fclose(file) != 0) Fail("close");
    // Cleared even when fclose failed, since the stream may not be used again; a second Close,
    // such as the destructor's, then just returns the result.
    file = nullptr;
    return !failed;
}

void InputRecorder::Fail(const char* what) {
    if (failed) return;
    failed = true;
    Log::Write("input recording: " + std::string(what) + " failed for " + filePath + ": " + std::strerror(errno) +
               "; the recording is incomplete");
}

}  // namespace droplet
