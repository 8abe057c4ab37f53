// _getptr and _restore on arrays, dictionaries and objects, and the object
// table's answers for the names it does not serve.
#include "MethodCall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using namespace test;

// One method table per container kind, shared by every test in this fixture.
class RawPointers : public StorageBalanced {
  protected:
    Lib_Array arrays_;
    Lib_Dict dicts_;
    Lib_Class objects_;
};

// The pointer from _getptr names the array's own storage, and _restore on an unrelated array
// adopts that storage instead of copying it, so later changes through either value show in both.
TEST_F(RawPointers, ArrayPointerRestoresTheSameStorage) {
    Value a = array({num(1)});
    Value pointer;
    // In these tests {none()} stands for "no argument"; a real value such as num(1) counts as one
    // argument and is refused (see WrongCounts). The result describes as "handle".
    EXPECT_EQ(callText(arrays_, a, "_getptr", {none()}, &pointer), "handle");
    EXPECT_EQ(pointer.handle(), a.array());
    EXPECT_EQ(pointer.handleKind(), HandleKind::StoragePointer);
    EXPECT_FALSE(pointer.hasAttrs());

    Value restored;
    // The receiver here is a fresh empty array; the result is a's storage, so it describes as [1].
    EXPECT_EQ(callText(arrays_, array({}), "_restore", {pointer}, &restored), "[1]");
    EXPECT_EQ(restored.array(), a.array());
    restored.array()->items.push_back(num(2)); // seen through a
    EXPECT_EQ(describe(a), "[1, 2]");
}

// An object keeps its members in dict storage, so pointers pass between the dictionary and object
// tables: the dictionary table turns an object's pointer into a plain Dict, and the object table
// turns a dictionary's pointer into an object over the same entries.
TEST_F(RawPointers, DictAndObjectPointers) {
    Value d = dict({{str("k"), num(1)}});
    Value o = object({{str("m"), num(2)}});
    Value dictPointer;
    Value objectPointer;
    EXPECT_EQ(callText(dicts_, d, "_getptr", {none()}, &dictPointer), "handle");
    // An empty argument list makes invoke return false; the list holding one none() on the next
    // call is accepted.
    EXPECT_TRUE(objects_.invoke("_getptr", MethodCode::_getptr, o, {}, objectPointer) == false);
    std::vector<Value> noArgument = {none()};
    EXPECT_TRUE(objects_.invoke("_getptr", MethodCode::_getptr, o, MethodArgs(noArgument), objectPointer));
    // The object's handle is the address of its dict storage.
    EXPECT_EQ(objectPointer.handle(), o.dict());

    Value restored;
    EXPECT_EQ(callText(dicts_, dict({}), "_restore", {objectPointer}, &restored), "{\"m\": 2}");
    EXPECT_EQ(restored.type(), ValueType::Dict);
    EXPECT_EQ(callText(objects_, o, "_restore", {dictPointer}, &restored), "object");
    EXPECT_EQ(restored.dict(), d.dict()); // an object viewing the dictionary's entries
}

// The registry decides: kinds are registered apart, freed storage is never
// adopted, a null payload gives a new empty container.
TEST_F(RawPointers, OnlyLiveStorageOfTheRightKindIsAdopted) {
    Value a = array({num(1)});
    Value d = dict({});
    Value o = object({});
    Value arrayPointer;
    Value dictPointer;
    callText(arrays_, a, "_getptr", {none()}, &arrayPointer);
    callText(dicts_, d, "_getptr", {none()}, &dictPointer);
    // Each table adopts only pointers of the kind it registered. The object table reads dict
    // storage, so it refuses the array pointer as well; every refusal gives null.
    EXPECT_EQ(callText(dicts_, d, "_restore", {arrayPointer}), "null");
    EXPECT_EQ(callText(arrays_, a, "_restore", {dictPointer}), "null");
    EXPECT_EQ(callText(objects_, o, "_restore", {arrayPointer}), "null");

    int local = 0;
    // The address of a stack int was never registered as storage, so neither table adopts it.
    Value foreign = Value::handle(&local, HandleKind::Raw);
    EXPECT_EQ(callText(arrays_, a, "_restore", {foreign}), "null");
    EXPECT_EQ(callText(dicts_, d, "_restore", {foreign}), "null");

    Value fresh;
    // A payload that is not a handle gives a new empty container of the receiver's kind, here a
    // number and none. A null Raw handle does the same. The new storage is never the receiver's
    // own.
    EXPECT_EQ(callText(arrays_, a, "_restore", {num(5)}, &fresh), "[]");
    EXPECT_NE(fresh.array(), a.array());
    EXPECT_EQ(callText(dicts_, d, "_restore", {none()}, &fresh), "{}");
    EXPECT_NE(fresh.dict(), d.dict());
    EXPECT_EQ(callText(objects_, o, "_restore", {Value::handle(nullptr, HandleKind::Raw)}, &fresh), "object");
    EXPECT_NE(fresh.dict(), o.dict());

    // After the last holder lets go, the pointer no longer restores.
    Value gone = array({num(1)});
    Value gonePointer;
    callText(arrays_, gone, "_getptr", {none()}, &gonePointer);
    // This drops the only holder, so the array's storage is freed.
    gone.reset();
    Value again;
    callText(arrays_, a, "_restore", {gonePointer}, &again);
    // Either outcome passes. The result is null, or it is a storage that now sits at the freed
    // address, which the registry may know as live again.
    if (again.array())
        EXPECT_EQ(again.array(), gonePointer.handle()); // only a new storage at that address
    else
        EXPECT_TRUE(again.is(ValueType::Null));
}

