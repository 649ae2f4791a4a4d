/*
 * Feeds script lines to the running game and reports on each command. A ScriptSource hands out
 * lines, either from a queue filled at once or from a thread that reads standard input.
 * ScriptRunner::step() is called once per frame: it counts down a running wait, then pulls lines
 * and passes them to run() until one starts a wait, the script ends or no line has arrived yet.
 * Commands act through the Director's event dispatcher or through the hooks given by the program.
 */
#include "ScriptRunner.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "NodeDump.h"
#include "ScriptCommand.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

using namespace engine;

namespace {

// The constructor reads the stream to its end and keeps no reference to it, which is why the open
// functions below may pass a local stream. It never reports `pending`: an empty queue means the
// end.
class LinesSource : public ScriptSource {
public:
    explicit LinesSource(std::istream& in) {
        std::string line;
        while (std::getline(in, line)) lines_.push_back(line);
    }
    bool next(std::string& line, bool, bool& pending) override {
        pending = false;
        if (lines_.empty()) return false;
        line = lines_.front();
        lines_.pop_front();
        return true;
    }

private:
    std::deque<std::string> lines_;
};

// Reads standard input on its own thread so a window keeps drawing while nothing arrives. The
// reader waits on the input and on a stop pipe, so closing the source stops and joins it: nothing
// is ever read into a source that is gone, however late the input ends.
class StdinSource : public ScriptSource {
public:
    StdinSource() {
        // Without the stop pipe the reader could not be woken for closing, so no thread is started
        // and the source counts as ended.
        if (::pipe(stop_) != 0) {
            std::fprintf(stderr, "ludo: cannot watch standard input (%s)\n", std::strerror(errno));
            eof_ = true;
            return;
        }
        // Started in the constructor's body, when the mutex, the condition variable and the queue
        // the thread uses have all been constructed, although they are declared after it.
        reader_ = std::thread([this] { readLines(); });
    }
    ~StdinSource() override {
        // True only when the pipe failed, in which case there is nothing to wake, join or close.
        if (!reader_.joinable()) return;
        const char wake = 1;
        while (::write(stop_[1], &wake, 1) < 0 && errno == EINTR) {
        }
        // The join comes before the closes: the thread may still be polling the pipe until it
        // ends.
        reader_.join();
        ::close(stop_[0]);
        ::close(stop_[1]);
    }
    bool next(std::string& line, bool block, bool& pending) override {
        std::unique_lock<std::mutex> lock(mutex_);
        // Woken by a new line or by the end of input; without the second condition a blocked
        // caller would hang once the input closes.
        if (block) ready_.wait(lock, [this] { return !lines_.empty() || eof_; });
        pending = false;
        // Queued lines are handed out before the end is looked at, so lines that came in just
        // before the input closed are not lost.
        if (!lines_.empty()) {
            line = lines_.front();
            lines_.pop_front();
            return true;
        }
        if (!eof_) pending = true;
        return false;
    }

private:
    void readLines() {
        // Holds the unfinished end of a line between reads: "wait 1\nta" followed by "p 5 5\n"
        // pushes "wait 1" and then "tap 5 5".
        std::string partial;
        char buffer[4096];
        for (;;) {
            pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(watched, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            // Tested before the input, so closing wins even when more input is ready.
            if (watched[1].revents) return;  // the source is closing
            if (!watched[0].revents) continue;
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            // Zero is the end of the input and a negative count an error; both end the script
            // after the lines already read.
            if (got <= 0) break;
            partial.append(buffer, size_t(got));
            size_t start = 0;
            for (size_t nl; (nl = partial.find('\n', start)) != std::string::npos; start = nl + 1) {
                push(partial.substr(start, nl - start));
            }
            partial.erase(0, start);
        }
        if (!partial.empty()) push(partial);  // a last line with no newline
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so a waiter cannot miss the change between testing its condition and
        // going to sleep.
        eof_ = true;
        ready_.notify_one();
    }
    void push(std::string line) {
        // The lock is released on return; readLines() must not hold it when calling here, since
        // the mutex is not recursive.
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(std::move(line));
        ready_.notify_one();
    }

    int stop_[2] = {-1, -1};
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::string> lines_;
    bool eof_ = false;
};

}  // namespace

std::unique_ptr<ScriptSource> openScriptFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read script '" + path + "'";
        return nullptr;
    }
    return std::make_unique<LinesSource>(in);
}

std::unique_ptr<ScriptSource> openScriptText(const std::string& text) {
    std::istringstream in(text);
    return std::make_unique<LinesSource>(in);
}

std::unique_ptr<ScriptSource> openScriptStdin() { return std::make_unique<StdinSource>(); }

// Takes over the source and the hooks. The two streams are only borrowed: they are not closed here
// and must outlive the runner.
ScriptRunner::ScriptRunner(std::unique_ptr<ScriptSource> source, DriverHooks hooks, FILE* out, FILE* err)
    : source_(std::move(source)), hooks_(std::move(hooks)), out_(out), err_(err) {}

