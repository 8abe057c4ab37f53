#include "values/Value.h"

#include "platform/ScriptTurn.h"
#include "values/FastPaths.h"
#include "values/PointerSet.h"
#include "values/Storage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn {

std::atomic<bool> gScriptThreadsStarted{false};

uint64_t nextDictSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void markScriptThreadsStarted() {
    startTakingTurns();
    gScriptThreadsStarted.store(true, std::memory_order_seq_cst);
}

const char* valueTypeName(int32_t code) {
    switch (code) {
#define VALUE_TYPE(name, number, text) \
    case number: return text;
#include "values/ValueType.def"
#undef VALUE_TYPE
    }
    return "UNKNOWN";
}

// ---------------------------------------------------------------------------
// Storage registry. Array and object storage kept by a thread for reuse (see
// ArrayStorageCache and ObjectStorageCache below) stays registered meanwhile:
// its count is zero, so it cannot be adopted, and making or freeing a small
// array or an object then does not touch the registry. `gParkedStorages`
// counts those storages, so that liveCount reports only the ones in use.

namespace {

struct Registry {
    std::mutex guard;
    PointerSet arrays;
    PointerSet dicts;
};

Registry& registry() {
    static Registry* instance = new Registry(); // outlives every thread
    return *instance;
}

// The registry lock is needed only once script threads exist.
class RegistryLock {
public:
    RegistryLock() : locked_(gScriptThreadsStarted.load(std::memory_order_relaxed)) {
        if (locked_) registry().guard.lock();
    }
    ~RegistryLock() {
        if (locked_) registry().guard.unlock();
    }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

private:
    bool locked_;
};

std::atomic<size_t> gParkedStorages{0};

// Counts parked storages; plain loads and stores while a single thread runs.
void countParked(bool parked) {
    if (!gScriptThreadsStarted.load(std::memory_order_relaxed)) {
        size_t count = gParkedStorages.load(std::memory_order_relaxed);
        gParkedStorages.store(parked ? count + 1 : count - 1, std::memory_order_relaxed);
    } else if (parked) {
        gParkedStorages.fetch_add(1, std::memory_order_relaxed);
    } else {
        gParkedStorages.fetch_sub(1, std::memory_order_relaxed);
    }
}

void unregisterArray(ArrayStorage* storage) {
    RegistryLock lock;
    registry().arrays.erase(storage);
}

void unregisterDict(DictStorage* storage) {
    RegistryLock lock;
    registry().dicts.erase(storage);
}

} // namespace

void StorageRegistry::registerArray(ArrayStorage* storage) {
    RegistryLock lock;
    registry().arrays.insert(storage);
}

void StorageRegistry::registerDict(DictStorage* storage) {
    RegistryLock lock;
    registry().dicts.insert(storage);
}

ArrayStorage* StorageRegistry::adoptArray(const void* pointer) {
    if (!pointer) return nullptr;
    RegistryLock lock;
    if (!registry().arrays.contains(pointer)) return nullptr;
    auto* storage = static_cast<ArrayStorage*>(const_cast<void*>(pointer));
    return retainIfAlive(storage) ? storage : nullptr;
}

DictStorage* StorageRegistry::adoptDict(const void* pointer) {
    if (!pointer) return nullptr;
    RegistryLock lock;
    if (!registry().dicts.contains(pointer)) return nullptr;
    auto* storage = static_cast<DictStorage*>(const_cast<void*>(pointer));
    if (!retainIfAlive(storage)) return nullptr;
    storage->materialize(); // adopted as a dictionary, it is looked at as one
    return storage;
}

size_t StorageRegistry::liveCount() {
    RegistryLock lock;
    return registry().arrays.size() - gParkedStorages.load(std::memory_order_relaxed) + registry().dicts.size();
}

// ---------------------------------------------------------------------------
// Freeing. Destroying a container destroys its elements, which may release
// further containers; those are queued and freed by the outermost call, so the
// depth of a structure never turns into depth of the native stack.

