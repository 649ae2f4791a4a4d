// A cloud record as another device (or anyone with the database) may have written it, adopted
// into the profile: every field is checked, coins never go below zero, and the profile never takes
// another record's id (a record whose "UserId" is not its own key is refused whole).
#include <cstdlib>
#include <string>

#include "shell/Database.h"
#include "FuzzSupport.h"
#include "shell/GameGlobals.h"
#include "engine/base/SettingsStore.h"
#include "platform/clouddb/Value.h"

namespace cdb = platform::clouddb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietHeadless();
    static const bool ready = [] {
        engine::SettingsStore::getInstance().setFile(fuzzsupport::scratchDir() + "values.json");
        return true;
    }();
    (void)ready;
    cdb::Value record;
    if (!cdb::Value::fromJson(std::string(reinterpret_cast<const char*>(data), size), record)) return 0;
    my_info = PlayerAllInfo();
    my_info.Coin = 500;
    Database::getInstance()->updateUserData(cdb::DataSnapshot("user_1", record));
    if (my_info.Coin < 0 || (!my_info.UserId.empty() && my_info.UserId != "user_1")) std::abort();
    return 0;
}
