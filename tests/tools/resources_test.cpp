// What the build's art generator wrote: every manifest entry is in Resources/
// with the manifest's size, every picture decodes, and the boards are drawn
// where the geometry tables put the tokens.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tools/artgen/BoardPicture.h"
#include "tools/artgen/Manifest.h"
#include "tools/artgen/Palette.h"
#include "tools/board_geometry.h"

namespace fs = std::filesystem;
namespace bg = board_geometry;
using artgen::ManifestItem;

namespace {

// The macro is a string literal that the compiler joins to "/Resources", so pictures are read from
// the build's output, while the manifest and the list of countries come from the source folder.
const fs::path kResources = LUDO_BINARY_DIR "/Resources";

// Returns fewer than `count` bytes when the file is shorter, and none when it cannot be opened,
// because gcount() tells how much was really read. Callers must check the size before they index
// into the result.
std::vector<unsigned char> head(const fs::path& path, size_t count) {
    std::vector<unsigned char> bytes(count, 0);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// PNG sizes and the TrueType version are stored highest byte first: 00 00 01 2C reads as 256 + 44
// = 300. The caller must make sure that `at + 3` is inside the vector.
uint32_t bigEndian(const std::vector<unsigned char>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Items reach their entry through a pointer, so the entries stay in the caller's `storage`, which
// has to live, unchanged, as long as the items are used. A manifest error fails the test without
// stopping it, and whatever entries did load are still checked.
std::vector<ManifestItem> manifestItems(std::vector<artgen::ManifestEntry>& storage) {
    std::vector<std::string> errors;
    storage = artgen::loadManifest(LUDO_SOURCE_DIR "/tools/manifest.txt", errors);
    for (const std::string& e : errors) ADD_FAILURE() << e;
    return artgen::expandManifest(storage);
}

// A decoded picture as RGBA bytes.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool load(const fs::path& path) {
        SDL_Surface* s = IMG_Load(path.string().c_str());
        if (!s) return false;
        // RGBA32 means the bytes lie in the order red, green, blue, alpha in memory on every
        // platform, which at() relies on when it reads p[0] to p[3].
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!c) return false;
        width = c->w;
        height = c->h;
        rgba.resize(static_cast<size_t>(width) * height * 4);
        // Rows are copied one at a time because SDL may pad them: `pitch` is the distance between
        // rows in bytes and can be more than width * 4.
        for (int y = 0; y < height; ++y) {
            std::memcpy(&rgba[static_cast<size_t>(y) * width * 4], static_cast<uint8_t*>(c->pixels) + y * c->pitch,
                        static_cast<size_t>(width) * 4);
        }
        SDL_FreeSurface(c);
        return true;
    }
    // A point outside the picture gives a fully transparent pixel, which the colour and opacity
    // checks below refuse, so a place that falls off the board fails its test instead of reading
    // out of bounds.
    artgen::Color at(float x, float y) const {
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        if (ix < 0 || iy < 0 || ix >= width || iy >= height) return artgen::rgb(0, 0, 0, 0);
        const uint8_t* p = &rgba[(static_cast<size_t>(iy) * width + ix) * 4];
        return artgen::rgb(p[0], p[1], p[2], p[3]);
    }
};

struct Hsv {
    float hue, saturation, value;
};

// Hue is in degrees from 0 up to 360, saturation and value from 0 to 1. A grey has no spread
// between its channels and gets hue 0, the same as pure red, so saturation has to be looked at
// before hue means anything.
Hsv toHsv(artgen::Color c) {
    const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
    float h = 0;
    if (d > 0) {
        // Adding 6 before fmod keeps hues just below red from going negative: r = 1, g = 0, b =
        // 0.5 gives -0.5 + 6 = 5.5, which is 330 degrees.
        if (hi == r) h = std::fmod((g - b) / d + 6, 6.0f);
        else if (hi == g) h = (b - r) / d + 2;
        else h = (r - g) / d + 4;
    }
    return {h * 60, hi > 0 ? d / hi : 0, hi};
}

