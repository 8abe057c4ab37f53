#include "library/RegexScan.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vorn {
namespace {

constexpr size_t kNone = std::string_view::npos;

constexpr MatchStarts::Syntax kGrammars = std::regex_constants::ECMAScript | std::regex_constants::basic |
                                          std::regex_constants::extended | std::regex_constants::awk |
                                          std::regex_constants::grep | std::regex_constants::egrep;

// Index past the bracket expression opening at `open`, or kNone when it does
// not plainly end at its first unescaped "]" (a leading "]", or a nested
// "[" as in "[[:alpha:]]").
size_t bracketEnd(std::string_view pattern, size_t open) {
    size_t at = open + 1;
    if (at < pattern.size() && pattern[at] == '^') ++at;
    if (at < pattern.size() && pattern[at] == ']') return kNone;
    for (; at < pattern.size(); ++at) {
        if (pattern[at] == '\\') {
            ++at;
            continue;
        }
        if (pattern[at] == '[') return kNone;
        if (pattern[at] == ']') return at + 1;
    }
    return kNone;
}

// Index past the group opening at `open`, or kNone.
size_t groupEnd(std::string_view pattern, size_t open) {
    size_t depth = 0;
    for (size_t at = open; at < pattern.size(); ++at) {
        char c = pattern[at];
        if (c == '\\') {
            ++at;
        } else if (c == '[') {
            size_t end = bracketEnd(pattern, at);
            if (end == kNone) return kNone;
            at = end - 1;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return at + 1;
        }
    }
    return kNone;
}

// The length of the atom at `at` when it always consumes exactly one
// character (a literal, a class escape such as "\d", an escaped symbol, a
// bracket expression), else 0.
size_t singleCharacterLength(std::string_view pattern, size_t at) {
    if (at >= pattern.size()) return 0;
    char c = pattern[at];
    if (c == '[') {
        size_t end = bracketEnd(pattern, at);
        return end == kNone ? 0 : end - at;
    }
    if (c == '\\') {
        if (at + 1 >= pattern.size()) return 0;
        auto escaped = static_cast<unsigned char>(pattern[at + 1]);
        if (escaped != 0 && std::strchr("dDwWsSnrtfv", escaped)) return 2;
        bool alphanumeric = (escaped >= '0' && escaped <= '9') || (escaped >= 'a' && escaped <= 'z') ||
                            (escaped >= 'A' && escaped <= 'Z');
        return alphanumeric ? 0 : 2; // "\b", back references and the like are not characters
    }
    if (c == 0 || std::strchr("^$.*+?()[]{}|", c)) return 0;
    return 1;
}

// True when what ends at `after` may be repeated zero times.
bool mayBeSkipped(std::string_view pattern, size_t after) {
    return after < pattern.size() && (pattern[after] == '?' || pattern[after] == '*' || pattern[after] == '{');
}

// The text of the atom that every match of an ECMAScript pattern begins
// with, or empty when the pattern does not plainly show one: it has no
// alternatives anywhere, and its first atom, possibly inside leading groups,
// consumes one character and is neither optional nor inside an optional group.
std::string_view firstAtom(std::string_view pattern) {
    if (pattern.find('|') != kNone) return {};
    size_t at = 0;
    while (at < pattern.size() && pattern[at] == '(') {
        size_t end = groupEnd(pattern, at);
        if (end == kNone || mayBeSkipped(pattern, end)) return {};
        if (pattern.substr(at, 3) == "(?:")
            at += 3;
        else if (at + 1 < pattern.size() && pattern[at + 1] == '?')
            return {}; // a lookahead consumes nothing
        else
            at += 1;
    }
    size_t length = singleCharacterLength(pattern, at);
    if (length == 0 || mayBeSkipped(pattern, at + length)) return {};
    return pattern.substr(at, length);
}

bool hasBackReference(std::string_view pattern) {
    for (size_t at = 0; at + 1 < pattern.size(); ++at) {
        if (pattern[at] != '\\') continue;
        if (pattern[at + 1] >= '1' && pattern[at + 1] <= '9') return true;
        ++at;
    }
    return false;
}

} // namespace

MatchStarts::MatchStarts(std::string_view pattern, Syntax options) {
    if ((options & kGrammars) != std::regex_constants::ECMAScript) return;
    std::string_view atom = firstAtom(pattern);
    if (atom.empty()) return;
    try {
        // The library decides which bytes the atom accepts, with the same
        // options (letter case, collation) as the whole pattern.
        std::regex single(atom.data(), atom.size(), options);
        for (size_t byte = 0; byte < starts_.size(); ++byte) {
            char c = static_cast<char>(byte);
            starts_[byte] = std::regex_match(&c, &c + 1, single);
        }
        known_ = true;
        size_t after = static_cast<size_t>(atom.data() - pattern.data()) + atom.size();
        repeats_ = after < pattern.size() && pattern[after] == '+' && !hasBackReference(pattern);
    } catch (const std::exception&) {
        starts_.fill(false);
    }
}

bool MatchStarts::worthUsing(std::string_view text) const {
    // Each position handed over costs a search call of its own: worth it
    // only when most positions are skipped.
    constexpr size_t kSample = 4096;
    if (!known_) return false;
    std::string_view sample = text.substr(0, kSample);
    size_t tried = 0;
    bool previous = false;
    for (char c : sample) {
        bool possible = starts_[static_cast<unsigned char>(c)];
        if (possible && !(repeats_ && previous)) ++tried;
        previous = possible;
    }
    return tried * 3 <= sample.size();
}

bool searchFrom(const char* start, const char* end, std::cmatch& match, const std::regex& regex,
                const MatchStarts* starts, std::regex_constants::match_flag_type flags) {
    using namespace std::regex_constants;
    if (!starts || (flags & match_continuous)) return std::regex_search(start, end, match, regex, flags);
    // The library tries `start` with `flags`, every later position as one
    // with a character before it; every match is at least one character long.
    for (const char* at = starts->next(start, end); at != end; at = starts->nextAfterFailure(at, end)) {
        match_flag_type here = flags | match_continuous;
        if (at != start) here |= match_prev_avail;
        if (std::regex_search(at, end, match, regex, here)) return true;
    }
    return false;
}

} // namespace vorn
