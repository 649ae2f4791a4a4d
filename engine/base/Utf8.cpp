/*
 * Walks UTF-8 text byte by byte. Checking and cleaning decode sequences through sequenceLength,
 * whereas counting and cutting look only for lead bytes, which is quicker but relies on
 * well-formed input.
 */
#include "Utf8.h"

namespace engine {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed sequence starting at s[i], or 0 when it is not one.
size_t sequenceLength(const std::string& s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    unsigned long cp;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07;
    else return 0;
    // Tested before the loop, so a sequence cut off at the end is not read past the text.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if (!isContinuation(d)) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    // Smallest code point that needs n bytes, indexed by n. C0 AF decodes to 0x2F, below 0x80, and
    // is refused as overlong.
    static const unsigned long kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string utf8Sanitize(const std::string& text, const std::string& replacement) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t n = sequenceLength(text, i);
        if (n == 0) {
            out += replacement;
            // Moves on by one byte only, so that a valid character right after a broken one
            // survives: E2 82 'b' gives two replacements and then 'b'.
            ++i;
            continue;
        }
        out.append(text, i, n);
        i += n;
    }
    return out;
}

bool utf8IsValid(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const size_t n = sequenceLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

size_t utf8Length(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text)
        if (!isContinuation(c)) ++count;
    return count;
}

std::string utf8Prefix(const std::string& text, size_t count) {
    size_t i = 0;
    for (size_t seen = 0; i < text.size(); ++i) {
        if (isContinuation(static_cast<unsigned char>(text[i]))) continue;
        // Stops at the lead byte after the wanted characters: "héllo" with count 2 gives 3 bytes.
        // A count beyond the end returns the whole text.
        if (seen++ == count) break;
    }
    return text.substr(0, i);
}

bool utf8PopBack(std::string& text) {
    if (text.empty()) return false;
    // Steps back over continuation bytes to the lead byte, so "hé" loses both bytes of its last
    // character.
    size_t i = text.size() - 1;
    while (i > 0 && isContinuation(static_cast<unsigned char>(text[i]))) --i;
    text.erase(i);
    return true;
}

}  // namespace engine
