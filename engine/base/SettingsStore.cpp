/*
 * Keeps typed settings (bool, int, float, string) in memory and stores them as one JSON file. The
 * file is read at the first access; from then on getters and setters work on the map alone, and a
 * setter only marks the store dirty. flush() hands a copy of the map to the writer, so callers do
 * not wait for the disk, and a failed write is reported by a later flush(). Public calls take the
 * mutex themselves, while ensureLoaded, loadLocked and find expect it to be held already. A file
 * that cannot be used is set aside under another name before anything is written over it.
 */
#include "SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FileUtils.h"
#include "Json.h"
#include "Log.h"
#include "Utf8.h"

namespace engine {
namespace {

const char* const kDefaultFileName = "UserDefault.json";
const char* const kFormatName = "ludo-settings";

// Reads a whole file; returns false with errno set when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& out) {
    // O_CLOEXEC keeps the descriptor from being inherited by a program this process executes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data came; the same read is simply tried
            // again.
            if (errno == EINTR) continue;
            // close() may change errno, and loadLocked decides from errno whether the file is
            // missing or unreadable.
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return false;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// lstat does not follow links, so a symbolic link whose target is gone still counts as a taken
// name.
bool exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The store may hold a password: no one but its user reads it. A file an older version wrote
// readable by all is narrowed; one that is not this user's is left alone.
void makePrivate(const std::string& path) {
    struct stat info;
    // With lstat a symbolic link is not a regular file and is left as it is. The mask can only
    // take permissions away: 0644 becomes 0600, and 0400 is not touched because it has no group or
    // other bits.
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0 &&
        info.st_uid == ::geteuid()) {
        ::chmod(path.c_str(), info.st_mode & kPrivateFileMode);
    }
}

// A folder others may write to (or that is not this user's) lets them replace the store.
void warnUnlessOwnFolder(const std::string& folder) {
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0) return;
    // 022 is the write bit for group and for others; a folder others can merely read, such as
    // 0755, gives no warning.
    if (info.st_uid != ::geteuid() || (info.st_mode & 022) != 0) {
        log("SettingsStore: the folder %s is not this user's own or others may write to it: they could replace the settings",
            folder.c_str());
    }
}

// Numbers from 1 upward until a name is unused, so earlier kept files survive: with ".corrupt-1"
// present the result ends in ".corrupt-2".
std::string firstFreeAsideName(const std::string& path) {
    for (int n = 1;; ++n) {
        const std::string candidate = path + ".corrupt-" + std::to_string(n);
        if (!exists(candidate)) return candidate;
    }
}

// Moves a broken store out of the way so nothing of it is lost and the next flush starts afresh.
void moveAside(const std::string& path) {
    // The new name is in the same folder, so the rename stays on one file system and needs no
    // copying. The file keeps its old mode through a rename, which is why makePrivate follows.
    const std::string aside = firstFreeAsideName(path);
    if (::rename(path.c_str(), aside.c_str()) == 0) {
        makePrivate(aside);
        log("SettingsStore: kept the broken file as %s", aside.c_str());
    } else
        log("SettingsStore: could not keep the broken file as %s: %s", aside.c_str(), std::strerror(errno));
}

// Keeps a copy when only some entries were unusable: the good ones stay in use and the file itself
// will be rewritten without the bad ones at the next flush.
void copyAside(const std::string& path, const std::string& contents) {
    const std::string aside = firstFreeAsideName(path);
    std::string error;
    if (writeFileAtomically(aside, contents.data(), contents.size(), &error, kPrivateFileMode))
        log("SettingsStore: kept a copy of the file as %s", aside.c_str());
    else
        log("SettingsStore: could not keep a copy as %s: %s", aside.c_str(), error.c_str());
}

// "a/b.json" gives "a", "/b.json" gives "/", and a bare "b.json" gives "", which setFile takes as
// no folder to create.
std::string parentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Leading decimal number of a text, as strtod reads it; false when there is none.
bool leadingNumber(const std::string& text, double& out) {
    // Trailing text is ignored: "12px" gives 12. When strtod consumes nothing, end stays at begin.
    // NaN is refused here because clampToInt could not place it in either range test, but "inf"
    // passes and callers must deal with it.
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || std::isnan(value)) return false;
    out = value;
    return true;
}

