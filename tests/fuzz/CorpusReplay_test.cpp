// Every fuzz target's seed corpus (with the findings kept there) and the bad inputs, replayed
// through the same entry points in the ordinary builds: a reader that regresses on an input
// that once broke it fails here, under the sanitizers too, without a fuzzing run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

const std::vector<std::pair<const char*, int (*)(const uint8_t*, size_t)>>& fuzzTargets();

namespace {

std::vector<std::filesystem::path> seedsOf(const std::string& name) {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path source(LUDO_SOURCE_DIR);
    for (const auto& dir : {source / "fuzz" / "corpus" / name, source / "tests" / "bad-inputs"}) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
    }
    return files;
}

TEST(FuzzCorpus, EveryTargetReadsEverySeedCleanly) {
    ASSERT_FALSE(fuzzTargets().empty());
    for (const auto& [name, entry] : fuzzTargets()) {
        const std::string corpus = std::string(name).substr(5);  // "fuzz_json" -> "json"
        const auto seeds = seedsOf(corpus);
        EXPECT_GT(seeds.size(), 6u) << name;  // the bad inputs, and its own seeds
        for (const auto& file : seeds) {
            SCOPED_TRACE(std::string(name) + " " + file.string());
            std::ifstream in(file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
        }
    }
}

}  // namespace
