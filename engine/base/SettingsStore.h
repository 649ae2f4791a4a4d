// The key-value settings store: bool, int, float and string values kept in one human-readable JSON
// file ("UserDefault.json" in the writable folder unless setFile chose another). flush() hands a
// copy of the store to one writer thread and returns at once; the writer rewrites the whole file
// atomically, skipping copies that a newer one replaced while it wrote, so a crash leaves an older
// or a newer whole store, in the order they were flushed, never a broken one. Leaving the program
// or going to the background waits for the last write (waitForWrites). A corrupt file is logged,
// kept aside as "<file>.corrupt-<n>" and the store starts from defaults (a missing key reads as the default).
// A file with some unreadable entries keeps the rest, is copied aside once and is rewritten without
// them at the next flush; keysDroppedOnLoad() names those entries, so that nobody mistakes their
// defaults for real values. Text that is not valid UTF-8 is saved with U+FFFD in place of bad bytes.
#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "BackgroundFileWriter.h"
#include "FileUtils.h"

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
    // True only when the key holds an int stored as an int: no conversion from another type.
    bool holdsInteger(const std::string& key);
    void deleteKey(const std::string& key);

    // Hands the store to the writer if anything changed since the last flush or the last write
    // failed. False when the last finished write failed (logged once while the disk keeps failing):
    // the values stay in memory and this flush tries again.
    bool flush();
    // Blocks until every flushed copy is on disk; false when the last write failed. Called on
    // leaving the program and on going to the background; setFile and reload wait too.
    bool waitForWrites();
    // Tests: called on the flushing thread after each flush that handed a copy to the writer, so
    // the getters then read exactly what a kill from here on would leave on disk.
    void setFlushWatcher(std::function<void()> watcher);

    // Chooses the backing file and loads it; false when it was corrupt or unreadable (defaults used).
    bool setFile(const std::string& path);
    std::string getFile();
    // Reloads from the file, dropping unflushed changes; false when it was corrupt or unreadable.
    bool reload();

    // What the last load could not use: the keys of entries present in the file but unreadable,
    // and whether the whole file was unusable (its keys are then unknown). Kept until the next load.
    const std::vector<std::string>& keysDroppedOnLoad();
    bool storeLostOnLoad();

private:
    using Value = std::variant<bool, int, float, std::string>;

    SettingsStore() = default;
    void ensureLoaded();
    bool loadLocked();
    void set(const std::string& key, Value value);
    static std::string toText(const std::map<std::string, Value>& values);
    const Value* find(const std::string& key);

    std::mutex mutex_;
    std::string path_;
    bool loaded_ = false;
    bool dirty_ = false;
    std::map<std::string, Value> values_;
    std::vector<std::string> droppedOnLoad_;
    bool lostOnLoad_ = false;
    std::function<void()> flushWatcher_;
    BackgroundFileWriter writer_{"SettingsStore", kPrivateFileMode};
};

}  // namespace engine
