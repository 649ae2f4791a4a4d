// A fresh folder in the temporary folder ($TMPDIR, else /tmp) for one test or fixture, removed
// with everything in it when it goes, also when the test fails. Every test's scratch folder is
// one of these, so a run leaves nothing behind.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/base/SettingsStore.h"

namespace testsupport {

// A new folder "<prefix>-XXXXXX" in the temporary folder; empty when none could be made. The
// caller removes it (a TempDir does).
inline std::string makeTempFolder(const std::string& prefix) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / (prefix + "-XXXXXX")).string();
    if (ec) pattern = "/tmp/" + prefix + "-XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    return made ? made : "";
}

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "ludo-test") : path_(makeTempFolder(prefix)) {}
    ~TempDir() {
        // The settings store's writer thread may still be saving into this folder.
        engine::SettingsStore::getInstance().waitForWrites();
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Empty when no folder could be made.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Where a fixture points the data folders when its own goes: a folder for the whole test program,
// removed as it ends, so that a late write never makes a removed test folder again.
inline const std::string& idleFolder() {
    engine::SettingsStore::getInstance();  // made first, so it is still there when the folder goes
    static const TempDir dir("ludo-idle");
    return dir.path();
}

}  // namespace testsupport
