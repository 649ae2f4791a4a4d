// The manifest must name every asset the game's code asks for, so no screen
// ever looks up a picture, sound or font that the build did not make.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/artgen/Manifest.h"
#include "tools/artgen/SourceNames.h"

namespace fs = std::filesystem;
using artgen::ManifestEntry;
using artgen::ManifestItem;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each parse error becomes a non-fatal failure of the calling test, which still goes on with the
// entries that were read.
std::vector<ManifestEntry> loadRealManifest() {
    std::vector<std::string> errors;
    std::vector<ManifestEntry> entries = artgen::loadManifest(LUDO_SOURCE_DIR "/tools/manifest.txt", errors);
    for (const std::string& e : errors) ADD_FAILURE() << e;
    return entries;
}

// Where a name the code uses is missing from the manifest names, or "" when covered.
std::string uncovered(const std::string& name, const std::set<std::string>& names) {
    // A plain name must be in the set exactly. A name with a conversion passes as soon as one
    // manifest name fits it, so gaps in a numbered range go unnoticed here; the splash preload
    // test checks ranges number by number.
    if (!artgen::hasConversion(name)) return names.count(name) ? "" : name;
    for (const std::string& n : names) {
        if (artgen::matchesPattern(name, n)) return "";
    }
    return name + " (no manifest name fits this pattern)";
}

}  // namespace

TEST(ManifestCoverage, EveryAssetNamedInTheGameCodeIsInTheManifest) {
    const std::vector<ManifestEntry> entries = loadRealManifest();
    const std::vector<ManifestItem> items = artgen::expandManifest(entries);
    std::set<std::string> names;
    for (const ManifestItem& item : items) names.insert(item.name);

    std::vector<std::string> missing;
    const fs::path classes = LUDO_SOURCE_DIR "/Classes";
    // Stops here if the folder is missing, because the directory iterator below would throw
    // instead.
    ASSERT_TRUE(fs::is_directory(classes));
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(classes)) {
        const std::string ext = file.path().extension().string();
        // The extension is compared by case, and a folder whose name happens to end in .h is left
        // out.
        if (!file.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        for (const artgen::SourceLiteral& lit : artgen::assetNames(readFile(file.path()))) {
            const std::string why = uncovered(lit.text, names);
            // Misses are gathered as "file:line: name" and reported together after the walk, so
            // one run shows them all.
            if (!why.empty()) missing.push_back(file.path().filename().string() + ":" + std::to_string(lit.line) + ": " + why);
        }
    }
    std::string report;
    for (const std::string& m : missing) report += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "asset names used by the game but not in tools/manifest.txt:" << report;
}

TEST(ManifestCoverage, NoNameIsListedTwice) {
    std::set<std::string> seen;
    // The body reads only `item.name`. The parsed entries are a temporary here; code that follows
    // `item.entry` has to keep them in a variable.
    for (const ManifestItem& item : artgen::expandManifest(loadRealManifest())) {
        // `insert` reports false for a name already present. Expanded names are compared, so a
        // line Dice_%d.png with range 1-6 clashes with a separate line for Dice_3.png.
        EXPECT_TRUE(seen.insert(item.name).second) << item.name << " comes from two manifest lines";
    }
}

TEST(ManifestCoverage, TheSplashPreloadPatternsAreCoveredToTheirBounds) {
    // The splash screen walks these patterns up to their bound; a shorter
    // range would leave holes in the texture cache.
    struct Bound {
        const char* pattern;
        int from;
        int to;
    };
    const Bound bounds[] = {{"cookery_%d.png", 0, 6},          {"Dice_%d.png", 1, 6},
                            {"Dice_Run_%d.png", 1, 9},         {"_sp_taj_%d.png", 1, 7},
                            {"MN_Flag_%d.png", 0, 193},        {"MN_Flag_name_%d.png", 0, 193},
                            {"Charcter_use_%d.png", 1, 38},    {"setting_back_part_%d.png", 1, 26},
                            {"setting_back_part_1_%d.png", 1, 41}, {"MN_Title_2_%d.png", 1, 18},
                            {"PA_GameBoard_6_%d.png", 1, 6},   {"name_plate_6_%d.png", 1, 6}};
    std::set<std::string> names;
    for (const ManifestItem& item : artgen::expandManifest(loadRealManifest())) names.insert(item.name);
    for (const Bound& b : bounds) {
        // Both bounds are included: cookery_%d.png from 0 to 6 asks for seven names, cookery_0.png
        // to cookery_6.png.
        for (int i = b.from; i <= b.to; ++i) {
            const int values[1] = {i};
            const std::string name = artgen::manifest_detail::fill(b.pattern, values, 1);
            EXPECT_TRUE(names.count(name)) << name;
        }
    }
    // These names carry two numbers, which the one-number table above cannot express. Six colours
    // need nine run frames and six faces each, 90 names in all.
    for (int colour = 1; colour <= 6; ++colour) {
        for (int frame = 1; frame <= 9; ++frame) {
            EXPECT_TRUE(names.count("Dice_Run_" + std::to_string(colour) + "_" + std::to_string(frame) + ".png"));
            if (frame <= 6) {
                EXPECT_TRUE(names.count("Dice_" + std::to_string(colour) + "_" + std::to_string(frame) + ".png"));
            }
        }
    }
}

