// The cloud profiles' service: devices send their profile requests here instead of holding the
// store's credentials. Each record is bound to a secret handed out when it is registered; the
// record keeps only an HMAC of it (under kSecretField), and every later read or write of the record
// needs the secret, or a social login token for the social id the record holds. A record written
// before secrets existed gets one at its device's next request that names the record's device id.
// Requests only ever touch one record's profile fields and the user number counter: nothing is
// removed, and no other key is written.
//
// Requests (arrays of strings; typed values as the store keeps them: "s" text, "i" number):
//   CLOUD.REGISTER <login token> <field> <value> ...    -> [record key, secret]
//   CLOUD.PULL <record key> <secret> <device id> <login token>
//                                     -> [record key, new secret or "", field, value, ...] or nil
//   CLOUD.PUSH <record key> <secret> <device id> <login token> <field> <value> ...
//                                     -> [record key, new secret or ""]
//   CLOUD.SOCIAL <social id> <login token>
//                                     -> [record key, "", field, value, ...] or nil
// Any proof may be empty. A new secret is answered only to a record that had none. A field
// "FBUserId" is written only with a login token for the id it names. Refusals are error replies:
// "BADREQUEST ...", "NOPROOF ..." (the same for a wrong secret and a record of another device),
// "UNAVAILABLE ..." (the store did not answer).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "server/RoomStore.h"

namespace server {

class CloudService {
public:
    // The record field holding the secret's HMAC. Every field the game writes is a path of
    // non-empty names joined by "/", so none begins with one; requests name profile fields only.
    static constexpr const char* kSecretField = "/secret";
    static constexpr const char* kCollection = "users";
    static constexpr const char* kUserNumberCounter = "LastUserNumber";
    static constexpr size_t kMaxValueBytes = 4096;
    static constexpr size_t kMaxIdBytes = 256;
    static constexpr int kRegistrationAttempts = 5;

    // `secretKey` keys the HMACs of the records' secrets (the same for every gateway of a service,
    // for as long as the records live); `loginKey` is the social network's token key. An empty
    // key refuses what needs it.
    CloudService(RoomStore& store, std::string secretKey, std::string loginKey);

    static bool isCloudRequest(const std::string& name);
    // Runs one request (args[0] names it, as isCloudRequest takes it).
    Reply handle(const std::vector<std::string>& args);

private:
    using Fields = std::map<std::string, std::string>;  // field -> typed value, as stored
    enum class Access { Refused, Granted, GrantedNewSecret };

    Reply registerRecord(const std::vector<std::string>& args);
    Reply pull(const std::vector<std::string>& args);
    Reply push(const std::vector<std::string>& args);
    Reply social(const std::vector<std::string>& args);

    // The record's fields (empty when there is none); false when the store did not answer.
    bool readRecord(const std::string& record, Fields& out, Reply& failure);
    // Checks the proofs of PULL and PUSH (args[2..4]) against the record, issuing a secret to a
    // record that had none when the device id is its own.
    Access check(const std::string& record, const Fields& fields, const std::vector<std::string>& args,
                 std::string& newSecret, Reply& failure);
    bool loggedInAs(const std::string& token, const std::string& socialId) const;
    std::string secretHmac(const std::string& secret) const;
    // Runs a command on the store, loading the cloud functions when the server has none.
    bool run(const std::string& key, const std::vector<std::string>& args, Reply& reply, Reply& failure);

    RoomStore& store_;
    const std::string secretKey_;
    const std::string loginKey_;
};

}  // namespace server
