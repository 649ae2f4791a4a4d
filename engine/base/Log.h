// The game's one log function: printf-style, no levels, one line per call.
// Lines go to standard error; a test can capture them with LogCapture.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives every log line (without the newline) while installed; for tests and the driver.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);
// When true (the default) lines are also written to standard error.
void setLogToStderr(bool on);

// Collects log lines for the lifetime of the object (tests). Worker threads may log while a
// test reads, so reads take a copy under the log's lock.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines() const;
    bool contains(const std::string& fragment) const;
    void clear();

private:
    std::vector<std::string> lines_;
};

}  // namespace engine
