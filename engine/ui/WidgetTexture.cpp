#include <string>

#include "Widget.h"
#include "engine/TextureCache.h"

namespace engine::ui {

Texture2D* loadWidgetTexture(const std::string& file) {
    if (file.empty()) return nullptr;
    return TextureCache::getInstance()->addImage(file);
}

}  // namespace engine::ui
