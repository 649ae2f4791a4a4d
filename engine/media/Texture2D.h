// A decoded picture: RGBA8 pixels in memory plus its size in pixels. Backends upload it (the
// window's as soon as it loads, headless at its first capture) and keep their handle in the texture.
// A texture decoded from a file remembers the file, so a backend that holds its own copy of the
// pixels (the window's renderer) can drop the ones in memory; asking for them again decodes the
// file again.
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
    // The pixels, decoded from the source file again when they were released. Empty when that
    // decode fails (the file went away or changed size), which every reader treats as no pixels.
    const std::vector<uint8_t>& getPixels() const;
    // The file name it was loaded from (or a made-up name for generated textures).
    const std::string& getName() const { return name_; }
    // Changes the pixels (same or new size); backends re-upload on the next draw. The texture no
    // longer comes from its file, so these pixels are never released.
    void updatePixels(int width, int height, std::vector<uint8_t> rgba);
    uint64_t getVersion() const { return version_; }

    // The full path of the file the pixels were decoded from ("" for pictures made in memory).
    void setSourceFile(const std::string& path) { sourceFile_ = path; }
    const std::string& getSourceFile() const { return sourceFile_; }
    // Frees the pixels when the source file can give them back; false (pixels kept) otherwise.
    bool releasePixels();
    bool hasPixels() const { return !pixels_.empty(); }
    // How many times the pixels were decoded again after a release.
    int getReloadCount() const { return reloads_; }

    // Backend upload slot: an opaque handle and the function that frees it.
    void* backendHandle = nullptr;
    uint64_t backendVersion = 0;
    std::function<void(void*)> backendRelease;

private:
    Texture2D() = default;
    int width_ = 0, height_ = 0;
    // Reading the pixels may decode them again, which changes nothing a reader can see.
    mutable std::vector<uint8_t> pixels_;
    mutable int reloads_ = 0;
    mutable bool reloadFailed_ = false;
    std::string name_;
    std::string sourceFile_;
    uint64_t version_ = 1;
};

}  // namespace engine
