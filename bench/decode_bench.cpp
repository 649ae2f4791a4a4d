// The time to decode every picture the art manifest lists (the generated PNGs in Resources/): the
// decoding alone, one after the other on one thread, which must stay well within the splash
// screen's second; and with the upload to a renderer, on SDL's software renderer so it runs in CI
// (target: under 300 ms for the whole set), one picture after the other on the main thread and
// through the texture cache's preload (addImages), which the splash screen uses.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/Image.h"
#include "engine/base/Ref.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureCache.h"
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

// The decoding alone, as CPU time of this thread (the splash screen's budget is one second).
void BM_DecodeEveryPicture(benchmark::State& state) {
    Fixture& f = fixture();
    size_t decoded = 0;
    for (auto _ : state) {
        decoded = 0;
        for (const std::string& path : f.paths) {
            Image image;
            if (decodeImageFile(path, image)) ++decoded;
            benchmark::DoNotOptimize(image.pixels.data());
        }
    }
    state.counters["pictures"] = double(decoded);
    if (decoded == 0) state.SkipWithError("no picture decoded: build the resources target first");
}
BENCHMARK(BM_DecodeEveryPicture)->Unit(benchmark::kMillisecond)->MinTime(2);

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

// The game's path: the splash screen's preload through the texture cache (decoded on worker
// threads, cached in order), then every texture uploaded as the first frames draw them.
void BM_PreloadThroughTheTextureCache(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.paths.empty() || !f.renderer) {
        state.SkipWithError("no manifest pictures or no renderer");
        return;
    }
    TextureCache* cache = TextureCache::getInstance();
    size_t uploaded = 0;
    for (auto _ : state) {
        cache->removeAllTextures();
        sdl::TextureUploader uploader(f.renderer->sdlRenderer());
        cache->addImages(f.paths);
        uploaded = 0;
        for (const std::string& path : f.paths)
            if (Texture2D* t = cache->getTextureForKey(path); t && uploader.get(t)) ++uploaded;
        cache->removeAllTextures();
        AutoreleasePool::getInstance().clear();
    }
    state.counters["pictures"] = double(uploaded);
    if (uploaded == 0) state.SkipWithError("no picture decoded: build the resources target first");
}
BENCHMARK(BM_PreloadThroughTheTextureCache)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