// Converting a double outside the int range is undefined behaviour, so both ends are cut first:
// 3e9 gives INT_MAX. Inside the range the fraction is dropped toward zero, so -2.9 gives -2. The
// value must not be NaN.
int clampToInt(double value) {
    if (value <= double(INT_MIN)) return INT_MIN;
    if (value >= double(INT_MAX)) return INT_MAX;
    return static_cast<int>(value);
}

}  // namespace

SettingsStore& SettingsStore::getInstance() {
    static SettingsStore instance;
    return instance;
}

// Call with mutex_ held. A path chosen by setFile is kept; the default is filled in only when
// there is none. getWritablePath ends with '/', so the file name can be appended directly.
void SettingsStore::ensureLoaded() {
    if (loaded_) return;
    if (path_.empty()) path_ = FileUtils::getInstance().getWritablePath() + kDefaultFileName;
    loadLocked();
}

// Replaces everything in memory with what the file holds; call with mutex_ held and path_ set.
// Returns true for a fully read or a missing file, and false when the whole file or some entries
// were unusable. Changes not yet flushed are discarded.
bool SettingsStore::loadLocked() {
    // Set before reading, so a file that fails to load is not tried again at every access.
    loaded_ = true;
    dirty_ = false;
    values_.clear();
    droppedOnLoad_.clear();
    lostOnLoad_ = false;

    std::string contents;
    if (!readWholeFile(path_, contents)) {
        // ENOTDIR means that a part of the path is not a folder, so the file cannot exist there
        // either.
        if (errno == ENOENT || errno == ENOTDIR) return true;  // first launch: nothing stored yet
        log("SettingsStore: cannot read %s (%s); starting from defaults", path_.c_str(), std::strerror(errno));
        moveAside(path_);
        lostOnLoad_ = true;
        return false;
    }
    // Editors on some systems start a UTF-8 file with a byte-order mark; JSON has no place for it.
    if (contents.compare(0, 3, "\xEF\xBB\xBF") == 0) contents.erase(0, 3);

    JsonValue document;
    std::string error;
    const bool parsed = parseJson(contents, document, &error);
    // root and values point into the tree that document owns, so document has to outlive the loop
    // below.
    const picojson::value* root = document.native();
    const picojson::value* values = nullptr;
    // root is looked at only after a successful parse, since an invalid document has a null node.
    // The lookup uses picojson directly, so "values" must match exactly, unlike keys read through
    // JsonValue.
    if (parsed && root->is<picojson::object>()) {
        const auto& object = root->get<picojson::object>();
        const auto found = object.find("values");
        if (found != object.end() && found->second.is<picojson::object>()) values = &found->second;
    }
    if (!values) {
        log("SettingsStore: %s is not a settings file (%s); starting from defaults", path_.c_str(),
            parsed ? "no \"values\" object" : error.c_str());
        moveAside(path_);
        lostOnLoad_ = true;
        return false;
    }

    for (const auto& entry : values->get<picojson::object>()) {
        const picojson::value& item = entry.second;
        const picojson::value* type = nullptr;
        const picojson::value* value = nullptr;
        if (item.is<picojson::object>()) {
            const auto& fields = item.get<picojson::object>();
            const auto t = fields.find("type");
            const auto v = fields.find("value");
            if (t != fields.end() && t->second.is<std::string>()) type = &t->second;
            if (v != fields.end()) value = &v->second;
        }
        // Stays false for an entry with a missing field, an unknown type name, a value that does
        // not fit its type or a number out of range. Such an entry is dropped alone and the others
        // still load.
        bool accepted = false;
        if (type && value) {
            const std::string& name = type->get<std::string>();
            if (name == "bool" && value->is<bool>()) {
                values_[entry.first] = value->get<bool>();
                accepted = true;
            } else if (name == "int" && value->is<int64_t>()) {
                const int64_t v = value->get<int64_t>();
                // Out of range is dropped, not clamped: 2147483648 with type "int" is one above
                // INT_MAX and counts as unreadable.
                if (v >= INT_MIN && v <= INT_MAX) {
                    values_[entry.first] = static_cast<int>(v);
                    accepted = true;
                }
            } else if (name == "float" && value->is<double>()) {
                // A float written as a whole number comes back as an integer token.
                const double v = value->is<int64_t>() ? double(value->get<int64_t>()) : value->get<double>();
                // A number such as 1e39 is beyond FLT_MAX, and narrowing it would not give a
                // usable float. This keeps stored floats finite, as setFloatForKey does.
                if (std::fabs(v) <= FLT_MAX) {
                    values_[entry.first] = static_cast<float>(v);
                    accepted = true;
                }
            } else if (name == "string" && value->is<std::string>()) {
                values_[entry.first] = value->get<std::string>();
                accepted = true;
            }
        }
        if (!accepted) {
            droppedOnLoad_.push_back(entry.first);
            log("SettingsStore: dropped the unreadable entry \"%s\" of %s", entry.first.c_str(), path_.c_str());
        }
    }
    // The copy is made while the original is still in place, before any flush can replace it.
    if (!droppedOnLoad_.empty()) {
        copyAside(path_, contents);
        dirty_ = true;  // the next flush writes the file without them, so this happens once
        return false;
    }
    return true;
}