// All three tables word a wrong count the same way. The name loses its leading underscore and the
// text ends in CRLF, so _getptr with num(1) gives "ERROR getptr() arguments number error\r\n".
TEST_F(RawPointers, WrongCounts) {
    EXPECT_EQ(callText(arrays_, array({}), "_getptr", {num(1)}), "ERROR getptr() arguments number error\r\n");
    EXPECT_EQ(callText(arrays_, array({}), "_restore", {num(1), num(2)}),
              "ERROR restore() arguments number error\r\n");
    EXPECT_EQ(callText(dicts_, dict({}), "_getptr", {num(1)}), "ERROR getptr() arguments number error\r\n");
    EXPECT_EQ(callText(dicts_, dict({}), "_restore", {num(1), num(2)}),
              "ERROR restore() arguments number error\r\n");
    EXPECT_EQ(callText(objects_, object({}), "_getptr", {num(1)}),
              "ERROR getptr() arguments number error\r\n");
    EXPECT_EQ(callText(objects_, object({}), "_restore", {num(1), num(2)}),
              "ERROR restore() arguments number error\r\n");
}

// The object table answers false with an empty message for every other name,
// and for an object without storage, so that the object's own methods decide.
TEST_F(RawPointers, ObjectTableLeavesOtherNamesToTheObject) {
    Value o = object({});
    // The object table still checks the argument count of its own names.
    EXPECT_EQ(callText(objects_, o, "_getptr", {num(1)}), "ERROR getptr() arguments number error\r\n");
    for (const char* name : {"len", "size", "find", "append"}) {
        Value result = Value::null();
        std::vector<Value> args = {none()};
        // False with an empty message means "not served here", which is not the same as an error,
        // because an error sets a message.
        EXPECT_FALSE(objects_.invoke(name, methodCodeOf(name), o, MethodArgs(args), result)) << name;
        EXPECT_EQ(objects_.message(), "") << name;
        EXPECT_TRUE(result.is(ValueType::Null));
    }
    // An object with no dict storage behind it. Both raw-pointer methods fail with an empty
    // message, so the text is just "ERROR ".
    Value bare = Value::adoptDict(nullptr);
    bare.retag(ValueType::Class);
    EXPECT_EQ(callText(objects_, bare, "_getptr", {none()}), "ERROR ");
    EXPECT_EQ(callText(objects_, bare, "_restore", {none()}), "ERROR ");
}

// methodCodeOf is case-sensitive and maps the empty name to Unknown. The numbers of create3d and
// _restore are pinned, so renumbering the codes fails here.
TEST(MethodCodes, NamesAndNumbers) {
    EXPECT_EQ(methodCodeOf("substr"), MethodCode::substr);
    EXPECT_EQ(static_cast<int>(methodCodeOf("create3d")), 27);
    EXPECT_EQ(static_cast<int>(methodCodeOf("_restore")), 17);
    EXPECT_EQ(methodCodeOf("Substr"), MethodCode::Unknown);
    EXPECT_EQ(methodCodeOf(""), MethodCode::Unknown);
}

} // namespace
} // namespace vorn
