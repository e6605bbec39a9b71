/*
 * Sends each log line to as many as three places held in static state: the innermost live capture,
 * the open file and stderr. Captures link through their saved previous pointers, so they must be
 * destroyed in reverse order of construction.
 */
#include "platform/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace droplet {

namespace {

std::FILE* file = nullptr;
std::string filePath;
bool terminal = false;

void WriteLine(std::FILE* to, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), to);
    std::fputc('\n', to);
}

}  // namespace

std::vector<std::string>* Log::capture = nullptr;

void Log::Write(std::string_view text) {
    if (capture) capture->emplace_back(text);
    if (file) {
        WriteLine(file, text);
        // Flushed per line so that lines already written survive a crash of the program.
        std::fflush(file);
    }
    if (terminal) WriteLine(stderr, text);
}

bool Log::OpenFile(const std::string& path, std::string& error) {
    CloseFile();
    file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    // Reached only after a successful open; after a failed one the path stays empty, as CloseFile
    // left it.
    filePath = path;
    return true;
}

void Log::CloseFile() {
    if (file) std::fclose(file);
    file = nullptr;
    filePath.clear();
}

const std::string& Log::FilePath() { return filePath; }

void Log::SetTerminal(bool on) { terminal = on; }

LogCapture::LogCapture() : previous(Log::capture) { Log::capture = &lines; }

LogCapture::~LogCapture() { Log::capture = previous; }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// A line that holds the fragment twice still counts once.
int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& line : lines)
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace droplet
