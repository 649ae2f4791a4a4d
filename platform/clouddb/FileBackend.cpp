/*
 * Carries out the database operations on a tree that store_ loads afresh for each call, so nothing
 * is cached between calls. Reads and counts work on a local copy, while changes hand store_.modify
 * a function that edits the tree and returns whether to write it back. A refusal found inside that
 * function travels out through a captured flag, because modify's own false stands for a file
 * failure. done is called after store_ has returned, so a callback runs without the file's lock
 * held.
 */
#include "platform/clouddb/FileBackend.h"

#include <algorithm>

#include "platform/clouddb/CloudDatabase.h"

namespace platform::clouddb {

void FileBackend::read(const ReadSpec& spec, Done<Value> done) {
    Value tree;
    std::string error;
    if (!store_.read(tree, error)) {
        done(Error::OperationFailed, error, Value());
        return;
    }
    const Value& at = tree.child(spec.path);
    // An orderChild without an equal value filters nothing: the node is answered whole.
    if (spec.orderChild.empty() || !spec.hasEqual) {
        done(Error::None, "", at);
        return;
    }
    Value::Map matches;
    for (const auto& [k, v] : at.mapValue()) {
        if (v.child(spec.orderChild) == spec.equalValue) matches[k] = v;
    }
    // No match answers a null Value, not an empty map, as RedisBackend::read does too.
    done(Error::None, "", matches.empty() ? Value() : Value(std::move(matches)));
}

void FileBackend::write(const std::vector<PathValue>& values, Done<bool> done) {
    std::string error;
    const bool ok = store_.modify([&](Value& tree) {
        // Applied in list order within one modify, so a later value for the same path wins and the
        // file gets the whole list or nothing.
        for (const PathValue& pv : values) tree.setChild(pv.path, pv.value);
        return true;
    }, error);
    done(ok ? Error::None : Error::OperationFailed, error, ok);
}

void FileBackend::create(const std::string& path, const Value& value, Done<bool> done) {
    std::string error;
    bool exists = false;
    const bool ok = store_.modify([&](Value& tree) {
        exists = !tree.child(path).isNull();
        if (!exists) tree.setChild(path, value);
        return !exists;
    }, error);
    if (!ok) done(Error::OperationFailed, error, false);
    else if (exists) done(Error::AlreadyExists, "\"" + path + "\" exists", false);
    else done(Error::None, "", true);
}

void FileBackend::countChildren(const std::string& path, Done<int64_t> done) {
    Value tree;
    std::string error;
    if (!store_.read(tree, error)) {
        done(Error::OperationFailed, error, 0);
        return;
    }
    done(Error::None, "", static_cast<int64_t>(tree.child(path).mapValue().size()));
}

void FileBackend::takeNextNumber(const std::string& path, int64_t atLeast, Done<int64_t> done) {
    std::string error;
    int64_t taken = 0;
    bool notNumber = false;
    const bool ok = store_.modify([&](Value& tree) {
        const Value& stored = tree.child(path);
        if (!stored.isNull() && !stored.isInt64()) {
            notNumber = true;
            return false;
        }
        const int64_t last = stored.int64Value();
        // Tested before the addition, so last + 1 can reach kMaxCounter but not pass it.
        if (last >= Limits::kMaxCounter || atLeast > Limits::kMaxCounter) {
            notNumber = true;
            return false;
        }
        // With 7 stored, atLeast 3 takes 8 and atLeast 20 takes 20. The number taken is also the
        // one stored, so after 20 the next call takes at least 21.
        taken = std::max(last + 1, atLeast);
        tree.setChild(path, Value(taken));
        return true;
    }, error);
    if (!ok) done(Error::OperationFailed, error, 0);
    else if (notNumber) done(Error::OperationFailed, "\"" + path + "\" holds no counter below 2^53", 0);
    else done(Error::None, "", taken);
}

void FileBackend::transaction(const std::string& path, std::function<TransactionResult(Value& current)> update,
                              Done<Value> done) {
    std::string error;
    bool aborted = false;
    Value committed;
    const bool ok = store_.modify([&](Value& tree) {
        // The update edits a copy, so an abort leaves the tree as it was. It runs under the
        // exclusive lock, and other writers wait until it returns.
        Value current = tree.child(path);
        if (update(current) == TransactionResult::Abort) {
            aborted = true;
            return false;
        }
        tree.setChild(path, current);
        committed = tree.child(path);
        return true;
    }, error);
    if (!ok) done(Error::OperationFailed, error, Value());
    else if (aborted) done(Error::TransactionAborted, "aborted by the update", Value());
    else done(Error::None, "", committed);
}

}  // namespace platform::clouddb
