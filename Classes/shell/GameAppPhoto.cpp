// Photo text: a picture travels and is stored as the base64 text of its image file's bytes.
// Photo texts arrive from the cloud and from other players, so decoding checks everything and
// falls back to the placeholder picture.
#include <cstdint>
#include <vector>

#include "shell/GameApp.h"
#include "engine/base/Base64.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Image.h"
#include "engine/base/Log.h"
#include "engine/media/Texture2D.h"

namespace {

const char* const kPlaceholderPhoto = "Dummy_photo_0.png";
// Profile pictures are small; anything bigger is refused before it costs memory.
constexpr size_t kMaxPhotoBytes = 2u << 20;
constexpr int kMaxPhotoSide = 2048;

engine::Texture2D* placeholderTexture() {
    engine::Image image;
    if (!engine::decodeImageFile(kPlaceholderPhoto, image)) {
        engine::log("Photo placeholder %s cannot be loaded", kPlaceholderPhoto);
        return nullptr;
    }
    return engine::Texture2D::createWithPixels(image.width, image.height, std::move(image.pixels), kPlaceholderPhoto);
}

}  // namespace

std::string GameApp::getPhotoTextFromImage(std::string path) {
    const std::vector<uint8_t> bytes = engine::FileUtils::getInstance().getDataFromFile(path);
    if (bytes.empty()) return "";
    return engine::base64Encode(bytes);
}

engine::Texture2D* GameApp::getPhotoTextureFromString(std::string text) {
    // Base64 grows by 4/3: a text this long cannot hold an acceptable picture.
    if (text.size() > kMaxPhotoBytes / 3 * 4 + 4) {
        engine::log("Photo text of %zu bytes is too large; placeholder shown", text.size());
        return placeholderTexture();
    }
    std::vector<uint8_t> bytes;
    if (text.empty() || !engine::base64Decode(text, bytes)) {
        engine::log("Photo text is not base64; placeholder shown");
        return placeholderTexture();
    }
    engine::Image image;
    if (!engine::decodeImage(bytes.data(), bytes.size(), image, kMaxPhotoSide)) {
        engine::log("Photo bytes are not a picture; placeholder shown");
        return placeholderTexture();
    }
    if (image.width > kMaxPhotoSide || image.height > kMaxPhotoSide) {
        engine::log("Photo of %dx%d pixels is too large; placeholder shown", image.width, image.height);
        return placeholderTexture();
    }
    engine::Texture2D* texture = engine::Texture2D::createWithPixels(image.width, image.height, std::move(image.pixels));
    return texture ? texture : placeholderTexture();
}
