// The dictionary method table: lookups and changes by key, iterators forward
// and backward, and iterators after changes made by other means.
#include "MethodCall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using namespace test;

class DictMethods : public StorageBalanced {
  protected:
    // call gives the described result, or "ERROR " and the message; result gives the Value itself,
    // which tests need when it is an iterator handle to pass to later calls.
    std::string call(const Value& d, const char* method, std::vector<Value> args) {
        return callText(table_, d, method, std::move(args));
    }
    Value result(const Value& d, const char* method, std::vector<Value> args) {
        Value out;
        callText(table_, d, method, std::move(args), &out);
        return out;
    }
    // Walks with get and next until end (or rend) says so, at most 1000 steps.
    std::string walk(const Value& d, const Value& it, bool backwards = false) {
        // end is checked before each get, so an empty dictionary gives "" and each visited entry
        // adds its description and a space. next's result is ignored because next moves the
        // iterator in place. The step cap turns an iterator that never ends into "... endless"
        // rather than a hang.
        std::string visited;
        for (int steps = 0; steps < 1000; ++steps) {
            if (call(d, backwards ? "rend" : "end", {it}) == "1") return visited;
            visited += describe(result(d, "get", {it})) + " ";
            call(d, "next", {it});
        }
        return visited + "... endless";
    }
    // Each walk starts from a fresh iterator; a backward walk ends on rend rather than end.
    std::string walkForward(const Value& d) { return walk(d, result(d, "begin", {none()})); }
    std::string walkBackward(const Value& d) { return walk(d, result(d, "rbegin", {none()}), true); }

    Lib_Dict table_;
};

// Keys 1, 2, 3 in order, so walks and erasures show exact positions.
Value oneTwoThree() {
    return dict({{num(1), str("a")}, {num(2), str("b")}, {num(3), str("c")}});
}

struct DictCase {
    Value receiver;
    const char* method;
    std::vector<Value> args;
    std::string result; // described result, or "ERROR " + message
    std::string after;  // the receiver afterwards
};

