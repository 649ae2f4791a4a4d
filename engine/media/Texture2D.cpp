/*
 * Builds textures from raw RGBA8 buffers and swaps their pixels later, raising the version on each
 * accepted swap so that a stale backend upload can be told apart.
 */
#include "Texture2D.h"

#include "engine/base/Log.h"

namespace engine {

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba, const std::string& name) {
    // A 2x3 picture needs exactly 24 bytes; widening to size_t first keeps the product out of int
    // overflow.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log("Texture2D: bad pixel buffer for '%s' (%dx%d, %zu bytes)", name.c_str(), width, height, rgba.size());
        return nullptr;
    }
    auto* t = new Texture2D();
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    t->name_ = name;
    t->autorelease();
    return t;
}

Texture2D::~Texture2D() {
    if (backendHandle && backendRelease) backendRelease(backendHandle);
}

void Texture2D::updatePixels(int width, int height, std::vector<uint8_t> rgba) {
    // A mismatched buffer is dropped silently, leaving the old pixels and version.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return;
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
}

}  // namespace engine