namespace {

enum class FreeKind : uint8_t { Array, Dict, Cell };

// Freed small array storages kept by this thread, with their element buffers,
// for the next small array: short-lived arrays (pairs from a dictionary walk,
// literals in a loop, the nodes of a tree of small arrays freed and built
// again) then cost no allocation. They stay registered, with a count of zero.
// Sanitised builds keep none.
struct ArrayStorageCache {
#ifdef VORN_SANITIZED
    static constexpr size_t kLimit = 0;
#else
    static constexpr size_t kLimit = 1024;
#endif
    static constexpr size_t kLargestKept = 32; // elements of capacity
    ArrayStorage* storages[kLimit > 0 ? kLimit : 1];
    size_t count = 0;
    ~ArrayStorageCache() {
        while (count > 0) {
            ArrayStorage* storage = storages[--count];
            unregisterArray(storage);
            countParked(false);
            delete storage;
        }
    }
};

thread_local ArrayStorageCache tlsArrayStorages;

// Freed array storages whose address a script took: their memory is kept
// (without elements) until the thread ends, so that no later array can be
// made at the same address and be adopted through a stale pointer.
struct RetiredArrayStorages {
    std::vector<ArrayStorage*> storages;
    ~RetiredArrayStorages() {
        for (ArrayStorage* storage : storages) delete storage;
    }
};

thread_local RetiredArrayStorages tlsRetiredArrays;

// Takes back registered storage whose count is zero: kept for reuse when
// small, else unregistered and freed (or retired when its address was taken).
void recycleArray(ArrayStorage* storage) {
    storage->items.clear(); // may queue nested storage for freeing
    ArrayStorageCache& cache = tlsArrayStorages;
    if (!storage->addressTaken && cache.count < ArrayStorageCache::kLimit &&
        storage->items.capacity() <= ArrayStorageCache::kLargestKept && fastPaths()) {
        cache.storages[cache.count++] = storage;
        countParked(true);
        return;
    }
    unregisterArray(storage);
    if (storage->addressTaken) {
        std::vector<Value>().swap(storage->items);
        tlsRetiredArrays.storages.push_back(storage);
        return;
    }
    delete storage;
}

// Registered storage without elements and with a count of zero, so that it
// cannot be adopted before it is complete (see publishArray); null when no
// memory is left.
ArrayStorage* newArrayStorage() {
    ArrayStorageCache& cache = tlsArrayStorages;
    if (cache.count > 0) {
        countParked(false);
        return cache.storages[--cache.count];
    }
    auto* storage = new (std::nothrow) ArrayStorage();
    if (!storage) return nullptr;
    storage->refs.store(0, std::memory_order_relaxed);
    StorageRegistry::registerArray(storage);
    return storage;
}

// Freed object storages kept by this thread, still shaped, with their slots
// empty: objects built and dropped in a loop then cost no allocation and no
// registry change. They stay registered, with a count of zero. Sanitised
// builds keep none.
struct ObjectStorageCache {
#ifdef VORN_SANITIZED
    static constexpr size_t kLimit = 0;
#else
    static constexpr size_t kLimit = 256;
#endif
    ObjectStorage* storages[kLimit > 0 ? kLimit : 1];
    size_t count = 0;
    ~ObjectStorageCache() {
        while (count > 0) {
            ObjectStorage* storage = storages[--count];
            unregisterDict(storage);
            countParked(false);
            delete storage;
        }
    }
};

thread_local ObjectStorageCache tlsObjectStorages;

// Takes back dictionary storage whose count is zero. An object's storage
// that still has its shape is kept for reuse with its fields released: its
// entries never held anything, so no member cache remembers an entry of it,
// and its address was never handed to a script (_getptr looks at an object
// as a dictionary, which takes its shape away), so no stale pointer can
// adopt it later. Anything else is unregistered and freed.
void recycleDict(DictStorage* storage) {
    ObjectStorageCache& cache = tlsObjectStorages;
    if (storage->holdsSlots() && storage->shape && cache.count < ObjectStorageCache::kLimit && fastPaths()) {
        auto* object = static_cast<ObjectStorage*>(storage);
        object->releaseSlots(object->shape->slotCount()); // may queue nested storage for freeing
        cache.storages[cache.count++] = object;
        countParked(true);
        return;
    }
    unregisterDict(storage);
    if (storage->holdsSlots())
        delete static_cast<ObjectStorage*>(storage);
    else
        delete storage;
}

// Storage for a new object: a kept one, or a new one registered.
ObjectStorage* newObjectStorage() {
    ObjectStorageCache& cache = tlsObjectStorages;
    if (cache.count > 0) {
        countParked(false);
        ObjectStorage* storage = cache.storages[--cache.count];
        storage->shape = nullptr;
        return storage;
    }
    auto* storage = new ObjectStorage();
    storage->refs.store(0, std::memory_order_relaxed);
    StorageRegistry::registerDict(storage);
    return storage;
}

// Storage from newArrayStorage, filled: its first reference makes it live.
// The release store lets a thread that adopts it see the filled elements.
void publishArray(ArrayStorage* storage) { storage->refs.store(1, std::memory_order_release); }

struct PendingFree {
    RefCounted* object;
    FreeKind kind;
};

thread_local std::vector<PendingFree>* tlsPending = nullptr;

void destroyNow(const PendingFree& item) {
    switch (item.kind) {
    case FreeKind::Array: recycleArray(static_cast<ArrayStorage*>(item.object)); break;
    case FreeKind::Dict: recycleDict(static_cast<DictStorage*>(item.object)); break;
    case FreeKind::Cell: delete static_cast<HandleCell*>(item.object); break;
    }
}

void scheduleFree(RefCounted* object, FreeKind kind) {
    if (tlsPending) {
        tlsPending->push_back({object, kind});
        return;
    }
    std::vector<PendingFree> pending;
    tlsPending = &pending;
    destroyNow({object, kind});
    while (!pending.empty()) {
        PendingFree next = pending.back();
        pending.pop_back();
        destroyNow(next);
    }
    tlsPending = nullptr;
}

// Frees a counted payload whose last reference was just dropped.
void destroyPayload(ValueType type, RefCounted* payload) {
    switch (type) {
    case ValueType::String: StringRep::destroy(static_cast<StringRep*>(payload)); break;
    case ValueType::Array: scheduleFree(payload, FreeKind::Array); break;
    case ValueType::Dict:
    case ValueType::Class: scheduleFree(payload, FreeKind::Dict); break;
    case ValueType::Handle: scheduleFree(payload, FreeKind::Cell); break;
    default: break;
    }
}

} // namespace

