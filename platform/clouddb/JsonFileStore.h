// The local "cloud": the database's whole tree as one JSON file. Writers take an exclusive
// flock on "<file>.lock", re-read the file, change the tree and replace the file atomically
// (temporary file + rename, then the folder synced), so several game processes can share one file
// and a write reported done survives a power cut; readers take a shared lock and always read the
// file afresh.
#pragma once
#include <functional>
#include <string>

#include "platform/clouddb/Value.h"

namespace platform::clouddb {

class JsonFileStore {
public:
    explicit JsonFileStore(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // A missing or empty file is an empty tree. A file that is not JSON gives false and an
    // error text; it is never overwritten, so a damaged database is not lost to a write.
    bool read(Value& tree, std::string& error) const;
    // Reads, applies `change` and, when it returns true, writes the tree back, all under the
    // exclusive lock. False with an error text when the file cannot be read or written.
    bool modify(const std::function<bool(Value& tree)>& change, std::string& error);

    // Tests: told of every folder sync after a replace, and whether it succeeded.
    static void (*folderSyncObserver)(const std::string& folder, bool synced);

private:
    static void syncFolderOf(const std::string& file);
    bool readUnlocked(Value& tree, std::string& error) const;
    bool writeUnlocked(const Value& tree, std::string& error);
    std::string path_;
};

}  // namespace platform::clouddb