// Which player's colour a pixel shows (its hue, light tints included), or 0.
int playerOf(artgen::Color c, int colours) {
    const Hsv p = toHsv(c);
    // Near-grey pixels have no dependable hue, and see-through ones do not show a full colour, so
    // neither may count for a player.
    if (p.saturation < 0.2f || c.a < 250) return 0;
    int best = 0;
    float bestGap = 360;
    for (int k = 1; k <= colours; ++k) {
        float gap = std::fabs(toHsv(artgen::palette::player(k)).hue - p.hue);
        // Hue is a circle, so the shorter way round counts: 350 and 10 degrees are 340 apart one
        // way and 20 the other.
        gap = std::min(gap, 360 - gap);
        if (gap < bestGap) {
            bestGap = gap;
            best = k;
        }
    }
    // The nearest player still has to be less than 12 degrees away, else a hue that belongs to
    // nobody would go to whoever is closest.
    return bestGap < 12 ? best : 0;
}

// The saturation limit lies below the 0.2 that playerOf asks for, so no pixel can pass as both a
// plain square and a player's square.
bool isPlainSquare(artgen::Color c) {
    const Hsv p = toHsv(c);
    return c.a == 255 && p.saturation < 0.1f && p.value > 0.7f;
}

// One board's picture with its geometry tables. `home`, `finish` and `base` point at rows of five
// or four places, one row for each colour, so colour n is row n - 1.
struct BoardCheck {
    const char* file;
    float scale;
    int colours;
    int trackLength;
    const bg::BoardPoint* track;
    const bg::BoardPoint (*home)[5];
    const bg::BoardPoint (*finish)[4];
    const bg::BoardPoint (*base)[4];
};

}  // namespace

TEST(GeneratedResources, EveryManifestEntryIsWrittenWithItsSize) {
    std::vector<artgen::ManifestEntry> entries;
    for (const ManifestItem& item : manifestItems(entries)) {
        const std::string& kind = item.entry->kind;
        if (kind == "runtime") continue;
        const fs::path path = kResources / item.name;
        ASSERT_TRUE(fs::exists(path)) << item.name << " was not generated";
        // 64 bytes cover the longest header checked below, the 44 bytes of a sound. A plist is
        // read whole on its own.
        const std::vector<unsigned char> b = head(path, 64);
        if (kind == "picture") {
            // The PNG signature takes 8 bytes, the first chunk's length 4 and its name 4, so the
            // width starts at byte 16 and the height at byte 20, ending at 24. ASSERT stops the
            // test before a shorter file could be read past its end.
            ASSERT_GE(b.size(), 24u) << item.name;
            // Byte 0 of the signature is 0x89, not a letter, so the readable name starts at byte
            // 1.
            EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 4), "PNG") << item.name;
            EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "IHDR") << item.name;
            EXPECT_EQ(static_cast<int>(bigEndian(b, 16)), item.entry->width) << item.name << " width";
            EXPECT_EQ(static_cast<int>(bigEndian(b, 20)), item.entry->height) << item.name << " height";
        } else if (kind == "sound") {
            ASSERT_GE(b.size(), 44u) << item.name;
            EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << item.name;
            EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE") << item.name;
            EXPECT_GT(fs::file_size(path), 1000u) << item.name << " is too short to hear";
        } else if (kind == "font") {
            ASSERT_GE(b.size(), 4u) << item.name;
            EXPECT_EQ(bigEndian(b, 0), 0x00010000u) << item.name << " is not a TrueType font";
        } else if (kind == "plist") {
            std::ifstream in(path);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(text.find("<plist"), std::string::npos) << item.name;
            EXPECT_NE(text.find("<key>maxParticles</key>"), std::string::npos) << item.name;
            // This looks for the texture named in the manifest entry, not the one written inside
            // the plist.
            EXPECT_TRUE(fs::exists(kResources / item.arg("texture"))) << item.name << " names a missing texture";
        }
    }
}

// The test above reads only the size a PNG claims in its header. Here the whole file is decoded,
// so damaged pixel data shows too.
TEST(GeneratedResources, EveryPictureDecodes) {
    // The splash screen preloads every picture; how long that takes is decode_bench's to measure.
    std::vector<artgen::ManifestEntry> entries;
    IMG_Init(IMG_INIT_PNG);
    int pictures = 0;
    for (const ManifestItem& item : manifestItems(entries)) {
        if (item.entry->kind != "picture") continue;
        const std::string path = (kResources / item.name).string();
        SDL_Surface* s = IMG_Load(path.c_str());
        ASSERT_NE(s, nullptr) << item.name << ": " << IMG_GetError();
        EXPECT_EQ(s->w, item.entry->width) << item.name;
        EXPECT_EQ(s->h, item.entry->height) << item.name;
        SDL_FreeSurface(s);
        ++pictures;
    }
    // Without this, a manifest that yields no pictures would pass with nothing checked.
    EXPECT_GT(pictures, 0);
}

