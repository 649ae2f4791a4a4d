// File access: resource names resolved against search paths, and the writable data folder.
// Relative names containing a ".." component are never resolved (they could reach outside the
// resources); absolute paths are used as given. Writes go to a temporary file that is renamed over the
// target, so a reader (or a crash) sees the old file or the new one, never half of one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    // Searched in order. Defaults: the build tree's Resources/, then ../share/ludo/Resources next to
    // the executable (an installed layout).
    void addSearchPath(const std::string& dir, bool front = false);
    void setSearchPaths(const std::vector<std::string>& dirs);
    std::vector<std::string> getSearchPaths() const;

    // The path of the first regular file named `name`, or "" when there is none (or the name is refused).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // Whole file contents; empty (and one log line) when the file cannot be found or read.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // Atomic writes. A relative path is taken inside the writable folder.
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const;
    bool writeStringToFile(const std::string& text, const std::string& path) const;
    bool removeFile(const std::string& path) const;

    // The data folder, always ending with '/'. Default: $XDG_DATA_HOME/ludo/ or ~/.local/share/ludo/.
    std::string getWritablePath() const;
    // Creates the folder (and its parents, private to this user) and makes it the writable folder;
    // false if it cannot be made.
    bool setWritablePath(const std::string& dir);

    // Creates a folder and its missing parents (each with `mode`); true when it exists afterwards.
    bool createDirectory(const std::string& path, unsigned mode = 0755) const;

private:
    FileUtils();
    std::string resolveWritable(const std::string& path) const;

    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    mutable std::string writablePath_;
};

// Writes `size` bytes to `path` through "<path>.tmp": write, fsync, rename, fsync of the folder.
// The new file has exactly `mode` (less the umask), whatever an older file or temporary had.
// On failure the old file is untouched and `error` (if given) says why.
bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error = nullptr,
                         unsigned mode = 0644);

// Permissions of what only this user may read: the settings store (it may hold a password) and
// the folder the game makes for it.
constexpr unsigned kPrivateFileMode = 0600;
constexpr unsigned kPrivateFolderMode = 0700;

// True when a relative name has a ".." component ("a/../b" included: refused, not normalised).
bool pathEscapesBase(const std::string& relative);

}  // namespace engine
