/*
 * Reads one script line in two forms: the trimmed line, and the words split from it. The first
 * word picks the command, and each branch checks its own word count and fills only the fields that
 * command uses. Nothing is carried from one line to the next, and what needs the running program,
 * such as whether a key or host event exists, is left to the caller.
 */
#include "ScriptCommand.h"

#include <cmath>
#include <cstdlib>

namespace {

// A fixed list does not depend on the locale and accepts negative char values, for which
// std::isspace is undefined.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::vector<std::string> splitWords(const std::string& line) {
    // A run of blanks yields no empty word, so parseScriptLine may look at w[0][0] once it knows
    // that the list is not empty.
    std::vector<std::string> words;
    std::string w;
    for (const char c : line) {
        if (!isBlank(c)) {
            w += c;
        } else if (!w.empty()) {
            words.push_back(w);
            w.clear();
        }
    }
    if (!w.empty()) words.push_back(w);
    return words;
}

bool parseNumber(const std::string& text, double& value) {
    // strtod reads up to the first NUL, so without this check an empty word would pass as 0 and
    // bytes after an embedded NUL would go unnoticed.
    if (text.empty() || text.find('\0') != std::string::npos) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole word must be used up, so "12px" fails. isfinite turns away "nan", "inf" and
    // overflowing input such as "1e999".
    return *end == '\0' && std::isfinite(value);
}

}  // namespace

bool parseScriptLine(const std::string& raw, ScriptCommand& out, std::string& error) {
    // Clears what an earlier line left in out. On failure kind may already be set, so the command
    // counts only when the result is true.
    out = ScriptCommand();
    out.line = trim(raw);
    const std::vector<std::string> w = splitWords(out.line);
    if (w.empty() || w[0][0] == '#') return true;
    const std::string& cmd = w[0];
    auto fail = [&error](const std::string& message) {
        error = message;
        return false;
    };
    // Wants exactly two numbers from word `at` to the end. The count is tested first, which keeps
    // the indexes in range: "tap 10 20" has 3 words and passes with at = 1.
    auto point = [&](size_t at) {
        return w.size() == at + 2 && parseNumber(w[at], out.x) && parseNumber(w[at + 1], out.y);
    };

    if (cmd == "wait") {
        out.kind = ScriptCommand::Kind::Wait;
        if (w.size() != 2 || !parseNumber(w[1], out.x) || out.x < 0) return fail("wait takes a number of seconds");
        return true;
    }
    if (cmd == "tap") {
        out.kind = ScriptCommand::Kind::Tap;
        return point(1) || fail("tap takes X Y in window pixels");
    }
    if (cmd == "touch") {
        out.kind = ScriptCommand::Kind::Touch;
        if (w.size() < 2 || !point(2) || (w[1] != "down" && w[1] != "move" && w[1] != "up")) {
            return fail("touch takes down|move|up X Y");
        }
        out.word = w[1];
        return true;
    }
    if (cmd == "back") {
        out.kind = ScriptCommand::Kind::Back;
        return true;
    }
    if (cmd == "type") {
        out.kind = ScriptCommand::Kind::Type;
        // Cut from the line rather than joined from the words, so inner spacing survives: "type a
        // b" gives "a  b". A bare "type" gives empty text.
        out.text = trim(out.line.substr(cmd.size()));
        return true;
    }
    if (cmd == "key") {
        out.kind = ScriptCommand::Kind::Key;
        if (w.size() != 2) return fail("key takes done or backspace");
        out.word = w[1];
        return true;
    }
    if (cmd == "host") {
        out.kind = ScriptCommand::Kind::Host;
        if (w.size() < 2 || w.size() > 3) return fail("host takes EVENT [ARG]");
        out.word = w[1];
        if (w.size() == 3) out.arg = w[2];
        return true;
    }
    if (cmd == "dump" || cmd == "screenshot") {
        const bool dump = cmd == "dump";
        out.kind = dump ? ScriptCommand::Kind::Dump : ScriptCommand::Kind::Screenshot;
        if (w.size() != 2) return fail(dump ? "dump takes FILE or -" : "screenshot takes FILE");
        out.word = w[1];
        return true;
    }
    if (cmd == "quit") {
        out.kind = ScriptCommand::Kind::Quit;
        return true;
    }
    return fail("unknown command '" + cmd + "'");
}
