// Line breaking for labels, independent of any font library: the text is cut at "\n", and, with
// a wrap width, between words (a word wider than the width is cut between characters, never
// inside a UTF-8 sequence). The caller supplies the width of a piece of text.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

using TextMeasure = std::function<float(const std::string& text)>;

// `maxWidth` <= 0 means no wrapping. Spaces at which a line was wrapped are dropped; "\r" is ignored.
std::vector<std::string> breakLines(const std::string& text, float maxWidth, const TextMeasure& measure);

}  // namespace engine
