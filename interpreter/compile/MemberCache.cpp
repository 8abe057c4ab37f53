/*
 * Slow paths of the per-interpreter member cache: when a site's remembered entry or shape does not
 * match, they search the storage or shape and record what they found in the site, so the inline
 * fast paths of the header hit next time. reserve grows the site array on demand up to a bound;
 * sites at or past the bound are searched but never recorded.
 */
#include "compile/MemberCache.h"

#include <algorithm>

namespace vorn {
namespace {

// Sites numbered beyond this (a program with a great many member accesses)
// are looked up without being remembered, which bounds the cache.
constexpr uint32_t kMaxCachedSites = 1u << 20;

} // namespace

uint32_t MemberCache::newSite(std::atomic<uint32_t>& counter) {
    uint32_t site = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    // Both 0 (the counter wrapping) and numbers past the bound map to kMaxCachedSites, which
    // reserve refuses; a counter at 5 gives site 6.
    return site < kMaxCachedSites && site != 0 ? site : kMaxCachedSites;
}

Value* MemberCache::findSlow(uint32_t site, DictStorage& fields, const Value& key) {
    const StringRep* text = key.permanentText();
    // A site not yet reserved starts the search from position 0.
    uint32_t position = site < siteCount_ ? sites_[site].position : 0;
    auto found = fields.findName(text, key, position);
    if (found == fields.entries.end()) return nullptr;
    if (reserve(site)) {
        Site& cached = sites_[site];
        cached.serial = fields.serial;
        cached.removals = fields.removals;
        cached.entry = found;
        cached.text = text;
        cached.position = position;
    }
    return &found->second;
}

const ObjectShape::Member* MemberCache::findShaped(uint32_t site, const ObjectShape& layout, const Value& key) {
    const StringRep* name = key.permanentText();
    // A key without interned text is found by its string but never cached, since sites match names
    // by pointer.
    int position = name ? layout.find(name) : layout.findText(key.str());
    if (position < 0) return nullptr;
    const ObjectShape::Member& member = layout.members()[static_cast<size_t>(position)];
    if (name && reserve(site)) {
        Site& cached = sites_[site];
        cached.shape = &layout;
        cached.shapeName = name;
        cached.method = member.isMethod ? &member.method : nullptr;
        cached.slot = member.slot;
    }
    return &member;
}

const Value* MemberCache::readShapedSlow(uint32_t site, DictStorage& fields, const Value& key) {
    const ObjectShape::Member* member = findShaped(site, *fields.shape, key);
    return member ? &fields.shapedMember(*member) : nullptr;
}

Value* MemberCache::fieldShapedSlow(uint32_t site, DictStorage& fields, const Value& key) {
    const ObjectShape::Member* member = findShaped(site, *fields.shape, key);
    return member && !member->isMethod ? &fields.slot(member->slot) : nullptr;
}

Value& MemberCache::madeSlow(uint32_t site, DictStorage& fields, const Value& key) {
    const ObjectShape* before = fields.shape;
    Value& value = fields.memberFor(key);
    const ObjectShape* after = fields.shape;
    // Only a real shape change is recorded: a storage without a shape, or a member that already
    // existed, leaves the site as it was.
    if (before && after && after != before && key.permanentText() && reserve(site)) {
        sites_[site].grownFrom = before;
        sites_[site].grownTo = after;
    }
    return value;
}

bool MemberCache::reserve(uint32_t site) {
    if (site >= kMaxCachedSites) return false;
    if (site >= siteCount_) {
        // With 4 sites, site 10 grows the array to 11 and site 5 to 8, never past the bound.
        uint32_t count = std::min(std::max(site + 1, siteCount_ * 2), kMaxCachedSites);
        auto grown = std::make_unique<Site[]>(count);
        std::copy(sites_.get(), sites_.get() + siteCount_, grown.get());
        sites_ = std::move(grown);
        siteCount_ = count;
    }
    return true;
}

} // namespace vorn
