#include "ScriptRunner.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "NodeDump.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

using namespace engine;

namespace {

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

// Reads standard input on its own thread so a window keeps drawing while nothing arrives.
class StdinSource : public ScriptSource {
public:
    StdinSource() {
        reader_ = std::thread([this] {
            std::string line;
            while (std::getline(std::cin, line)) {
                std::lock_guard<std::mutex> lock(mutex_);
                lines_.push_back(line);
                ready_.notify_one();
            }
            std::lock_guard<std::mutex> lock(mutex_);
            eof_ = true;
            ready_.notify_one();
        });
        reader_.detach();  // a blocked read cannot be interrupted; the process end takes it
    }
    bool next(std::string& line, bool block, bool& pending) override {
        std::unique_lock<std::mutex> lock(mutex_);
        if (block) ready_.wait(lock, [this] { return !lines_.empty() || eof_; });
        pending = false;
        if (!lines_.empty()) {
            line = lines_.front();
            lines_.pop_front();
            return true;
        }
        if (!eof_) pending = true;
        return false;
    }

private:
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::string> lines_;
    bool eof_ = false;
};

std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

bool parseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value);
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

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

ScriptRunner::ScriptRunner(std::unique_ptr<ScriptSource> source, DriverHooks hooks, FILE* out, FILE* err)
    : source_(std::move(source)), hooks_(std::move(hooks)), out_(out), err_(err) {}

void ScriptRunner::fail(const std::string& message) {
    ++errors_;
    std::fprintf(err_, "script:%d: %s\n", lineNumber_, message.c_str());
    std::fflush(err_);
}

bool ScriptRunner::step(float dt, bool block) {
    if (finished_) return false;
    // A wait runs round(S / dt) frames: stop once less than half a frame is left.
    if (waitLeft_ > dt * 0.5) {
        waitLeft_ -= dt;
        return true;
    }
    waitLeft_ = 0;
    std::string line;
    bool pending = false;
    while (source_->next(line, block, pending)) {
        ++lineNumber_;
        if (run(line)) {
            waitLeft_ -= dt;  // this frame is the first of the wait
            return !finished_;
        }
        if (finished_) return false;
    }
    if (!pending) finished_ = true;
    return !finished_;
}

bool ScriptRunner::run(const std::string& rawLine) {
    const std::string line = trim(rawLine);
    if (line.empty() || line[0] == '#') return false;
    const std::vector<std::string> w = splitWords(line);
    const std::string& cmd = w[0];
    Director* director = Director::getInstance();
    EventDispatcher* input = director->getEventDispatcher();
    auto done = [&] {
        std::fprintf(out_, "ok %s\n", line.c_str());
        std::fflush(out_);
    };
    auto point = [&](size_t at, Vec2& view) {
        double x = 0, y = 0;
        if (w.size() != at + 2 || !parseNumber(w[at], x) || !parseNumber(w[at + 1], y)) return false;
        view = Vec2(float(x), float(y));
        return true;
    };
    auto touch = [&](TouchPhase phase, const Vec2& view) {
        input->dispatchTouch(phase, 0, director->getOpenGLView()->windowToWorld(view), view);
    };

    if (cmd == "wait") {
        double seconds = 0;
        if (w.size() != 2 || !parseNumber(w[1], seconds) || seconds < 0) {
            fail("wait takes a number of seconds");
            return false;
        }
        done();
        waitLeft_ = seconds;
        return seconds > 0;
    }
    if (cmd == "tap") {
        Vec2 view;
        if (!point(1, view)) return fail("tap takes X Y in window pixels"), false;
        touch(TouchPhase::Began, view);
        touch(TouchPhase::Ended, view);
        done();
        return false;
    }
    if (cmd == "touch") {
        Vec2 view;
        if (w.size() < 2 || !point(2, view)) return fail("touch takes down|move|up X Y"), false;
        if (w[1] == "down") touch(TouchPhase::Began, view);
        else if (w[1] == "move") touch(TouchPhase::Moved, view);
        else if (w[1] == "up") touch(TouchPhase::Ended, view);
        else return fail("touch takes down|move|up X Y"), false;
        done();
        return false;
    }
    if (cmd == "back") {
        input->dispatchKey(KeyCode::KEY_BACK, true);
        input->dispatchKey(KeyCode::KEY_BACK, false);
        done();
        return false;
    }
    if (cmd == "type") {
        const std::string text = trim(line.substr(4));
        if (!hooks_.typeText) return fail("no text entry in this build"), false;
        hooks_.typeText(text);
        done();
        return false;
    }
    if (cmd == "key") {
        if (w.size() != 2 || !hooks_.key || !hooks_.key(w[1])) return fail("key takes done or backspace"), false;
        done();
        return false;
    }
    if (cmd == "host") {
        if (w.size() < 2 || w.size() > 3) return fail("host takes EVENT [ARG]"), false;
        if (!hooks_.hostEvent || !hooks_.hostEvent(w[1], w.size() == 3 ? w[2] : "")) {
            return fail("unknown host event '" + w[1] + "'"), false;
        }
        done();
        return false;
    }
    if (cmd == "dump") {
        if (w.size() != 2) return fail("dump takes FILE or -"), false;
        const std::string json = dumpRunningScene();
        if (w[1] == "-") {
            std::fprintf(out_, "%s\n", json.c_str());
            std::fflush(out_);
            return false;
        }
        FILE* f = std::fopen(w[1].c_str(), "wb");
        if (!f) return fail("cannot write '" + w[1] + "'"), false;
        std::fwrite(json.data(), 1, json.size(), f);
        std::fputc('\n', f);
        std::fclose(f);
        done();
        return false;
    }
    if (cmd == "screenshot") {
        if (w.size() != 2) return fail("screenshot takes FILE"), false;
        if (!hooks_.screenshot || !hooks_.screenshot(w[1])) return fail("screenshot to '" + w[1] + "' failed"), false;
        done();
        return false;
    }
    if (cmd == "quit") {
        done();
        finished_ = true;
        if (hooks_.quit) hooks_.quit();
        return false;
    }
    fail("unknown command '" + cmd + "'");
    return false;
}
