// The dynamically typed value.
//
// A Value is 16 bytes: a header word (kind, control signal, attributes, handle
// kind, the "name" attribute as an interned NameId) and one payload word.
// Integers and floats live in the payload; strings,
// arrays, dictionaries and objects live in reference-counted storage that every
// copy shares. Strings are immutable once shared: editing a string that has
// other holders copies it first, and appending to one that has no other
// holder grows it in place. Arrays, dictionaries and objects are shared by
// design: a change through one holder is seen by all. Storage is freed when its
// last holder lets go; nested containers are freed iteratively, so even a very
// deep structure never exhausts the stack. The empty string and the 256
// one-byte strings need no storage of their own: they are shared constants
// that are not counted, so splitting a text into bytes allocates nothing per
// piece. Other strings of up to kInlineTextSize bytes (words, keys, numbers
// as text) are kept in the payload word itself: no buffer to allocate, count
// or free. Their bytes move with the value, so a view of a string's text
// (str) is valid while the value it was taken from lives unchanged.
//
// The attribute list has a fixed, small set of keys ("name", "global",
// "func_type" and the iterator marks), so it is kept as bits and one NameId.
// A value does not know where it was read from: an assignment to an element
// takes its variable and keys from the target's syntax.
//
// A HANDLE knows what it denotes (HandleKind), so that a function given a
// handle of the wrong kind can treat it as a wrong argument. Only iterator
// cells are counted; every other handle lives as long as its owner decides.
#pragma once

#include "parser/NameTable.h"
#include "values/RefCounted.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

enum class ValueType : int32_t {
#define VALUE_TYPE(name, code, text) name = code,
#include "values/ValueType.def"
#undef VALUE_TYPE
};

const char* valueTypeName(int32_t code); // "UNKNOWN" for codes without meaning

enum class ControlSignal : uint8_t { None = 0, Break = 1, Return = 2, Continue = 3, OperandError = 4 };

enum class HandleKind : uint8_t {
    Raw = 0,        // an address without known meaning (e.g. from native code)
    Function,       // a FunctionDef or ClassDef node
    DictIterator,   // counted HandleCell
    SetIterator,    // counted HandleCell
    Stream,
    Socket,
    Set,
    Library,
    Lock,
    StoragePointer, // the address of array or dictionary storage (_getptr)
};

inline bool isCountedHandle(HandleKind kind) {
    return kind == HandleKind::DictIterator || kind == HandleKind::SetIterator;
}

enum class GlobalAttr : uint8_t { Absent = 0, No = 1, Yes = 2 };
enum class FuncType : uint8_t { Absent = 0, Func = 1, Class = 2, Member = 3 };

// Iterator marks of the attribute list (each present with the value "1"),
// and the mark of a value read as an element of a container: such a value,
// though it carries its variable's name, is not that variable itself (a
// member reached from `self` is not self).
enum AttrMark : uint8_t { kIteratorMark = 1, kReverseIteratorMark = 2, kIteratorSetMark = 4, kElementMark = 8 };

// A string buffer; the bytes follow the header. Immutable once shared.
struct StringRep : RefCounted {
    NameId internedId = 0; // an interned name's text (never freed, never edited), else 0
    size_t size = 0;
    size_t capacity = 0;
    char* data() { return reinterpret_cast<char*>(this + 1); }
    const char* data() const { return reinterpret_cast<const char*>(this + 1); }
    std::string_view view() const { return {data(), size}; }

    // The longest string: lengths are 32-bit INTs in scripts. Making or
    // growing a longer one throws std::length_error, which a run reports as
    // running out of memory.
    static constexpr size_t kMaxSize = 0x7fffffff;

    static StringRep* create(std::string_view text, size_t capacity);
    static void destroy(StringRep* rep);
    // The shared text of one byte: never freed, never counted, never edited.
    static StringRep* oneByte(unsigned char byte);
};

struct ArrayStorage;
struct DictStorage;

