/*
 * Draws numbers from one shared generator, with a queue of scripted integers that nextInt() uses
 * up first. mutex_ guards the generator, the seed and the script; next() does not lock, so its
 * callers must hold it.
 */
#include "Random.h"

#include <limits>
#include <utility>

#include "Log.h"

namespace engine {

Random& Random::getInstance() {
    static Random instance;
    return instance;
}

Random::Random() {
    std::random_device device;
    seed((uint64_t(device()) << 32) ^ device());
}

// Leaves scripted values in place, so they are still returned before the first draw from the new
// seed.
void Random::seed(uint64_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    seed_ = value;
    engine_.seed(value);
}

uint64_t Random::getSeed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seed_;
}

uint64_t Random::next() { return engine_(); }

int Random::nextInt(int min, int max) {
    if (min > max) std::swap(min, max);
    std::lock_guard<std::mutex> lock(mutex_);
    while (!script_.empty()) {
        const int value = script_.front();
        script_.pop_front();
        if (value >= min && value <= max) return value;
        log("Random: scripted value %d is outside %d..%d; skipped", value, min, max);
    }
    // Rejection sampling keeps every value equally likely for any range size.
    const uint64_t range = uint64_t(int64_t(max) - int64_t(min)) + 1;
    // limit is a multiple of range, so the remainder favours no value. For 1..6 the range is 6 and
    // the largest draw leaves remainder 3, so the top 4 draws are rejected.
    const uint64_t limit = std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % range;
    uint64_t draw = next();
    while (draw >= limit) draw = next();
    return static_cast<int>(int64_t(min) + int64_t(draw % range));
}

float Random::nextFloat(float min, float max) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The largest unit is 1 - 2^-24, so rand_0_1() stays below 1.
    const double unit = double(next() >> 40) / double(uint64_t(1) << 24);  // 24 bits: exact in a float
    return static_cast<float>(double(min) + (double(max) - double(min)) * unit);
}

void Random::scriptInts(std::vector<int> values) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_.assign(values.begin(), values.end());
}

size_t Random::scriptedRemaining() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return script_.size();
}

int random(int min, int max) { return Random::getInstance().nextInt(min, max); }

float rand_0_1() { return Random::getInstance().nextFloat(0.0f, 1.0f); }

}  // namespace engine
