/*
 * Turns the body of an ad configuration answer into an AdConfigAnswer. The whole body is refused
 * when it is too large, is not JSON or holds no ads object. Past that point each field is read on
 * its own: one that can't be used becomes nullopt, and the others still count. Faults are appended
 * to problems as plain sentences, so the caller can learn of bad parts even when the result is
 * true.
 */
#include "AdConfigParser.h"

#include <picojson.h>

#include <cctype>

#include "AdSequence.h"

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes above 127.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The value under `key` in any letter case; an exact spelling wins over other spellings.
const picojson::value* findKey(const picojson::object& object, const std::string& key) {
    const auto exact = object.find(key);
    if (exact != object.end()) return &exact->second;
    // With no exact match the first fitting key in map order wins, and upper case sorts first: for
    // "ads", a key "ADS" is taken before "Ads".
    for (const auto& entry : object) {
        if (equalsIgnoringCase(entry.first, key)) return &entry.second;
    }
    return nullptr;
}

// One network list from the answer; nullopt keeps the current list.
std::optional<std::vector<std::string>> readSequence(const picojson::object& ads, const std::string& key,
                                                     std::vector<std::string>& problems) {
    const picojson::value* value = findKey(ads, key);
    // A missing list is no fault and adds no problem, unlike a missing adTimer.
    if (!value) return std::nullopt;
    if (!value->is<picojson::array>()) {
        problems.push_back(key + " is not a list; the current list stays");
        return std::nullopt;
    }
    const picojson::array& elements = value->get<picojson::array>();
    std::vector<std::string> names;
    size_t skipped = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        const picojson::value& element = elements[i];
        const picojson::value* name =
            element.is<picojson::object>() ? findKey(element.get<picojson::object>(), "ad_name") : nullptr;
        if (!name || !name->is<std::string>()) {
            problems.push_back(key + " entry " + std::to_string(i + 1) + " has no ad_name text; skipped");
            ++skipped;
            continue;
        }
        const std::string& text = name->get<std::string>();
        if (!isKnownAdNetworkName(text)) {
            problems.push_back(key + " entry " + std::to_string(i + 1) + " names no known network; skipped");
            ++skipped;
            continue;
        }
        // Only accepted names count towards the limit, so skipped entries use up no room. The
        // check comes after the name checks, so the message appears only when one more usable name
        // really is left out.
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
    return names;
}

std::optional<int> readAdTimer(const picojson::object& ads, std::vector<std::string>& problems) {
    const picojson::value* value = findKey(ads, "adTimer");
    if (!value) {
        problems.push_back("adTimer is missing; the spacing stays");
        return std::nullopt;
    }
    // The timer has to be JSON text: "30" goes on to be read, while the bare number 30 is refused
    // here.
    if (!value->is<std::string>()) {
        problems.push_back("adTimer is not text; the spacing stays");
        return std::nullopt;
    }
    bool found = false;
    const int seconds = leadingDecimal(value->get<std::string>(), &found);
    // Both tests matter: text without a number fails on found, and "0" fails on the lower bound.
    if (!found || seconds < 1) {
        problems.push_back("adTimer holds no spacing of at least one second; the spacing stays");
        return std::nullopt;
    }
    return seconds;
}

}  // namespace

bool parseAdConfigAnswer(const std::string& body, AdConfigAnswer& answer, std::vector<std::string>& problems) {
    // Clearing first means that a refused body leaves no values from an earlier answer behind.
    answer = AdConfigAnswer{};
    // Checked before parsing, so an oversized body costs no parse; one of exactly the limit still
    // passes.
    if (body.size() > kMaxAdConfigBodyBytes) {
        problems.push_back("answer is larger than " + std::to_string(kMaxAdConfigBodyBytes) + " bytes");
        return false;
    }
    picojson::value root;
    const std::string error = picojson::parse(root, body);
    // picojson reports failure through the returned text; an empty text means success.
    if (!error.empty()) {
        problems.push_back("answer is not JSON");
        return false;
    }
    if (!root.is<picojson::object>()) {
        problems.push_back("answer is not a JSON object");
        return false;
    }
    const picojson::value* ads = findKey(root.get<picojson::object>(), "ads");
    if (!ads || !ads->is<picojson::object>()) {
        problems.push_back("answer has no ads object");
        return false;
    }
    const picojson::object& adsObject = ads->get<picojson::object>();
    answer.adShowCounter = readAdTimer(adsObject, problems);
    answer.intertialAdSequence = readSequence(adsObject, "intertialAdSequence", problems);
    answer.bannerAdSequence = readSequence(adsObject, "bannerAdSequence", problems);
    // The JSON key is rewardedAdSequence although the field is rewardAdSequence; the two spellings
    // must not be evened out on one side.
    answer.rewardAdSequence = readSequence(adsObject, "rewardedAdSequence", problems);
    // True means that an ads object was found, even if all four fields ended up as nullopt.
    return true;
}
