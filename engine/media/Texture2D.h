// A decoded picture: RGBA8 pixels in memory plus its size in pixels. Backends upload it lazily
// and keep their handle in the texture; headless runs only read the size.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D : public Ref {
public:
    // Takes RGBA8 pixels, row-major from the top row; returns null for an empty or mismatched buffer.
    static Texture2D* createWithPixels(int width, int height, std::vector<uint8_t> rgba, const std::string& name = "");
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::vector<uint8_t>& getPixels() const { return pixels_; }
    // The file name it was loaded from (or a made-up name for generated textures).
    const std::string& getName() const { return name_; }
    // Changes the pixels (same or new size); backends re-upload on the next draw.
    void updatePixels(int width, int height, std::vector<uint8_t> rgba);
    uint64_t getVersion() const { return version_; }

    // Backend upload slot: an opaque handle and the function that frees it.
    void* backendHandle = nullptr;
    uint64_t backendVersion = 0;
    std::function<void(void*)> backendRelease;

private:
    Texture2D() = default;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    std::string name_;
    uint64_t version_ = 1;
};

}  // namespace engine
