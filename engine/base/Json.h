// A small, forgiving reader over picojson: object keys match without regard to case (an exact
// spelling wins), and every typed getter takes the value to use when the key is missing or holds
// another type. Malformed text never throws: parse gives an invalid value and one log line.
#pragma once
#include <picojson.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class JsonValue {
public:
    JsonValue() = default;  // invalid: what a missing key or a failed parse gives
    explicit JsonValue(picojson::value document);

    // Parses a whole text (nothing but whitespace may follow the value).
    static JsonValue parse(const std::string& text);

    bool isValid() const { return node_ != nullptr; }
    bool isNull() const;
    bool isBool() const;
    bool isNumber() const;
    bool isString() const;
    bool isArray() const;
    bool isObject() const;

    // Members of an object.
    bool has(const std::string& key) const;
    JsonValue get(const std::string& key) const;
    std::vector<std::string> keys() const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    int getInt(const std::string& key, int fallback = 0) const;
    int64_t getInt64(const std::string& key, int64_t fallback = 0) const;
    double getDouble(const std::string& key, double fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    JsonValue getArray(const std::string& key) const;   // invalid unless an array
    JsonValue getObject(const std::string& key) const;  // invalid unless an object

    // Elements of an array; size() also counts the members of an object.
    size_t size() const;
    JsonValue at(size_t index) const;

    // This value itself. Numbers convert between integer and real; a real outside the target range,
    // or any other type, gives the fallback.
    std::string asString(const std::string& fallback = "") const;
    int asInt(int fallback = 0) const;
    int64_t asInt64(int64_t fallback = 0) const;
    double asDouble(double fallback = 0) const;
    bool asBool(bool fallback = false) const;

    // The text form: a string is itself, anything else its JSON text; an invalid value is "null".
    std::string toText() const;
    std::string serialize(bool pretty = false) const;

    const picojson::value* native() const { return node_; }

private:
    JsonValue(std::shared_ptr<const picojson::value> document, const picojson::value* node)
        : document_(std::move(document)), node_(node) {}

    std::shared_ptr<const picojson::value> document_;  // keeps the parsed tree alive for every view
    const picojson::value* node_ = nullptr;
};

// Parse with a result flag; `error` (if given) receives picojson's message.
bool parseJson(const std::string& text, JsonValue& out, std::string* error = nullptr);

// Building JSON for other modules: picojson's own object and array, plus number makers that never
// throw (picojson throws on NaN and infinity; those become null, which JSON can hold).
using JsonObject = picojson::object;
using JsonArray = picojson::array;
picojson::value jsonNumber(double value);
picojson::value jsonInt(int64_t value);
std::string serializeJson(const picojson::value& value, bool pretty = false);

}  // namespace engine
