// Helpers of the compiler-core tests: a context at a code base of its own,
// interned names and symbols placed in scopes.
#ifndef ZK_TESTS_CORE_SUPPORT_H
#define ZK_TESTS_CORE_SUPPORT_H

#include <stdlib.h>
#include <string.h>
#include <string>

#include "zkrt.h"
#include "zkcompile.h"

enum { TEST_OWN_BASE = 0x10000 };

// Begins a compile of an empty source that does not rest on the saved state.
inline void begin_own(CompileContext* ctx, const char* file, int mode)
{
    static char empty[1] = { 0 };
    ByteBuffer ir = { 0, 0, 0 };
    ZK_compile_begin(ctx, NULL, empty, 0, &ir, file, mode, ZK_CPU_X64, 0, TEST_OWN_BASE);
    free(ir.data);
}

inline std::string message_of(CompileContext* ctx)
{
    return ctx->message_text ? std::string(ctx->message_text, (size_t)ctx->message_length) : std::string();
}

inline int intern(CompileContext* ctx, const char* name)
{
    return ZK_hashAddA(&ctx->name_hash, name, (int)strlen(name));
}

// Opens a scope as the block compiler does: a -1 marker and one more depth.
inline void push_scope(CompileContext* ctx)
{
    if (ctx->symbol_store_length + 4 > ctx->symbol_store_capacity) {
        int cap = ctx->symbol_store_capacity * 2 + 4096;
        ctx->symbol_store = (char*)realloc(ctx->symbol_store, (size_t)cap);
        ctx->symbol_store_capacity = cap;
    }
    int32_t marker = ZK_SCOPE_MARKER;
    memcpy(ctx->symbol_store + ctx->symbol_store_length, &marker, 4);
    ctx->symbol_store_length += 4;
    ctx->scope_depth++;
}

inline int make_symbol(CompileContext* ctx, const char* name, int kind, int type_code, uint32_t flags,
                       int32_t address, int children = 0)
{
    int s = ZK_compile_create_variable(ctx, name ? intern(ctx, name) : 0, 3, 0, children);
    SymbolRecord* r = zk_sym(ctx, s);
    r->kind = (uint8_t)kind;
    r->type_code = (uint8_t)type_code;
    r->flags = flags;
    r->address = address;
    return s;
}

inline std::string type_text(CompileContext* ctx, int s, int form = 0, int capacity = 1024)
{
    std::string buf((size_t)capacity, '\xEE');
    int n = ZK_compile_typeStr_from_parapos(ctx, s, &buf[0], capacity, form);
    return std::string(buf.c_str(), (size_t)n);
}

#endif