// Counts the error without ending the script; main.cpp turns a count above zero into exit code 1.
void ScriptRunner::fail(const std::string& message) {
    ++errors_;
    std::fprintf(err_, "script:%d: %s\n", lineNumber_, message.c_str());
    std::fflush(err_);
}

bool ScriptRunner::step(float dt, bool block) {
    if (finished_) return false;
    // A wait runs round(S / dt) frames: stop once less than half a frame is left.
    if (waitLeft_ > dt * 0.5) {
        // With dt = 1/60, `wait 0.05` covers three frames: the step that reads it leaves 0.033,
        // the next two leave 0.017 and about 0, and the fourth prints the answer and reads on.
        waitLeft_ -= dt;
        return true;
    }
    waitLeft_ = 0;
    // A wait answers once its frames have run, so whoever reads the answer sees what they did.
    if (!waitAnswer_.empty()) {
        std::fprintf(out_, "%s\n", waitAnswer_.c_str());
        std::fflush(out_);
        waitAnswer_.clear();
    }
    std::string line;
    bool pending = false;
    // Commands up to the next wait run within one step, with no frame between them, so a dump
    // right after a tap shows the scene before it has ticked again.
    while (source_->next(line, block, pending)) {
        ++lineNumber_;
        if (run(line)) {
            waitLeft_ -= dt;  // this frame is the first of the wait
            return !finished_;
        }
        if (finished_) return false;
    }
    // With `pending` set the script is only idle: step() returns true and asks again next frame.
    if (!pending) finished_ = true;
    return !finished_;
}

bool ScriptRunner::run(const std::string& rawLine) {
    ScriptCommand c;
    std::string error;
    // The comma expression reports the error and then yields false, which lets step() go on with
    // the next line.
    if (!parseScriptLine(rawLine, c, error)) return fail(error), false;
    using Kind = ScriptCommand::Kind;
    if (c.kind == Kind::Blank) return false;
    Director* director = Director::getInstance();
    EventDispatcher* input = director->getEventDispatcher();
    auto done = [&] {
        std::fprintf(out_, "ok %s\n", c.line.c_str());
        // Flushed at once, because a program reading the answers through a pipe may wait for this
        // one before it sends more.
        std::fflush(out_);
    };
    const Vec2 view(float(c.x), float(c.y));
    auto touch = [&](TouchPhase phase) {
        // The finger id is always 0, so separate down, move and up commands form one gesture. The
        // point is passed both in world and in window coordinates.
        input->dispatchTouch(phase, 0, director->getOpenGLView()->windowToWorld(view), view);
    };

    switch (c.kind) {
        case Kind::Blank:
            return false;
        case Kind::Wait:
            // A wait of zero or less lets no frame pass and is answered on the spot.
            if (c.x <= 0) return done(), false;
            waitAnswer_ = "ok " + c.line;
            waitLeft_ = c.x;
            return true;
        case Kind::Tap:
            touch(TouchPhase::Began);
            touch(TouchPhase::Ended);
            done();
            return false;
        case Kind::Touch:
            touch(c.word == "down" ? TouchPhase::Began : c.word == "move" ? TouchPhase::Moved : TouchPhase::Ended);
            done();
            return false;
        case Kind::Back:
            input->dispatchKey(KeyCode::KEY_BACK, true);
            input->dispatchKey(KeyCode::KEY_BACK, false);
            done();
            return false;
        case Kind::Type:
            // Hooks may be left empty, and calling an empty std::function throws, so each is
            // tested before use.
            if (!hooks_.typeText) return fail("no text entry in this build"), false;
            hooks_.typeText(c.text);
            done();
            return false;
        case Kind::Key:
            if (!hooks_.key || !hooks_.key(c.word)) return fail("key takes done or backspace"), false;
            done();
            return false;
        case Kind::Host:
            if (!hooks_.hostEvent || !hooks_.hostEvent(c.word, c.arg)) {
                return fail("unknown host event '" + c.word + "'"), false;
            }
            done();
            return false;
        case Kind::Dump: {
            const std::string json = dumpRunningScene();
            // For "-" the JSON line itself is the answer and no "ok" line follows.
            if (c.word == "-") {
                std::fprintf(out_, "%s\n", json.c_str());
                std::fflush(out_);
                return false;
            }
            FILE* f = std::fopen(c.word.c_str(), "wb");
            if (!f) return fail("cannot write '" + c.word + "'"), false;
            std::fwrite(json.data(), 1, json.size(), f);
            std::fputc('\n', f);
            std::fclose(f);
            done();
            return false;
        }
        case Kind::Screenshot:
            if (!hooks_.screenshot || !hooks_.screenshot(c.word)) return fail("screenshot to '" + c.word + "' failed"), false;
            done();
            return false;
        case Kind::Quit:
            // Answered before the quit hook runs, so the reply is out before the program starts to
            // end.
            done();
            finished_ = true;
            if (hooks_.quit) hooks_.quit();
            return false;
    }
    return false;
}
