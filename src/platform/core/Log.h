#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace droplet {

// The debug log: one line per call, never shown to the player. Lines go to
// the active capture (tests, the driver), to the log file once one is open
// (the app opens it natively) and to stderr only while the terminal is on
// (--verbose; on the web stderr is the browser console). By default they go
// nowhere.
class Log {
public:
    // Writes one line. A trailing newline is added; embedded newlines are kept.
    static void Write(std::string_view text);

    // Sends the lines from now on to a file, replacing what it held; each
    // line reaches the file as it is written. Closes the file open before.
    // On failure returns false with the system's reason and the log has no
    // file.
    static bool OpenFile(const std::string& path, std::string& error);
    static void CloseFile();
    // The open log file's path, or empty.
    static const std::string& FilePath();

    // Echoes every line to stderr too (off by default).
    static void SetTerminal(bool on);

private:
    friend class LogCapture;
    static std::vector<std::string>* capture;
};

// Collects every log line written while it is alive (the lines still reach
// the file and the terminal). Captures nest: the innermost one receives the
// lines.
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
