// The settings file as the player's disk may hold it: any bytes load (or are set aside) and the
// store stays usable, writes back and loads again.
#include <string>

#include "FuzzSupport.h"
#include "engine/base/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietHeadless();
    const std::string path = fuzzsupport::writeScratch("UserDefault.json", data, size);
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.setFile(path);
    store.getIntegerForKey("Coin");
    store.getStringForKey("PlayerName");
    store.getBoolForKey("isMusicOn");
    store.getFloatForKey("AdScaleRatio");
    store.setStringForKey("fuzz", std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64));
    store.flush();
    store.reload();
    return 0;
}
