#include "shell/Database.h"

#include <climits>
#include <cstdlib>
#include <algorithm>
#include <memory>

#include "shell/CommanBridge.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/TextCut.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "platform/host/HostActivity.h"

namespace cdb = platform::clouddb;

namespace {

Database* gDatabase = nullptr;

bool isSocialLogin() { return shellHooks().socialIsLogin && shellHooks().socialIsLogin(); }

// A deployment setting: the settings store first, then the environment.
std::string deploymentSetting(const char* key, const char* envName) {
    std::string value = engine::SettingsStore::getInstance().getStringForKey(key);
    if (value.empty()) {
        if (const char* env = std::getenv(envName)) value = env;
    }
    return value;
}

// The profile's cloud fields, in the record's order. "FBUserId" travels only while logged in,
// so a guest push never clears the social id another device wrote.
cdb::Value::Map profileFields(const std::string& userId, bool loggedIn) {
    cdb::Value::Map m;
    if (loggedIn) m["FBUserId"] = my_info.FBUserId;
    m["UserId"] = userId;
    m["PlayerDeviceId"] = my_info.PlayerDeviceId;
    m["PlayerName"] = my_info.PlayerName;
    m["PlayerEmail"] = my_info.PlayerEmail;
    m["PlayerPhoto"] = my_info.PlayerPhoto;
    m["Coin"] = int64_t{my_info.Coin};
    m["Star"] = int64_t{my_info.Star};
    m["star_prog_val"] = int64_t{my_info.star_prog_val};
    m["star_target_val"] = int64_t{my_info.star_target_val};
    m["LodoMultiplayerWin"] = int64_t{my_info.LodoMultiplayerWin};
    m["LodoMultiplayerLose"] = int64_t{my_info.LodoMultiplayerLose};
    m["LodoComputerWin"] = int64_t{my_info.LodoComputerWin};
    m["LodoComputerLose"] = int64_t{my_info.LodoComputerLose};
    m["SnakeMultiplayerWin"] = int64_t{my_info.SnakeMultiplayerWin};
    m["SnakeMultiplayerLose"] = int64_t{my_info.SnakeMultiplayerLose};
    m["SnakeComputerWin"] = int64_t{my_info.SnakeComputerWin};
    m["SnakeComputerLose"] = int64_t{my_info.SnakeComputerLose};
    return m;
}

// A cloud field is taken only when present with the expected type; otherwise the local value
// stays (one log line), so a damaged or foreign record cannot wipe the profile.
void adoptString(const cdb::DataSnapshot& record, const char* key, std::string& field) {
    const cdb::Value& v = record.value().child(key);
    if (v.isString()) {
        field = v.stringValue();
    } else {
        engine::log("Cloud record %s is damaged: %s is missing or not text; the local value is kept",
                    record.key().c_str(), key);
    }
}

// The profile's numbers in the cloud record, with the lowest value each may take; none is
// above INT_MAX. Coins and the counters are never negative.
struct CloudNumber {
    const char* key;
    int PlayerAllInfo::*field;
    int64_t lowest;
};
const CloudNumber kCloudNumbers[] = {
    {"Coin", &PlayerAllInfo::Coin, 0},
    {"Star", &PlayerAllInfo::Star, INT_MIN},
    {"star_prog_val", &PlayerAllInfo::star_prog_val, INT_MIN},
    {"star_target_val", &PlayerAllInfo::star_target_val, INT_MIN},
    {"LodoMultiplayerWin", &PlayerAllInfo::LodoMultiplayerWin, 0},
    {"LodoMultiplayerLose", &PlayerAllInfo::LodoMultiplayerLose, 0},
    {"LodoComputerWin", &PlayerAllInfo::LodoComputerWin, 0},
    {"LodoComputerLose", &PlayerAllInfo::LodoComputerLose, 0},
    {"SnakeMultiplayerWin", &PlayerAllInfo::SnakeMultiplayerWin, 0},
    {"SnakeMultiplayerLose", &PlayerAllInfo::SnakeMultiplayerLose, 0},
    {"SnakeComputerWin", &PlayerAllInfo::SnakeComputerWin, 0},
    {"SnakeComputerLose", &PlayerAllInfo::SnakeComputerLose, 0},
};

// Keys whose local values were lost and wait for the cloud's, kept in the store so a restart
// before they arrive still knows (the profile save writes a default under each meanwhile).
const char* const kLostKeysKey = "ProfileKeysToRecover";

std::string joinKeys(const std::set<std::string>& keys) {
    std::string text;
    for (const std::string& k : keys) text += (text.empty() ? "" : ",") + k;
    return text;
}

// A number out of its range is damage, exactly as a wrong type is: the local value stays, never a
// clamped one that a later push would spread. True when the cloud's value was taken.
bool adoptNumber(const cdb::DataSnapshot& record, const CloudNumber& n) {
    const cdb::Value& v = record.value().child(n.key);
    if (!v.isInt64()) {
        engine::log("Cloud record %s is damaged: %s is missing or not a whole number; the local value is kept",
                    record.key().c_str(), n.key);
        return false;
    }
    if (v.int64Value() < n.lowest || v.int64Value() > INT_MAX) {
        engine::log("Cloud record %s is damaged: %s %lld is out of range; the local value is kept",
                    record.key().c_str(), n.key, static_cast<long long>(v.int64Value()));
        return false;
    }
    my_info.*n.field = static_cast<int>(v.int64Value());
    return true;
}

// A record's key is its identity: "user_" and a number, as registration makes them.
bool isUserKey(const std::string& key) {
    constexpr size_t kPrefix = 5;  // "user_"
    if (key.size() <= kPrefix || key.size() > kPrefix + 19 || key.compare(0, kPrefix, "user_") != 0) return false;
    return std::all_of(key.begin() + kPrefix, key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Empty when the record may say whose it is; else what is wrong. A record's own "UserId" may be
// missing or empty (it is then known by its key), but never name another place.
std::string identityDamage(const cdb::DataSnapshot& record) {
    if (!isUserKey(record.key())) return "its key is not a user's key";
    const cdb::Value& named = record.value().child("UserId");
    if (named.isNull() || (named.isString() && (named.stringValue().empty() || named.stringValue() == record.key()))) {
        return "";
    }
    if (!named.isString()) return "UserId is not text";
    constexpr size_t kShown = 64;  // a damaged text may be long
    return "UserId \"" + named.stringValue().substr(0, kShown) + "\" is not its own key";
}

}  // namespace

Database* Database::getInstance() {
    if (!gDatabase) gDatabase = new Database();  // lives until the process ends
    return gDatabase;
}

void Database::initSDKBox() {
    cdb::AppOptions options;
    options.appId = deploymentSetting("CloudAppId", "LUDO_CLOUD_APP_ID");
    options.apiKey = deploymentSetting("CloudApiKey", "LUDO_CLOUD_API_KEY");
    options.databaseUrl = deploymentSetting("CloudDatabaseUrl", "LUDO_CLOUD_DATABASE_URL");
    options.projectId = deploymentSetting("CloudProjectId", "LUDO_CLOUD_PROJECT_ID");
    options.storageBucket = deploymentSetting("CloudStorageBucket", "LUDO_CLOUD_STORAGE_BUCKET");
    if (options.appId.empty()) options.appId = "ludo";
    app_ = cdb::App::create(options);
    database_ = cdb::Database::getInstance(app_, options.databaseUrl);
    root_ = database_->getReference();
    registering_ = false;
    saveAfterRegistration_ = false;
    lostKeys_.clear();
    recoveryPending_ = false;
    damagedRecord_.clear();
}

void Database::getAppVersion() {
    if (!database_) return;
    const ReadFuture read = root_.child("Android_AppVersion").getValue();
    read.onCompletion([this](const ReadFuture& done) { onQueryCompletion_version(done); });
}

void Database::onQueryCompletion_version(const ReadFuture& read) {
    const cdb::DataSnapshot* answer = read.result();
    if (!answer) {
        if (read.status() == cdb::FutureStatus::Complete) {
            engine::log("Version read failed: %s", cdb::errorName(read.error()));
        }
        return;
    }
    if (!answer->value().isString()) {
        engine::log("Published version missing or not text; ignored");
        return;
    }
    const std::string version = answer->value().stringValue();
    engine::log("Current Version : %s", version.c_str());
    // Assigned, not appended: a second read must not double the text.
    CurVersion = version;
    CommanBridge::getInstance()->SetStringUserDefault("AppVersion", version);
}

std::string Database::getDeviceId() {
    return platform::host::HostActivity::getInstance().callStaticStringMethod("findDeviceID");
}

// ---- Queries and their completions -------------------------------------------------------------------

bool Database::isHandled(const ReadFuture& read, uint64_t serial) const {
    // A completion handles only its own read, and only while no later query has replaced it.
    if (serial != latestQuerySerial_) return false;
    if (!read.result()) {
        engine::log("Cloud read failed: %s", cdb::errorName(read.error()));
        return false;
    }
    return true;
}

void Database::startUserQuery(const ReadFuture& read, int kind) {
    const uint64_t serial = ++latestQuerySerial_;
    read.onCompletion([this, serial, kind](const ReadFuture& done) {
        if (isHandled(done, serial)) onQueryCompletion1(kind, *done.result());
        else if (kind != kSocialRecord) endRegistration(false);  // a failed or replaced step ends it
    });
}

void Database::endRegistration(bool succeeded) {
    if (!registering_) return;
    registering_ = false;
    // A failed registration drops the waiting save: the next save tries again, so an unreachable
    // cloud cannot make registration restart itself on every frame.
    const bool saveNow = succeeded && saveAfterRegistration_;
    saveAfterRegistration_ = false;
    if (saveNow) saveUserData();
}

void Database::startDeviceQuery(const ReadFuture& read) {
    const uint64_t serial = ++latestQuerySerial_;
    read.onCompletion([this, serial](const ReadFuture& done) {
        if (isHandled(done, serial)) onQueryCompletion(*done.result());
    });
}

void Database::getPlayerData() {
    if (!database_) return;
    if (isSocialLogin()) {
        retriveUserDataFromFBUserId(my_info.FBUserId);
        return;
    }
    my_info.PlayerDeviceId = getDeviceId();
    retriveUserDataFromDeviceId();
}

void Database::retriveUserDataFromDeviceId() {
    if (!database_) return;
    // An empty id would match every record that lacks one; there is nothing to look up.
    if (my_info.PlayerDeviceId.empty()) {
        engine::log("No device id; cloud lookup by device skipped");
        return;
    }
    startDeviceQuery(users().orderByChild("PlayerDeviceId").equalTo(my_info.PlayerDeviceId).getValue());
}

void Database::onQueryCompletion(const cdb::DataSnapshot& answer) {
    if (answer.exists() && answer.childrenCount() > 0) {
        updateUserData(answer.children().front());
        return;
    }
    // The query cannot find a record whose device id is damaged. Registering again would orphan
    // this device's record, so the record the profile names is read first.
    if (!isUserKey(my_info.UserId)) {
        noRecordForDevice();
        return;
    }
    const uint64_t serial = ++latestQuerySerial_;
    users().child(my_info.UserId).getValue().onCompletion([this, serial](const ReadFuture& done) {
        if (!isHandled(done, serial)) return;
        const cdb::DataSnapshot& own = *done.result();
        const cdb::Value& device = own.value().child("PlayerDeviceId");
        const bool anotherDevice = device.isString() && device.stringValue() != my_info.PlayerDeviceId;
        if (own.value().isMap() && !anotherDevice) updateUserData(own);
        else noRecordForDevice();
    });
}

void Database::noRecordForDevice() {
    if (!lostKeys_.empty()) {
        engine::log("No cloud record holds the lost profile values; local defaults kept");
        endRecovery({});
    }
    firstTimeSaveUserData();
}

void Database::firstTimeSaveUserData() {
    if (!database_) return;
    // One registration at a time: a second one would write a duplicate record or adopt the record
    // the first just wrote, losing what changed meanwhile. The save runs once this one is over.
    if (registering_) {
        saveAfterRegistration_ = true;
        return;
    }
    registering_ = true;
    my_info.PlayerDeviceId = getDeviceId();
    if (my_info.PlayerDeviceId.empty()) {
        // No device to look up: register the profile as new (it can still be found by social id).
        engine::log("No device id; registering without the device lookup");
        countTotalUsers();
        return;
    }
    startUserQuery(users().orderByChild("PlayerDeviceId").equalTo(my_info.PlayerDeviceId).getValue(),
                   kDeviceRecordForRegistration);
}

void Database::retriveUserDataFromFBUserId(std::string id) {
    if (!database_) return;
    if (id.empty()) {
        engine::log("No social-network id; cloud lookup by social id skipped");
        return;
    }
    startUserQuery(users().orderByChild("FBUserId").equalTo(id).getValue(), kSocialRecord);
}

void Database::afterFBLoginCheckUserData() { retriveUserDataFromFBUserId(my_info.FBUserId); }

void Database::retriveUserData() {
    if (!database_ || my_info.UserId.empty()) return;
    const uint64_t serial = ++latestQuerySerial_;
    users().child(my_info.UserId).getValue().onCompletion([this, serial](const ReadFuture& done) {
        if (!isHandled(done, serial)) return;
        // A direct read answers the record itself, not a list of records.
        if (done.result()->exists()) updateUserData(*done.result());
        else firstTimeSaveUserData();
    });
}

void Database::countTotalUsers() {
    if (!database_) return;
    // The server counts the records; none of them travels.
    const uint64_t serial = ++latestQuerySerial_;
    users().countChildren().onCompletion([this, serial](const cdb::Future<int64_t>& done) {
        if (serial != latestQuerySerial_ || !done.result()) {
            if (!done.result()) engine::log("Cloud read failed: %s", cdb::errorName(done.error()));
            endRegistration(false);
            return;
        }
        totalUserCount_ = *done.result();
        createNewUser();
    });
}

void Database::onQueryCompletion1(int kind, const cdb::DataSnapshot& answer) {
    const bool found = answer.exists() && answer.childrenCount() > 0;
    switch (kind) {
        case kDeviceRecordForRegistration:
            // A reinstall finds its old record and keeps its coins.
            if (!found) {
                countTotalUsers();
            } else {
                updateUserData(answer.children().front());
                endRegistration(true);
            }
            break;
        case kSocialRecord:
            if (!answer.exists()) {
                // The social user has no record yet: push the local profile, now with its social id.
                is_my_data_update = true;
                saveUserData();
                GameApp::updatedDataSetPlayer();
            } else if (found) {
                updateUserData(answer.children().front());
            }
            break;
        default:
            break;
    }
}

void Database::createNewUser() {
    if (!database_) return;
    // The number is counted from count + 1 as always, but taken from a counter that every device
    // shares, in one atomic step: two devices registering at the same moment get two numbers, and
    // a deleted record's number is never given again (its old device may still push under it).
    claimUserNumber(totalUserCount_ + 1, kMaxRegistrationAttempts);
}

void Database::claimUserNumber(int64_t atLeast, int attemptsLeft) {
    root_.child(kUserNumberCounter).takeNextNumber(atLeast).onCompletion([this, attemptsLeft](const cdb::Future<int64_t>& taken) {
        if (!taken.result()) {
            engine::log("Cloud registration failed: %s", cdb::errorName(taken.error()));
            endRegistration(false);
            return;
        }
        const int64_t number = *taken.result();
        const std::string key = "user_" + std::to_string(number);
        // A record written before the counter existed keeps its key: the next number is taken.
        users().child(key).createValue(cdb::Value(profileFields(key, isSocialLogin())))
            .onCompletion([this, key, number, attemptsLeft](const cdb::Future<cdb::WriteDone>& created) {
                if (created.error() == cdb::Error::AlreadyExists && attemptsLeft > 1) {
                    claimUserNumber(number + 1, attemptsLeft - 1);
                    return;
                }
                if (!created.result()) {
                    engine::log("Cloud registration failed: %s", cdb::errorName(created.error()));
                    endRegistration(false);
                    return;
                }
                my_info.UserId = key;
                GameApp::updatedDataSetPlayer();
                endRegistration(true);
            });
    });
}

void Database::endRecovery(const std::set<std::string>& stillLost) {
    recoveryPending_ = false;
    lostKeys_ = stillLost;
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    if (lostKeys_.empty()) {
        store.deleteKey(kLostKeysKey);
        return;
    }
    // No sound value is known anywhere: the cloud's damaged one is kept as it is (every push leaves
    // these keys out), and the next launch looks again.
    engine::log("Profile values %s are damaged here and in the cloud: they stay out of every push",
                joinKeys(lostKeys_).c_str());
    store.setStringForKey(kLostKeysKey, joinKeys(lostKeys_));
    store.flush();
}

void Database::recoverLostKeys(const std::set<std::string>& keys, bool wholeRecord) {
    recoverWholeRecord_ = wholeRecord;
    for (const CloudNumber& n : kCloudNumbers) {
        if (keys.count(n.key)) lostKeys_.insert(n.key);
    }
    if (lostKeys_.empty()) return;
    recoveryPending_ = true;
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.setStringForKey(kLostKeysKey, joinKeys(lostKeys_));
    store.flush();
    engine::log("Profile values lost on load (%s): no cloud push until the cloud's are known",
                joinKeys(lostKeys_).c_str());
    getPlayerData();
}

std::set<std::string> Database::keysAwaitingRecovery() {
    std::set<std::string> keys;
    std::string text = engine::SettingsStore::getInstance().getStringForKey(kLostKeysKey);
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) keys.insert(text.substr(start, comma - start));
        start = comma + 1;
    }
    return keys;
}

