// The regular-expression engine against the standard library's matcher,
// which it replaced: a corpus of patterns (those of the script tests and
// generated ones, in all six grammars, with options, groups, failures and
// rejected patterns) times subjects, through whole-text matching, the first
// match, all matches and replacement. Every result must be equal, apart from
// the listed cases where the standard matcher is wrong. And no pattern or
// text can crash the process or run without end.
#include "library/RegexEngine.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

namespace vorn::test {
namespace {

using regex::Piece;

// The results of the four functions for one pattern, flags and subject.
struct Outcome {
    std::optional<std::vector<Piece>> match;
    std::optional<Piece> search;
    std::optional<std::vector<Piece>> all;
    std::optional<std::string> replaced;
    bool operator==(const Outcome&) const = default;
};

std::string describe(const std::optional<std::vector<Piece>>& pieces) {
    if (!pieces) return "null";
    std::string text = "[";
    for (const Piece& piece : *pieces) text += std::to_string(piece.offset) + "+" + std::to_string(piece.length) + " ";
    return text + "]";
}

std::string describe(const Outcome& outcome) {
    return "match " + describe(outcome.match) + " search " +
           describe(outcome.search ? std::optional(std::vector{*outcome.search}) : std::nullopt) + " all " +
           describe(outcome.all) + " replaced " + (outcome.replaced ? "\"" + *outcome.replaced + "\"" : "null");
}

constexpr std::string_view kFormat = "<$&|$1|$`|$'|$$>";
constexpr std::string_view kWholeMatchFormat = "<$&|$`|$'|$$>";

// Only the whole matches of the POSIX grammars are compared: the old engine
// did not give their groups the leftmost-longest rule of those grammars.
bool comparesGroups(std::string_view flags) {
    for (std::string_view posix : {"basic", "extended", "awk", "grep", "egrep"})
        if (flags.find(posix) != std::string_view::npos) return false;
    return true;
}

std::string_view formatFor(std::string_view flags) {
    return comparesGroups(flags) ? kFormat : kWholeMatchFormat;
}

Outcome newEngine(std::string_view text, std::string_view pattern, std::string_view flags) {
    Outcome outcome{regex::matchWhole(text, pattern, flags), regex::searchFirst(text, pattern, flags),
                    regex::searchAll(text, pattern, flags), regex::replaceAll(text, pattern, formatFor(flags), flags)};
    if (outcome.match && !comparesGroups(flags)) outcome.match->resize(1);
    return outcome;
}

// The standard library's matcher, driven as the regex_ functions drove it.
namespace reference {

using Syntax = std::regex_constants::syntax_option_type;

Syntax parseFlags(std::string_view text) {
    static const std::pair<std::string_view, Syntax> names[] = {
        {"ECMAScript", std::regex_constants::ECMAScript}, {"basic", std::regex_constants::basic},
        {"extended", std::regex_constants::extended},     {"awk", std::regex_constants::awk},
        {"grep", std::regex_constants::grep},             {"egrep", std::regex_constants::egrep},
        {"icase", std::regex_constants::icase},           {"nosubs", std::regex_constants::nosubs},
        {"optimize", std::regex_constants::optimize},     {"collate", std::regex_constants::collate},
    };
    constexpr Syntax grammars = std::regex_constants::ECMAScript | std::regex_constants::basic |
                                std::regex_constants::extended | std::regex_constants::awk |
                                std::regex_constants::grep | std::regex_constants::egrep;
    Syntax options = std::regex_constants::ECMAScript;
    bool first = true;
    while (!text.empty()) {
        size_t bar = text.find('|');
        std::string_view name = text.substr(0, bar);
        const Syntax* option = nullptr;
        for (const auto& [known, value] : names)
            if (known == name) option = &value;
        if (first)
            options = option ? *option : std::regex_constants::ECMAScript;
        else if (option)
            options |= *option;
        first = false;
        text = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
    }
    if ((options & grammars) == Syntax()) options |= std::regex_constants::ECMAScript;
    return options;
}

Piece pieceOf(std::string_view text, const std::csub_match& group) {
    if (!group.matched) return {};
    return {static_cast<size_t>(group.first - text.data()), static_cast<size_t>(group.length())};
}

void appendFormat(std::string& out, const std::cmatch& match, std::string_view format, const char* before,
                  const char* end) {
    size_t at = 0;
    for (size_t dollar = format.find('$'); dollar != std::string_view::npos; dollar = format.find('$', at)) {
        out.append(format.substr(at, dollar - at));
        at = dollar + 1;
        char form = format[at++];
        if (form == '$') out += '$';
        if (form == '&') out.append(match[0].first, match[0].second);
        if (form == '`') out.append(before, match[0].first);
        if (form == '\'') out.append(match[0].second, end);
        if (form == '1' && match.size() > 1 && match[1].matched) out.append(match[1].first, match[1].second);
    }
    out.append(format.substr(at));
}

Outcome run(std::string_view text, std::string_view pattern, std::string_view flags) {
    using namespace std::regex_constants;
    Outcome outcome;
    std::regex regex;
    try {
        regex.assign(pattern.data(), pattern.size(), parseFlags(flags));
    } catch (const std::regex_error&) {
        return outcome;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    std::cmatch match;
    if (std::regex_match(begin, end, match, regex)) {
        outcome.match.emplace();
        for (const auto& group : match) outcome.match->push_back(pieceOf(text, group));
        if (!comparesGroups(flags)) outcome.match->resize(1);
    }
    if (std::regex_search(begin, end, match, regex)) outcome.search = pieceOf(text, match[0]);
    std::vector<Piece> all;
    for (const char* start = begin; std::regex_search(start, end, match, regex);) {
        all.push_back(pieceOf(text, match[0]));
        start = match[0].second;
        if (match.length(0) == 0) {
            if (start == end) break;
            ++start;
        }
    }
    if (!all.empty()) outcome.all = all;
    std::string out;
    match_flag_type how = match_default;
    const char* before = begin;
    bool found = std::regex_search(before, end, match, regex, how);
    while (found) {
        out.append(before, match[0].first);
        appendFormat(out, match, formatFor(flags), before, end);
        const char* start = match[0].second;
        before = start;
        if (match.length(0) == 0) {
            if (start == end) break;
            if (std::regex_search(start, end, match, regex, how | match_not_null | match_continuous)) continue;
            ++start;
        }
        how |= match_prev_avail;
        found = std::regex_search(start, end, match, regex, how);
    }
    out.append(before, end);
    outcome.replaced = out;
    return outcome;
}

} // namespace reference

struct Case {
    std::string pattern;
    std::string flags;
    std::string text;
};

std::string describe(const Case& one) {
    return "pattern \"" + one.pattern + "\" flags \"" + one.flags + "\" text \"" + one.text + "\"";
}

constexpr std::string_view kLongestMatchPattern = "[^a]{1,2}(.+ [ab])?a?|aa+a?";
constexpr std::string_view kEmptyIterationPattern = "^((a?a+)*?){1,2}\\b";

// The known differences, each shown by a test of its own below:
// - the old engine read "\b" in the awk grammar as a backspace and "\1" as
//   an octal escape, where the new one has a word boundary and no back
//   reference;
// - the old engine took a repeat of a repeat ("a+?") in the POSIX grammars,
//   which leave it undefined, as a repeat of the group; the new one rejects it;
// - the old engine did not always find the longest match in the POSIX
//   grammars, which those grammars require; the new one does;
// - a group repeated lazily, whose iterations may be empty, captures nothing
//   in the new engine where the old one kept its last text, in the search
//   that must not match the empty text (after an empty match in replacement).
bool knownDifference(const Case& one) {
    if (one.pattern == kLongestMatchPattern || one.pattern == kEmptyIterationPattern) return true;
    if (!comparesGroups(one.flags))
        for (std::string_view stacked : {"+?", "*?", "??", "}?", "+*", "**", "?*"})
            if (one.pattern.find(stacked) != std::string::npos) return true;
    if (one.flags.find("awk") == std::string::npos) return false;
    for (size_t at = one.pattern.find('\\'); at != std::string::npos; at = one.pattern.find('\\', at + 2)) {
        char escaped = at + 1 < one.pattern.size() ? one.pattern[at + 1] : '\0';
        if (escaped == 'b' || (escaped >= '0' && escaped <= '7')) return true;
    }
    return false;
}

// Compares the engines over `cases`, listing the first differences. The new
// engine reads a larger language in every grammar (class escapes such as \d
// in the POSIX grammars, back references inside their own group, lookbehind,
// named groups...): a pattern the old one rejected may now match.
void expectSameResults(const std::vector<Case>& cases) {
    size_t differences = 0;
    for (const Case& one : cases) {
        if (knownDifference(one)) continue;
        Outcome expected = reference::run(one.text, one.pattern, one.flags);
        if (!expected.replaced) continue; // rejected by the old engine
        Outcome actual = newEngine(one.text, one.pattern, one.flags);
        if (expected == actual) continue;
        ADD_FAILURE() << describe(one) << "\n  before: " << describe(expected) << "\n  now:    " << describe(actual);
        if (++differences == 20) return;
    }
}

const char* const kFlagTexts[] = {"",      "icase", "nosubs", "ECMAScript|optimize|collate", "basic", "extended",
                                   "awk",   "grep",  "egrep", "extended|icase",              "nosuch|basic"};

TEST(RegexEngine, ScriptTestPatternsGiveTheStandardMatchersResults) {
    const char* const patterns[] = {
        "(\\d+)-(\\d+)", "a(b)?c", "x", "\\d+", "\\d", "(\\w)-(\\w)", "^a", "a*", "x*", "\\b", "abc", "(a)a+",
        "\\(y\\)", "(", "[a", "a{2,1}", "*", "\\", "(?<x)", "(a|b)*c", "c|ab", "b", "(a+)b\\1",
        "[a-z]+[0-9]+@[a-z]+\\.com", "(\\d+):(\\d+)", "^abc", "\\bab", "[a-z]+\\d", "a+b", "(?:ab)+\\d", "(?=a)ab",
        "b[a-z]+", "a+?b", "[a-z]\\d", "ab+c", "anna60810@[a-z]+",
    };
    const char* const texts[] = {
        "2021-12", "x2021-12", "ac", "abc", "on 2021-12 and 2022-01", "a1b22c333", "a1b2", "", "a-b", "aaa", "baaac",
        "ab", "ABC", "(a)a+", "x(y)", "ababc", "aaba xyz12345@ab.com 12:34 at 7:05\nabc ABC ab12 Ab12:3",
        "--a1--b2--", "xxabbbcyy", "anna60810@example",
    };
    std::vector<Case> cases;
    for (const char* pattern : patterns)
        for (const char* flags : kFlagTexts)
            for (const char* text : texts) cases.push_back({pattern, flags, text});
    expectSameResults(cases);
}

// A random pattern of the grammar: atoms, groups, alternatives, repeats and
// anchors, in the grammar's own spelling.
class PatternMaker {
  public:
    PatternMaker(std::mt19937& random, bool basicSyntax, bool ecmaScript)
        : random_(random), basic_(basicSyntax), ecma_(ecmaScript) {}

