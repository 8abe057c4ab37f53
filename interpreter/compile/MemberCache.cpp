#include "compile/MemberCache.h"

#include <algorithm>
#include <atomic>

namespace vorn {
namespace {

// Sites numbered beyond this (a program with a great many member accesses)
// are looked up without being remembered, which bounds the cache.
constexpr uint32_t kMaxCachedSites = 1u << 20;

} // namespace

uint32_t MemberCache::newSite() {
    static std::atomic<uint32_t> next{1};
    uint32_t site = next.fetch_add(1, std::memory_order_relaxed);
    return site < kMaxCachedSites ? site : kMaxCachedSites;
}

Value* MemberCache::findSlow(uint32_t site, DictStorage& fields, const Value& key) {
    auto found = fields.findKey(key);
    if (found == fields.entries.end()) return nullptr;
    if (site < kMaxCachedSites) {
        if (site >= sites_.size())
            sites_.resize(std::min<size_t>(std::max<size_t>(site + 1, sites_.size() * 2), kMaxCachedSites));
        sites_[site] = {fields.serial, fields.removals, found};
    }
    return &found->second;
}

} // namespace vorn
