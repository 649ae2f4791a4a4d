// Base64 with the standard alphabet and '=' padding (the photo-text format).
// Decoding skips whitespace and line breaks; any other character outside the alphabet, a length
// that is not a multiple of four or misplaced padding makes it return false with `out` emptied.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

std::string base64Encode(const uint8_t* data, size_t size);
std::string base64Encode(const std::vector<uint8_t>& data);

bool base64Decode(const std::string& text, std::vector<uint8_t>& out);

}  // namespace engine