std::vector<std::string> Database::cloudNumberKeys() {
    std::vector<std::string> keys;
    for (const CloudNumber& n : kCloudNumbers) keys.push_back(n.key);
    return keys;
}

void Database::saveUserData() {
    Database* self = getInstance();
    // Defaults standing in for lost values must never overwrite the cloud's.
    if (self->recoveryPending_) return;
    if (my_info.UserId.empty()) {
        self->firstTimeSaveUserData();
        return;
    }
    if (!self->database_) return;
    const std::string userId = my_info.UserId;
    if (!isUserKey(userId) || userId == self->damagedRecord_) {
        engine::log("Cloud record %s is damaged or no record's key: the profile is saved on this device only",
                    userId.c_str());
        return;
    }
    // Offline: nothing is written and the older cloud save time makes the next launch push.
    if (!CommanBridge::getInstance()->isInternetConnected()) return;
    const int64_t pushTime = CommanBridge::getInstance()->getCurrentTime();
    cdb::Value::Map fields = profileFields(userId, isSocialLogin());
    for (const std::string& key : self->lostKeys_) fields.erase(key);
    self->users().child(userId).updateChildren(fields)
        .onCompletion([pushTime, userId](const cdb::Future<cdb::WriteDone>& done) {
            // The cloud save time moves only once the cloud really holds this push; a failed push
            // must not make the next launch pull older coins over newer local ones.
            if (!done.result()) {
                engine::log("Cloud push of %s failed: %s", userId.c_str(), cdb::errorName(done.error()));
                return;
            }
            CommanBridge::storeMillisText("onlinedataupdate", pushTime);
        });
}

