/*
 * Counts open connections per address and meters handshakes and joins with token buckets. An
 * address gets its entry on first use, and prune() erases it once it holds nothing. A successful
 * open() must be matched by one close() with the same address, or the count stays up and the entry
 * is never pruned. One mutex guards all entries.
 */
#include "server/AddressBudget.h"

#include <algorithm>

namespace server {

bool AddressBudget::Bucket::take(double perMs, double capacity, int64_t now) {
    // The bucket refills by elapsed time when it is used, without a timer. At 10 handshakes a
    // second perMs is 0.01 and capacity 20, so an empty bucket has one token again after 100 ms.
    tokens = tokens < 0 ? capacity : std::min(capacity, tokens + static_cast<double>(now - at) * perMs);
    at = now;
    if (tokens < 1) return false;
    tokens -= 1;
    return true;
}

bool AddressBudget::Bucket::full(double perMs, double capacity, int64_t now) const {
    return tokens < 0 || tokens + static_cast<double>(now - at) * perMs >= capacity;
}

bool AddressBudget::open(const std::string& address) {
    if (address.empty()) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    Entry& e = entries_[address];
    if (e.open >= limits_.connections) return false;
    ++e.open;
    return true;
}

void AddressBudget::close(const std::string& address) {
    if (address.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(address);
    if (it != entries_.end() && it->second.open > 0) --it->second.open;
}

bool AddressBudget::takeHandshake(const std::string& address, int64_t nowMs) {
    if (address.empty()) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_[address].handshakes.take(limits_.handshakesPerSecond / 1000.0, limits_.handshakesPerSecond * 2, nowMs);
}

bool AddressBudget::takeJoin(const std::string& address, int64_t nowMs) {
    if (address.empty()) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_[address].joins.take(limits_.joinsPerMinute / 60000.0, limits_.joinsPerMinute, nowMs);
}

void AddressBudget::prune(int64_t nowMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
        const Entry& e = it->second;
        // A full bucket acts like a new one, so erasing it gives the address nothing extra.
        const bool idle = e.open == 0 &&
                          e.handshakes.full(limits_.handshakesPerSecond / 1000.0, limits_.handshakesPerSecond * 2, nowMs) &&
                          e.joins.full(limits_.joinsPerMinute / 60000.0, limits_.joinsPerMinute, nowMs);
        it = idle ? entries_.erase(it) : std::next(it);
    }
}

}  // namespace server
