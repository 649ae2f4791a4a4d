// The cloud copy of the local profile: registers this device's profile under "users"/"user_%ld",
// pushes the profile after every change, pulls and adopts the cloud record by device id or
// social-network id, and reads the published app version. A thin layer over the cloud client:
// every read's completion decides what happens next. Reached through Database::getInstance().
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "platform/clouddb/CloudDatabase.h"

class Database : public engine::Layer {
public:
    static Database* getInstance();

    // Creates the cloud application from the deployment settings and connects the database.
    void initSDKBox();
    void getAppVersion();
    // The host's device id; empty when the host cannot tell.
    std::string getDeviceId();

    // Pull: by social id while logged in, else by device id.
    void getPlayerData();
    // Push of the whole profile; registers first when the profile has no user id.
    static void saveUserData();
    // Registration: one at a time; asked again while one is in flight, it pushes the profile
    // once that one has succeeded.
    void firstTimeSaveUserData();
    void retriveUserDataFromFBUserId(std::string id);
    void countTotalUsers();
    void createNewUser();
    // Copies one cloud record into the profile, field by field as far as each field is sound.
    // While lost values are being recovered, only those are taken, and the profile is pushed.
    void updateUserData(const platform::clouddb::DataSnapshot& record);

    // Local profile numbers lost on load (a damaged entry): their cloud values are pulled and
    // taken, and nothing is pushed until then, so defaults never overwrite the cloud's copy. The
    // keys are remembered in the store until recovered. Keys that are no cloud number are ignored.
    // With `wholeRecord` (the cloud copy is the newer one anyway) the whole record is adopted.
    void recoverLostKeys(const std::set<std::string>& keys, bool wholeRecord = false);
    bool isRecoveringLostKeys() const { return recoveryPending_; }
    // The keys a previous run could not recover yet.
    static std::set<std::string> keysAwaitingRecovery();
    // The profile's numbers that the cloud record holds ("Coin", "Star", the counters...).
    static std::vector<std::string> cloudNumberKeys();

    // Kept for callers that still name them.
    void retriveUserData();
    void retriveUserDataFromDeviceId();
    void afterFBLoginCheckUserData();

    // Kinds of the user-query completion: which question was asked.
    enum QueryKind { kDeviceRecordForRegistration = 1, kUserCount = 2, kSocialRecord = 3 };
    // The top-level counter that hands out user numbers, and how many taken numbers (records
    // written before the counter) one registration skips before it gives up until the next save.
    static constexpr const char* kUserNumberCounter = "LastUserNumber";
    static constexpr int kMaxRegistrationAttempts = 100;

    // For tests and tools.
    platform::clouddb::Database* cloud() const { return database_; }
    int64_t totalUserCount() const { return totalUserCount_; }

private:
    Database() = default;
    using ReadFuture = platform::clouddb::Future<platform::clouddb::DataSnapshot>;

    // Starts a user query; only the latest one started is handled when it completes.
    void startUserQuery(const ReadFuture& read, int kind);
    void startDeviceQuery(const ReadFuture& read);
    // True when `read` is the latest user query and completed with a result.
    bool isHandled(const ReadFuture& read, uint64_t serial) const;

    void onQueryCompletion1(int kind, const platform::clouddb::DataSnapshot& answer);
    void onQueryCompletion(const platform::clouddb::DataSnapshot& answer);
    void onQueryCompletion_version(const ReadFuture& read);
    // The registration in flight is over; a save that arrived meanwhile runs now if it succeeded.
    void endRegistration(bool succeeded);
    // Takes the next user number (at least `atLeast`) and writes the new record under it.
    void claimUserNumber(int64_t atLeast, int attemptsLeft);
    // The recovery's answer is in; `stillLost` are the keys the cloud had no sound value for.
    void endRecovery(const std::set<std::string>& stillLost);
    // Neither the device query nor the profile's own key found this device's record.
    void noRecordForDevice();

    platform::clouddb::DatabaseReference users() { return root_.child("users"); }

    int64_t totalUserCount_ = 0;
    platform::clouddb::App* app_ = nullptr;
    platform::clouddb::Database* database_ = nullptr;
    platform::clouddb::DatabaseReference root_;
    uint64_t latestQuerySerial_ = 0;
    bool registering_ = false;
    bool saveAfterRegistration_ = false;
    // Profile numbers with no sound local value: never pushed while they are lost.
    std::set<std::string> lostKeys_;
    bool recoveryPending_ = false;  // the cloud's values for lostKeys_ are still asked for
    bool recoverWholeRecord_ = false;
    std::string damagedRecord_;  // a record seen damaged this run: nothing is written to it
};
