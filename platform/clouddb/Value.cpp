/*
 * Keeps a tree of typed values, edits it by slash-separated path and converts it to and from JSON
 * text through picojson. A read walks from map to map and hands back a reference into the tree, or
 * to a shared null on a miss. A write recurses down the same path, creates parents as needed and
 * prunes emptied maps on the way back up. The JSON reader drops nulls and empty maps too, so a
 * loaded tree has the same shape as one built by path.
 */
#include "platform/clouddb/Value.h"

#include <picojson.h>

#include <cmath>
#include <exception>
#include <vector>

namespace platform::clouddb {

namespace {
// The accessors below return references, so a miss or a wrong type needs an object that outlives
// the call.
const Value kNull;
const std::string kEmptyString;
const Value::Map kEmptyMap;

// Integers keep their own JSON type, so those beyond 2^53 lose no digits. A whole double such as
// 5.0 is written as 5 and reads back as Int64, which doubleValue() still answers as 5.0.
picojson::value toPico(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null: return picojson::value();
        case Value::Type::Bool: return picojson::value(v.boolValue());
        case Value::Type::Int64: return picojson::value(v.int64Value());
        // JSON has no infinity or NaN (the writer would throw): such a number is stored as null.
        case Value::Type::Double:
            return std::isfinite(v.doubleValue()) ? picojson::value(v.doubleValue()) : picojson::value();
        case Value::Type::String: return picojson::value(v.stringValue());
        case Value::Type::Map: {
            picojson::object o;
            for (const auto& [k, c] : v.mapValue()) o[k] = toPico(c);
            return picojson::value(o);
        }
    }
    return picojson::value();
}

Value fromPico(const picojson::value& p) {
    if (p.is<bool>()) return Value(p.get<bool>());
    // Must come before the double test, because picojson also reports an integer as a double.
    if (p.is<int64_t>()) return Value(p.get<int64_t>());
    if (p.is<double>()) return Value(p.get<double>());
    if (p.is<std::string>()) return Value(p.get<std::string>());
    if (p.is<picojson::object>()) {
        Value::Map m;
        for (const auto& [k, c] : p.get<picojson::object>()) {
            Value child = fromPico(c);
            if (!child.isNull()) m[k] = std::move(child);
        }
        // Collapsing works from the leaves up: {"a":{"b":null}} makes "a" null, then the whole
        // value null.
        return m.empty() ? Value() : Value(std::move(m));
    }
    if (p.is<picojson::array>()) {
        // The database has no arrays: it stores them as maps keyed "0", "1", ...
        Value::Map m;
        const auto& a = p.get<picojson::array>();
        for (size_t i = 0; i < a.size(); ++i) {
            Value child = fromPico(a[i]);
            // A skipped null keeps its index: ["x",null,"y"] becomes {"0":"x","2":"y"}. Keys sort
            // as text, so "10" comes before "2".
            if (!child.isNull()) m[std::to_string(i)] = std::move(child);
        }
        return m.empty() ? Value() : Value(std::move(m));
    }
    return Value();
}
}  // namespace

// An empty path or "/" gives no parts, which makes child() return the value itself and setChild()
// replace it whole.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : path) {
        if (c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

const std::string& Value::stringValue() const { return isString() ? string_ : kEmptyString; }
const Value::Map& Value::mapValue() const { return isMap() ? map_ : kEmptyMap; }

// The reference points into this tree and holds only until that entry is removed or its parent
// replaced.
const Value& Value::child(const std::string& path) const {
    const Value* v = this;
    for (const auto& key : splitPath(path)) {
        if (!v->isMap()) return kNull;
        const auto it = v->map_.find(key);
        if (it == v->map_.end()) return kNull;
        v = &it->second;
    }
    return *v;
}

bool Value::hasChild(const std::string& key) const { return !child(key).isNull(); }

// Each level reports whether it became null so that its caller can erase it. Removing "a/b" from
// {"a":{"b":1}} nulls the 1, erases "b", finds "a" empty, erases it and leaves the root null.
bool Value::setAt(Value& v, const std::vector<std::string>& keys, size_t i, Value&& value) {
    if (i == keys.size()) {
        v = std::move(value);
        if (v.isMap() && v.map_.empty()) v = Value();  // an empty map is no value
        return v.isNull();
    }
    if (!v.isMap()) {
        // Without this exit, a removal of "a/b" where "a" is 5 would turn the 5 into a map and
        // lose it.
        if (value.isNull()) return v.isNull();  // removing below a scalar: nothing is there
        v = Value(Map{});
    }
    // This creates a missing key as null, even for a removal; the erase below takes it out again.
    Value& child = v.map_[keys[i]];
    if (setAt(child, keys, i + 1, std::move(value))) v.map_.erase(keys[i]);
    if (v.map_.empty()) {
        v = Value();
        return true;
    }
    return false;
}

void Value::setChild(const std::string& path, Value value) {
    const auto keys = splitPath(path);
    setAt(*this, keys, 0, std::move(value));
}

std::string Value::toJson() const { return toPico(*this).serialize(); }

bool Value::fromJson(const std::string& text, Value& out, std::string* error) {
    picojson::value p;
    std::string err;
    // The parser throws on a number beyond a double (1e999): that is a file error like any other.
    try {
        const auto end = picojson::parse(p, text.begin(), text.end(), &err);
        // The parser stops after the first value, so "1 2" parses as 1 and is refused here, while
        // trailing blanks pass.
        if (err.empty() && text.find_first_not_of(" \t\r\n", static_cast<size_t>(end - text.begin())) != std::string::npos) {
            err = "text after the value";
        }
    } catch (const std::exception& e) {
        err = std::string("a number is out of range") + (*e.what() ? ": " : "") + e.what();
    }
    if (!err.empty()) {
        if (error) *error = err;
        return false;
    }
    out = fromPico(p);
    return true;
}

// Types must match first, so Int64 1 differs from Double 1.0. A NaN differs from itself.
bool Value::operator==(const Value& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Null: return true;
        case Type::Bool: return bool_ == o.bool_;
        case Type::Int64: return int_ == o.int_;
        case Type::Double: return double_ == o.double_;
        case Type::String: return string_ == o.string_;
        case Type::Map: return map_ == o.map_;
    }
    return false;
}

}  // namespace platform::clouddb