const std::vector<std::string>& SettingsStore::keysDroppedOnLoad() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    return droppedOnLoad_;
}

// True when the last load found a file but could use nothing of it; a first launch without a file
// gives false.
bool SettingsStore::storeLostOnLoad() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    return lostOnLoad_;
}

// Call with mutex_ held, and use the result only while it is held: it points into values_, which
// another thread could change afterwards.
const SettingsStore::Value* SettingsStore::find(const std::string& key) {
    ensureLoaded();
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

// Any stored type converts: numbers are true when not zero. Text is matched against "true" and
// "false" first, then read as a number, so "0" is false, "2" is true and "yes" gives the default.
bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    if (!v) return defaultValue;
    if (auto b = std::get_if<bool>(v)) return *b;
    if (auto i = std::get_if<int>(v)) return *i != 0;
    if (auto f = std::get_if<float>(v)) return *f != 0.0f;
    const std::string& text = std::get<std::string>(*v);
    double number = 0;
    if (text == "true") return true;
    if (text == "false") return false;
    return leadingNumber(text, number) ? number != 0.0 : defaultValue;
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    if (!v) return defaultValue;
    if (auto b = std::get_if<bool>(v)) return *b ? 1 : 0;
    if (auto i = std::get_if<int>(v)) return *i;
    // Stored floats are never NaN, which clampToInt relies on: both the loader and setFloatForKey
    // keep them finite.
    if (auto f = std::get_if<float>(v)) return clampToInt(*f);
    double number = 0;
    return leadingNumber(std::get<std::string>(*v), number) ? clampToInt(number) : defaultValue;
}

float SettingsStore::getFloatForKey(const std::string& key, float defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    if (!v) return defaultValue;
    if (auto b = std::get_if<bool>(v)) return *b ? 1.0f : 0.0f;
    if (auto i = std::get_if<int>(v)) return static_cast<float>(*i);
    if (auto f = std::get_if<float>(v)) return *f;
    double number = 0;
    if (!leadingNumber(std::get<std::string>(*v), number)) return defaultValue;
    // Text can name a number no float can hold, such as "1e39" or "inf"; the default is returned
    // instead of an infinity.
    if (std::isinf(number) || std::fabs(number) > FLT_MAX) return defaultValue;
    return static_cast<float>(number);
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    if (!v) return defaultValue;
    if (auto b = std::get_if<bool>(v)) return *b ? "true" : "false";
    if (auto i = std::get_if<int>(v)) return std::to_string(*i);
    if (auto f = std::get_if<float>(v)) {
        char buffer[32];
        // Nine significant digits are enough for a float to read back as the same value; 0.1f
        // therefore shows as "0.100000001".
        std::snprintf(buffer, sizeof buffer, "%.9g", double(*f));
        return buffer;
    }
    return std::get<std::string>(*v);
}

void SettingsStore::set(const std::string& key, Value value) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    auto found = values_.find(key);
    // Equal means the same type as well as the same value: replacing the int 1 with the bool true
    // is a change and marks the store dirty.
    if (found != values_.end() && found->second == value) return;  // unchanged: the next flush can skip the disk
    values_[key] = std::move(value);
    dirty_ = true;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) { set(key, value); }
void SettingsStore::setIntegerForKey(const std::string& key, int value) { set(key, value); }
void SettingsStore::setStringForKey(const std::string& key, const std::string& value) { set(key, value); }

void SettingsStore::setFloatForKey(const std::string& key, float value) {
    // JSON has no NaN or infinity, so such a value could not be read back as a float. The earlier
    // value of the key stays.
    if (!std::isfinite(value)) {
        log("SettingsStore: refused a non-finite value for \"%s\"", key.c_str());
        return;
    }
    set(key, value);
}

bool SettingsStore::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return find(key) != nullptr;
}

