// Desktop stand-in for the host activity that, on a phone, owns the window and the advertising
// networks. The game reaches it the way it reaches the real one: static methods looked up by
// name (a missing one is skipped and a query then answers false) and native callbacks the
// game registers by name. Every callback reaches the game on the main thread, on a later frame
// (a share can be set to answer at once, inside the call).
//
// Besides the methods, the stand-in has a control surface for tests and the driver: switch
// connectivity, mark methods missing, script the ad methods' answers, answer the exit dialog,
// and a UI hook through which the window shows toasts and the spinner.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform::host {

// What the window (or a headless log) should show for the host's own UI.
enum class HostUiEvent {
    NetworkErrorShown,  // text: the message
    LoadingBarShown,
    LoadingBarHidden,
    ExitDialogShown,
    ExitDialogClosed,
    ShareSheetShown,    // text: the shared file (empty: text only)
    ShareSheetClosed,
};
using HostUiHook = std::function<void(HostUiEvent event, const std::string& text)>;

class HostActivity {
public:
    static HostActivity& getInstance();

    // ---- Static methods of the activity, by name --------------------------------------------
    // Names and signatures: "isConnected" ()Z; "showNetworkErrorMessage", "showExitPop",
    // "showLoadingBar" ()V; "sharePhoto" (String)V; "findDeviceID" ()String; the ad methods
    // "showApplovinRewardAd", "showStartAppRewardAd", "showKidozRewardAd",
    // "showFacebookRewardAd", "showApplovinFullAd", "showStartAppFullAd", "showKidozFullAd",
    // "showFBInterstitialAds" ()Z; "appLovinBannerLoad", "startAppBannerLoad",
    // "KidozBannerLoad", "facebookBannerLoad", "appLovinBannerUnLoad", "startAppBannerUnLoad",
    // "KidozBannerUnLoad", "facebookBannerUnLoad" ()V.
    bool hasStaticMethod(const std::string& name) const;
    // A missing or non-boolean method answers false.
    bool callStaticBoolMethod(const std::string& name);
    // Returns false when the method is missing (nothing happened).
    bool callStaticVoidMethod(const std::string& name);
    bool callStaticVoidMethod(const std::string& name, const std::string& arg);
    // A missing method answers the empty text.
    std::string callStaticStringMethod(const std::string& name);

    // ---- Native callbacks the game exports ----------------------------------------------------
    // Names: "saveShareCallback", "volumeOff", "volumeOn", "rewardAdSuccessCallback",
    // "rewardAdFailedCallback", "whenCloseFullAd", "failedToLoadBanner", "resetviewscale1";
    // "resetviewscale" takes the banner height; "initScaleVal" and "initStartApp" return text.
    void registerNative(const std::string& name, std::function<void()> fn);
    void registerNativeFloat(const std::string& name, std::function<void(float)> fn);
    void registerNativeString(const std::string& name, std::function<std::string()> fn);
    // Host side: delivers the callback on the main thread at the start of the next frame.
    // Any callback also takes the loading bar down, as the phone's host does. False when the
    // game registered nothing under that name (logged; nothing is delivered).
    bool sendNative(const std::string& name);
    bool sendNativeFloat(const std::string& name, float value);
    // Calls a string native at once (the host asks for a setting); empty when unregistered.
    std::string askNativeString(const std::string& name);

    // ---- Control surface ------------------------------------------------------------------------
    void setConnected(bool online);
    bool connected() const { return connected_; }
    // A missing method behaves as if the activity did not have it.
    void setMethodMissing(const std::string& name, bool missing);
    // What a ()Z ad method answers (default false: that network has nothing to show).
    void setBoolAnswer(const std::string& method, bool answer);
    // Folder of the device id file and of "shared/" (empty: the engine's writable data folder).
    void setDataDirectory(const std::string& dir);
    const std::string& dataDirectory() const { return dataDir_; }
    // Acts as another device; empty goes back to the stored id.
    void setDeviceIdOverride(const std::string& id) { deviceIdOverride_ = id; }
    // When true (default) the share sheet closes by itself on the next frame; when false it
    // stays open until the driver's "share-done" (or sendNative("saveShareCallback")).
    void setShareClosesByItself(bool on) { shareClosesByItself_ = on; }
    // When true, a sheet that closes by itself calls back before "sharePhoto" returns, as a host
    // with nothing to show may do (default false: on the next frame).
    void setShareAnswersAtOnce(bool on) { shareAnswersAtOnce_ = on; }
    void setUiHook(HostUiHook hook) { uiHook_ = std::move(hook); }
    // What ends the program when the player confirms the exit dialog.
    void setQuitHook(std::function<void()> hook) { quitHook_ = std::move(hook); }
    // The player's answer to the exit dialog: yes calls the quit hook.
    void answerExitDialog(bool quit);
    void hideLoadingBar();

    bool loadingBarShown() const { return loadingBarShown_; }
    bool exitDialogShown() const { return exitDialogShown_; }
    bool shareSheetOpen() const { return shareSheetOpen_; }
    bool quitRequested() const { return quitRequested_; }
    const std::string& lastSharedFile() const { return lastSharedFile_; }
    // Every static method called, in order (missing ones included, marked "name (missing)").
    const std::vector<std::string>& callLog() const { return callLog_; }
    int callCount(const std::string& name) const;
    void clearCallLog() { callLog_.clear(); }

    // Back to a fresh host (tests): online, nothing missing, no answers, no hooks, no device-id
    // override; the data folder stays.
    void reset();

private:
    HostActivity();
    bool enter(const std::string& name);  // logs the call; false when missing
    void ui(HostUiEvent e, const std::string& text = "");
    void deliver(std::function<void()> fn);
    void closeShareSheet();
    void shareFile(const std::string& path);
    std::string storedDeviceId();
    std::string dataFolder() const;

    bool connected_ = true;
    std::set<std::string> missing_;
    std::map<std::string, bool> boolAnswers_;
    std::map<std::string, std::function<void()>> natives_;
    std::map<std::string, std::function<void(float)>> floatNatives_;
    std::map<std::string, std::function<std::string()>> stringNatives_;
    std::string dataDir_;
    std::string deviceIdOverride_;
    std::string deviceId_;  // the stored id, once read
    bool shareClosesByItself_ = true;
    bool shareAnswersAtOnce_ = false;
    HostUiHook uiHook_;
    std::function<void()> quitHook_;
    bool loadingBarShown_ = false, exitDialogShown_ = false, shareSheetOpen_ = false;
    bool quitRequested_ = false;
    int shareCount_ = 0;
    std::string lastSharedFile_;
    std::vector<std::string> callLog_;
};

// The driver's "host EVENT [ARG]": reward-earned, reward-failed, interstitial-closed,
// banner-failed, banner-height PX, banner-removed, share-done, volume-off, volume-on,
// online on|off, exit-yes, exit-no. False for an unknown event or a bad argument.
bool handleDriverEvent(const std::string& event, const std::string& arg);
// The driver's "--device-id": act as another device.
void setDeviceIdOverride(std::string id);

}  // namespace platform::host
