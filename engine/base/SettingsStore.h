// The key-value settings store: bool, int, float and string values kept in one human-readable JSON
// file ("UserDefault.json" in the writable folder unless setFile chose another). flush() rewrites
// the whole file atomically, so a crash leaves the old store or the new one; a corrupt file is logged,
// kept aside as "<file>.corrupt-<n>" and the store starts from defaults (a missing key reads as the default).
#pragma once
#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace engine {

class SettingsStore {
public:
    static SettingsStore& getInstance();

    // A value stored with another type is converted: numbers and bools into each other, text into a
    // number by its leading digits (the default when it has none), anything into its decimal text.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);  // NaN and infinity are refused (logged)
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    void deleteKey(const std::string& key);

    // Writes the store if anything changed since the last flush; false (and a log line) when the
    // write failed, in which case the values stay in memory and the next flush tries again.
    bool flush();

    // Chooses the backing file and loads it; false when it was corrupt or unreadable (defaults used).
    bool setFile(const std::string& path);
    std::string getFile();
    // Reloads from the file, dropping unflushed changes; false when it was corrupt or unreadable.
    bool reload();

private:
    using Value = std::variant<bool, int, float, std::string>;

    SettingsStore() = default;
    void ensureLoaded();
    bool loadLocked();
    void set(const std::string& key, Value value);
    const Value* find(const std::string& key);

    std::mutex mutex_;
    std::string path_;
    bool loaded_ = false;
    bool dirty_ = false;
    bool lastFlushFailed_ = false;  // log a failing disk once, not on every set
    std::map<std::string, Value> values_;
};

}  // namespace engine
