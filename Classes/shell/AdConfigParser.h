// Reads the remote advertising configuration (the network orders per kind of ad and the
// interstitial spacing) from the server's JSON answer. Keys match without regard to case.
// The answer comes from outside, so every level is checked: a broken answer is dropped and a
// bad entry skipped, each with a line in `problems`; nothing here throws or touches the game.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct AdConfigAnswer {
    // Present only for a usable spacing: "adTimer" text whose leading number is at least 1.
    std::optional<int> adShowCounter;
    // Present only when the answer holds the list (an empty array empties it on purpose).
    std::optional<std::vector<std::string>> intertialAdSequence;
    std::optional<std::vector<std::string>> bannerAdSequence;
    std::optional<std::vector<std::string>> rewardAdSequence;  // answer key "rewardedAdSequence"
};

// Largest answer body read; a bigger one is not a configuration.
constexpr size_t kMaxAdConfigBodyBytes = 256 * 1024;

// Returns false when the answer as a whole is unusable (not JSON, not an object, no "ads"
// object, too large); `answer` is then left empty.
bool parseAdConfigAnswer(const std::string& body, AdConfigAnswer& answer, std::vector<std::string>& problems);