// A counted object behind a HANDLE (iterator cells). Freed with its last holder.
struct HandleCell : RefCounted {
    virtual ~HandleCell() = default;
};

class Value {
public:
    Value() = default;
    explicit Value(std::string_view text) { setString(text); }
    explicit Value(const char* text) { setString(std::string_view(text)); }
    explicit Value(int32_t number) { setInt(number); }
    ~Value() {
        if (header_.flags & kCounted) releasePayload();
    }

    Value(const Value& other) : header_(other.header_), payload_(other.payload_) {
        if (header_.flags & kCounted) retainRef(payload_.ref);
    }
    Value(Value&& other) noexcept : header_(other.header_), payload_(other.payload_) {
        other.header_ = Header();
    }
    Value& operator=(const Value& other) {
        // Plain numbers and handles copy as two words.
        if (!((header_.flags | other.header_.flags) & kCounted)) {
            header_ = other.header_;
            payload_ = other.payload_;
            return *this;
        }
        return assignShared(other);
    }
    Value& operator=(Value&& other) noexcept {
        if (this == &other) return *this;
        // Take `other` first: it may live in storage that only this value keeps.
        Fields old = exchangeFields(other);
        other.header_ = Header();
        releaseOld(old);
        return *this;
    }

    // A view of `source` for reading it where it lives: the same fields,
    // without references of their own. It stays valid while `source` lives
    // unchanged, may be read and copied (copies hold their own references),
    // and is ended by endView, which drops the fields without releasing them.
    static Value view(const Value& source) {
        Value v;
        v.header_ = source.header_;
        v.payload_ = source.payload_;
        return v;
    }
    void endView() { header_ = Header(); }

    // --- construction -------------------------------------------------------
    static Value null() { Value v; v.header_.type = static_cast<uint8_t>(ValueType::Null); return v; }
    static Value integer(int32_t number) { return Value(number); }
    static Value floating(double number) { Value v; v.setFloat(number); return v; }
    static Value handle(void* pointer, HandleKind kind) { Value v; v.setHandle(pointer, kind); return v; }
    // A counted handle: takes over the caller's one reference to `cell`.
    static Value countedHandle(HandleCell* cell, HandleKind kind, uint8_t marks);

    // makeArray: a new storage of `count` UNDEFINED elements; a negative count
    // gives an ARRAY without storage.
    static Value makeArray(int64_t count);
    // Adopts registered, live array storage (one more reference); any other
    // pointer gives an ARRAY without storage.
    static Value adoptArray(const void* storage);
    static Value makeDict();
    static Value adoptDict(const void* storage);
    static Value makeObject(); // makeDict with kind CLASS

    // --- kind, signal ---------------------------------------------------------
    ValueType type() const { return static_cast<ValueType>(header_.type); }
    bool is(ValueType t) const { return header_.type == static_cast<uint8_t>(t); }
    bool isUndefined() const { return header_.type == 0; }
    ControlSignal signal() const { return static_cast<ControlSignal>(header_.signal); }
    void setSignal(ControlSignal s) { header_.signal = static_cast<uint8_t>(s); }
    // Changes only the kind tag (DICT <-> CLASS, or NULL after a failed adopt).
    void retag(ValueType t);

