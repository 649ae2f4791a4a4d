// Where the tree lives on a Redis server and how its values are written there, shared by the
// cloud client and by the service that answers devices' cloud requests, so both read and write
// the same records. See RedisBackend.h and RedisFunctions.cpp for the layout itself.
#pragma once
#include <string>

#include "platform/clouddb/RedisBackend.h"
#include "platform/clouddb/Value.h"

namespace platform::clouddb::layout {

// The hash of top-level values (single values and counters).
extern const std::string kRootKey;

std::string tagOf(const std::string& collection, int bucket);
std::string recordPrefix(const std::string& collection, int bucket);
std::string memberSet(const std::string& collection, int bucket);
std::string indexPrefix(const std::string& collection, int bucket);
// The Redis key of one record of a collection.
std::string recordKey(const std::string& collection, const std::string& record);

// A value as stored: a type letter and the text. Empty for what the tree cannot hold (null, a
// map, a number JSON has no text for).
std::string typed(const Value& v);
// False for a text that no value is stored as: a number must be the whole text after its letter.
bool untyped(const std::string& text, Value& out);

// Sets a record's fields through ludocloud_set (mode "set" or "create"); the caller appends
// (path, typed value or "" to remove) pairs.
RedisCommand setCommand(const std::string& collection, const std::string& record, const char* mode);
// The records named by a member or index set, answered as key, fields, key, fields...
RedisCommand recordsCommand(const std::string& setKey, const std::string& prefix);
// The index set of the records of one bucket whose indexed child holds `typedValue`.
std::string indexSet(const std::string& collection, int bucket, const std::string& child, const std::string& typedValue);

}  // namespace platform::clouddb::layout
