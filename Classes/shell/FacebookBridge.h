// The service between the game and the social-network plug-in: logs the player in, fills the
// social fields of my_info from the profile answer, downloads the player's picture into the
// photo text, keeps the friend list with the friends' pictures, and sends invitations.
// Everything that comes from the network is checked before use: a missing field is empty, an
// answer without a user id gives no social identity, and a picture must be a picture.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/GameGlobals.h"
#include "engine/scene/Layer.h"
#include "platform/social/SocialPlugin.h"

class FacebookBridge : public engine::Layer, public platform::social::SocialListener {
public:
    static FacebookBridge* getInstance();
    // Tests only: forget the service so the next getInstance starts afresh.
    static void destroyInstance();
    bool init() override { return true; }

    void initSDKBox();
    static void loadSDKBox();
    static void login();
    static bool isLoginFailed();
    bool isLogin();
    void logout();
    void getUserInformation(std::string path);
    void getUserPhoto(const std::string& url);
    void getUserPhoto(const std::string& url, int index);
    void refreshFriendList();
    std::vector<PlayerFBInfo> getFriendList();
    void inviteFriendsWithInviteIds_fb(const std::vector<std::string>& ids, const std::string& title,
                                       const std::string& text);

    // ---- Social plug-in listener -----------------------------------------------------------------
    void onLogin(bool isLogin, const std::string& message) override;
    void onSharedSuccess(const std::string& message) override;
    void onSharedFailed(const std::string& message) override;
    void onSharedCancel() override;
    void onAPI(const std::string& tag, const std::string& jsonData) override;
    void onPermission(bool isLogin, const std::string& message) override;
    void onFetchFriends(bool ok, const std::string& message) override;
    void onRequestInvitableFriends(const std::string& jsonData) override;
    void onInviteFriendsWithInviteIdsResult(bool ok, const std::string& message) override;
    void onInviteFriendsResult(bool ok, const std::string& message) override;
    void onGetUserInfo(const platform::social::SocialFriend& user) override;
    void onRequestGiftResult(bool ok, const std::string& message) override;
    void onSendGiftResult(bool ok, const std::string& message) override;

    bool loginFailed = false;
    std::vector<PlayerFBInfo> friendList;
    // Counts of the "me" answers: applied to the profile, and refused (no user id, not an answer).
    // A login waits for one of them to change; the profile's id is never cleared to wait for it.
    uint64_t profileAnswersApplied = 0;
    uint64_t profileAnswersRefused = 0;

    static constexpr const char* kProfileFields =
        "id,name,email,first_name,installed,last_name,gender,picture.type(large){url}";
    // Largest picture taken as a photo; the photo text is stored and sent to the cloud.
    static constexpr size_t kMaxPhotoBytes = 2 * 1024 * 1024;

private:
    FacebookBridge() = default;
    void applyProfileAnswer(const std::string& jsonText, bool fillFields);
};

// Fills the app shell's social slots (the launch's plug-in start, the login query and the friend
// refresh of the profile load).
void registerFacebookBridgeHooks();

// The fields of a profile answer ("me" or another user), each empty when missing or not text;
// the name is already cut for showing.
struct SocialProfileAnswer {
    std::string id, name, firstName, lastName, email, pictureUrl;
};
// False (and a log line) for an answer that is not a JSON object or names no user id.
bool readProfileAnswer(const std::string& jsonText, SocialProfileAnswer& out);

// True for an http or https address; anything else (files, other schemes) is never fetched.
bool isFetchablePictureUrl(const std::string& url);
// True when `bytes` start like a picture file the engine can read (PNG, JPEG, GIF, BMP, WebP).
bool looksLikePicture(const std::vector<uint8_t>& bytes);
