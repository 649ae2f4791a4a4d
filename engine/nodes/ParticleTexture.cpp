/*
 * Finds a picture for a particle system by trying sources in turn and taking the first that yields
 * a texture. loadParticleTexture asks the texture cache for the named file, then hands the
 * embedded text to embeddedTexture, which turns base64 into bytes, unpacks gzip, decodes the image
 * and caches it under the given key. A source that fails falls through to the next, and a dot
 * computed in memory ends the chain.
 */
#include "ParticleTexture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <zlib.h>

#include "engine/base/Base64.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Image.h"
#include "engine/base/Log.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureCache.h"

namespace engine {

Texture2D* generatedSoftDot() {
    static Texture2D* dot = [] {
        const int size = 32;
        std::vector<uint8_t> rgba(size_t(size) * size * 4, 255);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Pixel centres map to -1..1 around the middle: x = 0 gives -0.96875 and x = 31
                // gives 0.96875.
                const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
                const float falloff = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
                // Only alpha varies. Squaring softens the rim: a middle pixel gets 232, and pixels
                // beyond radius 1 get 0.
                rgba[(size_t(y) * size + size_t(x)) * 4 + 3] = uint8_t(255.0f * falloff * falloff);
            }
        }
        Texture2D* t = Texture2D::createWithPixels(size, size, std::move(rgba), "particle_soft_dot");
        t->retain();  // kept for the life of the program
        return t;
    }();
    return dot;
}

namespace {

// Inflates gzip (or zlib) data, refusing anything that grows past the picture size cap.
bool inflateBounded(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK) return false;  // +32: gzip or zlib header, detected
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    out.clear();
    int rc = Z_OK;
    while (rc == Z_OK) {
        // Leaving here keeps rc at Z_OK, so oversized data reports failure. Truncated input ends
        // the loop too, with an error code from inflate.
        if (out.size() >= kMaxImageBytes) break;
        const size_t chunk = 64 * 1024;
        const size_t old = out.size();
        out.resize(old + chunk);
        z.next_out = out.data() + old;
        z.avail_out = uInt(chunk);
        rc = inflate(&z, Z_NO_FLUSH);
        out.resize(old + (chunk - z.avail_out));
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

Texture2D* embeddedTexture(const std::string& data, const std::string& key) {
    std::vector<uint8_t> bytes;
    if (!base64Decode(data, bytes) || bytes.empty()) {
        log("ParticleSystem: the embedded picture is not base64");
        return nullptr;
    }
    // 1f 8b is the gzip signature; bytes without it go to the decoder as they are.
    if (bytes.size() >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b) {
        std::vector<uint8_t> inflated;
        if (!inflateBounded(bytes, inflated)) {
            log("ParticleSystem: the embedded picture does not unpack");
            return nullptr;
        }
        bytes.swap(inflated);
    }
    Image image;
    if (!decodeImage(bytes.data(), bytes.size(), image)) return nullptr;
    return TextureCache::getInstance()->addImage(image, key);
}

}  // namespace

Texture2D* loadParticleTexture(const std::string& textureFile, const std::string& plistDir,
                               const std::string& embeddedData, const std::string& embeddedKey) {
    // A refused name is only logged, so the embedded picture still gets its chance.
    if (!textureFile.empty() && (textureFile[0] == '/' || pathEscapesBase(textureFile))) {
        log("ParticleSystem: texture name '%s' is not a plain relative name", textureFile.c_str());
    } else if (!textureFile.empty()) {
        // Beside the plist first (editors save the two together), then as a resource.
        const std::string beside = plistDir + textureFile;
        const bool besideExists = !plistDir.empty() && FileUtils::getInstance().isFileExist(beside);
        // The plain name when it finds the same file, so the scene dump shows the name the plist gave.
        const bool sameFile = FileUtils::getInstance().fullPathForFilename(textureFile) == beside;
        if (Texture2D* t = TextureCache::getInstance()->addImage(besideExists && !sameFile ? beside : textureFile)) return t;
    }
    if (!embeddedData.empty()) {
        if (Texture2D* t = embeddedTexture(embeddedData, embeddedKey)) return t;
    }
    log("ParticleSystem: no usable picture for '%s'; using a soft dot", textureFile.c_str());
    return generatedSoftDot();
}

}  // namespace engine
