#include "Url.h"

#include <functional>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "Log.h"

extern char** environ;

namespace engine {
namespace {

struct UrlOpenerState {
    std::mutex mutex;
    UrlOpenerMode mode = UrlOpenerMode::System;
    std::function<bool(const std::string&)> recordedAnswer = [](const std::string&) { return true; };
    std::vector<std::string> opened;
    std::vector<pid_t> unfinished;  // openers still running when we stopped waiting
};

UrlOpenerState& state() {
    static UrlOpenerState s;
    return s;
}

bool acceptable(const std::string& url) {
    if (url.empty() || url[0] == '-') return false;
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

// Collects openers that outlived our wait so they do not linger as zombies.
void reapFinished(std::vector<pid_t>& pids) {
    for (auto it = pids.begin(); it != pids.end();) {
        int status = 0;
        if (::waitpid(*it, &status, WNOHANG) != 0)
            it = pids.erase(it);
        else
            ++it;
    }
}

bool openWithSystem(const std::string& url, std::vector<pid_t>& unfinished) {
    reapFinished(unfinished);
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    const int spawnError = ::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (spawnError != 0) {
        log("openURL: cannot start xdg-open: %s", std::strerror(spawnError));
        return false;
    }
    // xdg-open hands the link to the desktop and exits; its status says whether that worked. One
    // that takes longer has found a handler (it is running it), so we stop waiting and say yes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            const bool opened = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!opened) log("openURL: xdg-open could not open %s", url.c_str());
            return opened;
        }
        if (done < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            unfinished.push_back(pid);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

void setUrlOpenerMode(UrlOpenerMode mode) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().mode = mode;
}

UrlOpenerMode getUrlOpenerMode() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().mode;
}

bool openURL(const std::string& url) {
    if (!acceptable(url)) {
        log("openURL: refused a malformed link (%zu bytes)", url.size());
        return false;
    }
    std::lock_guard<std::mutex> lock(state().mutex);
    UrlOpenerState& s = state();
    if (s.mode == UrlOpenerMode::Record) {
        s.opened.push_back(url);
        const bool opened = s.recordedAnswer(url);
        log("openURL: %s (%s)", url.c_str(), opened ? "opened" : "not opened");
        return opened;
    }
    s.opened.push_back(url);
    return openWithSystem(url, s.unfinished);
}

void setRecordedOpenAnswer(bool opened) {
    setRecordedOpenRule([opened](const std::string&) { return opened; });
}

void setRecordedOpenRule(std::function<bool(const std::string& url)> answer) {
    if (!answer) answer = [](const std::string&) { return true; };
    std::lock_guard<std::mutex> lock(state().mutex);
    state().recordedAnswer = std::move(answer);
}

std::vector<std::string> openedUrls() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().opened;
}

void clearOpenedUrls() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().opened.clear();
}

}  // namespace engine