// Asks for the stored type and converts nothing: a float 3 or the text "3" gives false here
// although getIntegerForKey would return 3.
bool SettingsStore::holdsInteger(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    return v && std::holds_alternative<int>(*v);
}

void SettingsStore::deleteKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    // Deleting a key that is not there leaves the store unmarked, so it causes no write.
    if (values_.erase(key) > 0) dirty_ = true;
}

// Works on its argument alone and touches neither the members nor the mutex, so it can run later
// on a copy while the store goes on changing. Each entry carries its type next to its value,
// because the JSON token is not enough to tell a whole float from an int.
std::string SettingsStore::toText(const std::map<std::string, Value>& values) {
    picojson::object entries;
    bool repaired = false;
    // picojson writes the bytes of a text as they are; JSON must be UTF-8.
    auto validText = [&repaired](const std::string& text) {
        // Valid text passes through unchanged. The flag is shared by all calls, so many repaired
        // texts still give one log line.
        if (utf8IsValid(text)) return text;
        repaired = true;
        return utf8Sanitize(text, "\xEF\xBF\xBD");
    };
    for (const auto& [key, value] : values) {
        picojson::object item;
        if (auto b = std::get_if<bool>(&value)) {
            item["type"] = picojson::value("bool");
            item["value"] = picojson::value(*b);
        } else if (auto i = std::get_if<int>(&value)) {
            item["type"] = picojson::value("int");
            item["value"] = picojson::value(int64_t(*i));
        } else if (auto f = std::get_if<float>(&value)) {
            item["type"] = picojson::value("float");
            item["value"] = jsonNumber(double(*f));
        } else {
            item["type"] = picojson::value("string");
            item["value"] = picojson::value(validText(std::get<std::string>(value)));
        }
        entries.emplace(validText(key), picojson::value(std::move(item)));
    }
    if (repaired) log("SettingsStore: text that was not valid UTF-8 was saved with replacement characters");
    picojson::object root;
    // loadLocked looks only at "values"; "format" and "version" describe the file but are not
    // checked on reading.
    root["format"] = picojson::value(kFormatName);
    root["version"] = picojson::value(int64_t(1));
    root["values"] = picojson::value(std::move(entries));
    return picojson::value(std::move(root)).serialize(true);
}

// The result speaks of earlier writes, not of the one submitted here; use waitForWrites to learn
// how that one ended.
bool SettingsStore::flush() {
    bool failed = false;
    std::function<void()> watcher;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ensureLoaded();
        failed = writer_.lastWriteFailed();
        // After a failed write the values are submitted again even if nothing has changed since,
        // so a later flush retries it.
        if (!dirty_ && !failed) return true;
        dirty_ = false;
        // The copy is all the main thread pays; the text and the disk are the writer's.
        writer_.submit(path_, [values = values_] { return toText(values); });
        watcher = flushWatcher_;
    }
    // Called after the lock is released: the mutex is not recursive, so a watcher that read a
    // setting under it would deadlock.
    if (watcher) watcher();
    return !failed;
}

void SettingsStore::setFlushWatcher(std::function<void()> watcher) {
    std::lock_guard<std::mutex> lock(mutex_);
    flushWatcher_ = std::move(watcher);
}

// Does not take mutex_, so settings can still be read and changed while this waits.
bool SettingsStore::waitForWrites() { return writer_.wait(); }

// The order matters: the folder is made and the file narrowed before the store is read, and
// waiting for the writer comes before the lock so other threads are not held up. Changes to the
// old file that were never flushed are lost. A file that does not exist yet still gives true.
bool SettingsStore::setFile(const std::string& path) {
    const std::string folder = parentFolder(path);
    if (!folder.empty()) {
        FileUtils::getInstance().createDirectory(folder, kPrivateFolderMode);
        warnUnlessOwnFolder(folder);
    }
    makePrivate(path);
    writer_.resetFailure();  // also lets the writes of the old file land before this one is read
    std::lock_guard<std::mutex> lock(mutex_);
    path_ = path;
    return loadLocked();
}

std::string SettingsStore::getFile() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    return path_;
}

bool SettingsStore::reload() {
    // Without this wait the load could read the file as it was before a write still under way.
    // Settings changed but not flushed are dropped by the load.
    writer_.wait();  // what was flushed is what the file must give back
    std::lock_guard<std::mutex> lock(mutex_);
    if (path_.empty()) path_ = FileUtils::getInstance().getWritablePath() + kDefaultFileName;
    return loadLocked();
}

}  // namespace engine
