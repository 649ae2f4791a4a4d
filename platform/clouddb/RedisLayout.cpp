/*
 * Turns collections, records and values into the key names and texts that the Lua functions work
 * on, and builds the calls to those functions. Every collection key starts with the tag from
 * tagOf, and the bucket comes from the record's name, so a record can be found again from its name
 * alone. typed and untyped are a pair: a change to one stored form needs the same change in the
 * other, and index set names contain that form too.
 */
#include "platform/clouddb/RedisLayout.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace platform::clouddb::layout {

const std::string kRootKey = "cloud:{root}";

// Redis Cluster hashes only the text inside the braces, so the keys of one bucket share a slot and
// one function call may touch them together. Bucket 3 of "users" gives "cloud:{users:3}".
std::string tagOf(const std::string& collection, int bucket) {
    return "cloud:{" + collection + ":" + std::to_string(bucket) + "}";
}
std::string recordPrefix(const std::string& c, int b) { return tagOf(c, b) + ":r:"; }
std::string memberSet(const std::string& c, int b) { return tagOf(c, b) + ":m"; }
std::string indexPrefix(const std::string& c, int b) { return tagOf(c, b) + ":i:"; }
std::string recordKey(const std::string& c, const std::string& r) { return recordPrefix(c, RedisBackend::bucketOf(r)) + r; }
std::string indexSet(const std::string& c, int b, const std::string& child, const std::string& typedValue) {
    return indexPrefix(c, b) + child + ":" + typedValue;
}

// The type letter keeps equal numbers of different types apart, also in index set names: the
// integer 5 is "i5" and the double 5 is "d5". An empty result, passed on to ludocloud_set, removes
// the path.
std::string typed(const Value& v) {
    switch (v.type()) {
        case Value::Type::Bool: return v.boolValue() ? "b1" : "b0";
        case Value::Type::Int64: return "i" + std::to_string(v.int64Value());
        case Value::Type::Double: {
            if (!std::isfinite(v.doubleValue())) return "";
            char text[40];
            // Seventeen significant digits are enough for a double to read back as exactly the
            // same value.
            std::snprintf(text, sizeof text, "d%.17g", v.doubleValue());
            return text;
        }
        case Value::Type::String: return "s" + v.stringValue();
        default: return "";
    }
}

bool untyped(const std::string& text, Value& out) {
    // A failed parse therefore leaves null in `out`, not its earlier value.
    out = Value();
    if (text.empty()) return true;
    const char* rest = text.c_str() + 1;
    const char* end = text.c_str() + text.size();
    switch (text[0]) {
        case 's': out = Value(std::string(rest, end)); return true;
        case 'i': {
            int64_t n = 0;
            const auto [stop, error] = std::from_chars(rest, end, n);
            // from_chars stops at the first character that does not fit, so "i12x" is refused
            // because `stop` falls short of `end`.
            if (rest == end || error != std::errc() || stop != end) return false;
            out = Value(n);
            return true;
        }
        case 'd': {
            char* stop = nullptr;
            errno = 0;
            const double d = std::strtod(rest, &stop);
            if (rest == end || stop != end || errno == ERANGE || !std::isfinite(d)) return false;
            out = Value(d);
            return true;
        }
        case 'b':
            if (text != "b0" && text != "b1") return false;
            out = Value(text == "b1");
            return true;
        default: return false;
    }
}

RedisCommand setCommand(const std::string& c, const std::string& r, const char* mode) {
    const int b = RedisBackend::bucketOf(r);
    // "2" counts the keys that follow, the record and the member set; the rest are arguments. The
    // number of indexed children comes last here, as the script uses it to find the caller's
    // pairs: with 2 children they begin at args[7].
    RedisCommand cmd = {"FCALL", "ludocloud_set", "2", recordPrefix(c, b) + r, memberSet(c, b), r, indexPrefix(c, b), mode,
                        std::to_string(std::size(RedisBackend::kIndexedChildren))};
    for (const char* child : RedisBackend::kIndexedChildren) cmd.emplace_back(child);
    return cmd;
}

RedisCommand recordsCommand(const std::string& setKey, const std::string& prefix) {
    return {"FCALL", "ludocloud_records", "1", setKey, prefix};
}

}  // namespace platform::clouddb::layout
