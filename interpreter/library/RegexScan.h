// Searching with the standard regular-expression library, without asking it
// to try every position of a long text. Most patterns begin with one
// character or class that every match must start with ("\d+", "[a-z]+@",
// "(\d+):"); the bytes it accepts are found once per compiled pattern, by
// asking the library itself about each byte, and a search then hands the
// library only the positions holding such a byte, one at a time, each with
// the options the library would have used there. The matches found are the
// ones a plain search finds.
#pragma once

// GCC 12 warns, falsely, of an uninitialised std::function inside the
// library's own automaton when building with sanitizers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop

#include <array>
#include <string_view>

namespace vorn {

// The bytes that a match of one pattern can begin with, when the pattern
// shows them; otherwise every byte.
class MatchStarts {
  public:
    using Syntax = std::regex_constants::syntax_option_type;

    MatchStarts() = default;
    // For `pattern` compiled with `options` (which the library accepted).
    MatchStarts(std::string_view pattern, Syntax options);

    // Whether skipping positions pays off in `text`: the pattern's first
    // bytes are known and rare enough in a sample of it.
    bool worthUsing(std::string_view text) const;
    // The first position from `from` on that may start a match, or `end`.
    const char* next(const char* from, const char* end) const {
        while (from != end && !starts_[static_cast<unsigned char>(*from)]) ++from;
        return from;
    }
    // The first position after `failed`, where no match starts, that may
    // start one. When the first atom repeats ("[a-z]+...") and the pattern
    // has no back references, a match starting inside a run of bytes the atom
    // accepts would give one starting a byte earlier, so the run is skipped.
    const char* nextAfterFailure(const char* failed, const char* end) const {
        const char* from = failed + 1;
        if (repeats_)
            while (from != end && starts_[static_cast<unsigned char>(*from)]) ++from;
        return next(from, end);
    }

  private:
    bool known_ = false;
    bool repeats_ = false;
    std::array<bool, 256> starts_{};
};

struct CompiledPattern {
    std::regex regex;
    MatchStarts starts;
};

// What std::regex_search(start, end, match, regex, flags) finds, found by
// trying only the positions `starts` allows (all of them when null). The
// match's prefix is left unspecified.
bool searchFrom(const char* start, const char* end, std::cmatch& match, const std::regex& regex,
                const MatchStarts* starts, std::regex_constants::match_flag_type flags);

} // namespace vorn
