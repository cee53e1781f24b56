// Helpers of the expression tests: a compile at a code base of its own with
// a few declared variables and functions, hand-written token streams, and a
// readable rendering of intermediate code.
#ifndef ZK_TESTS_EXPR_SUPPORT_H
#define ZK_TESTS_EXPR_SUPPORT_H

#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "zkrt.h"
#include "zkcompile.h"
#include "zkir.h"

// Token streams are compiled as expressions against a small fixed set of symbols, and the result
// is handed back for checking. A test builds a Toks stream and passes it to ExprTest::run, which
// calls compile_comma_expr and returns the level, the attributes, the raw code and its rendering
// by items(). SetUp begins the context, interns the names and declares the symbols before a test
// runs, and TearDown ends it. Messages, the error count and symbol flags stay in ctx from one run
// to the next, so a test that counts them resets them itself.
enum {
    EXPR_OWN_BASE = 0x10000,
    EXPR_ADD_POS = 0x100,
    EXPR_F_POS = 0x200,
    EXPR_V_POS = 0x300,
    EXPR_PRINTF_POS = ZK_NAME_INNER_BASE + 7,
    EXPR_G_ADDRESS = 16,
};

// A token stream written marker by marker.
struct Toks {
    // Payloads put zero bytes in here, so the length comes from size() and not from a terminator.
    std::string s;
    Toks& raw(const char* t) { s += t; return *this; }
    Toks& blank() { s += (char)ZK_TOK_BLANK; return *this; }
    Toks& nl() { s += (char)ZK_TOK_NEWLINE; return *this; }
    // Five bytes with no closing marker: num(1) appends the marker, then 01 00 00 00.
    Toks& word(int marker, int32_t v)
    {
        s += (char)marker;
        s.append((const char*)&v, 4);
        return *this;
    }
    Toks& name(int32_t id) { return word(ZK_TOK_NAME, id); }
    Toks& num(int32_t v) { return word(ZK_TOK_INT, v); }
    Toks& unum(uint32_t v) { return word(ZK_TOK_UINT, (int32_t)v); }
    Toks& str(int32_t pool) { return word(ZK_TOK_STRING, pool); }
    Toks& chr(char c)
    {
        s += (char)ZK_TOK_CHAR;
        s += c;
        return *this;
    }
};

// Items of a code stretch as text: "tag" or "tag:payload", space separated.
inline std::string items(const char* data, int32_t length)
{
    std::string out;
    char buf[64];
    for (int32_t p = 0; p < length;) {
        const uint8_t* q = (const uint8_t*)data + p;
        // The bytes left are passed along, so an item running past the end gives no usable length.
        // The text so far is then returned with a cut mark instead of looping forever on a zero
        // step.
        int32_t n = zk_ir_item_length(q, length - p);
        if (n <= 0)
            return out + " <cut>";
        int32_t v32;
        int64_t v64;
        switch (n) {
        case ZK_IR_LEN_WORD:
            memcpy(&v32, q + 1, 4);
            snprintf(buf, sizeof buf, "%d:%d", q[0], v32);
            break;
        case ZK_IR_LEN_WIDE:
            memcpy(&v64, q + 1, 8);
            snprintf(buf, sizeof buf, "%d:%lld", q[0], (long long)v64);
            break;
        case ZK_IR_LEN_PAIR: snprintf(buf, sizeof buf, "%d:%d,%d", q[0], q[1], q[2]); break;
        // Argument and call items print the fixed numbers 12 and 10, whatever q[0] holds; the
        // other cases print the tag read from the code.
        case ZK_IR_LEN_ARG: snprintf(buf, sizeof buf, "12:%d", q[1]); break;
        case ZK_IR_LEN_CALL:
            memcpy(&v32, q + 1, 4);
            snprintf(buf, sizeof buf, "10:%d", v32);
            break;
        default: snprintf(buf, sizeof buf, "%d", q[0]); break;
        }
        if (!out.empty())
            out += ' ';
        out += buf;
        p += n;
    }
    return out;
}

// True when every call opening is closed by its call item before another opens.
inline bool calls_flat(const char* data, int32_t length, std::vector<int>* arg_counts)
{
    // Here open is a flag, not a depth: a second opening before the call item means nesting and
    // fails at once. Arguments are counted from the latest opening.
    int open = 0, args = 0;
    for (int32_t p = 0; p < length;) {
        const uint8_t* q = (const uint8_t*)data + p;
        int32_t n = zk_ir_item_length(q, length - p);
        if (n <= 0)
            return false;
        if (q[0] == ZK_IR_CALL_OPEN) {
            if (open)
                return false;
            open = 1;
            args = 0;
        } else if (q[0] == ZK_IR_ARG) {
            args++;
        } else if (q[0] == ZK_IR_CALL || q[0] == ZK_IR_CALL_INDIRECT) {
            if (!open)
                return false;
            open = 0;
            // Counts are appended in the order the calls end, and those already appended stay
            // there if a later item makes the result false.
            if (arg_counts)
                arg_counts->push_back(args);
        }
        p += n;
    }
    return open == 0;
}

