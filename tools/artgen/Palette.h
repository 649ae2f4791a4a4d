// The colours of the art. Players keep one colour everywhere (tokens, dice,
// board corners, panels, colour pickers): 1 blue, 2 red, 3 green, 4 yellow,
// 5 purple, 6 orange; 0 is the neutral grey token.
#pragma once

#include <cstdlib>
#include <string>

#include "Image.h"

namespace artgen::palette {

constexpr Color kPlayer[7] = {
    rgb(150, 150, 160),  // 0 neutral
    rgb(30, 110, 225),   // 1 blue
    rgb(220, 40, 45),    // 2 red
    rgb(35, 165, 70),    // 3 green
    rgb(245, 195, 20),   // 4 yellow
    rgb(140, 65, 200),   // 5 purple
    rgb(245, 120, 20),   // 6 orange
};

inline Color player(int colour) { return kPlayer[colour >= 0 && colour <= 6 ? colour : 0]; }

// Board surfaces, shared with the tests that check tokens land on squares.
constexpr Color kBoardFrame = rgb(92, 52, 28);
constexpr Color kBoardCloth = rgb(240, 220, 184);
constexpr Color kTrackSquare = rgb(255, 255, 255);
constexpr Color kSquareLine = rgb(70, 60, 60);
constexpr Color kSafeStar = rgb(190, 190, 205);

// Text and UI colours.
constexpr Color kAccent = rgb(229, 100, 79);  // the labels' highlight colour
constexpr Color kCream = rgb(255, 246, 226);
constexpr Color kBrown = rgb(120, 62, 28);
constexpr Color kTan = rgb(214, 172, 120);
constexpr Color kGold = rgb(255, 200, 40);
constexpr Color kDark = rgb(32, 32, 48);

// A colour by name (p0..p6, a UI name) or as #rrggbb / #rrggbbaa.
inline bool named(const std::string& name, Color& out) {
    if (name.size() == 2 && name[0] == 'p' && name[1] >= '0' && name[1] <= '6') {
        out = player(name[1] - '0');
        return true;
    }
    if (!name.empty() && name[0] == '#' && (name.size() == 7 || name.size() == 9)) {
        const unsigned long v = std::strtoul(name.c_str() + 1, nullptr, 16);
        if (name.size() == 7) {
            out = rgb((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
        } else {
            out = rgb((v >> 24) & 0xff, (v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
        }
        return true;
    }
    struct Named {
        const char* name;
        Color color;
    };
    static const Named table[] = {
        {"white", rgb(255, 255, 255)}, {"black", rgb(0, 0, 0)},       {"grey", rgb(128, 132, 140)},
        {"dark", kDark},               {"accent", kAccent},           {"cream", kCream},
        {"brown", kBrown},             {"tan", kTan},                 {"gold", kGold},
        {"blue", rgb(40, 120, 220)},   {"red", rgb(215, 50, 45)},     {"green", rgb(50, 165, 60)},
        {"orange", rgb(240, 130, 30)}, {"purple", rgb(130, 70, 190)}, {"teal", rgb(20, 160, 160)},
        {"yellow", kPlayer[4]},
    };
    for (const Named& n : table) {
        if (name == n.name) {
            out = n.color;
            return true;
        }
    }
    return false;
}

}  // namespace artgen::palette
