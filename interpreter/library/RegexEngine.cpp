#include "library/RegexEngine.h"

#include "library/BoostRegex.h"

#include <list>
#include <utility>

namespace vorn::regex {
namespace {

// The names of the flags text, one bit each.
enum Flag : unsigned {
    ECMAScript = 1 << 0,
    Basic = 1 << 1,
    Extended = 1 << 2,
    Awk = 1 << 3,
    Grep = 1 << 4,
    Egrep = 1 << 5,
    Icase = 1 << 6,
    Nosubs = 1 << 7,
    Optimize = 1 << 8,
    Collate = 1 << 9,
};

constexpr unsigned kGrammars = ECMAScript | Basic | Extended | Awk | Grep | Egrep;

struct FlagName {
    std::string_view name;
    Flag flag;
};

constexpr FlagName kFlagNames[] = {
    {"ECMAScript", ECMAScript}, {"basic", Basic},   {"extended", Extended}, {"awk", Awk},
    {"grep", Grep},             {"egrep", Egrep},   {"icase", Icase},       {"nosubs", Nosubs},
    {"optimize", Optimize},     {"collate", Collate},
};

const Flag* findFlag(std::string_view name) {
    for (const FlagName& flag : kFlagNames)
        if (flag.name == name) return &flag.flag;
    return nullptr;
}

// Names separated by "|": the first known one starts the set (ECMAScript when
// the first is unknown), later known ones are added, unknown ones ignored.
// A set without a grammar is ECMAScript.
unsigned parseFlags(std::string_view text) {
    unsigned flags = ECMAScript;
    bool first = true;
    while (!text.empty()) {
        size_t bar = text.find('|');
        const Flag* flag = findFlag(text.substr(0, bar));
        if (first)
            flags = flag ? *flag : ECMAScript;
        else if (flag)
            flags |= *flag;
        first = false;
        text = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
    }
    if ((flags & kGrammars) == 0) flags |= ECMAScript;
    return flags;
}

// How a pattern is compiled and matched.
struct Options {
    boost::regex_constants::syntax_option_type syntax{};
    boost::regex_constants::match_flag_type match = boost::regex_constants::match_default;
};

// The engine's options for a flags set; none when it names two grammars,
// which no pattern can be read in.
std::optional<Options> optionsFor(unsigned flags) {
    namespace rc = boost::regex_constants;
    Options options;
    switch (flags & kGrammars) {
    case ECMAScript:
        // "^" and "$" only at the ends of the text, "." not at a line end.
        options.syntax = rc::ECMAScript | rc::no_mod_m | rc::no_mod_s;
        break;
    case Basic: options.syntax = rc::basic; break;
    case Extended: options.syntax = rc::extended; break;
    case Awk: options.syntax = rc::awk; break;
    case Grep: options.syntax = rc::grep; break;
    case Egrep: options.syntax = rc::egrep; break;
    default: return std::nullopt;
    }
    // In the POSIX grammars "^" and "$" match only at the ends of the text,
    // and "." any character but NUL.
    if (!(flags & ECMAScript)) options.match = rc::match_single_line | rc::match_not_dot_null;
    if (flags & Icase) options.syntax |= rc::icase;
    if (flags & Nosubs) options.syntax |= rc::nosubs;
    if (flags & Optimize) options.syntax |= rc::optimize;
    if (flags & Collate) options.syntax |= rc::collate;
    return options;
}

struct Compiled {
    boost::regex regex;
    Options options;
};

// The compiled form of recent patterns of this thread: compiling costs far
// more than a lookup, and scripts often match one pattern in a loop.
class PatternCache {
  public:
    // The compiled pattern, or null when the grammar rejects it.
    const Compiled* get(std::string_view pattern, std::string_view flagsText) {
        unsigned flags = parseFlags(flagsText);
        for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
            if (entry->flags == flags && entry->pattern == pattern) {
                entries_.splice(entries_.begin(), entries_, entry);
                return entries_.front().compiled ? &*entries_.front().compiled : nullptr;
            }
        }
        std::optional<Compiled> compiled = compile(pattern, flags);
        if (pattern.size() > kLongestKept) {
            scratch_ = std::move(compiled);
            return scratch_ ? &*scratch_ : nullptr;
        }
        entries_.push_front({std::string(pattern), flags, std::move(compiled)});
        if (entries_.size() > kEntries) entries_.pop_back();
        return entries_.front().compiled ? &*entries_.front().compiled : nullptr;
    }

  private:
    static std::optional<Compiled> compile(std::string_view pattern, unsigned flags) {
        std::optional<Options> options = optionsFor(flags);
        if (!options) return std::nullopt;
        try {
            return Compiled{boost::regex(pattern.data(), pattern.data() + pattern.size(), options->syntax), *options};
        } catch (const std::exception&) { // rejected, or out of memory
            return std::nullopt;
        }
    }

