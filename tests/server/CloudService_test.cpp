// The cloud profiles' service over a real redis-server: each device reaches only its own record
// (its secret, or the login of the social id the record holds), a record from before secrets is
// bound at its device's next request, and malformed requests write nothing.
#include "server/CloudService.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/clouddb/RedisFunctions.h"
#include "platform/clouddb/RedisLayout.h"
#include "platform/multiplayer/RedisServerFixture.h"
#include "platform/social/LoginToken.h"
#include "server/RedisRoomStore.h"

using namespace server;
namespace layout = platform::clouddb::layout;
namespace social = platform::social;

namespace {

// Two separate keys: the service takes the first for the records' secrets and the second for login
// tokens, which tokenFor signs with by default.
const std::string kSecretKey = "record-key-for-these-tests-only-0123456789";
const std::string kLoginKey = "login-key-for-these-tests-only-0123456789";

// By default the token is good for an hour. The other two parameters exist to make bad ones:
// signed with another key, or already expired.
std::string tokenFor(const std::string& socialId, const std::string& key = kLoginKey,
                     int64_t expiresAt = social::secondsNow() + 3600) {
    return social::signLoginToken(key, socialId, expiresAt);
}

// The answer's fields by name (an answer is [key, new secret, field, value, ...]).
std::map<std::string, std::string> fieldsOf(const Reply& answer) {
    std::map<std::string, std::string> out;
    // Starts at 2 to pass over the record key and the new secret: [user_1, "", Coin, i777] gives
    // {Coin: i777}. A name left without a value at the end is ignored.
    for (size_t i = 2; i + 1 < answer.elements.size(); i += 2) out[answer.elements[i].str] = answer.elements[i + 1].str;
    return out;
}

struct Registered {
    std::string key, secret;
};

class CloudServiceTest : public ::testing::Test {
protected:
    // Calls the service directly, with the command name as the first argument. PULL and PUSH then
    // take the record key, its secret, the device id and a login token, with an empty string for a
    // proof not given; PUSH adds pairs of field and value.
    Reply ask(const std::vector<std::string>& args) { return service.handle(args); }

    Registered registerDevice(const std::string& deviceId, int coins, const std::string& socialId = "") {
        // REGISTER names no record, since the service picks the key and returns it. Values carry a
        // type letter, "s" for text and "i" for a whole number, so 777 coins go out as "i777".
        std::vector<std::string> args = {"CLOUD.REGISTER", socialId.empty() ? "" : tokenFor(socialId),
                                         "PlayerDeviceId", "s" + deviceId, "Coin", "i" + std::to_string(coins)};
        // A social id is sent both as a field and, above, as a login token that proves it; the
        // service refuses the field without that login.
        if (!socialId.empty()) args.insert(args.end(), {"FBUserId", "s" + socialId});
        const Reply r = ask(args);
        // GoogleTest's ASSERT macros work only in functions returning void, so this one records
        // the failure and the next line returns before the missing elements are read.
        EXPECT_EQ(r.elements.size(), 2u) << r.str;
        if (r.elements.size() != 2) return {};
        return {r.elements[0].str, r.elements[1].str};
    }

    // The record as the store holds it, secret field included.
    std::map<std::string, std::string> stored(const std::string& record) {
        // Reads Redis past the service, because the service leaves the secret field out of its
        // answers.
        const Reply r = redis.command({"HGETALL", layout::recordKey("users", record)});
        std::map<std::string, std::string> out;
        for (size_t i = 0; i + 1 < r.elements.size(); i += 2) out[r.elements[i].str] = r.elements[i + 1].str;
        return out;
    }

    // Every key and what it holds, to show that a refused request changed nothing.
    std::string everything() {
        std::vector<std::string> keys;
        for (const Reply& k : redis.command({"KEYS", "*"}).elements) keys.push_back(k.str);
        // KEYS promises no order, so the names are sorted; otherwise two equal datasets could give
        // different strings.
        std::sort(keys.begin(), keys.end());
        std::string out;
        for (const std::string& k : keys) {
            const Reply dump = redis.command({"DUMP", k});
            out += k + "=" + dump.str + "\n";
        }
        return out;
    }

