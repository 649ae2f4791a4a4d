// Shortening of shown names. Lengths count bytes of the UTF-8 text, but a cut never splits a
// character: it backs up to the start of the character that would be torn.
#pragma once
#include <cstddef>
#include <string>

// Names longer than this many bytes are shown shortened.
constexpr size_t kShownNameMaxBytes = 17;

// The longest prefix of `text` of at most `maxBytes` bytes that ends on a character boundary.
std::string utf8Prefix(const std::string& text, size_t maxBytes);

// `text` unchanged when it has at most `maxBytes` bytes, else its UTF-8-safe prefix + "...".
std::string cutTextWithEllipsis(const std::string& text, size_t maxBytes = kShownNameMaxBytes);
