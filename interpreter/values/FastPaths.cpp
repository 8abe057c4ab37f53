/*
 * Reads VORN_NO_FAST_PATHS once, during static initialisation; only the exact value "1" turns them
 * off.
 */
#include "values/FastPaths.h"

#include "platform/Environment.h"

namespace vorn {
namespace {

bool fastPathsOff() {
    std::string setting;
    return readEnvironmentVariable("VORN_NO_FAST_PATHS", setting) && setting == "1";
}

} // namespace

const bool gNoFastPaths = fastPathsOff();

} // namespace vorn