    // --- payloads: read whatever the kind; another kind reads 0, "" or null ---
    int32_t intValue() const { return is(ValueType::Int) ? payload_.i : 0; }
    double floatValue() const { return is(ValueType::Float) ? payload_.f : 0.0; }
    std::string_view str() const;
    // The text of an interned name (never freed): its address identifies it.
    const StringRep* permanentText() const {
        return (is(ValueType::String) && !(header_.flags & kInlineText) && payload_.string &&
                payload_.string->internedId)
                   ? payload_.string
                   : nullptr;
    }
    // The longest string kept inside the value.
    static constexpr size_t kInlineTextSize = 8;
    // A STRING holding its own copy of `text`, marked as the interned name
    // `id` (InternedStrings only).
    static Value internedName(std::string_view text, NameId id);
    void* handle() const { return is(ValueType::Handle) ? payload_.p : nullptr; }
    HandleKind handleKind() const { return static_cast<HandleKind>(header_.flags >> kHandleKindShift); }
    ArrayStorage* array() const { return is(ValueType::Array) ? payload_.array : nullptr; }
    // A dictionary's or an object's storage as a dictionary: an object
    // that keeps its members by shape has them moved into its entries first.
    DictStorage* dict() const {
        if (is(ValueType::Dict)) return payload_.dict;
        return is(ValueType::Class) ? objectAsDict() : nullptr;
    }
    // An object's storage as it is, for the member access that knows shapes
    // and for its address.
    DictStorage* objectStorage() const { return is(ValueType::Class) ? payload_.dict : nullptr; }
    bool isContainer() const { return header_.type >= 5 && header_.type != 7; } // ARRAY, DICT, CLASS

    // --- payload setters: change kind and payload; attributes stay ---
    void setNull() { setScalar(ValueType::Null); payload_.p = nullptr; }
    void setUndefined() { setScalar(ValueType::Undefined); payload_.p = nullptr; }
    void setInt(int32_t number) {
        setScalar(ValueType::Int);
        payload_.p = nullptr;
        payload_.i = number;
    }
    void setFloat(double number) {
        setScalar(ValueType::Float);
        payload_.f = number;
    }
    void setString(std::string_view text);
    void setHandle(void* pointer, HandleKind kind);

    // Replace the whole value (attributes and signal dropped) by a
    // plain number: as assigning Value(number), in a few stores when the old
    // value holds nothing counted.
    void assignInt(int32_t number) {
        if (!holdsNothing()) reset();
        header_ = Header{static_cast<uint8_t>(ValueType::Int), 0, 0, 0, 0};
        payload_.p = nullptr;
        payload_.i = number;
    }
    void assignFloat(double number) {
        if (!holdsNothing()) reset();
        header_ = Header{static_cast<uint8_t>(ValueType::Float), 0, 0, 0, 0};
        payload_.f = number;
    }

    // Appends to a STRING in place when this value is its only holder (the
    // buffer grows geometrically), copying it first otherwise.
    void appendString(std::string_view text);
    // Makes a STRING `count` bytes longer, the same way, and gives the
    // added, unset bytes for the caller to fill.
    char* extendString(size_t count);
    // A writable view of a STRING's bytes; copies the bytes first if shared.
    char* mutableStringData();
    // Makes this a new STRING of `size` unset bytes (at most
    // StringRep::kMaxSize), owned alone, for the caller to fill through the
    // pointer returned: a reader fills it in place, without a copy.
    char* setStringToFill(size_t size);
    // Keeps the first `size` bytes of a STRING made by setStringToFill.
    void shortenFilledString(size_t size);
    // True when this value is the only holder of its string's bytes.
    bool ownsStringAlone() const;

    // --- reset ------------------------------------------------------------------
    // Releases the payload, clears attributes and signal: UNDEFINED.
    void reset() {
        if (header_.flags & kCounted) releasePayload();
        header_ = Header();
    }

    // --- attributes ---------------------------------------------------------------
    NameId nameAttr() const { return header_.name; }
    // The value is now what a read of the variable `name` gives: no element.
    void setNameAttr(NameId name) {
        header_.name = name;
        header_.attrs = static_cast<uint8_t>(header_.attrs & ~(kElementMark << 4));
    }
    GlobalAttr globalAttr() const { return static_cast<GlobalAttr>(header_.attrs & 3); }
    void setGlobalAttr(GlobalAttr g) {
        header_.attrs = static_cast<uint8_t>((header_.attrs & ~3) | static_cast<uint8_t>(g));
    }
    FuncType funcType() const { return static_cast<FuncType>((header_.attrs >> 2) & 3); }
    void setFuncType(FuncType f) {
        header_.attrs = static_cast<uint8_t>((header_.attrs & ~12) | (static_cast<uint8_t>(f) << 2));
    }
    uint8_t marks() const { return static_cast<uint8_t>(header_.attrs >> 4); }
    bool hasMark(AttrMark mark) const { return (marks() & mark) != 0; }
    void addMarks(uint8_t marks) { header_.attrs = static_cast<uint8_t>(header_.attrs | (marks << 4)); }
    bool hasAttrs() const { return header_.attrs != 0 || header_.name != 0; }
    void clearAttrs() { header_.attrs = 0; header_.name = 0; }
    // Every attribute present in `source` is written here; the source wins.
    void mergeAttrs(const Value& source);

