// The local player profile: the guest made on the first launch, the save of the whole profile
// to the settings store after every change, and the load at launch. Field names are the keys.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "shell/CommanBridge.h"
#include "shell/Database.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/TextCut.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/SettingsStore.h"

namespace {

engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }

constexpr int kGuestNumberMin = 111;
constexpr int kGuestNumberMax = 9999;

// The eight counters, by key, in the order the profile stores them.
struct CounterField {
    const char* key;
    int PlayerAllInfo::*field;
};
const CounterField kCounters[] = {
    {"LodoMultiplayerWin", &PlayerAllInfo::LodoMultiplayerWin},
    {"LodoMultiplayerLose", &PlayerAllInfo::LodoMultiplayerLose},
    {"LodoComputerWin", &PlayerAllInfo::LodoComputerWin},
    {"LodoComputerLose", &PlayerAllInfo::LodoComputerLose},
    {"SnakeMultiplayerWin", &PlayerAllInfo::SnakeMultiplayerWin},
    {"SnakeMultiplayerLose", &PlayerAllInfo::SnakeMultiplayerLose},
    {"SnakeComputerWin", &PlayerAllInfo::SnakeComputerWin},
    {"SnakeComputerLose", &PlayerAllInfo::SnakeComputerLose},
};

// Coins and the counters are never negative and are always stored as ints; anything else in
// their entries (text, a bool, a fraction, a negative count) is damage, not a value.
bool isSoundCount(const std::string& key) { return store().holdsInteger(key) && store().getIntegerForKey(key) >= 0; }

// A count as stored, or 0 while a damaged entry waits for the cloud's value.
int storedCount(const char* key) { return isSoundCount(key) ? store().getIntegerForKey(key) : 0; }

}  // namespace

void GameApp::firstTimeDataSetPlayer() {
    isSpinEnable = true;
    avalableNoOfChanceToViewVideo = firstTimeAvalableNoOfChanceToViewVideo;
    avalableNoOfChanceToViewVideoForSpin = firstTimeAvalableNoOfChanceToViewVideoForSpin;
    country = 0;

    my_info.UserId.clear();
    my_info.PlayerPlayMode = 0;
    my_info.PlayerDeviceId.clear();

    char guest[32];
    std::snprintf(guest, sizeof guest, "Guest%.4d", engine::random(kGuestNumberMin, kGuestNumberMax));
    my_info.PlayerGuestName = guest;

    my_info.FBUserId.clear();
    my_info.PlayerName = my_info.PlayerGuestName;
    my_info.PlayerFirstName = my_info.PlayerGuestName;
    my_info.PlayerLastName = my_info.PlayerGuestName;
    my_info.PlayerEmail.clear();

    my_info.GuestPhoto = getPhotoTextFromImage("Dummy_photo_0.png");
    my_info.PlayerPhoto.clear();

    my_info.Coin = firstTimeCoinGive;
    my_info.Star = 1;
    my_info.star_prog_val = 0;
    my_info.star_target_val = 180;
    for (const auto& c : kCounters) my_info.*c.field = 0;

    // The daily bonus is due at once.
    CommanBridge::getInstance()->SetIntUserDefault("Prv_Date", 0);

    updatedDataSetPlayer();
    Database::getInstance()->firstTimeSaveUserData();
}

