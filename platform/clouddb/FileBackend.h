// The tree in one JSON file on this machine (see JsonFileStore): every operation runs at once,
// under the file's lock, and answers before it returns.
#pragma once
#include "platform/clouddb/Backend.h"
#include "platform/clouddb/JsonFileStore.h"

namespace platform::clouddb {

class FileBackend : public Backend {
public:
    explicit FileBackend(std::string file) : store_(std::move(file)) {}
    const std::string& path() const { return store_.path(); }

    std::string describe() const override { return "file " + store_.path(); }
    void read(const ReadSpec& spec, Done<Value> done) override;
    void write(const std::vector<PathValue>& values, Done<bool> done) override;
    void create(const std::string& path, const Value& value, Done<bool> done) override;
    void countChildren(const std::string& path, Done<int64_t> done) override;
    void takeNextNumber(const std::string& path, int64_t atLeast, Done<int64_t> done) override;
    void transaction(const std::string& path, std::function<TransactionResult(Value& current)> update,
                     Done<Value> done) override;

private:
    JsonFileStore store_;
};

}  // namespace platform::clouddb
