/*
 * Turns the server's answer body into an AdConfigAnswer, where a field holding nullopt means the
 * value in use stays. parseAdConfigAnswer checks the outer shape first, then hands the ads object
 * to a reader for each setting. A reader judges its field alone, so one bad list does not cost the
 * others. Whatever is rejected is described in `problems`.
 */
#include "shell/AdConfigParser.h"

#include "shell/AdSequence.h"
#include "engine/base/Json.h"

namespace {

// One network list from the answer; nullopt keeps the current list.
std::optional<std::vector<std::string>> readSequence(const engine::JsonValue& ads, const std::string& key,
                                                     std::vector<std::string>& problems) {
    const engine::JsonValue value = ads.get(key);
    // A list the server leaves out is not reported, unlike a missing adTimer.
    if (!value.isValid()) return std::nullopt;
    if (!value.isArray()) {
        problems.push_back(key + " is not a list; the current list stays");
        return std::nullopt;
    }
    std::vector<std::string> names;
    size_t skipped = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const engine::JsonValue name = value.at(i).get("ad_name");
        if (!name.isString()) {
            problems.push_back(key + " entry " + std::to_string(i + 1) + " has no ad_name text; skipped");
            ++skipped;
            continue;
        }
        const std::string text = name.asString();
        if (!isKnownAdNetworkName(text)) {
            problems.push_back(key + " entry " + std::to_string(i + 1) + " names no known network; skipped");
            ++skipped;
            continue;
        }
        // Tested before adding, so a list of exactly the limit passes without a report; the next
        // known name triggers it. Skipped entries do not count toward the limit.
        if (names.size() == kMaxAdSequenceLength) {
            problems.push_back(key + " is longer than " + std::to_string(kMaxAdSequenceLength) +
                               " entries; the rest is left out");
            break;
        }
        names.push_back(text);
    }
    // A list the server sent empty is its choice; a list whose every entry was bad is a fault on
    // its side, and an empty list would leave the player without any advertisement.
    if (names.empty() && skipped > 0) {
        problems.push_back(key + " has no usable entry; the current list stays");
        return std::nullopt;
    }
    // May be an empty list, which is still an answer; nullopt would mean none was given.
    return names;
}

std::optional<int> readAdTimer(const engine::JsonValue& ads, std::vector<std::string>& problems) {
    const engine::JsonValue value = ads.get("adTimer");
    if (!value.isValid()) {
        problems.push_back("adTimer is missing; the spacing stays");
        return std::nullopt;
    }
    if (!value.isString()) {
        problems.push_back("adTimer is not text; the spacing stays");
        return std::nullopt;
    }
    bool found = false;
    const int seconds = leadingDecimal(value.asString(), &found);
    // Text "30" gives 30. Text "0" holds a number but too short a spacing, and text without a
    // leading number leaves `found` false.
    if (!found || seconds < 1) {
        problems.push_back("adTimer holds no spacing of at least one second; the spacing stays");
        return std::nullopt;
    }
    return seconds;
}

}  // namespace

// False means the answer as a whole was unusable. True can still come with problems and with
// fields holding nullopt.
bool parseAdConfigAnswer(const std::string& body, AdConfigAnswer& answer, std::vector<std::string>& problems) {
    // Reset first, so a failed parse leaves no values from an earlier answer.
    answer = AdConfigAnswer{};
    if (body.size() > kMaxAdConfigBodyBytes) {
        problems.push_back("answer is larger than " + std::to_string(kMaxAdConfigBodyBytes) + " bytes");
        return false;
    }
    engine::JsonValue root;
    if (!engine::parseJson(body, root)) {
        problems.push_back("answer is not JSON");
        return false;
    }
    if (!root.isObject()) {
        problems.push_back("answer is not a JSON object");
        return false;
    }
    const engine::JsonValue adsObject = root.get("ads");
    if (!adsObject.isObject()) {
        problems.push_back("answer has no ads object");
        return false;
    }
    answer.adShowCounter = readAdTimer(adsObject, problems);
    answer.intertialAdSequence = readSequence(adsObject, "intertialAdSequence", problems);
    answer.bannerAdSequence = readSequence(adsObject, "bannerAdSequence", problems);
    // The server's key says "rewarded" where the field says "reward"; the key has to match the
    // answer's spelling.
    answer.rewardAdSequence = readSequence(adsObject, "rewardedAdSequence", problems);
    return true;
}
