#include "ParticlePlist.h"

#include <cctype>
#include <cstdlib>

namespace engine {

const PlistValue* PlistValue::find(const std::string& key) const {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

double PlistValue::asNumber(double fallback) const {
    switch (type) {
        case Type::Real:
        case Type::Integer: return number;
        case Type::Boolean: return boolean ? 1 : 0;
        case Type::String: {
            const char* begin = text.c_str();
            char* end = nullptr;
            const double v = std::strtod(begin, &end);
            if (end == begin) return fallback;
            while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
            return *end ? fallback : v;
        }
        default: return fallback;
    }
}

namespace {

class PlistReader {
public:
    explicit PlistReader(const std::string& xml) : s_(xml) {}

    bool read(PlistValue& root, std::string& error) {
        skipProlog();
        std::string name;
        bool selfClosing = false;
        if (!openTag(name, selfClosing)) return fail(error, "no root element");
        if (name == "plist") {
            if (selfClosing) return fail(error, "empty plist");
            skipMisc();
            if (!value(root)) return fail(error, error_);
            skipMisc();
            if (!closeTag("plist")) return fail(error, "missing </plist>");
        } else {
            // Some tools write a bare <dict> document; accept it.
            if (!valueFromTag(name, selfClosing, root)) return fail(error, error_);
        }
        skipMisc();
        if (pos_ != s_.size()) return fail(error, "text after the document");
        return true;
    }

private:
    bool fail(std::string& error, const std::string& why) {
        error = why + " (at byte " + std::to_string(pos_) + ")";
        return false;
    }
    bool setError(const std::string& why) {
        if (error_.empty()) error_ = why;
        return false;
    }

    bool startsWith(const char* lit) const { return s_.compare(pos_, std::char_traits<char>::length(lit), lit) == 0; }

    void skipSpace() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }

    // Whitespace, comments and processing instructions.
    void skipMisc() {
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                const size_t end = s_.find("-->", pos_ + 4);
                pos_ = end == std::string::npos ? s_.size() : end + 3;
            } else if (startsWith("<?")) {
                const size_t end = s_.find("?>", pos_ + 2);
                pos_ = end == std::string::npos ? s_.size() : end + 2;
            } else {
                return;
            }
        }
    }

    void skipProlog() {
        for (;;) {
            skipMisc();
            if (!startsWith("<!DOCTYPE")) return;
            const size_t end = s_.find('>', pos_);
            pos_ = end == std::string::npos ? s_.size() : end + 1;
        }
    }

