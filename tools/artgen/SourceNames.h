// Finds the asset names a C++ source file asks for: string literals ending in
// a picture, particle, sound or font extension, outside comments. Used by the
// test that keeps the manifest in step with the game's code.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace artgen {

// The text has its escapes resolved, except in raw strings, and line counts from 1 and refers to
// where the literal starts.
struct SourceLiteral {
    std::string text;
    int line = 0;
};

// Compares without regard to case and needs at least one character before the extension: "A.PNG"
// passes, ".png" alone does not.
inline bool endsWithAssetExtension(const std::string& text) {
    static const char* const extensions[] = {".png", ".jpg", ".plist", ".mp3", ".m4a", ".wav", ".ttf"};
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* ext : extensions) {
        const std::string e = ext;
        if (lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0) return true;
    }
    return false;
}

// Every string literal of the source, comments and character literals skipped.
inline std::vector<SourceLiteral> stringLiterals(const std::string& src) {
    // Scans once from front to back, and each branch consumes a whole comment or literal. That way
    // quotes inside comments, and comment marks inside strings, are never taken for the real
    // thing.
    std::vector<SourceLiteral> out;
    int line = 1;
    size_t i = 0;
    const size_t n = src.size();
    // Moves forward to a position while counting the newlines passed, so that line stays right
    // across block comments and raw strings.
    auto advance = [&](size_t to) {
        for (; i < to && i < n; ++i) {
            if (src[i] == '\n') ++line;
        }
    };
    while (i < n) {
        const char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            // Stops on the newline itself, which the last branch of the loop then counts.
            advance(src.find('\n', i) == std::string::npos ? n : src.find('\n', i));
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            const size_t end = src.find("*/", i + 2);
            advance(end == std::string::npos ? n : end + 2);
        } else if (c == 'R' && i + 1 < n && src[i + 1] == '"' && (i == 0 || !std::isalnum(static_cast<unsigned char>(src[i - 1])))) {
            // The characters between the quote and the bracket are the raw string's delimiter, and
            // only a bracket, the same delimiter and a quote end it. For R"x(a"b)x" the closing
            // text is )x", so the quote after a is kept as content.
            const size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
            const size_t end = src.find(close, open + 1);
            const size_t stop = end == std::string::npos ? n : end;
            // Stored before advance, while line still names the start of the literal. Without a
            // closing mark the text runs to the end of the source.
            out.push_back({src.substr(open + 1, stop - open - 1), line});
            advance(end == std::string::npos ? n : end + close.size());
        } else if (c == '"' || c == '\'') {
            // Character literals go through the same steps but are not stored; reading them
            // matters because '"' would otherwise open a string.
            const int startLine = line;
            std::string text;
            ++i;
            while (i < n && src[i] != c && src[i] != '\n') {
                if (src[i] == '\\' && i + 1 < n) {
                    const char e = src[++i];
                    // Only \n and \t are translated. Any other escape keeps the character after
                    // the backslash, so an escaped quote becomes part of the text and does not end
                    // it.
                    text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    text += src[i];
                }
                ++i;
            }
            ++i;
            if (c == '"') out.push_back({text, startLine});
        } else {
            if (c == '\n') ++line;
            ++i;
        }
    }
    return out;
}

// Keeps source order and repeats, and names with conversions such as "Dice_%d.png" come back
// unfilled, ready for matchesPattern.
inline std::vector<SourceLiteral> assetNames(const std::string& src) {
    std::vector<SourceLiteral> names;
    for (SourceLiteral& lit : stringLiterals(src)) {
        if (endsWithAssetExtension(lit.text)) names.push_back(lit);
    }
    return names;
}

namespace source_names_detail {

// One piece of a name pattern: literal text, a run of digits (%d) or any text (%s).
struct Piece {
    enum Kind { Text, Digits, Anything } kind;
    std::string text;
};

// Splits "Dice_%d_%d.png" into "Dice_", digits, "_", digits, ".png". Neighbouring plain characters
// join into one piece, and "%%" adds a single percent sign to it.
inline std::vector<Piece> pieces(const std::string& pattern) {
    std::vector<Piece> out;
    auto addText = [&](char c) {
        if (out.empty() || out.back().kind != Piece::Text) out.push_back({Piece::Text, ""});
        out.back().text += c;
    };
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            addText(pattern[i]);
        } else if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            addText('%');
            ++i;
        } else {
            // Skips flags, width, precision and l, so "%02d" is read as a d. A percent sign with
            // nothing after it counts as %s.
            size_t j = i + 1;
            while (j < pattern.size() && std::string("-+ #0123456789.l").find(pattern[j]) != std::string::npos) ++j;
            const char conv = j < pattern.size() ? pattern[j] : 's';
            out.push_back({conv == 'd' || conv == 'i' || conv == 'u' ? Piece::Digits : Piece::Anything, ""});
            i = j;
        }
    }
    return out;
}

// Tries to match the pieces from p on against name from at on, and succeeds only if the whole name
// is used up. at never passes name.size(), which compare needs, as it throws beyond that.
inline bool matchFrom(const std::vector<Piece>& ps, size_t p, const std::string& name, size_t at) {
    if (p == ps.size()) return at == name.size();
    const Piece& piece = ps[p];
    if (piece.kind == Piece::Text) {
        return name.compare(at, piece.text.size(), piece.text) == 0 && matchFrom(ps, p + 1, name, at + piece.text.size());
    }
    // A conversion takes at least one character, so "Dice_%d.png" does not match "Dice_.png".
    // Shorter runs are tried first, and longer ones follow if the remaining pieces fail.
    for (size_t end = at + 1; end <= name.size(); ++end) {
        // Once a character is not a digit, every longer run would contain it too, so the search
        // can stop.
        if (piece.kind == Piece::Digits && !std::isdigit(static_cast<unsigned char>(name[end - 1]))) return false;
        if (matchFrom(ps, p + 1, name, end)) return true;
    }
    return false;
}

}  // namespace source_names_detail

// Whether name is one that a name with printf conversions ("Dice_%d_%d.png")
// can be filled into.
inline bool matchesPattern(const std::string& pattern, const std::string& name) {
    return source_names_detail::matchFrom(source_names_detail::pieces(pattern), 0, name, 0);
}

// Steps over two characters at a time so that both halves of "%%" are passed together: "50%%.png"
// has no conversion, "50%%_%d.png" has one.
inline bool hasConversion(const std::string& name) {
    for (size_t p = name.find('%'); p != std::string::npos; p = name.find('%', p + 2)) {
        if (p + 1 < name.size() && name[p + 1] != '%') return true;
    }
    return false;
}

}  // namespace artgen
