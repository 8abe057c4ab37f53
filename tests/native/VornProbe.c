/* A native library for the script tests: shows what _calllib passed, returns
 * unusual blocks and calls back into scripts in ways good and bad.
 *
 *   describe(...)        one text: "capacity=N count=M kinds=k,k,..."
 *   echo(...)            the argument slots, copied kind for kind
 *   nothing(...)         no result block
 *   odd_kinds()          slots: empty, kind 9, integer 5000000000, negative-size string
 *   call_back(fun, texts..., entry)            fun(texts...)
 *   call_back_in_thread(fun, texts..., entry)  the same from another thread
 *   call_back_mixed(fun, entry)                fun("a", 7, 2.5)
 *   call_back_forged(entry)  the entry with blocks whose slot 0 is no script function
 */
#define VORN_NATIVE_IMPLEMENTATION
#include "vorn_native.h"

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int kind_of(const ParamBlock* block, int index) {
    return (block && index >= 0 && index < block->capacity && block->items[index].data) ? block->items[index].kind
                                                                                       : VORN_SLOT_EMPTY;
}

VORN_EXPORT ParamBlock* describe(ParamBlock* arguments) {
    char text[512];
    int length, i;
    if (!arguments) {
        ParamBlock* result = create_params(1);
        add_string(result, "null block", 10);
        return result;
    }
    length = snprintf(text, sizeof text, "capacity=%d count=%d kinds=", arguments->capacity, arguments->count);
    for (i = 0; i < arguments->capacity && length < (int)sizeof text - 4; ++i)
        length += snprintf(text + length, sizeof text - (size_t)length, i ? ",%d" : "%d", arguments->items[i].kind);
    ParamBlock* result = create_params(1);
    add_string(result, text, length);
    return result;
}

VORN_EXPORT ParamBlock* echo(ParamBlock* arguments) {
    int i;
    if (!arguments) return 0;
    ParamBlock* result = create_params(arguments->capacity);
    for (i = 0; i < arguments->capacity; ++i) {
        const ParamItem* item = &arguments->items[i];
        switch (kind_of(arguments, i)) {
        case VORN_SLOT_INT: add_int(result, *(long long*)item->data); break;
        case VORN_SLOT_DOUBLE: add_double(result, *(double*)item->data); break;
        case VORN_SLOT_STRING: add_string(result, (const char*)item->data, item->size); break;
        case VORN_SLOT_POINTER: add_ptr(result, *(void**)item->data); break;
        default: break;
        }
    }
    return result;
}

VORN_EXPORT ParamBlock* nothing(ParamBlock* arguments) {
    (void)arguments;
    return 0;
}

VORN_EXPORT ParamBlock* odd_kinds(ParamBlock* arguments) {
    (void)arguments;
    ParamBlock* result = create_params(4);
    result->count = 1; /* slot 0 stays empty */
    result->items[1].kind = 9;
    result->items[1].size = 0;
    result->count = 2;
    add_int(result, 5000000000LL);
    add_string(result, "x", 1);
    result->items[3].size = -5;
    return result;
}

static VornCallback entry_of(const ParamBlock* arguments) {
    int last = arguments ? arguments->capacity - 1 : -1;
    return kind_of(arguments, last) == VORN_SLOT_POINTER ? *(VornCallback*)arguments->items[last].data : 0;
}

/* The entry's block: slot 0 as given, then the texts between it and the entry. */
static void call_back_now(ParamBlock* arguments) {
    VornCallback entry = entry_of(arguments);
    int i;
    if (!entry || kind_of(arguments, 0) != VORN_SLOT_POINTER) return;
    ParamBlock* call = create_params(arguments->capacity - 1);
    add_ptr(call, *(void**)arguments->items[0].data);
    for (i = 1; i < arguments->capacity - 1; ++i)
        if (kind_of(arguments, i) == VORN_SLOT_STRING)
            add_string(call, (const char*)arguments->items[i].data, arguments->items[i].size);
    entry(call);
    delete_params(call);
}

VORN_EXPORT ParamBlock* call_back(ParamBlock* arguments) {
    call_back_now(arguments);
    return 0;
}

static void* thread_body(void* arguments) {
    call_back_now((ParamBlock*)arguments);
    return 0;
}

VORN_EXPORT ParamBlock* call_back_in_thread(ParamBlock* arguments) {
    pthread_t thread;
    if (pthread_create(&thread, 0, thread_body, arguments) == 0) pthread_join(thread, 0);
    return 0;
}

VORN_EXPORT ParamBlock* call_back_mixed(ParamBlock* arguments) {
    VornCallback entry = entry_of(arguments);
    if (!entry || kind_of(arguments, 0) != VORN_SLOT_POINTER) return 0;
    ParamBlock* call = create_params(4);
    add_ptr(call, *(void**)arguments->items[0].data);
    add_string(call, "a", 1);
    add_int(call, 7);
    add_double(call, 2.5);
    entry(call);
    delete_params(call);
    return 0;
}

VORN_EXPORT ParamBlock* call_back_forged(ParamBlock* arguments) {
    static int not_a_function = 42;
    VornCallback entry = entry_of(arguments);
    if (!entry) return 0;
    entry(0);
    ParamBlock* empty = create_params(1);
    entry(empty); /* capacity 1, slot 0 empty */
    delete_params(empty);
    ParamBlock* forged = create_params(2);
    add_ptr(forged, &not_a_function);
    add_string(forged, "x", 1);
    entry(forged);
    delete_params(forged);
    ParamBlock* text = create_params(1);
    add_string(text, "x", 1);
    entry(text);
    delete_params(text);
    return 0;
}
