// A reader for XML property lists, the format 2-D particle editors save their emitters in:
// dict, array, key, string, real, integer, true, false, data and date, with the five XML entities.
// A document that is not well formed gives false and a reason, never a partial tree.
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
};

bool parsePlist(const std::string& xml, PlistValue& root, std::string& error);

}  // namespace engine
