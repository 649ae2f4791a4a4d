/*
 * Answers the devices' cloud requests in front of a Redis store. handle() checks sizes and the
 * record key, then routes by name: register creates a numbered record, pull and push read a record
 * and ask check() for proof before they answer or write, and social finds a record by a proven
 * social id. Store commands go through run(), which loads the function library when Redis lacks
 * it. Stored values carry a type letter in front, so ids and HMACs are compared with that letter
 * included or cut off.
 */
#include "server/CloudService.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <cstdlib>

#include "engine/base/Log.h"
#include "platform/clouddb/RedisFunctions.h"
#include "platform/clouddb/RedisLayout.h"
#include "platform/social/LoginToken.h"

namespace server {

namespace {

namespace layout = platform::clouddb::layout;
using platform::clouddb::RedisBackend;
using platform::clouddb::Value;

// The profile's fields, as a device may write them. Numbers are whole and within an int.
struct ProfileField {
    const char* name;
    char type;  // 's' text, 'i' number
    // Bound for numbers alone; text fields ignore it. Counts and coins start at 0, while stars and
    // the star progress values may be negative.
    int64_t lowest;
};
const ProfileField kProfileFields[] = {
    {"FBUserId", 's', 0},           {"UserId", 's', 0},
    {"PlayerDeviceId", 's', 0},     {"PlayerName", 's', 0},
    {"PlayerEmail", 's', 0},        {"PlayerPhoto", 's', 0},
    {"Coin", 'i', 0},               {"Star", 'i', INT_MIN},
    {"star_prog_val", 'i', INT_MIN}, {"star_target_val", 'i', INT_MIN},
    {"LodoMultiplayerWin", 'i', 0}, {"LodoMultiplayerLose", 'i', 0},
    {"LodoComputerWin", 'i', 0},    {"LodoComputerLose", 'i', 0},
    {"SnakeMultiplayerWin", 'i', 0}, {"SnakeMultiplayerLose", 'i', 0},
    {"SnakeComputerWin", 'i', 0},   {"SnakeComputerLose", 'i', 0},
};

Reply errorReply(const std::string& text) {
    Reply r;
    r.type = Reply::Type::Error;
    r.str = text;
    return r;
}
// The first word of an error text is its code, and the rest is for people to read.
Reply bad(const std::string& why) { return errorReply("BADREQUEST " + why); }
Reply noProof() { return errorReply("NOPROOF the record's proof is missing or wrong"); }

Reply text(const std::string& s) {
    Reply r;
    r.type = Reply::Type::String;
    r.str = s;
    return r;
}

// [record key, new secret, field, value, ...], never with the secret's HMAC.
Reply recordAnswer(const std::string& record, const std::string& newSecret, const std::map<std::string, std::string>* fields) {
    Reply r;
    r.type = Reply::Type::Array;
    r.elements = {text(record), text(newSecret)};
    // Push and register pass null: they answer with the key and the secret and do not send the
    // fields back.
    if (!fields) return r;
    for (const auto& [field, value] : *fields) {
        if (field == CloudService::kSecretField) continue;
        r.elements.push_back(text(field));
        r.elements.push_back(text(value));
    }
    return r;
}

// 32 random bytes in base64.
std::string drawSecret() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) std::abort();  // no entropy: nothing here can be made safe
    // 32 bytes encode to 44 characters, and EVP_EncodeBlock adds a zero byte, 45 in all; the
    // formula gives 46.
    unsigned char encoded[4 * sizeof bytes / 3 + 4];
    EVP_EncodeBlock(encoded, bytes, sizeof bytes);
    return reinterpret_cast<const char*>(encoded);
}

// "user_" and a number without leading zeros: the only records a device may name.
bool isUserKey(const std::string& key) {
    // The prefix takes 5 characters, which leaves room for 1 to 20 digits.
    if (key.size() < 6 || key.size() > 25 || key.compare(0, 5, "user_") != 0) return false;
    // Each number has a single spelling, so user_7 cannot also be named as user_007. This refuses
    // user_0 as well.
    if (key[5] == '0') return false;
    for (size_t i = 5; i < key.size(); ++i)
        if (key[i] < '0' || key[i] > '9') return false;
    return true;
}

