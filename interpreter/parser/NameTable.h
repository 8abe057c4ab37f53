// Process-wide interning of variable names. The parser interns every variable,
// parameter and member-access root name once; at run time names are compared
// as NameIds and looked up without hashing or comparing text. Id 0 is "no
// name". Ids and their texts live as long as the process; interning is
// thread-safe, looking a text up by id is lock-free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

using NameId = uint32_t;

NameId internName(std::string_view text);
const std::string& nameText(NameId id); // "" for 0

// Ids of names the evaluator treats specially.
NameId selfNameId();
extern const NameId kSelfNameId; // the same id, fixed when the program starts

} // namespace vorn
