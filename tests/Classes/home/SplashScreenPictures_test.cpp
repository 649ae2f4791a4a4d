// The splash screen's picture list: its size, its order, and the dice families it interleaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "home/SplashScreenPictures.h"

namespace {

size_t countMatching(const std::vector<std::string>& names, const char* pattern) {
    const std::regex re(pattern);
    return size_t(std::count_if(names.begin(), names.end(), [&](const std::string& n) { return std::regex_match(n, re); }));
}

TEST(SplashScreenPictures, ThousandAndFourNamesFixedOnesFirstNoneTwice) {
    const std::vector<std::string> names = splashPictureNames();
    ASSERT_EQ(names.size(), 1004u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names.front(), "back.png");
    EXPECT_EQ(names[219], "PA_GameBoard_6_PL.png");  // the last of the 220 fixed names
    EXPECT_EQ(names.back(), "MN_Flag_name_193.png");
    EXPECT_EQ(countMatching(names, R"(Dice_[0-9]+_[0-9]+\.png)"), 36u);
    EXPECT_EQ(countMatching(names, R"(Dice_Run_[0-9]+_[0-9]+\.png)"), 54u);
}

TEST(SplashScreenPictures, EachIndexWalksTheDiceFramesThenEveryFamilyStillInRange) {
    const std::vector<std::string> names = splashPictureNames();
    // Index 1: faces and rolling frames of colour 1 alternate while there are faces.
    const std::vector<std::string> start(names.begin() + 220, names.begin() + 228);
    EXPECT_EQ(start, (std::vector<std::string>{"Dice_1_1.png", "Dice_Run_1_1.png", "Dice_1_2.png", "Dice_Run_1_2.png",
                                               "Dice_1_3.png", "Dice_Run_1_3.png", "Dice_1_4.png", "Dice_Run_1_4.png"}));
    const auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_EQ(at("Dice_Run_1_9.png") + 1, at("LV_C_Color1_1.png"));
    // A family ends at its bound: index 5 has no 4-colour pictures, index 194 nothing at all.
    EXPECT_LT(at("PA_Char_5_5.png"), at("cookery_5.png"));
    EXPECT_EQ(at("PA_Char_4_5.png"), std::ptrdiff_t(names.size()));
    EXPECT_EQ(at("MN_Flag_194.png"), std::ptrdiff_t(names.size()));
    EXPECT_EQ(at("MN_Flag_0.png"), std::ptrdiff_t(names.size()));  // the walk starts at 1
    EXPECT_LT(at("setting_back_part_1_41.png"), at("MN_Flag_41.png"));
}

}  // namespace