    std::string make(int depth = 0) {
        std::string out;
        int pieces = pick(1, 3);
        for (int i = 0; i < pieces; ++i) out += piece(depth);
        if (!basic_ && depth < 2 && pick(0, 5) == 0) out += "|" + make(depth + 1);
        return out;
    }

  private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::string atom(int depth) {
        static const char* const common[] = {"a", "b", "1", ".", "[ab]", "[^a]", "[a-c1]", "[[:digit:]]", " ", "-"};
        static const char* const ecma[] = {"\\d", "\\w", "\\s", "\\D", "\\b", "\\.", "(?:ab)", "(?=a)", "(?!b)", "\\1"};
        int kind = pick(0, 9);
        if (kind < 6) return common[pick(0, 9)];
        if (kind < 8 && ecma_) return ecma[pick(0, 9)];
        if (kind == 8 && depth < 2) return basic_ ? "\\(" + make(depth + 1) + "\\)" : "(" + make(depth + 1) + ")";
        if (kind == 9) return pick(0, 1) ? "^" : "$";
        return "a";
    }

    std::string piece(int depth) {
        std::string out = atom(depth);
        if (out == "^" || out == "$" || out == "\\b" || out.starts_with("(?=") || out.starts_with("(?!")) return out;
        static const char* const repeats[] = {"", "", "", "*", "+", "?", "{1,2}", "{2}"};
        std::string repeat = repeats[pick(0, 7)];
        if (basic_ && (repeat == "+" || repeat == "?")) repeat = "";
        if (basic_ && repeat.starts_with("{")) repeat = "\\" + repeat.substr(0, repeat.size() - 1) + "\\}";
        if (ecma_ && !repeat.empty() && pick(0, 3) == 0) repeat += "?";
        return out + repeat;
    }