void GameApp::updatedDataSetPlayer() {
    // Written in the profile's order and flushed once at the end, so a crash leaves the previous
    // profile or this one, never half of each.
    engine::SettingsStore& s = store();
    s.setIntegerForKey("country", country);
    s.setBoolForKey("isSpinEnable", isSpinEnable);
    s.setStringForKey("UserId", my_info.UserId);
    s.setIntegerForKey("PlayerPlayMode", my_info.PlayerPlayMode);
    s.setStringForKey("PlayerDeviceId", my_info.PlayerDeviceId);
    s.setStringForKey("PlayerGuestName", my_info.PlayerGuestName);
    s.setStringForKey("FBUserId", my_info.FBUserId);
    s.setStringForKey("PlayerName", my_info.PlayerName);
    s.setStringForKey("PlayerFirstName", my_info.PlayerFirstName);
    s.setStringForKey("PlayerLastName", my_info.PlayerLastName);
    s.setStringForKey("PlayerEmail", my_info.PlayerEmail);
    s.setStringForKey("PlayerPhoto", my_info.PlayerPhoto);
    s.setStringForKey("GuestPhoto", my_info.GuestPhoto);
    s.setIntegerForKey("Coin", my_info.Coin);
    s.setIntegerForKey("Star", my_info.Star);
    s.setIntegerForKey("star_prog_val", my_info.star_prog_val);
    s.setIntegerForKey("star_target_val", my_info.star_target_val);
    for (const auto& c : kCounters) s.setIntegerForKey(c.key, my_info.*c.field);
    s.setIntegerForKey("avalableNoOfChanceToViewVideo", avalableNoOfChanceToViewVideo);
    s.setIntegerForKey("avalableNoOfChanceToViewVideoForSpin", avalableNoOfChanceToViewVideoForSpin);
    s.setStringForKey("offlinedataupdate", std::to_string(CommanBridge::getInstance()->getCurrentTime()));
    s.flush();
}

std::set<std::string> GameApp::profileKeysLostOnLoad() {
    std::set<std::string> lost = Database::keysAwaitingRecovery();
    for (const std::string& key : store().keysDroppedOnLoad()) lost.insert(key);
    // A key missing altogether (removed by hand, or by an older store) is just as unknown.
    for (const std::string& key : Database::cloudNumberKeys()) {
        if (!store().hasKey(key)) lost.insert(key);
    }
    std::vector<std::string> counts{"Coin"};
    for (const auto& c : kCounters) counts.push_back(c.key);
    for (const std::string& key : counts) {
        if (store().hasKey(key) && !isSoundCount(key)) {
            engine::log("Profile entry %s is not a whole number of its own type; its value comes from the cloud",
                        key.c_str());
            lost.insert(key);
        }
    }
    return lost;
}

void GameApp::getDataPlayer() {
    engine::SettingsStore& s = store();
    my_info.UserId = s.getStringForKey("UserId");
    my_info.PlayerPlayMode = s.getIntegerForKey("PlayerPlayMode");
    my_info.PlayerDeviceId = s.getStringForKey("PlayerDeviceId");
    my_info.PlayerGuestName = s.getStringForKey("PlayerGuestName");
    my_info.FBUserId = s.getStringForKey("FBUserId");
    my_info.PlayerName = s.getStringForKey("PlayerName");
    my_info.PlayerFirstName = s.getStringForKey("PlayerFirstName");
    my_info.PlayerLastName = s.getStringForKey("PlayerLastName");
    my_info.PlayerEmail = s.getStringForKey("PlayerEmail");
    my_info.PlayerPhoto = s.getStringForKey("PlayerPhoto");
    my_info.GuestPhoto = s.getStringForKey("GuestPhoto");
    my_info.Coin = storedCount("Coin");
    my_info.Star = s.getIntegerForKey("Star");
    my_info.star_prog_val = s.getIntegerForKey("star_prog_val");
    my_info.star_target_val = s.getIntegerForKey("star_target_val");
    for (const auto& c : kCounters) my_info.*c.field = storedCount(c.key);
    avalableNoOfChanceToViewVideo = s.getIntegerForKey("avalableNoOfChanceToViewVideo");
    avalableNoOfChanceToViewVideoForSpin = s.getIntegerForKey("avalableNoOfChanceToViewVideoForSpin");
    isSpinEnable = s.getBoolForKey("isSpinEnable");
    country = s.getIntegerForKey("country");

    my_info.PlayerName = cutTextWithEllipsis(my_info.PlayerName);

    if (shellHooks().socialIsLogin && shellHooks().socialIsLogin() && shellHooks().socialRefreshFriendList) {
        shellHooks().socialRefreshFriendList();
    }
}
