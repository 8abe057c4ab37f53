/*
 * Keeps programs in a list ordered by last use, plus an index from key to list node, both changed
 * only under guard_. find moves a hit to the front; add replaces any entry with the same key, then
 * drops entries from the back until both bounds hold; remove drops an entry only if it still holds
 * the given program.
 */
#include "host/ProgramCache.h"

namespace vorn {

// The name's length first, so that no two pairs make the same key.
std::string ProgramCache::keyOf(std::string_view name, std::string_view text) {
    // For example, name "ab" with text "c" gives "2:abc", while "a" with "bc" gives "1:abc".
    std::string key = std::to_string(name.size());
    key += ':';
    key.reserve(key.size() + name.size() + text.size());
    key += name;
    key += text;
    return key;
}

std::shared_ptr<ParsedProgram> ProgramCache::find(std::string_view name, std::string_view text) {
    std::string key = keyOf(name, text);
    std::lock_guard lock(guard_);
    auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->program;
}

void ProgramCache::add(std::string_view name, std::string_view text, std::shared_ptr<ParsedProgram> program) {
    std::string key = keyOf(name, text);
    // A key larger than the whole byte bound would be evicted at once by the loop below, so it is
    // never added.
    if (key.size() > maxBytes_ || maxPrograms_ == 0) return;
    std::lock_guard lock(guard_);
    if (auto found = index_.find(key); found != index_.end()) erase(found->second);
    bytes_ += key.size();
    entries_.push_front({std::move(key), std::move(program)});
    index_.emplace(entries_.front().key, entries_.begin());
    while (entries_.size() > maxPrograms_ || bytes_ > maxBytes_) erase(std::prev(entries_.end()));
}

void ProgramCache::remove(std::string_view name, std::string_view text, const ParsedProgram* program) {
    std::string key = keyOf(name, text);
    std::lock_guard lock(guard_);
    auto found = index_.find(key);
    // Comparing the pointers keeps a run from dropping a newer program that another thread added
    // under the same key.
    if (found != index_.end() && found->second->program.get() == program) erase(found->second);
}

void ProgramCache::erase(Entries::iterator entry) {
    bytes_ -= entry->key.size();
    // The index entry goes first because its key is a view into entry->key.
    index_.erase(entry->key);
    entries_.erase(entry);
}

} // namespace vorn
