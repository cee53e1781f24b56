// Helpers of the statement and declaration tests: token streams written from
// a small source form, a compile of one unit through the block walk and the
// compile order, the items of a function's code, and what the expression
// compiler's double saw.
#ifndef ZK_TESTS_STATEMENTS_SUPPORT_H
#define ZK_TESTS_STATEMENTS_SUPPORT_H

#include <stdlib.h>
#include <string.h>
#include <map>
#include <string>
#include <vector>

#include "zkcompile.h"
#include "zkstatements.h"
#include "zkdeclare.h"
#include "zkir.h"

// Names looked up by the expression double, with the address words they had.
extern std::map<std::string, int32_t> seen_addresses;

inline int intern_name(CompileContext* ctx, const std::string& s)
{
    return ZK_hashAddA(&ctx->name_hash, s.data(), (int)s.size());
}

// Token text from source: names become name tokens, decimal numbers int
// tokens, a newline the line filler, blanks the blank filler, all else stays.
inline std::string tokens(CompileContext* ctx, const std::string& src)
{
    std::string out;
    for (size_t i = 0; i < src.size();) {
        char c = src[i];
        if (c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            size_t j = i;
            while (j < src.size() && (src[j] == '_' || isalnum((unsigned char)src[j])))
                j++;
            int32_t id = intern_name(ctx, src.substr(i, j - i));
            out += (char)ZK_TOK_NAME;
            out.append((const char*)&id, 4);
            i = j;
        } else if (c >= '0' && c <= '9') {
            int32_t v = 0;
            while (i < src.size() && src[i] >= '0' && src[i] <= '9')
                v = v * 10 + (src[i++] - '0');
            out += (char)ZK_TOK_INT;
            out.append((const char*)&v, 4);
        } else if (c == '\n') {
            out += (char)ZK_TOK_NEWLINE;
            i++;
        } else if (c == ' ') {
            out += (char)ZK_TOK_BLANK;
            i++;
        } else {
            out += c;
            i++;
        }
    }
    return out;
}

// A context for an ordinary compile (bodies compiled on demand) at a base of its own.
inline void unit_begin(CompileContext* ctx, bool module = false)
{
    static char empty[1] = { 0 };
    ByteBuffer ir = { 0, 0, 0 };
    ZK_compile_begin(ctx, NULL, empty, 0, &ir, "c:/unit.c", ZK_MODE_SILENT, ZK_CPU_X64, 0, 0x10000);
    free(ir.data);
    ctx->settings.compile_all = module ? 1 : 0;
    ctx->module_image = module ? 1 : 0;
    seen_addresses.clear();
}

// The front end over one unit: the walk, the entry body, the worklist, and the
// pass that compiles the remaining bodies for their messages only.
inline void unit_compile(CompileContext* ctx, std::string& text)
{
    StatementNesting nesting;
    memset(&nesting, 0, sizeof nesting);
    ByteBuffer startup = { 0, 0, 0 };
    int pos = 0;
    compile_block(ctx, &text[0], &pos, (int)text.size(), &startup, &ctx->frame_size_counter, NULL, 0, 0, &nesting,
                  ZK_BLOCK_UNIT);
    if (ctx->entry_function)
        compile_deferred_bodies(ctx, &text[0], ctx->entry_function, &startup);
    if (ctx->settings.compile_all) {
        compile_deferred_bodies(ctx, &text[0], 0, &startup);
    } else {
        compile_needed_bodies(ctx, &text[0], &startup);
        int ir_length = ctx->main_ir.length;
        ctx->settings.drop_ir++;
        compile_deferred_bodies(ctx, &text[0], 0, &startup);
        ctx->settings.drop_ir--;
        ctx->main_ir.length = ir_length;
    }
    free(startup.data);
}

inline std::string messages(CompileContext* ctx)
{
    return ctx->message_text ? std::string(ctx->message_text, (size_t)ctx->message_length) : std::string();
}

inline int32_t global_symbol(CompileContext* ctx, const char* name)
{
    int id = ZK_hashFindA(ctx->name_hash, name, (int)strlen(name));
    return id ? name_global_symbol(ctx, id) : 0;
}

inline const FunctionRecord* record_of(CompileContext* ctx, const char* name)
{
    int32_t s = global_symbol(ctx, name);
    for (int i = 0; i < ctx->function_record_count; i++)
        if (ctx->function_records[i].function == s)
            return &ctx->function_records[i];
    return NULL;
}

struct Item {
    int position;
    int tag;
    int32_t operand;  // the first int32 of word items, else 0
};

// The items of a function's code.
inline std::vector<Item> items_of(CompileContext* ctx, const FunctionRecord* f)
{
    std::vector<Item> out;
    const uint8_t* p = (const uint8_t*)ctx->main_ir.data;
    int at = f->ir_start, end = f->ir_start + f->ir_length;
    while (at < end) {
        int n = zk_ir_item_length(p + at, end - at);
        if (n <= 0)
            break;
        int32_t v = 0;
        if (n == ZK_IR_LEN_WORD)
            memcpy(&v, p + at + 1, 4);
        out.push_back({ at, p[at], v });
        at += n;
    }
    return out;
}

// Target of the jump or branch item at `position`.
inline int jump_target(const Item& it)
{
    return it.position + 1 + it.operand;
}

inline void unit_end(CompileContext* ctx)
{
    ZK_compile_end(ctx, ZK_END_FREE);
    free(ctx->message_text);
    ctx->message_text = NULL;
}

#endif
