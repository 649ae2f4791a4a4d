// The rules of the advertising mediation that need no engine: the six network names, the
// default network orders, the interstitial spacing, walking a network list and the banner's
// view ratio. Everything here is plain data and free functions so it can be tested by tables.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class AdNetworkId { None, AdMob, AppLovin, StartApp, Unity, Kidoz, Facebook };

// The spacing used when neither the store nor the remote configuration gives a usable one.
constexpr int kDefaultAdShowCounter = 25;
// Longest network list the mediation keeps; a longer remote list is cut with a log line.
constexpr size_t kMaxAdSequenceLength = 16;

// "ADMOB", "APPLOVIN", "STARTAPP", "UNITY", "KIDOZ", "FACEBOOK", compared exactly (case and
// length); anything else is AdNetworkId::None.
AdNetworkId adNetworkFromName(const std::string& name);
const char* adNetworkName(AdNetworkId id);
bool isKnownAdNetworkName(const std::string& name);
// The networks that live in the host activity (reached through its static methods).
bool isHostAdNetwork(AdNetworkId id);

std::vector<std::string> defaultIntertialAdSequence();
std::vector<std::string> defaultRewardAdSequence();
std::vector<std::string> defaultBannerAdSequence();

// True when an interstitial asked for at `requestTime` may show: at least `adShowCounter`
// seconds after `lastFullAdTime` (all wall-clock seconds).
bool isFullAdSpacingOver(int64_t requestTime, int64_t lastFullAdTime, int adShowCounter);

// The next network of `sequence` at or after position `index` (0-based count of entries already
// tried). Entries that name no network are passed over like a network that cannot show; `index`
// ends just past the entry returned. Returns None (index = size) when the list is exhausted.
AdNetworkId nextAdNetwork(const std::vector<std::string>& sequence, uint64_t& index);

// The vertical scale that keeps a banner of `bannerHeightPx` from covering the game on a screen
// `screenHeightPx` high: 1 - height / screen height. A banner as high as the screen (or higher)
// would squash the scene to nothing or flip it, so the ratio never goes below kMinBannerRatio.
// Returns false (ratio untouched) for a height or screen that is not a usable number.
constexpr float kMinBannerRatio = 0.5f;
bool bannerScaleRatio(float bannerHeightPx, float screenHeightPx, float& ratio);

// The leading decimal number of `text` (optional sign, then digits, after leading blanks), as
// strtol reads it; `found` tells whether there were digits at all. Values beyond int saturate.
int leadingDecimal(const std::string& text, bool* found);
