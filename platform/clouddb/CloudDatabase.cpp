/*
 * Turns calls on references and queries into operations that run later on the main thread and
 * answer through a shared Future. A call captures copies of its path and arguments, then hands a
 * closure to Database::dispatch, which waits for the next frame or the set latency and decides
 * whether a failure is injected. The closure then checks the bounds if it writes, and calls the
 * backend with a completer that turns the raw answer into the Future's type. Shared clients sit in
 * one process-wide map keyed by file or server URL, and the default directory must be set before
 * the first lookup that relies on it.
 */
#include "platform/clouddb/CloudDatabase.h"

#include <cstdlib>
#include <map>

#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Scheduler.h"
#include "platform/clouddb/FileBackend.h"
#include "platform/clouddb/RedisBackend.h"

namespace platform::clouddb {

namespace {
// Timers of delayed operations hang on this target.
char gTimerTarget;
// Counts up so that each delayed operation has its own timer key on the shared target:
// clouddb_op_1, then clouddb_op_2, whichever client asks.
uint64_t gTimerSerial = 0;
// Either empty or ending in a slash; setDefaultDirectory keeps it so, and fileForUrl relies on it
// when it appends the file name directly.
std::string gDefaultDirectory;

std::string lastSegment(const std::string& path) {
    const auto parts = splitPath(path);
    return parts.empty() ? std::string() : parts.back();
}

// An empty side adds no slash, so child("users") of the root gives "users" and child("") gives the
// same path back.
std::string joinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + "/" + b;
}
}  // namespace

void postToMainThread(std::function<void()> fn) {
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(fn));
}

const char* errorName(Error e) {
    switch (e) {
        case Error::None: return "none";
        case Error::Disconnected: return "disconnected";
        case Error::OperationFailed: return "operation failed";
        case Error::TransactionAborted: return "transaction aborted";
        case Error::AlreadyExists: return "already exists";
    }
    return "unknown";
}

// Options count only on the first call for an app id; a later call with other settings gets the
// existing App unchanged. The map owns each App and nothing erases an entry, so the returned
// pointer stays valid while the map lives.
App* App::create(const AppOptions& options) {
    static std::map<std::string, std::unique_ptr<App>> apps;
    auto& slot = apps[options.appId];
    if (!slot) {
        slot.reset(new App(options));
        // The API key is a secret: only whether one is set may appear in a log.
        engine::log("clouddb: app \"%s\" created (api key %s)", options.appId.c_str(),
                    options.apiKey.empty() ? "not set" : "set");
    }
    return slot.get();
}

std::vector<DataSnapshot> DataSnapshot::children() const {
    std::vector<DataSnapshot> out;
    for (const auto& [k, v] : value_.mapValue()) out.emplace_back(k, v);
    return out;
}

// The new snapshot is keyed by the last segment alone: child("stats/wins") has the key "wins". A
// missing path still gives a snapshot, to be tested with exists().
DataSnapshot DataSnapshot::child(const std::string& path) const {
    return DataSnapshot(lastSegment(path), value_.child(path));
}

// Works on a copy, as equalTo does, so one reference can serve as the base of several queries
// without them affecting each other.
Query Query::orderByChild(const std::string& child) const {
    Query q = *this;
    q.orderChild_ = child;
    return q;
}

Query Query::equalTo(const Value& value) const {
    Query q = *this;
    q.hasEqual_ = true;
    q.equalValue_ = value;
    return q;
}

Future<DataSnapshot> Query::getValue() const {
    // This Future is complete before the caller sees it, yet a callback added to it still runs on
    // a later frame, because onCompletion posts it.
    if (!db_) {
        auto f = Future<DataSnapshot>::create();
        f.complete(Error::OperationFailed, "invalid reference", DataSnapshot());
        return f;
    }
    return db_->read(*this);
}

DatabaseReference DatabaseReference::child(const std::string& path) const {
    return DatabaseReference(db_, joinPath(path_, path));
}

std::string DatabaseReference::key() const { return lastSegment(path_); }

