// Flags, country names, avatars and the photo frames and windows of the
// profile screens. Each flag is its country's simple design (flags.txt); the
// name picture spells the country.
#include <cmath>

#include "Flags.h"
#include "Palette.h"
#include "Recipes.h"

namespace artgen {

namespace {

void flag(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const int index = item.intArg("index");
    // Index 0 is handled before the list is looked at, so ctx.flags[0] is not painted; flag 1 uses
    // ctx.flags[1], without an offset.
    if (index == 0) {
        // The neutral "international" choice: a globe on blue.
        img.clear(rgb(30, 100, 200));
        // The order of the tests matters: the range checks come first, so the list is not read
        // with a bad index, and paintFlag runs only for a valid one.
        drawGlyph(img, "globe", {w / 2, h / 2}, h * 0.9f, rgb(255, 255, 255));
    } else if (index < 0 || index >= static_cast<int>(ctx.flags.size()) ||
               !paintFlag(img, ctx.flags[index], ctx.error)) {
        // A message that is already there, such as one from paintFlag, says more than this general
        // one and is kept.
        if (ctx.error.empty()) ctx.error = "no flag design for flag " + std::to_string(index);
        return;
    }
    strokeRoundRect(img, {0, 0, w, h}, 2, 1.5f, rgb(0, 0, 0, 120));
}

void flagName(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const int index = item.intArg("index");
    // Index 0 is a normal entry here, unlike in flag(), so the list of names needs one for the
    // neutral choice too.
    if (index < 0 || index >= static_cast<int>(ctx.countries.size())) {
        ctx.error = "no country name for flag " + std::to_string(index);
        return;
    }
    TextStyle s;
    s.size = img.height() * 0.6f;
    s.color = palette::kBrown;
    // The text starts 2 pixels from the left edge and is centred on the middle height; the widths
    // and heights passed leave the same small margin on the far sides.
    ctx.text.draw(img, ctx.countries[index], {2, img.height() * 0.5f}, {0, 0.5f}, s, img.width() - 4.0f, img.height() - 2.0f);
}

void flagBorder(Image& img, const ManifestItem& item, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const Color c = colourArg(item, "colour", palette::kGold);
    // The smaller fill on top leaves a 2 pixel dark rim. The middle is filled as well, not left
    // open as in photoFrame().
    fillRoundRect(img, {0, 0, w, h}, 6, darker(c, 0.35f));
    fillRoundRect(img, {2, 2, w - 2, h - 2}, 5, c);
}

void photoWindow(Image& img, const ManifestItem&, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    fillRoundRect(img, {0, 0, w, h}, std::min(w, h) * 0.18f, rgb(235, 235, 240));
}

void photoFrame(Image& img, const ManifestItem& item, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const Color c = colourArg(item, "colour", palette::kGold);
    // The same corner rule as in photoWindow(), so a frame and a window of equal size have
    // matching corners; change both together.
    const float r = std::min(w, h) * 0.18f;
    // The wide dark line goes first, and the narrower one in the main colour leaves some of it
    // visible as an edge.
    strokeRoundRect(img, {0, 0, w, h}, r, 7, darker(c, 0.4f));
    strokeRoundRect(img, {1.5f, 1.5f, w - 1.5f, h - 1.5f}, r, 4, c);
}

// avatar() picks from these lists with a fixed % 5 and % 6, so a change in their length needs a
// change there too.
const Color kSkins[] = {rgb(255, 220, 185), rgb(241, 194, 150), rgb(224, 172, 105), rgb(180, 120, 80),
                        rgb(130, 85, 55)};
const Color kHair[] = {rgb(40, 30, 25), rgb(110, 65, 30), rgb(220, 180, 90), rgb(170, 60, 30), rgb(90, 90, 100),
                       rgb(240, 240, 240)};

// A friendly face: a different background hue, skin, hair and features for
// each of the 38 avatars.
void avatar(Image& img, const ManifestItem& item, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const int index = item.intArg("index", 1);
    // Steps of the golden ratio put neighbouring avatars far apart on the colour wheel: 1 gives
    // 0.618, 2 gives 0.236 and 3 gives 0.854.
    const float hue = std::fmod(index * 0.618034f, 1.0f);
    auto hsv = [](float hh, float s, float v) {
        // Each channel is a ramp around its own place on the wheel, cut to 0..1 by the clamp in
        // ch. Hue 0 gives 2, 0 and -2, which becomes pure red.
        const float r = std::fabs(hh * 6 - 3) - 1, g = 2 - std::fabs(hh * 6 - 2), b = 2 - std::fabs(hh * 6 - 4);
        auto ch = [&](float c) { return static_cast<int>(255 * v * (1 - s + s * std::clamp(c, 0.0f, 1.0f))); };
        return rgb(ch(r), ch(g), ch(b));
    };
    const Color back = hsv(hue, 0.55f, 0.95f);
    gradientRoundRect(img, {0, 0, w, h}, 14, lighter(back, 0.3f), back);
    const Color skin = kSkins[index % 5];
    const Color hair = kHair[(index / 5 + index) % 6];
    // Half a turn round the wheel from the background, so the shirt stands out against it. Avatar
    // 1 has hue 0.618 and a shirt at 0.118.
    const Color shirt = hsv(std::fmod(hue + 0.5f, 1.0f), 0.7f, 0.85f);
    const bool longHair = index % 3 == 1;
    drawSilhouette(img, {0, 0, w, h}, skin, shirt, hair, longHair);
    // This centre and radius repeat the ones in drawSilhouette(). If they differ, the eyes and
    // mouth no longer sit on the head.
    const Vec2 face{w / 2, h * 0.42f};
    const float r = w * 0.27f;
    // Eyes, brows, smile.
    for (float s : {-1.0f, 1.0f}) {
        const Vec2 eye{face.x + s * r * 0.38f, face.y - r * 0.05f};
        fillEllipse(img, eye, r * 0.16f, r * 0.2f, rgb(255, 255, 255));
        fillCircle(img, {eye.x, eye.y + r * 0.04f}, r * 0.1f, rgb(40, 30, 30));
        line(img, {eye.x - r * 0.16f, eye.y - r * 0.32f}, {eye.x + r * 0.16f, eye.y - r * 0.36f}, r * 0.07f,
             darker(hair, 0.2f));
    }
    // One of three mouth sizes, 0.28, 0.34 or 0.40 of r, depending on the index.
    const float smile = r * (0.28f + 0.06f * (index % 3));
    img.fillShape({face.x - r, face.y, face.x + r, face.y + r}, [=](float x, float y) {
        const float d = std::fabs(sdCircle({x, y}, {face.x, face.y + r * 0.05f}, smile)) - r * 0.05f;
        // The shape is a whole ring; reporting a large distance for its upper part hides that and
        // leaves the lower arc as the smile.
        return y < face.y + r * 0.2f ? 1e3f : d;
    }, rgb(150, 50, 50));
    fillCircle(img, {face.x - r * 0.55f, face.y + r * 0.3f}, r * 0.12f, rgb(255, 120, 120, 90));
    fillCircle(img, {face.x + r * 0.55f, face.y + r * 0.3f}, r * 0.12f, rgb(255, 120, 120, 90));
    if (index % 7 == 3) {  // glasses
        for (float s : {-1.0f, 1.0f}) ring(img, {face.x + s * r * 0.38f, face.y - r * 0.02f}, r * 0.24f, 2.5f, rgb(30, 30, 40));
        line(img, {face.x - r * 0.14f, face.y - r * 0.05f}, {face.x + r * 0.14f, face.y - r * 0.05f}, 2.5f, rgb(30, 30, 40));
    }
    // Painted after the face because it must cover the hair and the brows, which lie about 0.4 r
    // above the centre. Avatar 24 is the first with both cap and glasses.
    if (index % 5 == 4) {  // a cap
        fillEllipse(img, {face.x, face.y - r * 0.7f}, r * 1.05f, r * 0.55f, shirt);
        fillRoundRect(img, {face.x - r * 0.2f, face.y - r * 0.78f, face.x + r * 1.35f, face.y - r * 0.58f}, 4,
                      darker(shirt, 0.2f));
    }
}

void silhouette(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const std::string kind = item.arg("kind", "neutral");
    gradientRoundRect(img, {0, 0, w, h}, std::min(w, h) * 0.16f, rgb(200, 205, 215), rgb(150, 155, 170));
    const Color figure = rgb(110, 115, 130);
    if (kind == "add" || kind == "random") {
        // One colour for skin, shirt and hair makes a flat figure for the sign to stand on.
        drawSilhouette(img, {0, 0, w, h}, figure, figure, figure, false);
        TextStyle s;
        s.size = h * 0.32f;
        s.outline = 3;
        s.outlineColor = rgb(60, 60, 80);
        ctx.text.draw(img, kind == "add" ? "+" : "?", {w / 2, h * 0.42f}, {0.5f, 0.5f}, s, w * 0.6f, h * 0.5f);
        if (kind == "add") {
            // On a dark strip across the foot, big enough to read on the waiting room's plates.
            fillRoundRect(img, {w * 0.04f, h * 0.76f, w * 0.96f, h * 0.98f}, h * 0.06f, rgb(40, 45, 70, 220));
            TextStyle t;
            t.size = h * 0.14f;
            t.outline = 2;
            t.outlineColor = rgb(30, 30, 50);
            ctx.text.draw(img, "Waiting...", {w / 2, h * 0.87f}, {0.5f, 0.5f}, t, w * 0.9f, h * 0.2f);
        }
        return;
    }
    // "neutral" and any unknown kind end up here with every part in the figure colour, so a
    // misspelt kind gives a plain figure and no error.
    drawSilhouette(img, {0, 0, w, h}, figure, kind == "woman" ? rgb(170, 90, 140) : kind == "man" ? rgb(70, 110, 170) : figure,
                   kind == "woman" ? rgb(90, 70, 60) : figure, kind == "woman");
}

}  // namespace

// Works from back to front: long hair has to lie behind the shoulders and neck, the face covers
// the top of the neck, and the short hair comes last over the forehead. Sizes across follow the
// box's width, while the face's height in the box follows its height.
void drawSilhouette(Image& img, Box box, Color skin, Color shirt, Color hair, bool longHair) {
    const float w = box.x1 - box.x0, h = box.y1 - box.y0;
    const Vec2 face{box.x0 + w / 2, box.y0 + h * 0.42f};
    const float r = w * 0.27f;
    if (longHair) fillRoundRect(img, {face.x - r * 1.15f, face.y - r * 0.9f, face.x + r * 1.15f, face.y + r * 1.3f}, r, hair);
    img.fillShape(box, [=](float x, float y) {
        // The ellipse is centred just below the box, so only its upper part shows as shoulders,
        // starting at 0.75 of the height. The max keeps the shape from rising above the box.
        return std::max(sdEllipse({x, y}, {face.x, box.y1 + h * 0.05f}, w * 0.46f, h * 0.3f), box.y0 - y);
    }, shirt);
    fillRoundRect(img, {face.x - r * 0.35f, face.y + r * 0.6f, face.x + r * 0.35f, face.y + r * 1.35f}, r * 0.2f,
                  darker(skin, 0.1f));
    fillEllipse(img, face, r, r * 1.1f, skin);
    img.fillShape({face.x - r * 1.1f, face.y - r * 1.3f, face.x + r * 1.1f, face.y}, [=](float x, float y) {
        return std::max(sdEllipse({x, y}, {face.x, face.y - r * 0.35f}, r * 1.06f, r * 0.85f), y - (face.y - r * 0.45f));
    }, hair);
}

// Makes the recipes above available by name, as they are local to this source file. The names are
// all lower case, unlike those of the functions.
void addProfileRecipes(RecipeTable& t) {
    t["flag"] = flag;
    t["flagname"] = flagName;
    t["flagborder"] = flagBorder;
    t["photowindow"] = photoWindow;
    t["photoframe"] = photoFrame;
    t["avatar"] = avatar;
    t["silhouette"] = silhouette;
}

}  // namespace artgen
