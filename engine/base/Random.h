// The game's one random source: a 64-bit Mersenne Twister with our own range mapping, so a seed gives
// the same numbers with every compiler and library. Tests and the driver fix the seed, or script the
// values the next nextInt calls return; a scripted value outside the asked range is skipped (logged).
#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <vector>

namespace engine {

class Random {
public:
    static Random& getInstance();

    void seed(uint64_t value);
    uint64_t getSeed() const;

    // Uniform integer from min to max, both included (the bounds may come in either order).
    int nextInt(int min, int max);
    // Uniform real from min up to max.
    float nextFloat(float min, float max);

    // The next nextInt calls return these values in order; drawing them does not move the generator.
    // Replaces any values still scripted; an empty list ends the script.
    void scriptInts(std::vector<int> values);
    size_t scriptedRemaining() const;

private:
    Random();
    uint64_t next();

    mutable std::mutex mutex_;
    std::mt19937_64 engine_;
    uint64_t seed_ = 0;
    std::deque<int> script_;
};

// Shorthands for the shared source.
int random(int min, int max);
float rand_0_1();  // in [0, 1)

}  // namespace engine
