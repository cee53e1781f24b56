// Helpers of the generator tests: intermediate code written by hand, a unit
// of functions generated, placed in executable memory, relocated and fixed up.
#ifndef ZK_TESTS_CODEGEN_SUPPORT_H
#define ZK_TESTS_CODEGEN_SUPPORT_H

#include <gtest/gtest.h>
#include <ctype.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "core_support.h"
#include "zkcodegen.h"
#include "innerfunc.h"
#include "zkstatements.h"

#if defined(_WIN64)

namespace {

typedef std::vector<uint8_t> Bytes;

// An IR text under construction, with forward labels for jumps and branches.
struct Ir {
    Bytes b;
    void op(int tag) { b.push_back((uint8_t)tag); }
    void i32(int tag, int32_t v)
    {
        op(tag);
        for (int i = 0; i < 4; i++)
            b.push_back((uint8_t)(v >> (8 * i)));
        op(tag);
    }
    void i64(int tag, int64_t v)
    {
        op(tag);
        for (int i = 0; i < 8; i++)
            b.push_back((uint8_t)(v >> (8 * i)));
        op(tag);
    }
    void param(int p) { i32(CG_I_PARAM, 8 * p); }
    void local(int l) { i32(CG_I_LOCAL, l); }
    void konst(int32_t v) { i32(CG_I_CONST, v); }
    void load_param(int p) { param(p), op(CG_I_LD32); }
    void load_local(int l) { local(l), op(CG_I_LD32); }
    // value on the stack -> local l (the store's value popped)
    void store_local(int l) { local(l), op(CG_I_ST32), op(CG_I_POP); }
    void arg(int type) { op(CG_I_ARG), op(type), op(0), op(0), op(CG_I_ARG); }
    void call(int32_t callee, int32_t area, int kind)
    {
        op(CG_I_CALL);
        for (int i = 0; i < 4; i++)
            b.push_back((uint8_t)(callee >> (8 * i)));
        op(0), op(0), op(0);
        op(0xFF), op(0xFF);
        for (int i = 0; i < 4; i++)
            b.push_back((uint8_t)(area >> (8 * i)));
        op(kind);
        for (int i = 0; i < 4; i++)
            op(0);
        op(CG_I_CALL);
    }
    // A jump or branch to a label not placed yet: returns the field offset.
    int32_t jump(int tag)
    {
        i32(tag, 0);
        return (int32_t)b.size() - 5;
    }
    int32_t here() const { return (int32_t)b.size(); }
    void land(int32_t field, int32_t target)
    {
        int32_t d = target - field;
        memcpy(&b[(size_t)field], &d, 4);
    }
};

struct Fn {
    Ir ir;
    int32_t frame = 0;
    std::vector<uint8_t> kinds;
    std::vector<int32_t> switch_entries;  // behind the function's IR
    uint32_t symbol_flags = 0;            // given: the function gets a symbol with these flags
    uint64_t preserved_mask = 0;
    bool memory_variables = false;        // no slot lives in a preserved register
};

void conv(Ir& ir, int from, int to) { ir.op(CG_I_CONV), ir.op(from), ir.op(to), ir.op(CG_I_CONV); }

// A compile with a set of hand-written functions, generated and placed.
class Unit {
public:
    CompileContext ctx;
    ByteBuffer code = {0, 0, 0};
    uint8_t* placed = nullptr;

    Unit() { begin_own(&ctx, "codegen.c", 0); }
    ~Unit()
    {
        if (placed)
            ZK_execFree(placed);
        free(code.data);
        ZK_compile_end(&ctx, ZK_END_FREE);
    }

    // Adds a function; its id is its IR start.
    int32_t add(const Fn& f)
    {
        int32_t start = ctx.main_ir.length;
        int32_t n = (int32_t)f.ir.b.size();
        int32_t extra = 4 * (int32_t)f.switch_entries.size();
        ctx.main_ir.data = (char*)realloc(ctx.main_ir.data, (size_t)(start + n + extra));
        memcpy(ctx.main_ir.data + start, f.ir.b.data(), (size_t)n);
        if (extra)
            memcpy(ctx.main_ir.data + start + n, f.switch_entries.data(), (size_t)extra);
        ctx.main_ir.length = ctx.main_ir.capacity = start + n + extra;
        // Grown in the steps the compiler's own appends expect.
        if (ctx.function_record_count % ZK_FUNCTION_RECORD_STEP == 0) {
            ctx.function_records = (FunctionRecord*)realloc(
                ctx.function_records,
                (size_t)(ctx.function_record_count + ZK_FUNCTION_RECORD_STEP) * sizeof(FunctionRecord));
            ctx.function_record_capacity = ctx.function_record_count + ZK_FUNCTION_RECORD_STEP;
        }
        FunctionRecord* r = &ctx.function_records[ctx.function_record_count++];
        memset(r, 0, sizeof *r);
        r->ir_start = start;
        r->ir_length = n;
        r->frame_size = f.frame;
        r->code_position = -1;
        for (size_t i = 0; i < f.kinds.size(); i++)
            r->param_kinds[i] = f.kinds[i];
        r->param_kind_count = (int32_t)f.kinds.size();
        r->table_word_count = (int32_t)f.switch_entries.size();
        r->preserved_register_mask = f.preserved_mask;
        r->no_register_variables = f.memory_variables;
        if (f.symbol_flags) {
            int32_t s = ZK_compile_create_variable(&ctx, 0, 1, 0, 0);
            r = &ctx.function_records[ctx.function_record_count - 1];
            if (s > 0) {
                zk_sym(&ctx, s)->flags |= f.symbol_flags;
                r->function = s;
            }
        }
        return start;
    }

    // Generates the unit and places it: relocations and inner-function fields patched.
    void generate()
    {
        gen_unit(&ctx, NULL, &code, NULL);
        ASSERT_GT(code.length, 0);
        placed = (uint8_t*)ZK_execAlloc((size_t)code.length);
        ASSERT_TRUE(placed);
        memcpy(placed, code.data, (size_t)code.length);
        CodegenState* g = ctx.codegen;
        for (int i = 0; i < g->relocs.count; i++) {
            int32_t first = g->relocs.data[i], k = 1;
            if (first < 0) {  // a run: count, then the first slot
                k = first & 0x7FFFFFFF;
                first = g->relocs.data[++i];
            }
            for (int j = 0; j < k; j++) {
                uint64_t v;
                memcpy(&v, placed + first + 8 * j, 8);
                v += (uint64_t)(uintptr_t)placed;
                memcpy(placed + first + 8 * j, &v, 8);
            }
        }
        for (int i = 0; i < g->fixups.count; i++) {
            int32_t id;
            memcpy(&id, placed + g->fixups.data[i], 4);
            uint64_t a = (uint64_t)(uintptr_t)ZK_get_a_innerfunc(id);
            memcpy(placed + g->fixups.data[i], &a, 8);
        }
    }

    void* entry(int32_t id)
    {
        int32_t at = cg_function_code_position(&ctx, id);
        EXPECT_GE(at, 0);
        return placed + at;
    }

    std::string messages() const
    {
        return ctx.message_text ? std::string(ctx.message_text, (size_t)ctx.message_length) : std::string();
    }
};


// A parameterised case's test name: its name with every other character as '_'.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& i)
{
    std::string s = i.param.name;
    for (char& ch : s)
        if (!isalnum((unsigned char)ch))
            ch = '_';
    return s;
}

}  // namespace

#endif
#endif
