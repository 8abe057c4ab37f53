// The regular-expression library, configured alike wherever it is included.
// Its matcher keeps its backtracking state in heap blocks rather than on the
// stack; a match that needs more blocks than this fails with an exception.
// The limit, 64 MB taken only as needed, allows backtracking at every
// character of texts of several hundred kilobytes.
#pragma once

#define BOOST_REGEX_MAX_BLOCKS 16384
#include <boost/regex.hpp>