void Value::releasePayload() {
    if (dropRef(payload_.ref)) destroyPayload(type(), payload_.ref);
}

// ---------------------------------------------------------------------------
// Strings

StringRep* StringRep::create(std::string_view text, size_t capacity) {
    if (text.size() > kMaxSize) throw std::length_error("string too long");
    if (capacity > kMaxSize) capacity = kMaxSize;
    if (capacity < text.size()) capacity = text.size();
    void* memory = ::operator new(sizeof(StringRep) + capacity);
    auto* rep = new (memory) StringRep();
    rep->size = text.size();
    rep->capacity = capacity;
    if (!text.empty()) std::memcpy(rep->data(), text.data(), text.size());
    return rep;
}

void StringRep::destroy(StringRep* rep) {
    rep->~StringRep();
    ::operator delete(rep);
}

namespace {

// The 256 one-byte texts, never freed: every thread may hold them. Each has
// two references that nobody ever drops, so it is never owned alone and every
// edit copies it first.
struct OneByteTexts {
    StringRep* texts[256];
    OneByteTexts() {
        for (int i = 0; i < 256; ++i) {
            char byte = static_cast<char>(i);
            texts[i] = StringRep::create(std::string_view(&byte, 1), 1);
            texts[i]->refs.store(2, std::memory_order_relaxed);
        }
    }
};

} // namespace

StringRep* StringRep::oneByte(unsigned char byte) {
    static const OneByteTexts* const shared = new OneByteTexts();
    return shared->texts[byte];
}