void Database::updateUserData(const cdb::DataSnapshot& record) {
    const cdb::Value& v = record.value();
    if (!v.isMap()) {
        engine::log("Cloud record %s is not a record; ignored", record.key().c_str());
        return;
    }
    // A record that names another place than its key could send every later push there: nothing
    // is taken from it, and nothing is written to it or to the place it names.
    if (const std::string damage = identityDamage(record); !damage.empty()) {
        engine::log("Cloud record %s is damaged: %s; nothing is taken from it or written to it",
                    record.key().c_str(), damage.c_str());
        damagedRecord_ = record.key();
        if (recoveryPending_) endRecovery(lostKeys_);
        return;
    }
    // The record's own key. An empty "UserId" counts as none: with an empty id every later save
    // would register again and adopt this record over the local changes.
    my_info.UserId = record.key();
    std::set<std::string> stillLost;
    if (recoveryPending_) {
        engine::log("Lost profile values looked up in the cloud record %s: %s", record.key().c_str(),
                    joinKeys(lostKeys_).c_str());
    }
    if (recoveryPending_ && !recoverWholeRecord_) {
        // Only what was lost comes from the cloud; the rest of the local profile is newer and is
        // pushed once it is whole again.
        for (const CloudNumber& n : kCloudNumbers) {
            if (lostKeys_.count(n.key) && !adoptNumber(record, n)) stillLost.insert(n.key);
        }
        endRecovery(stillLost);
        GameApp::updatedDataSetPlayer();
        is_my_data_update = true;
        saveUserData();
        return;
    }
    adoptString(record, "PlayerDeviceId", my_info.PlayerDeviceId);
    for (const CloudNumber& n : kCloudNumbers) {
        if (!adoptNumber(record, n) && lostKeys_.count(n.key)) stillLost.insert(n.key);
    }
    if (recoveryPending_ || !lostKeys_.empty()) endRecovery(stillLost);
    if (isSocialLogin()) {
        adoptString(record, "PlayerName", my_info.PlayerName);
        adoptString(record, "PlayerEmail", my_info.PlayerEmail);
        // An empty cloud photo never replaces a stored one: the picture may still be on its way up.
        const cdb::Value& photo = v.child("PlayerPhoto");
        if (photo.isString() && photo.stringValue().empty() && !my_info.PlayerPhoto.empty()) {
            engine::log("Cloud record %s has no photo; the stored one is kept", record.key().c_str());
        } else {
            adoptString(record, "PlayerPhoto", my_info.PlayerPhoto);
        }
        adoptString(record, "FBUserId", my_info.FBUserId);
    } else {
        my_info.PlayerName = my_info.PlayerGuestName;
        my_info.PlayerEmail.clear();
        my_info.PlayerPhoto.clear();
        my_info.FBUserId.clear();
    }
    my_info.PlayerName = cutTextWithEllipsis(my_info.PlayerName);
    GameApp::updatedDataSetPlayer();
    is_my_data_update = true;
}
