// The enums of Opcodes.def and their names.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn {

enum class OpCode : uint8_t {
#define OPCODE(name) name,
#include "compile/Opcodes.def"
#undef OPCODE
};

enum class NumberForm : uint8_t {
#define NUMBER_FORM(name) name,
#include "compile/Opcodes.def"
#undef NUMBER_FORM
};

// How an operator's plain-number form reads an operand, by where it lives: a
// local variable's slot, a literal, an INT literal, an element of a local
// array at a local index, an arithmetic operator (+ - * / %) whose operands
// are each a local or a literal, or else the operand's own plain-number form.
enum class Operand : uint8_t {
    Local,
    Constant,
    Integer,
    LocalElement,
    Sum,
    Difference,
    Product,
    Quotient,
    Remainder,
    Other
};

std::string_view opCodeName(OpCode code);
std::string_view numberFormName(NumberForm form);
std::string_view operandName(Operand operand);

} // namespace vorn