namespace {
// Completes `f` with the backend's answer, logging a failure under `what` (a refusal of a
// create by an existing entry is an answer, not a failure).
template <typename T, typename R>
Done<R> completer(const Future<T>& f, std::string what, std::function<T(R)> convert) {
    return [f, what, convert](Error error, const std::string& message, R result) {
        if (error == Error::OperationFailed || error == Error::Disconnected) {
            engine::log("clouddb: %s failed: %s", what.c_str(), message.c_str());
        }
        // The conversion runs only on success. A failure passes on T{} with the backend's message,
        // and a success drops whatever message came along.
        f.complete(error, error == Error::None ? std::string() : message,
                   error == Error::None ? convert(std::move(result)) : T{});
    };
}

template <typename T>
Future<T> invalid(const char* why) {
    auto f = Future<T>::create();
    f.complete(Error::OperationFailed, why, T{});
    return f;
}
}  // namespace

Future<WriteDone> DatabaseReference::setValue(const Value& value) const { return write({{path_, value}}); }

// Keys may themselves be paths: on "users/7" the key "stats/wins" writes "users/7/stats/wins". All
// entries go to the backend in a single call, so one entry over the bounds refuses the whole
// update.
Future<WriteDone> DatabaseReference::updateChildren(const Value::Map& values) const {
    std::vector<PathValue> all;
    for (const auto& [childPath, v] : values) all.push_back({joinPath(path_, childPath), v});
    return write(std::move(all));
}

Future<WriteDone> DatabaseReference::write(std::vector<PathValue> values) const {
    if (!db_) return invalid<WriteDone>("invalid reference");
    auto f = Future<WriteDone>::create();
    // The reference is often a temporary that is gone when the operation runs, so the closure
    // takes copies. The client is held by a bare pointer and must outlive its queued operations.
    const std::string path = path_;
    Database* db = db_;
    db->dispatch(OperationKind::Write, path, [db, path, values = std::move(values), f](Error injected) {
        // An injected failure completes the Future directly, so unlike a backend failure it is not
        // logged. It also comes before the bounds check: an oversized write made offline reports
        // Disconnected.
        if (injected != Error::None) {
            f.complete(injected, errorName(injected), {});
            return;
        }
        const auto done = completer<WriteDone, bool>(f, "write of \"" + path + "\"", [](bool) { return WriteDone{}; });
        // Checked when the operation runs rather than when it is requested, so a refusal reaches
        // the caller through the Future like any other failure, and the backend never sees the
        // write.
        if (const std::string refused = checkWrite(values); !refused.empty()) {
            done(Error::OperationFailed, refused, false);
            return;
        }
        db->backend_->write(values, done);
    });
    return f;
}

Future<WriteDone> DatabaseReference::createValue(const Value& value) const {
    if (!db_) return invalid<WriteDone>("invalid reference");
    auto f = Future<WriteDone>::create();
    const std::string path = path_;
    Database* db = db_;
    db->dispatch(OperationKind::Write, path, [db, path, value, f](Error injected) {
        if (injected != Error::None) {
            f.complete(injected, errorName(injected), {});
            return;
        }
        const auto done = completer<WriteDone, bool>(f, "create of \"" + path + "\"", [](bool) { return WriteDone{}; });
        if (const std::string refused = checkWrite({{path, value}}); !refused.empty()) {
            done(Error::OperationFailed, refused, false);
            return;
        }
        // checkWrite lets null through because in a plain write it means removal; a create has
        // nothing to store then, so it is refused here.
        if (value.isNull()) {
            done(Error::OperationFailed, "nothing to create", false);
            return;
        }
        db->backend_->create(path, value, done);
    });
    return f;
}

Future<int64_t> DatabaseReference::countChildren() const {
    if (!db_) return invalid<int64_t>("invalid reference");
    auto f = Future<int64_t>::create();
    const std::string path = path_;
    Database* db = db_;
    db->dispatch(OperationKind::Read, path, [db, path, f](Error injected) {
        if (injected != Error::None) {
            f.complete(injected, errorName(injected), 0);
            return;
        }
        db->backend_->countChildren(path, completer<int64_t, int64_t>(f, "count of \"" + path + "\"",
                                                                      [](int64_t n) { return n; }));
    });
    return f;
}

