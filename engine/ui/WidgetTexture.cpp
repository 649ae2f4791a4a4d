#include <map>
#include <string>

#include "Widget.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace engine::ui {

Texture2D* loadWidgetTexture(const std::string& file) {
    if (file.empty()) return nullptr;
    static std::map<std::string, Texture2D*> cache;
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    Image image;
    if (!decodeImageFile(file, image)) {
        log("Widget: cannot load picture '%s'", file.c_str());
        return nullptr;
    }
    Texture2D* t = Texture2D::createWithPixels(image.width, image.height, std::move(image.pixels), file);
    if (!t) return nullptr;
    t->retain();
    cache[file] = t;
    return t;
}

}  // namespace engine::ui