    std::mt19937& random_;
    bool basic_;
    bool ecma_;
};

std::string randomText(std::mt19937& random) {
    static const char kBytes[] = "aab1 -B\n";
    std::string text;
    for (int n = std::uniform_int_distribution<int>(0, 7)(random); n > 0; --n)
        text += kBytes[std::uniform_int_distribution<size_t>(0, sizeof kBytes - 2)(random)];
    return text;
}

TEST(RegexEngine, GeneratedPatternsGiveTheStandardMatchersResults) {
    std::mt19937 random(20261215);
    struct Grammar {
        const char* flags;
        bool basicSyntax;
        bool ecmaScript;
    };
    const Grammar grammars[] = {
        {"", false, true},         {"icase", false, true},     {"basic", true, false}, {"grep", true, false},
        {"extended", false, false}, {"egrep|icase", false, false}, {"awk", false, false},
    };
    std::vector<Case> cases;
    for (const Grammar& grammar : grammars) {
        PatternMaker maker(random, grammar.basicSyntax, grammar.ecmaScript);
        for (int i = 0; i < 300; ++i) {
            std::string pattern = maker.make();
            for (int j = 0; j < 6; ++j) cases.push_back({pattern, grammar.flags, randomText(random)});
        }
    }
    expectSameResults(cases);
}

TEST(RegexEngine, KnownDifferencesFromTheOldEngine) {
    EXPECT_EQ(regex::searchFirst("a\bb", "a\\bb", "awk"), std::nullopt); // a word boundary, not a backspace
    EXPECT_EQ(regex::searchFirst("a b", "a\\b", "awk"), (Piece{0, 1}));
    EXPECT_EQ(regex::searchFirst("ab", "a+?b", "extended"), std::nullopt);
    EXPECT_EQ(regex::searchFirst("-- aa \n", kLongestMatchPattern, "extended"), (Piece{0, 5}));
    EXPECT_EQ(regex::replaceAll("a ", kEmptyIterationPattern, "<$&|$1>", "icase"), "<|><a|> ");
}

// Matches that would backtrack without end, or deeper than the engine keeps
// state for, fail; nothing crashes.
TEST(RegexEngine, RunawayMatchesFail) {
    std::string as(30, 'a');
    EXPECT_EQ(regex::matchWhole(as, "(a*)*b", ""), std::nullopt);
    EXPECT_EQ(regex::searchFirst(as + "!", "(a|aa)+$", "extended").has_value(), false);
    std::string longText(2'000'000, 'a');
    EXPECT_EQ(regex::searchAll(longText, "(a|aa)*c", ""), std::nullopt);
    EXPECT_EQ(regex::replaceAll(longText, "(x+x+)+y", "", ""), longText);
    std::string nested(100000, '(');
    EXPECT_EQ(regex::searchFirst("a", nested + "a" + std::string(100000, ')'), ""), std::nullopt);
}

TEST(RegexEngine, LongTextsMatchWithoutStackTrouble) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "ab";
    text += "c";
    std::optional<Piece> whole = regex::searchFirst(text, "(a|b)*c", "");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->length, text.size());
    EXPECT_EQ(regex::searchAll(text, "c|ab", "")->size(), text.size() / 2 + 1);
    EXPECT_EQ(regex::replaceAll(text, "b", "", "")->size(), text.size() / 2 + 1);
}

} // namespace
} // namespace vorn::test
