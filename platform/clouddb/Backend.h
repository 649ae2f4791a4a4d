// Where a cloud database client keeps its tree: the JSON file (the default) or a Redis server.
// The client calls a backend on the main thread once an operation is due to run; the backend
// answers through `done`, also on the main thread, now or on a later frame.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clouddb/Value.h"

namespace platform::clouddb {

enum class Error { None, Disconnected, OperationFailed, TransactionAborted, AlreadyExists };
const char* errorName(Error e);

// What a transaction's update function asks for.
enum class TransactionResult { Commit, Abort };

// A one-shot read: the value at `path`, or with `orderChild` and `hasEqual` the children of
// `path` whose `orderChild` equals `equalValue`.
struct ReadSpec {
    std::string path;
    std::string orderChild;
    bool hasEqual = false;
    Value equalValue;
};

// One value set at one full path (a null value removes the entry).
struct PathValue {
    std::string path;
    Value value;
};

template <typename T>
using Done = std::function<void(Error error, const std::string& message, T result)>;

class Backend {
public:
    virtual ~Backend() = default;
    // Ends the work in flight (cancelled, not awaited) and every later answer: nothing calls a
    // `done` afterwards. Called when the game leaves, while the main thread still exists.
    virtual void shutdown() {}
    // For log lines: where the tree lives, never with a secret.
    virtual std::string describe() const = 0;
    virtual void read(const ReadSpec& spec, Done<Value> done) = 0;
    // Applies the values in order as one write.
    virtual void write(const std::vector<PathValue>& values, Done<bool> done) = 0;
    // Writes `value` at `path` only when nothing is there; else fails with Error::AlreadyExists.
    virtual void create(const std::string& path, const Value& value, Done<bool> done) = 0;
    virtual void countChildren(const std::string& path, Done<int64_t> done) = 0;
    // Stores and answers max(stored integer + 1, atLeast) in one atomic step (nothing stored
    // counts as 0; another type at `path` fails the step).
    virtual void takeNextNumber(const std::string& path, int64_t atLeast, Done<int64_t> done) = 0;
    virtual void transaction(const std::string& path, std::function<TransactionResult(Value& current)> update,
                             Done<Value> done) = 0;
};

}  // namespace platform::clouddb