TEST(BoardPictures, EveryPlaceATokenCanStandIsADrawnSquareOfItsColour) {
    const BoardCheck boards[] = {
        {"PA_GameBoard.png", bg::board4::kPictureScale, 4, bg::board4::kTrackLength, bg::board4::kTrack,
         bg::board4::kHomeColumn, bg::board4::kFinish, bg::board4::kBase},
        {"PA_GameBoard_5_PL.png", bg::board5::kPictureScale, 5, bg::board5::kTrackLength, bg::board5::kTrack,
         bg::board5::kHomeColumn, bg::board5::kFinish, bg::board5::kBase},
        {"PA_GameBoard_6_PL.png", bg::board6::kPictureScale, 6, bg::board6::kTrackLength, bg::board6::kTrack,
         bg::board6::kHomeColumn, bg::board6::kFinish, bg::board6::kBase},
    };
    for (const BoardCheck& b : boards) {
        Picture pic;
        ASSERT_TRUE(pic.load(kResources / b.file)) << b.file;
        const artgen::BoardPictureMap map{static_cast<float>(pic.width), static_cast<float>(pic.height), b.scale};
        auto pixel = [&](bg::BoardPoint p) {
            float x = 0, y = 0;
            map.toPixel(p.x, p.y, x, y);
            return pic.at(x, y);
        };
        for (int s = 1; s <= b.trackLength; ++s) {
            const artgen::Color c = pixel(b.track[s - 1]);
            // Each 13th square, counting from square 1, is a colour's start: s = 14 gives 13 / 13
            // + 1 = 2, while s = 15 gives 0, meaning no start.
            const int startOf = (s - 1) % 13 == 0 ? (s - 1) / 13 + 1 : 0;
            // A start square may be plain or in its own colour, but another player's colour fails.
            // On other squares `startOf` is 0 and has to be tested first, or it would match
            // playerOf's 0 for "no player".
            EXPECT_TRUE(isPlainSquare(c) || (startOf && playerOf(c, b.colours) == startOf))
                << b.file << ": track square " << s << " is not drawn under its place";
        }
        for (int colour = 1; colour <= b.colours; ++colour) {
            for (int t = 0; t < 5; ++t) {
                EXPECT_EQ(playerOf(pixel(b.home[colour - 1][t]), b.colours), colour)
                    << b.file << ": home step " << t + 1 << " of colour " << colour;
            }
            for (int n = 0; n < 4; ++n) {
                EXPECT_EQ(playerOf(pixel(b.finish[colour - 1][n]), b.colours), colour)
                    << b.file << ": finishing spot " << n + 1 << " of colour " << colour;
                EXPECT_EQ(playerOf(pixel(b.base[colour - 1][n]), b.colours), colour)
                    << b.file << ": base spot " << n + 1 << " of colour " << colour;
            }
        }
    }
}

// A player's colour is the same everywhere: the token and the dice of colour n are mostly
// painted in player n's colour, as the board's squares are.
TEST(PlayerColours, TokensAndDiceWearTheirPlayersColour) {
    for (int colour = 1; colour <= 6; ++colour) {
        for (const std::string& file : {"cookery_" + std::to_string(colour) + ".png",
                                        "Dice_" + std::to_string(colour) + "_1.png"}) {
            Picture pic;
            ASSERT_TRUE(pic.load(kResources / file)) << file;
            // Slot 0 gathers the pixels that show no player, and slots 1 to 6 belong to the
            // players.
            int votes[7] = {};
            for (int y = 0; y < pic.height; ++y)
                for (int x = 0; x < pic.width; ++x) ++votes[playerOf(pic.at(float(x), float(y)), 6)];
            // The search leaves out slot 0, which may well be the largest. The distance of the
            // result from `votes` is then the colour's number.
            const int* most = std::max_element(votes + 1, votes + 7);
            EXPECT_EQ(int(most - votes), colour) << file;
            // If no pixel showed a player, all six counts would tie at 0 and max_element would
            // return the first, so colour 1 would pass the check above. Asking for more than a
            // tenth of the picture, over 1000 pixels of a 100 by 100 one, rules that out.
            EXPECT_GT(*most, pic.width * pic.height / 10) << file << ": too little of any player's colour";
        }
    }
}