// insert gives 1 for a new key and 0 for an existing one, which keeps its old value. Keys match by
// kind as well as value, so "1" does not find 1, and a Raw handle is an ordinary absent key. get
// gives a [key, value] array, and erase with two arguments reports the error under find().
TEST_F(DictMethods, KeyedMethodsAndCounts) {
    int anything = 0;
    // A handle that is not a dictionary iterator; &anything only gives it a non-null address.
    Value plainHandle = Value::handle(&anything, HandleKind::Raw);
    const std::vector<DictCase> cases = {
        {oneTwoThree(), "find", {num(2)}, "\"b\"", "{1: \"a\", 2: \"b\", 3: \"c\"}"},
        {oneTwoThree(), "find", {num(9)}, "null", "{1: \"a\", 2: \"b\", 3: \"c\"}"},
        {oneTwoThree(), "find", {str("1")}, "null", "{1: \"a\", 2: \"b\", 3: \"c\"}"},
        {dict({}), "find", {num(1), num(2)}, "ERROR find() arguments number error\r\n", "{}"},
        {oneTwoThree(), "size", {none()}, "3", "{1: \"a\", 2: \"b\", 3: \"c\"}"},
        {dict({}), "size", {num(1)}, "ERROR size() arguments number error\r\n", "{}"},
        {dict({{num(1), str("a")}}), "insert", {num(2), str("b")}, "1", "{1: \"a\", 2: \"b\"}"},
        {dict({{num(1), str("a")}}), "insert", {num(1), str("z")}, "0", "{1: \"a\"}"},
        {dict({}), "insert", {num(1)}, "ERROR insert() arguments number error\r\n", "{}"},
        {oneTwoThree(), "erase", {num(2)}, "1", "{1: \"a\", 3: \"c\"}"},
        {oneTwoThree(), "erase", {num(5)}, "0", "{1: \"a\", 2: \"b\", 3: \"c\"}"},
        {dict({{none(), num(1)}, {num(2), num(2)}}), "erase", {none()}, "1", "{2: 2}"},
        {oneTwoThree(), "erase", {plainHandle}, "0", "{1: \"a\", 2: \"b\", 3: \"c\"}"},
        {dict({}), "erase", {num(1), num(2)}, "ERROR find() arguments number error\r\n", "{}"},
        {oneTwoThree(), "clear", {none()}, "null", "{}"},
        {dict({}), "clear", {num(1)}, "ERROR clear() arguments number error\r\n", "{}"},
        {oneTwoThree(), "get", {num(3)}, "[3, \"c\"]", "{1: \"a\", 2: \"b\", 3: \"c\"}"},
        {oneTwoThree(), "get", {num(4)}, "null", "{1: \"a\", 2: \"b\", 3: \"c\"}"},
        {oneTwoThree(), "get", {plainHandle}, "null", "{1: \"a\", 2: \"b\", 3: \"c\"}"},
        {dict({}), "get", {num(1), num(2)}, "ERROR get() arguments number error\r\n", "{}"},
        {dict({}), "begin", {num(1)}, "ERROR begin() arguments number error\r\n", "{}"},
        {dict({}), "rbegin", {num(1)}, "ERROR rbegin() arguments number error\r\n", "{}"},
        // end, rend and next count only a single HANDLE as an argument
        {dict({}), "end", {num(1)}, "ERROR end() arguments number error\r\n", "{}"},
        {dict({}), "end", {none()}, "ERROR end() arguments number error\r\n", "{}"},
        {dict({}), "rend", {str("x")}, "ERROR rend() arguments number error\r\n", "{}"},
        {dict({}), "next", {num(1)}, "ERROR next() arguments number error\r\n", "{}"},
        {dict({}), "next", {plainHandle, plainHandle}, "ERROR next() arguments number error\r\n", "{}"},
        {dict({}), "foo", {none()}, "ERROR member foo not found.\r\n", "{}"},
        {dict({}), "append", {num(1)}, "ERROR member append not found.\r\n", "{}"},
    };
    // before is taken ahead of the call, which may change the receiver in place.
    for (const DictCase& c : cases) {
        std::string before = describe(c.receiver);
        EXPECT_EQ(call(c.receiver, c.method, c.args), c.result) << before << "." << c.method;
        EXPECT_EQ(describe(c.receiver), c.after) << before << "." << c.method;
    }
}

// Keys of different kinds never match, and kinds order before values: strings, then integers, then
// floats. So "1" and 1 are two entries, and "1" comes first.
TEST_F(DictMethods, KeysOfDifferentKindsAreDifferentAndOrderedByKind) {
    Value d = dict({});
    EXPECT_EQ(call(d, "insert", {real(2.5), num(3)}), "1");
    EXPECT_EQ(call(d, "insert", {num(1), num(2)}), "1");
    EXPECT_EQ(call(d, "insert", {str("a"), num(1)}), "1");
    EXPECT_EQ(call(d, "insert", {str("1"), num(0)}), "1");
    EXPECT_EQ(walkForward(d), "[\"1\", 0] [\"a\", 1] [1, 2] [2.5, 3] ");
    EXPECT_EQ(walkBackward(d), "[2.5, 3] [1, 2] [\"a\", 1] [\"1\", 0] ");
}

// Both begin and rbegin give DictIterator handles with kIteratorMark; only rbegin's adds
// kReverseIteratorMark.
TEST_F(DictMethods, IteratorsAreMarkedCountedHandles) {
    Value d = oneTwoThree();
    Value forward = result(d, "begin", {none()});
    Value backward = result(d, "rbegin", {none()});
    EXPECT_EQ(forward.handleKind(), HandleKind::DictIterator);
    EXPECT_TRUE(forward.hasMark(kIteratorMark));
    EXPECT_FALSE(forward.hasMark(kReverseIteratorMark));
    EXPECT_TRUE(backward.hasMark(kReverseIteratorMark));
    // next gives the iterator itself; copies share one position
    Value copy = forward;
    Value moved = result(d, "next", {forward});
    EXPECT_EQ(moved.handle(), forward.handle());
    EXPECT_EQ(describe(result(d, "get", {copy})), "[2, \"b\"]");
}

