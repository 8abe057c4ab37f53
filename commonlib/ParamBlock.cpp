// The six block functions, compiled from the public header so that this
// library and every library written against the header build blocks alike.
#define VORN_NATIVE_IMPLEMENTATION
#include "vorn_native.h"
