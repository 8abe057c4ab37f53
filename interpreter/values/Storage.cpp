#include "values/Storage.h"

namespace vorn {

// A name not at the hinted position: looked for among the remembered
// entries, then in the map, where a found entry is remembered.
DictStorage::Map::iterator DictStorage::findUnknown(const StringRep* text, const Value& key, uint32_t& hint) {
    if (!text) return entries.find(key);
    for (uint32_t i = 0; i < knownCount_; ++i) {
        if (known_[i].text == text) {
            hint = i;
            return known_[i].entry;
        }
    }
    auto found = entries.find(key);
    if (found != entries.end()) hint = remember(text, found);
    return found;
}

// Remembers an entry whose name is not remembered yet: at the end of the
// list, or once it is full, in a place chosen by the name.
uint32_t DictStorage::remember(const StringRep* text, Map::iterator entry) {
    uint32_t at = knownCount_ < kKnownKeys ? knownCount_++ : text->internedId % kKnownKeys;
    known_[at] = {text, entry};
    return at;
}

} // namespace vorn