// What one run leaves behind: lr is the level returned by the compile, code is the readable form
// and raw the same bytes unrendered. Both are copies, so they outlive the code buffer.
struct ExprResult {
    int lr;
    AttrRecord a;
    std::string code;
    std::vector<char> raw;
    uint8_t stop;
    int32_t pos;
};

class ExprTest : public ::testing::Test {
protected:
    CompileContext ctx;
    // Passed by address to the compile, which can therefore change it; SetUp starts it just past
    // the declared locals.
    int32_t frame = 0;
    int cpu = ZK_CPU_X64;
    // These are positions in the symbol store, not pointers, because the store can move when it
    // grows. Go through zk_sym again after adding a symbol or a scope.
    int x, y, u, p, q, g, a, fn_add, fn_f, fn_v, fn_printf, fn_fp;
    // The name zz is interned but gets no symbol, so it serves as an undeclared name.
    int id_x, id_y, id_u, id_p, id_q, id_g, id_a, id_add, id_f, id_v, id_printf, id_zz, id_fp, id_sizeof;

    int intern(const char* n) { return ZK_hashAddA(&ctx.name_hash, n, (int)strlen(n)); }

    // The size given for a pointer such as p or q is that of its element (1 and 4), and children
    // is a number of bytes to reserve behind the record, not a number of records.
    int symbol(int name, int kind, int type_code, uint32_t flags, int32_t address, int32_t size, int level = 0,
               int children = 0)
    {
        int s = ZK_compile_create_variable(&ctx, name, 3, 0, children);
        SymbolRecord* r = zk_sym(&ctx, s);
        r->kind = (uint8_t)kind;
        r->type_code = (uint8_t)type_code;
        r->flags = flags;
        r->address = address;
        r->size = size;
        r->pointer_level = (uint8_t)level;
        return s;
    }

    // A function with parameters of the given (kind, type code, level) triples.
    int function(int name, int result_kind, int32_t address, uint32_t flags, std::vector<int> params)
    {
        // Three entries make one parameter: { 4, 4, 0, 4, 4, 0 } has six, so n is 2.
        int n = (int)params.size() / 3;
        int s = symbol(name, result_kind, result_kind, ZK_SF_FUNCTION | flags, address, 4, 0,
                       n * ZK_SYMBOL_OVERHEAD);
        for (int i = 0; i < n; i++) {
            // Parameters lie inside the space reserved behind the function, one ZK_SYMBOL_OVERHEAD
            // apart, each a head followed by its trailer. Tests reach a parameter with this same
            // sum.
            int32_t c = s + ZK_SYMBOL_HEAD + i * ZK_SYMBOL_OVERHEAD;
            SymbolRecord* r = zk_sym(&ctx, c);
            memset(r, 0, sizeof *r);
            r->kind = (uint8_t)params[3 * i];
            r->type_code = (uint8_t)params[3 * i + 1];
            r->pointer_level = (uint8_t)params[3 * i + 2];
            r->size = r->pointer_level ? 1 : 4;
            r->address = (int32_t)(ZK_SLOT_PARAM | (uint32_t)(8 * i));
            r->file_line = ZK_ADDRESS_NONE;
            SymbolTrailer* t = (SymbolTrailer*)(ctx.symbol_store + c + ZK_SYMBOL_HEAD);
            t->back_distance = ZK_SYMBOL_BACK_EXTRA;
            t->name = 0;
        }
        return s;
    }

    // Symbols created after the marker belong to the new scope. The marker and scope_depth go up
    // together and must stay in step. Growing may move the store, and the added 4096 makes the
    // doubling work from a capacity of zero too.
    void push_scope()
    {
        if (ctx.symbol_store_length + 4 > ctx.symbol_store_capacity) {
            int cap = ctx.symbol_store_capacity * 2 + 4096;
            ctx.symbol_store = (char*)realloc(ctx.symbol_store, (size_t)cap);
            ctx.symbol_store_capacity = cap;
        }
        int32_t marker = ZK_SCOPE_MARKER;
        memcpy(ctx.symbol_store + ctx.symbol_store_length, &marker, 4);
        ctx.symbol_store_length += 4;
        ctx.scope_depth++;
    }

