/*
 * Creates the single bridge on first use and forwards the game's requests to the host activity,
 * the settings store, the audio player and the hooks in shellHooks(). Control also comes back the
 * other way: the host calls the free functions registered here, which clear the share flag or
 * change the volumes. Link openings report through callbacks on later frames, and the rating popup
 * is closed and marked as answered only from those. The share, review and volume state lives in
 * globals shared with other code, so the order in which flags are set around host calls matters.
 */
#include "shell/CommanBridge.h"

#include "shell/GameGlobals.h"
#include "shell/MailLink.h"
#include "shell/ShellHooks.h"
#include "engine/media/Audio.h"
#include "engine/scene/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/Url.h"
#include "platform/host/HostActivity.h"

namespace {

CommanBridge* gBridge = nullptr;

platform::host::HostActivity& host() { return platform::host::HostActivity::getInstance(); }
engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }

const char* const kGameWord = "Ludo";
const char* const kReviewPopupName = "RatePopup";
const char* const kReviewClosedKey = "reviewPopupClosed";

// A key stored with an empty text counts as missing and gives the fallback. The link and mail
// accessors ask on each call, so a changed setting applies from the next use.
std::string settingOr(const char* key, const char* fallback) {
    const std::string value = store().getStringForKey(key);
    return value.empty() ? fallback : value;
}

}  // namespace

CommanBridge* CommanBridge::getInstance() {
    if (!gBridge) {
        // Assigned before the callbacks are registered, so a callback that arrives during
        // registration finds this bridge instead of building a second one. There is no lock, hence
        // the main-thread rule.
        gBridge = new CommanBridge();  // lives until the process ends
        registerHostNatives();
    }
    return gBridge;
}

void CommanBridge::registerHostNatives() {
    host().registerNative("saveShareCallback", [] { ::saveShareCallback(); });
    // The leading :: selects the free function; without it the name would resolve to the member,
    // which needs an object this static method does not have.
    host().registerNative("volumeOff", [] { ::volumeOff(); });
    host().registerNative("volumeOn", [] { ::volumeOn(); });
}

// ---- Settings accessors --------------------------------------------------------------------------

void CommanBridge::SetBoolUserDefault(std::string key, bool value) {
    store().setBoolForKey(key, value);
    store().flush();
}
bool CommanBridge::GetBoolUserDefault(std::string key) { return store().getBoolForKey(key); }
void CommanBridge::SetIntUserDefault(std::string key, int value) {
    store().setIntegerForKey(key, value);
    store().flush();
}
int CommanBridge::GetIntUserDefault(std::string key) { return store().getIntegerForKey(key); }
void CommanBridge::SetFloatUserDefault(std::string key, float value) {
    store().setFloatForKey(key, value);
    store().flush();
}
float CommanBridge::GetFloatUserDefault(std::string key) { return store().getFloatForKey(key); }
void CommanBridge::SetStringUserDefault(std::string key, std::string value) {
    store().setStringForKey(key, value);
    store().flush();
}
std::string CommanBridge::GetStringUserDefault(std::string key) { return store().getStringForKey(key); }
// A null key reads as false without reaching the store.
bool CommanBridge::getBoolValue(const char* key) { return key && store().getBoolForKey(key); }

// ---- Host activity -------------------------------------------------------------------------------

bool CommanBridge::isInternetConnected() { return host().callStaticBoolMethod("isConnected"); }
void CommanBridge::showNetworkErrorMessage() { host().callStaticVoidMethod("showNetworkErrorMessage"); }
void CommanBridge::showExitDialog() { host().callStaticVoidMethod("showExitPop"); }
void CommanBridge::showLoadingBar() { host().callStaticVoidMethod("showLoadingBar"); }
void CommanBridge::hideLoadingBar() { host().hideLoadingBar(); }

void CommanBridge::openShareSheet(const char* path) {
    // Set first: the host may close the sheet and call back before this returns.
    isShareRunning = true;
    // A false result means the host was not asked, so no closing callback will come and the flag
    // has to be cleared here. A null path is sent as an empty text.
    if (!host().callStaticVoidMethod("sharePhoto", path ? path : "")) {
        engine::log("Share not available on this host");
        isShareRunning = false;
    }
}

void CommanBridge::shareDone() { isShareRunning = false; }

void CommanBridge::applyVolumes(float music, float effects) {
    engine::Audio& audio = engine::Audio::getInstance();
    audio.setBackgroundMusicVolume(music);
    audio.setEffectsVolume(effects);
}

void CommanBridge::volumeOff() { applyVolumes(muted_music_volume, muted_effect_volume); }

void CommanBridge::volumeOn() {
    // Both volumes follow the music switch here; the sound switch is not consulted.
    if (isMusicOn) applyVolumes(bg_sound_volume, effect_sound_volume);
}

void saveShareCallback() {
    // The result is unused; the call just makes sure the bridge exists and its callbacks are
    // registered.
    CommanBridge::getInstance();
    isShareRunning = false;
}
void volumeOff() { CommanBridge::getInstance()->volumeOff(); }
void volumeOn() { CommanBridge::getInstance()->volumeOn(); }

// ---- Links and mail --------------------------------------------------------------------------------