// The (field, value) pairs from args[first] on: profile fields only, each once, each a whole
// value of its type. False with `why` set.
bool readFields(const std::vector<std::string>& args, size_t first, std::map<std::string, std::string>& out,
                std::string& why) {
    // The subtraction is unsigned, so callers must first make sure that args holds at least
    // `first` entries; push and registerRecord do so with their size checks.
    if ((args.size() - first) % 2 != 0) {
        why = "fields and values come in pairs";
        return false;
    }
    for (size_t i = first; i < args.size(); i += 2) {
        const std::string& name = args[i];
        const std::string& stored = args[i + 1];
        const ProfileField* field = nullptr;
        for (const ProfileField& f : kProfileFields)
            if (name == f.name) field = &f;
        if (!field) {
            // The name comes from the device, so the error repeats no more than 40 characters of
            // it.
            why = "\"" + name.substr(0, 40) + "\" is no profile field";
            return false;
        }
        Value v;
        // The letter must match the field before the value is parsed: text is refused for Coin
        // even if it looks like a number. Then the range applies, so -1 is refused for Coin but
        // accepted for Star. A value that passes is never empty, which lets callers cut off its
        // first character.
        if (stored.empty() || stored[0] != field->type ||
            !layout::untyped(stored, v) || (v.isInt64() && (v.int64Value() < field->lowest || v.int64Value() > INT_MAX))) {
            why = std::string(name) + " is not a sound value of its type";
            return false;
        }
        if (!out.emplace(name, stored).second) {
            why = std::string(name) + " is given twice";
            return false;
        }
    }
    return true;
}

}  // namespace

CloudService::CloudService(RoomStore& store, std::string secretKey, std::string loginKey)
    : store_(store), secretKey_(std::move(secretKey)), loginKey_(std::move(loginKey)) {
    // A missing key does not stop construction. Without the record key handle() answers
    // UNAVAILABLE; without the login key checkLoginToken refuses each token, while proofs by
    // secret still work.
    if (secretKey_.empty()) engine::log("Cloud service: no record key set up; every cloud request is refused");
    if (loginKey_.empty()) engine::log("Cloud service: no social login key set up; lookups by social id are refused");
}

bool CloudService::isCloudRequest(const std::string& name) { return name.compare(0, 6, "CLOUD.") == 0; }

Reply CloudService::handle(const std::vector<std::string>& args) {
    if (args.empty()) return bad("empty request");
    // Runs before routing, so the handlers and the store never see an argument above the limit.
    for (const std::string& a : args)
        if (a.size() > kMaxValueBytes) return bad("an argument is too long");
    if (secretKey_.empty()) return errorReply("UNAVAILABLE the cloud service has no record key");
    const std::string& name = args[0];
    if (name == "CLOUD.REGISTER") return registerRecord(args);
    if (name == "CLOUD.PULL") return pull(args);
    if (name == "CLOUD.PUSH") return push(args);
    if (name == "CLOUD.SOCIAL") return social(args);
    return bad("unknown cloud request");
}

bool CloudService::loggedInAs(const std::string& token, const std::string& socialId) const {
    return !token.empty() && platform::social::checkLoginToken(loginKey_, token, socialId, platform::social::secondsNow());
}

std::string CloudService::secretHmac(const std::string& secret) const {
    // The leading s is the type letter of stored text, so the result can be written to the record
    // or compared with it as it is: 1 + 64 characters.
    return "s" + platform::social::hmacSha256Hex(secretKey_, secret);
}

// Sends a command and returns true once the store has answered, which includes error replies other
// than a missing function; callers test reply.isError() where that matters. On false, `failure`
// holds the answer for the device.
bool CloudService::run(const std::string& key, const std::vector<std::string>& args, Reply& reply, Reply& failure) {
    // The second round is for a store without the library: the first call reports the function
    // missing, the library is loaded, and the same command is sent again. If that does not help,
    // the request is refused and not tried forever.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!store_.call(key, args, reply)) {
            failure = errorReply("UNAVAILABLE the store did not answer");
            return false;
        }
        if (!reply.isError() || reply.str.find("Function not found") == std::string::npos) return true;
        Reply loaded;
        const std::vector<std::string> load = {"FUNCTION", "LOAD", "REPLACE", platform::clouddb::kRedisLibrarySource};
        if (!store_.call(key, load, loaded) || loaded.isError()) {
            engine::log("Cloud service: the cloud functions could not be loaded: %s", loaded.str.c_str());
            break;
        }
    }
    failure = errorReply("UNAVAILABLE the store refused the request");
    return false;
}

bool CloudService::readRecord(const std::string& record, Fields& out, Reply& failure) {
    Reply reply;
    if (!run(record, {"HGETALL", layout::recordKey(kCollection, record)}, reply, failure)) return false;
    out.clear();
    // HGETALL answers with fields and values in turn. A key that does not exist gives an empty
    // list, so empty Fields mean that there is no record.
    for (size_t i = 0; i + 1 < reply.elements.size(); i += 2) out[reply.elements[i].str] = reply.elements[i + 1].str;
    return true;
}

