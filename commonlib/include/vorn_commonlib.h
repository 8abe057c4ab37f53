/* The script-callable exports of VornCommonLib64. Each takes an argument
 * block and returns a new result block (null for no result); the caller frees
 * both with this library's delete_params (see vorn_native.h). */
#ifndef VORN_COMMONLIB_H
#define VORN_COMMONLIB_H

#include "vorn_native.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Console and keyboard. */
VORN_EXPORT ParamBlock* set_console_pos(ParamBlock* arguments);     /* column, row -> 1 */
VORN_EXPORT ParamBlock* hide_console_cursor(ParamBlock* arguments); /* -> null */
VORN_EXPORT ParamBlock* is_keyboard_hit(ParamBlock* arguments);     /* -> 1 when a key waits, else null */
VORN_EXPORT ParamBlock* get_key_state(ParamBlock* arguments);       /* key name -> state (always 0 here) */
VORN_EXPORT ParamBlock* get_char(ParamBlock* arguments);            /* -> character code */

/* Text and data. */
VORN_EXPORT ParamBlock* utf8_to_ansi(ParamBlock* arguments);
VORN_EXPORT ParamBlock* ansi_to_utf8(ParamBlock* arguments);
VORN_EXPORT ParamBlock* base64_encode(ParamBlock* arguments);
VORN_EXPORT ParamBlock* base64_decode(ParamBlock* arguments);
VORN_EXPORT ParamBlock* md5(ParamBlock* arguments);
VORN_EXPORT ParamBlock* dir_files(ParamBlock* arguments);
VORN_EXPORT ParamBlock* convert_time(ParamBlock* arguments);
VORN_EXPORT ParamBlock* json_parse(ParamBlock* arguments);

#ifdef __cplusplus
}
#endif

#endif /* VORN_COMMONLIB_H */
