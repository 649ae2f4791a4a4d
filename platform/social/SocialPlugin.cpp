/*
 * Plays the social network from a fixture file and queued scripts. A login, graph request or
 * friend fetch takes its script when it is called, then queues a closure that works out the result
 * and tells the listener. The closures read the plug-in's state when they run, so a logout or a
 * new listener in between changes what is reported. Requests and fetches depend on the logged-in
 * flag that a successful login sets, and the fixture is read afresh for each answer that needs it.
 */
#include "platform/social/SocialPlugin.h"

#include <cstdlib>

#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "platform/social/LoginToken.h"

namespace platform::social {

namespace {
const char* kFixtureName = "social_account.json";

// The graph answer for the account, in the shape the real network gives: the picture address
// sits under picture.data.url. Only the fields the fixture has are in it.
std::string accountAnswer(const engine::JsonValue& me) {
    engine::JsonObject answer;
    // A field that is missing or not a string is left out of the answer, so the reader can tell it
    // from an empty text.
    for (const char* key : {"id", "name", "first_name", "last_name", "email", "gender"}) {
        if (me.get(key).isString()) answer[key] = picojson::value(me.getString(key));
    }
    if (me.get("installed").isBool()) answer["installed"] = picojson::value(me.getBool("installed"));
    if (me.get("picture").isString()) {
        engine::JsonObject data;
        data["url"] = picojson::value(me.getString("picture"));
        engine::JsonObject picture;
        picture["data"] = picojson::value(data);
        answer["picture"] = picojson::value(picture);
    }
    return engine::serializeJson(picojson::value(answer));
}
}  // namespace

SocialPlugin& SocialPlugin::getInstance() {
    static SocialPlugin instance;
    return instance;
}

SocialPlugin::SocialPlugin() { reset(); }

void SocialPlugin::reset() {
    events_.clear();
    initialised_ = false;
    loggedIn_ = false;
    // The listener is not owned, only forgotten; it has to be set again after a reset.
    listener_ = nullptr;
    fixturePath_.clear();
    loginKeyFile_.clear();
    loginToken_.clear();
    permissions_.clear();
    friends_.clear();
    loginScripts_.clear();
    apiScripts_.clear();
    friendScripts_.clear();
    apiAnswers_.clear();
    invites_.clear();
    apiCalls_.clear();
}

void SocialPlugin::init() {
    if (initialised_) return;
    initialised_ = true;
    engine::log("Social plug-in started");
}

std::string SocialPlugin::fixturePath() const {
    return fixturePath_.empty() ? engine::FileUtils::getInstance().getWritablePath() + kFixtureName : fixturePath_;
}

void SocialPlugin::scriptLogin(SocialOutcome outcome, float delaySeconds) {
    loginScripts_.push_back({outcome, delaySeconds});
}
void SocialPlugin::scriptApi(SocialOutcome outcome, float delaySeconds) { apiScripts_.push_back({outcome, delaySeconds}); }
void SocialPlugin::scriptFetchFriends(SocialOutcome outcome, float delaySeconds) {
    friendScripts_.push_back({outcome, delaySeconds});
}

// Scripts are used up in the order they were added. With none left, the default Scripted stands
// in: success with no delay.
SocialPlugin::Scripted SocialPlugin::next(std::vector<Scripted>& scripts) {
    if (scripts.empty()) return {};
    const Scripted first = scripts.front();
    scripts.erase(scripts.begin());
    return first;
}

void SocialPlugin::later(float delay, std::function<void()> fn) {
    if (delay > 0) {
        events_.pushAfter(delay, std::move(fn));
    } else {
        events_.push(std::move(fn));
    }
}

bool SocialPlugin::readFixture(std::string& meJson, std::vector<SocialFriend>& friends, std::string& problem) const {
    const std::string path = fixturePath();
    if (!engine::FileUtils::getInstance().isFileExist(path)) {
        problem = "no social account: " + path + " not found";
        return false;
    }
    engine::JsonValue root;
    std::string error;
    // The checks come before the outputs are written, so a failed read leaves meJson and friends
    // as the caller passed them.
    if (!engine::parseJson(engine::FileUtils::getInstance().getStringFromFile(path), root, &error) ||
        !root.isObject() || !root.getObject("me").isObject()) {
        problem = "social account file " + path + " is not a JSON object with \"me\"";
        return false;
    }
    meJson = accountAnswer(root.getObject("me"));
    friends.clear();
    const engine::JsonValue list = root.getArray("friends");
    for (size_t i = 0; i < list.size(); ++i) {
        const engine::JsonValue f = list.at(i);
        // One malformed friend is skipped and does not fail the whole list.
        if (!f.isObject()) continue;
        SocialFriend record;
        record.userId = f.getString("id");
        record.name = f.getString("name");
        record.firstName = f.getString("first_name");
        record.lastName = f.getString("last_name");
        record.email = f.getString("email");
        record.pictureUrl = f.getString("picture");
        record.installed = f.getBool("installed");
        friends.push_back(record);
    }
    return true;
}

void SocialPlugin::login(const std::vector<std::string>& permissions) {
    permissions_ = permissions;
    // Taken now and not in the closure, so scripts pair with logins in call order even when a
    // later login has the shorter delay.
    const Scripted script = next(loginScripts_);
    later(script.delay, [this, script] {
        bool ok = false;
        std::string message;
        // Tested when the closure runs: an init() made after login() but before the answer still
        // counts.
        if (!initialised_) {
            message = "social plug-in not initialised";
        } else if (script.outcome == SocialOutcome::Cancel) {
            message = "login cancelled";
        } else if (script.outcome == SocialOutcome::Failure) {
            message = "login failed";
        } else {
            std::string me;
            std::vector<SocialFriend> friends;
            ok = readFixture(me, friends, message);
            if (ok) message = "logged in";
            // A missing token does not fail the login. The account is then logged in with an empty
            // loginToken_, and the log tells why if the key file was refused.
            if (ok) loginToken_ = signedLogin(me);
        }
        // A failed login also ends an earlier session: the flag and the token are replaced
        // together, so no token outlives the login it belongs to.
        loggedIn_ = ok;
        if (!ok) loginToken_.clear();
        if (!ok) engine::log("Social plug-in: %s", message.c_str());
        if (listener_) listener_->onLogin(ok, message);
    });
}

std::string SocialPlugin::signedLogin(const std::string& meJson) const {
    std::string keyFile = loginKeyFile_;
    // A path set through setLoginKeyFile wins over the environment variable.
    if (keyFile.empty()) {
        if (const char* env = std::getenv("LUDO_SOCIAL_LOGIN_KEY_FILE")) keyFile = env;
    }
    if (keyFile.empty()) return "";
    std::string key, why;
    if (!readSigningKey(keyFile, key, why)) {
        engine::log("Social plug-in: no login token: %s", why.c_str());
        return "";
    }
    engine::JsonValue me;
    const std::string id = engine::parseJson(meJson, me) ? me.getString("id") : "";
    // checkLoginToken refuses an empty social id, so a token for an account without one would be
    // useless.
    if (id.empty()) return "";
    return signLoginToken(key, id, secondsNow() + kLoginTokenSeconds);
}

// Takes effect at once and does not call the listener. Graph requests and friend fetches still
// queued will find loggedIn_ false and report an error.
void SocialPlugin::logout() {
    loggedIn_ = false;
    loginToken_.clear();
    friends_.clear();
}

void SocialPlugin::api(const std::string& path, const std::string& method,
                       const std::map<std::string, std::string>& params, const std::string& tag) {
    // Recorded before the outcome is known, so failed requests are in the list too.
    apiCalls_.push_back({path, method, tag, params});
    const Scripted script = next(apiScripts_);
    std::string scriptedAnswer;
    const bool hasScriptedAnswer = !apiAnswers_.empty();
    // The scripted answer is used up by this call even if its outcome is a failure. With one
    // answer and the scripts Failure, Success, the first request consumes the answer and the
    // second gets the fixture's account.
    if (hasScriptedAnswer) {
        scriptedAnswer = apiAnswers_.front();
        apiAnswers_.erase(apiAnswers_.begin());
    }
    later(script.delay, [this, script, path, tag, hasScriptedAnswer, scriptedAnswer] {
        std::string answer;
        // A scripted cancel is answered like a failure; the JSON has no separate form for it.
        if (!loggedIn_ || script.outcome != SocialOutcome::Success) {
            answer = R"({"error":{"message":"request failed"}})";
        } else if (hasScriptedAnswer) {
            answer = scriptedAnswer;
        } else if (path == "me") {
            std::vector<SocialFriend> friends;
            std::string problem;
            // On success readFixture has already put the account's JSON into answer; the friends
            // it reads along the way are dropped.
            if (!readFixture(answer, friends, problem)) answer = R"({"error":{"message":"no account"}})";
        } else {
            answer = R"({"error":{"message":"unknown path"}})";
        }
        if (listener_) listener_->onAPI(tag, answer);
    });
}

void SocialPlugin::fetchFriends() {
    const Scripted script = next(friendScripts_);
    later(script.delay, [this, script] {
        bool ok = false;
        std::string message;
        if (!loggedIn_) {
            message = "not logged in";
        } else if (script.outcome != SocialOutcome::Success) {
            message = "friend fetch failed";
        } else {
            std::string me;
            ok = readFixture(me, friends_, message);
            if (ok) message = std::to_string(friends_.size()) + " friends";
        }
        // After a failed fetch getFriends() is empty and does not show the list of an earlier one.
        if (!ok) friends_.clear();
        if (listener_) listener_->onFetchFriends(ok, message);
    });
}

void SocialPlugin::inviteFriendsWithInviteIds(const std::vector<std::string>& ids, const std::string& title,
                                              const std::string& text) {
    // Kept even when logged out; the login state decides only the result the listener gets.
    invites_.push_back({ids, title, text});
    later(0, [this] {
        if (listener_) listener_->onInviteFriendsWithInviteIdsResult(loggedIn_, loggedIn_ ? "sent" : "not logged in");
    });
}

}  // namespace platform::social
