/*
 * Turns the social plug-in's answers into the player's profile and a friend list. A profile
 * request comes back through onAPI, whose tag decides whether the answer fills my_info, while
 * friends are rebuilt in onFetchFriends. Both start picture downloads that finish later, so open
 * player-picture requests live outside the class and friend pictures look the instance up again on
 * arrival. loadSDKBox must have set the listener before plug-in answers can reach the instance. A
 * changed player picture is saved and pushed through Database::saveUserData.
 */
#include "shell/FacebookBridge.h"

#include <cstring>
#include <map>

#include "shell/Database.h"
#include "shell/GameApp.h"
#include "shell/ShellHooks.h"
#include "shell/TextCut.h"
#include "engine/base/Base64.h"
#include "engine/base/HttpClient.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"

using platform::social::SocialPlugin;

namespace {
FacebookBridge* instance = nullptr;
// The player-picture requests still open, by serial: a picture is held until every newer request
// has failed, so only the latest good one sets the photo, and a latest one that fails or is refused
// leaves an earlier good picture to be used instead of none.
struct PhotoRequest {
    bool done = false;
    // Has meaning only once done is true; until then the request counts as pending, not failed.
    bool good = false;
    std::string photo;
};
// Never reset, not even by destroyInstance, so a download left from before it cannot match an
// entry made later. The first request gets 1.
uint64_t playerPhotoSerial = 0;
// The map's order by serial is what lets settlePlayerPhoto walk from newest to oldest.
std::map<uint64_t, PhotoRequest> playerPhotoRequests;

const char* kPlaceholderPhoto = "Dummy_photo_0.png";

// The text of a string member; anything else (missing, null, a number) is empty, never "null".
std::string textOf(const engine::JsonValue& object, const char* key) {
    const engine::JsonValue value = object.get(key);
    return value.isString() ? value.asString() : std::string();
}

// The length comes from strlen, so a signature must not contain a zero byte. The size is tested
// before the compare: "WEBP" at offset 8 needs at least 12 bytes, and a shorter body simply does
// not match.
bool startsWith(const std::vector<uint8_t>& bytes, const char* magic, size_t offset = 0) {
    const size_t n = std::strlen(magic);
    return bytes.size() >= offset + n && std::memcmp(bytes.data() + offset, magic, n) == 0;
}

// Fetches a picture and hands its bytes to `done` on the main thread when it is one, else null
// (at once when the address is refused).
void fetchPicture(const std::string& url, const char* whose, std::function<void(const std::vector<uint8_t>*)> done) {
    // A refusal calls done before this function returns, so a caller must have its own bookkeeping
    // ready before calling. An empty address, as for a friend without a picture, ends here too.
    if (!isFetchablePictureUrl(url)) {
        engine::log("Picture address for %s is not an http or https address; not fetched", whose);
        done(nullptr);
        return;
    }
    engine::HttpRequest request;
    request.type = engine::HttpRequest::Type::Get;
    request.url = url;
    request.maxBodyBytes = FacebookBridge::kMaxPhotoBytes;
    // The callback runs after this call may have returned, so it keeps its own copy of the text
    // instead of the pointer.
    const std::string who = whose;
    engine::HttpClient::getInstance().send(std::move(request), [done, who](engine::HttpClient*, engine::HttpResponse* response) {
        if (!response || !response->succeeded) {
            engine::log("Picture download for %s failed", who.c_str());
            done(nullptr);
            return;
        }
        if (!looksLikePicture(response->body)) {
            engine::log("Picture download for %s is not a picture (%d bytes); the old one stays", who.c_str(),
                        static_cast<int>(response->body.size()));
            done(nullptr);
            return;
        }
        // The pointer leads into the response, so done has to copy or encode the bytes before it
        // returns.
        done(&response->body);
    });
}

std::string photoText(const std::vector<uint8_t>& bytes) { return engine::base64Encode(bytes); }

// The newest request decides: pending, it is waited for; failed, the next older one decides.
void settlePlayerPhoto() {
    // With requests 1, 2 and 3 open and 1 already good, nothing happens while 3 is pending. If 3
    // fails, 2 decides; if 2 fails as well, the picture of 1 is used.
    for (auto it = playerPhotoRequests.rbegin(); it != playerPhotoRequests.rend(); ++it) {
        if (!it->second.done) return;
        if (!it->second.good) continue;
        const bool changed = my_info.PlayerPhoto != it->second.photo;
        my_info.PlayerPhoto = it->second.photo;
        // The base() of a reverse iterator points one past its element, so this range includes the
        // chosen request. The photo must be copied out first, because its entry goes here. Newer
        // failed entries stay and are skipped by later walks.
        playerPhotoRequests.erase(playerPhotoRequests.begin(), it.base());  // it and everything older
        // The picture comes after the login has saved the profile: it is saved and pushed itself.
        if (changed) {
            GameApp::updatedDataSetPlayer();
            Database::saveUserData();
        }
        return;
    }
}
}  // namespace

