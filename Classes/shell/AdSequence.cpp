/*
 * Maps advertising network names to ids and back through one constant table, and uses that lookup
 * to walk a caller's list of names. Nothing here keeps state: the position in a list belongs to
 * the caller, who passes the same index back until None comes out. The other functions check
 * interstitial spacing, scale the view for a banner and read a number from text.
 */
#include "shell/AdSequence.h"

#include <cctype>
#include <climits>
#include <cmath>

namespace {
struct NetworkName {
    AdNetworkId id;
    const char* name;
};
// Both lookups scan this table, so a name and its id cannot disagree between directions. None has
// no row, which is why adNetworkName gives an empty text for it.
const NetworkName kNetworkNames[] = {
    {AdNetworkId::AdMob, "ADMOB"},       {AdNetworkId::AppLovin, "APPLOVIN"},
    {AdNetworkId::StartApp, "STARTAPP"}, {AdNetworkId::Unity, "UNITY"},
    {AdNetworkId::Kidoz, "KIDOZ"},       {AdNetworkId::Facebook, "FACEBOOK"},
};
}  // namespace

AdNetworkId adNetworkFromName(const std::string& name) {
    for (const NetworkName& entry : kNetworkNames) {
        if (name == entry.name) return entry.id;
    }
    return AdNetworkId::None;
}

const char* adNetworkName(AdNetworkId id) {
    for (const NetworkName& entry : kNetworkNames) {
        if (entry.id == id) return entry.name;
    }
    return "";
}

bool isKnownAdNetworkName(const std::string& name) { return adNetworkFromName(name) != AdNetworkId::None; }

bool isHostAdNetwork(AdNetworkId id) {
    return id == AdNetworkId::AppLovin || id == AdNetworkId::StartApp || id == AdNetworkId::Kidoz ||
           id == AdNetworkId::Facebook;
}

std::vector<std::string> defaultIntertialAdSequence() { return {"ADMOB", "FACEBOOK", "UNITY", "APPLOVIN"}; }
std::vector<std::string> defaultRewardAdSequence() { return {"ADMOB", "FACEBOOK", "UNITY", "APPLOVIN"}; }
std::vector<std::string> defaultBannerAdSequence() { return {"ADMOB", "FACEBOOK", "APPLOVIN"}; }

bool isFullAdSpacingOver(int64_t requestTime, int64_t lastFullAdTime, int adShowCounter) {
    // With a counter of 25, a last ad at 100 allows the next from 125 on. If the clock is set back
    // the difference turns negative, and a positive counter keeps refusing until time catches up.
    return requestTime - lastFullAdTime >= adShowCounter;
}

AdNetworkId nextAdNetwork(const std::vector<std::string>& sequence, uint64_t& index) {
    while (index < sequence.size()) {
        const AdNetworkId id = adNetworkFromName(sequence[index]);
        // Advanced before the id is tested, so the next call starts after this entry whether it
        // was returned or skipped. For {"FOO", "UNITY"} from 0, the first call returns Unity with
        // index 2, the second None.
        ++index;
        if (id != AdNetworkId::None) return id;
    }
    index = sequence.size();
    return AdNetworkId::None;
}

bool bannerScaleRatio(float bannerHeightPx, float screenHeightPx, float& ratio) {
    // The finite test has to be explicit: NaN fails both comparisons and would slip through to the
    // division.
    if (!std::isfinite(bannerHeightPx) || !std::isfinite(screenHeightPx) || screenHeightPx <= 0 ||
        bannerHeightPx < 0) {
        return false;
    }
    const float value = 1.0f - bannerHeightPx / screenHeightPx;
    // A 100 px banner on a 1000 px screen gives 0.9; a 600 px one gives 0.4 and is raised to 0.5.
    ratio = value < kMinBannerRatio ? kMinBannerRatio : value;
    return true;
}

int leadingDecimal(const std::string& text, bool* found) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    bool digits = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        digits = true;
        // Digits stop accumulating once the value exceeds INT_MAX, so a long long cannot overflow
        // however long the text is; the clamps below then saturate it.
        if (value <= INT_MAX) value = value * 10 + (text[i] - '0');
    }
    if (found) *found = digits;
    // The sign goes on before the clamps, so "-2147483648" comes out exactly instead of being cut
    // at INT_MAX first.
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}