// With 4 stored and atLeast 10 the answer is 10; the same call again gives 11. It counts as a
// Write for the failure injector, although it also returns a value.
Future<int64_t> DatabaseReference::takeNextNumber(int64_t atLeast) const {
    if (!db_) return invalid<int64_t>("invalid reference");
    auto f = Future<int64_t>::create();
    const std::string path = path_;
    Database* db = db_;
    db->dispatch(OperationKind::Write, path, [db, path, atLeast, f](Error injected) {
        if (injected != Error::None) {
            f.complete(injected, errorName(injected), 0);
            return;
        }
        const auto done = completer<int64_t, int64_t>(f, "counter \"" + path + "\"", [](int64_t n) { return n; });
        if (const std::string refused = checkWrite({{path, Value(atLeast)}}); !refused.empty()) {
            done(Error::OperationFailed, refused, 0);
            return;
        }
        db->backend_->takeNextNumber(path, atLeast, done);
    });
    return f;
}

Future<DataSnapshot> DatabaseReference::runTransaction(std::function<TransactionResult(Value& current)> update) const {
    if (!db_ || !update) return invalid<DataSnapshot>("invalid transaction");
    auto f = Future<DataSnapshot>::create();
    const std::string path = path_;
    Database* db = db_;
    db->dispatch(OperationKind::Transaction, path, [db, path, update, f](Error injected) {
        if (injected != Error::None) {
            f.complete(injected, errorName(injected), DataSnapshot());
            return;
        }
        // The update's result is bounded like any write.
        auto bounded = [update, path](Value& current) {
            if (update(current) == TransactionResult::Abort) return TransactionResult::Abort;
            // The update has already changed `current` by now, so the check sees the value about
            // to be stored. A result over the bounds becomes an abort, and the text saying which
            // bound was passed is dropped.
            return checkWrite({{path, current}}).empty() ? TransactionResult::Commit : TransactionResult::Abort;
        };
        db->backend_->transaction(path, bounded, completer<DataSnapshot, Value>(
            f, "transaction on \"" + path + "\"", [path](Value v) { return DataSnapshot(lastSegment(path), std::move(v)); }));
    });
    return f;
}

namespace {
// Walks a value for the bounds of one write; false with `why` set at the first excess.
bool withinLimits(const Value& v, size_t depth, size_t& bytes, std::string& why) {
    // Depth starts at the number of keys in the path, not at zero. At a path of 31 keys a map of
    // plain values fits (32), but a map inside it with entries of its own does not (33). Testing
    // this first also bounds the recursion.
    if (depth > Limits::kMaxDepth) {
        why = "nested deeper than " + std::to_string(Limits::kMaxDepth) + " levels";
        return false;
    }
    if (v.isString()) {
        if (v.stringValue().size() > Limits::kMaxTextBytes) {
            why = "a text is longer than " + std::to_string(Limits::kMaxTextBytes) + " bytes";
            return false;
        }
        bytes += v.stringValue().size();
    } else {
        // Anything but a text costs a flat 8 bytes, maps and nulls included. Writing {"name":
        // "Ann"} at "users/7" counts 6 for the path keys, 8 for the map, 4 for the key and 3 for
        // the text: 21.
        bytes += 8;
    }
    for (const auto& [k, c] : v.mapValue()) {
        if (k.size() > Limits::kMaxKeyBytes) {
            why = "a key is longer than " + std::to_string(Limits::kMaxKeyBytes) + " bytes";
            return false;
        }
        bytes += k.size();
        if (!withinLimits(c, depth + 1, bytes, why)) return false;
    }
    if (bytes > Limits::kMaxWriteBytes) {
        why = "the write is larger than " + std::to_string(Limits::kMaxWriteBytes) + " bytes";
        return false;
    }
    return true;
}
}  // namespace

std::string checkWrite(const std::vector<PathValue>& values) {
    size_t bytes = 0;
    std::string why;
    for (const PathValue& pv : values) {
        const auto keys = splitPath(pv.path);
        if (keys.empty()) return "the root is not written whole";
        for (const std::string& k : keys) {
            if (k.size() > Limits::kMaxKeyBytes) return "a key is longer than " + std::to_string(Limits::kMaxKeyBytes) + " bytes";
            bytes += k.size();
        }
        // `bytes` carries over from one entry to the next, so the size limit covers the write as a
        // whole, while depth starts afresh for each path.
        if (!withinLimits(pv.value, keys.size(), bytes, why)) return why;
    }
    return "";
}

std::string Database::fileForUrl(const std::string& url) {
    static const std::string kFileScheme = "file://";
    if (url.compare(0, kFileScheme.size(), kFileScheme) == 0) return url.substr(kFileScheme.size());
    if (const char* env = std::getenv("LUDO_CLOUD_DB"); env && *env) return env;
    const std::string dir = gDefaultDirectory.empty() ? engine::FileUtils::getInstance().getWritablePath() : gDefaultDirectory;
    return dir + "cloud_database.json";
}

