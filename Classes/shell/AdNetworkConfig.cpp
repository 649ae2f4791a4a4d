// The network lists and the spacing: read from the settings store at start, refreshed from the
// remote configuration, and the host networks' settings.
#include "shell/AdNetwork.h"

#include <cstdio>

#include "shell/AdConfigParser.h"
#include "shell/GameGlobals.h"
#include "engine/base/HttpClient.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"

namespace {

const char* kAdShowCounterKey = "AD_SHOW_COUNTER";
const char* kConfigPath = "/advertisement/ads/list";
const char* kConfigBody = "platform=Android&package_name=com.zxgame.ludo";

// Settings of the build: where the remote configuration lives and the host networks' ids.
// They are read from the settings store, so a build or a test can point them elsewhere.
const char* kConfigSchemeKey = "AdConfigScheme";  // default "https"
const char* kConfigHostKey = "AdConfigHost";      // no default: without a host nothing is asked
const char* kConfigPortKey = "AdConfigPort";      // 0: the scheme's own port
const char* kAppLovinSdkKeyKey = "AppLovinSdkKey";
const char* kStartAppAppIdKey = "StartAppAppId";

// Ties a list to its keys in the store: the stem plus "_counter" holds the length, the stem plus
// "_1", "_2" and so on the entries. `list` points at the shared list itself, so filling it changes
// what the chains read.
struct StoredSequence {
    const char* name;  // key stem
    std::vector<std::string>* list;
    std::vector<std::string> (*defaults)();
};

// Entries beyond the new length are not erased: when three names shrink to two, the third key
// stays, but loadSequences stops at the counter. A caller passing false for withCounter must
// therefore store the counter itself.
void storeSequence(const char* name, const std::vector<std::string>& list, bool withCounter) {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    if (withCounter) store.setIntegerForKey(std::string(name) + "_counter", static_cast<int>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        store.setStringForKey(std::string(name) + "_" + std::to_string(i + 1), list[i]);
    }
    store.flush();
}

// Numbers the entries from 0, while the store's keys start at 1: "Banner Ad Sequence 0" is the
// entry kept under "bannerAdSequence_1".
void logSequence(const char* title, const std::vector<std::string>& list) {
    for (size_t i = 0; i < list.size(); ++i) engine::log("%s %d : %s", title, static_cast<int>(i), list[i].c_str());
}

// Accepts ASCII letters, digits, '-' and '_' only, so '=' padding fails. Empty text passes, which
// is why initScaleVal checks the length as well.
bool isUrlSafeBase64(const std::string& text) {
    for (char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

void AdNetwork::loadSequences() {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    // A missing key reads as 0, so a first start and an unusable stored value take the same path:
    // the default is used and written back.
    AD_SHOW_COUNTER = store.getIntegerForKey(kAdShowCounterKey, 0);
    if (AD_SHOW_COUNTER < 1) {
        AD_SHOW_COUNTER = kDefaultAdShowCounter;
        store.setIntegerForKey(kAdShowCounterKey, AD_SHOW_COUNTER);
        store.flush();
    }
    const StoredSequence sequences[] = {
        {"bannerAdSequence", &bannerAdSequence, defaultBannerAdSequence},
        {"intertialAdSequence", &intertialAdSequence, defaultIntertialAdSequence},
        {"rewardAdSequence", &rewardAdSequence, defaultRewardAdSequence},
    };
    for (const StoredSequence& sequence : sequences) {
        const std::string stem = sequence.name;
        int counter = store.getIntegerForKey(stem + "_counter", 0);
        // No stored list yet: the defaults are used and saved with their counter, so the next
        // start reads them from the store like any other list.
        if (counter < 1) {
            *sequence.list = sequence.defaults();
            storeSequence(sequence.name, *sequence.list, true);
            continue;
        }
        if (counter > static_cast<int>(kMaxAdSequenceLength)) {
            // A counter no configuration can produce: the store is damaged; read what fits.
            engine::log("%s_counter %d is too large; reading %d entries", sequence.name, counter,
                        static_cast<int>(kMaxAdSequenceLength));
            // Only the local copy is lowered; the stored counter stays as it is until a usable
            // answer rewrites it.
            counter = static_cast<int>(kMaxAdSequenceLength);
        }
        // The lists live outside the service and may still hold entries from an earlier instance;
        // without this, creating it again would append the names a second time.
        sequence.list->clear();
        for (int d = 1; d <= counter; ++d) sequence.list->push_back(store.getStringForKey(stem + "_" + std::to_string(d)));
    }
}

// Only sends the request; the lists and spacing loaded before stay in use until
// onHttpRequestCompleted replaces them, and for good if no usable answer comes.
void AdNetwork::getAdValues() {
    engine::log("Get Ad Values Call");
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    const std::string host = store.getStringForKey(kConfigHostKey);
    if (host.empty()) {
        engine::log("No advertising configuration host is set; the stored lists stay");
        return;
    }
    const std::string scheme = store.getStringForKey(kConfigSchemeKey, "https");
    const int port = store.getIntegerForKey(kConfigPortKey, 0);
    std::string url = scheme + "://" + host;
    // A port of 8443 puts ":8443" between host and path; 0 or a negative value adds nothing.
    if (port > 0) url += ":" + std::to_string(port);
    url += kConfigPath;

    engine::HttpRequest request;
    request.type = engine::HttpRequest::Type::Post;
    request.url = url;
    request.body = kConfigBody;
    // The service is never freed while the game runs; a test that drops it shuts the answer out.
    engine::HttpClient::getInstance().send(std::move(request),
                                           [](engine::HttpClient* client, engine::HttpResponse* response) {
                                               if (AdNetwork* service = AdNetwork::getInstanceIfExists()) {
                                                   service->onHttpRequestCompleted(client, response);
                                               }
                                           });
}

void AdNetwork::logSequences(bool withReward) const {
    logSequence("Banner Ad Sequence", bannerAdSequence);
    logSequence("Intertial Ad Sequence", intertialAdSequence);
    if (withReward) logSequence("Reward Ad Sequence", rewardAdSequence);
    engine::log("AdCounter : %d", AD_SHOW_COUNTER);
}

// A missing response, a status other than 200 or an unusable body leaves lists, spacing and store
// untouched. A usable answer is taken over part by part, then saved for the next start. A new
// spacing applies from the next showFullAd, measured from the unchanged lastFullAdTime.
void AdNetwork::onHttpRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response || response->responseCode != 200) {
        std::printf("Failed\n");
        std::fflush(stdout);
        logSequences(false);
        return;
    }
    // The body as text, cut at its first zero byte as a zero-terminated copy would be.
    std::string body = response->bodyText();
    // Without a zero byte, find returns npos and substr keeps the whole body.
    body = body.substr(0, body.find('\0'));
    // An empty body with status 200 skips the parsing and changes nothing, yet is reported as
    // succeeded.
    if (!body.empty()) {
        AdConfigAnswer answer;
        std::vector<std::string> problems;
        const bool usable = parseAdConfigAnswer(body, answer, problems);
        for (const std::string& problem : problems) engine::log("Ad configuration: %s", problem.c_str());
        if (!usable) {
            std::printf("Failed\n");
            std::fflush(stdout);
            logSequences(false);
            return;
        }
        // A missing or unusable timer keeps the spacing there is, rather than turning it off.
        if (answer.adShowCounter) AD_SHOW_COUNTER = *answer.adShowCounter;
        // The parser hands over only values of at least 1, so this catches a spacing that was
        // already below 1 when the answer brought none.
        if (AD_SHOW_COUNTER < 1) AD_SHOW_COUNTER = kDefaultAdShowCounter;
        engine::SettingsStore& store = engine::SettingsStore::getInstance();
        store.setIntegerForKey(kAdShowCounterKey, AD_SHOW_COUNTER);
        store.flush();
        // What counts is whether the list is present, not whether it has entries: an absent one
        // keeps the current names, an empty one clears them.
        if (answer.intertialAdSequence) intertialAdSequence = *answer.intertialAdSequence;
        if (answer.bannerAdSequence) bannerAdSequence = *answer.bannerAdSequence;
        if (answer.rewardAdSequence) rewardAdSequence = *answer.rewardAdSequence;
        store.setIntegerForKey("intertialAdSequence_counter", static_cast<int>(intertialAdSequence.size()));
        store.setIntegerForKey("bannerAdSequence_counter", static_cast<int>(bannerAdSequence.size()));
        store.setIntegerForKey("rewardAdSequence_counter", static_cast<int>(rewardAdSequence.size()));
        store.flush();
        // The counters were written just above, hence false: only the numbered entries are still
        // to be stored.
        storeSequence("bannerAdSequence", bannerAdSequence, false);
        storeSequence("intertialAdSequence", intertialAdSequence, false);
        storeSequence("rewardAdSequence", rewardAdSequence, false);
    }
    std::printf("Succeeded\n");
    std::fflush(stdout);
    logSequences(true);
}

// ---- Host networks' settings ---------------------------------------------------------------------
// Never logged: they are the networks' credentials.

std::string AdNetwork::initScaleVal() const {
    const std::string key = engine::SettingsStore::getInstance().getStringForKey(kAppLovinSdkKeyKey);
    // The check only logs, without the value; a malformed key is still returned, so the host must
    // be ready for an unusable or empty one.
    if (key.size() != 86 || !isUrlSafeBase64(key)) engine::log("The AppLovin SDK key setting is missing or malformed");
    return key;
}

std::string AdNetwork::initStartApp() const {
    const std::string id = engine::SettingsStore::getInstance().getStringForKey(kStartAppAppIdKey);
    // As with the key above, a missing id is only logged and the empty text goes back to the host.
    if (id.empty()) engine::log("The StartApp app id setting is missing");
    return id;
}
