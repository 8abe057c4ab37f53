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
#include "platform/Stack.h"
#include "values/Storage.h"

#include <functional>
#include <list>
// GCC 12 warns, falsely, of an uninitialised std::function inside the
// library's own automaton when building with sanitizers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <string>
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
    const std::regex& get(const std::string& pattern, Syntax options) {
        for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
            if (entry->options == options && entry->pattern == pattern) {
                entries_.splice(entries_.begin(), entries_, entry);
                return entries_.front().compiled;
            }
        }
        std::regex compiled(pattern, options);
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
        std::regex compiled;
    };
    std::list<Entry> entries_;
    std::regex scratch_;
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

// The texts of a match job, computed off the script's values so the job may
// run on another thread. `matched` false: no match, or a rejected pattern.
struct MatchJob {
    std::string text;
    std::string pattern;
    Syntax options = std::regex_constants::ECMAScript;
    bool matched = false;
    std::vector<std::string> pieces;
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
    job.text = textString(args[0]);
    job.pattern = textString(args[1]);
    job.options = parseFlags(flags);
    return job;
}

void setPieces(const MatchJob& job, Value& result) {
    Value array = Value::makeArray(static_cast<int64_t>(job.pieces.size()));
    for (size_t i = 0; i < job.pieces.size(); ++i)
        array.array()->items[i].setString(job.pieces[i]);
    result = std::move(array);
}

void regexMatch(Interpreter&, std::span<Value> args, Value& result) {
    MatchJob job = jobFor(args, 2);
    bool found = runJob(job, [&job](const std::regex& pattern) {
        std::smatch match;
        job.matched = std::regex_match(job.text, match, pattern);
        if (!job.matched) return;
        for (const auto& group : match)
            job.pieces.push_back(group.matched ? group.str() : std::string());
    });
    if (found) setPieces(job, result);
}

void regexSearch(Interpreter&, std::span<Value> args, Value& result) {
    MatchJob job = jobFor(args, 2);
    bool found = runJob(job, [&job](const std::regex& pattern) {
        std::smatch match;
        job.matched = std::regex_search(job.text, match, pattern);
        if (job.matched) job.pieces.push_back(match.str(0));
    });
    if (found) setPieces(job, result);
}

// Every match in order, each search starting where the last match ended and
// treating that point as the start of the text. Empty matches are listed too;
// after one the next search starts a character further on, so the walk ends.
void regexSearchAll(Interpreter&, std::span<Value> args, Value& result) {
    MatchJob job = jobFor(args, 2);
    bool found = runJob(job, [&job](const std::regex& pattern) {
        auto start = job.text.cbegin();
        const auto end = job.text.cend();
        std::smatch match;
        while (std::regex_search(start, end, match, pattern)) {
            job.pieces.push_back(match.str(0));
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

void regexReplace(Interpreter&, std::span<Value> args, Value& result) {
    MatchJob job = jobFor(args, 3);
    std::string format = textString(args[2]);
    bool done = runJob(job, [&job, &format](const std::regex& pattern) {
        job.pieces.push_back(std::regex_replace(job.text, pattern, format));
        job.matched = true;
    });
    if (done) result.setString(job.pieces.front());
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
