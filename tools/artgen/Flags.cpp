/*
 * Paints flags from short text recipes. parseFlagDesigns turns "name = design" lines into a map,
 * and paintFlag takes one design, splits it at semicolons and runs the steps in order, each
 * painting over what the earlier ones left, so the order in the text is the layering. The words of
 * a step are sorted into colours and numbers. Numbers are mostly shares of the picture's width or
 * height, so one design fits any size, and those left out take a default. A bad step ends the
 * painting with an error message.
 */
#include "Flags.h"

#include <sstream>
#include <vector>

#include "Recipes.h"

namespace artgen {

namespace {

// An unknown name leaves `out` as it was and returns false, which paintFlag takes as a sign to
// read the word as a number.
bool namedColour(const std::string& name, Color& out) {
    static const std::map<std::string, Color> kColours = {
        {"red", rgb(206, 17, 38)},     {"maroon", rgb(128, 20, 50)},  {"white", rgb(255, 255, 255)},
        {"black", rgb(20, 20, 20)},    {"blue", rgb(0, 70, 170)},     {"navy", rgb(0, 36, 110)},
        {"sky", rgb(95, 170, 230)},    {"aqua", rgb(0, 160, 180)},    {"green", rgb(0, 135, 70)},
        {"darkgreen", rgb(0, 90, 50)}, {"yellow", rgb(252, 215, 30)}, {"gold", rgb(230, 175, 30)},
        {"orange", rgb(250, 125, 0)},  {"brown", rgb(140, 85, 35)},   {"grey", rgb(165, 165, 165)}};
    const auto it = kColours.find(name);
    if (it == kColours.end()) return false;
    out = it->second;
    return true;
}

// Empty pieces in the middle are kept, but there is none after a final separator: "a;;b;" gives
// "a", "" and "b".
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) parts.push_back(part);
    return parts;
}

// Taking off '\r' as well lets text with Windows line ends parse the same.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The crossed canton of red, white and blue, painted into its own picture so that nothing
// spills onto the field around it.
Image unionCanton(int w, int h) {
    // A canton whose size rounds to 0 still becomes a picture of at least one pixel a side.
    Image c(std::max(1, w), std::max(1, h));
    const float fw = static_cast<float>(c.width()), fh = static_cast<float>(c.height());
    c.clear(rgb(0, 36, 110));
    // The painting order makes the design: white diagonals, thinner red ones on them, then the
    // upright white cross and its red one over both. Thicknesses are shares of the height in both
    // directions; at height 100 the upright bars are 32 white and 20 red, leaving a white rim of 6
    // on each side.
    line(c, {0, 0}, {fw, fh}, fh * 0.2f, rgb(255, 255, 255));
    line(c, {0, fh}, {fw, 0}, fh * 0.2f, rgb(255, 255, 255));
    line(c, {0, 0}, {fw, fh}, fh * 0.07f, rgb(206, 17, 38));
    line(c, {0, fh}, {fw, 0}, fh * 0.07f, rgb(206, 17, 38));
    fillRoundRect(c, {fw * 0.5f - fh * 0.16f, 0, fw * 0.5f + fh * 0.16f, fh}, 0, rgb(255, 255, 255));
    fillRoundRect(c, {0, fh * 0.34f, fw, fh * 0.66f}, 0, rgb(255, 255, 255));
    fillRoundRect(c, {fw * 0.5f - fh * 0.1f, 0, fw * 0.5f + fh * 0.1f, fh}, 0, rgb(206, 17, 38));
    fillRoundRect(c, {0, fh * 0.4f, fw, fh * 0.6f}, 0, rgb(206, 17, 38));
    return c;
}