// Affects later lookups only; a client already made keeps its file. "saves" is stored as "saves/".
void Database::setDefaultDirectory(const std::string& dir) {
    gDefaultDirectory = dir;
    if (!gDefaultDirectory.empty() && gDefaultDirectory.back() != '/') gDefaultDirectory += '/';
}

bool Database::isServerUrl(const std::string& url) {
    return url.rfind("redis://", 0) == 0 || url.rfind("unix:", 0) == 0;
}

namespace {
std::map<std::string, std::unique_ptr<Database>>& sharedClients() {
    static std::map<std::string, std::unique_ptr<Database>> clients;
    return clients;
}
}  // namespace

// File URLs are keyed by the path they resolve to, so different URLs that end at the same default
// file share one client. Server URLs are keyed as written. The `app` of the first call stays with
// the client.
Database* Database::getInstance(App* app, const std::string& url) {
    auto& slot = sharedClients()[isServerUrl(url) ? url : fileForUrl(url)];
    if (!slot) slot = createClient(app, url);
    return slot.get();
}

// Reaches only clients made through getInstance; those from createClient belong to their callers.
// The clients stay in the map, so pointers to them remain usable, but Futures still awaiting a
// backend answer stay pending.
void Database::shutdownAll() {
    for (auto& [where, client] : sharedClients()) client->backend_->shutdown();
}

std::unique_ptr<Database> Database::createClient(App* app, const std::string& url) {
    std::unique_ptr<Backend> backend;
    if (isServerUrl(url)) backend = std::make_unique<RedisBackend>(url);
    else backend = std::make_unique<FileBackend>(fileForUrl(url));
    // Logs the backend's description instead of the URL, which may contain a password.
    engine::log("clouddb: database %s", backend->describe().c_str());
    return std::unique_ptr<Database>(new Database(app, std::move(backend)));
}

Database::Database(App* app, std::unique_ptr<Backend> backend) : app_(app), backend_(std::move(backend)) {}
Database::~Database() = default;

std::string Database::filePath() const {
    const auto* file = dynamic_cast<const FileBackend*>(backend_.get());
    return file ? file->path() : std::string();
}

// All operations pass through here, which keeps the pending count and the simulated failures in
// one place.
void Database::dispatch(OperationKind kind, const std::string& path, std::function<void(Error)> op) {
    ++pending_;
    auto run = [this, kind, path, op = std::move(op)]() {
        // The count drops before `op` runs, so a callback completed straight from `op` no longer
        // sees its own operation as pending.
        --pending_;
        // Connection state is read when the operation runs, so going offline after a request still
        // fails it. The injector is not asked while offline.
        Error injected = online_ ? Error::None : Error::Disconnected;
        if (injected == Error::None && failureInjector_) injected = failureInjector_(kind, path);
        op(injected);
    };
    // Even without latency the operation is posted, never run inside the call, which gives the
    // caller time to attach onCompletion to the returned Future.
    if (latencyMillis_ <= 0) {
        postToMainThread(std::move(run));
        return;
    }
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    const std::string key = "clouddb_op_" + std::to_string(++gTimerSerial);
    // A latency of 250 becomes a delay of 0.25 seconds.
    scheduler->schedule([run](float) { run(); }, &gTimerTarget, 0, 0,
                        static_cast<float>(latencyMillis_) / 1000.0f, false, key);
}

Future<DataSnapshot> Database::read(const Query& q) {
    auto f = Future<DataSnapshot>::create();
    dispatch(OperationKind::Read, q.path_, [this, q, f](Error injected) {
        if (injected != Error::None) {
            f.complete(injected, errorName(injected), DataSnapshot());
            return;
        }
        // The filter travels with the path, so the backend does the selecting. The snapshot is
        // keyed by the queried path's last segment, with or without a filter.
        ReadSpec spec{q.path_, q.orderChild_, q.hasEqual_, q.equalValue_};
        const std::string key = lastSegment(q.path_);
        backend_->read(spec, completer<DataSnapshot, Value>(f, "read of \"" + q.path_ + "\"", [key](Value v) {
            return DataSnapshot(key, std::move(v));
        }));
    });
    return f;
}

}  // namespace platform::clouddb
