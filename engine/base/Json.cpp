/*
 * Parses text with picojson and reads the resulting tree through light views. A JsonValue pairs
 * shared ownership of the whole tree with a pointer to one node, so get() and at() copy no subtree
 * and a view may outlive the one it came from. A missing key or index gives a null node, which
 * later queries accept, so lookups can be chained without checks in between. The typed getters by
 * key go through get() and then the matching as...() method, where the conversion rules live.
 */
#include "Json.h"

#include <cctype>
#include <cmath>
#include <exception>
#include <limits>

#include "Log.h"

namespace engine {
namespace {

// The casts matter: tolower() is undefined for negative values, which a plain char can give for
// bytes outside ASCII.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Returns null for a node that is not an object, so callers need no check of their own. If several
// keys differ only in case and none matches exactly, the first in the map's sorted order wins:
// asking for "name" when "NAME" and "Name" exist gives "NAME".
const picojson::value* findMember(const picojson::value* node, const std::string& key) {
    if (!node || !node->is<picojson::object>()) return nullptr;
    const picojson::object& object = node->get<picojson::object>();
    const auto exact = object.find(key);
    if (exact != object.end()) return &exact->second;
    for (const auto& member : object)
        if (equalsIgnoringCase(member.first, key)) return &member.second;
    return nullptr;
}

bool isWhitespace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// document_ is declared before node_ and so is initialised first; the second initialiser relies on
// that to point into the tree at its final place on the heap.
JsonValue::JsonValue(picojson::value document)
    : document_(std::make_shared<picojson::value>(std::move(document))), node_(document_.get()) {}

bool parseJson(const std::string& text, JsonValue& out, std::string* error) {
    // Reset first, so a failed parse cannot leave an earlier result in out.
    out = JsonValue();
    picojson::value document;
    std::string message;
    try {
        auto end = picojson::parse(document, text.begin(), text.end(), &message);
        // picojson stops after the first complete value, so the rest is checked here: "{} " passes
        // and "{} x" is refused.
        if (message.empty()) {
            while (end != text.end() && isWhitespace(*end)) ++end;
            if (end != text.end()) message = "unexpected text after the JSON value";
        }
    } catch (const std::exception&) {
        // picojson throws for numbers too large for a double (1e999).
        message = "number out of range";
    }
    if (!message.empty()) {
        // picojson quotes the rest of the offending line: it can be long and hold private data.
        const size_t near = message.find(" near:");
        if (near != std::string::npos) message.resize(near);
        if (error) *error = message;
        log("JSON: cannot parse %zu bytes: %s", text.size(), message.c_str());
        return false;
    }
    out = JsonValue(std::move(document));
    return true;
}

JsonValue JsonValue::parse(const std::string& text) {
    JsonValue value;
    parseJson(text, value);
    return value;
}

bool JsonValue::isNull() const { return node_ && node_->is<picojson::null>(); }
bool JsonValue::isBool() const { return node_ && node_->is<bool>(); }
bool JsonValue::isNumber() const { return node_ && node_->is<double>(); }  // int64 counts as a number
bool JsonValue::isString() const { return node_ && node_->is<std::string>(); }
bool JsonValue::isArray() const { return node_ && node_->is<picojson::array>(); }
bool JsonValue::isObject() const { return node_ && node_->is<picojson::object>(); }

bool JsonValue::has(const std::string& key) const { return findMember(node_, key) != nullptr; }

JsonValue JsonValue::get(const std::string& key) const { return JsonValue(document_, findMember(node_, key)); }

// The names come in the map's sorted order, not in the order of the text.
std::vector<std::string> JsonValue::keys() const {
    std::vector<std::string> names;
    if (isObject())
        for (const auto& member : node_->get<picojson::object>()) names.push_back(member.first);
    return names;
}

std::string JsonValue::getString(const std::string& key, const std::string& fallback) const {
    return get(key).asString(fallback);
}
int JsonValue::getInt(const std::string& key, int fallback) const { return get(key).asInt(fallback); }
int64_t JsonValue::getInt64(const std::string& key, int64_t fallback) const { return get(key).asInt64(fallback); }
double JsonValue::getDouble(const std::string& key, double fallback) const { return get(key).asDouble(fallback); }
bool JsonValue::getBool(const std::string& key, bool fallback) const { return get(key).asBool(fallback); }

// A member of another type becomes an invalid value, whose size() is 0, so a loop over the result
// simply does not run.
JsonValue JsonValue::getArray(const std::string& key) const {
    JsonValue member = get(key);
    return member.isArray() ? member : JsonValue();
}

JsonValue JsonValue::getObject(const std::string& key) const {
    JsonValue member = get(key);
    return member.isObject() ? member : JsonValue();
}

size_t JsonValue::size() const {
    if (isArray()) return node_->get<picojson::array>().size();
    if (isObject()) return node_->get<picojson::object>().size();
    return 0;
}

JsonValue JsonValue::at(size_t index) const {
    if (!isArray()) return JsonValue();
    const picojson::array& elements = node_->get<picojson::array>();
    // The new view shares document_, so the element stays alive with it. An index equal to the
    // size is already out of range.
    return index < elements.size() ? JsonValue(document_, &elements[index]) : JsonValue();
}

std::string JsonValue::asString(const std::string& fallback) const {
    return isString() ? node_->get<std::string>() : fallback;
}

int64_t JsonValue::asInt64(int64_t fallback) const {
    if (!isNumber()) return fallback;
    // Integers are returned without passing through double, which is exact only up to 2^53:
    // 9007199254740993 would otherwise come back as 9007199254740992.
    if (node_->is<int64_t>()) return node_->get<int64_t>();
    const double d = node_->get<double>();
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return fallback;
    // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2. The range test above
    // is needed because casting a double that does not fit is undefined.
    return static_cast<int64_t>(d);
}

int JsonValue::asInt(int fallback) const {
    if (!isNumber()) return fallback;
    if (node_->is<int64_t>()) {
        const int64_t v = node_->get<int64_t>();
        // Checked before narrowing, so with a 32-bit int 3000000000 gives the fallback instead of
        // a wrapped number.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return fallback;
        return static_cast<int>(v);
    }
    const double d = node_->get<double>();
    // The bounds lie one beyond the int range because the cast truncates: with a 32-bit int,
    // 2147483647.9 still gives 2147483647, while 2147483648.0 gives the fallback. The negated form
    // also sends NaN to the fallback.
    if (!(d > double(std::numeric_limits<int>::min()) - 1.0 && d < double(std::numeric_limits<int>::max()) + 1.0))
        return fallback;
    return static_cast<int>(d);
}

double JsonValue::asDouble(double fallback) const {
    if (!isNumber()) return fallback;
    // picojson's get<double>() on an integer rewrites the node in place; read integers as integers.
    if (node_->is<int64_t>()) return static_cast<double>(node_->get<int64_t>());
    return node_->get<double>();
}

// Nothing is converted to a boolean: the number 1 and the string "true" both give the fallback.
bool JsonValue::asBool(bool fallback) const { return isBool() ? node_->get<bool>() : fallback; }

std::string JsonValue::toText() const { return node_ ? node_->to_str() : "null"; }

std::string JsonValue::serialize(bool pretty) const { return node_ ? node_->serialize(pretty) : "null"; }

picojson::value jsonNumber(double value) {
    if (!std::isfinite(value)) return picojson::value();
    return picojson::value(value);
}

// Stored as an integer rather than a double, so large values keep all their digits when written
// out.
picojson::value jsonInt(int64_t value) { return picojson::value(value); }

std::string serializeJson(const picojson::value& value, bool pretty) { return value.serialize(pretty); }

}  // namespace engine
