// Rejoin tokens: what a client holds instead of its seat's secret. A token names the member number
// and carries an HMAC-SHA256, under a key all gateways of one service share, over the room key, the
// member number, the user id and the seat's secret, so any gateway can check it against the seat as
// Redis holds it, and a seat given up and taken again by someone else makes the old token worthless.
#pragma once
#include <string>

namespace server {

class RejoinTokens {
public:
    // An empty key draws a random one: tokens then hold only at this gateway.
    explicit RejoinTokens(std::string key);
    std::string issue(const std::string& roomKey, int nr, const std::string& userId, const std::string& secret) const;
    // The member number a token names; 0 when it is not a token.
    static int memberOf(const std::string& token);
    bool check(const std::string& token, const std::string& roomKey, const std::string& userId,
               const std::string& secret) const;

private:
    std::string key_;
};

// 128 random bits in hex.
std::string randomHex();

}  // namespace server
