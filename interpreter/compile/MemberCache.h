// Where an object's members were last found. Each member access of a compiled
// body has a site number, given when compiling: accesses of the same member
// through the same local variable in one body share it, so that `self.x` read
// and stored again in one call finds the entry at once. An interpreter keeps
// its own cache (compiled bodies are shared by every thread), indexed by site:
// the storage's serial and removal count, and the entry of the map. Entries
// never move while nothing is removed, and no other storage ever has the same
// serial, so a remembered entry is right exactly while both numbers match.
#pragma once

#include "values/Storage.h"

#include <cstdint>
#include <vector>

namespace vorn {

class MemberCache {
public:
    // A new site number, never 0.
    static uint32_t newSite();

    // The value of `key` (an interned member name) in `fields`, or null when
    // there is no such entry.
    Value* find(uint32_t site, DictStorage& fields, const Value& key) {
        if (site >= sites_.size()) return findSlow(site, fields, key);
        Site& cached = sites_[site];
        if (cached.serial != fields.serial || cached.removals != fields.removals) {
            auto found = fields.findKey(key);
            if (found == fields.entries.end()) return nullptr;
            cached = {fields.serial, fields.removals, found};
        }
        return &cached.entry->second;
    }

private:
    struct Site {
        uint64_t serial = 0; // no storage has serial 0
        uint64_t removals = 0;
        DictStorage::Map::iterator entry;
    };

    Value* findSlow(uint32_t site, DictStorage& fields, const Value& key);

    std::vector<Site> sites_;
};

} // namespace vorn