// weights[k] is taken to belong to colours[k], so each word after the step's name must be a
// colour, with or without a weight. "h red:2 white blue" has a total of 4: red covers 0 to 0.5,
// white 0.5 to 0.75 and blue the rest.
void bands(Image& img, const std::vector<std::string>& words, bool vertical, const std::vector<Color>& colours) {
    std::vector<float> weights;
    float total = 0;
    for (size_t k = 1; k < words.size(); ++k) {
        const size_t colon = words[k].find(':');
        weights.push_back(colon == std::string::npos ? 1.0f : std::stof(words[k].substr(colon + 1)));
        total += weights.back();
    }
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    float at = 0;
    for (size_t k = 0; k < colours.size(); ++k) {
        const float next = at + weights[k] / total;
        // Each band overlaps the next by a pixel so no seam shows between them.
        const Box box = vertical ? Box{at * w, 0, next * w + 1, h} : Box{0, at * h, w, next * h + 1};
        fillRoundRect(img, box, 0, colours[k]);
        at = next;
    }
}

}  // namespace

std::map<std::string, std::string> parseFlagDesigns(const std::string& text) {
    std::map<std::string, std::string> designs;
    for (const std::string& raw : split(text, '\n')) {
        const std::string line = trim(raw);
        const size_t eq = line.find(" = ");
        // The line is already trimmed, so a name with nothing after its "=" has no " = " left and
        // is skipped like a comment.
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        // A name given twice keeps its last design. Only the first " = " splits the line.
        designs[trim(line.substr(0, eq))] = trim(line.substr(eq + 3));
    }
    return designs;
}

