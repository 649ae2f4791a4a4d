// XML property lists, the format 2-D particle editors save their emitters in, read with libplist
// into a plain value tree: dict, array, string, real, integer, boolean, data (kept as base64) and
// date. A document that is not well formed, or nests deeper than an emitter ever does, gives false
// and a reason, never a partial tree.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace engine {

struct PlistValue {
    enum class Type { None, Dict, Array, String, Real, Integer, Boolean, Data, Date };
    Type type = Type::None;
    std::string text;  // string, data (base64 as written), date, and the literal of numbers
    double number = 0;
    bool boolean = false;
    std::map<std::string, PlistValue> dict;
    std::vector<PlistValue> array;

    const PlistValue* find(const std::string& key) const;
    // A number from real, integer, boolean or numeric string values; `fallback` for anything else.
    double asNumber(double fallback) const;
    // The same as an int; false (and `out` untouched) when it is no number or outside int's range.
    bool asInt(int& out) const;
};

bool parsePlist(const std::string& xml, PlistValue& root, std::string& error);

}  // namespace engine
