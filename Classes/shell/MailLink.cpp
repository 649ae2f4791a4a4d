/*
 * Assembles a mailto link from parts that are each percent-encoded byte by byte before being
 * joined.
 */
#include "shell/MailLink.h"

#include <cctype>

namespace {
std::string encode(const std::string& text, const char* keep) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // The unsigned value is needed because isalnum is undefined for negative chars and the
        // nibbles index kHex. A space becomes %20, and a two-byte UTF-8 letter becomes two
        // escapes.
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool unreserved = std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
        bool kept = unreserved;
        for (const char* k = keep; !kept && *k; ++k) kept = (ch == *k);
        if (kept) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}
}  // namespace

std::string percentEncode(const std::string& text) { return encode(text, ""); }

std::string buildMailLink(const std::string& address, const std::string& subject, const std::string& body) {
    // The separators are added after encoding, so an "&" inside the subject arrives as %26 and
    // cannot start a new field.
    return "mailto:" + encode(address, "@+") + "?subject=" + percentEncode(subject) +
           "&body=" + percentEncode(body);
}
