// What one client address may take of the gateway, however many connections it opens: open
// connections, TLS handshakes a second, and joins and creates a minute. The Unix socket (the
// operator's own, e.g. a TLS terminator in front) has no address and no budget. Safe from any thread.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

struct AddressLimits {
    int connections = 64;
    double handshakesPerSecond = 10;  // bursts of twice as many
    int joinsPerMinute = 60;          // joins and creates, in bursts of as many
};

class AddressBudget {
public:
    explicit AddressBudget(AddressLimits limits) : limits_(limits) {}
    // One more connection from `address`; false (and nothing taken) when it holds its limit already.
    bool open(const std::string& address);
    void close(const std::string& address);
    bool takeHandshake(const std::string& address, int64_t nowMs);
    bool takeJoin(const std::string& address, int64_t nowMs);
    // Forgets the addresses that hold nothing and whose budgets are full again.
    void prune(int64_t nowMs);

private:
    struct Bucket {
        double tokens = -1;  // below 0: never used, full
        int64_t at = 0;
        bool take(double perMs, double capacity, int64_t now);
        bool full(double perMs, double capacity, int64_t now) const;
    };
    struct Entry {
        int open = 0;
        Bucket handshakes, joins;
    };
    const AddressLimits limits_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace server
