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

void DictStorage::materialize() {
    const ObjectShape* layout = shape;
    if (!layout) return;
    shape = nullptr;
    for (const ObjectShape::Member& member : layout->members()) {
        Value value = member.isMethod ? member.method : std::move(slot(member.slot));
        entries.emplace(member.key, std::move(value));
    }
    static_cast<ObjectStorage*>(this)->releaseSlots(layout->slotCount());
}

namespace {

// The position of `key`'s member in `layout`, or -1: only STRING keys name members.
int memberPosition(const ObjectShape& layout, const Value& key) {
    if (const StringRep* name = key.permanentText()) return layout.find(name);
    return key.is(ValueType::String) ? layout.findText(key.str()) : -1;
}

} // namespace

const Value* DictStorage::findMember(const Value& key) {
    if (shape) {
        int position = memberPosition(*shape, key);
        return position < 0 ? nullptr : &shapedMember(shape->members()[static_cast<size_t>(position)]);
    }
    if (key.isUndefined()) return nullptr;
    auto found = findKey(key);
    return found == entries.end() ? nullptr : &found->second;
}

Value* DictStorage::writableMember(const Value& key) {
    if (shape) {
        int position = memberPosition(*shape, key);
        if (position < 0) return nullptr;
        const ObjectShape::Member& member = shape->members()[static_cast<size_t>(position)];
        if (!member.isMethod) return &slot(member.slot);
        materialize();
    }
    auto found = findKey(key);
    return found == entries.end() ? nullptr : &found->second;
}

Value& DictStorage::memberFor(const Value& key) {
    if (shape) {
        int position = memberPosition(*shape, key);
        if (position >= 0) {
            const ObjectShape::Member& member = shape->members()[static_cast<size_t>(position)];
            if (!member.isMethod) return slot(member.slot);
        } else if (const ObjectShape* next = shape->withField(key)) {
            takeShape(next);
            return slot(next->members().back().slot);
        }
        materialize();
    }
    return entryFor(key);
}

bool DictStorage::addShapedMethod(const Value& key, const void* definition) {
    if (!shape) return false;
    const ObjectShape* next = shape->withMethod(key, definition);
    if (!next) return false;
    takeShape(next);
    return true;
}

void ObjectStorage::growSlots(uint32_t count) {
    if (moreSlots.size() < count - kInlineSlots) moreSlots.resize(count - kInlineSlots);
}

void ObjectStorage::releaseSlots(uint32_t count) {
    for (uint32_t i = 0; i < count && i < kInlineSlots; ++i) inlineSlots[i].reset();
    if (!moreSlots.empty()) std::vector<Value>().swap(moreSlots);
}

} // namespace vorn