TEST(ManifestParser, ReadsNamesRangesSizesAndArguments) {
    std::vector<std::string> errors;
    // The quotes let a name contain a space, and "-" stands for no range or no size. The doubled
    // backslash puts a backslash and an n into the manifest text, which the parser must turn into
    // a real line break.
    const std::vector<ManifestEntry> entries = artgen::parseManifest(
        "# a note\n"
        "Dice_%d_%d.png  1-6,1-9  picture  56x56  diceroll  colour={1} frame={2}\n"
        "\"Marker Felt.ttf\"  -  font  -  font  src=DejaVuSans-Bold.ttf   # trailing note\n"
        "fbLogin.png  -  picture  400x90  button  caption=\"Log In\" subcaption=\"two\\nlines\"\n",
        errors);
    // The message is evaluated only when the assertion fails, so `errors.front()` is never called
    // on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].rangeCount, 2);
    EXPECT_EQ(entries[0].to[1], 9);
    EXPECT_EQ(entries[0].width, 56);
    EXPECT_EQ(entries[1].pattern, "Marker Felt.ttf");
    EXPECT_EQ(entries[2].args.at("caption"), "Log In");
    EXPECT_EQ(entries[2].args.at("subcaption"), "two\nlines");

    const std::vector<ManifestItem> items = artgen::expandManifest(entries);
    // The two ranges multiply, 6 * 9 = 54, and each of the two lines without a range adds one
    // item.
    ASSERT_EQ(items.size(), 6u * 9u + 2u);
    // The last number runs fastest: items 0 to 8 are Dice_1_1 to Dice_1_9, item 9 is Dice_2_1 and
    // item 10 is Dice_2_2.
    EXPECT_EQ(items[10].name, "Dice_2_2.png");
    EXPECT_EQ(items[10].arg("colour"), "2");
    EXPECT_EQ(items[10].arg("frame"), "2");
}

// Each case must give no entry and exactly one error, which names both the line and the reason.
TEST(ManifestParser, RejectsMalformedLinesWithTheirLineNumber) {
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"a_%d.png  -  picture  10x10  plate", "range does not match"},
        {"a.png  1-3  picture  10x10  plate", "range does not match"},
        {"a_%d.png  5-2  picture  10x10  plate", "bad range"},
        {"a.png  -  picture  -  plate", "needs a size"},
        {"a.mp3  -  sound  10x10  sound", "only pictures have a size"},
        {"a.png  -  drawing  10x10  plate", "unknown kind"},
        {"a.png  -  picture  10x10", "expected name range kind size recipe"},
        {"a.png  -  picture  10x10  plate  caption", "expected key=value"},
        {"a.png  -  picture  10x10  plate  caption=\"open", "unterminated quote"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        const std::vector<ManifestEntry> entries = artgen::parseManifest(std::string("\n") + c.line + "\n", errors);
        EXPECT_TRUE(entries.empty()) << c.line;
        // Has to be fatal, since the checks below read `errors[0]`.
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_NE(errors[0].find("line 2"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.why), std::string::npos) << c.line << " -> " << errors[0];
    }
}

TEST(SourceNames, FindsAssetLiteralsOutsideComments) {
    // The traps are names inside both kinds of comment, a quote as a character literal that must
    // not open a string, a raw string with quotes inside it, and an escaped quote. The capital
    // .PNG still counts as an asset; the text without an extension does not.
    const std::string src =
        "// Sprite::create(\"commented.png\");\n"
        "/* \"block.png\"\n   still \"comment.mp3\" */\n"
        "auto s = Sprite::create(\"cookery_1.png\");\n"
        "char q = '\"'; auto t = \"Dice.mp3\";\n"
        "std::string f = format(\"Dice_%d_%d.png\", c, v); auto x = \"not an asset\";\n"
        "auto r = R\"(raw \"name\".PNG)\"; auto e = \"esc\\\"aped.wav\";\n";
    const std::vector<artgen::SourceLiteral> found = artgen::assetNames(src);
    std::vector<std::string> texts;
    for (const auto& f : found) texts.push_back(f.text + "@" + std::to_string(f.line));
    const std::vector<std::string> expected = {"cookery_1.png@4", "Dice.mp3@5", "Dice_%d_%d.png@6", "raw \"name\".PNG@7",
                                               "esc\"aped.wav@7"};
    EXPECT_EQ(texts, expected);
}

TEST(SourceNames, PatternsMatchTheNamesTheyCanBeFilledWith) {
    // The pattern must fit the whole name: MN_Title_2_10.png fails because ".png" has to follow
    // the 1 directly. A dot in the pattern stands only for a dot, so aXb_1.png does not fit
    // a.b_%d.png.
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"Dice_%d_%d.png", "Dice_3_6.png", true},       {"Dice_%d_%d.png", "Dice_3.png", false},
        {"MN_Title_%d_1.png", "MN_Title_2_1.png", true}, {"MN_Title_%d_1.png", "MN_Title_2_10.png", false},
        {"MN_spiner0%d.png", "MN_spiner04.png", true},   {"Flag_%.3d.png", "Flag_007.png", true},
        {"%s.png", "anything.png", true},                {"a.b_%d.png", "aXb_1.png", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(artgen::matchesPattern(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
    }
    EXPECT_TRUE(artgen::hasConversion("cookery_%d.png"));
    // "%%" prints a percent sign and takes no value, so such a name is looked up as it stands.
    EXPECT_FALSE(artgen::hasConversion("100%%.png"));
}
