// The regular-expression engine behind the regex_ functions, on plain text:
// the grammar and options named by a flags text such as "extended|icase",
// whole-text matching, searching, collecting every match and replacing.
// Matching runs on a backtracking stack of bounded size kept on the heap, so
// no text or pattern can exhaust the thread's stack, and a match that would
// take unbounded time or memory is given up: it counts as a failure, like a
// pattern the grammar rejects.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::regex {

// A piece of the text: where it starts and how long it is. A group that took
// no part in a match is the empty piece at 0.
struct Piece {
    size_t offset = 0;
    size_t length = 0;
    bool operator==(const Piece&) const = default;
};

// The whole match followed by one piece per group, when the pattern matches
// all of `text`.
std::optional<std::vector<Piece>> matchWhole(std::string_view text, std::string_view pattern, std::string_view flags);
// The first match anywhere in `text`.
std::optional<Piece> searchFirst(std::string_view text, std::string_view pattern, std::string_view flags);
// Every match in order, each search starting where the last match ended and
// treating that point as the start of the text; none when nothing matches.
std::optional<std::vector<Piece>> searchAll(std::string_view text, std::string_view pattern, std::string_view flags);
// `text` with every match replaced by `format`; none for a failure.
std::optional<std::string> replaceAll(std::string_view text, std::string_view pattern, std::string_view format,
                                      std::string_view flags);

} // namespace vorn::regex
