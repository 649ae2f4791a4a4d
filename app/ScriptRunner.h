// Runs an automation script, one command a line, '#' for comments, against the running game:
//   wait S | tap X Y | touch down|move|up X Y | back | type TEXT | key done|backspace |
//   host EVENT [ARG] | dump FILE|- | screenshot FILE | quit
// The runner is stepped once per frame before the frame ticks; `wait` lets frames pass.
// Every command run prints one line (a wait once its frames have run); a bad line prints an error
// with its line number and the script goes on.
#pragma once
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Where script lines come from: a whole file, or standard input as lines arrive.
class ScriptSource {
public:
    virtual ~ScriptSource() = default;
    // Next line into `line`; false at the end. With `block`, waits for a line that has not arrived.
    // Without it, returns false and sets `pending` when none has arrived yet.
    virtual bool next(std::string& line, bool block, bool& pending) = 0;
};

std::unique_ptr<ScriptSource> openScriptFile(const std::string& path, std::string& error);
std::unique_ptr<ScriptSource> openScriptText(const std::string& text);
std::unique_ptr<ScriptSource> openScriptStdin();

struct DriverHooks {
    std::function<bool(const std::string& event, const std::string& arg)> hostEvent;
    std::function<bool(const std::string& path)> screenshot;
    std::function<void(const std::string& text)> typeText;
    std::function<bool(const std::string& key)> key;  // "done", "backspace"
    std::function<void()> quit;
};

class ScriptRunner {
public:
    ScriptRunner(std::unique_ptr<ScriptSource> source, DriverHooks hooks, FILE* out = stdout, FILE* err = stderr);
    // Runs commands until one lets game time pass. `block` waits for stdin lines (headless runs,
    // so game time stands still while the program outside thinks). False once the script is over.
    bool step(float dt, bool block);
    bool finished() const { return finished_; }
    int errors() const { return errors_; }

private:
    bool run(const std::string& line);  // true: the command lets time pass now
    void fail(const std::string& message);

    std::unique_ptr<ScriptSource> source_;
    DriverHooks hooks_;
    FILE* out_;
    FILE* err_;
    int lineNumber_ = 0;
    int errors_ = 0;
    double waitLeft_ = 0;
    std::string waitAnswer_;  // printed once the running wait's frames have run
    bool finished_ = false;
};
