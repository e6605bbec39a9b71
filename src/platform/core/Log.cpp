#include "platform/core/Log.h"

#include <cstdio>

namespace droplet {

std::vector<std::string>* Log::capture = nullptr;
bool Log::muted = false;

void Log::Write(std::string_view text) {
    if (capture) {
        capture->emplace_back(text);
        return;
    }
    if (muted) return;
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

void Log::SetMuted(bool value) { muted = value; }

LogCapture::LogCapture() : previous(Log::capture) { Log::capture = &lines; }

LogCapture::~LogCapture() { Log::capture = previous; }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& line : lines)
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace droplet