// Both iterators start at their end; get gives null, while next and erase give the iterator handle
// back and change nothing.
TEST_F(DictMethods, EmptyDictionary) {
    Value d = dict({});
    Value it = result(d, "begin", {none()});
    Value back = result(d, "rbegin", {none()});
    EXPECT_EQ(call(d, "end", {it}), "1");
    EXPECT_EQ(call(d, "rend", {back}), "1");
    EXPECT_EQ(call(d, "get", {it}), "null");
    EXPECT_EQ(call(d, "get", {back}), "null");
    EXPECT_EQ(call(d, "next", {back}), "handle");
    EXPECT_EQ(call(d, "rend", {back}), "1");
    EXPECT_EQ(call(d, "erase", {it}), "handle");
    EXPECT_EQ(call(d, "erase", {back}), "handle");
    EXPECT_EQ(describe(d), "{}");
}

TEST_F(DictMethods, StepsAtTheEndsOfAWalk) {
    Value d = oneTwoThree();
    Value it = result(d, "begin", {none()});
    for (int i = 0; i < 3; ++i)
        call(d, "next", {it});
    EXPECT_EQ(call(d, "end", {it}), "1");
    call(d, "next", {it}); // a forward iterator at the end stays there
    EXPECT_EQ(call(d, "end", {it}), "1");
    EXPECT_EQ(call(d, "get", {it}), "null");

    Value back = result(d, "rbegin", {none()});
    EXPECT_EQ(call(d, "end", {back}), "1"); // rbegin's position is the end position
    EXPECT_EQ(call(d, "get", {back}), "[3, \"c\"]");
    // From rbegin on key 3, three steps visit 3, 2 and 1 and leave the iterator before the first
    // entry, where rend gives 1.
    for (int i = 0; i < 3; ++i)
        call(d, "next", {back});
    EXPECT_EQ(call(d, "rend", {back}), "1");
    EXPECT_EQ(call(d, "get", {back}), "null");
    call(d, "next", {back}); // from the first position round to the end position
    EXPECT_EQ(call(d, "rend", {back}), "0");
    EXPECT_EQ(call(d, "get", {back}), "[3, \"c\"]");

    Value first = result(d, "begin", {none()});
    EXPECT_EQ(call(d, "rend", {first}), "1"); // a forward iterator on the first entry
}

// erase through an iterator removes its entry, gives the iterator handle back and moves it on in
// its own direction: a forward one to the next key, a reverse one to the previous key.
TEST_F(DictMethods, EraseThroughIterators) {
    Value d = oneTwoThree();
    Value it = result(d, "begin", {none()});
    EXPECT_EQ(call(d, "erase", {it}), "handle");
    EXPECT_EQ(describe(d), "{2: \"b\", 3: \"c\"}");
    EXPECT_EQ(call(d, "get", {it}), "[2, \"b\"]");

    Value e = oneTwoThree();
    Value back = result(e, "rbegin", {none()});
    call(e, "erase", {back});
    EXPECT_EQ(describe(e), "{1: \"a\", 2: \"b\"}");
    EXPECT_EQ(call(e, "get", {back}), "[2, \"b\"]");
    call(e, "erase", {back});
    call(e, "erase", {back});
    // Three erasures from the back remove every entry and leave the reverse iterator at rend.
    EXPECT_EQ(call(e, "rend", {back}), "1");
    EXPECT_EQ(describe(e), "{}");
}