bool isFetchablePictureUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// Only the leading signature is compared, so a match does not prove that the picture decodes. RIFF
// is a container for other formats too, hence the second test for "WEBP" after the four size
// bytes.
bool looksLikePicture(const std::vector<uint8_t>& bytes) {
    return startsWith(bytes, "\x89PNG\r\n\x1a\n") || startsWith(bytes, "\xFF\xD8\xFF") || startsWith(bytes, "GIF8") ||
           startsWith(bytes, "BM") || (startsWith(bytes, "RIFF") && startsWith(bytes, "WEBP", 8));
}

FacebookBridge* FacebookBridge::getInstance() {
    if (!instance) instance = new FacebookBridge();
    return instance;
}

void FacebookBridge::destroyInstance() {
    if (!instance) return;
    // Another listener may have been set meanwhile and is left alone. Ours is removed before
    // release, or the plug-in could call a deleted object.
    if (SocialPlugin::getInstance().getListener() == instance) SocialPlugin::getInstance().setListener(nullptr);
    instance->release();
    instance = nullptr;
    // Player pictures still downloading then find no entry and are dropped.
    playerPhotoRequests.clear();
}

void FacebookBridge::initSDKBox() { SocialPlugin::getInstance().init(); }

void FacebookBridge::loadSDKBox() { SocialPlugin::getInstance().setListener(getInstance()); }

void FacebookBridge::login() {
    // Cleared before the attempt starts, so isLoginFailed speaks of the latest login and not of an
    // earlier one.
    getInstance()->loginFailed = false;
    SocialPlugin::getInstance().login({"email", "public_profile"});
}

bool FacebookBridge::isLoginFailed() { return getInstance()->loginFailed; }

bool FacebookBridge::isLogin() { return SocialPlugin::getInstance().isLoggedIn(); }

void FacebookBridge::logout() { SocialPlugin::getInstance().logout(); }

// Success changes no state here; the profile is requested separately through getUserInformation.
void FacebookBridge::onLogin(bool isLogin, const std::string& message) {
    if (!isLogin) {
        loginFailed = true;
        engine::log("Failed Login");
    }
    engine::log("onLogin : %d : %s", isLogin ? 1 : 0, message.c_str());
}

void FacebookBridge::getUserInformation(std::string path) {
    // The answer brings back only its tag and text, so the tag has to carry whether the player or
    // somebody else was asked for.
    SocialPlugin::getInstance().api(path, "GET", {{"fields", kProfileFields}}, path == "me" ? "me_more" : "other_more");
}

void FacebookBridge::onAPI(const std::string& tag, const std::string& jsonData) {
    if (tag == "me_more") {
        applyProfileAnswer(jsonData, true);
    } else if (tag == "other_more") {
        applyProfileAnswer(jsonData, false);
    }
}

bool readProfileAnswer(const std::string& jsonText, SocialProfileAnswer& out) {
    // Reset first, so a refused answer leaves no values from an earlier one in out.
    out = SocialProfileAnswer();
    engine::JsonValue answer;
    if (!engine::parseJson(jsonText, answer) || !answer.isObject()) {
        engine::log("Profile answer is not a JSON object; ignored");
        return false;
    }
    // Without a user id the answer names nobody: no social identity, no picture.
    out.id = textOf(answer, "id");
    if (out.id.empty()) {
        engine::log("Profile answer has no user id; ignored");
        return false;
    }
    out.pictureUrl = textOf(answer.getObject("picture").getObject("data"), "url");
    out.name = cutTextWithEllipsis(textOf(answer, "name"), kShownNameMaxBytes);
    out.firstName = textOf(answer, "first_name");
    out.lastName = textOf(answer, "last_name");
    out.email = textOf(answer, "email");
    return true;
}

void FacebookBridge::applyProfileAnswer(const std::string& jsonText, bool fillFields) {
    SocialProfileAnswer answer;
    if (!readProfileAnswer(jsonText, answer)) {
        // Together with profileAnswersApplied this counts the player's own answers only, so an
        // ignored one can be told from one still on its way.
        if (fillFields) ++profileAnswersRefused;
        return;
    }
    if (answer.pictureUrl.empty()) {
        engine::log("Profile answer has no picture address");
    } else {
        getUserPhoto(answer.pictureUrl);
    }
    if (!fillFields) return;
    // Members missing from the answer arrive as empty text and overwrite too, so no name or email
    // of an earlier account remains. These assignments change memory only; no save is made here.
    my_info.FBUserId = answer.id;
    my_info.PlayerName = answer.name;
    my_info.PlayerFirstName = answer.firstName;
    my_info.PlayerLastName = answer.lastName;
    my_info.PlayerEmail = answer.email;
    ++profileAnswersApplied;
}

