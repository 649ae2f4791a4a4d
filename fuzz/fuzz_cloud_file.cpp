// The local cloud database file, shared between processes and editable by anyone: every read,
// write and transaction on it completes, and a file that is not JSON is never overwritten.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.h"
#include "platform/clouddb/JsonFileStore.h"
#include "platform/clouddb/Value.h"

namespace cdb = platform::clouddb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietHeadless();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzzsupport::writeScratch("cloud_database.json", data, size);
    cdb::JsonFileStore store(path);
    cdb::Value tree;
    std::string error;
    const bool readable = store.read(tree, error);
    if (readable) {
        tree.child("users/user_1/Coin").int64Value();
        for (const auto& [key, record] : tree.child("users").mapValue()) {
            record.child("UserId").stringValue();
            record.child("Coin").doubleValue();
        }
        // What is written reads back as itself (a whole real may come back as an integer once).
        const std::string written = tree.toJson();
        cdb::Value again;
        if (!cdb::Value::fromJson(written, again) || again.toJson() != written) std::abort();
    }
    const bool written = store.modify([](cdb::Value& t) {
        t.setChild("users/user_fuzz/Coin", cdb::Value(int64_t{1}));
        return true;
    }, error);
    if (!readable && written) std::abort();
    if (!readable) {
        std::ifstream in(path, std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (after != text) std::abort();  // a damaged database is kept as it was
    }
    return 0;
}
