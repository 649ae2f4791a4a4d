// Pictures made in memory for tests: a solid colour, fully opaque.
#pragma once
#include <cstdint>

#include "engine/media/Image.h"

namespace testsupport {

inline engine::Image solidImage(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    engine::Image image;
    image.width = w;
    image.height = h;
    for (int i = 0; i < w * h; ++i) image.pixels.insert(image.pixels.end(), {r, g, b, 255});
    return image;
}

}  // namespace testsupport