TEST(BoardPictures, TheFourColourBoardTurnedByQuarterTurnsStaysUnderTheTokens) {
    // Against the computer and online the picture is turned about its centre
    // so the player's own corner comes to the bottom left, while the tokens
    // keep the table's places: turned by k quarter turns, the places of colour
    // c must show colour c + k of the picture.
    namespace b4 = bg::board4;
    Picture pic;
    ASSERT_TRUE(pic.load(kResources / "PA_GameBoard.png"));
    const artgen::BoardPictureMap map{static_cast<float>(pic.width), static_cast<float>(pic.height), b4::kPictureScale};
    // k = 0 is left out because the test of all three boards covers the unturned picture.
    for (int k = 1; k <= 3; ++k) {
        auto shown = [&](bg::BoardPoint q) {
            // The picture point under q: q turned back by k quarter turns about the picture's centre.
            float dx = q.x - bg::kPicture.x, dy = q.y - bg::kPicture.y;
            // Each pass turns the offset a quarter clockwise, with y pointing up: (1, 0) becomes
            // (0, -1), then (-1, 0), then (0, 1). `t` keeps the old dx, which is overwritten
            // before dy is set from it.
            for (int i = 0; i < k; ++i) {
                const float t = dx;
                dx = dy;
                dy = -t;
            }
            float x = 0, y = 0;
            // toPixel puts kPicture at the middle of the picture, so an offset turned about
            // kPicture is turned about the picture's own middle.
            map.toPixel(bg::kPicture.x + dx, bg::kPicture.y + dy, x, y);
            return pic.at(x, y);
        };
        // Colours count from 1, so the sum is wrapped from 0 and shifted back: colour 3 after two
        // turns is (2 + 2) % 4 + 1 = 1.
        auto turned = [&](int colour) { return (colour - 1 + k) % 4 + 1; };
        for (int s = 1; s <= b4::kTrackLength; ++s) {
            const artgen::Color c = shown(b4::kTrack[s - 1]);
            const int startOf = (s - 1) % 13 == 0 ? turned((s - 1) / 13 + 1) : 0;
            EXPECT_TRUE(isPlainSquare(c) || (startOf && playerOf(c, 4) == startOf))
                << k << " quarter turns: track square " << s;
        }
        for (int colour = 1; colour <= 4; ++colour) {
            for (const bg::BoardPoint& p : b4::kHomeColumn[colour - 1]) {
                EXPECT_EQ(playerOf(shown(p), 4), turned(colour)) << k << " quarter turns: home column of " << colour;
            }
            for (const bg::BoardPoint& p : b4::kFinish[colour - 1]) {
                EXPECT_EQ(playerOf(shown(p), 4), turned(colour)) << k << " quarter turns: finishing spot of " << colour;
            }
            for (const bg::BoardPoint& p : b4::kBase[colour - 1]) {
                EXPECT_EQ(playerOf(shown(p), 4), turned(colour)) << k << " quarter turns: base of " << colour;
            }
        }
    }
}

TEST(BoardPictures, TurnAndRemovedMarksCentredOnTheirBoardCoverTheColoursBase) {
    // The boards show these marks centred on the board picture; a mark that
    // is cut too small or drawn off centre misses the base it stands for.
    struct Marks {
        const char* turn;
        const char* removed;
        float scale;
        int colours;
        const bg::BoardPoint (*base)[4];
    };
    const Marks boards[] = {
        {"PA_GameBoard_4_%d.png", "PA_Char_4_%d.png", bg::board4::kPictureScale, 4, bg::board4::kBase},
        {"PA_GameBoard_5_%d.png", "PA_Char_5_%d.png", bg::board5::kPictureScale, 5, bg::board5::kBase},
        {"PA_GameBoard_6_%d.png", "PA_Char_6_%d.png", bg::board6::kPictureScale, 6, bg::board6::kBase},
    };
    for (const Marks& b : boards) {
        for (int colour = 1; colour <= b.colours; ++colour) {
            const int values[1] = {colour};
            for (const char* pattern : {b.turn, b.removed}) {
                const std::string name = artgen::manifest_detail::fill(pattern, values, 1);
                Picture pic;
                ASSERT_TRUE(pic.load(kResources / name)) << name;
                // The map takes the mark's own size but the board's scale, so a mark cut to
                // another size than the board is still laid about the same centre.
                const artgen::BoardPictureMap map{static_cast<float>(pic.width), static_cast<float>(pic.height), b.scale};
                for (const bg::BoardPoint& spot : b.base[colour - 1]) {
                    float x = 0, y = 0;
                    map.toPixel(spot.x, spot.y, x, y);
                    // A mark may be see-through, so an alpha above 40 of 255 is enough. A spot
                    // beyond the mark's edge reads as alpha 0 and fails.
                    EXPECT_GT(pic.at(x, y).a, 40) << name << " leaves base spot (" << spot.x << ", " << spot.y << ") bare";
                }
            }
        }
    }
}