    static constexpr size_t kEntries = 16;
    static constexpr size_t kLongestKept = 4096;
    struct Entry {
        std::string pattern;
        unsigned flags;
        std::optional<Compiled> compiled;
    };
    std::list<Entry> entries_;
    std::optional<Compiled> scratch_;
};

const Compiled* compiled(std::string_view pattern, std::string_view flags) {
    thread_local PatternCache cache;
    return cache.get(pattern, flags);
}

using Match = boost::match_results<const char*>;

Piece pieceOf(std::string_view text, const boost::sub_match<const char*>& group) {
    if (!group.matched) return {};
    return {static_cast<size_t>(group.first - text.data()), static_cast<size_t>(group.length())};
}

// Appends the replacement `format` for `match`, with the ECMAScript forms:
// "$$", "$&", "$`" (the text from `before`, where the previous match ended,
// to the match), "$'" (the rest of the text), "$n" and "$nn" (a group, nothing
// for a number beyond the groups); any other "$" stands for itself.
void appendFormat(std::string& out, const Match& match, std::string_view format, const char* before,
                  const char* end) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto appendGroup = [&out, &match](size_t group) {
        if (match[static_cast<int>(group)].matched) out.append(match[static_cast<int>(group)].first, match[static_cast<int>(group)].second);
    };
    size_t at = 0;
    for (size_t dollar = format.find('$'); dollar != std::string_view::npos; dollar = format.find('$', at)) {
        out.append(format.substr(at, dollar - at));
        at = dollar + 1;
        if (at == format.size()) {
            out += '$';
            break;
        }
        char form = format[at];
        if (form == '$') {
            out += '$';
            ++at;
        } else if (form == '&') {
            appendGroup(0);
            ++at;
        } else if (form == '`') {
            out.append(before, match[0].first);
            ++at;
        } else if (form == '\'') {
            out.append(match[0].second, end);
            ++at;
        } else if (isDigit(form)) {
            size_t group = static_cast<size_t>(form - '0');
            if (++at < format.size() && isDigit(format[at])) group = group * 10 + static_cast<size_t>(format[at++] - '0');
            if (group < match.size()) appendGroup(group);
        } else {
            out += '$';
        }
    }
    if (at < format.size()) out.append(format.substr(at));
}

} // namespace

// Each function gives up, as a failure, when the engine throws: a match too
// complex or too deep to finish, or no memory.

std::optional<std::vector<Piece>> matchWhole(std::string_view text, std::string_view pattern, std::string_view flags) {
    const Compiled* regex = compiled(pattern, flags);
    if (!regex) return std::nullopt;
    try {
        Match match;
        if (!boost::regex_match(text.data(), text.data() + text.size(), match, regex->regex, regex->options.match))
            return std::nullopt;
        std::vector<Piece> pieces;
        pieces.reserve(match.size());
        for (size_t group = 0; group < match.size(); ++group) pieces.push_back(pieceOf(text, match[static_cast<int>(group)]));
        return pieces;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Piece> searchFirst(std::string_view text, std::string_view pattern, std::string_view flags) {
    const Compiled* regex = compiled(pattern, flags);
    if (!regex) return std::nullopt;
    try {
        Match match;
        if (!boost::regex_search(text.data(), text.data() + text.size(), match, regex->regex, regex->options.match))
            return std::nullopt;
        return pieceOf(text, match[0]);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// After an empty match the next search starts a character further on, so the
// walk ends; empty matches are listed too.
std::optional<std::vector<Piece>> searchAll(std::string_view text, std::string_view pattern, std::string_view flags) {
    const Compiled* regex = compiled(pattern, flags);
    if (!regex) return std::nullopt;
    try {
        const char* start = text.data();
        const char* end = text.data() + text.size();
        std::vector<Piece> pieces;
        Match match;
        while (boost::regex_search(start, end, match, regex->regex, regex->options.match)) {
            pieces.push_back(pieceOf(text, match[0]));
            start = match[0].second;
            if (match.length(0) == 0) {
                if (start == end) break;
                ++start;
            }
        }
        if (pieces.empty()) return std::nullopt;
        return pieces;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Walks the text as a match iterator does: after an empty match the same
// place is first tried for a non-empty one, then the search moves on a
// character; later searches know the character before their start.
std::optional<std::string> replaceAll(std::string_view text, std::string_view pattern, std::string_view format,
                                      std::string_view flags) {
    namespace rc = boost::regex_constants;
    const Compiled* regex = compiled(pattern, flags);
    if (!regex) return std::nullopt;
    try {
        const char* end = text.data() + text.size();
        std::string out;
        Match match;
        const rc::match_flag_type how = regex->options.match;
        const char* before = text.data(); // where the text since the last match begins
        bool found = boost::regex_search(before, end, match, regex->regex, how);
        while (found) {
            out.append(before, match[0].first);
            appendFormat(out, match, format, before, end);
            const char* start = match[0].second;
            before = start;
            if (match.length(0) == 0) {
                if (start == end) break;
                if (boost::regex_search(start, end, match, regex->regex, how | rc::match_not_null | rc::match_continuous,
                                        text.data()))
                    continue;
                ++start;
            }
            // From here on the search knows the text before its start.
            found = boost::regex_search(start, end, match, regex->regex, how, text.data());
        }
        out.append(before, end);
        return out;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vorn::regex
