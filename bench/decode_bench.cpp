// The time to decode every picture the art manifest lists (the generated PNGs in Resources/) and
// upload it to a renderer; on SDL's software renderer so it runs in CI (target: under 300 ms for
// the whole set). Two ways: one after the other on the main thread, as the texture cache loads
// today, and decoded on worker threads while the main thread uploads what is ready, in order, as a
// preload could.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlTextures.h"
#include "tools/artgen/Manifest.h"

using namespace engine;

namespace {

// The manifest sits beside this file's folder in the source tree.
std::string manifestPath() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/bench/")) + "/tools/manifest.txt";
}

std::vector<std::string> picturePaths() {
    std::vector<std::string> errors;
    const auto entries = artgen::loadManifest(manifestPath(), errors);
    std::vector<std::string> paths;
    for (const artgen::ManifestItem& item : artgen::expandManifest(entries))
        if (item.entry->kind == "picture") paths.push_back(std::string(LUDO_RESOURCES_DIR) + "/" + item.name);
    return paths;
}

struct Fixture {
    std::vector<std::string> paths = picturePaths();
    std::unique_ptr<sdl::SdlRenderer> renderer = sdl::SdlRenderer::createHeadless();
};

Fixture& fixture() {
    static Fixture* f = new Fixture();
    return *f;
}

void BM_DecodeAndUploadEveryPicture(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.paths.empty() || !f.renderer) {
        state.SkipWithError("no manifest pictures or no renderer");
        return;
    }
    size_t decoded = 0, pixels = 0;
    for (auto _ : state) {
        sdl::TextureUploader uploader(f.renderer->sdlRenderer());
        std::vector<RefPtr<Texture2D>> textures;
        decoded = pixels = 0;
        for (const std::string& path : f.paths) {
            Image image;
            if (!decodeImageFile(path, image)) continue;
            pixels += size_t(image.width) * size_t(image.height);
            RefPtr<Texture2D> t(Texture2D::createWithPixels(image.width, image.height, std::move(image.pixels), path));
            if (t && uploader.get(t.get())) ++decoded;
            textures.push_back(t);
        }
        benchmark::DoNotOptimize(textures.data());
        AutoreleasePool::getInstance().clear();
    }
    state.counters["pictures"] = double(decoded);
    state.counters["listed"] = double(f.paths.size());
    state.counters["megapixels"] = double(pixels) / 1e6;
    if (decoded == 0) state.SkipWithError("no picture decoded: build the resources target first");
}
BENCHMARK(BM_DecodeAndUploadEveryPicture)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_DecodeOnWorkersUploadOnMain(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.paths.empty() || !f.renderer) {
        state.SkipWithError("no manifest pictures or no renderer");
        return;
    }
    const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency() - 1));
    size_t uploaded = 0;
    for (auto _ : state) {
        sdl::TextureUploader uploader(f.renderer->sdlRenderer());
        std::vector<Image> images(f.paths.size());
        std::vector<char> ready(f.paths.size(), 0);
        std::mutex mutex;
        std::condition_variable done;
        std::atomic<size_t> next{0};
        std::vector<std::thread> threads;
        for (unsigned w = 0; w < workers; ++w)
            threads.emplace_back([&] {
                for (size_t i; (i = next++) < f.paths.size();) {
                    Image image;
                    decodeImageFile(f.paths[i], image);
                    std::lock_guard<std::mutex> lock(mutex);
                    images[i] = std::move(image);
                    ready[i] = 1;
                    done.notify_one();
                }
            });
        std::vector<RefPtr<Texture2D>> textures;
        uploaded = 0;
        for (size_t i = 0; i < f.paths.size(); ++i) {
            Image image;
            {
                std::unique_lock<std::mutex> lock(mutex);
                done.wait(lock, [&] { return ready[i] != 0; });
                image = std::move(images[i]);
            }
            if (image.pixels.empty()) continue;
            RefPtr<Texture2D> t(
                Texture2D::createWithPixels(image.width, image.height, std::move(image.pixels), f.paths[i]));
            if (t && uploader.get(t.get())) ++uploaded;
            textures.push_back(t);
        }
        for (std::thread& t : threads) t.join();
        benchmark::DoNotOptimize(textures.data());
        AutoreleasePool::getInstance().clear();
    }
    state.counters["pictures"] = double(uploaded);
    state.counters["workers"] = double(workers);
    if (uploaded == 0) state.SkipWithError("no picture decoded: build the resources target first");
}
BENCHMARK(BM_DecodeOnWorkersUploadOnMain)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
