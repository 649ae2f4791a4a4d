/*
 * Keeps a toast, a spinner and a queue of messages and turns them into quads in a DrawList, sized
 * from the window, with y growing upwards. The show calls only store state; update() moves the
 * clock and starts and ends the display times, and build() draws from that state. Text goes
 * through font(), which holds one pixel size at a time, and textTexture(), which renders it. If no
 * font opens, the boxes are still added without text.
 */
#include "engine/sdl/Overlay.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/media/DrawList.h"
#include "engine/base/Log.h"
#include "engine/media/Texture2D.h"

namespace engine::sdl {

namespace {

constexpr float kToastFadeSeconds = 0.3f;
// Also the number of steps in a turn: the leading dot moves this many places a second, so another
// count still gives one turn a second.
constexpr int kSpinnerDots = 12;

// The game's own font first, then a system font every Debian desktop has.
const char* const kFontFiles[] = {
#ifdef LUDO_RESOURCES_DIR
    LUDO_RESOURCES_DIR "/fonts/ARLRDBD.ttf",
    LUDO_RESOURCES_DIR "/ARLRDBD.ttf",
#endif
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

void addRect(DrawList& list, float x, float y, float w, float h, Color4B color, Texture2D* texture = nullptr) {
    const Vec2 corners[4] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
    list.addQuad(texture, corners, color, 0, 0, 1, 1);
}

}  // namespace

Overlay& Overlay::getInstance() {
    static Overlay* instance = new Overlay();  // never freed: stand-ins may call it at exit
    return *instance;
}

Overlay::~Overlay() {
    if (regular_) TTF_CloseFont(regular_);
    if (bold_) TTF_CloseFont(bold_);
}

// Display times count from the first update after a toast or message comes to the front, so one
// shown before the window's clock starts still gets its full time.
void Overlay::showToast(const std::string& text, float seconds) {
    // Empty text hides the current toast, since update() and buildToast() take it as no toast.
    toast_.text = text;
    toast_.seconds = std::max(0.1f, seconds);
    // Negative means not started, so a toast that replaces another gets its own full time.
    toast_.until = -1;
}

void Overlay::showMessage(const std::string& title, const std::string& text, float seconds) {
    Message m;
    m.title = title;
    m.text = text;
    m.seconds = std::max(0.1f, seconds);
    messages_.push_back(std::move(m));
}

// True tells the caller that a message was removed; the next in the queue starts its time at the
// following update().
bool Overlay::dismissByClick() {
    if (messages_.empty()) return false;
    messages_.pop_front();
    return true;
}

void Overlay::update(double nowSeconds) {
    // Time never runs backwards here: a smaller nowSeconds leaves the clock where it was.
    now_ = std::max(now_, nowSeconds);
    if (!toast_.text.empty()) {
        if (toast_.until < 0) toast_.until = now_ + toast_.seconds;
        if (now_ >= toast_.until) toast_ = Toast();
    }
    // Waiting in the queue costs no display time. With two 2-second messages and a first update at
    // 10, the first ends at 12; the update that removes it loops once more and gives the second
    // its end 2 seconds later. The 0.1 s minimum puts that end ahead of now_, which stops the
    // loop.
    while (!messages_.empty()) {
        Message& front = messages_.front();
        if (front.until < 0) front.until = now_ + front.seconds;
        if (now_ < front.until) break;
        messages_.pop_front();
    }
}

void Overlay::clear() {
    toast_ = Toast();
    spinner_ = false;
    messages_.clear();
}

TTF_Font* Overlay::font(bool bold, int pixelSize) {
    // Both weights share one size, so a new size closes both, and a font pointer obtained earlier
    // must not be used after that.
    if (pixelSize != fontPixelSize_) {
        if (regular_) TTF_CloseFont(regular_);
        if (bold_) TTF_CloseFont(bold_);
        regular_ = bold_ = nullptr;
        texts_.clear();
        fontPixelSize_ = pixelSize;
    }
    // A reference to the member, so the font opened below is stored for later calls.
    TTF_Font*& slot = bold ? bold_ : regular_;
    if (slot) return slot;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (!fontMissingLogged_) log("Overlay: no text: %s", TTF_GetError());
        fontMissingLogged_ = true;
        return nullptr;
    }
    // The first file that opens wins. A failure is not remembered, so later calls try again, but
    // it is logged once.
    for (const char* file : kFontFiles) {
        slot = TTF_OpenFont(file, pixelSize);
        if (slot) break;
    }
    if (!slot) {
        if (!fontMissingLogged_) log("Overlay: no font found; boxes are drawn without text");
        fontMissingLogged_ = true;
        return nullptr;
    }
    if (bold) TTF_SetFontStyle(slot, TTF_STYLE_BOLD);
    return slot;
}

// Returns null for empty text, a missing font or a failed render; callers then leave the text out.
Texture2D* Overlay::textTexture(const std::string& text, bool bold, int pixelSize, int wrapWidth) {
    if (text.empty()) return nullptr;
    TTF_Font* f = font(bold, pixelSize);
    if (!f) return nullptr;
    const auto key = std::make_tuple(text, bold, pixelSize, wrapWidth);
    auto found = texts_.find(key);
    if (found != texts_.end()) return found->second.get();

    // Rendered in white so that the quad's colour sets the final tint and alpha. A tiny window can
    // make wrapWidth negative, which would become a huge width as Uint32, hence the minimum of 1.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                           Uint32(std::max(1, wrapWidth)));
    SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    Texture2D* texture = nullptr;
    if (rgba && rgba->w > 0 && rgba->h > 0) {
        std::vector<uint8_t> pixels(size_t(rgba->w) * size_t(rgba->h) * 4);
        // Copied row by row because the surface's pitch may be larger than width * 4, while the
        // pixel vector has no padding.
        for (int y = 0; y < rgba->h; ++y)
            SDL_memcpy(&pixels[size_t(y) * size_t(rgba->w) * 4], static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                       size_t(rgba->w) * 4);
        texture = Texture2D::createWithPixels(rgba->w, rgba->h, std::move(pixels), "overlay text");
    }
    if (rgba) SDL_FreeSurface(rgba);
    if (!texture) return nullptr;
    if (texts_.size() > 64) texts_.clear();  // old toasts are not shown again
    texts_[key] = RefPtr<Texture2D>(texture);
    return texture;
}

void Overlay::build(DrawList& list, int width, int height) {
    if (width <= 0 || height <= 0) return;
    // The message comes last because its dimming quad is meant to cover the spinner and the toast
    // too.
    buildSpinner(list, width, height);
    buildToast(list, width, height);
    buildMessage(list, width, height);
}

void Overlay::buildToast(DrawList& list, int width, int height) {
    if (toast_.text.empty()) return;
    // Before the first update() the end time is unset, so the full duration counts as left.
    const float left = toast_.until < 0 ? toast_.seconds : float(toast_.until - now_);
    // Stays 1 until the last 0.3 s, then falls to 0; with 0.15 s left, box and text are at about
    // half their alpha.
    const float fade = std::clamp(left / kToastFadeSeconds, 0.0f, 1.0f);
    const int size = std::max(12, height / 40);
    Texture2D* text = textTexture(toast_.text, false, size, int(width * 0.8f));
    // Without a font the box still gets a size: 30% of the window width and one text line high.
    const float tw = text ? float(text->getPixelsWide()) : width * 0.3f;
    const float th = text ? float(text->getPixelsHigh()) : float(size);
    const float pad = float(size) * 0.6f;
    const float x = (float(width) - tw) / 2, y = float(height) * 0.12f;
    addRect(list, x - pad, y - pad, tw + 2 * pad, th + 2 * pad, Color4B(20, 20, 20, uint8_t(220 * fade)));
    if (text) addRect(list, x, y, tw, th, Color4B(255, 255, 255, uint8_t(255 * fade)), text);
}

void Overlay::buildSpinner(DrawList& list, int width, int height) {
    if (!spinner_) return;
    const float cx = float(width) / 2, cy = float(height) / 2;
    const float radius = float(std::min(width, height)) * 0.06f, dot = radius * 0.28f;
    const int lead = int(std::floor(now_ * kSpinnerDots)) % kSpinnerDots;  // one turn a second
    for (int i = 0; i < kSpinnerDots; ++i) {
        const float angle = float(i) * 2.0f * float(M_PI) / kSpinnerDots;
        // Sine for x and cosine for y put dot 0 at the top and the following dots clockwise.
        const float x = cx + std::sin(angle) * radius, y = cy + std::cos(angle) * radius;
        // Steps since the lead passed this dot; adding kSpinnerDots keeps the value from going
        // negative. With lead 2, dot 11 is 3 behind and gets alpha 255 - 45 = 210; the dimmest, 11
        // behind, gets 90.
        const int behind = (lead - i + kSpinnerDots) % kSpinnerDots;
        const uint8_t alpha = uint8_t(255 - behind * 180 / kSpinnerDots);
        addRect(list, x - dot / 2, y - dot / 2, dot, dot, Color4B(255, 255, 255, alpha));
    }
}

void Overlay::buildMessage(DrawList& list, int width, int height) {
    if (messages_.empty()) return;
    const Message& m = messages_.front();
    const int size = std::max(12, height / 40);
    const float boxWidth = float(width) * 0.8f, pad = float(size);
    const int wrap = int(boxWidth - 2 * pad);
    Texture2D* title = textTexture(m.title, true, int(size * 1.2f), wrap);
    Texture2D* body = textTexture(m.text, false, size, wrap);
    const float titleH = title ? float(title->getPixelsHigh()) : 0, bodyH = body ? float(body->getPixelsHigh()) : 0;
    const float gap = title && body ? pad * 0.5f : 0;
    // At least three text lines high, so a box without any text is still visible.
    const float boxHeight = std::max(float(size) * 3, titleH + gap + bodyH + 2 * pad);
    const float x = (float(width) - boxWidth) / 2, y = (float(height) - boxHeight) / 2;

    addRect(list, 0, 0, float(width), float(height), Color4B(0, 0, 0, 140));
    // A quad 2 pixels larger on each side, placed under the box, forms its border.
    addRect(list, x - 2, y - 2, boxWidth + 4, boxHeight + 4, Color4B(200, 200, 200, 255));
    addRect(list, x, y, boxWidth, boxHeight, Color4B(30, 30, 30, 240));
    // The upper edge of the next text block; it moves down past the title and the gap, so a body
    // without a title starts at the top padding.
    float top = y + boxHeight - pad;
    if (title) {
        const float tw = float(title->getPixelsWide());
        addRect(list, x + (boxWidth - tw) / 2, top - titleH, tw, titleH, Color4B::WHITE, title);
        top -= titleH + gap;
    }
    if (body) {
        const float bw = float(body->getPixelsWide());
        addRect(list, x + (boxWidth - bw) / 2, top - bodyH, bw, bodyH, Color4B(220, 220, 220, 255), body);
    }
}

}  // namespace engine::sdl
