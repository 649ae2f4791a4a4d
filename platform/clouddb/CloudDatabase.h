// Desktop stand-in for the cloud realtime-database client: an application made from options, a
// database per URL, references with child paths, set value and multi-child update, one-shot
// reads of a path or of a query ordered by a child and equal to a value, a count of children,
// a create-if-absent, a shared counter and (on the file only) transactions.
// Every operation runs and completes on a later frame of the main thread (through the engine's
// scheduler), after an optional latency, and its Future reports the result.
// The tree lives in a JSON file that several processes on one machine may share (FileBackend),
// or on a Redis server that several machines share (RedisBackend), chosen by the URL.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clouddb/Backend.h"
#include "platform/clouddb/Value.h"

namespace platform::clouddb {

// Deployment settings of the cloud project. The API key is a secret: nothing logs it.
struct AppOptions {
    std::string appId;
    std::string apiKey;
    // "redis://[user:password@]host:port[/N]" or "unix:/path[?db=N]": a Redis server;
    // "file:///path/db.json" names the file; anything else: the default file.
    std::string databaseUrl;
    std::string projectId;
    std::string storageBucket;
};

class App {
public:
    // Lives until the process ends; a second create with the same app id returns the first.
    static App* create(const AppOptions& options);
    const AppOptions& options() const { return options_; }

private:
    explicit App(AppOptions o) : options_(std::move(o)) {}
    AppOptions options_;
};

enum class FutureStatus { Pending, Complete };

// Runs `fn` on the main thread at the start of the next frame (thread-safe).
void postToMainThread(std::function<void()> fn);

// The result of one operation. Copies share the same state.
template <typename T>
class Future {
public:
    using Callback = std::function<void(const Future<T>&)>;

    Future() = default;
    bool valid() const { return state_ != nullptr; }
    FutureStatus status() const { return state_ && state_->done ? FutureStatus::Complete : FutureStatus::Pending; }
    Error error() const { return state_ ? state_->error : Error::None; }
    std::string errorMessage() const { return state_ ? state_->message : std::string(); }
    // Null while pending or after a failure.
    const T* result() const { return state_ && state_->done && state_->error == Error::None ? &state_->value : nullptr; }
    // Runs `cb` on the main thread once the operation has completed (on a later frame when it
    // already has).
    void onCompletion(Callback cb) const;

    // Used by the client.
    static Future create() {
        Future f;
        f.state_ = std::make_shared<State>();
        return f;
    }
    void complete(Error error, std::string message, T value) const;

private:
    struct State {
        bool done = false;
        Error error = Error::None;
        std::string message;
        T value{};
        std::vector<Callback> callbacks;
    };
    std::shared_ptr<State> state_;
};

struct WriteDone {};

// A read-only view of the value at one path.
class DataSnapshot {
public:
    DataSnapshot() = default;
    DataSnapshot(std::string key, Value value) : key_(std::move(key)), value_(std::move(value)) {}
    bool exists() const { return !value_.isNull(); }
    const std::string& key() const { return key_; }
    const Value& value() const { return value_; }
    size_t childrenCount() const { return value_.mapValue().size(); }
    // In key order.
    std::vector<DataSnapshot> children() const;
    DataSnapshot child(const std::string& path) const;
    bool hasChild(const std::string& path) const { return !value_.child(path).isNull(); }

private:
    std::string key_;
    Value value_;
};

class Database;

class Query {
public:
    Query orderByChild(const std::string& child) const;
    Query equalTo(const Value& value) const;
    Future<DataSnapshot> getValue() const;
    const std::string& path() const { return path_; }

protected:
    Query(Database* db, std::string path) : db_(db), path_(std::move(path)) {}
    Database* db_ = nullptr;
    std::string path_;
    std::string orderChild_;
    bool hasEqual_ = false;
    Value equalValue_;
    friend class Database;
};

class DatabaseReference : public Query {
public:
    DatabaseReference() : Query(nullptr, "") {}
    bool isValid() const { return db_ != nullptr; }
    DatabaseReference child(const std::string& path) const;
    // The last path segment; empty for the root.
    std::string key() const;
    // A null value removes the entry.
    Future<WriteDone> setValue(const Value& value) const;
    // Sets several children (paths relative to this reference) in one write: atomic on the
    // file; on Redis atomic for each record it touches.
    Future<WriteDone> updateChildren(const Value::Map& values) const;
    // Writes `value` only when nothing is at this path; else fails with Error::AlreadyExists.
    Future<WriteDone> createValue(const Value& value) const;
    // The number of children at this path, without reading them.
    Future<int64_t> countChildren() const;
    // A counter shared by every client: stores and answers max(stored + 1, atLeast) in one
    // atomic step.
    Future<int64_t> takeNextNumber(int64_t atLeast) const;
    // Runs `update` on the current value at this path, under the database's write lock and on
    // the latest data, and stores the result when it commits; the snapshot is the stored value.
    // The file store only: Redis refuses it (it would read whole collections).
    Future<DataSnapshot> runTransaction(std::function<TransactionResult(Value& current)> update) const;

private:
    Future<WriteDone> write(std::vector<PathValue> values) const;
    DatabaseReference(Database* db, std::string path) : Query(db, std::move(path)) {}
    friend class Database;
};

enum class OperationKind { Read, Write, Transaction };

// Bounds of what one client stores, the same on every backend: a write beyond them is refused
// (Error::OperationFailed) before it leaves the client.
struct Limits {
    static constexpr size_t kMaxKeyBytes = 768;
    static constexpr size_t kMaxDepth = 32;
    static constexpr size_t kMaxTextBytes = 4u << 20;    // a profile photo's text fits
    static constexpr size_t kMaxWriteBytes = 8u << 20;   // keys and values of one write
    // Counters stay exact where a server counts in doubles.
    static constexpr int64_t kMaxCounter = (int64_t{1} << 53) - 1;
};
// Empty when the write may go; else why it is refused.
std::string checkWrite(const std::vector<PathValue>& values);

class Database {
public:
    // One client per database file or server; lives until the process ends.
    static Database* getInstance(App* app, const std::string& url);
    // An extra, independent client on the same file or server (a second "device" in a test).
    static std::unique_ptr<Database> createClient(App* app, const std::string& url);
    ~Database();
    // Leaving the game: every shared client's requests in flight are cancelled and its worker
    // stopped, before the main thread's queue goes. A cancelled push is safe: the cloud save time
    // has not moved, so the next launch pushes again.
    static void shutdownAll();
    // True when the URL names a Redis server rather than a file.
    static bool isServerUrl(const std::string& url);

