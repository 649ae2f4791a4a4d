// Writing the generated files. Every file is written to a temporary name and
// renamed into place, so an interrupted run never leaves a truncated picture.
#pragma once

#include <string>
#include <vector>

#include "Image.h"

namespace artgen {

// PNG with fast (level 1) compression and no row filters: the splash screen
// decodes the whole set in one frame, and these files inflate several times
// faster than default-compressed ones. Opaque pictures are stored without alpha.
bool writePng(const std::string& path, const Image& img, std::string& error);
bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error);

}  // namespace artgen
