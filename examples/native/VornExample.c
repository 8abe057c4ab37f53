/* A small native library for Vorn scripts: see native.vn beside it.
 *
 *   add(numbers...)          the sum: an integer, or a double when any argument is one
 *   greet(name)              "Hello, <name>!"
 *   for_each(fun, texts...)  runs the script function fun once for each text
 *   in_thread(fun, text)     runs fun(text) on a thread of its own and waits for it
 */
#define VORN_NATIVE_IMPLEMENTATION
#include "vorn_native.h"

#include <pthread.h>
#include <string.h>

static int slot_kind(const ParamBlock* block, int index) {
    return (block && index >= 0 && index < block->capacity && block->items[index].data) ? block->items[index].kind
                                                                                       : VORN_SLOT_EMPTY;
}

VORN_EXPORT ParamBlock* add(ParamBlock* arguments) {
    long long whole = 0;
    double total = 0;
    int anyDouble = 0;
    int i;
    for (i = 0; arguments && i < arguments->capacity; ++i) {
        if (slot_kind(arguments, i) == VORN_SLOT_INT) {
            whole += *(long long*)arguments->items[i].data;
        } else if (slot_kind(arguments, i) == VORN_SLOT_DOUBLE) {
            total += *(double*)arguments->items[i].data;
            anyDouble = 1;
        }
    }
    ParamBlock* result = create_params(1);
    if (anyDouble)
        add_double(result, total + (double)whole);
    else
        add_int(result, whole);
    return result;
}

VORN_EXPORT ParamBlock* greet(ParamBlock* arguments) {
    static const char hello[] = "Hello, ";
    char text[256];
    size_t length;
    if (slot_kind(arguments, 0) != VORN_SLOT_STRING) return 0;
    length = (size_t)arguments->items[0].size;
    if (length > sizeof text - sizeof hello - 1) length = sizeof text - sizeof hello - 1;
    memcpy(text, hello, sizeof hello - 1);
    memcpy(text + sizeof hello - 1, arguments->items[0].data, length);
    text[sizeof hello - 1 + length] = '!';
    ParamBlock* result = create_params(1);
    add_string(result, text, (long long)(sizeof hello + length));
    return result;
}

/* The script function is slot 0, the callback entry the last slot. */
static VornCallback callback_entry(const ParamBlock* arguments) {
    int last = arguments ? arguments->capacity - 1 : -1;
    if (last < 1 || slot_kind(arguments, 0) != VORN_SLOT_POINTER || slot_kind(arguments, last) != VORN_SLOT_POINTER)
        return 0;
    return *(VornCallback*)arguments->items[last].data;
}

/* Runs the script function with one text: a block of the function's
 * pointer and the text, made and freed here. */
static void run_with_text(const ParamBlock* arguments, VornCallback entry, const ParamItem* text) {
    ParamBlock* call = create_params(2);
    add_ptr(call, *(void**)arguments->items[0].data);
    add_string(call, (const char*)text->data, text->size);
    entry(call);
    delete_params(call);
}

VORN_EXPORT ParamBlock* for_each(ParamBlock* arguments) {
    VornCallback entry = callback_entry(arguments);
    int i;
    if (!entry) return 0;
    for (i = 1; i < arguments->capacity - 1; ++i)
        if (slot_kind(arguments, i) == VORN_SLOT_STRING) run_with_text(arguments, entry, &arguments->items[i]);
    return 0;
}

static void* thread_body(void* arguments) {
    ParamBlock* block = (ParamBlock*)arguments;
    run_with_text(block, callback_entry(block), &block->items[1]);
    return 0;
}

VORN_EXPORT ParamBlock* in_thread(ParamBlock* arguments) {
    pthread_t thread;
    if (!callback_entry(arguments) || slot_kind(arguments, 1) != VORN_SLOT_STRING) return 0;
    if (pthread_create(&thread, 0, thread_body, arguments) != 0) return 0;
    pthread_join(thread, 0);
    return 0;
}
