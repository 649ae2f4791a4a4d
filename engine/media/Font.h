// TrueType fonts for labels: opened through SDL_ttf once per (file, size, outline, style) and
// kept for the life of the process. Measuring needs no video device, so headless runs lay text
// out with the real font. Main thread only.
#pragma once
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum FontStyle : int { kFontPlain = 0, kFontBold = 1, kFontUnderline = 4 };  // SDL_ttf's bits

// The font file bundled with the game, which stands in for system fonts and missing files.
extern const char* const kBundledFontFile;
// Installed on every build machine; used until the bundled font has been generated.
extern const char* const kFallbackFontPath;

// The full path of a TTF name: the file itself when found through FileUtils, else the bundled
// font, else the fallback. "" when none exists. A name that is not found is logged once.
std::string resolveFontFile(const std::string& name);

// A system font name: the game's own "<name>.ttf" when it ships one, else the bundled font
// ("Helvetica", "", anything not found).
std::string resolveSystemFont(const std::string& name);

// The font at `path` (a full path), `pixelSize` >= 1, with an outline of `outline` pixels.
// Null (logged once per file) when it cannot be opened.
TTF_Font* getFont(const std::string& path, int pixelSize, int outline = 0, int style = kFontPlain);

}  // namespace engine
