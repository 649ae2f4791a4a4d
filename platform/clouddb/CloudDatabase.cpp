/*
 * Turns database calls into operations that run later on the main thread against a JSON file. A
 * reference or query only carries a client pointer, a path and a filter; reads, writes and
 * transactions each create a Future, hand a function to Database::dispatch and return at once.
 * When that function runs, it either passes on the failure dispatch gives it or works on the
 * client's store_ and then completes the Future. The functions hold a plain Database pointer, so a
 * client has to outlive its pending operations.
 */
#include "platform/clouddb/CloudDatabase.h"

#include <cstdlib>
#include <map>

#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Scheduler.h"

namespace platform::clouddb {

namespace {
// Timers of delayed operations hang on this target.
char gTimerTarget;
// Delayed operations share one timer target, so each needs a key of its own; the counter supplies
// it.
uint64_t gTimerSerial = 0;
std::string gDefaultDirectory;

std::string lastSegment(const std::string& path) {
    const auto parts = splitPath(path);
    return parts.empty() ? std::string() : parts.back();
}

// An empty side adds no slash, so a child of the root is "users" and not "/users", while "users"
// and "42" give "users/42".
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
    }
    // Reached only by a value outside the enum; the switch has no default.
    return "unknown";
}

App* App::create(const AppOptions& options) {
    static std::map<std::string, std::unique_ptr<App>> apps;
    // Indexing makes an empty slot for a new app id. For a known id the options passed in are
    // ignored and the first ones stay in force.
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

DataSnapshot DataSnapshot::child(const std::string& path) const {
    return DataSnapshot(lastSegment(path), value_.child(path));
}

// Works on a copy, so the reference or query it is called on stays unfiltered and can be reused.
// The child name filters nothing until equalTo is added as well.
Query Query::orderByChild(const std::string& child) const {
    Query q = *this;
    q.orderChild_ = child;
    return q;
}

Query Query::equalTo(const Value& value) const {
    Query q = *this;
    // A separate flag tells a query that compares with a null value from one that compares with
    // nothing.
    q.hasEqual_ = true;
    q.equalValue_ = value;
    return q;
}

Future<DataSnapshot> Query::getValue() const {
    // A default-made reference has no client. Its Future is complete before the caller sees it,
    // and onCompletion still calls back through the main thread queue.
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

Future<WriteDone> DatabaseReference::setValue(const Value& value) const {
    // The value is captured by copy because the change is applied on a later frame, when the
    // caller's object may be gone.
    return write([value](const std::string& path, Value& tree) { tree.setChild(path, value); });
}

Future<WriteDone> DatabaseReference::updateChildren(const Value::Map& values) const {
    return write([values](const std::string& path, Value& tree) {
        // All children are set in one pass over the tree, so one file replacement carries them
        // all. At "users/42" the key "stats/wins" sets "users/42/stats/wins".
        for (const auto& [childPath, v] : values) tree.setChild(joinPath(path, childPath), v);
    });
}

Future<WriteDone> DatabaseReference::write(std::function<void(const std::string& path, Value& tree)> change) const {
    auto f = Future<WriteDone>::create();
    if (!db_) {
        f.complete(Error::OperationFailed, "invalid reference", {});
        return f;
    }
    // Path and client are copied out so that the queued function does not depend on this
    // reference, which is often a temporary. The copy of f shares its state with the one returned.
    const std::string path = path_;
    Database* db = db_;
    db->dispatch(OperationKind::Write, path, [db, path, change, f](Error injected) {
        if (injected != Error::None) {
            f.complete(injected, errorName(injected), {});
            return;
        }
        std::string error;
        // The change always asks for a write, so a false result here means a lock, read or write
        // error.
        const bool ok = db->store_.modify([&](Value& tree) {
            change(path, tree);
            return true;
        }, error);
        if (!ok) engine::log("clouddb: write of \"%s\" failed: %s", path.c_str(), error.c_str());
        f.complete(ok ? Error::None : Error::OperationFailed, error, {});
    });
    return f;
}

// update edits a copy of the value at the path. If the stored count is 5 and update makes it 6 and
// commits, 6 goes into the tree and into the snapshot; on Abort the copy is thrown away and the
// file stays as it was.
Future<DataSnapshot> DatabaseReference::runTransaction(std::function<TransactionResult(Value& current)> update) const {
    auto f = Future<DataSnapshot>::create();
    if (!db_ || !update) {
        f.complete(Error::OperationFailed, "invalid transaction", DataSnapshot());
        return f;
    }
    const std::string path = path_;
    Database* db = db_;
    db->dispatch(OperationKind::Transaction, path, [db, path, update, f](Error injected) {
        if (injected != Error::None) {
            f.complete(injected, errorName(injected), DataSnapshot());
            return;
        }
        std::string error;
        bool aborted = false;
        Value committed;
        const bool ok = db->store_.modify([&](Value& tree) {
            Value current = tree.child(path);
            if (update(current) == TransactionResult::Abort) {
                aborted = true;
                // False makes modify skip the write yet still report success, so the aborted flag
                // is what tells this case apart below.
                return false;
            }
            tree.setChild(path, current);
            // Read back from the tree rather than taken from current, so the snapshot shows what
            // was stored.
            committed = tree.child(path);
            return true;
        }, error);
        if (!ok) {
            engine::log("clouddb: transaction on \"%s\" failed: %s", path.c_str(), error.c_str());
            f.complete(Error::OperationFailed, error, DataSnapshot());
        } else if (aborted) {
            f.complete(Error::TransactionAborted, "aborted by the update", DataSnapshot());
        } else {
            f.complete(Error::None, "", DataSnapshot(lastSegment(path), committed));
        }
    });
    return f;
}

std::string Database::fileForUrl(const std::string& url) {
    static const std::string kFileScheme = "file://";
    if (url.compare(0, kFileScheme.size(), kFileScheme) == 0) return url.substr(kFileScheme.size());
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("LUDO_CLOUD_DB"); env && *env) return env;
    const std::string dir = gDefaultDirectory.empty() ? engine::FileUtils::getInstance().getWritablePath() : gDefaultDirectory;
    return dir + "cloud_database.json";
}

void Database::setDefaultDirectory(const std::string& dir) {
    gDefaultDirectory = dir;
    // fileForUrl appends the file name with no separator, so the slash has to be there. An empty
    // directory stays empty, since that selects the engine's folder.
    if (!gDefaultDirectory.empty() && gDefaultDirectory.back() != '/') gDefaultDirectory += '/';
}

Database* Database::getInstance(App* app, const std::string& url) {
    static std::map<std::string, std::unique_ptr<Database>> clients;
    const std::string file = fileForUrl(url);
    // Keyed by file and not by URL, so different URLs that lead to the same file name share a
    // client. It keeps the app of the first call.
    auto& slot = clients[file];
    if (!slot) slot = createClient(app, url);
    return slot.get();
}

std::unique_ptr<Database> Database::createClient(App* app, const std::string& url) {
    const std::string file = fileForUrl(url);
    engine::log("clouddb: database file %s", file.c_str());
    return std::unique_ptr<Database>(new Database(app, file));
}

void Database::dispatch(OperationKind kind, const std::string& path, std::function<void(Error)> op) {
    ++pending_;
    auto run = [this, kind, path, op = std::move(op)]() {
        // Lowered before the operation runs, so a completion callback no longer finds its own
        // operation in pendingOperations().
        --pending_;
        // The connection is checked when the operation runs, not when it was requested: one
        // requested online fails if goOffline comes first. The injector is asked only while
        // online.
        Error injected = online_ ? Error::None : Error::Disconnected;
        if (injected == Error::None && failureInjector_) injected = failureInjector_(kind, path);
        op(injected);
    };
    if (latencyMillis_ <= 0) {
        postToMainThread(std::move(run));
        return;
    }
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    const std::string key = "clouddb_op_" + std::to_string(++gTimerSerial);
    // The delay is in seconds, so a latency of 250 ms becomes 0.25.
    scheduler->schedule([run](float) { run(); }, &gTimerTarget, 0, 0,
                        static_cast<float>(latencyMillis_) / 1000.0f, false, key);
}

Future<DataSnapshot> Database::read(const Query& q) {
    auto f = Future<DataSnapshot>::create();
    // The query is captured by copy, filter included, as it is often a temporary.
    dispatch(OperationKind::Read, q.path_, [this, q, f](Error injected) {
        if (injected != Error::None) {
            f.complete(injected, errorName(injected), DataSnapshot());
            return;
        }
        Value tree;
        std::string error;
        if (!store_.read(tree, error)) {
            engine::log("clouddb: read of \"%s\" failed: %s", q.path_.c_str(), error.c_str());
            f.complete(Error::OperationFailed, error, DataSnapshot());
            return;
        }
        const Value& at = tree.child(q.path_);
        // Without both a child name and a value to compare, the whole value at the path is
        // returned.
        if (q.orderChild_.empty() || !q.hasEqual_) {
            f.complete(Error::None, "", DataSnapshot(lastSegment(q.path_), at));
            return;
        }
        Value::Map matches;
        for (const auto& [k, v] : at.mapValue()) {
            // Keeps whole entries under their own keys. With a and c holding room 1 and b holding
            // room 2, a query for room 1 gives a and c.
            if (v.child(q.orderChild_) == q.equalValue_) matches[k] = v;
        }
        // No match gives a default Value, the same one an empty database reads as, and not an
        // error.
        f.complete(Error::None, "", DataSnapshot(lastSegment(q.path_), matches.empty() ? Value() : Value(matches)));
    });
    return f;
}

}  // namespace platform::clouddb
