// Small UTF-8 helpers for text entry: lengths and cuts in characters (code points), never in the
// middle of one, and a clean-up that drops bytes that are not well-formed UTF-8.
#pragma once
#include <cstddef>
#include <string>

namespace engine::ui {

// Well-formed sequences only: overlong forms, surrogates and values past U+10FFFF are dropped.
std::string utf8Sanitize(const std::string& text);
// Characters in well-formed text.
size_t utf8Length(const std::string& text);
// The first `count` characters of well-formed text.
std::string utf8Prefix(const std::string& text, size_t count);
// Removes the last character of well-formed text; false when it was empty.
bool utf8PopBack(std::string& text);

}  // namespace engine::ui
