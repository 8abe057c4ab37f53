// The text print writes for values, including containers that contain
// themselves and very deep nesting.
#include "ValueBuilders.h"
#include "eval/ValueText.h"
#include "values/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace vorn {
namespace {

using namespace test;

// Collects what is written through an OutputStream on a temporary file.
class Captured {
  public:
    // file_ is declared before out_, so the temporary file is already open when out_ is built on
    // it.
    Captured() : file_(std::tmpfile()), out_(file_, false) {}
    ~Captured() { std::fclose(file_); }
    OutputStream& out() { return out_; }
    // Flushing first pushes out anything out_ still buffers. Rewinding then lets the whole file be
    // read back from the start.
    std::string text() {
        out_.flush();
        std::string result;
        std::rewind(file_);
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
            result.append(buffer, got);
        return result;
    }

  private:
    std::FILE* file_;
    OutputStream out_;
};

// Each printed piece ends with one trailing space, which every expected string below includes.
std::string printed(const Value& value) {
    Captured captured;
    writePrintPiece(captured.out(), value);
    return captured.text();
}

// This uses the printer's own pointer formatting, so the expectations do not depend on how the
// platform spells addresses.
std::string address(const void* pointer) {
    std::string text;
    appendPointerText(text, pointer);
    return text;
}

// The C library's "%f".
std::string fixedText(double number) {
    // 400 bytes holds the %f text of 1e300: 301 integer digits, the point and six decimals.
    char buffer[400];
    return std::string(buffer, static_cast<size_t>(std::snprintf(buffer, sizeof buffer, "%f", number)));
}

// A top-level string is written bare, while one inside a container is quoted. Text stops at an
// embedded NUL, floats use %f, and elements are joined by " , ". A container used as a dict key is
// written in its <array …> or <dict …> reference form, and a storage-less array prints as [].
TEST(ValueText, Pieces) {
    int anything = 0;
    Value someObject = object({{str("a"), num(1)}});
    Value keyArray = array({});
    Value keyDict = dict({});
    const std::vector<std::pair<Value, std::string>> cases = {
        {Value(), "<undefined> "},
        {Value::null(), "<null> "},
        {str("hi"), "hi "},
        {Value(std::string_view("a\0b", 3)), "a "},
        {str(""), " "},
        {num(-12), "-12 "},
        {real(1.5), "1.500000 "},
        {real(-0.0), "-0.000000 "},
        {real(1e300), fixedText(1e300) + " "},
        {real(std::nan("")), "nan "},
        {real(-1.0 / 0.0), "-inf "},
        {Value::handle(&anything, HandleKind::Raw), address(&anything) + " "},
        {someObject, "<class " + address(someObject.dict()) + "> "},
        {array({num(1), str("a"), real(2.5)}), "[1 , \"a\" , 2.500000 ] "},
        {dict({{str("k"), num(1)}, {num(2), array({num(3)})}}), "{\"k\" : 1 , 2 : [3 ] } "},
        {array({}), "[] "},
        {dict({}), "{} "},
        {Value::adoptArray(nullptr), "[] "},
        {array({Value(), Value::null(), someObject, Value(std::string_view("q\0r", 3))}),
         "[<undefined> , <null> , <class " + address(someObject.dict()) + "> , \"q\" ] "},
        {dict({{keyArray, keyArray}, {keyDict, keyDict}}),
         "{<array " + address(keyArray.array()) + "> : [] , <dict " + address(keyDict.dict()) + "> : {} } "},
        {array({array({array({array({array({})})})})}), "[[[[[] ] ] ] ] "},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(printed(value), expected);
}

// A container met again inside itself is written in its reference form.
TEST(ValueText, ContainersThatContainThemselves) {
    Value list = array({num(1)});
    list.array()->items.push_back(list);
    Value table = dict({{str("me"), Value()}, {str("list"), list}});
    // The dict now holds itself under "me" and holds list, which holds itself.
    table.dict()->entries.find(str("me"))->second = table;

    EXPECT_EQ(printed(list), "[1 , <array " + address(list.array()) + "> ] ");
    // Entries follow key order, so "list" comes before "me". The reference form appears only where
    // a container is met inside itself.
    EXPECT_EQ(printed(table), "{\"list\" : [1 , <array " + address(list.array()) + "> ] , \"me\" : <dict " +
                                  address(table.dict()) + "> } ");
    // Reached twice but not inside itself: written in full both times.
    Value inner = array({num(7)});
    // Only containers still open above the current one trigger the reference form. A container
    // already finished earlier is written out again in full.
    EXPECT_EQ(printed(array({inner, inner})), "[[7 ] , [7 ] ] ");

    // Clearing breaks both self-references before the Values are destroyed.
    list.array()->items.clear();
    table.dict()->entries.clear();
}

TEST(ValueText, AnElementThatIsTheOnlyHolderOfItsOwnStorage) {
    ArrayStorage* storage = nullptr;
    {
        Value outer = array({num(1)});
        outer.array()->items.push_back(outer);
        storage = outer.array();
    } // now only its own element holds the storage
    EXPECT_EQ(printed(storage->items[1]), "[1 , <array " + address(storage) + "> ] ");
    // Holding the element in `last` while clearing keeps the storage from being released from
    // inside its own clear.
    Value last = storage->items[1];
    storage->items.clear();
}

TEST(ValueText, RenderContainerIgnoresOtherKinds) {
    Captured captured;
    // Neither an int nor an object is an array or dict, so nothing is written.
    renderContainer(captured.out(), num(1));
    renderContainer(captured.out(), object({}));
    EXPECT_EQ(captured.text(), "");
}

// Deep enough that writing by native recursion would overflow the 8 MiB stack
// the tests run on.
TEST(ValueText, VeryDeepNesting) {
    // Each loop pass wraps the chain in one more array, giving kDepth levels. The innermost writes
    // "[] " and each wrapper adds "[" before and "] " after. For depth 2 that gives "[[] ] ",
    // matching kDepth '[' then "] " then kDepth−1 more "] ".
    constexpr int kDepth = 300000;
    Value chain = array({});
    for (int level = 1; level < kDepth; ++level)
        chain = array({chain});
    std::string text = printed(chain);
    EXPECT_EQ(
        text, std::string(kDepth, '[') + "] " + [] {
            std::string closing;
            for (int level = 1; level < kDepth; ++level)
                closing += "] ";
            return closing;
        }());
}

} // namespace
} // namespace vorn