// An iterator past its last entry, at end going forward or at rend going back, has no entry to
// remove: erase returns the handle and the iterator stays put.
TEST_F(DictMethods, EraseAtTheEndOfAWalkRemovesNothing) {
    Value d = oneTwoThree();
    Value it = result(d, "begin", {none()});
    for (int i = 0; i < 3; ++i)
        call(d, "next", {it});
    EXPECT_EQ(call(d, "erase", {it}), "handle");
    EXPECT_EQ(call(d, "end", {it}), "1");
    Value back = result(d, "rbegin", {none()});
    for (int i = 0; i < 3; ++i)
        call(d, "next", {back});
    EXPECT_EQ(call(d, "erase", {back}), "handle");
    EXPECT_EQ(call(d, "rend", {back}), "1");
    EXPECT_EQ(describe(d), "{1: \"a\", 2: \"b\", 3: \"c\"}");
}

// Removing every other entry with erase in place of next, both directions.
TEST_F(DictMethods, WalksThatEraseAsTheyGo) {
    for (bool backwards : {false, true}) {
        Value d = dict({});
        for (int i = 0; i < 10; ++i)
            d.dict()->entries[num(i)] = num(i * i);
        Value it = result(d, backwards ? "rbegin" : "begin", {none()});
        std::string seen;
        // The 100-step cap keeps a walk whose iterator never ends from hanging.
        for (int steps = 0; steps < 100 && call(d, backwards ? "rend" : "end", {it}) == "0"; ++steps) {
            Value pair = result(d, "get", {it});
            int key = pair.array()->items[0].intValue();
            seen += std::to_string(key) + " ";
            // seen is recorded before each call, so the expected list proves that erase advances
            // exactly one entry, skipping and repeating none.
            call(d, key % 2 == 0 ? "erase" : "next", {it});
        }
        EXPECT_EQ(seen, backwards ? "9 8 7 6 5 4 3 2 1 0 " : "0 1 2 3 4 5 6 7 8 9 ");
        EXPECT_EQ(describe(d), "{1: 1, 3: 9, 5: 25, 7: 49, 9: 81}");
    }
}

// Entries removed by key while an iterator stands on them: get gives nothing
// there, and the walk goes on with the neighbour in its direction, visiting
// every remaining entry once.
TEST_F(DictMethods, EntriesRemovedByOtherMeans) {
    Value d = dict({});
    for (int i = 0; i < 6; ++i)
        d.dict()->entries[num(i)] = num(i);
    Value it = result(d, "begin", {none()});
    call(d, "next", {it}); // on 1
    EXPECT_EQ(call(d, "erase", {num(1)}), "1");
    EXPECT_EQ(call(d, "get", {it}), "null");
    // The iterator still stands on the removed key 1, so it is not at the end.
    EXPECT_EQ(call(d, "end", {it}), "0");
    EXPECT_EQ(call(d, "erase", {num(2)}), "1"); // the following entry too
    // With 1 and 2 both gone, next lands on 3, the first entry after the removed position.
    call(d, "next", {it});
    EXPECT_EQ(call(d, "get", {it}), "[3, 3]");

    Value back = result(d, "rbegin", {none()});
    call(d, "next", {back}); // designates 4
    call(d, "erase", {num(4)});
    call(d, "erase", {num(5)});
    EXPECT_EQ(call(d, "get", {back}), "null");
    EXPECT_EQ(call(d, "rend", {back}), "0");
    // Backward from the removed 4, next lands on 3, the first remaining key below it.
    call(d, "next", {back});
    EXPECT_EQ(call(d, "get", {back}), "[3, 3]");
    call(d, "erase", {num(0)});
    call(d, "erase", {num(3)});
    EXPECT_EQ(call(d, "rend", {back}), "1"); // nothing left before it
    EXPECT_EQ(call(d, "end", {it}), "1");    // nor after the forward one

    // erase through an iterator whose entry is gone moves on, so this ends
    Value e = dict({{num(1), num(1)}, {num(2), num(2)}});
    Value walker = result(e, "begin", {none()});
    call(e, "erase", {num(1)});
    // The 10-step cap stops the loop should the walker fail to move on.
    for (int steps = 0; steps < 10 && call(e, "end", {walker}) == "0"; ++steps)
        call(e, "erase", {walker});
    EXPECT_EQ(describe(e), "{}");
}

