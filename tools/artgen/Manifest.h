// The art manifest: every file the game loads by name, one line per name or
// per "%d" pattern with its range, kind, size and recipe. Header-only so the
// generator and the tests that guard the game's names read it the same way.
//
// Line format (fields separated by blanks, "..." quotes a field, \n in a
// quoted field is a line break, # starts a comment):
//   name  range  kind  size  recipe  key=value ...
//   cookery_%d.png  0-6  picture  40x56  token  colour={1}
// range: "-" for a plain name, "a-b" for one %d, "a-b,c-d" for two.
// kind: picture | sound | plist | font | runtime (written by the game itself).
// size: WxH in pixels for pictures, "-" otherwise. {1} and {2} in a value are
// replaced by the pattern's numbers.
#pragma once

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace artgen {

struct ManifestEntry {
    std::string pattern;
    int rangeCount = 0;
    int from[2] = {0, 0};
    int to[2] = {0, 0};
    std::string kind;
    int width = 0;
    int height = 0;
    std::string recipe;
    std::map<std::string, std::string> args;
    int line = 0;
};

// One file to make: an entry with its numbers filled in.
struct ManifestItem {
    std::string name;
    const ManifestEntry* entry = nullptr;
    int values[2] = {0, 0};
    std::map<std::string, std::string> args;  // placeholders replaced

    std::string arg(const std::string& key, const std::string& fallback = "") const {
        auto it = args.find(key);
        return it == args.end() ? fallback : it->second;
    }
    int intArg(const std::string& key, int fallback = 0) const {
        auto it = args.find(key);
        return it == args.end() ? fallback : std::atoi(it->second.c_str());
    }
    float floatArg(const std::string& key, float fallback = 0) const {
        auto it = args.find(key);
        return it == args.end() ? fallback : static_cast<float>(std::atof(it->second.c_str()));
    }
};

namespace manifest_detail {

inline std::vector<std::string> splitFields(const std::string& line, std::string& error) {
    std::vector<std::string> fields;
    std::string current;
    bool quoted = false, inField = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size()) {
                const char n = line[++i];
                current += n == 'n' ? '\n' : n;
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == '"') {
            quoted = inField = true;
        } else if (c == '#' && !inField) {
            break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inField) fields.push_back(current);
            current.clear();
            inField = false;
        } else {
            current += c;
            inField = true;
        }
    }
    if (quoted) error = "unterminated quote";
    if (inField) fields.push_back(current);
    return fields;
}

inline int countPlaceholders(const std::string& pattern) {
    int n = 0;
    for (size_t p = pattern.find("%d"); p != std::string::npos; p = pattern.find("%d", p + 2)) ++n;
    return n;
}

inline bool parseRange(const std::string& text, ManifestEntry& e) {
    if (text == "-") return true;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        if (e.rangeCount == 2) return false;
        int a = 0, b = 0;
        char dash = 0;
        std::stringstream ps(part);
        if (!(ps >> a >> dash >> b) || dash != '-' || b < a) return false;
        e.from[e.rangeCount] = a;
        e.to[e.rangeCount] = b;
        ++e.rangeCount;
    }
    return true;
}

inline std::string fill(const std::string& pattern, const int* values, int count) {
    std::string out;
    int used = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd' && used < count) {
            out += std::to_string(values[used++]);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

inline std::string substitute(const std::string& text, const int* values) {
    std::string out = text;
    for (int k = 0; k < 2; ++k) {
        const std::string key = "{" + std::to_string(k + 1) + "}";
        for (size_t p = out.find(key); p != std::string::npos; p = out.find(key, p)) {
            out.replace(p, key.size(), std::to_string(values[k]));
        }
    }
    return out;
}

}  // namespace manifest_detail

// Parses the manifest text; every malformed line adds one message to errors.
inline std::vector<ManifestEntry> parseManifest(const std::string& text, std::vector<std::string>& errors) {
    using namespace manifest_detail;
    std::vector<ManifestEntry> entries;
    std::stringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string error;
        std::vector<std::string> f = splitFields(line, error);
        if (f.empty() && error.empty()) continue;
        auto fail = [&](const std::string& why) {
            errors.push_back("manifest line " + std::to_string(number) + ": " + why);
        };
        if (!error.empty()) { fail(error); continue; }
        if (f.size() < 5) { fail("expected name range kind size recipe"); continue; }
        ManifestEntry e;
        e.line = number;
        e.pattern = f[0];
        e.kind = f[2];
        e.recipe = f[4];
        if (!parseRange(f[1], e)) { fail("bad range '" + f[1] + "'"); continue; }
        if (countPlaceholders(e.pattern) != e.rangeCount) { fail("range does not match the %d in the name"); continue; }
        if (e.kind != "picture" && e.kind != "sound" && e.kind != "plist" && e.kind != "font" && e.kind != "runtime") {
            fail("unknown kind '" + e.kind + "'");
            continue;
        }
        if (e.kind == "picture") {
            if (std::sscanf(f[3].c_str(), "%dx%d", &e.width, &e.height) != 2 || e.width <= 0 || e.height <= 0) {
                fail("a picture needs a size WxH");
                continue;
            }
        } else if (f[3] != "-") {
            fail("only pictures have a size");
            continue;
        }
        bool ok = true;
        for (size_t i = 5; i < f.size(); ++i) {
            const size_t eq = f[i].find('=');
            if (eq == std::string::npos || eq == 0) { fail("expected key=value, got '" + f[i] + "'"); ok = false; break; }
            e.args[f[i].substr(0, eq)] = f[i].substr(eq + 1);
        }
        if (ok) entries.push_back(e);
    }
    return entries;
}

inline std::vector<ManifestEntry> loadManifest(const std::string& path, std::vector<std::string>& errors) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        errors.push_back("cannot read manifest " + path);
        return {};
    }
    std::stringstream text;
    text << file.rdbuf();
    return parseManifest(text.str(), errors);
}

// Every file the entries stand for, in manifest order.
inline std::vector<ManifestItem> expandManifest(const std::vector<ManifestEntry>& entries) {
    using namespace manifest_detail;
    std::vector<ManifestItem> items;
    for (const ManifestEntry& e : entries) {
        const int outerFrom = e.rangeCount > 0 ? e.from[0] : 0, outerTo = e.rangeCount > 0 ? e.to[0] : 0;
        const int innerFrom = e.rangeCount > 1 ? e.from[1] : 0, innerTo = e.rangeCount > 1 ? e.to[1] : 0;
        for (int i = outerFrom; i <= outerTo; ++i) {
            for (int j = innerFrom; j <= innerTo; ++j) {
                ManifestItem item;
                item.entry = &e;
                item.values[0] = i;
                item.values[1] = j;
                item.name = fill(e.pattern, item.values, e.rangeCount);
                for (const auto& [key, value] : e.args) item.args[key] = substitute(value, item.values);
                items.push_back(item);
            }
        }
    }
    return items;
}

}  // namespace artgen
