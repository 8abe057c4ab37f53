/* The native-call protocol of Vorn, for authors of native libraries.
 *
 * A script loads a library with _loadlib and calls one of its exports with
 * _calllib(handle, "name", arguments...). Every such export has the shape of
 * VornNativeFunction: it takes one parameter block holding the arguments (null
 * when there are none) and returns a new block holding its results, or null
 * for no result. The interpreter builds and frees every block through the six
 * block functions below, which the library itself must export, so memory
 * never changes owner across the boundary: what a library allocates, only
 * that library frees.
 *
 * Argument mapping: INT -> integer slot, FLOAT -> double slot, STRING -> string
 * slot, HANDLE -> pointer slot; other values leave their slot empty (at the end
 * of the block). Result mapping: integer -> INT (its low 32 bits), double ->
 * FLOAT, string -> STRING, pointer -> HANDLE, empty -> UNDEFINED; a null result
 * block gives an empty ARRAY.
 *
 * Callbacks: when a script function is among the arguments, its pointer slot
 * is followed by one more pointer slot at the end of the block, the address of
 * the interpreter's callback entry (VornCallback). To run the script function,
 * build a block (with your own create_params) whose slot 0 is a pointer slot
 * holding the function's pointer exactly as received and whose further slots
 * are strings, call the entry with it (from any thread), then free the block
 * with your own delete_params. The function runs with the strings as its
 * arguments.
 *
 * The block functions are the same in every library. Define
 * VORN_NATIVE_IMPLEMENTATION in exactly one C or C++ source file before
 * including this header to compile and export them there.
 */
#ifndef VORN_NATIVE_H
#define VORN_NATIVE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define VORN_EXPORT __declspec(dllexport)
#elif defined(__GNUC__)
#define VORN_EXPORT __attribute__((visibility("default")))
#else
#define VORN_EXPORT
#endif

/* Slot kinds. */
enum {
    VORN_SLOT_EMPTY = 0,
    VORN_SLOT_INT = 1,    /* data: a signed 64-bit integer (long long) */
    VORN_SLOT_STRING = 2, /* data: size bytes, then one NUL byte */
    VORN_SLOT_DOUBLE = 3, /* data: an IEEE-754 double */
    VORN_SLOT_POINTER = 4 /* data: one pointer-sized cell; what it points to is not owned */
};

/* One slot: 16 bytes on 64-bit (data at 0, size at 8, kind at 12), 12 on 32-bit. */
typedef struct ParamItem {
    void* data;   /* the slot's own heap copy of its value; null when empty */
    int32_t size; /* bytes: 8 for an integer or double, the pointer width for a pointer, the length of a string */
    int32_t kind; /* VORN_SLOT_* */
} ParamItem;

/* The block header: 16 bytes on 64-bit (capacity at 0, count at 4, items at 8), 12 on 32-bit. */
typedef struct ParamBlock {
    int32_t capacity; /* number of slots, fixed at creation */
    int32_t count;    /* slots filled so far, from slot 0 up */
    ParamItem* items; /* capacity slots */
} ParamBlock;

/* A script-callable export. Reads its arguments, never frees or changes them. */
typedef ParamBlock* (*VornNativeFunction)(ParamBlock* arguments);

/* The interpreter's callback entry, as received in the last pointer slot. */
typedef int (*VornCallback)(ParamBlock* block);

/* A new block of `count` empty slots; null for a count of 0 or less. */
VORN_EXPORT ParamBlock* create_params(int count);
/* Each add_ fills the next slot; a null or full block is left alone. */
VORN_EXPORT void add_int(ParamBlock* block, long long value);
VORN_EXPORT void add_double(ParamBlock* block, double value);
/* Copies `length` bytes and a terminating NUL; a negative length adds nothing. */
VORN_EXPORT void add_string(ParamBlock* block, const char* bytes, long long length);
VORN_EXPORT void add_ptr(ParamBlock* block, void* pointer);
/* Frees the block, its slots' data and its item array; null is ignored. */
VORN_EXPORT void delete_params(ParamBlock* block);

#ifdef VORN_NATIVE_IMPLEMENTATION

#include <stdlib.h>
#include <string.h>

/* The next free slot, or null when the block is null or full. */
static ParamItem* vorn_next_slot(ParamBlock* block) {
    if (!block || block->count < 0 || block->count >= block->capacity) return 0;
    return &block->items[block->count];
}

/* Fills `slot` with a copy of `size` bytes; `extra` more zero bytes follow them. */
static void vorn_fill_slot(ParamBlock* block, ParamItem* slot, int32_t kind, const void* bytes, size_t size,
                           size_t extra) {
    void* copy = malloc(size + extra);
    if (!copy) return;
    if (size) memcpy(copy, bytes, size);
    if (extra) memset((char*)copy + size, 0, extra);
    slot->data = copy;
    slot->size = (int32_t)size;
    slot->kind = kind;
    block->count++;
}

VORN_EXPORT ParamBlock* create_params(int count) {
    ParamBlock* block;
    if (count <= 0) return 0;
    block = (ParamBlock*)malloc(sizeof(ParamBlock));
    if (!block) return 0;
    block->items = (ParamItem*)calloc((size_t)count, sizeof(ParamItem));
    if (!block->items) {
        free(block);
        return 0;
    }
    block->capacity = count;
    block->count = 0;
    return block;
}

VORN_EXPORT void add_int(ParamBlock* block, long long value) {
    ParamItem* slot = vorn_next_slot(block);
    if (slot) vorn_fill_slot(block, slot, VORN_SLOT_INT, &value, sizeof value, 0);
}

VORN_EXPORT void add_double(ParamBlock* block, double value) {
    ParamItem* slot = vorn_next_slot(block);
    if (slot) vorn_fill_slot(block, slot, VORN_SLOT_DOUBLE, &value, sizeof value, 0);
}

VORN_EXPORT void add_string(ParamBlock* block, const char* bytes, long long length) {
    ParamItem* slot = vorn_next_slot(block);
    if (!slot || length < 0 || length > INT32_MAX || (length > 0 && !bytes)) return;
    vorn_fill_slot(block, slot, VORN_SLOT_STRING, bytes, (size_t)length, 1);
}

VORN_EXPORT void add_ptr(ParamBlock* block, void* pointer) {
    ParamItem* slot = vorn_next_slot(block);
    if (slot) vorn_fill_slot(block, slot, VORN_SLOT_POINTER, &pointer, sizeof pointer, 0);
}

VORN_EXPORT void delete_params(ParamBlock* block) {
    int32_t i;
    if (!block) return;
    for (i = 0; i < block->capacity; ++i)
        if (block->items[i].kind >= VORN_SLOT_INT && block->items[i].kind <= VORN_SLOT_POINTER)
            free(block->items[i].data);
    free(block->items);
    free(block);
}

#endif /* VORN_NATIVE_IMPLEMENTATION */

#ifdef __cplusplus
}
#endif

#endif /* VORN_NATIVE_H */
