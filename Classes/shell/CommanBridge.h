// The one service through which the game reaches the host activity and a few platform
// facilities: connectivity, the host's network-error message, exit dialog and loading bar,
// sharing a picture, links and mails, the settings accessors, the volumes around
// advertisements, the rating popup's closing steps and forwarders to the advertising
// mediation. It also runs the time functions and the two countdowns (CommanBridgeCountdowns.cpp).
// Reached through CommanBridge::getInstance(); main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/Layer.h"

class CommanBridge : public engine::Layer {
public:
    static CommanBridge* getInstance();
    // Hands the host the game's native callbacks ("saveShareCallback", "volumeOff", "volumeOn");
    // the launch calls it, and so may a test that made a fresh host.
    static void registerHostNatives();

    // ---- Settings accessors: setters write and flush; getters give the stored value or the
    // store's default (false, 0, empty).
    void SetBoolUserDefault(std::string key, bool value);
    bool GetBoolUserDefault(std::string key);
    void SetIntUserDefault(std::string key, int value);
    int GetIntUserDefault(std::string key);
    void SetFloatUserDefault(std::string key, float value);
    float GetFloatUserDefault(std::string key);
    void SetStringUserDefault(std::string key, std::string value);
    std::string GetStringUserDefault(std::string key);
    bool getBoolValue(const char* key);

    // ---- Host activity -------------------------------------------------------------------------
    // False when the host has no "isConnected" method.
    bool isInternetConnected();
    void showNetworkErrorMessage();
    void showExitDialog();
    void showLoadingBar();
    void hideLoadingBar();
    // Shares the picture at `path` (empty: text only). Marks the share as running before the
    // host is asked, so the closing callback can never be missed (the host may answer before the
    // call returns); clears it again when the host could not be asked at all. Callers must not
    // set isShareRunning themselves after the call: that would undo either clear.
    void openShareSheet(const char* path);

    // Volumes around advertisements: off mutes both; on restores both only while music is on.
    void volumeOff();
    void volumeOn();

    // ---- Links and mail --------------------------------------------------------------------------
    // None of these waits for the system's opener; the review popup's steps (giveRate, contactUs,
    // openSupportMail) run once the opener reports success, on a later frame.
    void openLink(std::string url);
    void showMoreApps();
    void openSupportMail();

    // ---- Rating popup -----------------------------------------------------------------------------
    void showReviewPopUp();
    void giveRate();
    void contactUs();
    void Remove_ReviewPopUP();

    // ---- Advertising forwarders --------------------------------------------------------------------
    void showFullAd();
    void initSDKBox();
    void loadSDKBox();
    void setViewScaleRatio(float ratio, int source);

    // Kept for callers that still name them; they do nothing.
    void showBannerAd() {}
    void hideBannerAd() {}
    void showRewardAd() {}
    void updateSavedGameData() {}
    void getSavedGameData() {}
    void shareDone();

    // ---- Time and calendar ---------------------------------------------------------------------------
    int64_t getCurrentTime();                        // wall-clock milliseconds
    int64_t getMilisecondToSecond(int64_t ms);       // truncated
    int64_t getHoursToMilisecond(int hours);
    std::string getSecondsToHoures(int64_t ms);      // "HH:MM:SS", hours not wrapped
    std::string getSecondsToHoures_trim(int64_t seconds);
    int getCurrentDate();                            // DDMMYYYY
    std::string getCurrentDateTime();
    int getDayDiffrent(int prevDate, int curDate);

    // ---- Coin-video countdown --------------------------------------------------------------------------
    void startRewardAdTimer(int hours);
    void resumeRewardAdTimer();
    void pauseRewardAdTimer();
    void stopRewardAdTimer();
    void reduceRewardAdTimerHours(int hours);

    // ---- Spin countdown ----------------------------------------------------------------------------------
    // flushNow false: the caller's next flush saves the countdown with its own change.
    void startSpinTimer(int hours, bool flushNow = true);
    void pauseSpinTimer();
    void resumeSpinTimer();
    void stopSpinTimer();
    void addSpinTimerHours(int hours, bool flushNow = true);

    // ---- Daily bonus -------------------------------------------------------------------------------------
    bool isTimeToGetReward();

    // ---- Deployment settings (settings-store keys with built-in defaults) ---------------------------------
    static std::string storePageUrl();      // "StorePageUrl"
    static std::string developerPageUrl();  // "DeveloperPageUrl"
    static std::string privacyPageUrl();    // "PrivacyPageUrl"
    static std::string socialPageUrl();     // "SocialPageUrl"
    static std::string supportMailAddress();  // "SupportMailAddress" (review and support mail)

    // Millisecond stamps are stored as decimal text (flushed); a missing text, or one without
    // leading digits, reads as 0.
    static void storeMillisText(const std::string& key, int64_t value);
    static int64_t readMillisText(const std::string& key);

    // Sets both volumes of the audio player.
    static void applyVolumes(float music, float effects);

private:
    CommanBridge() = default;
    // The rating popup's closing steps: isReviewRunning goes false 0.3 s later, the popup goes now.
    void runReviewClosingSteps();
    // Opens the mail link, else the store page; `opened` runs on a later frame when one of them opened.
    void openMailWithFallback(const std::string& mailLink, std::function<void()> opened);
    // The review popup closes and is not asked again.
    void closeReviewAsAnswered();
};

// Native callbacks of the host activity (also registered with the host stand-in by name).
void saveShareCallback();
void volumeOff();
void volumeOn();
