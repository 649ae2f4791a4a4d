// The game's cross-screen state: plain process-wide globals, each defined once in
// GameGlobals.cpp. A screen reads them when it builds itself; the owner of a value writes it
// directly and, for values that survive a restart, also writes its settings key.
// Main thread only; nothing here is locked.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine { class Node; }

// The local player's profile. Field names double as settings keys and cloud field names.
struct PlayerAllInfo {
    std::string UserId;          // cloud key "user_%ld"; empty until the cloud assigns one
    int PlayerPlayMode = 0;      // 0 no choice yet, 1 social-network login, 2 guest
    std::string PlayerDeviceId;
    std::string PlayerGuestName; // "Guest%.4d"
    std::string FBUserId;        // empty for a guest
    std::string PlayerName;
    std::string PlayerFirstName;
    std::string PlayerLastName;
    std::string PlayerEmail;
    std::string PlayerPhoto;     // photo text (base64 of the picture file's bytes)
    std::string GuestPhoto;      // photo text of the guest avatar
    int Coin = 0;
    int Star = 0;
    int star_prog_val = 0;
    int star_target_val = 0;
    int LodoMultiplayerWin = 0;
    int LodoMultiplayerLose = 0;
    int LodoComputerWin = 0;
    int LodoComputerLose = 0;
    int SnakeMultiplayerWin = 0;
    int SnakeMultiplayerLose = 0;
    int SnakeComputerWin = 0;
    int SnakeComputerLose = 0;
    bool installed = false;      // carried only; nothing stores or reads it
};

// One social-network friend.
struct PlayerFBInfo {
    std::string uid;
    std::string name;
    std::string firstName;
    std::string lastName;
    std::string email;
    std::string photo;           // photo text; the placeholder picture until the friend's arrives
    bool installed = false;
};

// ---- Layout (set once by the launch) ----------------------------------------------------------
extern engine::Size screenSize;          // the design space: 640 x 1136 (1136 x 640 landscape)
extern engine::Size CurscreenSize;       // window size in pixels at launch
extern engine::Size ViewResolutionSize;  // visible area in design units
extern float GameLayerPositionX;
extern float GameLayerPositionY;
extern float BackgroundScale;
extern float LongdeviceScaleYDiff;       // 50 on tall screens

// ---- Sound --------------------------------------------------------------------------------------
extern bool isMusicOn;
extern bool isSoundOn;
inline constexpr float bg_sound_volume = 0.3f;
inline constexpr float effect_sound_volume = 0.5f;
// Muted effects keep a barely audible volume, never exactly 0.
inline constexpr float muted_effect_volume = 0.001f;
inline constexpr float muted_music_volume = 0.0f;

// ---- Profile and coins -------------------------------------------------------------------------
extern PlayerAllInfo my_info;
extern int country;
inline constexpr int firstTimeCoinGive = 500;
inline constexpr int earnCoinForVideoShow = 100;
inline constexpr int firstTimeAvalableNoOfChanceToViewVideo = 7;
inline constexpr int firstTimeAvalableNoOfChanceToViewVideoForSpin = 7;
extern int avalableNoOfChanceToViewVideo;
extern int avalableNoOfChanceToViewVideoForSpin;
extern std::string CurVersion;
extern bool is_my_data_update;
// Coins after a gain. The count stops at the largest value the profile's int holds instead of
// wrapping round to a negative number; every gain goes through here.
int coinsAfterGain(int coins, int gain);

// ---- Countdowns (milliseconds of the wall clock; 0 = not running) -----------------------------
extern int64_t nextRewardAdSeconds;
extern int64_t nextRewardAdTime;
extern int64_t nextSpinSeconds;
extern int64_t nextSpinTime;
extern bool isSpinTimerStart;
extern bool isSpinEnable;
inline constexpr int nextRewardAdSeconds_value = 3;  // hours
inline constexpr int nextSpinSeconds_value = 1;      // hours

// ---- Game mode (arrays indexed from 1; entry 0 and 7..9 unused) -------------------------------
extern int GameMode;        // 1 Ludo, 2 Snakes & Ladders
extern int GameType;        // 1 against the computer, 2 pass-and-play, 3 online
extern int TotalNoPlayer;
extern int UserPlayerNo;
extern int ComputerPlayer;
extern bool isPlayerEnable[10];            // by colour
extern bool isComputerEnable;
extern std::string Player_name[10];        // by player number
extern std::string Player_name_color_wice[10];  // by colour
extern int _2_PlayerSelectedCombination;
extern int _3_PlayerSelectedColor[10];     // by player number
extern int multiPlayerSelectedColor;
extern std::string Computer_Player_name;

// ---- Online lobby --------------------------------------------------------------------------------
extern std::vector<int> LobbyEntryValue;
extern int LobbyEntryIndex;
extern float _4_PlLobbyWinAmountPerValue_1stPl;
extern float _4_PlLobbyWinAmountPerValue_2ndPl;
extern float _4_PlLobbyWinAmountPerValue_3rdPl;
extern float _2_PlLobbyWinAmountPerValue_1stPl;
inline constexpr float PlayerTimerValue = 30.0f;

// ---- Board tuning ------------------------------------------------------------------------------
inline constexpr float dice_speed = 0.3f;
inline constexpr float scale_cookery = 1.0f;

// ---- Open-popup markers --------------------------------------------------------------------------
extern engine::Node* node;
extern engine::Node* node_shop;
extern engine::Node* node_spin;
extern bool isShareRunning;
extern bool isReviewRunning;

// ---- Advertising (run by the advertising mediation) ---------------------------------------------
extern int AD_SHOW_COUNTER;  // minimum seconds between two interstitials
extern std::vector<std::string> bannerAdSequence;
extern std::vector<std::string> intertialAdSequence;
extern std::vector<std::string> rewardAdSequence;

// ---- Player colours (pure: the launch, the home screen and the setup screens share one check) ----
inline constexpr int kPlayerColorCount = 6;
// True when colors[1..count] each name a colour 1..6 and no two are equal (boards index their
// tables by them, so anything else must never reach a board).
bool arePlayerColorsValid(const int colors[], int count = kPlayerColorCount);
// Leaves sound colours alone; otherwise puts colors[1..6] back to the defaults (player d has
// colour d). True when they were sound.
bool checkPlayerSelectedColors(int colors[], int count = kPlayerColorCount);

// Puts every global back to its program-start value (tests that launch the game twice in one
// process; the real program never calls it).
void resetGameGlobals();
