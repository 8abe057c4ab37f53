// Where an object's members were last found. Each member access of a compiled
// body has a site number, given when compiling: accesses of the same member
// through the same local variable in one body share it, so that `self.x` read
// and stored again in one call finds the entry at once. An interpreter keeps
// its own cache (compiled bodies are shared by every thread), indexed by site.
//
// An object that keeps its members by shape (ObjectShape.h) is served by the
// shape instead: a site remembers the last shape it saw and the member's
// position in it, so any object of that shape has the member found with one
// comparison of shapes.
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

    // The member `key` (an interned member name) of `fields` for reading, or
    // null when there is none.
    const Value* read(uint32_t site, DictStorage& fields, const Value& key) {
        if (fields.shape) {
            if (const Site* cached = shapedSite(site, *fields.shape, key))
                return cached->method ? cached->method : &fields.slot(cached->slot);
            return readShapedSlow(site, fields, key);
        }
        return find(site, fields, key);
    }

    // The member `key` of `fields` for writing in place, or null when there
    // is none or it is a method that the object's shape holds.
    Value* field(uint32_t site, DictStorage& fields, const Value& key) {
        if (fields.shape) {
            const Site* cached = shapedSite(site, *fields.shape, key);
            if (cached && !cached->method) return &fields.slot(cached->slot);
            // An object built as the last one here has no such field yet.
            if (grows(site, *fields.shape, key)) return nullptr;
            return fieldShapedSlow(site, fields, key);
        }
        return find(site, fields, key);
    }

    // The member `key` of `fields` for storing a value, made when absent
    // (DictStorage::memberFor). A site remembers the shape it last added the
    // field to, and the shape that gave: objects built alike take the field
    // at once.
    Value& made(uint32_t site, DictStorage& fields, const Value& key) {
        if (fields.shape && grows(site, *fields.shape, key)) {
            const ObjectShape* next = sites_[site].grownTo;
            fields.takeShape(next);
            return fields.slot(next->members().back().slot);
        }
        return madeSlow(site, fields, key);
    }

private:
    // Whether the site remembers adding the field `key` to `layout`.
    bool grows(uint32_t site, const ObjectShape& layout, const Value& key) const {
        return site < siteCount_ && sites_[site].grownFrom == &layout &&
               sites_[site].grownTo->members().back().name == key.permanentText();
    }

    // The entry of `key` in `fields`, which has no shape, or null.
    [[gnu::noinline]] Value* find(uint32_t site, DictStorage& fields, const Value& key) {
        if (site < siteCount_ && sites_[site].text == key.permanentText()) {
            Site& cached = sites_[site];
            if (const DictStorage::Map::iterator* entry = fields.knownEntry(cached.position, cached.text))
                return &(*entry)->second;
            if (cached.serial == fields.serial && cached.removals == fields.removals) return &cached.entry->second;
        }
        return findSlow(site, fields, key);
    }

    struct Site;
    // The site when it remembers the member `key` of shape `layout`, else null.
    const Site* shapedSite(uint32_t site, const ObjectShape& layout, const Value& key) const {
        if (site >= siteCount_) return nullptr;
        const Site& cached = sites_[site];
        return cached.shape == &layout && cached.shapeName == key.permanentText() ? &cached : nullptr;
    }

    struct Site {
        uint64_t serial = 0; // no storage has serial 0
        uint64_t removals = 0;
        DictStorage::Map::iterator entry;
        const StringRep* text = nullptr; // the member's name
        uint32_t position = 0;
        // The shape last seen here, the member's name, and where the member
        // is: the method value the shape holds, or else the field's slot.
        const ObjectShape* shape = nullptr;
        const StringRep* shapeName = nullptr;
        const Value* method = nullptr;
        uint32_t slot = 0;
        const ObjectShape* grownFrom = nullptr; // the shape a field was last added to here
        const ObjectShape* grownTo = nullptr;   // and the shape it gave
    };

    [[gnu::noinline]] Value* findSlow(uint32_t site, DictStorage& fields, const Value& key);
    // The member `key` of an object of shape `layout`, remembered by the site, or null.
    const ObjectShape::Member* findShaped(uint32_t site, const ObjectShape& layout, const Value& key);
    [[gnu::noinline]] const Value* readShapedSlow(uint32_t site, DictStorage& fields, const Value& key);
    [[gnu::noinline]] Value* fieldShapedSlow(uint32_t site, DictStorage& fields, const Value& key);
    [[gnu::noinline]] Value& madeSlow(uint32_t site, DictStorage& fields, const Value& key);
    // Makes room for `site` when it is cached at all; false when not.
    bool reserve(uint32_t site);

    std::unique_ptr<Site[]> sites_;
    uint32_t siteCount_ = 0;
};

} // namespace vorn
