// Regular expressions: regex_match, regex_search, regex_searchall and
// regex_replace, the grammar and options named by a flags text such as
// "extended|icase". A pattern the grammar rejects, or a match the engine
// gives up on, yields NULL.
#include "library/LibraryArguments.h"
#include "library/LibraryModules.h"
#include "library/RegexEngine.h"
#include "values/Storage.h"

#include <optional>
#include <vector>

namespace vorn {
namespace {

// Yields the flags argument when the caller passed one, else an empty text, which the engine reads
// as ECMAScript.
std::string_view flagsOf(std::span<Value> args, size_t flagsIndex) {
    return args.size() > flagsIndex ? textOf(args[flagsIndex]) : std::string_view();
}

// Each piece becomes one string in a new array; a group that took no part is the piece {0, 0}, so
// it becomes an empty string.
void setPieces(std::string_view text, const std::vector<regex::Piece>& pieces, Value& result) {
    Value array = Value::makeArray(static_cast<int64_t>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i)
        array.array()->items[i].setString(text.substr(pieces[i].offset, pieces[i].length));
    result = std::move(array);
}

void regexMatch(Interpreter&, std::span<Value> args, Value& result) {
    std::string_view text = textOf(args[0]);
    // The array holds the whole match, then one entry per group: "ab" with "(a)(x)?b" gives ["ab",
    // "a", ""].
    if (auto pieces = regex::matchWhole(text, textOf(args[1]), flagsOf(args, 2))) setPieces(text, *pieces, result);
}

void regexSearch(Interpreter&, std::span<Value> args, Value& result) {
    std::string_view text = textOf(args[0]);
    // The single piece is wrapped in a one-element vector, so the result is a one-element array
    // rather than a string.
    if (auto piece = regex::searchFirst(text, textOf(args[1]), flagsOf(args, 2))) setPieces(text, {*piece}, result);
}

void regexSearchAll(Interpreter&, std::span<Value> args, Value& result) {
    std::string_view text = textOf(args[0]);
    // searchAll yields none when nothing matches, so this never sets an empty array.
    if (auto pieces = regex::searchAll(text, textOf(args[1]), flagsOf(args, 2))) setPieces(text, *pieces, result);
}

void regexReplace(Interpreter&, std::span<Value> args, Value& result) {
    if (auto replaced = regex::replaceAll(textOf(args[0]), textOf(args[1]), textOf(args[2]), flagsOf(args, 3)))
        result.setString(*replaced);
}

constexpr LibraryFunction kRegexFunctions[] = {
    {"regex_match", 2, kAnyArity, regexMatch},
    {"regex_search", 2, kAnyArity, regexSearch},
    {"regex_searchall", 2, kAnyArity, regexSearchAll},
    {"regex_replace", 3, kAnyArity, regexReplace},
};

} // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const LibraryFunction> regexFunctions() {
    return kRegexFunctions;
}

} // namespace vorn
