// The switch of the evaluator's fast paths and caches: plain-number forms,
// fused and specialised handlers, object shapes, member and dictionary
// caches, the keyless dictionary walk, reuse of small array and path storage.
// Each computes exactly what the general path does; with the environment
// variable VORN_NO_FAST_PATHS set to 1 (read once, at start-up) only the
// general paths run, so that tests can show that both ways agree. Appending
// to a string in place (`s = s + x`) is not switched: it is what makes
// building a string linear rather than quadratic.
#pragma once

namespace vorn {

// Set while static objects are made, before any script runs.
extern const bool gNoFastPaths;

inline bool fastPaths() {
    return !gNoFastPaths;
}

} // namespace vorn
