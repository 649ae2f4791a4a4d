#include "server/RejoinToken.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstdio>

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

RejoinTokens::RejoinTokens(std::string key) : key_(std::move(key)) {
    if (key_.empty()) key_ = randomHex() + randomHex();
}

std::string RejoinTokens::issue(const std::string& roomKey, int nr, const std::string& userId,
                                const std::string& secret) const {
    const std::string message = roomKey + '\n' + std::to_string(nr) + '\n' + userId + '\n' + secret;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), mac, &size);
    return std::to_string(nr) + "." + hex(mac, size);
}

int RejoinTokens::memberOf(const std::string& token) {
    const size_t dot = token.find('.');
    if (dot == 0 || dot > 3 || dot == std::string::npos || token.size() != dot + 65) return 0;
    int nr = 0;
    for (size_t i = 0; i < dot; ++i) {
        if (token[i] < '0' || token[i] > '9') return 0;
        nr = nr * 10 + (token[i] - '0');
    }
    return token[0] == '0' ? 0 : nr;
}

bool RejoinTokens::check(const std::string& token, const std::string& roomKey, const std::string& userId,
                         const std::string& secret) const {
    const int nr = memberOf(token);
    if (nr == 0 || secret.empty()) return false;
    const std::string expected = issue(roomKey, nr, userId, secret);
    return expected.size() == token.size() && CRYPTO_memcmp(expected.data(), token.data(), token.size()) == 0;
}

}  // namespace server
