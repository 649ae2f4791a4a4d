/*
 * Finds resource files for reading and replaces or removes files in the writable data folder.
 * Relative reads go through an ordered list of search folders; relative writes and removals are
 * joined to the writable path; absolute paths bypass both. Text calls are thin layers over the
 * byte calls, and byte writes end in the free function that swaps in a finished temporary. One
 * mutex guards the search list and writable path, and a separate one serialises atomic writes, so
 * disk writes don't block lookups.
 */
#include "FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Log.h"

#ifndef LUDO_RESOURCES_DIR
#define LUDO_RESOURCES_DIR "Resources"
#endif

namespace engine {
namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string executableDir() {
    char buffer[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    std::string path(buffer, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    // Keeps the trailing slash, so "/opt/bin/game" gives "/opt/bin/" and the caller can append to
    // it directly.
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty value is passed over, so the data folder doesn't depend on the current
    // directory unless both variables are unusable.
    if (xdg && *xdg == '/') return withSlash(xdg) + "ludo/";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return withSlash(home) + ".local/share/ludo/";
    return "./";
}

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take only part of the buffer; the loop carries on from the first byte not yet
        // accepted.
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::mutex& atomicWriteMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

// Compares whole segments, so "a..b/c" passes while "a/../b" is refused even though it would stay
// inside. After a trailing slash the last segment is empty, and start == size is still a valid
// position for compare.
bool pathEscapesBase(const std::string& relative) {
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        if (relative.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error, unsigned mode) {
    auto fail = [&](const char* step) {
        if (error) *error = std::string(step) + " failed: " + std::strerror(errno);
        return false;
    };
    // One writer at a time: every writer of a path shares the same temporary name.
    std::lock_guard<std::mutex> lock(atomicWriteMutex());
    const std::string temp = path + ".tmp";
    // O_NOFOLLOW makes the open fail if the temporary name is a symbolic link, instead of writing
    // to the link's target.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return fail("open");
    // A temporary left by a crash keeps its old permissions through O_TRUNC: none beyond `mode`.
    struct stat made;
    // Permissions are only ever taken away: with mode 0600, a leftover at 0644 has 0044 too many
    // and becomes 0600, while one at 0400 is left as it is.
    const bool narrowed = ::fstat(fd, &made) == 0 &&
                          ((made.st_mode & 07777 & ~mode) == 0 || ::fchmod(fd, made.st_mode & 07777 & mode) == 0);
    // The data must be synced before the rename; otherwise a crash could leave the final name
    // pointing at incomplete contents.
    if (!narrowed || !writeAll(fd, data, size) || ::fsync(fd) != 0) {
        // close and unlink may overwrite errno, which fail() turns into the message.
        const int saved = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = saved;
        return fail("write");
    }
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("close");
    }
    // The temporary sits in the same folder as the target, so the rename replaces it in one step
    // and readers see either the old file or the new one.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("rename");
    }
    // The rename is only durable once the folder's entry is on disk too.
    const size_t slash = path.rfind('/');
    // "save.txt" gives ".", "/save.txt" gives "/", and "/data/save.txt" gives "/data".
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() {
    searchPaths_.push_back(withSlash(LUDO_RESOURCES_DIR));
    const std::string exeDir = executableDir();
    if (!exeDir.empty()) {
        const std::string installed = exeDir + "../share/ludo/Resources/";
        if (installed != searchPaths_.front()) searchPaths_.push_back(installed);
    }
}

// A folder already listed keeps its place, even when front is set.
void FileUtils::addSearchPath(const std::string& dir, bool front) {
    if (dir.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string path = withSlash(dir);
    for (const auto& existing : searchPaths_)
        if (existing == path) return;
    if (front)
        searchPaths_.insert(searchPaths_.begin(), path);
    else
        searchPaths_.push_back(path);
}

// Drops the default folders too; with an empty list only absolute names can be found.
void FileUtils::setSearchPaths(const std::vector<std::string>& dirs) {
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.clear();
    for (const auto& dir : dirs)
        if (!dir.empty()) searchPaths_.push_back(withSlash(dir));
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    // An embedded zero would cut the name short at c_str(), so the file opened would differ from
    // the name checked.
    if (name.empty() || name.find('\0') != std::string::npos) return "";
    if (isAbsolute(name)) return isRegularFile(name) ? name : "";
    if (pathEscapesBase(name)) {
        log("FileUtils: refused the name \"%s\" (it climbs out of the resource folders)", name.c_str());
        return "";
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // The first folder holding a regular file wins, so earlier folders override later ones.
    for (const auto& dir : searchPaths_) {
        const std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

// An empty result can mean a missing file, a failed read or a file with no bytes; only the first
// two are logged.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: file not found: %s", name.c_str());
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        log("FileUtils: cannot read %s", path.c_str());
        return {};
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    const std::vector<uint8_t> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

// Must be called without mutex_ held, because getWritablePath locks it. An empty result means the
// name was refused.
std::string FileUtils::resolveWritable(const std::string& path) const {
    if (path.empty() || path.find('\0') != std::string::npos) return "";
    if (isAbsolute(path)) return path;
    if (pathEscapesBase(path)) return "";
    return getWritablePath() + path;
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const {
    const std::string target = resolveWritable(path);
    std::string error;
    if (target.empty() || !writeFileAtomically(target, data.data(), data.size(), &error)) {
        log("FileUtils: cannot write \"%s\": %s", path.c_str(), target.empty() ? "refused name" : error.c_str());
        return false;
    }
    return true;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) const {
    return writeDataToFile(std::vector<uint8_t>(text.begin(), text.end()), path);
}

bool FileUtils::removeFile(const std::string& path) const {
    const std::string target = resolveWritable(path);
    return !target.empty() && ::unlink(target.c_str()) == 0;
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (writablePath_.empty()) {
        // Stored before the folder is created, so a failure is logged once and later calls return
        // the same path.
        writablePath_ = defaultWritablePath();
        if (!createDirectory(writablePath_, kPrivateFolderMode))
            log("FileUtils: cannot create the data folder %s", writablePath_.c_str());
    }
    return writablePath_;
}

bool FileUtils::setWritablePath(const std::string& dir) {
    // The folder is created before anything is changed, so on failure the previous writable path
    // stays in use.
    if (dir.empty() || !createDirectory(dir, kPrivateFolderMode)) {
        log("FileUtils: cannot use \"%s\" as the data folder", dir.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    writablePath_ = withSlash(dir);
    return true;
}

bool FileUtils::createDirectory(const std::string& path, unsigned mode) const {
    if (path.empty()) return false;
    std::string partial;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        partial = path.substr(0, end);
        // For "/a/b" the empty first prefix is skipped, then "/a" and "/a/b" are made. Existing
        // folders keep their permissions. EEXIST also covers a plain file of that name, hence the
        // final check that the path is a directory.
        if (!partial.empty() && ::mkdir(partial.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
        start = end + 1;
    }
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace engine
