#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace droplet {

// The debug log: one line per call, never shown to the player.
// Natively it goes to stderr, on the web to the browser console (through
// stderr). Tests capture it with LogCapture.
class Log {
public:
    // Writes one line. A trailing newline is added; embedded newlines are kept.
    static void Write(std::string_view text);

    // While muted, lines are dropped unless a capture is active (benchmarks).
    static void SetMuted(bool muted);

private:
    friend class LogCapture;
    static std::vector<std::string>* capture;
    static bool muted;
};

// Collects every log line written while it is alive, instead of printing
// them. Captures nest: the innermost one receives the lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines; }
    // True when some captured line contains the fragment.
    bool Contains(std::string_view fragment) const;
    // Number of captured lines that contain the fragment.
    int Count(std::string_view fragment) const;
    void Clear() { lines.clear(); }

private:
    std::vector<std::string> lines;
    std::vector<std::string>* previous;
};

}  // namespace droplet