    DatabaseReference getReference() { return DatabaseReference(this, ""); }
    DatabaseReference getReference(const std::string& path) { return DatabaseReference(this, path); }

    // Offline: every operation that runs fails with Error::Disconnected.
    void goOffline() { online_ = false; }
    void goOnline() { online_ = true; }
    bool isOnline() const { return online_; }

    // Control surface for tests ------------------------------------------------------------------
    // Game-time milliseconds between an operation's request and its run and completion.
    void setLatencyMillis(int64_t ms) { latencyMillis_ = ms < 0 ? 0 : ms; }
    // Consulted as each operation runs; any answer but Error::None fails it without effect.
    using FailureInjector = std::function<Error(OperationKind kind, const std::string& path)>;
    void setFailureInjector(FailureInjector f) { failureInjector_ = std::move(f); }
    // The database file; empty on a server.
    std::string filePath() const;
    // Where the tree lives, for log lines (never with a password).
    std::string describe() const { return backend_->describe(); }
    // Operations requested and not yet completed.
    int pendingOperations() const { return pending_; }

    // The file a URL maps to: "file://PATH" gives PATH; otherwise the LUDO_CLOUD_DB environment
    // variable when set, else "cloud_database.json" in the default directory.
    static std::string fileForUrl(const std::string& url);
    // Where the default file lives (empty, the default: the engine's writable data folder).
    static void setDefaultDirectory(const std::string& dir);
    // The application this client was made for.
    App* app() const { return app_; }

private:
    Database(App* app, std::unique_ptr<Backend> backend);
    friend class Query;
    friend class DatabaseReference;

    // Runs `op` on a later frame after the latency; `op` gets the failure to report, if any.
    void dispatch(OperationKind kind, const std::string& path, std::function<void(Error injected)> op);
    Future<DataSnapshot> read(const Query& q);

    App* app_;
    std::unique_ptr<Backend> backend_;
    bool online_ = true;
    int64_t latencyMillis_ = 0;
    FailureInjector failureInjector_;
    int pending_ = 0;
};

}  // namespace platform::clouddb

namespace platform::clouddb {

template <typename T>
void Future<T>::onCompletion(Callback cb) const {
    if (!state_ || !cb) return;
    if (state_->done) {
        Future self = *this;
        postToMainThread([self, cb]() { cb(self); });
    } else {
        state_->callbacks.push_back(std::move(cb));
    }
}

template <typename T>
void Future<T>::complete(Error error, std::string message, T value) const {
    if (!state_ || state_->done) return;
    state_->done = true;
    state_->error = error;
    state_->message = std::move(message);
    state_->value = std::move(value);
    auto callbacks = std::move(state_->callbacks);
    state_->callbacks.clear();
    for (auto& cb : callbacks) cb(*this);
}

}  // namespace platform::clouddb
