// One line of an automation script, read into a command without touching the game: the words,
// checked for count and numbers. Pure and safe on any bytes (the fuzzers feed it garbage).
#pragma once
#include <string>
#include <vector>

struct ScriptCommand {
    enum class Kind { Blank, Wait, Tap, Touch, Back, Type, Key, Host, Dump, Screenshot, Quit };
    Kind kind = Kind::Blank;
    std::string line;               // the line without surrounding whitespace
    double x = 0, y = 0;            // tap and touch: window pixels; wait: seconds in x
    std::string word;               // touch: down|move|up; key: the key; host: the event; dump, screenshot: the file
    std::string arg;                // host: the event's argument (may be empty)
    std::string text;               // type: the text
};

// Any whitespace counts as blank (vertical tab and form feed too); '#' starts a comment line.
// False with `error` set (the message the driver prints) for a line it cannot run.
bool parseScriptLine(const std::string& raw, ScriptCommand& out, std::string& error);
