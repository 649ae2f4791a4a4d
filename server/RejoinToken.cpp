/*
 * Issues and checks rejoin tokens without storing them. A token carries its member number and
 * lapse time in clear; check signs those again with the caller's room, user and secret, then
 * compares the whole text. issueUntil builds the text for both issuing and checking, so a change
 * to its format must be matched in memberOf, which parses it.
 */
#include "server/RejoinToken.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace server {

namespace {
std::string hex(const unsigned char* data, size_t size) {
    std::string out;
    char two[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(two, sizeof two, "%02x", data[i]);
        out += two;
    }
    return out;
}
}  // namespace

std::string randomHex() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) std::abort();  // no entropy: nothing here can be made safe
    return hex(bytes, sizeof bytes);
}

RejoinTokens::RejoinTokens(std::string key, int lifetimeS) : key_(std::move(key)), lifetimeS_(lifetimeS) {
    // Two draws give 64 hex characters. Tokens signed with such a key no longer match after a
    // restart.
    if (key_.empty()) key_ = randomHex() + randomHex();
}

// "<nr>.<lapse time>.<mac>", the time in decimal seconds.
std::string RejoinTokens::issueUntil(const std::string& roomKey, int nr, const std::string& userId,
                                     const std::string& secret, int64_t expiresAt) const {
    const std::string until = std::to_string(expiresAt);
    // The line breaks keep neighbouring fields apart: room "a1" with member 2 and room "a" with
    // member 12 would otherwise both start "a12".
    const std::string message = roomKey + '\n' + std::to_string(nr) + '\n' + userId + '\n' + secret + '\n' + until;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), mac, &size);
    return std::to_string(nr) + "." + until + "." + hex(mac, size);
}

std::string RejoinTokens::issue(const std::string& roomKey, int nr, const std::string& userId,
                                const std::string& secret) const {
    return issueUntil(roomKey, nr, userId, secret, static_cast<int64_t>(std::time(nullptr)) + lifetimeS_);
}

namespace {
// The digits of `text` from `from` to `to` as a number; -1 when there are none or others.
long long digitsOf(const std::string& text, size_t from, size_t to) {
    // Twelve digits at most, so n cannot overflow.
    if (to <= from || to - from > 12) return -1;
    long long n = 0;
    for (size_t i = from; i < to; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}
}  // namespace

int RejoinTokens::memberOf(const std::string& token) {
    const size_t dot = token.find('.');
    // A first dot at index 1 to 3 limits member numbers to 999.
    if (dot == 0 || dot > 3 || dot == std::string::npos || token[0] == '0') return 0;
    const size_t second = token.find('.', dot + 1);
    // The second dot and the 64 hex digits of a SHA-256 MAC make 65: after "7.500." second is 5,
    // so the size must be 70.
    if (second == std::string::npos || token.size() != second + 65 || digitsOf(token, dot + 1, second) < 0) return 0;
    return static_cast<int>(digitsOf(token, 0, dot));
}

RejoinTokens::Check RejoinTokens::check(const std::string& token, const std::string& roomKey, const std::string& userId,
                                        const std::string& secret) const {
    const int nr = memberOf(token);
    if (nr == 0 || secret.empty()) return Check::Wrong;
    const size_t dot = token.find('.');
    const long long until = digitsOf(token, dot + 1, token.find('.', dot + 1));
    // The time comes from the token but is part of the signed message, so altering it changes the
    // MAC. A padded "0500" is rebuilt as "500" and fails on length.
    const std::string expected = issueUntil(roomKey, nr, userId, secret, until);
    if (expected.size() != token.size() || CRYPTO_memcmp(expected.data(), token.data(), token.size()) != 0)
        return Check::Wrong;
    // Lapsed is told only of a token whose MAC matched. With until 500 it is good during second
    // 500 and lapsed at 501.
    return until < static_cast<long long>(std::time(nullptr)) ? Check::Lapsed : Check::Good;
}

}  // namespace server
