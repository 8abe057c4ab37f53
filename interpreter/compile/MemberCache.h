// Where an object's members were last found. Each member access of a compiled
// body has a site number, given when compiling: accesses of the same member
// through the same local variable in one body share it, so that `self.x` read
// and stored again in one call finds the entry at once. An interpreter keeps
// its own cache (compiled bodies are shared by every thread), indexed by site.
//
// Sites are numbered per program, from 1, so that the cache of an interpreter
// grows with the size of the programs it runs, never with how many programs
// the process has compiled before (each page render or source run compiles a
// program of its own). An interpreter may still run bodies of other programs
// (function values handed over between them), whose numbers overlap: a site
// serves only the member name it remembered, so a shared number costs a
// search, never a wrong entry.
//
// A site remembers two things. First, where the member was among the entries
// its storage remembers (DictStorage::knownEntry), which is the same place in
// every object of one class: any such object's member is found with one
// comparison. Second, the storage's serial and removal count and the entry of
// the map, which serves the same object again while script threads run (when
// storages remember nothing). Entries never move while nothing is removed,
// and no other storage ever has the same serial, so a remembered entry is
// right exactly while both numbers match.
#pragma once

#include "values/Storage.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace vorn {

class MemberCache {
public:
    // A new site number of the program whose sites `counter` counts, never 0.
    static uint32_t newSite(std::atomic<uint32_t>& counter);

    // The value of `key` (an interned member name) in `fields`, or null when
    // there is no such entry.
    Value* find(uint32_t site, DictStorage& fields, const Value& key) {
        if (site < siteCount_ && sites_[site].text == key.permanentText()) {
            Site& cached = sites_[site];
            if (const DictStorage::Map::iterator* entry = fields.knownEntry(cached.position, cached.text))
                return &(*entry)->second;
            if (cached.serial == fields.serial && cached.removals == fields.removals) return &cached.entry->second;
        }
        return findSlow(site, fields, key);
    }

private:
    struct Site {
        uint64_t serial = 0; // no storage has serial 0
        uint64_t removals = 0;
        DictStorage::Map::iterator entry;
        const StringRep* text = nullptr; // the member's name
        uint32_t position = 0;
    };

    [[gnu::noinline]] Value* findSlow(uint32_t site, DictStorage& fields, const Value& key);

    std::unique_ptr<Site[]> sites_;
    uint32_t siteCount_ = 0;
};

} // namespace vorn
