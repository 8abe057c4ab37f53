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

// How an operator's plain-number form reads an operand: a local variable's
// slot, a literal, an element of a local array at a local index, the product
// of two local variables, or the operand's own plain-number form.
enum class Operand : uint8_t { Local, Constant, LocalElement, LocalProduct, Other };

std::string_view opCodeName(OpCode code);
std::string_view numberFormName(NumberForm form);
std::string_view operandName(Operand operand);

} // namespace vorn
