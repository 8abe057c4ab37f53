// Method tables: the methods of strings, arrays, dictionaries and objects.
// A table never reports an error itself: `invoke` answers false and leaves the
// text in `message`, which the evaluator reports as a runtime error.
//
// Each table is data: {method code, handler, wrong-count message} rows. The
// evaluator resolves a member name to its MethodCode once per call site
// (methodCodeOf), so `invoke` is an array lookup and a call.
#pragma once

#include "values/Value.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

enum class MethodCode : int32_t {
#define METHOD(name, code) name = code,
#include "builtins/MethodCodes.def"
#undef METHOD
    Unknown = -1,
};
constexpr int kMethodCodeCount = 28;

#define METHOD(name, code) static_assert(static_cast<int>(MethodCode::name) == code);
#include "builtins/MethodCodes.def"
#undef METHOD

MethodCode methodCodeOf(std::string_view name);

// The evaluated arguments of one method call. A call written with empty
// parentheses has exactly one UNDEFINED argument.
using MethodArgs = std::span<const Value>;

class MethodIndex; // a table's rows by method code (builtins/MethodTable.h)
struct MethodRow;

// The rows that serve one method code on strings, arrays and dictionaries, by
// the receiver's kind: a compiled call whose method code is known calls its
// row directly. `readers` are the rows that only read their receiver and
// arguments and give an INT or nothing, so that they may run as plain numbers.
struct TableRows {
    static constexpr size_t kKinds = 9; // the kind codes of ValueType.def
    const MethodRow* rows[kKinds] = {};
    const MethodRow* readers[kKinds] = {};
    const MethodRow* row(ValueType kind) const {
        auto index = static_cast<size_t>(kind);
        return index < kKinds ? rows[index] : nullptr;
    }
    const MethodRow* reader(ValueType kind) const {
        auto index = static_cast<size_t>(kind);
        return index < kKinds ? readers[index] : nullptr;
    }
    bool hasReader() const {
        for (const MethodRow* row : readers)
            if (row) return true;
        return false;
    }
};

// The rows of `code` (none for Unknown); they live as long as the process.
const TableRows& tableRowsOf(MethodCode code);

class Lib {
public:
    virtual ~Lib() = default;
    // Runs method `name` (already resolved to `code`, or Unknown) on `receiver`.
    // `result` arrives as NULL; a method without result leaves it so.
    virtual bool invoke(std::string_view name, MethodCode code, const Value& receiver, MethodArgs args,
                        Value& result) = 0;
    const std::string& message() const { return message_; }

protected:
    // Sets `message` to "member <name> not found.\r\n" and answers false.
    bool memberNotFound(std::string_view name);
    // Runs the row of `table` for `code`: a code without a row answers
    // memberNotFound, a rejected argument count answers the row's text.
    // Defined in builtins/MethodTable.h, inline in each table's invoke.
    inline bool dispatch(const MethodIndex& table, std::string_view name, MethodCode code, const Value& receiver,
                  MethodArgs args, Value& result);
    bool fail(std::string_view text) {
        message_.assign(text);
        return false;
    }

    std::string message_;
};

// True when the arguments are the single UNDEFINED of an empty call.
inline bool isNoArgument(MethodArgs args) { return args.size() == 1 && args[0].isUndefined(); }

class Lib_String final : public Lib {
public:
    bool invoke(std::string_view name, MethodCode code, const Value& receiver, MethodArgs args,
                Value& result) override;
    // The row of `code`, or null; whether that method is a reader (TableRows).
    static const MethodRow* row(MethodCode code);
    static bool readsNumber(MethodCode code);
};

class Lib_Array final : public Lib {
public:
    bool invoke(std::string_view name, MethodCode code, const Value& receiver, MethodArgs args,
                Value& result) override;
    // The row of `code`, or null; whether that method is a reader (TableRows).
    static const MethodRow* row(MethodCode code);
    static bool readsNumber(MethodCode code);
};

class Lib_Dict final : public Lib {
public:
    bool invoke(std::string_view name, MethodCode code, const Value& receiver, MethodArgs args,
                Value& result) override;
    // The row of `code`, or null; whether that method is a reader (TableRows).
    static const MethodRow* row(MethodCode code);
    static bool readsNumber(MethodCode code);
};

class Lib_Class final : public Lib {
public:
    // Answers false with an empty message for names it does not serve, so the
    // evaluator goes on to the object's own methods.
    bool invoke(std::string_view name, MethodCode code, const Value& receiver, MethodArgs args,
                Value& result) override;
};

} // namespace vorn
