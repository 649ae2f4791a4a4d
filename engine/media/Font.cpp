#include "Font.h"

#include <SDL_ttf.h>

#include <map>
#include <set>
#include <tuple>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

const char* const kBundledFontFile = "ARLRDBD.ttf";
const char* const kFallbackFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

namespace {

bool initTtf() {
    static const bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        log("Font: SDL_ttf cannot start: %s", TTF_GetError());
        return false;
    }();
    return ok;
}

std::set<std::string>& loggedNames() {
    static std::set<std::string> names;
    return names;
}

bool fileExists(const std::string& path) {
    SDL_RWops* f = SDL_RWFromFile(path.c_str(), "rb");
    if (!f) return false;
    SDL_RWclose(f);
    return true;
}

std::string bundledFont() {
    const std::string bundled = FileUtils::getInstance().fullPathForFilename(kBundledFontFile);
    if (!bundled.empty()) return bundled;
    return fileExists(kFallbackFontPath) ? kFallbackFontPath : "";
}

}  // namespace

std::string resolveFontFile(const std::string& name) {
    if (!name.empty()) {
        const std::string full = FileUtils::getInstance().fullPathForFilename(name);
        if (!full.empty()) return full;
        if (loggedNames().insert(name).second) log("Font: %s not found; the bundled font stands in", name.c_str());
    }
    return bundledFont();
}

std::string resolveSystemFont(const std::string& name) {
    // The game ships some system fonts as files named after them ("Arial.ttf"); any other name
    // is shown in the bundled font, without a log line (a system font is never a file of ours).
    if (!name.empty() && !pathEscapesBase(name)) {
        for (const std::string& file : {name, name + ".ttf"}) {
            const std::string full = FileUtils::getInstance().fullPathForFilename(file);
            if (!full.empty() && full.size() > 4 && full.compare(full.size() - 4, 4, ".ttf") == 0) return full;
        }
    }
    return bundledFont();
}

TTF_Font* getFont(const std::string& path, int pixelSize, int outline, int style) {
    if (path.empty() || !initTtf()) return nullptr;
    if (pixelSize < 1) pixelSize = 1;
    if (outline < 0) outline = 0;
    using Key = std::tuple<std::string, int, int, int>;
    // Never closed (labels may draw until the very end of the process), and the table itself is
    // never destroyed, so the fonts stay reachable rather than leaked at exit.
    static auto& fonts = *new std::map<Key, TTF_Font*>();
    const Key key{path, pixelSize, outline, style};
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        if (loggedNames().insert(path).second) log("Font: cannot open %s: %s", path.c_str(), TTF_GetError());
        return nullptr;
    }
    TTF_SetFontStyle(font, style);
    TTF_SetFontOutline(font, outline);
    fonts[key] = font;
    return font;
}

}  // namespace engine
