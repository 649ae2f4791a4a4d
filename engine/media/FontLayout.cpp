/*
 * Splits text into paragraphs at newlines and then fills lines greedily, word by word, asking the
 * supplied measure for the width of each candidate. Words that do not fit on a line of their own
 * are cut, and the last piece starts the next line so that following words can join it.
 */
#include "FontLayout.h"

namespace engine {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte character at 0
// gives 2.
size_t nextCodePoint(const std::string& s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

void trimTrailingSpaces(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

// Cuts a word too wide for any line into pieces that fit (at least one character each).
void cutWord(std::string word, float maxWidth, const TextMeasure& measure, std::vector<std::string>& lines,
             std::string& rest) {
    while (!word.empty() && measure(word) > maxWidth) {
        // The first character is taken unmeasured, so the loop always advances. With one unit per
        // character and a width of 3, "abcdefgh" gives the lines "abc" and "def" and leaves "gh"
        // in rest.
        size_t fit = nextCodePoint(word, 0);
        for (size_t next = nextCodePoint(word, fit); fit < word.size() && measure(word.substr(0, next)) <= maxWidth;
             next = nextCodePoint(word, next)) {
            fit = next;
            if (next >= word.size()) break;
        }
        if (fit >= word.size()) break;
        lines.push_back(word.substr(0, fit));
        word.erase(0, fit);
    }
    rest = word;
}

void wrapParagraph(const std::string& paragraph, float maxWidth, const TextMeasure& measure,
                   std::vector<std::string>& lines) {
    if (maxWidth <= 0 || measure(paragraph) <= maxWidth) {
        lines.push_back(paragraph);
        return;
    }
    std::string line, spaces;
    size_t i = 0;
    while (i < paragraph.size()) {
        if (paragraph[i] == ' ') {
            spaces += ' ';
            ++i;
            continue;
        }
        size_t end = paragraph.find(' ', i);
        if (end == std::string::npos) end = paragraph.size();
        const std::string word = paragraph.substr(i, end - i);
        i = end;
        const std::string candidate = line + spaces + word;
        // Pending spaces live on only inside the candidate, so they vanish if the word moves to a
        // new line. With width 5, "ab cde fg" becomes "ab", "cde" and "fg".
        spaces.clear();
        if (measure(candidate) <= maxWidth) {
            line = candidate;
            continue;
        }
        if (!line.empty()) {
            trimTrailingSpaces(line);
            lines.push_back(line);
            line.clear();
        }
        cutWord(word, maxWidth, measure, lines, line);
    }
    lines.push_back(line + spaces);
}

}  // namespace

std::vector<std::string> breakLines(const std::string& text, float maxWidth, const TextMeasure& measure) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string clean;
        for (char c : paragraph)
            if (c != '\r') clean += c;
        // Adds at least one line even for an empty paragraph, so "a\n" gives "a" and "".
        wrapParagraph(clean, maxWidth, measure, lines);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace engine
