/*
 * Answers static method calls made by name, keeps the state of the host's dialogs and sends native
 * callbacks back to the game. A call is logged and checked against one table, then answered from
 * scripted values or carried out by changing a flag and telling the UI hook. Callbacks are
 * normally queued on the engine's scheduler, and the queued step updates the host's own UI before
 * it runs the game's function. Text events from the driver are translated into these same
 * callbacks and state changes. All of it shares one instance, and reset() clears everything but
 * the data folder.
 */
#include "platform/host/HostActivity.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Scheduler.h"
#include "platform/ads/AdDriverEvents.h"

namespace platform::host {

namespace {

// The call shape of a method, which decides which of the call functions below can act on it;
// VoidString takes one text argument.
enum class Kind { Bool, Void, VoidString, String };

// The one list of names the host knows. An ad method needs only a row here, since Bool rows answer
// from the scripted map and banner rows are just logged.
const std::map<std::string, Kind>& methodTable() {
    static const std::map<std::string, Kind> table = {
        {"isConnected", Kind::Bool},
        {"showNetworkErrorMessage", Kind::Void},
        {"showExitPop", Kind::Void},
        {"showLoadingBar", Kind::Void},
        {"sharePhoto", Kind::VoidString},
        {"findDeviceID", Kind::String},
        {"showApplovinRewardAd", Kind::Bool},
        {"showStartAppRewardAd", Kind::Bool},
        {"showKidozRewardAd", Kind::Bool},
        {"showFacebookRewardAd", Kind::Bool},
        {"showApplovinFullAd", Kind::Bool},
        {"showStartAppFullAd", Kind::Bool},
        {"showKidozFullAd", Kind::Bool},
        {"showFBInterstitialAds", Kind::Bool},
        {"appLovinBannerLoad", Kind::Void},
        {"startAppBannerLoad", Kind::Void},
        {"KidozBannerLoad", Kind::Void},
        {"facebookBannerLoad", Kind::Void},
        {"appLovinBannerUnLoad", Kind::Void},
        {"startAppBannerUnLoad", Kind::Void},
        {"KidozBannerUnLoad", Kind::Void},
        {"facebookBannerUnLoad", Kind::Void},
    };
    return table;
}

const char* const kNetworkErrorText = "No Internet Connection";

// A fresh id per installation: 16 hex digits, kept in the data folder from then on.
std::string randomDeviceId() {
    std::random_device rd;
    // Sixteen digits and the closing zero. The %08x format pads each half, so 0x1f becomes
    // 0000001f and the length never varies.
    char id[17];
    std::snprintf(id, sizeof id, "%08x%08x", static_cast<unsigned>(rd()), static_cast<unsigned>(rd()));
    return id;
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

HostActivity& HostActivity::getInstance() {
    static HostActivity instance;
    return instance;
}

HostActivity::HostActivity() = default;

// Dropping the cached device id loses nothing stored: the next query reads the file again. The
// share counter restarts too, so later shares can overwrite earlier copies. Callbacks already
// queued hold their own function and are not withdrawn.
void HostActivity::reset() {
    connected_ = true;
    missing_.clear();
    boolAnswers_.clear();
    natives_.clear();
    floatNatives_.clear();
    stringNatives_.clear();
    deviceIdOverride_.clear();
    deviceId_.clear();
    shareClosesByItself_ = true;
    shareAnswersAtOnce_ = false;
    uiHook_ = nullptr;
    quitHook_ = nullptr;
    loadingBarShown_ = exitDialogShown_ = shareSheetOpen_ = quitRequested_ = false;
    shareCount_ = 0;
    lastSharedFile_.clear();
    callLog_.clear();
}

bool HostActivity::hasStaticMethod(const std::string& name) const {
    return methodTable().count(name) != 0 && missing_.count(name) == 0;
}

// Once this returns true the name is in the table, so callers can use at() without it throwing.
bool HostActivity::enter(const std::string& name) {
    if (!hasStaticMethod(name)) {
        callLog_.push_back(name + " (missing)");
        return false;
    }
    callLog_.push_back(name);
    return true;
}

// Compares whole entries, so calls logged as "name (missing)" are not counted under the plain
// name.
int HostActivity::callCount(const std::string& name) const {
    int n = 0;
    for (const auto& c : callLog_) n += (c == name);
    return n;
}

// Runs the hook inside the call. Callers change their flags first, so a hook that queries the host
// sees the new state.
void HostActivity::ui(HostUiEvent e, const std::string& text) {
    if (uiHook_) uiHook_(e, text);
}

bool HostActivity::callStaticBoolMethod(const std::string& name) {
    if (!enter(name)) return false;
    // A known method of another kind answers false, but the call is already in the log.
    if (methodTable().at(name) != Kind::Bool) return false;
    if (name == "isConnected") return connected_;
    const auto it = boolAnswers_.find(name);
    const bool answer = it != boolAnswers_.end() && it->second;
    engine::log("host: %s -> %s", name.c_str(), answer ? "true" : "false");
    return answer;
}

bool HostActivity::callStaticVoidMethod(const std::string& name) {
    if (!enter(name)) return false;
    const Kind kind = methodTable().at(name);
    if (kind == Kind::VoidString) {
        // Called without its argument, the share method opens a text-only sheet.
        shareFile("");
        return true;
    }
    // A Bool or String method called this way counts as present, yet nothing is run for it.
    if (kind != Kind::Void) return true;
    if (name == "showNetworkErrorMessage") {
        engine::log("host: %s", kNetworkErrorText);
        ui(HostUiEvent::NetworkErrorShown, kNetworkErrorText);
    } else if (name == "showExitPop") {
        exitDialogShown_ = true;
        engine::log("host: exit dialog shown");
        ui(HostUiEvent::ExitDialogShown);
    } else if (name == "showLoadingBar") {
        // The bar stays up until hideLoadingBar() or the next callback that goes through
        // deliver().
        loadingBarShown_ = true;
        engine::log("host: loading bar shown");
        ui(HostUiEvent::LoadingBarShown);
    } else {
        engine::log("host: %s", name.c_str());  // banner loads and unloads
    }
    return true;
}

bool HostActivity::callStaticVoidMethod(const std::string& name, const std::string& arg) {
    if (!enter(name)) return false;
    if (methodTable().at(name) == Kind::VoidString) shareFile(arg);
    return true;
}

// The override is checked before the stored id, so acting as another device neither reads nor
// writes the id file.
std::string HostActivity::callStaticStringMethod(const std::string& name) {
    if (!enter(name)) return "";
    if (name != "findDeviceID") return "";
    if (!deviceIdOverride_.empty()) return deviceIdOverride_;
    return storedDeviceId();
}

std::string HostActivity::dataFolder() const {
    return dataDir_.empty() ? engine::FileUtils::getInstance().getWritablePath() : dataDir_;
}

// Looks in memory, then in the file, and only then makes a new id, so the file is read at most
// once while the cached id stands.
std::string HostActivity::storedDeviceId() {
    if (!deviceId_.empty()) return deviceId_;
    const std::string dir = dataFolder();
    const std::string file = dir + "device_id";
    {
        // The inner block closes the reader before the file may be replaced below.
        std::ifstream in(file);
        std::string line;
        // Only the first line counts; a blank one leaves the id empty and leads to a new one.
        if (in && std::getline(in, line)) deviceId_ = trim(line);
    }
    if (deviceId_.empty()) {
        deviceId_ = randomDeviceId();
        std::error_code ec;
        // The error code form does not throw; a folder that could not be made shows up as a failed
        // write below.
        std::filesystem::create_directories(dir, ec);
        // Whole or not at all: a crash while writing must not leave an empty id to be read back.
        const std::string text = deviceId_ + "\n";
        std::string error;
        // A failed write is only logged: the new id still serves from memory, but a later run
        // cannot read it back.
        if (!engine::writeFileAtomically(file, text.data(), text.size(), &error))
            engine::log("host: cannot store the device id in %s: %s", file.c_str(), error.c_str());
    }
    return deviceId_;
}

// Copies the picture into "shared/" under a numbered name, tells the UI, then closes the sheet
// now, on a later frame or not at all, depending on the two share settings.
void HostActivity::shareFile(const std::string& path) {
    shareSheetOpen_ = true;
    std::string shared;
    if (path.empty()) {
        engine::log("host: share sheet (text only)");
    } else {
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::path(dataFolder()) / "shared";
        std::filesystem::create_directories(dir, ec);
        // The counter keeps pictures of the same name apart: a third share of "/tmp/pic.png"
        // becomes "3_pic.png". Text-only shares do not advance it.
        const auto target = dir / (std::to_string(++shareCount_) + "_" + std::filesystem::path(path).filename().string());
        std::filesystem::copy_file(path, target, std::filesystem::copy_options::overwrite_existing, ec);
        // The copy sets the error code anew, so this one check also covers a folder that could not
        // be created.
        if (ec) {
            engine::log("host: cannot share picture %s (%s); sharing text only", path.c_str(), ec.message().c_str());
        } else {
            shared = target.string();
            engine::log("host: share sheet for %s", shared.c_str());
        }
    }
    // Stays empty after a failed copy, so the hook and lastSharedFile() report a text-only share.
    lastSharedFile_ = shared;
    ui(HostUiEvent::ShareSheetShown, shared);
    if (!shareClosesByItself_) return;
    if (!shareAnswersAtOnce_) {
        sendNative("saveShareCallback");
        return;
    }
    const auto it = natives_.find("saveShareCallback");
    // The sheet closes before the game's callback runs, the same order as in the queued path.
    closeShareSheet();
    if (it != natives_.end() && it->second) it->second();
}

// The guard lets a share callback arrive with no sheet open without sending a stray close event.
void HostActivity::closeShareSheet() {
    if (!shareSheetOpen_) return;
    shareSheetOpen_ = false;
    ui(HostUiEvent::ShareSheetClosed);
}

// Registering a name again replaces its function, and an empty function counts as unregistered
// when the host sends.
void HostActivity::registerNative(const std::string& name, std::function<void()> fn) { natives_[name] = std::move(fn); }
void HostActivity::registerNativeFloat(const std::string& name, std::function<void(float)> fn) {
    floatNatives_[name] = std::move(fn);
}
void HostActivity::registerNativeString(const std::string& name, std::function<std::string()> fn) {
    stringNatives_[name] = std::move(fn);
}

// The shared path of the plain and float callbacks. The loading bar goes down before the game's
// function runs, so that function can show it again and have it stay.
void HostActivity::deliver(std::function<void()> fn) {
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([this, fn = std::move(fn)]() {
        if (loadingBarShown_) hideLoadingBar();
        fn();
    });
}

bool HostActivity::sendNative(const std::string& name) {
    const auto it = natives_.find(name);
    if (it == natives_.end() || !it->second) {
        engine::log("host: the game exports no native %s", name.c_str());
        return false;
    }
    // A copy goes into the queue, so registering the name again or calling reset() before the next
    // frame does not change what runs.
    auto fn = it->second;
    deliver([this, name, fn]() {
        // Done here and not by the caller, so the sheet closes whether the callback came from
        // shareFile() or from the driver.
        if (name == "saveShareCallback") closeShareSheet();
        fn();
    });
    return true;
}

bool HostActivity::sendNativeFloat(const std::string& name, float value) {
    const auto it = floatNatives_.find(name);
    if (it == floatNatives_.end() || !it->second) {
        engine::log("host: the game exports no native %s", name.c_str());
        return false;
    }
    auto fn = it->second;
    deliver([fn, value]() { fn(value); });
    return true;
}

// Runs on the caller's thread without the scheduler, because the answer is needed now; the loading
// bar is left alone.
std::string HostActivity::askNativeString(const std::string& name) {
    const auto it = stringNatives_.find(name);
    if (it == stringNatives_.end() || !it->second) return "";
    return it->second();
}

// Changes only what "isConnected" answers from now on; the game gets no callback about it.
void HostActivity::setConnected(bool online) {
    connected_ = online;
    engine::log("host: connectivity %s", online ? "on" : "off");
}

void HostActivity::setMethodMissing(const std::string& name, bool missing) {
    if (missing) missing_.insert(name);
    else missing_.erase(name);
}

// The name is not checked. An answer set for "isConnected" has no effect, since that method reads
// the connectivity flag first.
void HostActivity::setBoolAnswer(const std::string& method, bool answer) { boolAnswers_[method] = answer; }

void HostActivity::setDataDirectory(const std::string& dir) {
    dataDir_ = dir;
    // The id file name is appended directly to the folder, so "saves" must become "saves/".
    if (!dataDir_.empty() && dataDir_.back() != '/') dataDir_ += '/';
    deviceId_.clear();  // the id belongs to the folder
}

void HostActivity::answerExitDialog(bool quit) {
    // An answer counts only while the dialog is up, so a stray "exit-yes" cannot end the program.
    if (!exitDialogShown_) return;
    exitDialogShown_ = false;
    ui(HostUiEvent::ExitDialogClosed);
    if (!quit) return;
    engine::log("host: exit confirmed");
    // Set before the hook runs, so the hook can already see it through quitRequested().
    quitRequested_ = true;
    if (quitHook_) quitHook_();
    else engine::Director::getInstance()->end();
}

void HostActivity::hideLoadingBar() {
    if (!loadingBarShown_) return;
    loadingBarShown_ = false;
    ui(HostUiEvent::LoadingBarHidden);
}

// Maps driver words to host actions. For the callback events, true means the word was understood,
// even if the game registered nothing under that name.
bool handleDriverEvent(const std::string& event, const std::string& arg) {
    // An advertisement of the game's own plug-ins on screen answers the player first.
    if (platform::ads::handleAdDriverEvent(event, arg)) return true;
    HostActivity& host = HostActivity::getInstance();
    static const std::map<std::string, const char*> kPlainEvents = {
        {"reward-earned", "rewardAdSuccessCallback"},
        {"reward-failed", "rewardAdFailedCallback"},
        {"interstitial-closed", "whenCloseFullAd"},
        {"banner-failed", "failedToLoadBanner"},
        {"banner-removed", "resetviewscale1"},
        {"share-done", "saveShareCallback"},
        {"volume-off", "volumeOff"},
        {"volume-on", "volumeOn"},
    };
    if (const auto it = kPlainEvents.find(event); it != kPlainEvents.end()) {
        host.sendNative(it->second);
        return true;
    }
    if (event == "banner-height") {
        char* end = nullptr;
        const float px = std::strtof(arg.c_str(), &end);
        // The whole text must be one finite number of zero or more: "50" passes, while "50px"
        // stops at the p, and "nan", "inf" and "-1" parse but are refused.
        if (arg.empty() || end == arg.c_str() || *end != '\0' || !std::isfinite(px) || px < 0) {
            engine::log("host: banner-height needs a pixel count, got \"%s\"", arg.c_str());
            return false;
        }
        host.sendNativeFloat("resetviewscale", px);
        return true;
    }
    if (event == "online") {
        // Anything but the two exact words is refused, so a typo cannot silently count as offline.
        if (arg != "on" && arg != "off") {
            engine::log("host: online needs on or off, got \"%s\"", arg.c_str());
            return false;
        }
        host.setConnected(arg == "on");
        return true;
    }
    if (event == "exit-yes" || event == "exit-no") {
        host.answerExitDialog(event == "exit-yes");
        return true;
    }
    return false;
}

void setDeviceIdOverride(std::string id) { HostActivity::getInstance().setDeviceIdOverride(id); }

}  // namespace platform::host
