// The order of dictionary keys: by kind code first (UNDEFINED, NULL, STRING,
// INT, FLOAT, ARRAY, DICT, HANDLE, CLASS), then within a kind by value for
// numbers and strings and by storage or handle address for the rest.
#include "values/Storage.h"

#include <cmath>
#include <functional>

namespace vorn {
namespace {

// Numbers by value, except that NaN keys would otherwise be "equal" to every
// number and break the map's ordering: all NaNs are one key, after every
// other FLOAT.
bool floatLess(double a, double b) {
    bool aNan = std::isnan(a);
    bool bNan = std::isnan(b);
    if (aNan || bNan) return !aNan && bNan;
    return a < b;
}

bool addressLess(const void* a, const void* b) {
    return std::less<const void*>()(a, b);
}

constexpr auto kStringCode = static_cast<int>(ValueType::String);

} // namespace

bool keyLess(const Value& a, const Value& b) {
    if (a.type() != b.type()) return a.type() < b.type();
    switch (a.type()) {
    case ValueType::Int: return a.intValue() < b.intValue();
    case ValueType::Float: return floatLess(a.floatValue(), b.floatValue());
    case ValueType::String: return stringKeyLess(a.str(), b.str());
    case ValueType::Array: return addressLess(a.array(), b.array());
    case ValueType::Dict: return addressLess(a.dict(), b.dict());
    case ValueType::Class: return addressLess(a.objectStorage(), b.objectStorage());
    case ValueType::Handle: return addressLess(a.handle(), b.handle());
    case ValueType::Undefined:
    case ValueType::Null: return false;
    }
    return false;
}

// A STRING key against plain text orders exactly as two STRING keys would.
bool KeyLess::operator()(const Value& a, std::string_view b) const {
    int code = static_cast<int>(a.type());
    if (code != kStringCode) return code < kStringCode;
    return stringKeyLess(a.str(), b);
}

bool KeyLess::operator()(std::string_view a, const Value& b) const {
    int code = static_cast<int>(b.type());
    if (code != kStringCode) return kStringCode < code;
    return stringKeyLess(a, b.str());
}

} // namespace vorn