void Value::setString(std::string_view text) {
    if (text.size() <= 1) {
        // Shared constants: nothing to allocate, count or free.
        StringRep* shared = text.empty() ? nullptr : StringRep::oneByte(static_cast<unsigned char>(text[0]));
        if (header_.flags & kCounted) releasePayload();
        setPayloadKind(ValueType::String, 0);
        payload_.string = shared;
        return;
    }
    if (text.size() <= kInlineTextSize) {
        setInlineText(text.data(), text.size(), text.size());
        return;
    }
    // `text` may point into this value's own buffer: build the new one first.
    StringRep* rep = StringRep::create(text, text.size());
    if (header_.flags & kCounted) releasePayload();
    setPayloadKind(ValueType::String, kCounted);
    payload_.string = rep;
}

char* Value::setInlineText(const char* text, size_t known, size_t size) {
    char bytes[kInlineTextSize] = {};
    if (known > 0) std::memcpy(bytes, text, known); // before the payload is written over
    if (header_.flags & kCounted) releasePayload();
    setPayloadKind(ValueType::String, static_cast<uint8_t>(kInlineText | (size << kHandleKindShift)));
    std::memcpy(payload_.bytes, bytes, kInlineTextSize);
    return payload_.bytes;
}

std::string_view Value::ownBytes() const {
    if (!is(ValueType::String)) return {};
    if (header_.flags & kInlineText) return {payload_.bytes, kInlineTextSize};
    return payload_.string ? std::string_view(payload_.string->data(), payload_.string->capacity) : std::string_view();
}

Value Value::internedName(std::string_view text, NameId id) {
    Value name;
    name.setPayloadKind(ValueType::String, kCounted);
    name.payload_.string = StringRep::create(text, text.size());
    name.payload_.string->internedId = id;
    return name;
}

bool Value::ownsStringAlone() const {
    if (!is(ValueType::String)) return false;
    if (header_.flags & kInlineText) return true;
    return payload_.string && isUniquelyOwned(payload_.string);
}

void Value::appendString(std::string_view text) {
    if (!is(ValueType::String)) setString(std::string_view());
    if (text.empty()) return;
    std::string_view own = ownBytes();
    if (!own.empty() && std::less_equal<const char*>()(own.data(), text.data()) &&
        std::less<const char*>()(text.data(), own.data() + own.size())) {
        // A part of this string itself, which growing may move or free.
        std::string copy(text);
        std::memcpy(extendString(copy.size()), copy.data(), copy.size());
        return;
    }
    std::memcpy(extendString(text.size()), text.data(), text.size());
}

char* Value::extendString(size_t count) {
    if (!is(ValueType::String)) setString(std::string_view());
    if (header_.flags & kCounted) { // a buffer held alone with room: the common case of a growing string
        StringRep* rep = payload_.string;
        if (isUniquelyOwned(rep) && rep->capacity - rep->size >= count) {
            rep->size += count;
            return rep->data() + rep->size - count;
        }
    }
    std::string_view old = str();
    if (count > StringRep::kMaxSize - old.size()) throw std::length_error("string too long");
    size_t needed = old.size() + count;
    if (needed <= kInlineTextSize) return setInlineText(old.data(), old.size(), needed) + old.size();
    size_t capacity = needed < 16 ? 16 : needed + std::min(needed / 2, StringRep::kMaxSize - needed);
    StringRep* grown = StringRep::create(old, capacity);
    grown->size = needed;
    if (header_.flags & kCounted) releasePayload();
    setPayloadKind(ValueType::String, kCounted);
    payload_.string = grown;
    return grown->data() + old.size();
}

char* Value::mutableStringData() {
    if (!is(ValueType::String)) return nullptr;
    if (header_.flags & kInlineText) return payload_.bytes;
    if (!payload_.string) return nullptr;
    if (!isUniquelyOwned(payload_.string)) {
        StringRep* copy = StringRep::create(payload_.string->view(), payload_.string->size);
        if (header_.flags & kCounted) releasePayload();
        setPayloadKind(ValueType::String, kCounted);
        payload_.string = copy;
    }
    return payload_.string->data();
}

char* Value::setStringToFill(size_t size) {
    if (size <= kInlineTextSize) return setInlineText(nullptr, 0, size);
    StringRep* rep = StringRep::create(std::string_view(), size);
    rep->size = size;
    if (header_.flags & kCounted) releasePayload();
    setPayloadKind(ValueType::String, kCounted);
    payload_.string = rep;
    return rep->data();
}

