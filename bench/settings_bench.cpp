// Cost of one settings-store flush: the game flushes after every set, some thirty times for one
// profile save, so the main thread's share decides whether a save can happen inside a frame.
// Both figures are wall time: "mainThread" is what flush() costs its caller (the copy handed to
// the writer thread), "untilOnDisk" adds the wait for that copy to be written and synced.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/SettingsStore.h"

namespace {

class StoreFolder {
public:
    StoreFolder() {
        char pattern[] = "/tmp/ludo-bench-XXXXXX";
        path_ = ::mkdtemp(pattern) ? pattern : "/tmp";
    }
    ~StoreFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file() const { return path_ + "/UserDefault.json"; }

private:
    std::string path_;
};

// 200 keys of the kinds the game stores: counters, switches, names, stamps as text.
void fillStore(engine::SettingsStore& store, size_t photoBytes) {
    for (int i = 0; i < 50; ++i) {
        store.setIntegerForKey("counter_" + std::to_string(i), i * 37);
        store.setBoolForKey("switch_" + std::to_string(i), i % 2 == 0);
        store.setFloatForKey("ratio_" + std::to_string(i), float(i) / 7.0f);
        store.setStringForKey("text_" + std::to_string(i), "Player name " + std::to_string(i) + " ü");
    }
    if (photoBytes > 0) {
        store.setStringForKey("text_0", std::string(photoBytes, 'Q'));  // PlayerPhoto
        store.setStringForKey("text_1", std::string(photoBytes, 'R'));  // GuestPhoto
    }
    store.flush();
    store.waitForWrites();
}

void flushAfterOneChange(benchmark::State& state) {
    StoreFolder folder;
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.setFile(folder.file());
    fillStore(store, size_t(state.range(0)));
    int coins = 0;
    for (auto _ : state) {
        store.setIntegerForKey("counter_0", ++coins);  // a flush of an unchanged store costs nothing
        if (!store.flush()) state.SkipWithError("flush failed");
    }
    store.waitForWrites();
}

void flushAndWaitForTheDisk(benchmark::State& state) {
    StoreFolder folder;
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.setFile(folder.file());
    fillStore(store, size_t(state.range(0)));
    int coins = 0;
    for (auto _ : state) {
        store.setIntegerForKey("counter_0", ++coins);
        store.flush();
        if (!store.waitForWrites()) state.SkipWithError("write failed");
    }
}

}  // namespace

BENCHMARK(flushAfterOneChange)->Name("SettingsStore/flush200Keys/mainThread")->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(flushAfterOneChange)
    ->Name("SettingsStore/flush200KeysWithTwoPhotos/mainThread")
    ->Arg(100 * 1024)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(flushAndWaitForTheDisk)->Name("SettingsStore/flush200Keys/untilOnDisk")->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(flushAndWaitForTheDisk)
    ->Name("SettingsStore/flush200KeysWithTwoPhotos/untilOnDisk")
    ->Arg(100 * 1024)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
