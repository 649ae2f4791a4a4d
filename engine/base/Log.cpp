/*
 * Formats each call into one line, then writes it to standard error and passes it to the sink
 * under one mutex. Because the sink runs with that mutex held, LogCapture's sink appends without
 * locking while its readers lock. For the same reason a sink must not call setLogSink(),
 * setLogToStderr() or LogCapture's reading methods.
 */
#include "Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
LogSink& sinkSlot() {
    static LogSink sink;
    return sink;
}
bool& toStderr() {
    static bool on = true;
    return on;
}
// A sink that logs (directly or through a callee) must not re-enter itself.
thread_local bool inSink = false;
}  // namespace

void log(const char* format, ...) {
    // Longer lines are cut to 4095 characters plus the terminator.
    char buffer[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // Must come before the lock, which this thread already holds while its sink runs; the nested
    // line is dropped.
    if (inSink) return;
    std::lock_guard<std::mutex> lock(logMutex());
    if (toStderr()) std::fprintf(stderr, "%s\n", buffer);
    if (sinkSlot()) {
        inSink = true;
        sinkSlot()(buffer);
        inSink = false;
    }
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(logMutex());
    sinkSlot() = std::move(sink);
}

void setLogToStderr(bool on) {
    std::lock_guard<std::mutex> lock(logMutex());
    toStderr() = on;
}

LogCapture::LogCapture() {
    setLogSink([this](const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { setLogSink(nullptr); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(logMutex());
    return lines_;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(logMutex());
    lines_.clear();
}

bool LogCapture::contains(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(logMutex());
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