    // The order matters: the context must begin before names are interned, and g and the functions
    // must be created before push_scope to stay outside the function's scope.
    void SetUp() override
    {
        memset(&ctx, 0, sizeof ctx);
        static char empty[1] = { 0 };
        ByteBuffer ir = { 0, 0, 0 };
        ZK_compile_begin(&ctx, NULL, empty, 0, &ir, "expr.c", ZK_MODE_QUIET, cpu, 0, EXPR_OWN_BASE);
        free(ir.data);
        id_x = intern("x"), id_y = intern("y"), id_u = intern("u"), id_p = intern("p"), id_q = intern("q");
        id_g = intern("g"), id_a = intern("a"), id_add = intern("add"), id_f = intern("f"), id_v = intern("v");
        id_printf = intern("printf"), id_zz = intern("zz"), id_fp = intern("fp");
        id_sizeof = intern("sizeof");
        g = symbol(id_g, ZK_TC_INT, ZK_TC_INT, 0, EXPR_G_ADDRESS, 4);
        fn_add = function(id_add, ZK_TC_INT, EXPR_ADD_POS, 0, { 4, 4, 0, 4, 4, 0 });
        fn_f = function(id_f, ZK_TC_INT, EXPR_F_POS, 0, { 4, 4, 0 });
        fn_v = function(id_v, ZK_TC_VOID, EXPR_V_POS, 0, {});
        fn_printf = function(id_printf, ZK_TC_INT, EXPR_PRINTF_POS, ZK_SF_VARIADIC, { 10, 0, 1 });
        ctx.current_function = fn_add;
        push_scope();
        a = symbol(id_a, ZK_TC_INT, ZK_TC_INT, 0, (int32_t)ZK_SLOT_PARAM, 4);
        // ZK_SF_DEFINED keeps reads of these locals from giving the uninitialised-read message.
        // The offsets skip 12 so that p, q and fp start on multiples of 8.
        x = symbol(id_x, ZK_TC_INT, ZK_TC_INT, ZK_SF_DEFINED, (int32_t)ZK_SLOT_LOCAL, 4);
        y = symbol(id_y, ZK_TC_INT, ZK_TC_INT, ZK_SF_DEFINED, (int32_t)(ZK_SLOT_LOCAL | 4), 4);
        u = symbol(id_u, ZK_TC_UINT, ZK_TC_UINT, ZK_SF_DEFINED, (int32_t)(ZK_SLOT_LOCAL | 8), 4);
        p = symbol(id_p, ZK_TC_POINTER, ZK_TC_CHAR, ZK_SF_DEFINED, (int32_t)(ZK_SLOT_LOCAL | 16), 1, 1);
        q = symbol(id_q, ZK_TC_POINTER, ZK_TC_INT, ZK_SF_DEFINED, (int32_t)(ZK_SLOT_LOCAL | 24), 4, 1);
        fn_fp = symbol(id_fp, ZK_TC_POINTER, ZK_TC_FUNCTION, ZK_SF_DEFINED, (int32_t)(ZK_SLOT_LOCAL | 32),
                       ctx.target.pointer_size, 1);
        // Links fp to the function f, whose record supplies the signature for calls through the
        // pointer.
        zk_sym(&ctx, fn_fp)->type_link = fn_f;
        frame = 40;
    }

    void TearDown() override { ZK_compile_end(&ctx, ZK_END_FREE); }

    std::string messages() const
    {
        // The length decides what is returned, so setting message_length to 0 is enough to discard
        // earlier messages.
        return ctx.message_text ? std::string(ctx.message_text, (size_t)ctx.message_length) : std::string();
    }

    ExprResult run(const Toks& t, int keep = 0, bool flush = true)
    {
        std::vector<char> text(t.s.begin(), t.s.end());
        text.push_back(0);
        ByteBuffer code = { NULL, 0, 0 };
        ExprResult r;
        memset(&r.a, 0, sizeof r.a);
        DeferredMarks marks;
        // The mark is taken before compiling, so the flush below covers what this expression
        // deferred and nothing older. With flush false that work stays pending and is absent from
        // the rendered code.
        deferred_mark(&ctx, &code, &marks);
        r.pos = 0;
        r.stop = 0;
        r.lr = compile_comma_expr(&ctx, &code, text.data(), &r.pos, (int32_t)t.s.size(), &frame, &r.a, &r.stop,
                                  keep);
        if (flush)
            deferred_flush(&ctx, &code, &marks, 0);
        r.code = items(code.data, code.length);
        r.raw.assign(code.data, code.data + code.length);
        free(code.data);
        return r;
    }
};

// The same declarations compiled for the 32-bit layout.
class Expr32Test : public ExprTest {
protected:
    // The constructor runs before SetUp, which reads cpu when it begins the context; setting it
    // later would leave the other layout in force.
    Expr32Test() { cpu = ZK_CPU_X32; }
};

#endif
