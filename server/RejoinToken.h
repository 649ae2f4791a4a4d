// Rejoin tokens: what a client holds instead of its seat's secret. A token names the member number
// and the time it lapses, and carries an HMAC-SHA256, under a key all gateways of one service share,
// over the room key, the member number, the user id, the seat's secret and that time, so any gateway
// can check it against the seat as Redis holds it; a seat given up and taken again by someone else
// makes the old token worthless, and so does its lapse (a device gets a new one at each rejoin).
#pragma once
#include <cstdint>
#include <string>

namespace server {

class RejoinTokens {
public:
    // An empty key draws a random one: tokens then hold only at this gateway. A token is taken for
    // `lifetimeS` seconds after it was given.
    explicit RejoinTokens(std::string key, int lifetimeS = 12 * 3600);
    std::string issue(const std::string& roomKey, int nr, const std::string& userId, const std::string& secret) const;
    // A token that lapses at `expiresAt` (seconds of the system clock).
    std::string issueUntil(const std::string& roomKey, int nr, const std::string& userId, const std::string& secret,
                           int64_t expiresAt) const;
    // The member number a token names; 0 when it is not a token.
    static int memberOf(const std::string& token);
    enum class Check { Good, Wrong, Lapsed };
    Check check(const std::string& token, const std::string& roomKey, const std::string& userId,
                const std::string& secret) const;

private:
    std::string key_;
    int lifetimeS_;
};

// 128 random bits in hex.
std::string randomHex();

}  // namespace server