    // The order of these three members matters: the store is built with the server's address and
    // the service with the store. C++ destroys them in reverse, so the server outlives both of its
    // users.
    testsupport::RedisServer redis;
    RedisRoomStore store{redis.address(), 2};
    CloudService service{store, kSecretKey, kLoginKey};
};

TEST_F(CloudServiceTest, ADeviceWithItsSecretReadsAndWritesItsOwnRecord) {
    const Registered a = registerDevice("dev-a", 777);
    EXPECT_EQ(a.key, "user_1");
    EXPECT_FALSE(a.secret.empty());

    // Device id and login are left empty, so the secret alone has to be enough.
    Reply pulled = ask({"CLOUD.PULL", a.key, a.secret, "", ""});
    ASSERT_TRUE(pulled.isArray()) << pulled.str;
    EXPECT_EQ(pulled.elements[1].str, "") << "no second secret for a record that has one";
    // The whole map is compared, so an extra field such as the stored secret would fail here.
    // UserId was not sent at registration: the service added it from the record's key.
    EXPECT_EQ(fieldsOf(pulled), (std::map<std::string, std::string>{
                                    {"Coin", "i777"}, {"PlayerDeviceId", "sdev-a"}, {"UserId", "suser_1"}}));

    // One field that exists and one that is new; the pull afterwards shows the first replaced and
    // the second added.
    const Reply pushed = ask({"CLOUD.PUSH", a.key, a.secret, "dev-a", "", "Coin", "i4321", "PlayerName", "sAda"});
    ASSERT_TRUE(pushed.isArray()) << pushed.str;
    pulled = ask({"CLOUD.PULL", a.key, a.secret, "", ""});
    EXPECT_EQ(fieldsOf(pulled)["Coin"], "i4321");
    EXPECT_EQ(fieldsOf(pulled)["PlayerName"], "sAda");

    // The store holds only an HMAC of the secret.
    const auto raw = stored(a.key);
    ASSERT_EQ(raw.count(CloudService::kSecretField), 1u);
    EXPECT_EQ(raw.at(CloudService::kSecretField).find(a.secret), std::string::npos);
}

TEST_F(CloudServiceTest, AnotherRecordOrAWrongSecretIsRefusedAndNothingChanges) {
    // Device A has a social id so that its login token is a genuine one; the attempt using it on
    // B's record then fails because of the record and not the token.
    const Registered a = registerDevice("dev-a", 10, "10001");
    const Registered b = registerDevice("dev-b", 777);
    const std::string before = everything();
    const std::vector<std::vector<std::string>> attempts = {
        {"CLOUD.PULL", b.key, a.secret, "", ""},
        {"CLOUD.PUSH", b.key, a.secret, "", "", "Coin", "i7"},
        {"CLOUD.PUSH", b.key, b.secret + "x", "", "", "Coin", "i7"},
        {"CLOUD.PUSH", b.key, "", "", "", "Coin", "i7"},
        // Once bound to a secret, a record's device id is no proof.
        {"CLOUD.PUSH", b.key, "", "dev-b", "", "Coin", "i7"},
        // A login token proves only the social id it was signed for.
        {"CLOUD.PUSH", b.key, "", "", tokenFor("10001"), "Coin", "i7"},
        // Its own record, but a social id without that id's login.
        {"CLOUD.PUSH", a.key, a.secret, "", "", "FBUserId", "s20002"},
    };
    for (const auto& attempt : attempts) {
        const Reply r = ask(attempt);
        // rfind with position 0 matches only at the start of the text, so this asks whether the
        // error begins with that code.
        EXPECT_TRUE(r.isError() && r.str.rfind("NOPROOF", 0) == 0) << attempt[0] << " " << attempt[1] << ": " << r.str;
    }
    EXPECT_EQ(everything(), before);
}

TEST_F(CloudServiceTest, ALookupBySocialIdNeedsThatLoginAndThenSharesTheProfile) {
    const Registered first = registerDevice("dev-1", 500, "10001");
    registerDevice("dev-other", 9, "20002");
    const std::string otherKey(49, 'k');
    // In order: no token, a genuine login of another id, the right id signed with another key, one
    // that ran out a second ago, and text that isn't a token.
    for (const std::string& token : {std::string(), tokenFor("20002"), tokenFor("10001", otherKey),
                                     tokenFor("10001", kLoginKey, social::secondsNow() - 1), std::string("1.abc")}) {
        const Reply r = ask({"CLOUD.SOCIAL", "10001", token});
        EXPECT_TRUE(r.isError() && r.str.rfind("NOPROOF", 0) == 0) << "token " << token << ": " << r.str;
    }

    // A second device logged in as 10001 gets the same record, and its pushes land there.
    const std::string login = tokenFor("10001");
    const Reply found = ask({"CLOUD.SOCIAL", "10001", login});
    ASSERT_TRUE(found.isArray()) << found.str;
    EXPECT_EQ(found.elements[0].str, first.key);
    EXPECT_EQ(fieldsOf(found)["Coin"], "i500");
    EXPECT_EQ(fieldsOf(found).count(CloudService::kSecretField), 0u);
    // The secret is empty and "dev-2" is not the record's device, so the login is the only proof
    // given. The first device then reads the new value with its own secret.
    const Reply pushed = ask({"CLOUD.PUSH", first.key, "", "dev-2", login, "Coin", "i640"});
    ASSERT_TRUE(pushed.isArray()) << pushed.str;
    EXPECT_EQ(fieldsOf(ask({"CLOUD.PULL", first.key, first.secret, "", ""}))["Coin"], "i640");

    // With a valid login the answer is nil and not an error, so a caller can tell "no profile yet"
    // from "not proven".
    EXPECT_TRUE(ask({"CLOUD.SOCIAL", "30003", tokenFor("30003")}).isNil()) << "a social id with no record";
}

TEST_F(CloudServiceTest, ARecordWithoutASecretGetsOneAtItsDevicesNextRequest) {
    // Written as the direct cloud client wrote records before the service.
    redis.command({"FUNCTION", "LOAD", "REPLACE", platform::clouddb::kRedisLibrarySource});
    std::vector<std::string> old = layout::setCommand("users", "user_7", "set");
    // These are the fields of a record without the secret field, which leaves the device id as the
    // only proof it can be checked against.
    old.insert(old.end(), {"UserId", "suser_7", "PlayerDeviceId", "sdev-old", "Coin", "i50"});
    ASSERT_FALSE(redis.command(old).isError());

    EXPECT_EQ(ask({"CLOUD.PULL", "user_7", "", "dev-thief", ""}).str.rfind("NOPROOF", 0), 0u);
    // The refused request must not bind the record, or its own device would be shut out by the
    // next step.
    EXPECT_EQ(stored("user_7").count(CloudService::kSecretField), 0u);

    // The new secret comes back in the answer's second element, along with the data asked for. The
    // device has to keep it, since the record no longer accepts the device id afterwards.
    const Reply bound = ask({"CLOUD.PULL", "user_7", "", "dev-old", ""});
    ASSERT_TRUE(bound.isArray()) << bound.str;
    const std::string secret = bound.elements[1].str;
    EXPECT_FALSE(secret.empty());
    EXPECT_EQ(fieldsOf(bound)["Coin"], "i50");
    EXPECT_EQ(stored("user_7").count(CloudService::kSecretField), 1u);

    // From now on the secret is the proof, the device id no longer.
    EXPECT_EQ(ask({"CLOUD.PULL", "user_7", "", "dev-old", ""}).str.rfind("NOPROOF", 0), 0u);
    const Reply pushed = ask({"CLOUD.PUSH", "user_7", secret, "dev-old", "", "Coin", "i60"});
    ASSERT_TRUE(pushed.isArray()) << pushed.str;
    // Empty, because the record already has a secret and no second one is handed out.
    EXPECT_EQ(pushed.elements[1].str, "");
    EXPECT_EQ(stored("user_7")["Coin"], "i60");
}

TEST_F(CloudServiceTest, MalformedOrOversizedRequestsAreRefusedWithNothingWritten) {
    const Registered a = registerDevice("dev-a", 10);
    const std::string before = everything();
    // The requests on the device's own record carry its valid secret, so they can fail only for
    // their form. That is why the loop expects BADREQUEST and not NOPROOF.
    const std::string s = a.secret;
    // Some rows are close to valid: "user_01" is another spelling of "user_1", and the long name
    // goes over the limit by one byte, its type letter. The social id that is too long comes
    // without a token and still gets BADREQUEST, so its length is checked before the login.
    const std::vector<std::vector<std::string>> requests = {
        {"CLOUD.DELETE", a.key},
        {"CLOUD.PULL", a.key},
        {"CLOUD.PULL", "users/user_2", s, "", ""},
        {"CLOUD.PUSH", "user_1/Coin", s, "", "", "Coin", "i1"},
        {"CLOUD.PUSH", "user_01", s, "", "", "Coin", "i1"},
        {"CLOUD.PUSH", a.key, s, "", "", CloudService::kSecretField, "sforged"},
        {"CLOUD.PUSH", a.key, s, "", "", "", "i1"},
        {"CLOUD.PUSH", a.key, s, "", "", "Coin"},
        {"CLOUD.PUSH", a.key, s, "", "", "Coin", "i12abc"},
        {"CLOUD.PUSH", a.key, s, "", "", "Coin", "s12"},
        {"CLOUD.PUSH", a.key, s, "", "", "Coin", "i-7"},
        {"CLOUD.PUSH", a.key, s, "", "", "Coin", "i1000000000000"},
        {"CLOUD.PUSH", a.key, s, "", "", "Coin", ""},
        {"CLOUD.PUSH", a.key, s, "", "", "Coin", "i1", "Coin", "i2"},
        {"CLOUD.PUSH", a.key, s, "", "", "UserId", "suser_2"},
        {"CLOUD.PUSH", a.key, s, "", "", "PlayerName", "s" + std::string(CloudService::kMaxValueBytes, 'x')},
        {"CLOUD.REGISTER", "", "UserId", "suser_1", "Coin", "i1"},
        {"CLOUD.REGISTER", "", "Coin", "i1", "Star"},
        {"CLOUD.SOCIAL", std::string(CloudService::kMaxIdBytes + 1, '1'), ""},
    };
    for (const auto& request : requests) {
        const Reply r = ask(request);
        EXPECT_TRUE(r.isError() && r.str.rfind("BADREQUEST", 0) == 0)
            << request[0] << " " << (request.size() > 1 ? request[1].substr(0, 20) : "") << ": " << r.str;
    }
    // Compared once, after the loop, so a difference here says that some request wrote but not
    // which one.
    EXPECT_EQ(everything(), before);
}

}  // namespace