    // Nothing counted: dropping or writing over this value releases nothing
    // (numbers, UNDEFINED, uncounted handles and strings kept inside).
    bool holdsNothing() const { return !(header_.flags & kCounted); }

private:
    static constexpr uint8_t kCounted = 1;
    static constexpr uint8_t kInlineText = 2; // a STRING in the payload, its size in the bits of the handle kind
    static constexpr int kHandleKindShift = 4;

    struct Header {
        uint8_t type = 0;
        uint8_t signal = 0;
        uint8_t attrs = 0; // bits 0-1 global, 2-3 func_type, 4-6 marks
        uint8_t flags = 0; // bit 0 counted payload, bits 4-7 handle kind
        NameId name = 0;
    };
    union Payload {
        int32_t i;
        double f;
        void* p;
        RefCounted* ref;
        StringRep* string;
        char bytes[kInlineTextSize];
        ArrayStorage* array;
        DictStorage* dict;
    };

    Value& assignShared(const Value& other);
    DictStorage* objectAsDict() const;
    static Value holding(ValueType type, RefCounted* storage);
    // This value's fields before an assignment, released once the new ones
    // are in place.
    struct Fields {
        Header header;
        Payload payload;
    };
    Fields exchangeFields(const Value& other) {
        Fields old{header_, payload_};
        header_ = other.header_;
        payload_ = other.payload_;
        return old;
    }
    static void releaseOld(const Fields& old) {
        if (old.header.flags & kCounted) releaseFields(old);
    }
    static void releaseFields(const Fields& old);
    void setScalar(ValueType t) {
        if (header_.flags & kCounted) releasePayload();
        header_.type = static_cast<uint8_t>(t);
        header_.flags = 0;
    }
    void setPayloadKind(ValueType t, uint8_t flags) {
        header_.type = static_cast<uint8_t>(t);
        header_.flags = flags;
    }
    // Makes this a STRING of `size` bytes (at most kInlineTextSize) kept
    // inside, the first `known` of them copied from `text`, which may lie in
    // this value's own bytes; gives the bytes.
    char* setInlineText(const char* text, size_t known, size_t size);
    // This string's bytes and their room, for telling whether a text lies in them.
    std::string_view ownBytes() const;
    void releasePayload(); // the payload is counted

    Header header_;
    Payload payload_{.p = nullptr};
};

static_assert(sizeof(Value) == 16, "a value is a header word and a payload word");
static_assert(Value::kInlineTextSize < 16, "an inline string's size fits the four bits of the handle kind");

inline std::string_view Value::str() const {
    if (!is(ValueType::String)) return {};
    if (header_.flags & kInlineText) return {payload_.bytes, static_cast<size_t>(header_.flags >> kHandleKindShift)};
    return payload_.string ? payload_.string->view() : std::string_view();
}

// Free helpers on values.
bool isTrue(const Value& value);
// The dictionary key order: kind code first, then INT/FLOAT/STRING by value,
// containers and handles by address; UNDEFINED and NULL keys are equivalent.
bool keyLess(const Value& a, const Value& b);
// Copies arrays, dictionaries and objects into new storage, recursively; a
// structure that contains itself is copied with the same shape.
Value deepCopy(const Value& source);

} // namespace vorn