std::string CommanBridge::storePageUrl() { return settingOr("StorePageUrl", "https://store.example.com/apps/details?id=com.ludo.game"); }
std::string CommanBridge::developerPageUrl() { return settingOr("DeveloperPageUrl", "https://store.example.com/apps/developer?id=Ludo+Games"); }
std::string CommanBridge::privacyPageUrl() { return settingOr("PrivacyPageUrl", "https://ludo-games.example.com/privacy"); }
std::string CommanBridge::socialPageUrl() { return settingOr("SocialPageUrl", "https://social.example.com/ludogames"); }
std::string CommanBridge::supportMailAddress() { return settingOr("SupportMailAddress", "support@ludo-games.example.com"); }

void CommanBridge::openLink(std::string url) {
    // Connectivity is asked before opening, so an offline player gets the host's message instead.
    // The mail and rating paths skip this check and rely on the opener's answer.
    if (isInternetConnected()) {
        engine::openURL(url);
    } else {
        showNetworkErrorMessage();
    }
}

void CommanBridge::showMoreApps() { openLink(developerPageUrl()); }

// `opened` runs at most once: after the mail link, or after the store page if the mail link
// failed. If both fail it does not run, and the rating popup stays as it is. The callbacks capture
// it by value because this method has returned by the time they run.
void CommanBridge::openMailWithFallback(const std::string& mailLink, std::function<void()> opened) {
    // Neither open waits: each outcome arrives on a later frame, and only then is the store page tried.
    engine::openURL(mailLink, [opened](bool mailOpened) {
        if (mailOpened) {
            opened();
            return;
        }
        engine::openURL(storePageUrl(), [opened](bool storeOpened) {
            if (storeOpened) opened();
        });
    });
}

// The stored 1 is what showReviewPopUp tests, and the setter flushes it, so the popup stays away
// after a restart too.
void CommanBridge::closeReviewAsAnswered() {
    runReviewClosingSteps();
    SetIntUserDefault("isReviewCancle", 1);
}

void CommanBridge::openSupportMail() {
    const std::string link = buildMailLink(supportMailAddress(), std::string(kGameWord) + " Support ",
                                           "Please write below your feedback / issue:");
    // Capturing `this` for a later frame relies on the bridge not being deleted before the process
    // ends.
    openMailWithFallback(link, [this] { closeReviewAsAnswered(); });
}

// ---- Rating popup -------------------------------------------------------------------------------------

void CommanBridge::showReviewPopUp() {
    // The stored answer is tested first, so once the player has answered the host is no longer
    // asked about connectivity.
    if (GetIntUserDefault("isReviewCancle") != 0 || !isInternetConnected()) return;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || !shellHooks().createRatePopup) return;
    // Called after the scene check, so no popup is built without a scene to hold it. The hook may
    // return null, in which case nothing is shown.
    engine::Node* popup = shellHooks().createRatePopup();
    if (!popup) return;
    // runReviewClosingSteps finds the popup by this name alone; without it the popup would stay on
    // screen after closing.
    popup->setName(kReviewPopupName);
    scene->addChild(popup, 5000);
}

void CommanBridge::runReviewClosingSteps() {
    // Timed on the bridge rather than on the running scene, so a scene change within the 0.3 s
    // cannot leave the flag stuck on and every screen's input blocked.
    engine::Director::getInstance()->getScheduler()->schedule(
        [](float) { isReviewRunning = false; }, this, 0, 0, 0.3f, false, kReviewClosedKey);
    // The reset above is scheduled first and does not depend on a scene, so isReviewRunning is
    // cleared even when none is running. The popup is looked for in the scene running now, which
    // may differ from the one it was added to.
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        scene->removeChildByName(kReviewPopupName, true);
    }
}

void CommanBridge::giveRate() {
    engine::openURL(storePageUrl(), [this](bool opened) {
        // A page that fails to open leaves the popup up and the question unanswered, so the player
        // can try again.
        if (opened) closeReviewAsAnswered();
    });
}

void CommanBridge::contactUs() {
    const std::string link = buildMailLink(supportMailAddress(), std::string(kGameWord) + " Review ",
                                           "Write us your valuable review");
    // Takes the same path as openSupportMail, with a different subject and body; falling back to
    // the store page also counts as an answer.
    openMailWithFallback(link, [this] { closeReviewAsAnswered(); });
}

// Closes the popup without storing an answer, so showReviewPopUp may show it again, unlike the
// paths through closeReviewAsAnswered.
void CommanBridge::Remove_ReviewPopUP() { runReviewClosingSteps(); }

// ---- Advertising forwarders ------------------------------------------------------------------------------

void CommanBridge::showFullAd() {
    // An unset hook turns the request into a no-op, so the game can run without the mediation
    // installed. The three forwarders below follow the same rule.
    if (shellHooks().adsShowFullAd) shellHooks().adsShowFullAd();
}
void CommanBridge::initSDKBox() {
    if (shellHooks().adsInitSDKBox) shellHooks().adsInitSDKBox();
}
void CommanBridge::loadSDKBox() {
    if (shellHooks().adsLoadSDKBox) shellHooks().adsLoadSDKBox();
}
void CommanBridge::setViewScaleRatio(float ratio, int source) {
    if (shellHooks().adsSetViewScaleRatio) shellHooks().adsSetViewScaleRatio(ratio, source);
}
