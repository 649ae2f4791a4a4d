// The splash screen's preload: every picture of its list (1004 names) decoded and cached through
// the texture cache in one call, as the splash does in one frame. It must fit well inside the
// splash's one second between the preload (0.5 s) and the home screen (1.5 s).
#include <benchmark/benchmark.h>

#include "home/SplashScreenPictures.h"
#include "engine/base/Ref.h"
#include "engine/media/TextureCache.h"

using namespace engine;

namespace {

void BM_SplashPreloadOfEveryListedPicture(benchmark::State& state) {
    const std::vector<std::string> names = splashPictureNames();
    TextureCache* cache = TextureCache::getInstance();
    size_t cached = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cache->removeAllTextures();
        AutoreleasePool::getInstance().clear();
        state.ResumeTiming();
        cached = cache->addImages(names);
    }
    cache->removeAllTextures();
    state.counters["pictures"] = double(cached);
    state.counters["listed"] = double(names.size());
    if (cached != names.size()) state.SkipWithError("pictures missing: build the resources target first");
}
BENCHMARK(BM_SplashPreloadOfEveryListedPicture)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
