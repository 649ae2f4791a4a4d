/*
 * Makes and checks login tokens by recomputing them. Signing joins an expiry to an HMAC over the
 * social id and that expiry; checking parses the expiry, signs again with the same key and
 * compares the two texts. Nothing is kept between calls, so both sides need only share the key.
 */
#include "platform/social/LoginToken.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>

namespace platform::social {

std::string hmacSha256Hex(const std::string& key, const std::string& message) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), mac, &size);
    std::string out;
    char two[3];
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(two, sizeof two, "%02x", mac[i]);
        out += two;
    }
    return out;
}

bool readSigningKey(const std::string& path, std::string& key, std::string& why) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) {
        why = "the signing key file " + path + " cannot be read";
        return false;
    }
    // getline leaves the carriage return of a file with Windows line ends, which would otherwise
    // become part of the key.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < kMinSigningKeyBytes) {
        why = "the signing key in " + path + " is shorter than " + std::to_string(kMinSigningKeyBytes) + " characters";
        return false;
    }
    key = line;
    return true;
}

std::string signLoginToken(const std::string& key, const std::string& socialId, int64_t expiresAt) {
    const std::string expiry = std::to_string(expiresAt);
    // The newline keeps id and expiry apart: without it, id 12 with expiry 3 and id 1 with expiry
    // 23 would sign the same text.
    return expiry + "." + hmacSha256Hex(key, socialId + '\n' + expiry);
}

bool checkLoginToken(const std::string& key, const std::string& token, const std::string& socialId, int64_t now) {
    if (key.empty() || socialId.empty()) return false;
    const size_t dot = token.find('.');
    if (dot == std::string::npos || dot == 0 || dot > 19) return false;
    int64_t expiresAt = 0;
    const auto [stop, error] = std::from_chars(token.data(), token.data() + dot, expiresAt);
    if (error != std::errc() || stop != token.data() + dot || expiresAt <= now) return false;
    // Signing the parsed number again also refuses other spellings: 007 parses to 7, whose token
    // text differs.
    const std::string expected = signLoginToken(key, socialId, expiresAt);
    // CRYPTO_memcmp needs equal lengths, and its time does not depend on where the texts differ.
    return expected.size() == token.size() && CRYPTO_memcmp(expected.data(), token.data(), token.size()) == 0;
}

int64_t secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace platform::social
