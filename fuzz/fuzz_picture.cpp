// Pictures from outside (photos from the cloud, players and the social network): any bytes
// decode within the size limits or are refused, and photo texts never crash the texture path.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "shell/GameApp.h"
#include "engine/base/Base64.h"
#include "engine/media/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietHeadless();
    engine::Image image;
    if (engine::decodeImage(data, size, image)) {
        const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
        if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) std::abort();
    }
    GameApp::getPhotoTextureFromString(engine::base64Encode(data, size));
    fuzzsupport::endOfInput();
    return 0;
}
