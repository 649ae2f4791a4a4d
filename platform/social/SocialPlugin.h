// Stand-in for the social-network plug-in: init, login with permissions, logged-in state,
// logout, graph requests answered with JSON text, the friend list with picture addresses, and
// invitations (recorded). The account and its friends come from a fixture file in the data
// folder; without it a login fails with a message that names the file. Every answer reaches
// the listener on a later frame, and tests can script success, failure, cancel and delay.
//
// Fixture "social_account.json":
//   {"me": {"id": "...", "name": "...", "first_name": "...", "last_name": "...",
//           "email": "...", "installed": true, "gender": "...", "picture": "http://..."},
//    "friends": [{"id": "...", "name": "...", ..., "picture": "http://..."}, ...]}
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/ads/PluginEventQueue.h"

namespace platform::social {

// One friend record as the plug-in holds it.
struct SocialFriend {
    std::string userId;
    std::string name;
    std::string firstName;
    std::string lastName;
    std::string email;
    std::string pictureUrl;
    bool installed = false;
};

class SocialListener {
public:
    virtual ~SocialListener() = default;
    virtual void onLogin(bool isLogin, const std::string& message) = 0;
    virtual void onSharedSuccess(const std::string& message) = 0;
    virtual void onSharedFailed(const std::string& message) = 0;
    virtual void onSharedCancel() = 0;
    virtual void onAPI(const std::string& tag, const std::string& jsonData) = 0;
    virtual void onPermission(bool isLogin, const std::string& message) = 0;
    virtual void onFetchFriends(bool ok, const std::string& message) = 0;
    virtual void onRequestInvitableFriends(const std::string& jsonData) = 0;
    virtual void onInviteFriendsWithInviteIdsResult(bool ok, const std::string& message) = 0;
    virtual void onInviteFriendsResult(bool ok, const std::string& message) = 0;
    virtual void onGetUserInfo(const SocialFriend& user) = 0;
    virtual void onRequestGiftResult(bool ok, const std::string& message) = 0;
    virtual void onSendGiftResult(bool ok, const std::string& message) = 0;
    // Game requests: the plug-in's own default does nothing.
    virtual void onRequestGameResult(bool, const std::string&) {}
};

enum class SocialOutcome { Success, Failure, Cancel };

struct SocialInvite {
    std::vector<std::string> ids;
    std::string title;
    std::string text;
};

class SocialPlugin {
public:
    static SocialPlugin& getInstance();

    // ---- What the game calls ----------------------------------------------------------------
    void init();
    bool isInitialised() const { return initialised_; }
    void setListener(SocialListener* listener) { listener_ = listener; }
    SocialListener* getListener() const { return listener_; }
    void login(const std::vector<std::string>& permissions);
    bool isLoggedIn() const { return loggedIn_; }
    void logout();
    // While logged in: the network's signed proof of the account's id, for the cloud service
    // (see LoginToken.h). Empty when logged out or when no signing key is set up.
    const std::string& loginToken() const { return loginToken_; }
    // Answers through onAPI(tag, JSON text). The path "me" gives the account of the fixture.
    void api(const std::string& path, const std::string& method, const std::map<std::string, std::string>& params,
             const std::string& tag);
    // Loads the friends (onFetchFriends); getFriends() then holds them.
    void fetchFriends();
    const std::vector<SocialFriend>& getFriends() const { return friends_; }
    void inviteFriendsWithInviteIds(const std::vector<std::string>& ids, const std::string& title,
                                    const std::string& text);

    // ---- Control surface ---------------------------------------------------------------------
    // Back to a fresh process: not initialised, logged out, nothing scripted or recorded.
    void reset();
    // The fixture file; default "social_account.json" in the data folder.
    void setFixturePath(const std::string& path) { fixturePath_ = path; }
    // The file holding the key the network signs login tokens with; default: the environment's
    // LUDO_SOCIAL_LOGIN_KEY_FILE. Without one, logins carry no token.
    void setLoginKeyFile(const std::string& path) { loginKeyFile_ = path; }
    std::string fixturePath() const;
    // How the next login, graph request or friend fetch ends, and after how many seconds
    // (0: on the next frame). Without a script: success when the fixture allows it.
    void scriptLogin(SocialOutcome outcome, float delaySeconds = 0);
    void scriptApi(SocialOutcome outcome, float delaySeconds = 0);
    void scriptFetchFriends(SocialOutcome outcome, float delaySeconds = 0);
    // The next graph request answers this text instead of the fixture's account.
    void scriptApiAnswer(const std::string& jsonText) { apiAnswers_.push_back(jsonText); }
    const std::vector<std::string>& lastPermissions() const { return permissions_; }
    const std::vector<SocialInvite>& invites() const { return invites_; }
    struct ApiCall {
        std::string path, method, tag;
        std::map<std::string, std::string> params;
    };
    const std::vector<ApiCall>& apiCalls() const { return apiCalls_; }

private:
    struct Scripted {
        SocialOutcome outcome = SocialOutcome::Success;
        float delay = 0;
    };
    SocialPlugin();
    Scripted next(std::vector<Scripted>& scripts);
    void later(float delay, std::function<void()> fn);
    // Reads the fixture; false with `problem` set when it is missing or unreadable.
    bool readFixture(std::string& meJson, std::vector<SocialFriend>& friends, std::string& problem) const;
    // The signed token for the account's id; empty (with a log line) when no key can be read.
    std::string signedLogin(const std::string& meJson) const;

    bool initialised_ = false;
    bool loggedIn_ = false;
    SocialListener* listener_ = nullptr;
    std::string fixturePath_;
    std::string loginKeyFile_;
    std::string loginToken_;
    std::vector<std::string> permissions_;
    std::vector<SocialFriend> friends_;
    std::vector<Scripted> loginScripts_, apiScripts_, friendScripts_;
    std::vector<std::string> apiAnswers_;
    std::vector<SocialInvite> invites_;
    std::vector<ApiCall> apiCalls_;
    PluginEventQueue events_{"SocialPlugin.events"};
};

}  // namespace platform::social
