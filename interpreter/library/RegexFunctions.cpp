// Regular expressions: regex_match, regex_search, regex_searchall and
// regex_replace, with the standard library's grammars and options named by a
// flags text such as "extended|icase". A pattern the library rejects yields
// NULL.
//
// The standard matcher recurses once or more per character it consumes, so a
// long text can need far more stack than a thread has. Matching therefore runs
// on the calling thread only when its stack comfortably covers a generous
// estimate for the text and pattern; otherwise on a helper thread with a stack
// reserved to that estimate (committed only as it is used). An input whose
// estimate exceeds what can be reserved yields NULL instead of risking a crash.
#include "library/LibraryArguments.h"
#include "library/LibraryModules.h"
#include "library/RegexScan.h"
#include "platform/Stack.h"
#include "values/Storage.h"

#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using Syntax = std::regex_constants::syntax_option_type;

struct FlagName {
    std::string_view name;
    Syntax option;
};

constexpr FlagName kFlagNames[] = {
    {"ECMAScript", std::regex_constants::ECMAScript},
    {"basic", std::regex_constants::basic},
    {"extended", std::regex_constants::extended},
    {"awk", std::regex_constants::awk},
    {"grep", std::regex_constants::grep},
    {"egrep", std::regex_constants::egrep},
    {"icase", std::regex_constants::icase},
    {"nosubs", std::regex_constants::nosubs},
    {"optimize", std::regex_constants::optimize},
    {"collate", std::regex_constants::collate},
};

constexpr Syntax kGrammars = std::regex_constants::ECMAScript | std::regex_constants::basic |
                             std::regex_constants::extended | std::regex_constants::awk |
                             std::regex_constants::grep | std::regex_constants::egrep;

const Syntax* findFlag(std::string_view name) {
    for (const FlagName& flag : kFlagNames)
        if (flag.name == name) return &flag.option;
    return nullptr;
}

// Names separated by "|": the first known one starts the set (ECMAScript when
// the first is unknown), later known ones are added, unknown ones ignored.
Syntax parseFlags(std::string_view text) {
    Syntax options = std::regex_constants::ECMAScript;
    bool first = true;
    while (!text.empty()) {
        size_t bar = text.find('|');
        std::string_view name = text.substr(0, bar);
        const Syntax* option = findFlag(name);
        if (first)
            options = option ? *option : std::regex_constants::ECMAScript;
        else if (option)
            options |= *option;
        first = false;
        text = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
    }
    if ((options & kGrammars) == Syntax()) options |= std::regex_constants::ECMAScript;
    return options;
}

// The compiled form of recent patterns of this thread: compiling costs far
// more than a lookup, and scripts often match one pattern in a loop.
class PatternCache {
  public:
    // The compiled pattern; throws what the library throws for a bad one.
    const CompiledPattern& get(const std::string& pattern, Syntax options) {
        for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
            if (entry->options == options && entry->pattern == pattern) {
                entries_.splice(entries_.begin(), entries_, entry);
                return entries_.front().compiled;
            }
        }
        std::regex regex(pattern, options);
        CompiledPattern compiled{std::move(regex), MatchStarts(pattern, options)};
        if (pattern.size() > kLongestKept) {
            scratch_ = std::move(compiled);
            return scratch_;
        }
        entries_.push_front({pattern, options, std::move(compiled)});
        if (entries_.size() > kEntries) entries_.pop_back();
        return entries_.front().compiled;
    }

  private:
    static constexpr size_t kEntries = 16;
    static constexpr size_t kLongestKept = 4096;
    struct Entry {
        std::string pattern;
        Syntax options;
        CompiledPattern compiled;
    };
    std::list<Entry> entries_;
    CompiledPattern scratch_;
};

// Stack estimate per byte of text and pattern: several times what the
// deepest common patterns use, more in sanitised builds with larger frames.
#ifdef VORN_SANITIZED
constexpr size_t kStackPerByte = 16 << 10;
constexpr size_t kStackBase = 8 << 20;
#else
constexpr size_t kStackPerByte = 4 << 10;
constexpr size_t kStackBase = 2 << 20;
#endif
constexpr size_t kLargestStack = sizeof(void*) == 8 ? size_t(64) << 30 : size_t(1) << 30;

// Runs `work` where the stack suffices; false when no such stack can be had.
bool runWithMatchStack(size_t inputBytes, const std::function<void()>& work) {
    if (inputBytes > (kLargestStack - kStackBase) / kStackPerByte) return false;
    size_t needed = kStackBase + inputBytes * kStackPerByte;
    if (stackBytesLeft() > 2 * needed) {
        work();
        return true;
    }
    return runOnReservedStack(needed, work);
}

// A match job may run on another thread while the calling one waits: it
// reads the text where the argument holds it (strings are not changed while
// shared) and records what it finds as plain data. `matched` false: no
// match, or a rejected pattern.
struct MatchJob {
    std::string_view text;
    std::string pattern;
    Syntax options = std::regex_constants::ECMAScript;
    bool matched = false;
    std::vector<std::pair<size_t, size_t>> pieces; // offset and length in `text`; a group without a match is empty
    std::string replaced;

    void addPiece(const std::csub_match& piece) {
        if (piece.matched)
            pieces.emplace_back(static_cast<size_t>(piece.first - text.data()), static_cast<size_t>(piece.length()));
        else
            pieces.emplace_back(0, 0);
    }
};

