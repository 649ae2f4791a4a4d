/*
 * Keeps a tree of values in one JSON file that several processes can read and change. read and
 * modify each take a FileLock for their whole duration and then call the unlocked helpers, which
 * rely on that lock being held. modify reads the file, lets the caller change the tree in memory
 * and writes it to a temporary file that replaces the old one. A failure before the replacement
 * leaves the old file as it was, and the error text goes back through the error parameter.
 */
#include "platform/clouddb/JsonFileStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform::clouddb {

namespace {
// Holds a flock on the lock file beside the database for the lifetime of the object.
class FileLock {
public:
    // The lock sits on a file of its own because each write replaces the database file by a
    // rename. A lock on the database itself would stay with the old file, and a process opening
    // the new one would not be held back.
    FileLock(const std::string& dbPath, bool exclusive) {
        std::error_code ec;
        const auto parent = std::filesystem::path(dbPath).parent_path();
        // The error code is not looked at: if the folder could not be made, the open below fails
        // and reports it.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        fd_ = ::open((dbPath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            error_ = std::strerror(errno);
            return;
        }
        int rc;
        do {
            // Waits until the lock is free. A signal can interrupt the wait, which is no failure,
            // so it is tried again.
            rc = ::flock(fd_, exclusive ? LOCK_EX : LOCK_SH);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            // The text is taken before close, which may change errno.
            error_ = std::strerror(errno);
            ::close(fd_);
            // Makes ok() false and keeps the destructor from closing the descriptor a second time.
            fd_ = -1;
        }
    }
    ~FileLock() {
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_UN);
            ::close(fd_);
        }
    }
    // A copy would unlock and close the same descriptor twice.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool ok() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};
}  // namespace

void (*JsonFileStore::folderSyncObserver)(const std::string& folder, bool synced) = nullptr;

void JsonFileStore::syncFolderOf(const std::string& file) {
    std::string folder = std::filesystem::path(file).parent_path().string();
    // A bare name such as "db.json" has no parent part; its folder is the current one.
    if (folder.empty()) folder = ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The folder is synced only if it could be opened; either way the observer is told the
    // outcome.
    const bool synced = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
    if (folderSyncObserver) folderSyncObserver(folder, synced);
}

bool JsonFileStore::read(Value& tree, std::string& error) const {
    // Shared, so readers do not hold each other up, but a writer waits for them and they for it.
    FileLock lock(path_, false);
    if (!lock.ok()) {
        error = "cannot lock " + path_ + ": " + lock.error();
        return false;
    }
    return readUnlocked(tree, error);
}

bool JsonFileStore::modify(const std::function<bool(Value& tree)>& change, std::string& error) {
    // Held from the read to the replacement. If two processes each add 1 to a stored 5, the second
    // reads 6 and writes 7; with a lock around the write alone, both could write 6.
    FileLock lock(path_, true);
    if (!lock.ok()) {
        error = "cannot lock " + path_ + ": " + lock.error();
        return false;
    }
    Value tree;
    // A file that cannot be parsed ends the call here, before change runs and before anything is
    // written.
    if (!readUnlocked(tree, error)) return false;
    // Declining to write is a success, not an error.
    if (!change(tree)) return true;
    return writeUnlocked(tree, error);
}

bool JsonFileStore::readUnlocked(Value& tree, std::string& error) const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        tree = Value();  // no file yet: an empty database
        return true;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    // A file of nothing but white space counts as an empty tree, since the parser is meant for
    // real content.
    if (content.find_first_not_of(" \t\r\n") == std::string::npos) {
        tree = Value();
        return true;
    }
    std::string parseError;
    if (!Value::fromJson(content, tree, &parseError)) {
        error = "database file " + path_ + " is not valid JSON: " + parseError;
        return false;
    }
    return true;
}

bool JsonFileStore::writeUnlocked(const Value& tree, std::string& error) {
    // The temporary file lies in the same folder as the database, because rename cannot move a
    // file across file systems.
    const std::string temp = path_ + ".tmp." + std::to_string(::getpid());
    const std::string json = tree.toJson();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    size_t written = 0;
    // One write may take only part of the data. If 4096 of 10000 bytes go out, the next call
    // starts at offset 4096 with 5904 left.
    while (written < json.size()) {
        const ssize_t n = ::write(fd, json.data() + written, json.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write " + temp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a power cut could leave the database's
    // name on an incomplete file.
    if (::fsync(fd) != 0) {
        error = "cannot write " + temp + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    ::close(fd);
    // The replacement is a single step: another process opening the path finds the old file or the
    // new one, complete in both cases.
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        error = "cannot replace " + path_ + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename lives in the folder: until the folder is synced, a power cut can bring back the
    // old file (or none) after the write was reported done.
    syncFolderOf(path_);
    return true;
}

}  // namespace platform::clouddb