// clear puts the iterator at the end, yet inserting key 2 again lets get find the new entry at its
// position, and the walk continues from there to 7.
TEST_F(DictMethods, ClearAndReinsertDuringAWalk) {
    Value d = oneTwoThree();
    Value it = result(d, "begin", {none()});
    call(d, "next", {it});
    call(d, "clear", {none()});
    EXPECT_EQ(call(d, "end", {it}), "1");
    EXPECT_EQ(call(d, "get", {it}), "null");
    call(d, "insert", {num(2), str("new")}); // the same key as a new entry
    call(d, "insert", {num(7), str("x")});
    EXPECT_EQ(call(d, "get", {it}), "[2, \"new\"]");
    EXPECT_EQ(walk(d, it), "[2, \"new\"] [7, \"x\"] ");
    EXPECT_EQ(call(d, "erase", {it}), "handle"); // at the end: removes nothing
    EXPECT_EQ(describe(d), "{2: \"new\", 7: \"x\"}");
}

TEST_F(DictMethods, InsertingDuringAWalk) {
    Value d = dict({});
    for (int i = 1; i <= 3; ++i)
        d.dict()->entries[num(i)] = num(0);
    Value it = result(d, "begin", {none()});
    std::string seen;
    // seen lists the three original keys, then the three added ahead of the position; the key <
    // 100 test keeps the added keys from adding more. size counts 3 original + 3 ahead + 3 behind
    // = 9.
    for (int steps = 0; steps < 100 && call(d, "end", {it}) == "0"; ++steps) {
        int key = result(d, "get", {it}).array()->items[0].intValue();
        seen += std::to_string(key) + " ";
        if (key < 100) {
            call(d, "insert", {num(key + 100), num(0)}); // after the position: visited later
            call(d, "insert", {num(-key), num(0)});      // before it: not visited
        }
        call(d, "next", {it});
    }
    EXPECT_EQ(seen, "1 2 3 101 102 103 ");
    EXPECT_EQ(call(d, "size", {none()}), "9");
}

// The iterator's position is read against whichever dictionary receives the call: with other it
// finds nothing at key 2, steps to other's next key 3, and then reads first's entry at 3.
TEST_F(DictMethods, IteratorUsedWithAnotherDictionary) {
    Value first = oneTwoThree();
    Value other = dict({{num(1), str("x")}, {num(3), str("y")}, {num(5), str("z")}});
    Value it = result(first, "begin", {none()});
    call(first, "next", {it}); // on key 2
    EXPECT_EQ(call(other, "get", {it}), "null");
    EXPECT_EQ(call(other, "end", {it}), "0");
    call(other, "next", {it});
    EXPECT_EQ(call(other, "get", {it}), "[3, \"y\"]");
    EXPECT_EQ(call(first, "get", {it}), "[3, \"c\"]");
    // erase removes 3 from other only, then moves the iterator on to other's next key.
    call(other, "erase", {it});
    EXPECT_EQ(describe(other), "{1: \"x\", 5: \"z\"}");
    EXPECT_EQ(describe(first), "{1: \"a\", 2: \"b\", 3: \"c\"}");
    EXPECT_EQ(call(first, "get", {it}), "null"); // now on 5, absent here
    EXPECT_EQ(call(first, "end", {it}), "1");
}

// Raw, Function and SetIterator handles count as ended: end and rend give 1, next gives the handle
// back, get gives null, and erase removes nothing and gives 0. A DictIterator handle with a null
// pointer also counts as ended.
TEST_F(DictMethods, HandlesThatAreNotIteratorsEndAtOnce) {
    int anything = 0;
    Value d = oneTwoThree();
    for (HandleKind kind : {HandleKind::Raw, HandleKind::Function, HandleKind::SetIterator}) {
        Value handle = Value::handle(&anything, kind);
        EXPECT_EQ(call(d, "end", {handle}), "1");
        EXPECT_EQ(call(d, "rend", {handle}), "1");
        EXPECT_EQ(call(d, "next", {handle}), "handle");
        EXPECT_EQ(call(d, "get", {handle}), "null");
        EXPECT_EQ(call(d, "erase", {handle}), "0");
    }
    Value nullHandle = Value::handle(nullptr, HandleKind::DictIterator);
    EXPECT_EQ(call(d, "end", {nullHandle}), "1");
    EXPECT_EQ(call(d, "get", {nullHandle}), "null");
    EXPECT_EQ(describe(d), "{1: \"a\", 2: \"b\", 3: \"c\"}");
}

