// Country flags painted from their designs in flags.txt (the step language is
// described at the top of that file).
#pragma once

#include <map>
#include <string>

#include "Image.h"

namespace artgen {

// Paints design over the whole picture; false with a message for a step or
// colour it does not know.
bool paintFlag(Image& img, const std::string& design, std::string& error);

// "country = design" lines; '#' starts a comment line.
std::map<std::string, std::string> parseFlagDesigns(const std::string& text);

}  // namespace artgen