void FacebookBridge::getUserPhoto(const std::string& url) {
    const uint64_t request = ++playerPhotoSerial;
    // Entered before the fetch, because a refused address calls back at once. Entered afterwards,
    // the failed request would stay pending and hold back every older picture.
    playerPhotoRequests[request] = PhotoRequest();
    fetchPicture(url, "the player", [request](const std::vector<uint8_t>* bytes) {
        const auto it = playerPhotoRequests.find(request);
        if (it == playerPhotoRequests.end()) return;  // a newer picture is already shown
        it->second.done = true;
        it->second.good = bytes != nullptr;
        if (bytes) it->second.photo = photoText(*bytes);
        settlePlayerPhoto();
    });
}

void FacebookBridge::getUserPhoto(const std::string& url, int index) {
    // Positions count from 1: with three friends, 1 to 3 are valid and 3 reads element 2.
    if (index < 1 || static_cast<size_t>(index) > friendList.size()) {
        engine::log("No friend at position %d for a picture", index);
        return;
    }
    // The list may be rebuilt before the picture arrives, so the picture finds its friend by
    // user id, not by position.
    const std::string uid = friendList[static_cast<size_t>(index) - 1].uid;
    fetchPicture(url, "a friend", [uid](const std::vector<uint8_t>* bytes) {
        // The bridge may have been destroyed during the download. Without bytes the friend keeps
        // the photo it has, at first the placeholder.
        if (!instance || !bytes) return;
        bool placed = false;
        // There is no break on a match, so each entry with this user id gets the picture.
        for (PlayerFBInfo& info : instance->friendList) {
            if (info.uid != uid) continue;
            info.photo = photoText(*bytes);
            placed = true;
        }
        if (!placed) engine::log("Picture for a friend no longer in the list dropped");
    });
}

void FacebookBridge::refreshFriendList() {
    // The list stays empty from here until onFetchFriends fills it.
    friendList.clear();
    SocialPlugin::getInstance().fetchFriends();
}

void FacebookBridge::onFetchFriends(bool, const std::string& message) {
    engine::log("onFetchFriends : %s", message.c_str());
    // The list holds the friends of the last fetch, even if the plug-in reports twice.
    friendList.clear();
    const std::string placeholder = GameApp::getPhotoTextFromImage(kPlaceholderPhoto);
    for (const platform::social::SocialFriend& record : SocialPlugin::getInstance().getFriends()) {
        if (record.userId.empty()) {
            engine::log("Friend record without a user id skipped");
            continue;
        }
        PlayerFBInfo info;
        info.uid = record.userId;
        info.name = record.name;
        info.firstName = record.firstName;
        info.lastName = record.lastName;
        info.email = record.email;
        info.installed = record.installed;
        info.photo = placeholder;
        friendList.push_back(info);
        // Must follow push_back: the new size is then the friend's position counted from 1, so the
        // first friend asks with 1.
        getUserPhoto(record.pictureUrl, static_cast<int>(friendList.size()));
    }
}

// Returns a copy, so pictures that arrive later show only in a list fetched again.
std::vector<PlayerFBInfo> FacebookBridge::getFriendList() { return friendList; }

void FacebookBridge::inviteFriendsWithInviteIds_fb(const std::vector<std::string>& ids, const std::string& title,
                                                   const std::string& text) {
    SocialPlugin::getInstance().inviteFriendsWithInviteIds(ids, title, text);
}

// The sharing, permission, invitation and gift results below change no state.
void FacebookBridge::onSharedSuccess(const std::string&) { engine::log("onSharedSuccess"); }
void FacebookBridge::onSharedFailed(const std::string&) { engine::log("onSharedFailed"); }
void FacebookBridge::onSharedCancel() { engine::log("onSharedCancel"); }
void FacebookBridge::onPermission(bool, const std::string&) { engine::log("onPermission"); }
void FacebookBridge::onRequestInvitableFriends(const std::string&) { engine::log("onRequestInvitableFriends"); }
void FacebookBridge::onInviteFriendsWithInviteIdsResult(bool, const std::string&) {}
void FacebookBridge::onInviteFriendsResult(bool, const std::string&) { engine::log("onInviteFriendsResult"); }
void FacebookBridge::onGetUserInfo(const platform::social::SocialFriend&) { engine::log("onGetUserInfo"); }
void FacebookBridge::onRequestGiftResult(bool, const std::string&) { engine::log("onRequestGiftResult"); }
void FacebookBridge::onSendGiftResult(bool, const std::string&) { engine::log("onSendGiftResult"); }

// Database reads socialIsLogin through these hooks and treats an unset one as logged out, so until
// this has run it looks profiles up by device id.
void registerFacebookBridgeHooks() {
    ShellHooks& hooks = shellHooks();
    hooks.socialInit = [] {
        FacebookBridge::getInstance()->initSDKBox();
        FacebookBridge::loadSDKBox();
    };
    hooks.socialIsLogin = [] { return FacebookBridge::getInstance()->isLogin(); };
    hooks.socialRefreshFriendList = [] { FacebookBridge::getInstance()->refreshFriendList(); };
}