void Value::shortenFilledString(size_t size) {
    std::string_view text = str();
    if (size <= 1) { // the shared one-byte and empty texts, as setString makes them
        setString(text.substr(0, size));
    } else if (header_.flags & kInlineText) {
        size = std::min(size, text.size());
        header_.flags = static_cast<uint8_t>(kInlineText | (size << kHandleKindShift));
    } else {
        payload_.string->size = std::min(size, payload_.string->size);
    }
}

// ---------------------------------------------------------------------------
// Copying and payload setters

Value& Value::assignShared(const Value& other) {
    if (this == &other) return *this;
    // Take the new references before dropping the old ones: `other` may live
    // inside storage that only this value keeps alive.
    if (other.header_.flags & kCounted) retainRef(other.payload_.ref);
    Fields old = exchangeFields(other);
    if ((old.header.flags & kCounted) && dropRef(old.payload.ref))
        destroyPayload(static_cast<ValueType>(old.header.type), old.payload.ref);
    return *this;
}

void Value::releaseFields(const Fields& old) {
    Value holder; // releases them as it goes
    holder.header_ = old.header;
    holder.payload_ = old.payload;
}

void Value::retag(ValueType t) {
    header_.type = static_cast<uint8_t>(t);
}

void Value::setHandle(void* pointer, HandleKind kind) {
    if (header_.flags & kCounted) releasePayload();
    setPayloadKind(ValueType::Handle, static_cast<uint8_t>(static_cast<uint8_t>(kind) << kHandleKindShift));
    payload_.p = pointer;
}

Value Value::countedHandle(HandleCell* cell, HandleKind kind, uint8_t marks) {
    Value v;
    v.setPayloadKind(ValueType::Handle,
                     static_cast<uint8_t>((static_cast<uint8_t>(kind) << kHandleKindShift) | kCounted));
    v.payload_.ref = cell;
    v.addMarks(marks);
    return v;
}

// ---------------------------------------------------------------------------
// Containers

// A container value of `type` that takes over one reference to `storage`, or
// one without storage when it is null.
Value Value::holding(ValueType type, RefCounted* storage) {
    Value v;
    v.setPayloadKind(type, storage ? kCounted : 0);
    v.payload_.ref = storage;
    return v;
}

Value Value::makeArray(int64_t count) {
    if (count < 0) return holding(ValueType::Array, nullptr);
    ArrayStorage* storage = newArrayStorage();
    if (!storage) return holding(ValueType::Array, nullptr);
    try {
        storage->items.resize(static_cast<size_t>(count));
    } catch (const std::exception&) {
        recycleArray(storage);
        return holding(ValueType::Array, nullptr); // too large to allocate
    }
    publishArray(storage);
    return holding(ValueType::Array, storage);
}

Value Value::adoptArray(const void* storage) {
    return holding(ValueType::Array, StorageRegistry::adoptArray(storage));
}

Value Value::makeDict() {
    auto* storage = new DictStorage();
    StorageRegistry::registerDict(storage);
    return holding(ValueType::Dict, storage);
}

Value Value::adoptDict(const void* storage) {
    return holding(ValueType::Dict, StorageRegistry::adoptDict(storage));
}

Value Value::makeObject() {
    ObjectStorage* storage = newObjectStorage();
    if (fastPaths()) storage->shape = ObjectShape::root();
    // Complete before its first reference makes it adoptable.
    storage->refs.store(1, std::memory_order_release);
    return holding(ValueType::Class, storage);
}

DictStorage* Value::objectAsDict() const {
    if (payload_.dict) payload_.dict->materialize();
    return payload_.dict;
}

// ---------------------------------------------------------------------------
// Attributes

void Value::mergeAttrs(const Value& source) {
    if (source.header_.name) header_.name = source.header_.name;
    if (source.globalAttr() != GlobalAttr::Absent) setGlobalAttr(source.globalAttr());
    if (source.funcType() != FuncType::Absent) setFuncType(source.funcType());
    addMarks(source.marks());
}

} // namespace vorn
