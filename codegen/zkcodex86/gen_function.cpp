// The function generator: frame layout, prologue, one walk of the items per
// pass handing each to its emitter, jump sizing between passes, epilogue.
#include <string.h>

#include "zkfloat.h"

static int32_t rd32(const uint8_t* p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

static int64_t rd64(const uint8_t* p)
{
    int64_t v;
    memcpy(&v, p, 8);
    return v;
}

static void push_desc(CompileContext* ctx, int base, int kind, int64_t disp, int wide)
{
    CodegenOperand* o = operand_push_reg(ctx, base);
    if (!o)
        return;
    o->kind = (uint8_t)kind;
    o->disp = disp;
    o->wide_const = (uint8_t)wide;
}

static void not_built(CompileContext* ctx, uint8_t* code, uint8_t** cur, int item)
{
    char text[64];
    snprintf(text, sizeof text, "item %d not built yet", item);
    codegen_internal_error(ctx, text, item, (int32_t)(*cur - code), __LINE__);
}

// Operands an item consumes from the stack.
static int operands_needed(int item)
{
    switch (item) {
    case CG_I_CALL_PTR: case CG_I_ARG: case CG_I_SWITCH: case CG_I_ZERO: case CG_I_CONV: case CG_I_POP:
    case CG_I_LOADDROP: case CG_I_NEG32: case CG_I_NOT32: case 76: case 77: case 82: case 87:
        return 1;
    case CG_I_UPDATE: case CG_I_BSTORE:
        return 2;
    default:
        break;
    }
    if (item >= CG_I_LD8 && item <= CG_I_STRUCT)
        return 1;
    if (item >= CG_I_RETV8 && item <= CG_I_RETVF)
        return 1;
    if ((item >= CG_I_ST8 && item <= CG_I_ST64) || (item >= CG_I_ADD32 && item <= CG_I_OBJNE))
        return 2;
    return 0;
}

struct PassState {
    uint8_t* code;
    uint8_t* cur;
    uint8_t* ir;            // the function's first IR byte
    int32_t len;
    uint8_t* label_marks;
    uint8_t* jump_marks;
    int32_t* jump_records;
    int32_t jump_count;
    int32_t* code_pos_table;  // written at labels only, or at every item when dense
    bool dense;               // a code address of the pass wants the position of any item
    uint8_t reached;          // the label mark of a target that this pass reached
    uint8_t* limit;         // the end of the code buffer
    int32_t switch_next;    // next SwitchRecord slot, from the top of the jump records down
    ByteBuffer* buffer;     // the code buffer itself, grown when room runs short
    CodeRecord* record;
    void* encoder;          // the code library's encoder of external blocks, or NULL
    void* listing;
    bool failed;            // the code buffer could not grow: the function is given up
    uint8_t unheld[16];     // 0xFF for each general register that must be free between statements
};

// Makes room for `need` bytes at the cursor, growing the code buffer (1111
// when it cannot grow); the cursor and the buffer start follow the move.
static bool pass_grow(CompileContext* ctx, PassState* ps, int64_t need);

static inline bool pass_room(CompileContext* ctx, PassState* ps, int64_t need)
{
    if (ps->failed)
        return false;
    if (ps->cur + need <= ps->limit)
        return true;
    return pass_grow(ctx, ps, need);
}

static bool pass_grow(CompileContext* ctx, PassState* ps, int64_t need)
{
    ByteBuffer* b = ps->buffer;
    int64_t at = ps->cur - ps->code;
    int64_t want = at + need;
    int64_t grow = need > CG_CODE_RESERVE_MIN ? need : CG_CODE_RESERVE_MIN;
    int64_t cap = (int64_t)b->capacity + grow;
    if (cap < want)
        cap = want;
    if (cap < 2 * at)
        cap = 2 * at;
    // The code up to the cursor moves; what lies past it is rewritten by this pass.
    char* p = cap <= INT32_MAX ? (char*)cg_realloc_used(b->data, (size_t)cap, (size_t)at) : NULL;
    if (!p) {
        codegen_out_of_memory(ctx, __LINE__);
        ps->failed = true;
        return false;
    }
    b->data = p;
    b->capacity = (int32_t)cap;
    ps->code = (uint8_t*)p;
    ps->cur = ps->code + at;
    ps->limit = ps->code + cap;
    cg_code_end = ps->limit;
    // Cached code positions pointed into the old block.
    regcache_clear_all(ctx);
    return true;
}

// Before a branch or jump inside an expression: the operands below `below`
// that live in scratch registers move to preserved ones, so that both paths
// find them where the join expects them even when one path makes a call
// (which moves scratch holders on that path only).
static void park_live_operands(CompileContext* ctx, PassState* ps, int below)
{
    CodegenState* g = ctx->codegen;
#if !defined(_WIN64)
    // 32-bit code: one path may need every register and spill a holder, or
    // reach a call that moves the xmm values to memory, on that path only;
    // so the operands below go to frame slots before the paths part.
    for (int k = 0; k < below; k++) {
        CodegenOperand* o = &g->operands[k];
        if (o->kind == OPK_DOUBLE || o->kind == OPK_FLOAT) {
            int x = o->base;
            if (xmm_operand_spill(ctx, ps->code, &ps->cur, o, x))
                reg_free_xmm(ctx, x);
            continue;
        }
        bool pair = o->kind == OPK_PAIR;
        if (!(o->kind <= OPK_CODE || pair))
            continue;
        int regs[2] = {o->base, (o->scale != 0 || pair) ? o->index : R_NONE};
        for (int r : regs)
            if (r < 8 && r != R_SP && r != R_BP && reg_spill_oldest(ctx, ps->code, &ps->cur, o, r))
                reg_free(ctx, r);
    }
#else
    for (int i = 0; i < CG_SCRATCH_COUNT; i++) {
        int r = scratch_regs[i];
        bool used = false;
        for (int k = 0; k < below && !used; k++) {
            const CodegenOperand* o = &g->operands[k];
            bool pair = o->kind == OPK_PAIR;
            if (!(o->kind <= OPK_CODE || pair))
                continue;
            used = (o->base == r && !o->base_spilled) || ((o->scale != 0 || pair) && o->index == r && !o->index_spilled);
        }
        if (!used)
            continue;
        reg_want(ctx, ps->code, &ps->cur, r, CG_WANT_PRESERVED);
        reg_free(ctx, r);
    }
#endif
}

static void gen_compare(CompileContext* ctx, PassState* ps, int item, int32_t* x)
{
    CodegenState* g = ctx->codegen;
    int32_t at = *x + cg_item_length(ps->ir + *x);
    int n = g->operand_count;
    if (n < 2) {
        codegen_internal_error(ctx, "regCnt ERROR.", n, (int32_t)(ps->cur - ps->code), CG_LINE_REGCNT);
        *x = at;
        return;
    }
    if (item > CG_I_CMPD + 5) {
        not_built(ctx, ps->code, &ps->cur, item);
        operand_pop(ctx, &ps->cur);
        operand_pop(ctx, &ps->cur);
        CodegenOperand z = op_const(0);
        operand_push(ctx, &z);
        *x = at;
        return;
    }
    CodegenOperand* l = operand_take(ctx, ps->code, &ps->cur, n - 2, 1);
    CodegenOperand* r = operand_take(ctx, ps->code, &ps->cur, n - 1, 1);
    bool branch = at < ps->len && ps->ir[at] == CG_I_BRANCH;
    if (branch) {
        int32_t field = at + 1;
        int32_t d = rd32(ps->ir + field);
        int mark = ps->jump_marks[field];
        if (d == CG_JUMP_NEXT || mark == CG_MARK_DROPPED) {
            operand_pop(ctx, &ps->cur);
            operand_pop(ctx, &ps->cur);
        } else {
            if (n > 2)
                park_live_operands(ctx, ps, n - 2);
            int32_t second = 0;
            int32_t pos = item < CG_I_CMP64   ? emit_int_compare_branch(ctx, l, r, ps->code, item, &ps->cur, mark, 1)
                          : item < CG_I_CMPF ? emit_int64_compare_branch(ctx, l, r, ps->code, item, &ps->cur, mark, 1,
                                                                         &second)
                                             : emit_float_compare_branch(ctx, l, r, ps->code, item, &ps->cur, mark,
                                                                         1, &second);
            int32_t fields[2] = {pos, second};
            for (int i = 0; i < 2; i++) {
                if (!fields[i])
                    continue;
                JumpFixup* j = (JumpFixup*)ps->jump_records + ps->jump_count++;
                j->position = fields[i];
                j->kind = mark;
                j->ir_offset = field;
                j->ir_disp = d;
            }
        }
        *x = at + 6;
        return;
    }
    if (item < CG_I_CMP64)
        emit_int_compare_branch(ctx, l, r, ps->code, item, &ps->cur, 0, 0);
    else if (item < CG_I_CMPF)
        emit_int64_compare_branch(ctx, l, r, ps->code, item, &ps->cur, 0, 0, NULL);
    else
        emit_float_compare_branch(ctx, l, r, ps->code, item, &ps->cur, 0, 0, NULL);
    *x = at;
}

// sqrt of the double in xmm0 by sqrtsd; only a NaN result (a negative or NaN argument) goes on
// to the call that follows, which gives the library's result and errno. Returns the byte of
// the jump over that call, for the caller to fill in once the call is written.
static uint8_t* gen_sqrt_inline(uint8_t** cur)
{
    static const uint8_t fast[] = {
        0xF2, 0x0F, 0x51, 0xC8,  // sqrtsd xmm1, xmm0
        0x66, 0x0F, 0x2E, 0xC9,  // ucomisd xmm1, xmm1
        0x7A, 0x05,              // jp the call
        0x0F, 0x28, 0xC1,        // movaps xmm0, xmm1
        0xEB, 0x00,              // jmp over the call
    };
    for (uint8_t b : fast)
        cg_byte(cur, b);
    return *cur - 1;
}

static void gen_call(CompileContext* ctx, PassState* ps, int item, const uint8_t* p)
{
    CodegenState* g = ctx->codegen;
    uint8_t** cur = &ps->cur;
#if !defined(_WIN64)
    int32_t callee = -1;  // a function of this compile, called directly
    if (cg_esp_frame)
        cg_esp_refused = 1;  // the arguments move esp: the function needs a frame
#endif
    if (item == CG_I_CALL) {
        int32_t c = rd32(p + 1);
        int32_t addend = 0;
        bool reference = c >= (int32_t)ZK_DEFPOS_REFERENCE;
        if (reference)
            defpos_resolve(ctx, c, &c, &addend);
        if (gen_stack_block_call(ctx, ps->code, cur, c)) {
            gen_call_done(ctx, ps->code, cur);
            return;
        }
#if !defined(_WIN64)
        if (c == CG_ALLOCA_ID) {
            gen32_call_alloca(ctx, ps->code, cur);
            gen_call_done(ctx, ps->code, cur);
            return;
        }
        if (c >= 0 && c < CG_INNER_ID)
            callee = c;
        gen32_fastcall_registers(ctx, cur, p + ZK_IR_CALL_TAIL, callee);
#endif
        // A definition record that names no function of this compile is no import either.
        if ((reference && c < 0) || (c >= 0 && c < CG_INNER_ID && !cg_function_known(ctx, c))) {
            codegen_internal_error(ctx, "call target ERROR.", c, (int32_t)(*cur - ps->code), __LINE__);
        } else if (c < 0) {
            cg_byte(cur, 0xE8);
            cg_list_add(ctx, &g->fixups, (int32_t)(*cur - ps->code), CG_STEP_FIXUPS, CG_LINE_FIXUPS);
            cg_u32(cur, (uint32_t)c);
        } else if (c < CG_INNER_ID) {
            cg_byte(cur, 0xE8);
            fixup_jump(ctx, ps->code, cur, c, addend);
        } else if (CG_32) {
#if !defined(_WIN64)
            uint8_t* skip = c == CG_SQRT_ID ? gen32_sqrt_inline(ctx, cur, p + ZK_IR_CALL_TAIL, p + cg_item_length(p),
                                                                ps->ir + ps->len)
                                            : NULL;
            gen32_call_inner(ctx, ps->code, cur, c);
            if (skip)
                gen32_sqrt_done(cur, skip);
#endif
        } else {
            int r = reg_alloc(ctx, ps->code, cur);
            if (r < 0)
                r = R_AX;
            uint8_t* skip = NULL;
            if (c == CG_SQRT_ID && (p[ZK_IR_CALL_TAIL + CG_CALL_KIND] & ZK_IR_RESULT_KIND_MASK) == ZK_IR_RK_DOUBLE)
                skip = gen_sqrt_inline(cur);
            cg_byte(cur, r >= 8 ? 0x49 : 0x48);
            cg_byte(cur, 0xB8 + (r & 7));
            cg_list_add(ctx, &g->fixups, (int32_t)(*cur - ps->code), CG_STEP_FIXUPS, CG_LINE_FIXUPS);
            cg_u64(cur, (uint64_t)(uint32_t)c);
            if (r >= 8)
                cg_byte(cur, 0x41);
            cg_byte(cur, 0xFF);
            cg_byte(cur, 0xD0 + (r & 7));
            if (skip)
                *skip = (uint8_t)(*cur - (skip + 1));
            reg_free(ctx, r);
            regcache_clear(ctx, r);
        }
    } else {
        int n = g->operand_count;
        if (n < 1) {
            codegen_internal_error(ctx, "regCnt ERROR.", n, (int32_t)(*cur - ps->code), CG_LINE_REGCNT);
        } else {
            CodegenOperand* o = operand_take(ctx, ps->code, cur, n - 1, 1);
#if !defined(_WIN64)
            if (p[ZK_IR_CALL_INDIRECT_TAIL + CG_CALL_KIND] & ZK_IR_RF_FASTCALL) {
                // The address goes to eax, so that ecx and edx can take the arguments.
                int r = emit_move32(ctx, ps->code, cur, o, R_AX, 0, R_NONE);
                gen32_fastcall_registers(ctx, cur, p + ZK_IR_CALL_INDIRECT_TAIL, -1);
                emit_rr(cur, 32, 0xFF, -1, 2, r);
                reg_free(ctx, r);
                g->operand_count = n - 1;
                gen_call_done(ctx, ps->code, cur);
                return;
            }
#endif
            CodegenOperand m;
            operand_copy(&m, o);
            int held = R_NONE;  // a scratch register that holds the loaded function address
            if (o->load_op == CG_I_LDPTR) {
                m.load_op = 0;
                held = regcache_match_operand(ctx, &m, CG_I_LDPTR);
            }
            if (held != R_NONE) {
                operand_release_regs(ctx, o);
                regcache_check_hit(ctx, ps->code, cur, held, &m, CG_I_LDPTR);
                if (held >= 8)
                    cg_byte(cur, 0x41);
                cg_byte(cur, 0xFF);
                cg_byte(cur, 0xD0 + (held & 7));
            } else if (o->load_op) {
                m.load_op = 0;
                operand_release_regs(ctx, o);
                emit_modrm_insn(ctx, ps->code, cur, R_NONE, &m, 0x10, 0x50, 0x90, 0, 0xFF, 0, 32);
            } else {
                int r;
                if (o->kind == OPK_EXPR && o->base != R_NONE && o->base != R_SP && o->scale == 0 && o->disp == 0)
                    r = o->base;
                else
                    r = emit_move64(ctx, ps->code, cur, o, R_NONE, 0, R_NONE);
                if (r >= 8)
                    cg_byte(cur, 0x41);
                cg_byte(cur, 0xFF);
                cg_byte(cur, 0xD0 + (r & 7));
                reg_free(ctx, r);
            }
            g->operand_count = n - 1;
        }
    }
    gen_call_done(ctx, ps->code, cur);
#if !defined(_WIN64)
    gen32_call_cleanup(ctx, cur, p + (item == CG_I_CALL ? ZK_IR_CALL_TAIL : ZK_IR_CALL_INDIRECT_TAIL), callee);
    gen32_drop_unused_st0(cur, p + (item == CG_I_CALL ? ZK_IR_CALL_TAIL : ZK_IR_CALL_INDIRECT_TAIL),
                          p + cg_item_length(p), ps->ir + ps->len);
#endif
}

static void gen_switch(CompileContext* ctx, PassState* ps, int32_t x)
{
    SwitchGen s = { ps->jump_records, ps->jump_count, ps->switch_next, ps->ir, ps->len };
    gen_switch_jump(ctx, ps->code, &ps->cur, &s, x);
    ps->switch_next = s.next;
}

// Item 7: the table at [rcx] (the object passed as the first argument), slot
// n, with one indirection pending.
static void gen_table_slot(CompileContext* ctx, PassState* ps, int32_t n)
{
    int r = reg_alloc(ctx, ps->code, &ps->cur);
    if (r < 0)
        r = R_AX;
    CodegenOperand table = op_reg(R_CX);
    emit_modrm_insn(ctx, ps->code, &ps->cur, r, &table, 0x00, 0x40, 0x80, 0, 0x8B, 0, 64);
    regcache_clear(ctx, r);
    push_desc(ctx, r, OPK_EXPR, (CG_32 ? 4 : 8) * (int64_t)n, 0);
    operand_top(ctx, 0)->deref_count = 1;
}

// Items 120 and 121: the two objects compared byte by byte, as a branch when
// item 19 follows, else as a 0/1 value.
static void gen_object_compare(CompileContext* ctx, PassState* ps, int item, int32_t* x)
{
    CodegenState* g = ctx->codegen;
    int32_t at = *x + cg_item_length(ps->ir + *x);
    *x = at;
    int n = g->operand_count;
    if (n < 2) {
        codegen_internal_error(ctx, "regCnt ERROR.", n, (int32_t)(ps->cur - ps->code), CG_LINE_REGCNT);
        return;
    }
    CodegenOperand* l = operand_take(ctx, ps->code, &ps->cur, n - 2, 1);
    CodegenOperand* r = operand_take(ctx, ps->code, &ps->cur, n - 1, 1);
    if (!(at < ps->len && ps->ir[at] == CG_I_BRANCH)) {
        emit_block_compare_branch(ctx, l, r, ps->code, item, &ps->cur, 0, 0);
        return;
    }
    int32_t field = at + 1;
    int32_t d = rd32(ps->ir + field);
    int mark = ps->jump_marks[field];
    *x = at + 6;
    if (d == CG_JUMP_NEXT || mark == CG_MARK_DROPPED) {
        operand_pop(ctx, &ps->cur);
        operand_pop(ctx, &ps->cur);
        return;
    }
    int32_t pos = emit_block_compare_branch(ctx, l, r, ps->code, item, &ps->cur, mark, 1);
    if (pos) {
        JumpFixup* j = (JumpFixup*)ps->jump_records + ps->jump_count++;
        j->position = pos;
        j->kind = mark;
        j->ir_offset = field;
        j->ir_disp = d;
    }
}

// v = -v and v = ~v for an int32 variable v in memory, written as the
// statement "address, load 32, 61 or 62, the same address, store 32, pop":
// one neg or not on the variable itself.
static bool unary_in_place(CompileContext* ctx, PassState* ps, int item, int32_t x)
{
    CodegenState* g = ctx->codegen;
    const uint8_t* ir = ps->ir;
    int32_t before = x - 1 - CG_WORD_ITEM, after = x + 1;
    if (before < 0 || after + CG_WORD_ITEM + 2 > ps->len || g->operand_count < 1)
        return false;
    int tag = ir[before];
    if ((tag != CG_I_PARAM && tag != CG_I_LOCAL && tag != CG_I_DATA) || ir[before + CG_WORD_ITEM - 1] != tag ||
        ir[x - 1] != CG_I_LD32)
        return false;
    if (memcmp(ir + before, ir + after, CG_WORD_ITEM) != 0 || ir[after + CG_WORD_ITEM] != CG_I_ST32 ||
        ir[after + CG_WORD_ITEM + 1] != CG_I_POP)
        return false;
    // Nothing may jump into the statement's tail.
    for (int32_t k = after; k < after + CG_WORD_ITEM + 2; k++)
        if (ps->label_marks[k])
            return false;
    CodegenOperand* o = operand_take(ctx, ps->code, &ps->cur, g->operand_count - 1, 1);
    int digit = item == CG_I_NEG32 ? 3 : 2;
    if (tag != CG_I_DATA) {
        // The variable may live in a register: neg or not on the register itself.
        int type = 0;
        int l = reg_find_preserved(ctx, tag, rd32(ir + before + 1), &type);
        if (l != R_NONE) {
            if (type > 7 || o->load_op || o->kind != OPK_EXPR || o->base != l || o->scale || o->disp)
                return false;
            emit_rr(&ps->cur, 32, 0xF7, -1, digit, l);
            regcache_clear(ctx, l);
            regcache_var_written(ctx, l, ps->cur);
            g->operand_count--;
            return true;
        }
    }
    if (o->load_op != CG_I_LD32 || o->kind > OPK_SYMBOL)
        return false;
    CodegenOperand m;
    operand_copy(&m, o);
    m.load_op = 0;
    emit_modrm_insn(ctx, ps->code, &ps->cur, R_NONE, &m, 8 * digit, 0x40 + 8 * digit, 0x80 + 8 * digit, 0, 0xF7, 0,
                    32);
    regcache_forget_operand(ctx, &m);
    operand_release_regs(ctx, o);
    g->operand_count--;
    return true;
}

// The register of the integer variable that the item at IR offset at stores
// into (a slot item followed by `store`, not a jump target), or none: an
// operation before it computes straight into that register.
static int store_target(CompileContext* ctx, PassState* ps, int32_t at, int store)
{
    if (at + CG_WORD_ITEM >= ps->len || ps->label_marks[at])
        return R_NONE;
    int t = ps->ir[at];
    if ((t != CG_I_PARAM && t != CG_I_LOCAL) || ps->ir[at + CG_WORD_ITEM] != store)
        return R_NONE;
    int type = 0;
    int r = reg_find_preserved(ctx, t, rd32(ps->ir + at + 1), &type);
    return r != R_NONE && type <= 7 && reg_is_preserved_in_use(ctx, r) ? r : R_NONE;
}

// The xmm register of the double (store item `store` STD) or float (STF)
// variable that the item at IR offset at stores into, or none.
static int store_target_xmm(CompileContext* ctx, PassState* ps, int32_t at, int store)
{
    if (at + CG_WORD_ITEM >= ps->len || ps->label_marks[at] || ps->label_marks[at + CG_WORD_ITEM])
        return R_NONE;
    int t = ps->ir[at];
    if ((t != CG_I_PARAM && t != CG_I_LOCAL) || ps->ir[at + CG_WORD_ITEM] != store)
        return R_NONE;
    int type = 0;
    int x = reg_find_preserved(ctx, t, rd32(ps->ir + at + 1), &type);
    if (x == R_NONE || x < CG_XMM_PRESERVED || x >= CG_XMM_COUNT || !ctx->codegen->reg_vars[CG_XMM_BASE + x].slot_kind)
        return R_NONE;
    return type == (store == CG_I_STD ? ZK_TC_DOUBLE : ZK_TC_FLOAT) ? x : R_NONE;
}

// The registers that hold the values of operands were computed into: what
// the cache noted of them is dropped, whichever emitter wrote them.
static void forget_value_registers(CompileContext* ctx)
{
    CodegenState* g = ctx->codegen;
    uint32_t held = 0;  // bit r: register r holds a value (rsp and numbers past 15 are never set)
    for (int k = 0; k < g->operand_count; k++) {
        const CodegenOperand* o = &g->operands[k];
        bool pair = o->kind == OPK_PAIR;
        if (o->load_op || !(o->kind <= OPK_CODE || pair))
            continue;
        // A register whose cache entry holds nothing has nothing to forget.
        if (o->base < 16 && g->reg_cache[o->base].load_pos && !regcache_kept_in_operand(ctx, o->base))
            held |= 1u << o->base;
        if ((o->scale != 0 || pair) && o->index < 16 && g->reg_cache[o->index].load_pos &&
            !regcache_kept_in_operand(ctx, o->index))
            held |= 1u << o->index;
    }
    held &= ~(1u << R_SP);
    for (; held; held &= held - 1)
        g->reg_cache[__builtin_ctz(held)].load_pos = NULL;
}

// One walk of the function's items.
static void gen_items(CompileContext* ctx, FunctionRecord* f, PassState* ps)
{
    CodegenState* g = ctx->codegen;
    uint8_t* ir = ps->ir;
    int32_t x = 0;
    while (x < ps->len) {
        uint8_t* p = ir + x;
        int item = p[0];
        int n = cg_item_length(p);
        if (ps->label_marks[x]) {
            ps->label_marks[x] = ps->reached;
            ps->code_pos_table[x] = (int32_t)(ps->cur - ps->code);
        } else if (ps->dense) {
            ps->code_pos_table[x] = (int32_t)(ps->cur - ps->code);
        }
        forget_value_registers(ctx);
        if (ps->label_marks[x])
            regcache_forget_scratch(ctx);
        cg_srcpos = f->ir_start + x;
        cg_errpos = (int32_t)(ps->cur - ps->code);
        if (g->operand_count == 0) {
            g->temp_used = g->call_hold_end;
            regcache_forget_temps(ctx, g->temp_used);
            uint64_t in_use[2], unheld[2];
            memcpy(in_use, g->reg_in_use, sizeof in_use);
            memcpy(unheld, ps->unheld, sizeof unheld);
            if (!g->in_call && ((in_use[0] & unheld[0]) | (in_use[1] & unheld[1]))) {
                for (int r = 0; r < 16; r++) {
                    if (g->reg_in_use[r] && !reg_is_preserved_in_use(ctx, r) &&
                        !(r == CG_FRAME_REG && cg_frame_align) && r != cg_vla_reg) {  // the frame's registers
                        char text[64];
                        snprintf(text, sizeof text, "%s: register not freed!", reg_names[r]);
                        codegen_internal_error(ctx, text, r, cg_errpos, CG_LINE_NOT_FREED);
                        g->reg_in_use[r] = 0;
                        break;
                    }
                }
            }
        }
        uint8_t** cur = &ps->cur;
        int32_t next = x + n;
        if (!pass_room(ctx, ps, CG_ITEM_ROOM))
            break;
        // Jump records grow from the bottom of their area, switch records from the top.
        if (4 * (ps->jump_count + 1) > ps->switch_next + 2) {
            codegen_internal_error(ctx, "jump records ERROR.", ps->jump_count, cg_errpos, __LINE__);
            ps->failed = true;
            break;
        }
        if (next > ps->len) {
            codegen_internal_error(ctx, "item ERROR.", item, cg_errpos, __LINE__);
            break;
        }
        if (g->operand_count < operands_needed(item)) {
            codegen_internal_error(ctx, "regCnt ERROR.", g->operand_count, cg_errpos, CG_LINE_REGCNT);
            x = next;
            continue;
        }
#if !defined(_WIN64)
        if (gen32_item(ctx, ps->code, cur, p)) {
            x = next;
            continue;
        }
#endif
        switch (item) {
        case CG_I_PARAM:
        case CG_I_LOCAL: {
            int32_t offset = rd32(p + 1);
            int32_t disp = item == CG_I_PARAM ? g->frame_total + 8 + offset : g->outgoing_size + offset;
            int type = 0;
            int l = reg_find_preserved(ctx, item, offset, &type);
            if (l != R_NONE)
                next = gen_reg_var_access(ctx, ps->code, cur, ir, next, ps->len, ps->label_marks, l, disp, type);
            else
                push_desc(ctx, R_SP, OPK_EXPR, disp, 0);
            break;
        }
        case CG_I_DATA: {
            int32_t v = rd32(p + 1);
            push_desc(ctx, R_NONE, OPK_DATA, v & ~CG_DATA_LOAD, 0);
            if (v & CG_DATA_LOAD)
                operand_top(ctx, 0)->deref_count++;
            break;
        }
        case CG_I_CONST:
            push_desc(ctx, R_NONE, OPK_EXPR, rd32(p + 1), 0);
            break;
        case CG_I_SYMBOL:
            push_desc(ctx, R_NONE, OPK_SYMBOL, rd32(p + 1), 0);
            break;
        case CG_I_CONST64:
            push_desc(ctx, R_NONE, OPK_EXPR, rd64(p + 1), 1);
            break;
        case CG_I_CALL_PTR:
        case CG_I_CALL:
            gen_call(ctx, ps, item, p);
            break;
        case CG_I_ARG:
            g->in_call = 1;
            gen_op_call(ctx, ps->code, cur, p);
            break;
        case CG_I_ZERO:
            emit_zero_fill(ctx, ps->code, cur, rd32(p + 1));
            break;
        case CG_I_SWITCH:
            gen_switch(ctx, ps, x);
            break;
        case CG_I_UPDATE:
            gen_op_int(ctx, ps->code, p[2], p[1], cur, p + n);
            break;
        case CG_I_CONV: {
            int k = g->operand_count - 1;
            if (k >= 0) {
                CodegenOperand* o = operand_take(ctx, ps->code, cur, k, 1);
                if (o->conv_count < 254) {
                    o->conv_pairs[o->conv_count++] = p[1];
                    o->conv_pairs[o->conv_count++] = p[2];
                }
            }
            break;
        }
        case CG_I_JUMP: {
            int32_t d = rd32(p + 1);
            if (d != CG_JUMP_NEXT && g->operand_count > 0)
                park_live_operands(ctx, ps, g->operand_count);
            if (d != CG_JUMP_NEXT)
                emit_jump_record(ps->code, x + 1, d, ps->jump_records, &ps->jump_count, cur, ps->jump_marks);
            break;
        }
        case CG_I_BSTORE:
            if (g->operand_count > 0)
                operand_top(ctx, 0)->block_size = rd32(p + 1);
            next = (int32_t)(emit_store(ctx, ps->code, item, cur, p + n) - ir);
            break;
        case CG_I_THIS:
            reg_want(ctx, ps->code, cur, R_CX, 0);
            push_desc(ctx, R_CX, OPK_EXPR, rd32(p + 1), 0);
            break;
        case CG_I_RES32:
        case CG_I_RES64:
            reg_want(ctx, ps->code, cur, R_AX, 0);
            push_desc(ctx, R_AX, OPK_EXPR, 0, 0);
            break;
        case CG_I_RESD:
        case CG_I_RESF: {
            int xr = 0;
            while (xr < 16 && g->reg_in_use[CG_XMM_BASE + xr])
                xr++;
            if (xr == 16) {
                codegen_internal_error(ctx, "fpu overflow", 0, cg_errpos, CG_LINE_FPU_OVERFLOW);
                xr = 0;
            } else {
                g->reg_in_use[CG_XMM_BASE + xr] = 1;
                if (xr >= 6)
                    g->used_regs_mask |= 1ull << (CG_XMM_BASE + xr);
            }
            push_desc(ctx, xr, item == CG_I_RESD ? OPK_DOUBLE : OPK_FLOAT, 0, 0);
            break;
        }
        case CG_I_POP:
            operand_pop(ctx, cur);
            break;
        case CG_I_LOADDROP: {
            // The value goes to rcx, where a following item 21 reads it.
            int k = g->operand_count - 1;
            if (k >= 0) {
                CodegenOperand* o = operand_take(ctx, ps->code, cur, k, 1);
                int r = emit_move64(ctx, ps->code, cur, o, R_CX, 0, R_NONE);
                reg_free(ctx, r);
                g->operand_count = k;
            }
            break;
        }
        case CG_I_VSLOT:
            gen_table_slot(ctx, ps, rd32(p + 1));
            break;
        case CG_I_BLOCK: {
            ps->record->code_alignment = rd32(p + 1);
            int32_t length = n - ZK_IR_LEN_EXTERNAL_HEAD;
            if (!pass_room(ctx, ps, cg_block_room(length)))
                break;
            ExternalBlockGen block = {ps->buffer, p + ZK_IR_LEN_EXTERNAL_HEAD, length, ir, ps->code_pos_table,
                                      ps->jump_marks, ps->jump_records, &ps->jump_count, ps->listing, ps->limit};
            if (!gen_external_block(ctx, ps->encoder, &block, cur))
                ps->failed = true;
            regcache_forget_scratch(ctx);
            break;
        }
        case CG_I_OBJEQ:
        case CG_I_OBJNE:
            gen_object_compare(ctx, ps, item, &x);
            continue;
        case CG_I_ST8:
        case CG_I_ST16:
        case CG_I_ST32:
        case CG_I_STF:
        case CG_I_STD:
        case CG_I_ST64:
            next = (int32_t)(emit_store(ctx, ps->code, item, cur, p + n) - ir);
            break;
        case CG_I_LD8:
        case CG_I_LD16:
        case CG_I_LD32:
            if (g->operand_count > 0)
                operand_top(ctx, 0)->load_op = (uint8_t)item;
            break;
        case CG_I_LD64:
            if (g->operand_count > 0)
                operand_top(ctx, 0)->deref_count++;
            break;
        case CG_I_LDF:
        case CG_I_LDD: {
            int k = g->operand_count - 1;
            CodegenOperand* o = operand_top(ctx, 0);
            if (o->conv_count)
                o = operand_take(ctx, ps->code, cur, k, 1);
            o->load_op = (uint8_t)item;
            break;
        }
        case CG_I_STRUCT:
            if (g->operand_count > 0) {
                CodegenOperand* o = operand_top(ctx, 0);
                o->load_op = CG_I_STRUCT;
                o->block_size = rd32(p + 1);
            }
            break;
        case CG_I_RETV8:
        case CG_I_RETV16:
        case CG_I_RETV32:
        case CG_I_RETV64:
        case CG_I_RETVD:
        case CG_I_RETVF:
            emit_return_value(ctx, ps->code, item, cur);
            // fall through
        case CG_I_RET:
            if (x != ps->len - 1)
                emit_jump_record(ps->code, x, ps->len - x, ps->jump_records, &ps->jump_count, cur, ps->jump_marks);
            break;
        case CG_I_NEG32:
        case CG_I_NOT32:
            if (unary_in_place(ctx, ps, item, x)) {
                next = x + 1 + CG_WORD_ITEM + 2;  // the second address item, the store and the pop
                break;
            }
            emit_unary_op(ctx, ps->code, item, cur);
            break;
        case 76:
        case 77:
        case 82:
        case 87:
            emit_unary_op(ctx, ps->code, item, cur);
            break;
        case CG_I_BARRIER:
            gen_call_barrier(ctx, ps->code, cur);
            break;
        case CG_I_FRAME:
        case CG_I_DATAREF:
        case CG_I_SKIP22:
        case CG_I_BRANCH:
        case CG_I_LOOP_BEGIN:
        case CG_I_LOOP_END:
        case CG_I_FILLER:
        case CG_I_THIS16:
        case CG_I_THIS16B:
            break;
        default:
            if (item >= CG_I_ONE_BYTE_FROM)
                break;
            if (item >= CG_I_ADD32 && item <= CG_I_OR32) {
                emit_int_binop(ctx, ps->code, item, cur, store_target(ctx, ps, next, CG_I_ST32));
            } else if (item >= CG_I_ADD64 && item <= CG_I_OR64) {
                emit_int64_binop(ctx, ps->code, item, cur, store_target(ctx, ps, next, CG_I_ST64));
            } else if ((item >= ZK_IR_ADD_DOUBLE && item <= ZK_IR_DIV_DOUBLE) ||
                       (item >= ZK_IR_ADD_FLOAT && item <= ZK_IR_DIV_FLOAT)) {
                bool dbl = item <= ZK_IR_DIV_DOUBLE;
                gen_op_float(ctx, ps->code, cur, item, store_target_xmm(ctx, ps, next, dbl ? CG_I_STD : CG_I_STF));
            } else if (item >= CG_I_CMP32 && item <= CG_I_OBJNE) {
                gen_compare(ctx, ps, item, &x);
                continue;
            } else {
                not_built(ctx, ps->code, cur, item);
            }
            break;
        }
        x = next;
    }
}

static int preserved_push_count(CodegenState* g, uint64_t mask)
{
    int k = 0;
    for (int i = 0; i < CG_PRESERVED_COUNT; i++)
        if ((mask & (1ull << preserved_regs[i])) || g->reg_vars[preserved_regs[i]].slot_kind)
            k++;
    return k;
}

static bool xmm_saved(CodegenState* g, uint64_t mask, int i)
{
    return (mask & (1ull << (CG_XMM_BASE + i))) || g->reg_vars[CG_XMM_BASE + i].slot_kind;
}

static void add_rsp(uint8_t** cur, int digit, int32_t a)
{
    cg_byte(cur, 0x48);
    if (a >= -128 && a <= 127) {
        cg_byte(cur, 0x83);
        cg_byte(cur, 0xC0 + 8 * digit + 4);
        cg_byte(cur, a);
    } else {
        cg_byte(cur, 0x81);
        cg_byte(cur, 0xC0 + 8 * digit + 4);
        cg_u32(cur, (uint32_t)a);
    }
}

// sub rsp, a. A frame of a page or more is entered one page at a time, each
// page touched, so that the stack's guard page is never jumped over:
// mov eax, pages; L: sub rsp, 0x1000; test [rsp], rsp; dec eax; jnz L.
static void lower_rsp(uint8_t** cur, int32_t a)
{
    if (a >= CG_PAGE) {
        int32_t pages = a / CG_PAGE;
        cg_byte(cur, 0xB8);
        cg_u32(cur, (uint32_t)pages);
        add_rsp(cur, 5, CG_PAGE);
        static const uint8_t probe_loop[] = {0x48, 0x85, 0x24, 0x24, 0xFF, 0xC8, 0x75, (uint8_t)-15};
        for (uint8_t b : probe_loop)
            cg_byte(cur, b);
        a -= pages * CG_PAGE;
    }
    if (a)
        add_rsp(cur, 5, a);
}

// The alignment that a function's locals ask for beyond the 16 bytes that
// rsp has in every body; 0 when the plain frame serves.
static int32_t frame_alignment64(const FunctionRecord* f)
{
    int32_t x = f->local_overalignment;
    return x > 16 && (x & (x - 1)) == 0 ? x : 0;
}

// mov rbp, rsp; rsp aligned down to x. The page that rsp lands in is
// touched; above a page rsp goes down page by page, each page touched, until
// it is aligned, so that the stack's guard page is never jumped over.
static void realign_rsp(uint8_t** cur, int32_t x)
{
    static const uint8_t keep[] = {0x48, 0x89, 0xE5};         // mov rbp, rsp
    static const uint8_t touch[] = {0x48, 0x85, 0x24, 0x24};  // test [rsp], rsp
    for (uint8_t b : keep)
        cg_byte(cur, b);
    int32_t first = x > CG_PAGE ? CG_PAGE : x;
    cg_byte(cur, 0x48);  // and rsp, -first
    if (first <= 128) {
        cg_byte(cur, 0x83);
        cg_byte(cur, 0xE4);
        cg_byte(cur, -first);
    } else {
        cg_byte(cur, 0x81);
        cg_byte(cur, 0xE4);
        cg_u32(cur, (uint32_t)-first);
    }
    for (uint8_t b : touch)
        cg_byte(cur, b);
    if (x <= CG_PAGE)
        return;
    // L: test esp, x - 1; jz done; sub rsp, page; test [rsp], rsp; jmp L
    cg_byte(cur, 0xF7);
    cg_byte(cur, 0xC4);
    cg_u32(cur, (uint32_t)(x - 1));
    cg_byte(cur, 0x74);
    cg_byte(cur, 13);
    add_rsp(cur, 5, CG_PAGE);
    for (uint8_t b : touch)
        cg_byte(cur, b);
    cg_byte(cur, 0xEB);
    cg_byte(cur, (uint8_t)-21);
}

static void prologue(CompileContext* ctx, FunctionRecord* f, PassState* ps, uint64_t mask, int32_t a, bool variadic,
                     const uint8_t* param_in_reg)
{
    CodegenState* g = ctx->codegen;
    uint8_t** cur = &ps->cur;
    cg_vla_body = 0;  // rsp is the frame's base until the prologue ends
    for (int i = 0; i < 4; i++) {
        int type;
        if (i < f->param_kind_count)
            type = f->param_kinds[i];
        else if (variadic)
            type = ctx->target.intptr_code ? ctx->target.intptr_code : ZK_TC_INT64;
        else
            break;
        if (param_in_reg[i] && !variadic)
            continue;  // the parameter lives in its register
        CodegenOperand home = op_reg(R_SP);
        home.disp = 8 + 8 * i;
        // The argument register holds the slot as the body addresses it.
        CodegenOperand body = home;
        body.disp = g->frame_total + 8 + 8 * i;
        if (type <= 5 || type == 6 || type == 7 || type == 10 || type == 12)
            regcache_update(ctx, *cur, &body, arg_regs[i], type <= 5 ? CG_I_LD32 : CG_I_LD64);
        if (type <= 5)
            emit_modrm_insn(ctx, ps->code, cur, arg_regs[i], &home, 0x00, 0x40, 0x80, 0, 0x89, 0, 32);
        else if (type == 6 || type == 7 || type == 10 || type == 12)
            emit_modrm_insn(ctx, ps->code, cur, arg_regs[i], &home, 0x00, 0x40, 0x80, 0, 0x89, 0, 64);
        else if (type == 8 || type == 9)
            emit_modrm_insn(ctx, ps->code, cur, i, &home, 0x00, 0x40, 0x80, type == 8 ? 0xF2 : 0xF3, 0x0F, 0x11,
                            32);
    }
    for (int i = 0; i < CG_PRESERVED_COUNT; i++) {
        int r = preserved_regs[i];
        if ((mask & (1ull << r)) || g->reg_vars[r].slot_kind) {
            if (r >= 8)
                cg_byte(cur, 0x41);
            cg_byte(cur, 0x50 + (r & 7));
        }
    }
    if (cg_frame_align)
        realign_rsp(cur, cg_frame_align);
    lower_rsp(cur, a);
    int k = 0;
    for (int i = 6; i < 16; i++) {
        if (!xmm_saved(g, mask, i))
            continue;
        k++;
        CodegenOperand slot = op_reg(R_SP);
        slot.disp = a - 16 * k;
        emit_modrm_insn(ctx, ps->code, cur, i, &slot, 0x00, 0x40, 0x80, 0, 0x0F, 0x11, 32);  // movups: all 128 bits
    }
    reg_vars_load_params(ctx, f, cur, ps->code);
    if (f->alloca_slot) {
        // The head of the function's alloca chain starts empty.
        CodegenOperand slot = op_reg(R_SP);
        slot.disp = g->outgoing_size + (f->alloca_slot & CG_ALLOCA_SLOT_MASK);
        emit_store_imm(ctx, 0xC7, 0, ps->code, cur, &slot, 0, 32, 1);
    }
    if (cg_vla_reg != R_NONE) {
        cg_byte(cur, 0x48);  // mov the frame register, rsp
        cg_byte(cur, 0x89);
        cg_byte(cur, 0xE0 + (cg_vla_reg & 7));
        regcache_clear(ctx, cg_vla_reg);
        cg_vla_body = 1;
    }
}

// ZK_free_alloca(&head) before the epilogue, the return value kept.
static void free_alloca_chain(CompileContext* ctx, FunctionRecord* f, PassState* ps)
{
    CodegenState* g = ctx->codegen;
    uint8_t** cur = &ps->cur;
    CodegenOperand slot = op_reg(R_SP);
    slot.disp = g->outgoing_size + (f->alloca_slot & CG_ALLOCA_SLOT_MASK);
    if (slot.disp == 0)
        emit_rr(cur, 64, 0x89, -1, R_SP, R_CX);
    else
        emit_modrm_insn(ctx, ps->code, cur, R_CX, &slot, 0x00, 0x40, 0x80, 0, 0x8D, 0, 64);
    int type = zk_sym_valid(ctx, f->function) ? zk_sym(ctx, f->function)->type_code : ZK_TC_INT;
    bool floating = type == ZK_TC_DOUBLE || type == ZK_TC_FLOAT;
    CodegenOperand keep = op_reg(R_SP);
    keep.disp = 32;
    if (floating) {
        add_rsp(cur, 5, 48);
        emit_modrm_insn(ctx, ps->code, cur, 0, &keep, 0x00, 0x40, 0x80, 0xF2, 0x0F, 0x11, 32);
    } else if (type != ZK_TC_VOID) {
        cg_byte(cur, 0x50);
        add_rsp(cur, 5, 40);
    }
    int r = reg_alloc(ctx, ps->code, cur);
    if (r < 0)
        r = R_AX;
    cg_byte(cur, r >= 8 ? 0x49 : 0x48);
    cg_byte(cur, 0xB8 + (r & 7));
    cg_list_add(ctx, &g->fixups, (int32_t)(*cur - ps->code), CG_STEP_FIXUPS, CG_LINE_FIXUPS);
    cg_u64(cur, (uint64_t)CG_FREE_ALLOCA_ID);
    if (r >= 8)
        cg_byte(cur, 0x41);
    cg_byte(cur, 0xFF);
    cg_byte(cur, 0xD0 + (r & 7));
    reg_free(ctx, r);
    regcache_clear(ctx, r);
    if (floating) {
        emit_modrm_insn(ctx, ps->code, cur, 0, &keep, 0x00, 0x40, 0x80, 0xF2, 0x0F, 0x10, 32);
        add_rsp(cur, 0, 48);
    } else if (type != ZK_TC_VOID) {
        add_rsp(cur, 0, 40);
        cg_byte(cur, 0x58);
    }
}

static void epilogue(CompileContext* ctx, FunctionRecord* f, PassState* ps, uint64_t mask, int32_t a)
{
    CodegenState* g = ctx->codegen;
    uint8_t** cur = &ps->cur;
    if (cg_vla_reg != R_NONE) {
        // rsp back above the blocks of the stack that are still held.
        cg_vla_body = 0;
        cg_byte(cur, 0x48);
        cg_byte(cur, 0x89);
        cg_byte(cur, 0xC4 + 8 * (cg_vla_reg & 7));
    }
    if (f->alloca_slot)
        free_alloca_chain(ctx, f, ps);
    int k = 0;
    for (int i = 6; i < 16; i++) {
        if (!xmm_saved(g, mask, i))
            continue;
        k++;
    }
    for (int i = 15; i >= 6; i--) {
        if (!xmm_saved(g, mask, i))
            continue;
        CodegenOperand slot = op_reg(R_SP);
        slot.disp = a - 16 * k;
        k--;
        emit_modrm_insn(ctx, ps->code, cur, i, &slot, 0x00, 0x40, 0x80, 0, 0x0F, 0x10, 32);
    }
    if (cg_frame_align) {
        static const uint8_t restore[] = {0x48, 0x89, 0xEC};  // mov rsp, rbp
        for (uint8_t b : restore)
            cg_byte(cur, b);
    } else if (a) {
        add_rsp(cur, 0, a);
    }
    for (int i = CG_PRESERVED_COUNT - 1; i >= 0; i--) {
        int r = preserved_regs[i];
        if ((mask & (1ull << r)) || g->reg_vars[r].slot_kind) {
            if (r >= 8)
                cg_byte(cur, 0x41);
            cg_byte(cur, 0x58 + (r & 7));
        }
    }
    cg_byte(cur, 0xC3);
}

// Writes the jumps' displacements; true when a mark changed.
static bool resolve_jumps(CompileContext* ctx, PassState* ps)
{
    bool changed = false;
    for (int i = 0; i < ps->jump_count; i++) {
        JumpFixup* j = (JumpFixup*)ps->jump_records + i;
        int32_t t = j->ir_offset + j->ir_disp;
        if (t < 0 || t > ps->len)
            continue;
        int32_t target = t == ps->len || ps->label_marks[t] == ps->reached ? ps->code_pos_table[t] : -1;
        if (target < 0) {
            codegen_internal_error(ctx, "jump target ERROR.", t, j->position, __LINE__);
            continue;
        }
        uint8_t* field = ps->code + j->position;
        if (j->kind == CG_MARK_SHORT) {
            int32_t d = target - (j->position + 1);
            if (d >= -128 && d <= 127) {
                *field = (uint8_t)d;
                if (d == 0 && j->ir_disp > 1 && ps->jump_marks[j->ir_offset] == CG_MARK_SHORT) {
                    // Dropped: the jump goes, and its record with it.
                    ps->jump_marks[j->ir_offset] = CG_MARK_DROPPED;
                    j->kind = -1;
                    changed = true;
                }
            } else if (ps->jump_marks[j->ir_offset] == CG_MARK_SHORT) {
                ps->jump_marks[j->ir_offset] = CG_MARK_NEAR;
                changed = true;
            }
        } else if (j->kind == CG_MARK_NEAR) {
            int32_t d = target - (j->position + 4);
            memcpy(field, &d, 4);
        } else if (j->kind == CG_JUMP_REL16) {
            int16_t d = (int16_t)(target - (j->position + 2));
            memcpy(field, &d, 2);
        } else if (j->kind == CG_JUMP_ABS32 || j->kind == CG_JUMP_ABS16) {
            memcpy(field, &target, j->kind == CG_JUMP_ABS32 ? 4 : 2);
            cg_list_add(ctx, &ctx->codegen->relocs, j->position, CG_STEP_RELOCS, CG_LINE_RELOCS);
        }
    }
    return changed;
}

// Fields written in this pass that hold an IR position of the main IR buffer
// (16 bits when the entry's top bit is set) receive its code position: that
// of the item there, or of the nearest item before it.
static void translate_code_refs(CompileContext* ctx, PassState* ps, FunctionRecord* f, int32_t from)
{
    PositionList* l = &ctx->codegen->code_refs;
    int32_t written = (int32_t)(ps->cur - ps->code);
    for (int i = from; i < l->count; i++) {
        bool half = (uint32_t)l->data[i] & CG_CODEREF_16;
        int32_t at = (int32_t)((uint32_t)l->data[i] & ~CG_CODEREF_16);
        l->data[i] = at;
        int size = half ? 2 : 4;
        if (at + size > written)
            continue;
        int32_t position = 0;
        if (half) {
            int16_t v;
            memcpy(&v, ps->code + at, 2);
            position = v;
        } else {
            memcpy(&position, ps->code + at, 4);
        }
        int32_t x = position - f->ir_start;
        if (x < 0)
            x = 0;
        if (x > ps->len)
            x = ps->len;
        while (x > 0 && ps->code_pos_table[x] < 0)
            x--;
        int32_t value = ps->code_pos_table[x] >= 0 ? ps->code_pos_table[x] : 0;
        memcpy(ps->code + at, &value, (size_t)size);
    }
}

// After too many passes every jump still written short is made long, so that
// no mark can change again.
static void all_jumps_long(PassState* ps)
{
    for (int i = 0; i < ps->jump_count; i++) {
        JumpFixup* j = (JumpFixup*)ps->jump_records + i;
        if (j->kind >= 0 && ps->jump_marks[j->ir_offset] == CG_MARK_SHORT)
            ps->jump_marks[j->ir_offset] = CG_MARK_NEAR;
    }
}

static void place_switch_tables(CompileContext* ctx, ByteBuffer* code, FunctionRecord* f, CodeRecord* cr,
                                PassState* ps)
{
    SwitchGen s = { ps->jump_records, ps->jump_count, ps->switch_next, ps->ir, ps->len, ps->label_marks, ps->reached };
    gen_switch_tables(ctx, code, f, cr, &s, ps->code_pos_table);
}

void gen_function(CompileContext* ctx, ByteBuffer* code, FunctionRecord* f, CodeRecord* cr, uint8_t* analysis,
                  uint8_t* jump_marks, int32_t* jump_records, int32_t* code_pos_table, RegCandidate* candidates,
                  FrameStats* stats, void* listing, void* asm_library)
{
    CodegenState* g = ctx->codegen;
    if (!code->data) {
        cr->ir_length = 0;  // no room was had (reported): the function gets no code
        return;
    }
    g->temp_size = 0;
    g->current_function = f;
    g->cache_off = ctx->settings.nr_flag ? 1 : 0;
#if defined(_WIN64)
    // Locals aligned above 16: rbp keeps the stack pointer after the pushes
    // (the parameters lie above it) and rsp is aligned down below it.
    cg_frame_align = f->asm_body ? 0 : frame_alignment64(f);
    uint64_t frame_reg = cg_frame_align ? 1ull << CG_FRAME_REG : 0;
    // Blocks of the stack move rsp: the frame is addressed from a register of its own,
    // rbx when rbp keeps a realigned frame's parameters.
    cg_vla_reg = stats && stats->stack_blocks && !f->asm_body ? (cg_frame_align ? R_BX : R_BP) : R_NONE;
    cg_vla_body = 0;
    if (cg_vla_reg != R_NONE)
        frame_reg |= 1ull << cg_vla_reg;
#else
    uint64_t frame_reg = 0;
#endif
    g->used_regs_mask = f->preserved_register_mask | frame_reg;
    int32_t counts[6] = {g->fixups.count, g->data_refs.count, g->code_refs.count, g->relocs.count,
                         g->label_fixup_count, g->support_sites.count};
    bool variadic = zk_sym_valid(ctx, f->function) && (zk_sym(ctx, f->function)->flags & ZK_SF_VARIADIC);
    bool naked = f->asm_body != 0;
    PassState ps;
    memset(&ps, 0, sizeof ps);
    ps.code = (uint8_t*)code->data;
    ps.ir = (uint8_t*)ctx->main_ir.data + f->ir_start;
    ps.len = f->ir_length;
    ps.label_marks = analysis;
    ps.jump_marks = jump_marks;
    ps.jump_records = jump_records;
    ps.code_pos_table = code_pos_table;
    ps.limit = ps.code + code->capacity;
    ps.buffer = code;
    ps.record = cr;
    ps.encoder = cg_block_encoder(asm_library);
    ps.listing = listing;
    cg_code_end = ps.limit;
    cg_code_overflow = 0;
    uint64_t mask = 0;
    int32_t a = 0;
    int32_t start = code->length;
    uint64_t seen_mask = g->used_regs_mask;  // every preserved register used in any pass
    g->vars32_allowed = 0;
#if !defined(_WIN64)
    gen32_frame_reset();
#endif
    for (int pass = 0;; pass++) {
        ps.cur = ps.code + start;
        regcache_clear_all(ctx);  // entries are timed by code positions of this pass
        ps.jump_count = 0;
        ps.switch_next = 4 * ps.len - 2;
        cg_funcpos = start;
        cg_report_quiet = pass > 0;  // a repeated pass repeats the first pass's reports
        g->fixups.count = counts[0];
        g->data_refs.count = counts[1];
        g->code_refs.count = counts[2];
        g->relocs.count = counts[3];
        g->label_fixup_count = counts[4];
        g->support_sites.count = counts[5];
        g->in_call = 0;
        g->operand_count = 0;
        g->call_save_depth = 0;
        g->call_hold_end = 0;
        g->arg_placed_mask = 0;
        g->temp_used = 0;
        int32_t temp_before = g->temp_size;
        for (int i = 0; i < 16; i++)
            g->reg_in_use[CG_XMM_BASE + i] = 0;
        reg_vars_release(ctx);
        regcache_clear_all(ctx);  // nothing is known of any register at the entry
        for (int r = 0; r < 16; r++)
            g->var_written[r] = NULL;
        // Past the pass limit the prologue saves every register any pass used,
        // so that the set can only grow.
        if (pass >= CG_PASS_LIMIT)
            g->used_regs_mask = seen_mask;
        for (int r = 0; r < 16; r++)
            if (frame_reg & (1ull << r))
                g->reg_in_use[r] = 1;  // never handed out
        uint8_t param_in_reg[4] = {0, 0, 0, 0};
        if (!naked)
            reg_vars_assign(ctx, f, candidates, candidates ? g->candidate_count : 0, param_in_reg);
#if defined(_WIN64)
        int32_t l = (f->frame_size + g->temp_size + 15) & ~15;
        int32_t o = stats->outgoing_area;
        if (o || stats->makes_calls)
            o = o < 32 ? 32 : o;
        // The locals' offsets count from rsp + o: o keeps their alignment.
        int32_t align = cg_frame_align ? cg_frame_align : f->local_overalignment >= 16 ? 16 : 0;
        if (align)
            o = (o + align - 1) & -align;
        a = l + o;
        int32_t s = a + 8 * preserved_push_count(g, g->used_regs_mask);
        for (int i = 6; i < 16; i++)
            if (xmm_saved(g, g->used_regs_mask, i)) {
                s += 16;
                a += 16;
            }
        // rsp is 16-byte aligned below a frame that has locals or makes calls: with the
        // return address, s + 8 is a multiple of 16. The pushes count for it, so an odd
        // number of them needs no pad.
        if ((a || stats->makes_calls) && (s + 8) % 16 != 0) {
            s += 8;
            a += 8;
        }
        // Realigned: rsp is aligned before it is lowered by a, so a keeps the
        // alignment; the parameters lie above rbp, past the pushes and the
        // return address.
        if (cg_frame_align)
            a = (a + cg_frame_align - 1) & -cg_frame_align;
        g->frame_total = cg_frame_align ? CG_PARAMS_FAR + 8 * preserved_push_count(g, g->used_regs_mask) : s;
        g->outgoing_size = o;
#else
        gen32_frame(ctx, f, stats);
        (void)variadic, (void)a;  // the 32-bit frame has no home area and no rsp adjustment
#endif
        mask = g->used_regs_mask;
        if (pass_room(ctx, &ps, CG_ITEM_ROOM)) {
            if (!naked)
#if defined(_WIN64)
                prologue(ctx, f, &ps, mask, a, variadic, param_in_reg);
#else
                gen32_prologue(ctx, f, ps.code, &ps.cur, mask);
#endif
            else if (f->param_area_size == -1 && f->ir_length > 18)
                cg_byte(&ps.cur, 0x50);
        }
        g->used_regs_mask = f->preserved_register_mask | frame_reg;
        // The walk sets the entries of the labels it reaches; a dense table has
        // every entry -1 (all bytes 0xFF) until the walk sets it at its item's start.
        ps.reached = (uint8_t)(CG_LABEL_REACHED + pass);
        if (ps.dense)
            memset(ps.code_pos_table, 0xFF, ((size_t)ps.len + 1) * sizeof(int32_t));
        // Variables keep their registers for the pass, and so does a realigned frame.
        for (int r = 0; r < 16; r++)
            ps.unheld[r] = reg_is_preserved_in_use(ctx, r) || (frame_reg & (1ull << r)) ? 0 : 0xFF;
        if (!ps.failed)
            gen_items(ctx, f, &ps);
        if (ps.failed)
            break;
        ps.code_pos_table[ps.len] = (int32_t)(ps.cur - ps.code);
        if (g->operand_count)
            codegen_internal_error(ctx, "regCnt ERROR.", g->operand_count, (int32_t)(ps.cur - ps.code),
                                   CG_LINE_REGCNT);
        if (g->loop_depth)
            codegen_internal_error(ctx, "forNest ERROR.", g->loop_depth, (int32_t)(ps.cur - ps.code),
                                   CG_LINE_FORNEST);
        g->loop_depth = 0;
        seen_mask |= g->used_regs_mask;
        if (!ps.dense && g->code_refs.count > counts[2]) {
            // A code address names an item that need not be a label: the
            // pass is made again with the position of every item.
            ps.dense = true;
            regcache_forget_scratch(ctx);
            for (int r = 0; r < 16; r++)
                if (!reg_is_preserved_in_use(ctx, r))
                    g->reg_in_use[r] = 0;
            continue;
        }
        translate_code_refs(ctx, &ps, f, counts[2]);
        bool changed = resolve_jumps(ctx, &ps);
        regcache_forget_scratch(ctx);
        for (int r = 0; r < 16; r++)
            if (!reg_is_preserved_in_use(ctx, r))
                g->reg_in_use[r] = 0;
        bool mask_ok = pass >= CG_PASS_LIMIT ? (g->used_regs_mask & ~mask) == 0 : g->used_regs_mask == mask;
        bool widened = CG_32 && pass == 0 && !naked &&
                       reg_vars32_widen(ctx, f, candidates, candidates ? g->candidate_count : 0);
#if defined(_WIN64)
        bool reframed = false;
#else
        bool reframed = gen32_frame_redo();
#endif
        if (!changed && g->temp_size == temp_before && mask_ok && !widened && !reframed)
            break;
        if (pass + 1 >= CG_PASS_LIMIT)
            all_jumps_long(&ps);
        if (pass + 1 >= CG_PASS_HARD_LIMIT) {
            cg_report_quiet = 0;
            codegen_internal_error(ctx, "jump size ERROR.", pass + 1, (int32_t)(ps.cur - ps.code), __LINE__);
            ps.failed = true;
            break;
        }
    }
    cg_report_quiet = 0;
    if (ps.failed || cg_code_overflow ||
        !pass_room(ctx, &ps, CG_ITEM_ROOM + (int64_t)CG_SWITCH_ENTRY * (f->table_word_count > 0 ? f->table_word_count : 0))) {
        // Nothing usable was made: the function keeps no code.
        if (cg_code_overflow && !ps.failed)
            codegen_internal_error(ctx, "code buffer ERROR.", 0, (int32_t)(ps.cur - ps.code), __LINE__);
        code->length = start;
        cr->ir_length = 0;
        cr->table_word_count = 0;
        for (int r = 0; r < 16; r++)
            g->reg_in_use[r] = 0;
        g->operand_count = 0;
        g->current_function = NULL;
        cg_code_end = NULL;
        cg_frame_align = 0;
#if defined(_WIN64)
        cg_vla_reg = R_NONE;
        cg_vla_body = 0;
#endif
        return;
    }
    if (!naked)
#if defined(_WIN64)
        epilogue(ctx, f, &ps, mask, a);
#else
        gen32_epilogue(ctx, f, ps.code, &ps.cur, mask);
#endif
    else if (f->param_area_size == -1 && f->ir_length > 18)
        cg_byte(&ps.cur, 0x58);
    code->length = (int32_t)(ps.cur - ps.code);
    cr->ir_length = code->length - cr->ir_start;
    cr->table_word_count = 0;
    place_switch_tables(ctx, code, f, cr, &ps);
    for (int i = 0; i < CG_PRESERVED_COUNT; i++)
        g->reg_in_use[preserved_regs[i]] = 0;
    g->current_function = NULL;
    cg_code_end = NULL;
    cg_frame_align = 0;
#if defined(_WIN64)
    cg_vla_reg = R_NONE;
    cg_vla_body = 0;
#endif
}

