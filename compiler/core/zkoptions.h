// Option lines at the head of a source, and the include-path lists of the
// ZKpath option and of zk.set.
#ifndef ZK_CORE_ZKOPTIONS_H
#define ZK_CORE_ZKOPTIONS_H

#include "zkcompile.h"

enum {
    ZK_OPTION_MESSAGES_MAX = 32,     // messages an option scan keeps for its report
    ZK_OPTION_TEXT_MAX = 64,         // argument text of one kept message
    ZK_OPTION_VALUE_MAX = 1024,      // text of one option value
    ZK_ICON_NAMES = 3,
    ZK_ICON_NAME_MAX = 252,
    ZK_PATH_ENTRY_MAX = 255,
    ZK_PATH_LIST_DEPTH_MAX = 16,     // list files naming list files
    ZK_STACK_UNIT = 0x100000,
    ZK_STACK_OPTION_MAX = 9,
    ZK_LEVEL_OPTION_MAX = 5,
    ZK_OPTION_PREFIX_LENGTH = 2,     // "ZK"
    ZK_OPTION_NAME_MIN = 4,          // "ZKnv"
    ZK_OPTION_NAME_MAX = 7,          // "ZKstack"
    ZK_PATH_LIST_STEP = 64,
};
// Messages of the option lines.
enum {
    ZK_MSG_CPU_OPTION = 2019,
    ZK_MSG_ICON_OPTION = 2103,
    ZK_MSG_LEVEL_OPTION = 4088,
    ZK_MSG_STACK_OPTION = 4090,
};

// One message of an option line, reported once the compile's passes are settled.
struct OptionMessage {
    int32_t number;
    int32_t line;
    char text[ZK_OPTION_TEXT_MAX];
};

// What the option lines of a source set, read once and kept for a second
// pass of compile begin (which starts from a cleared context).
struct OptionLines {
    bool read;
    CompileSettings settings;
    int64_t code_base;
    int32_t module_image;
    int32_t stack_size;
    int32_t option_lines_end;
    int32_t cpu_option_count;
    int32_t path_at;                 // offset of the ZKpath value, -1 none
    uint8_t* include_paths;          // owned copy
    int32_t include_paths_length;
    char* icon_names[ZK_ICON_NAMES]; // owned copies
    OptionMessage messages[ZK_OPTION_MESSAGES_MAX];
    int32_t message_count;
};

// Reads the option lines at the head of source into the context (first pass)
// and keeps them; a later pass takes the kept settings without reading again.
void option_lines_scan(CompileContext* ctx, char* source, int length, OptionLines* kept, int pass);
// Reports the kept messages, enters the files that a ZKpath line names in the
// include-file list and frees what was kept.
void option_lines_finish(CompileContext* ctx, char* source, int length, OptionLines* kept);

// The value of an option line: 1 when the line holds none, 0 when one was evaluated.
int option_line_value(CompileContext* ctx, const char* source, int* position, int end, int* out_int,
                      int64_t* out_i64);
void option_cpu_value(CompileContext* ctx, const char* source, int* position, int end);
void skip_blanks_and_comments(const char* source, int* position, int end, int* line);
// An include-path list from the position: a malloc'd block of {u8 length, path}
// entries ended by a 0 byte, or NULL. With count, continuation lines are
// counted and named list files are entered in the include-file list; with
// length, the text is a list file's whole text and the block's length is written.
uint8_t* parse_include_path_list(CompileContext* ctx, const char* text, int* position, int end, int* count,
                                 int* length);

#endif
