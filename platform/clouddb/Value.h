// A value of the cloud database's tree: null, bool, 64-bit integer, double, text or a map of
// named children kept in key order. Converts to and from JSON text for the file store.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform::clouddb {

class Value {
public:
    enum class Type { Null, Bool, Int64, Double, String, Map };
    using Map = std::map<std::string, Value>;

    Value() = default;
    Value(bool b) : type_(Type::Bool), bool_(b) {}                          // NOLINT
    Value(int64_t i) : type_(Type::Int64), int_(i) {}                       // NOLINT
    Value(int i) : type_(Type::Int64), int_(i) {}                           // NOLINT
    Value(double d) : type_(Type::Double), double_(d) {}                    // NOLINT
    Value(const char* s) : type_(Type::String), string_(s) {}               // NOLINT
    Value(std::string s) : type_(Type::String), string_(std::move(s)) {}    // NOLINT
    Value(Map m) : type_(Type::Map), map_(std::move(m)) {}                  // NOLINT

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isInt64() const { return type_ == Type::Int64; }
    bool isDouble() const { return type_ == Type::Double; }
    bool isString() const { return type_ == Type::String; }
    bool isMap() const { return type_ == Type::Map; }

    // Each getter answers the neutral value (false, 0, empty) for another type.
    bool boolValue() const { return isBool() && bool_; }
    int64_t int64Value() const { return isInt64() ? int_ : 0; }
    double doubleValue() const { return isDouble() ? double_ : isInt64() ? static_cast<double>(int_) : 0; }
    const std::string& stringValue() const;
    const Map& mapValue() const;

    // Children by slash-separated path ("users/user_1/Coin"); null when absent.
    const Value& child(const std::string& path) const;
    // Sets the value at `path`, turning null or scalar parents into maps; a null value removes
    // the entry, and maps left empty disappear with it, as in the database.
    void setChild(const std::string& path, Value value);
    bool hasChild(const std::string& key) const;

    std::string toJson() const;
    // False (and `out` untouched) when `text` is not one JSON value (text after it included).
    static bool fromJson(const std::string& text, Value& out, std::string* error = nullptr);

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    // Returns true when `v` became null and should leave its parent.
    static bool setAt(Value& v, const std::vector<std::string>& keys, size_t i, Value&& value);

    Type type_ = Type::Null;
    bool bool_ = false;
    int64_t int_ = 0;
    double double_ = 0;
    std::string string_;
    Map map_;
};

// Splits "a/b//c/" into {"a", "b", "c"}.
std::vector<std::string> splitPath(const std::string& path);

}  // namespace platform::clouddb
