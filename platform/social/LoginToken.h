// Login tokens of the social network: what a logged-in device shows the cloud service to prove
// that it holds a social id. The network signs them with a key that the service also holds (read
// from a file, never built in); the service checks them with the same key.
// A token is "<expiry, seconds since 1970>.<HMAC-SHA256 over the social id and the expiry, hex>".
#pragma once
#include <cstdint>
#include <string>

namespace platform::social {

// Tokens last this long.
constexpr int64_t kLoginTokenSeconds = 24 * 3600;
// A signing key shorter than this is refused.
constexpr size_t kMinSigningKeyBytes = 32;

// HMAC-SHA256 of `message` under `key`, as 64 hex digits.
std::string hmacSha256Hex(const std::string& key, const std::string& message);

// The key is the file's first line. False with `why` set (never holding the key) when the file
// cannot be read or the key is too short.
bool readSigningKey(const std::string& path, std::string& key, std::string& why);

std::string signLoginToken(const std::string& key, const std::string& socialId, int64_t expiresAt);
// True when `token` was signed with `key` for `socialId` and has not expired at `now`.
bool checkLoginToken(const std::string& key, const std::string& token, const std::string& socialId, int64_t now);

int64_t secondsNow();

}  // namespace platform::social
