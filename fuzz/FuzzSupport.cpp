/*
 * Gives the fuzz targets one scratch folder and one engine setup per process, both made by
 * function-local statics on first call. quietHeadless points the engine's writable path at that
 * folder, so it creates the folder too. endOfInput leaves scratch files in place; the next
 * writeScratch of the same name truncates them.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/Ref.h"
#include "engine/media/TextureCache.h"
#include "engine/media/Audio.h"
#include "engine/scene/Director.h"

namespace fuzzsupport {

const std::string& scratchDir() {
    static const std::string dir = [] {
        // In $TMPDIR when set: scripts/fuzz.sh gives the run a folder of its own and removes it.
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "ludo-fuzz-XXXXXX").string();
        if (ec) pattern = "/tmp/ludo-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (!made) std::abort();
        std::string path = std::string(made) + "/";
        // The exit handler needs its own copy: this string is complete before atexit registers the
        // handler, so it outlives it, while dir finishes later and is destroyed first.
        static std::string removeAtExit = path;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        return path;
    }();
    return dir;
}

std::string writeScratch(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratchDir() + name;
    // The temporary stream closes at the end of this statement, so the file is flushed before its
    // path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    return path;
}

void quietHeadless() {
    static const bool done = [] {
        // Only presence counts, so LUDO_FUZZ_LOG=0 keeps the log too.
        if (!std::getenv("LUDO_FUZZ_LOG")) engine::setLogToStderr(false);
        engine::Audio::useHeadless();
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance().setWritablePath(scratchDir());
        return true;
    }();
    (void)done;
}

void frame() { engine::Director::getInstance()->mainLoop(1.0f / 60); }

void endOfInput() {
    engine::AutoreleasePool::getInstance().clear();
    engine::TextureCache::getInstance()->removeAllTextures();
}

}  // namespace fuzzsupport