// An iterator in the middle of a walk keeps its dictionary; one at the end
// does not. The fixture checks that everything is freed at the end.
TEST_F(DictMethods, IteratorsOutliveTheirDictionarySafely) {
    // live is the storage count before the block, so the later check counts only what outlives the
    // block.
    size_t live = StorageRegistry::liveCount();
    Value midWalk;
    Value finished;
    {
        Value d = oneTwoThree();
        midWalk = result(d, "begin", {none()});
        Value e = oneTwoThree();
        finished = result(e, "begin", {none()});
        for (int i = 0; i < 3; ++i)
            call(e, "next", {finished});
    }
    EXPECT_EQ(StorageRegistry::liveCount(), live + 1);
    Value fresh = dict({{num(1), str("new")}});
    // midWalk, left on key 1, reads fresh's entry at 1; finished stays ended on any dictionary.
    EXPECT_EQ(call(fresh, "get", {midWalk}), "[1, \"new\"]");
    EXPECT_EQ(call(fresh, "end", {finished}), "1");
}

// A dictionary that holds the iterator walking it: the cycle lasts only
// until the walk ends.
TEST_F(DictMethods, IteratorStoredInItsOwnDictionary) {
    Value d = dict({{num(1), num(1)}});
    Value it = result(d, "begin", {none()});
    d.dict()->entries[str("it")] = it;
    // walk's output is not checked; it only drives the iterator to its end before the stored copy
    // is erased by its key.
    walk(d, it);
    EXPECT_EQ(call(d, "erase", {str("it")}), "1");
}

TEST_F(DictMethods, LargeWalksStayInOrder) {
    Value d = dict({});
    // (i * 7919) % 100000 hits each key from 0 to 99999 once, as 7919 shares no factor with
    // 100000. Insertion order is therefore scrambled, while the walk must still read ascending
    // keys.
    for (int i = 0; i < 100000; ++i)
        d.dict()->entries[num((i * 7919) % 100000)] = num(i);
    Value it = result(d, "begin", {none()});
    int expected = 0;
    while (call(d, "end", {it}) == "0") {
        Value pair = result(d, "get", {it});
        ASSERT_EQ(pair.array()->items[0].intValue(), expected);
        ++expected;
        // Every second visited key is erased through the iterator, which moves it on, so 50000
        // remain and expected counts each key exactly once.
        if (expected % 2 == 0)
            call(d, "erase", {it});
        else
            call(d, "next", {it});
    }
    EXPECT_EQ(expected, 100000);
    EXPECT_EQ(call(d, "size", {none()}), "50000");
}

TEST_F(DictMethods, ReceiverWithoutStorageGivesNoResult) {
    // adoptDict(nullptr) gives a dictionary Value without storage, as the assert confirms; every
    // listed method then gives null, even end with a Raw handle, which gives 1 on a real
    // dictionary.
    Value bare = Value::adoptDict(nullptr);
    ASSERT_FALSE(bare.dict());
    for (const char* method : {"size", "clear", "begin", "rbegin", "_getptr"})
        EXPECT_EQ(call(bare, method, {none()}), "null") << method;
    for (const char* method : {"find", "get", "erase", "_restore"})
        EXPECT_EQ(call(bare, method, {num(1)}), "null") << method;
    EXPECT_EQ(call(bare, "insert", {num(1), num(1)}), "null");
    int anything = 0;
    EXPECT_EQ(call(bare, "end", {Value::handle(&anything, HandleKind::Raw)}), "null");
}

} // namespace
} // namespace vorn
