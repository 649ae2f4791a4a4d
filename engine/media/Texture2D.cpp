/*
 * Holds a picture's RGBA8 pixels and decides when they may leave memory. Pixels with a source file
 * can be released, and the next getPixels call decodes them again. updatePixels cuts that link, so
 * replaced pixels stay in memory.
 */
#include "Texture2D.h"

#include "engine/base/Log.h"
#include "Image.h"

namespace engine {

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba, const std::string& name) {
    // Four bytes a pixel: 2x3 needs exactly 24. Widening to size_t first keeps the product from
    // overflowing int.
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

const std::vector<uint8_t>& Texture2D::getPixels() const {
    if (!pixels_.empty() || sourceFile_.empty() || reloadFailed_) return pixels_;
    Image image;
    if (!decodeImageFile(sourceFile_, image) || image.width != width_ || image.height != height_) {
        // Logged once: a board that samples a stencil every frame would flood the log.
        log("Texture2D: the pixels of '%s' cannot be decoded again from %s", name_.c_str(), sourceFile_.c_str());
        reloadFailed_ = true;
        return pixels_;
    }
    // version_ is left alone, since a reload does not count as a change to the picture.
    pixels_ = std::move(image.pixels);
    ++reloads_;
    return pixels_;
}

bool Texture2D::releasePixels() {
    if (sourceFile_.empty() || reloadFailed_) return false;
    // Swapping with an empty vector gives the allocation back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(pixels_);
    return true;
}

void Texture2D::updatePixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return;
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    sourceFile_.clear();
    reloadFailed_ = false;
    ++version_;
}

}  // namespace engine