    // Reads "<name attrs>" or "<name/>"; attributes are skipped.
    bool openTag(std::string& name, bool& selfClosing) {
        skipMisc();
        if (pos_ >= s_.size() || s_[pos_] != '<' || startsWith("</")) return false;
        ++pos_;
        name.clear();
        while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_' || s_[pos_] == '-'))
            name += s_[pos_++];
        if (name.empty()) return false;
        char quote = 0;
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                selfClosing = pos_ > 0 && s_[pos_ - 1] == '/';
                ++pos_;
                return true;
            }
            ++pos_;
        }
        return false;
    }

    bool closeTag(const std::string& name) {
        skipMisc();
        const std::string tag = "</" + name;
        if (!startsWith(tag.c_str())) return false;
        pos_ += tag.size();
        skipSpace();
        if (pos_ >= s_.size() || s_[pos_] != '>') return false;
        ++pos_;
        return true;
    }

    // Character data up to the next '<', entities decoded; CDATA sections kept verbatim.
    bool text(std::string& out) {
        out.clear();
        while (pos_ < s_.size()) {
            if (startsWith("<![CDATA[")) {
                const size_t end = s_.find("]]>", pos_ + 9);
                if (end == std::string::npos) return setError("unterminated CDATA");
                out.append(s_, pos_ + 9, end - pos_ - 9);
                pos_ = end + 3;
                continue;
            }
            if (startsWith("<!--")) {
                const size_t end = s_.find("-->", pos_ + 4);
                if (end == std::string::npos) return setError("unterminated comment");
                pos_ = end + 3;
                continue;
            }
            const char c = s_[pos_];
            if (c == '<') return true;
            if (c == '&') {
                static const struct { const char* entity; char ch; } kEntities[] = {
                    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
                bool matched = false;
                for (const auto& e : kEntities) {
                    if (startsWith(e.entity)) {
                        out += e.ch;
                        pos_ += std::char_traits<char>::length(e.entity);
                        matched = true;
                        break;
                    }
                }
                if (!matched) {
                    if (!numericEntity(out)) return setError("unknown entity");
                }
                continue;
            }
            out += c;
            ++pos_;
        }
        return setError("unterminated element");
    }

    // &#NN; or &#xNN; written out as UTF-8.
    bool numericEntity(std::string& out) {
        if (!startsWith("&#")) return false;
        size_t p = pos_ + 2;
        const bool hex = p < s_.size() && (s_[p] == 'x' || s_[p] == 'X');
        if (hex) ++p;
        const size_t end = s_.find(';', p);
        if (end == std::string::npos || end == p || end - p > 8) return false;
        char* stop = nullptr;
        const std::string digits = s_.substr(p, end - p);
        const unsigned long cp = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
        if (*stop || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
        pos_ = end + 1;
        return true;
    }

    bool value(PlistValue& out) {
        std::string name;
        bool selfClosing = false;
        if (!openTag(name, selfClosing)) return setError("expected a value element");
        return valueFromTag(name, selfClosing, out);
    }

    bool number(const std::string& body, PlistValue& out) {
        std::string trimmed = body;
        while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) trimmed.pop_back();
        size_t start = 0;
        while (start < trimmed.size() && std::isspace(static_cast<unsigned char>(trimmed[start]))) ++start;
        trimmed = trimmed.substr(start);
        char* end = nullptr;
        out.number = std::strtod(trimmed.c_str(), &end);
        out.text = trimmed;
        if (trimmed.empty() || *end) return setError("bad number '" + trimmed + "'");
        return true;
    }

    bool valueFromTag(const std::string& name, bool selfClosing, PlistValue& out) {
        if (++depth_ > 64) return setError("nested too deep");
        const bool ok = valueBody(name, selfClosing, out);
        --depth_;
        return ok;
    }

    bool valueBody(const std::string& name, bool selfClosing, PlistValue& out) {
        if (name == "true" || name == "false") {
            out.type = PlistValue::Type::Boolean;
            out.boolean = name == "true";
            return selfClosing || closeTag(name) || setError("bad <" + name + ">");
        }
        if (name == "dict") {
            out.type = PlistValue::Type::Dict;
            if (selfClosing) return true;
            for (;;) {
                skipMisc();
                if (startsWith("</")) return closeTag("dict") || setError("bad </dict>");
                std::string tag;
                bool emptyKey = false;
                if (!openTag(tag, emptyKey) || tag != "key") return setError("expected <key> in <dict>");
                std::string key;
                if (!emptyKey && (!text(key) || !closeTag("key"))) return setError("bad <key>");
                PlistValue item;
                if (!value(item)) return false;
                out.dict[key] = std::move(item);
            }
        }
        if (name == "array") {
            out.type = PlistValue::Type::Array;
            if (selfClosing) return true;
            for (;;) {
                skipMisc();
                if (startsWith("</")) return closeTag("array") || setError("bad </array>");
                PlistValue item;
                if (!value(item)) return false;
                out.array.push_back(std::move(item));
            }
        }
        const struct { const char* tag; PlistValue::Type type; } kScalars[] = {
            {"string", PlistValue::Type::String}, {"real", PlistValue::Type::Real},
            {"integer", PlistValue::Type::Integer}, {"data", PlistValue::Type::Data},
            {"date", PlistValue::Type::Date}};
        for (const auto& scalar : kScalars) {
            if (name != scalar.tag) continue;
            out.type = scalar.type;
            std::string body;
            if (!selfClosing && (!text(body) || !closeTag(name))) return setError("bad <" + name + ">");
            if (scalar.type == PlistValue::Type::Real || scalar.type == PlistValue::Type::Integer) return number(body, out);
            out.text = body;
            return true;
        }
        return setError("unknown element <" + name + ">");
    }

    const std::string& s_;
    size_t pos_ = 0;
    int depth_ = 0;
    std::string error_;
};

}  // namespace

bool parsePlist(const std::string& xml, PlistValue& root, std::string& error) {
    PlistValue parsed;
    PlistReader reader(xml);
    if (!reader.read(parsed, error)) return false;
    root = std::move(parsed);
    return true;
}

}  // namespace engine
