// The library-load expression: a pointer set from a file name in angle
// brackets (p = <file>, or <file> static) loads a compiled library: at run
// time through ZK_ExpLoad from three slots of the static data, or while
// compiling, when the program then carries the library's image.
#include <stdlib.h>
#include <string.h>

#include "zkexpr.h"
#include "zkpreprocess.h"
#include "zklink.h"
#include "zklibrary.h"
#include "run_environment.h"

enum {
    ZK_LIBLOAD_ROOM = 128,
    ZK_LIBLOAD_PATH = 520,
    ZK_LIBLOAD_KEYWORD_STATIC = 51,    // keyword row of "static"
    ZK_INNER_EXP_LOAD = 0x3FF00003,
    ZK_MODULE_LOAD_STATIC = 3,         // module_load: compiled without the library flag, not run
    ZK_MSG_LIBRARY_UNREADABLE = 3007,
    ZK_MSG_LIBRARY_HAS_ERRORS = 1109,
    ZK_AT_LIBRARY_LOAD = 33,
};

// True when the target may take a library: a pointer of one level to void,
// a structure or class, or a function pointer.
bool library_load_target(const AttrRecord* target)
{
    if (target->pointer_level != 1 || target->dimension_count)
        return false;
    int t = target->type_code;
    return t == ZK_TC_VOID || zk_is_class_kind(t) || t == ZK_TC_FUNCTION;
}

// A '<' that opens a file name, not a shift or a comparison.
bool library_load_starts(const char* text, int32_t pos, int32_t end)
{
    return pos + 1 < end && text[pos] == '<' && text[pos + 1] != '<' && text[pos + 1] != '=';
}

static void put32(CompileContext* ctx, ByteBuffer* code, int32_t v)
{
    for (int k = 0; k < 4; k++)
        ir_byte(ctx, code, (int)(((uint32_t)v >> (8 * k)) & 0xFF));
}

// Compiles <file> or <file> static at *pos (the '<'); 1 with the loaded pointer as the value, 0 when
// nothing could be compiled.
int compile_library_load(CompileContext* ctx, char* text, int32_t* pos, int32_t end, ByteBuffer* code)
{
    if (!ir_room(ctx, code, ZK_LIBLOAD_ROOM))
        return 0;
    char* path = (char*)malloc(ZK_LIBLOAD_PATH + 1);
    if (!path)
        return 0;
    int p = *pos + 1;
    char name[ZK_LIBLOAD_PATH + 1];
    name[0] = 0;
    ZK_getbuf_filename(ctx, text, &p, end, name, sizeof name, NULL);
    int line = ctx->current_line;
    bool at_compile = false;
    int q = p;
    if (expr_next(ctx, text, &q, end) == ZK_TOK_NAME && q + ZK_TOK_WORD_SIZE <= end &&
        expr_keyword_of(ctx, zk_ir_read32(text + q + 1)) == ZK_NAME_KEYWORD_BASE + ZK_LIBLOAD_KEYWORD_STATIC) {
        at_compile = true;
        p = q + ZK_TOK_WORD_SIZE;
    }
    ctx->current_line = line;
    path[0] = 0;
    if (!pp_find_include(ctx, path, name, (int)strlen(name), '"'))
        path_join_tidy(name, (int)strlen(name), path, ZK_LIBLOAD_PATH, "");
    uint32_t id = 0;
    const char* data = NULL;
    if (at_compile) {
        intptr_t length = 0;
        CompileContext* root = ctx->root ? ctx->root : ctx;
        data = (const char*)module_load(root, ZK_MODULE_LOAD_STATIC, path, 0, (void**)&length, 0);
        id = data && length > 0 ? (uint32_t)length : 0;
        if (!id) {
            free((void*)data);
            data = NULL;
        }
    } else {
        size_t n = strlen(path) + 1;
        char* copy = (char*)malloc(n);
        if (copy)
            memcpy(copy, path, n);
        data = copy;
        id = copy ? ((uint32_t)n | (uint32_t)ZK_PENDING_BY_NAME) : 0;
    }
    if (!id) {
        bool readable = ZK_readfile(path, NULL, NULL, 0) >= 0;
        ZK_compile_err(readable ? ZK_MSG_LIBRARY_HAS_ERRORS : ZK_MSG_LIBRARY_UNREADABLE, ctx,
                       (int64_t)(intptr_t)path, ZK_AT_LIBRARY_LOAD, 0, 0, line);
        free(path);
        *pos = p;
        // The store is completed with a null value; the message keeps the program from being built.
        ir_item32(ctx, code, ZK_IR_INT32, 0);
        return 1;
    }
    int ps = ctx->target.pointer_size > 0 ? ctx->target.pointer_size : (int)sizeof(void*);
    ctx->static_data_size = (ctx->static_data_size + ps - 1) / ps * ps;
    int32_t g = ctx->static_data_size;
    ImportItem* item = import_list_add(ctx);
    if (!item) {
        free((void*)data);
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        free(path);
        *pos = p;
        return 0;
    }
    item->length_word = id;
    item->slot = g;
    item->data = data;
    // ZK_ExpLoad (pending slot, module slot, value slot): the arguments are pushed last first.
    ir_byte(ctx, code, ZK_IR_CALL_OPEN);
    for (int k = 0; k < 3; k++) {
        ir_item32(ctx, code, ZK_IR_STATIC, g + k * ps);
        ir_arg_item(ctx, code, 0);
    }
    ir_byte(ctx, code, ZK_IR_CALL);
    put32(ctx, code, ZK_INNER_EXP_LOAD);
    ir_byte(ctx, code, 0), ir_byte(ctx, code, 0), ir_byte(ctx, code, 0);
    ir_byte(ctx, code, 0xFF), ir_byte(ctx, code, 0xFF);
    put32(ctx, code, 3 * ps);
    ir_byte(ctx, code, ZK_CALL_RESULT_VOID_FLAG);
    put32(ctx, code, 0);
    ir_byte(ctx, code, ZK_IR_CALL);
    ir_item32(ctx, code, ZK_IR_STATIC, g);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
    ctx->static_data_size = g + 3 * ps;
    free(path);
    *pos = p;
    return 1;
}
