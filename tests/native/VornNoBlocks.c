/* A native library that lacks add_int, add_double, add_string and add_ptr:
 * _calllib must not call into it at all. */
#include <stdio.h>
#include <stdlib.h>

#if defined(__GNUC__)
#define EXPORT __attribute__((visibility("default")))
#else
#define EXPORT
#endif

EXPORT void* create_params(int count) {
    (void)count;
    return 0;
}

EXPORT void delete_params(void* block) {
    (void)block;
}

EXPORT void* hello(void* arguments) {
    (void)arguments;
    puts("hello was called");
    return 0;
}
