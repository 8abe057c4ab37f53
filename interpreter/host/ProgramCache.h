// Parsed programs kept for reuse, keyed by their name and text: a page served
// again and again is parsed and compiled once while its text stays the same.
// The cache is bounded (the least recently used program goes first) and safe
// to use from any thread; a program found here may be running elsewhere at
// the same time.
#pragma once

#include "host/ParsedProgram.h"

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vorn {

class ProgramCache {
public:
    // At most `maxPrograms` programs whose names and texts come to at most
    // `maxBytes` bytes together.
    ProgramCache(size_t maxPrograms, size_t maxBytes) : maxPrograms_(maxPrograms), maxBytes_(maxBytes) {}

    // The program parsed from `text` under `name`, or null.
    std::shared_ptr<ParsedProgram> find(std::string_view name, std::string_view text);
    // Keeps `program` as the one of `name` and `text` (unless it is larger
    // than the whole cache).
    void add(std::string_view name, std::string_view text, std::shared_ptr<ParsedProgram> program);
    // Forgets the program of `name` and `text`, if it is `program`.
    void remove(std::string_view name, std::string_view text, const ParsedProgram* program);

private:
    struct Entry {
        std::string key;
        std::shared_ptr<ParsedProgram> program;
    };
    using Entries = std::list<Entry>; // the most recently used first

    static std::string keyOf(std::string_view name, std::string_view text);
    void erase(Entries::iterator entry);

    const size_t maxPrograms_;
    const size_t maxBytes_;
    std::mutex guard_;
    Entries entries_;
    std::unordered_map<std::string_view, Entries::iterator> index_; // views of the entries' keys
    size_t bytes_ = 0;
};

} // namespace vorn
