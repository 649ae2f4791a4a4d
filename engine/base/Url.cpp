/*
 * Checks a link, records it and then either starts xdg-open or asks a replaceable rule for the
 * answer, depending on the mode. The mode, the rule and the record share one mutex, which is
 * released before a process is started. The immediate result is returned, while `done` travels
 * through the main-thread queue, so it does not run inside openURL itself.
 */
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
#include "MainThread.h"

// Passed on to xdg-open, which learns about the desktop session from these variables.
extern char** environ;

namespace engine {
namespace {

// The mutex guards the other three members; take it before touching any of them.
struct UrlOpenerState {
    std::mutex mutex;
    UrlOpenerMode mode = UrlOpenerMode::System;
    std::function<bool(const std::string&)> recordedAnswer = [](const std::string&) { return true; };
    std::vector<std::string> opened;
};

UrlOpenerState& state() {
    static UrlOpenerState s;
    return s;
}

bool acceptable(const std::string& url) {
    if (url.empty() || url[0] == '-') return false;
    for (const char c : url) {
        // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20,
        // refusing links with UTF-8 text.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

// xdg-open hands the link to the desktop and exits; its status says whether that worked. One that
// takes longer has found a handler (it is running it) and counts as opened. A watcher thread waits
// for it, so the main thread never does; the outcome reaches `done` through the main-thread queue.
void watchOpener(pid_t pid, std::string url, std::function<void(bool)> done) {
    std::thread([pid, url = std::move(url), done = std::move(done)] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        bool answered = false;
        for (;;) {
            int status = 0;
            // Polls until the outcome has been reported, then blocks: WNOHANG returns 0 at once
            // while the process runs. Waiting on to the end is what keeps a finished opener from
            // staying behind as a zombie.
            const pid_t ended = ::waitpid(pid, &status, answered ? 0 : WNOHANG);
            // Errors other than an interruption, such as no such child, end the wait as well.
            // status is filled in only when ended equals pid, so that is tested first.
            if (ended == pid || (ended < 0 && errno != EINTR)) {
                // `done` was already told true at the deadline and must not be called twice.
                if (answered) return;
                const bool opened = ended == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
                if (!opened) log("openURL: xdg-open could not open %s", url.c_str());
                if (done) runOnMainThread([done, opened] { done(opened); });
                return;
            }
            if (!answered && std::chrono::steady_clock::now() >= deadline) {
                answered = true;  // still running: it found a handler; from now on only reap it
                if (done) runOnMainThread([done] { done(true); });
                continue;
            }
            if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }).detach();
}

// False when the opener cannot even start; the rest of the outcome arrives later.
bool openWithSystem(const std::string& url, std::function<void(bool)> done) {
    // The spawn call wants pointers to modifiable characters, hence local copies instead of a
    // literal and the const url.
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself and does not report through errno.
    const int spawnError = ::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (spawnError != 0) {
        log("openURL: cannot start xdg-open: %s", std::strerror(spawnError));
        return false;
    }
    watchOpener(pid, url, std::move(done));
    return true;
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

bool openURL(const std::string& url) { return openURL(url, nullptr); }

bool openURL(const std::string& url, std::function<void(bool opened)> done) {
    auto answer = [&done](bool opened) {
        if (done) runOnMainThread([done, opened] { done(opened); });
        return opened;
    };
    if (!acceptable(url)) {
        log("openURL: refused a malformed link (%zu bytes)", url.size());
        return answer(false);
    }
    std::unique_lock<std::mutex> lock(state().mutex);
    UrlOpenerState& s = state();
    s.opened.push_back(url);
    if (s.mode == UrlOpenerMode::Record) {
        // The rule runs with the mutex held, so it must not call openURL, openedUrls or the
        // setters here: they would lock the same mutex again.
        const bool opened = s.recordedAnswer(url);
        lock.unlock();
        log("openURL: %s (%s)", url.c_str(), opened ? "opened" : "not opened");
        return answer(opened);
    }
    lock.unlock();
    // `done` is passed as a copy, so it is still usable below if the start fails. After a
    // successful start only the watcher reports to it.
    if (openWithSystem(url, done)) return true;
    return answer(false);
}

void setRecordedOpenAnswer(bool opened) {
    setRecordedOpenRule([opened](const std::string&) { return opened; });
}

void setRecordedOpenRule(std::function<bool(const std::string& url)> answer) {
    // Calling an empty std::function throws, so an empty rule is replaced by one that accepts
    // links.
    if (!answer) answer = [](const std::string&) { return true; };
    std::lock_guard<std::mutex> lock(state().mutex);
    state().recordedAnswer = std::move(answer);
}

std::vector<std::string> openedUrls() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().opened;
}

// Forgets the record only; the mode and the rule stay as set.
void clearOpenedUrls() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().opened.clear();
}

}  // namespace engine
