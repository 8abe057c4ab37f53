// Math: the floating-point functions of the standard math library. Every
// argument must be an INT or a FLOAT; results are new FLOATs (or arrays).
#include "library/LibraryArguments.h"
#include "library/LibraryModules.h"
#include "values/Storage.h"

#include <cmath>

namespace vorn {
namespace {

// A non-number argument leaves the result NULL; a domain error is left to the standard function,
// so math_sqrt of -1 gives a NaN FLOAT rather than NULL.
template <double (*function)(double)> void unary(Interpreter&, std::span<Value> args, Value& result) {
    double x = 0;
    if (numberOf(args[0], x)) result.setFloat(function(x));
}

// Both arguments must be numbers; an INT is widened to double first, so math_pow(2, 10) gives the
// FLOAT 1024.
template <double (*function)(double, double)>
void binary(Interpreter&, std::span<Value> args, Value& result) {
    double x = 0;
    double y = 0;
    if (numberOf(args[0], x) && numberOf(args[1], y)) result.setFloat(function(x, y));
}

// Named wrappers: the standard functions may be overloaded or built in, so
// their addresses are not taken directly.
double sqrtOf(double x) {
    return std::sqrt(x);
}
double acosOf(double x) {
    return std::acos(x);
}
double asinOf(double x) {
    return std::asin(x);
}
double atanOf(double x) {
    return std::atan(x);
}
double cosOf(double x) {
    return std::cos(x);
}
double coshOf(double x) {
    return std::cosh(x);
}
double sinOf(double x) {
    return std::sin(x);
}
double sinhOf(double x) {
    return std::sinh(x);
}
double tanhOf(double x) {
    return std::tanh(x);
}
double expOf(double x) {
    return std::exp(x);
}
double logOf(double x) {
    return std::log(x);
}
double log10Of(double x) {
    return std::log10(x);
}
double ceilOf(double x) {
    return std::ceil(x);
}
double floorOf(double x) {
    return std::floor(x);
}
double fabsOf(double x) {
    return std::fabs(x);
}
double atan2Of(double y, double x) {
    return std::atan2(y, x);
}
double powOf(double x, double y) {
    return std::pow(x, y);
}
double fmodOf(double x, double y) {
    return std::fmod(x, y);
}

// The exponent as ldexp takes it: a FLOAT truncated toward zero, kept within
// int (any exponent past that range already gives zero or infinity).
int exponentOf(double e) {
    // A NaN exponent counts as 0, so math_ldexp(x, NaN) gives x back.
    if (std::isnan(e)) return 0;
    // Clamped before the cast, because converting a double outside int's range is undefined;
    // math_ldexp(1, 3e9) becomes ldexp(1, 1000000), which is infinity.
    if (e > 1e6) return 1000000;
    if (e < -1e6) return -1000000;
    // Truncation toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(e);
}

void ldexpOf(Interpreter&, std::span<Value> args, Value& result) {
    double x = 0;
    double e = 0;
    if (numberOf(args[0], x) && numberOf(args[1], e)) result.setFloat(std::ldexp(x, exponentOf(e)));
}

// The two-element array that frexp and modf return, replacing whatever the result held.
void setPair(Value& result, Value first, Value second) {
    Value pair = Value::makeArray(2);
    pair.array()->items[0] = std::move(first);
    pair.array()->items[1] = std::move(second);
    result = std::move(pair);
}

// The mantissa is a FLOAT in [0.5, 1) and the exponent an INT: 8 gives [0.5, 4], since 0.5 * 2^4 =
// 8; 0 gives [0, 0].
void frexpOf(Interpreter&, std::span<Value> args, Value& result) {
    double x = 0;
    if (!numberOf(args[0], x)) return;
    int exponent = 0;
    double mantissa = std::frexp(x, &exponent);
    setPair(result, Value::floating(mantissa), Value(static_cast<int32_t>(exponent)));
}

// Both parts keep the sign of the argument: -2.5 gives [-2.0, -0.5], integral part first.
void modfOf(Interpreter&, std::span<Value> args, Value& result) {
    double x = 0;
    if (!numberOf(args[0], x)) return;
    double integral = 0;
    double fraction = std::modf(x, &integral);
    setPair(result, Value::floating(integral), Value::floating(fraction));
}

// Every math name carries the "math_" prefix; the arities are fixed, so a missing or extra
// argument never reaches the code.
constexpr LibraryFunction kMathFunctions[] = {
    {"math_sqrt", 1, 1, unary<sqrtOf>},   {"math_acos", 1, 1, unary<acosOf>},
    {"math_asin", 1, 1, unary<asinOf>},   {"math_atan", 1, 1, unary<atanOf>},
    {"math_cos", 1, 1, unary<cosOf>},     {"math_cosh", 1, 1, unary<coshOf>},
    {"math_sin", 1, 1, unary<sinOf>},     {"math_sinh", 1, 1, unary<sinhOf>},
    {"math_tanh", 1, 1, unary<tanhOf>},   {"math_exp", 1, 1, unary<expOf>},
    {"math_log", 1, 1, unary<logOf>},     {"math_log10", 1, 1, unary<log10Of>},
    {"math_ceil", 1, 1, unary<ceilOf>},   {"math_fabs", 1, 1, unary<fabsOf>},
    {"math_floor", 1, 1, unary<floorOf>}, {"math_atan2", 2, 2, binary<atan2Of>},
    {"math_pow", 2, 2, binary<powOf>},    {"math_fmod", 2, 2, binary<fmodOf>},
    {"math_ldexp", 2, 2, ldexpOf},        {"math_frexp", 1, 1, frexpOf},
    {"math_modf", 1, 1, modfOf},
};

} // namespace

std::span<const LibraryFunction> mathFunctions() {
    return kMathFunctions;
}

} // namespace vorn
