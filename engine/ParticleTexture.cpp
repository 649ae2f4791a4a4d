#include "ParticleTexture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "FileUtils.h"
#include "TextureCache.h"
#include "Log.h"
#include "Texture2D.h"

namespace engine {

Texture2D* generatedSoftDot() {
    static Texture2D* dot = [] {
        const int size = 32;
        std::vector<uint8_t> rgba(size_t(size) * size * 4, 255);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
                const float falloff = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
                rgba[(size_t(y) * size + size_t(x)) * 4 + 3] = uint8_t(255.0f * falloff * falloff);
            }
        }
        Texture2D* t = Texture2D::createWithPixels(size, size, std::move(rgba), "particle_soft_dot");
        t->retain();  // kept for the life of the program
        return t;
    }();
    return dot;
}

Texture2D* loadParticleTexture(const std::string& textureFile, const std::string& plistDir, bool hasEmbeddedData) {
    if (textureFile.empty()) {
        if (hasEmbeddedData) log("ParticleSystem: embedded particle pictures are not read; using a soft dot");
        return generatedSoftDot();
    }
    if (textureFile[0] == '/' || pathEscapesBase(textureFile)) {
        log("ParticleSystem: texture name '%s' is not a plain relative name; using a soft dot", textureFile.c_str());
        return generatedSoftDot();
    }
    // Beside the plist first (editors save the two together), then as a resource.
    const std::string beside = plistDir + textureFile;
    const bool besideExists = !plistDir.empty() && FileUtils::getInstance().isFileExist(beside);
    // The plain name when it finds the same file, so the scene dump shows the name the plist gave.
    const bool sameFile = FileUtils::getInstance().fullPathForFilename(textureFile) == beside;
    if (Texture2D* t = TextureCache::getInstance()->addImage(besideExists && !sameFile ? beside : textureFile)) return t;
    log("ParticleSystem: cannot load '%s'; using a soft dot", textureFile.c_str());
    return generatedSoftDot();
}

}  // namespace engine
