#include "shell/TextCut.h"

namespace {
bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::string utf8Prefix(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t cut = maxBytes;
    // A UTF-8 character has at most three continuation bytes; stray bytes of broken text stop
    // the back-up there so the result never grows beyond maxBytes.
    for (int steps = 0; steps < 3 && cut > 0 && isContinuationByte(static_cast<unsigned char>(text[cut])); ++steps) {
        --cut;
    }
    if (cut > 0 && isContinuationByte(static_cast<unsigned char>(text[cut]))) cut = maxBytes;
    return text.substr(0, cut);
}

std::string cutTextWithEllipsis(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    return utf8Prefix(text, maxBytes) + "...";
}
