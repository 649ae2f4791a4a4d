/*
 * Gives the shared globals their start values and holds the small functions that keep coins and
 * player colours in range. Those functions work only on what they are passed, while
 * resetGameGlobals rewrites the whole set. Each start value therefore stands twice, once in its
 * definition and once in the reset, and the two have to be changed together.
 */
#include "shell/GameGlobals.h"

#include <climits>
#include <cstdint>

engine::Size screenSize;
engine::Size CurscreenSize;
engine::Size ViewResolutionSize(640, 1136);
float GameLayerPositionX = 0;
float GameLayerPositionY = 0;
float BackgroundScale = 1.0f;
float LongdeviceScaleYDiff = 0;

bool isMusicOn = true;
bool isSoundOn = true;

PlayerAllInfo my_info;
int country = 0;
int avalableNoOfChanceToViewVideo = 0;
int avalableNoOfChanceToViewVideoForSpin = 0;
std::string CurVersion;
bool is_my_data_update = false;

int64_t nextRewardAdSeconds = 0;
int64_t nextRewardAdTime = 0;
int64_t nextSpinSeconds = 0;
int64_t nextSpinTime = 0;
bool isSpinTimerStart = false;
bool isSpinEnable = false;

int GameMode = 1;
int GameType = 1;
int TotalNoPlayer = 2;
int UserPlayerNo = 3;
int ComputerPlayer = 1;
bool isPlayerEnable[10] = {};
bool isComputerEnable = false;
std::string Player_name[10];
std::string Player_name_color_wice[10];
int _2_PlayerSelectedCombination = 1;
int _3_PlayerSelectedColor[10] = {};
int multiPlayerSelectedColor = 1;
std::string Computer_Player_name;

std::vector<int> LobbyEntryValue;
int LobbyEntryIndex = 0;
float _4_PlLobbyWinAmountPerValue_1stPl = 0;
float _4_PlLobbyWinAmountPerValue_2ndPl = 0;
float _4_PlLobbyWinAmountPerValue_3rdPl = 0;
float _2_PlLobbyWinAmountPerValue_1stPl = 0;

engine::Node* node = nullptr;
engine::Node* node_shop = nullptr;
engine::Node* node_spin = nullptr;
bool isShareRunning = false;
bool isReviewRunning = false;

int AD_SHOW_COUNTER = 25;
std::vector<std::string> bannerAdSequence;
std::vector<std::string> intertialAdSequence;
std::vector<std::string> rewardAdSequence;

// The sum is formed in 64 bits, where adding two ints cannot overflow, and only then clamped:
// 2147483600 plus 100 gives 2147483647. A negative gain is accepted too and can take the result
// below zero, as 50 and -80 give -30.
int coinsAfterGain(int coins, int gain) {
    const int64_t sum = int64_t{coins} + gain;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

bool arePlayerColorsValid(const int colors[], int count) {
    if (count < 1 || count > kPlayerColorCount) return false;
    bool seen[kPlayerColorCount + 1] = {};
    for (int d = 1; d <= count; ++d) {
        const int c = colors[d];
        // The range test has to come before seen[c], which would otherwise be read outside the
        // array. Colours 2, 3, 2 with a count of 3 fail at d = 3, because seen[2] is already set.
        if (c < 1 || c > kPlayerColorCount || seen[c]) return false;
        seen[c] = true;
    }
    return true;
}

bool checkPlayerSelectedColors(int colors[], int count) {
    if (arePlayerColorsValid(colors, count)) return true;
    // All six entries are rewritten whatever count says, so the array needs at least seven
    // elements even when only two players are checked.
    for (int d = 1; d <= kPlayerColorCount; ++d) colors[d] = d;
    return false;
}

void resetGameGlobals() {
    screenSize = engine::Size();
    CurscreenSize = engine::Size();
    ViewResolutionSize = engine::Size(640, 1136);
    GameLayerPositionX = GameLayerPositionY = 0;
    BackgroundScale = 1.0f;
    LongdeviceScaleYDiff = 0;
    isMusicOn = isSoundOn = true;
    my_info = PlayerAllInfo();
    country = 0;
    avalableNoOfChanceToViewVideo = avalableNoOfChanceToViewVideoForSpin = 0;
    CurVersion.clear();
    is_my_data_update = false;
    nextRewardAdSeconds = nextRewardAdTime = nextSpinSeconds = nextSpinTime = 0;
    isSpinTimerStart = isSpinEnable = false;
    GameMode = 1;
    GameType = 1;
    TotalNoPlayer = 2;
    UserPlayerNo = 3;
    ComputerPlayer = 1;
    isComputerEnable = false;
    for (int i = 0; i < 10; ++i) {
        isPlayerEnable[i] = false;
        Player_name[i].clear();
        Player_name_color_wice[i].clear();
        // Zero is no valid colour, so the next checkPlayerSelectedColors call on this array fills
        // in 1 to 6.
        _3_PlayerSelectedColor[i] = 0;
    }
    _2_PlayerSelectedCombination = 1;
    multiPlayerSelectedColor = 1;
    Computer_Player_name.clear();
    LobbyEntryValue.clear();
    LobbyEntryIndex = 0;
    _4_PlLobbyWinAmountPerValue_1stPl = _4_PlLobbyWinAmountPerValue_2ndPl = 0;
    _4_PlLobbyWinAmountPerValue_3rdPl = _2_PlLobbyWinAmountPerValue_1stPl = 0;
    // Only the pointers are dropped; the nodes themselves are neither removed nor released here.
    node = node_shop = node_spin = nullptr;
    isShareRunning = isReviewRunning = false;
    AD_SHOW_COUNTER = 25;
    bannerAdSequence.clear();
    intertialAdSequence.clear();
    rewardAdSequence.clear();
}