// Tries the proofs in turn: the record's secret, a login token for its social id, and last the
// device id of a record that has no secret yet. A refusal leaves `failure` unset when the proof
// was wrong and sets it when the store failed; callers use this to choose the answer. Pull and
// push share the argument positions 2 to 4.
CloudService::Access CloudService::check(const std::string& record, const Fields& fields,
                                         const std::vector<std::string>& args, std::string& newSecret,
                                         Reply& failure) {
    const std::string& secret = args[2];
    const std::string& deviceId = args[3];
    const std::string& token = args[4];
    const auto stored = fields.find(kSecretField);
    if (stored != fields.end()) {
        const std::string expected = secretHmac(secret);
        // The stored text is an HMAC, so the offered secret is hashed the same way first.
        // CRYPTO_memcmp needs equal sizes, which is tested before it.
        if (!secret.empty() && expected.size() == stored->second.size() &&
            CRYPTO_memcmp(expected.data(), stored->second.data(), expected.size()) == 0)
            return Access::Granted;
    }
    const auto socialId = fields.find("FBUserId");
    // A stored id of one character is just the type letter, an empty social id that proves
    // nothing.
    if (socialId != fields.end() && socialId->second.size() > 1 && loggedInAs(token, socialId->second.substr(1)))
        return Access::Granted;
    const auto device = fields.find("PlayerDeviceId");
    // Once a record has a secret, its device id alone no longer opens it.
    if (stored != fields.end() || deviceId.empty() || device == fields.end() || device->second != "s" + deviceId)
        return Access::Refused;
    // A record from before secrets: its own device gets one now, and only the first to ask.
    newSecret = drawSecret();
    Reply set;
    // HSETNX writes only if the field is missing and answers 1 to the writer. When two requests
    // race, both draw a secret, but one gets 1 and the other 0; the loser is refused, since its
    // secret was not stored.
    if (!run(record, {"HSETNX", layout::recordKey(kCollection, record), kSecretField, secretHmac(newSecret)}, set,
             failure))
        return Access::Refused;
    if (set.integer != 1) return Access::Refused;
    engine::log("Cloud service: record %s is bound to a secret for its device", record.c_str());
    return Access::GrantedNewSecret;
}

Reply CloudService::pull(const std::vector<std::string>& args) {
    if (args.size() != 5) return bad("CLOUD.PULL takes a record key, a secret, a device id and a login token");
    const std::string& record = args[1];
    if (!isUserKey(record)) return bad("no record key");
    Fields fields;
    Reply failure;
    if (!readRecord(record, fields, failure)) return failure;
    if (fields.empty()) return Reply();
    std::string newSecret;
    const Access access = check(record, fields, args, newSecret, failure);
    // An error in `failure` means that the store failed during the check, which must not be
    // reported as a wrong proof.
    if (access == Access::Refused) return failure.isError() ? failure : noProof();
    return recordAnswer(record, newSecret, &fields);
}

Reply CloudService::push(const std::vector<std::string>& args) {
    if (args.size() < 5) return bad("CLOUD.PUSH takes a record key, a secret, a device id, a login token and fields");
    const std::string& record = args[1];
    if (!isUserKey(record)) return bad("no record key");
    Fields update;
    std::string why;
    if (!readFields(args, 5, update, why)) return bad(why);
    // UserId may be sent but not changed: for record user_12 the one accepted value is suser_12.
    if (const auto id = update.find("UserId"); id != update.end() && id->second != "s" + record)
        return bad("UserId names another record");
    Fields fields;
    Reply failure;
    if (!readRecord(record, fields, failure)) return failure;
    if (fields.empty()) return errorReply("NORECORD the record does not exist");
    std::string newSecret;
    if (check(record, fields, args, newSecret, failure) == Access::Refused) return failure.isError() ? failure : noProof();
    // Sending the social id that is already stored needs no token; changing it does. If the record
    // has none, the lookup yields an empty text, which differs from any checked value, so a first
    // id needs a token too.
    if (const auto id = update.find("FBUserId");
        id != update.end() && id->second != fields["FBUserId"] && !loggedInAs(args[4], id->second.substr(1)))
        return errorReply("NOPROOF a social id is written only with its login token");
    std::vector<std::string> command = layout::setCommand(kCollection, record, "set");
    for (const auto& [field, value] : update) {
        command.push_back(field);
        command.push_back(value);
    }
    Reply written;
    if (!run(record, command, written, failure)) return failure;
    // run() also returns true when Redis refused the write, so the reply itself has to be tested
    // before success is reported.
    if (written.isError()) return errorReply("UNAVAILABLE " + written.str);
    return recordAnswer(record, newSecret, nullptr);
}

