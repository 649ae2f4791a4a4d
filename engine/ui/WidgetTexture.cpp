#include <string>

#include "Widget.h"
#include "engine/media/TextureCache.h"

namespace engine::ui {

Texture2D* loadWidgetTexture(const std::string& file) {
    if (file.empty()) return nullptr;
    // Pictures made in memory and cached under a name (photos, the demo's art) come first.
    if (Texture2D* keyed = TextureCache::getInstance()->getTextureForKey(file)) return keyed;
    return TextureCache::getInstance()->addImage(file);
}

}  // namespace engine::ui