template <typename Body> bool runJob(MatchJob& job, Body body) {
    auto work = [&job, &body] {
        thread_local PatternCache cache;
        try {
            body(cache.get(job.pattern, job.options));
        } catch (const std::exception&) { // a rejected pattern, or out of memory
            job.matched = false;
            job.pieces.clear();
        }
    };
    return runWithMatchStack(job.text.size() + job.pattern.size(), work) && job.matched;
}

MatchJob jobFor(std::span<Value> args, size_t flagsIndex) {
    std::string_view flags = args.size() > flagsIndex ? textOf(args[flagsIndex]) : std::string_view();
    MatchJob job;
    job.text = textOf(args[0]);
    job.pattern = textString(args[1]);
    job.options = parseFlags(flags);
    return job;
}

void setPieces(const MatchJob& job, Value& result) {
    Value array = Value::makeArray(static_cast<int64_t>(job.pieces.size()));
    for (size_t i = 0; i < job.pieces.size(); ++i)
        array.array()->items[i].setString(job.text.substr(job.pieces[i].first, job.pieces[i].second));
    result = std::move(array);
}

const char* textBegin(const MatchJob& job) {
    return job.text.data();
}

const char* textEnd(const MatchJob& job) {
    return job.text.data() + job.text.size();
}

// The position filter of `pattern` when it pays off on the job's text.
const MatchStarts* startsFor(const MatchJob& job, const CompiledPattern& pattern) {
    return pattern.starts.worthUsing(job.text) ? &pattern.starts : nullptr;
}

void regexMatch(Interpreter&, std::span<Value> args, Value& result) {
    MatchJob job = jobFor(args, 2);
    bool found = runJob(job, [&job](const CompiledPattern& pattern) {
        std::cmatch match;
        job.matched = std::regex_match(textBegin(job), textEnd(job), match, pattern.regex);
        if (!job.matched) return;
        for (const auto& group : match) job.addPiece(group);
    });
    if (found) setPieces(job, result);
}

void regexSearch(Interpreter&, std::span<Value> args, Value& result) {
    MatchJob job = jobFor(args, 2);
    bool found = runJob(job, [&job](const CompiledPattern& pattern) {
        std::cmatch match;
        job.matched = searchFrom(textBegin(job), textEnd(job), match, pattern.regex, startsFor(job, pattern),
                                 std::regex_constants::match_default);
        if (job.matched) job.addPiece(match[0]);
    });
    if (found) setPieces(job, result);
}

// Every match in order, each search starting where the last match ended and
// treating that point as the start of the text. Empty matches are listed too;
// after one the next search starts a character further on, so the walk ends.
void regexSearchAll(Interpreter&, std::span<Value> args, Value& result) {
    MatchJob job = jobFor(args, 2);
    bool found = runJob(job, [&job](const CompiledPattern& pattern) {
        const char* start = textBegin(job);
        const char* end = textEnd(job);
        const MatchStarts* starts = startsFor(job, pattern);
        std::cmatch match;
        while (searchFrom(start, end, match, pattern.regex, starts, std::regex_constants::match_default)) {
            job.addPiece(match[0]);
            start = match[0].second;
            if (match.length(0) == 0) {
                if (start == end) break;
                ++start;
            }
        }
        job.matched = !job.pieces.empty();
    });
    if (found) setPieces(job, result);
}

// Appends the replacement `format` for `match`, with the ECMAScript forms:
// "$$", "$&", "$`" (the text from `before`, where the previous match ended,
// to the match), "$'" (the rest of the text), "$n" and "$nn" (a group, nothing
// for a number beyond the groups); any other "$" stands for itself.
void appendFormat(std::string& out, const std::cmatch& match, std::string_view format, const char* before,
                  const char* end) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto appendGroup = [&out, &match](size_t group) {
        if (match[group].matched) out.append(match[group].first, match[group].second);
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

// Every match replaced, walking the text as the standard library's match
// iterator does: after an empty match the same place is first tried for a
// non-empty one, then the search moves on a character; later searches know
// the character before their start.
void regexReplace(Interpreter&, std::span<Value> args, Value& result) {
    MatchJob job = jobFor(args, 3);
    std::string_view format = textOf(args[2]);
    bool done = runJob(job, [&job, format](const CompiledPattern& pattern) {
        using namespace std::regex_constants;
        const char* end = textEnd(job);
        const MatchStarts* starts = startsFor(job, pattern);
        std::string& out = job.replaced;
        std::cmatch match;
        match_flag_type flags = match_default;
        const char* before = textBegin(job); // where the text since the last match begins
        bool found = searchFrom(before, end, match, pattern.regex, starts, flags);
        while (found) {
            out.append(before, match[0].first);
            appendFormat(out, match, format, before, end);
            const char* start = match[0].second;
            before = start;
            if (match.length(0) == 0) {
                if (start == end) break;
                if (searchFrom(start, end, match, pattern.regex, starts, flags | match_not_null | match_continuous))
                    continue;
                ++start;
            }
            flags |= match_prev_avail;
            found = searchFrom(start, end, match, pattern.regex, starts, flags);
        }
        out.append(before, end);
        job.matched = true;
    });
    if (done) result.setString(job.replaced);
}

constexpr LibraryFunction kRegexFunctions[] = {
    {"regex_match", 2, kAnyArity, regexMatch},
    {"regex_search", 2, kAnyArity, regexSearch},
    {"regex_searchall", 2, kAnyArity, regexSearchAll},
    {"regex_replace", 3, kAnyArity, regexReplace},
};

} // namespace

std::span<const LibraryFunction> regexFunctions() {
    return kRegexFunctions;
}

} // namespace vorn