Reply CloudService::registerRecord(const std::vector<std::string>& args) {
    if (args.size() < 2) return bad("CLOUD.REGISTER takes a login token and fields");
    Fields fields;
    std::string why;
    if (!readFields(args, 2, fields, why)) return bad(why);
    // Refused here because the service fills in UserId itself once the number is known.
    if (fields.count("UserId")) return bad("the service names a new record");
    if (const auto id = fields.find("FBUserId"); id != fields.end() && !loggedInAs(args[1], id->second.substr(1)))
        return errorReply("NOPROOF a social id is written only with its login token");
    // Numbered from the count of records + 1, from a counter every registration shares.
    int64_t count = 0;
    Reply reply, failure;
    for (int b = 0; b < RedisBackend::kBuckets; ++b) {
        const std::string members = layout::memberSet(kCollection, b);
        // SCARD gives the size of one bucket's member set; the sum over the buckets is the number
        // of records. With 41 records atLeast becomes 42.
        if (!run(members, {"SCARD", members}, reply, failure)) return failure;
        count += reply.integer;
    }
    int64_t atLeast = count + 1;
    for (int attempt = 0; attempt < kRegistrationAttempts; ++attempt) {
        // In FCALL the 1 is the number of keys that follow: kRootKey is the key, the counter's
        // name and atLeast are plain arguments.
        const std::vector<std::string> next = {"FCALL", "ludocloud_next", "1", layout::kRootKey, kUserNumberCounter,
                                               std::to_string(atLeast)};
        if (!run(layout::kRootKey, next, reply, failure)) return failure;
        if (reply.isError()) return errorReply("UNAVAILABLE " + reply.str);
        const std::string record = "user_" + reply.str;
        // The record gets only the HMAC, so the reply to this registration is the one time the
        // secret itself is sent.
        const std::string secret = drawSecret();
        std::vector<std::string> create = layout::setCommand(kCollection, record, "create");
        // Copied for each attempt, because UserId and the HMAC change with the number and the
        // secret.
        Fields all = fields;
        all["UserId"] = "s" + record;
        all[kSecretField] = secretHmac(secret);
        for (const auto& [field, value] : all) {
            create.push_back(field);
            create.push_back(value);
        }
        if (!run(record, create, reply, failure)) return failure;
        if (!reply.isError()) return recordAnswer(record, secret, nullptr);
        // A record written before the counter existed keeps its key: the next number is taken.
        if (reply.str.rfind("EXISTS", 0) != 0) return errorReply("UNAVAILABLE " + reply.str);
        // Skips the 5 characters of the prefix: if user_42 is taken, the next attempt asks for at
        // least 43. Other errors end the registration, since another number would not cure them.
        atLeast = std::atoll(record.c_str() + 5) + 1;
    }
    return errorReply("UNAVAILABLE no free record number was found");
}

Reply CloudService::social(const std::vector<std::string>& args) {
    if (args.size() != 3) return bad("CLOUD.SOCIAL takes a social id and a login token");
    const std::string& socialId = args[1];
    if (socialId.empty() || socialId.size() > kMaxIdBytes) return bad("no social id");
    // The token is checked before any lookup, so a caller without one gets the same answer whether
    // or not the id has a record.
    if (!loggedInAs(args[2], socialId)) return errorReply("NOPROOF no login token for this social id");
    // The first record by key holds the social id, as the game has always taken it.
    std::map<std::string, Fields> found;
    Reply reply, failure;
    // The index is split by bucket, and a social id may be in any of them, so all buckets are
    // asked before one record is chosen.
    for (int b = 0; b < RedisBackend::kBuckets; ++b) {
        const std::string index = layout::indexSet(kCollection, b, "FBUserId", "s" + socialId);
        if (!run(index, layout::recordsCommand(index, layout::recordPrefix(kCollection, b)), reply, failure)) return failure;
        if (reply.isError()) return errorReply("UNAVAILABLE " + reply.str);
        // Each record takes two elements, its key and a nested list of fields and values in turn;
        // the + 1 in both loops keeps a lone last element from being read past the end.
        for (size_t i = 0; i + 1 < reply.elements.size(); i += 2) {
            Fields& fields = found[reply.elements[i].str];
            const Reply& list = reply.elements[i + 1];
            for (size_t j = 0; j + 1 < list.elements.size(); j += 2) fields[list.elements[j].str] = list.elements[j + 1].str;
        }
    }
    if (found.empty()) return Reply();
    // The map sorts keys as text, not by number: with user_9 and user_10 the answer is user_10. No
    // secret is drawn here, so that place in the answer stays empty.
    return recordAnswer(found.begin()->first, "", &found.begin()->second);
}

}  // namespace server