// On failure `error` is set and the steps painted so far stay in `img`. An empty design paints
// nothing and succeeds.
bool paintFlag(Image& img, const std::string& design, std::string& error) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    for (const std::string& stepText : split(design, ';')) {
        std::vector<std::string> words;
        std::istringstream in(stepText);
        for (std::string word; in >> word;) words.push_back(word);
        if (words.empty()) continue;
        const std::string& step = words[0];
        std::vector<Color> colours;
        std::vector<float> numbers;
        for (size_t k = 1; k < words.size(); ++k) {
            Color c;
            // The weight is cut off for the lookup, so "red:2" is found as "red"; bands() reads
            // the weight again from the word itself.
            const std::string name = words[k].substr(0, words[k].find(':'));
            if (namedColour(name, c)) {
                colours.push_back(c);
            } else {
                char* end = nullptr;
                const float v = std::strtof(words[k].c_str(), &end);
                // The whole word has to be a number: "0.5x" stops at the x and is refused.
                if (end == words[k].c_str() || *end) {
                    error = "flag step \"" + trim(stepText) + "\": unknown word " + words[k];
                    return false;
                }
                numbers.push_back(v);
            }
        }
        // Numbers go by position, so a later one can only be given together with all those before
        // it.
        auto num = [&](size_t k, float fallback) { return k < numbers.size() ? numbers[k] : fallback; };
        // Where a step takes a size first, its place starts at number 1: "disc red 0.25 0.3" is
        // centred at 0.3 of the width and, by default, half the height.
        auto point = [&](size_t k) { return Vec2{num(k, 0.5f) * w, num(k + 1, 0.5f) * h}; };
        const Color c = colours.empty() ? rgb(0, 0, 0) : colours[0];
        // Only "union" brings its own colours. This runs before the step's name is looked up, so
        // an unknown step without a colour is reported as having no colour.
        const bool needsColour = step != "union";
        if (needsColour && colours.empty()) {
            error = "flag step \"" + trim(stepText) + "\" has no colour";
            return false;
        }
        if (step == "h" || step == "v") {
            bands(img, words, step == "v", colours);
        } else if (step == "field") {
            img.clear(c);
        } else if (step == "diag" || step == "diagr") {
            if (colours.size() < 2) {
                error = "flag step \"" + trim(stepText) + "\" needs two colours";
                return false;
            }
            // The second colour fills the picture, then the first covers one half as a triangle.
            img.clear(colours[1]);
            if (step == "diag") fillPolygon(img, {{0, 0}, {w, 0}, {0, h}}, colours[0]);
            else fillPolygon(img, {{0, 0}, {w, 0}, {w, h}}, colours[0]);
        } else if (step == "band") {
            // The line starts and ends a fifth of the picture beyond the corners, so its ends lie
            // outside and the band fills the corners.
            line(img, {-0.2f * w, -0.2f * h}, {1.2f * w, 1.2f * h}, num(0, 0.2f) * h, c);
        } else if (step == "bandr") {
            line(img, {-0.2f * w, 1.2f * h}, {1.2f * w, -0.2f * h}, num(0, 0.2f) * h, c);
        } else if (step == "tri") {
            fillPolygon(img, {{0, 0}, {num(0, 0.4f) * w, h / 2}, {0, h}}, c);
        } else if (step == "vee") {
            fillPolygon(img, {{0, 0}, {w, 0}, {w / 2, h}}, c);
        } else if (step == "box") {
            // The four numbers are edges, not a width and height: left, top, right, bottom, by
            // default the whole picture.
            fillRoundRect(img, {num(0, 0) * w, num(1, 0) * h, num(2, 1) * w, num(3, 1) * h}, 0, c);
        } else if (step == "poly") {
            std::vector<Vec2> points;
            // Numbers are taken in pairs, x then y; an odd one at the end is dropped.
            for (size_t k = 0; k + 1 < numbers.size(); k += 2) points.push_back({numbers[k] * w, numbers[k + 1] * h});
            fillPolygon(img, points, c);
        } else if (step == "stripe") {
            // Thickness comes first, then the middle: 0.2 and 0.5 on a height of 100 cover 40 to
            // 60.
            const float half = num(0, 0.1f) * h / 2, y = num(1, 0.5f) * h;
            fillRoundRect(img, {0, y - half, w, y + half}, 0, c);
        } else if (step == "vstripe") {
            const float half = num(0, 0.1f) * w / 2, x = num(1, 0.5f) * w;
            fillRoundRect(img, {x - half, 0, x + half, h}, 0, c);
        } else if (step == "cross" || step == "nordic") {
            // The upright bar's thickness is also taken from the height, so both bars are equally
            // thick on a wide flag.
            const float half = num(0, 0.2f) * h / 2, x = step == "cross" ? w / 2 : w * 0.36f;
            fillRoundRect(img, {x - half, 0, x + half, h}, 0, c);
            fillRoundRect(img, {0, h / 2 - half, w, h / 2 + half}, 0, c);
        } else if (step == "saltire") {
            line(img, {0, 0}, {w, h}, num(0, 0.2f) * h, c);
            line(img, {0, h}, {w, 0}, num(0, 0.2f) * h, c);
        } else if (step == "plus") {
            // `s` is half an arm's length and `t` half its thickness: size 0.5 at height 100 gives
            // 25 and 8, so bars 50 long and 16 thick.
            const float s = num(0, 0.5f) * h / 2, t = s * 0.32f;
            const Vec2 at = point(1);
            fillRoundRect(img, {at.x - s, at.y - t, at.x + s, at.y + t}, 0, c);
            fillRoundRect(img, {at.x - t, at.y - s, at.x + t, at.y + s}, 0, c);
        } else if (step == "disc") {
            fillCircle(img, point(1), num(0, 0.25f) * h, c);
        } else if (step == "star") {
            drawStar(img, point(1), num(0, 0.25f) * h, c);
        } else if (step == "crescent") {
            const Vec2 at = point(1);
            const float r = num(0, 0.25f) * h;
            // The circle cut away has 0.8 of the radius and sits 0.32 r to the right, so it spans
            // -0.48 r to 1.12 r. It passes the right edge, which opens the crescent to that side.
            const Vec2 cut{at.x + r * 0.32f, at.y};
            // With signed distances, negative inside, the larger of the outer circle and the
            // negated cut is negative only inside the one and outside the other.
            img.fillShape({at.x - r, at.y - r, at.x + r, at.y + r},
                          [=](float x, float y) { return std::max(sdCircle({x, y}, at, r), -sdCircle({x, y}, cut, r * 0.8f)); }, c);
        } else if (step == "union") {
            // Adding 0.5 before the cast rounds the size to the nearest pixel instead of cutting
            // it down.
            const Image canton = unionCanton(static_cast<int>(num(0, 0.5f) * w + 0.5f), static_cast<int>(num(1, 0.5f) * h + 0.5f));
            img.draw(canton, 0, 0);
        } else {
            error = "unknown flag step \"" + step + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace artgen
