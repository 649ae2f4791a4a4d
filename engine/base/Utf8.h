// Small UTF-8 helpers for text entry and stored text: lengths and cuts in characters (code
// points), never in the middle of one, and a clean-up of bytes that are not well-formed UTF-8.
#pragma once
#include <cstddef>
#include <string>

namespace engine {

// Well-formed sequences only: each byte of overlong forms, surrogates, values past U+10FFFF and
// cut sequences is dropped, or replaced by `replacement` (U+FFFD, say) when one is given.
std::string utf8Sanitize(const std::string& text, const std::string& replacement = "");
bool utf8IsValid(const std::string& text);
// Characters in well-formed text.
size_t utf8Length(const std::string& text);
// The first `count` characters of well-formed text.
std::string utf8Prefix(const std::string& text, size_t count);
// Removes the last character of well-formed text; false when it was empty.
bool utf8PopBack(std::string& text);

}  // namespace engine