TEST(BoardPictures, SnakesAndLaddersSquaresLaddersAndSnakesLieOnTheBoard) {
    namespace sn = bg::snakes;
    Picture pic;
    ASSERT_TRUE(pic.load(kResources / "PA_GameBoard_Snack_1.png"));
    const artgen::BoardPictureMap map{static_cast<float>(pic.width), static_cast<float>(pic.height), sn::kPictureScale};
    // Only opacity is tested: this shows that a place lies on the drawn board, not that the right
    // square, ladder or snake is painted there.
    auto opaque = [&](bg::BoardPoint p) {
        float x = 0, y = 0;
        map.toPixel(p.x, p.y, x, y);
        return pic.at(x, y).a == 255;
    };
    for (int s = 1; s <= sn::kSquares; ++s) EXPECT_TRUE(opaque(sn::squareCentre(s))) << "square " << s;
    for (const bg::BoardPoint& w : sn::kWaiting) EXPECT_TRUE(opaque(w)) << "waiting spot " << w.x;
    for (const sn::Ladder& l : sn::kLadders) {
        EXPECT_TRUE(opaque(l.footPoint) && opaque(l.topPoint)) << "ladder " << l.foot;
    }
    for (const sn::Snake& snake : sn::kSnakes) {
        for (int i = 0; i < snake.pointCount; ++i) EXPECT_TRUE(opaque(snake.points[i])) << "snake " << snake.head;
    }
}

namespace {

// How far two pictures of one size are apart: the share of their pixels that differ clearly.
double differingShare(const Picture& a, const Picture& b) {
    size_t differ = 0;
    // The loop is bounded by `a` alone, so `b` must have the same size. Alpha is not compared.
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int gap = 0;
        // The most different channel decides: (200, 10, 10) against (230, 60, 10) has gaps of 30,
        // 50 and 0, so the pixel's gap is 50 and it counts as different.
        for (int c = 0; c < 3; ++c) gap = std::max(gap, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        if (gap > 40) ++differ;
    }
    return double(differ) / double(a.rgba.size() / 4);
}

}  // namespace

// A player picks a country by its flag: each is its own design. Two countries fly the same
// red-over-white bands, and are told apart by their names beside the flag.
TEST(FlagPictures, EachCountrysFlagLooksUnlikeEveryOther) {
    std::vector<std::string> countries;
    {
        std::ifstream in(LUDO_SOURCE_DIR "/tools/countries.txt");
        // The order of the lines matters: line k, counted from 0, names the country whose picture
        // is MN_Flag_k.png.
        for (std::string line; std::getline(in, line);) countries.push_back(line);
    }
    // An extra or missing line would put names and pictures out of step, so the test stops here.
    ASSERT_EQ(countries.size(), 194u);
    // The first name must be the one that comes earlier in the list, since a pair is only met with
    // `a` before `b`.
    const std::pair<std::string, std::string> kSameInRealLife[] = {{"Indonesia", "Monaco"}};
    // All flags are decoded once and kept, since each is compared with every other: 194 * 193 / 2
    // = 18721 pairs.
    std::vector<Picture> flags(countries.size());
    for (size_t k = 0; k < countries.size(); ++k)
        ASSERT_TRUE(flags[k].load(kResources / ("MN_Flag_" + std::to_string(k) + ".png"))) << countries[k];
    for (size_t a = 0; a < flags.size(); ++a) {
        for (size_t b = a + 1; b < flags.size(); ++b) {
            bool twins = false;
            for (const auto& pair : kSameInRealLife)
                twins |= (countries[a] == pair.first && countries[b] == pair.second);
            if (twins) continue;
            // The smallest real differences (a star, an emblem, a shade of blue) cover a few
            // hundredths of the flag.
            EXPECT_GT(differingShare(flags[a], flags[b]), 0.015) << countries[a] << " and " << countries[b];
        }
    }
}
