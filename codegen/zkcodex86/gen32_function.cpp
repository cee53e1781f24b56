// The x86-32 function generator's own parts: the ebp frame, prologue and
// epilogue, callee-pops returns, the clean-up after calls, results in
// edx:eax and st(0), and the items whose 32-bit form differs from the
// shared walk of gen_function.cpp.
//
// Frame: push ebp; mov ebp, esp; sub esp, u; push ebx/esi/edi. Frame
// operands keep the shared frame-base number (R_SP) with offsets from the
// bottom of the u bytes (locals, then temporaries); the encoder addresses
// them from ebp, u bytes lower (cg_frame_bias). Parameters lie at
// [ebp + 8] up, which is u + 8 above that bottom. A leaf without locals or
// temporaries that only reads its parameters gets no frame: they are read
// from esp, above the return address and the registers pushed since.
#if !defined(_WIN64)
#include <string.h>

#include "zkcodegen.h"

static int32_t rd32(const uint8_t* p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

int32_t cg_esp_lowered;

// Set between an inline sqrt and the result item that takes its value from xmm0.
static bool sqrt_result_xmm0;

static bool saved(CodegenState* g, uint64_t mask, int r)
{
    if (r == R_BX && cg_frame_align)
        return false;  // pushed by the realigned frame's own entry
    return (mask & (1ull << r)) || g->reg_vars[r].slot_kind;
}

static int saved_count(CodegenState* g, uint64_t mask)
{
    int k = 0;
    for (int i = 0; i < CG_PRESERVED_COUNT; i++)
        if (saved(g, mask, preserved_regs[i]))
            k++;
    return k;
}

// op esp, a with the digit of 83 / 81 (0 add, 5 sub).
void gen32_esp_op(uint8_t** cur, int digit, int32_t a)
{
    if (a >= -128 && a <= 127) {
        cg_byte(cur, 0x83);
        cg_byte(cur, 0xC4 + 8 * digit);
        cg_byte(cur, a);
    } else {
        cg_byte(cur, 0x81);
        cg_byte(cur, 0xC4 + 8 * digit);
        cg_u32(cur, (uint32_t)a);
    }
}

// lea esp, [ebp + d]: esp brought back to a place of the frame.
void gen32_esp_from_ebp(uint8_t** cur, int32_t d)
{
    cg_byte(cur, 0x8D);
    if (d >= -128 && d <= 127) {
        cg_byte(cur, 0x65);
        cg_byte(cur, d);
    } else {
        cg_byte(cur, 0xA5);
        cg_u32(cur, (uint32_t)d);
    }
}

// The alignment a function's locals ask for beyond the 4 bytes that the
// stack has at every call; 0 when a plain frame serves.
int32_t gen32_frame_alignment(const FunctionRecord* f)
{
    int32_t x = f->local_overalignment;
    return x >= CG_FRAME_ALIGN_MIN && (x & (x - 1)) == 0 ? x : 0;
}

// No ebp frame: nothing lives in the frame, the parameters are only read,
// no call is made (a support routine's call, met in an earlier pass, counts).
static bool esp_only(const FunctionRecord* f, const FrameStats* stats, int32_t u)
{
    return stats && u == 0 && !cg_frame_align && !f->asm_body && !f->alloca_slot && !stats->needs_frame &&
           !stats->makes_calls && !cg_esp_refused;
}

void gen32_frame(CompileContext* ctx, FunctionRecord* f, const FrameStats* stats)
{
    CodegenState* g = ctx->codegen;
    int32_t u = (f->frame_size + g->temp_size + 3) & ~3;
    cg_frame_align = gen32_frame_alignment(f);
    if (cg_frame_align) {
        u = (u + cg_frame_align - 1) & -cg_frame_align;
        g->reg_in_use[R_BX] = 1;
    }
    g->frame_total = u + (cg_frame_align ? CG_PARAMS_FAR : 0);
    g->outgoing_size = 0;
    cg_frame_bias = u;
    cg_esp_frame = esp_only(f, stats, u) ? 1 : 0;
    cg_esp_pushed = 0;
    cg_esp_lowered = 0;
    sqrt_result_xmm0 = false;
}

void gen32_esp_push(int bytes)
{
    if (cg_esp_frame)
        cg_esp_pushed += bytes;
}

bool gen32_frame_redo(void)
{
    return cg_esp_frame && cg_esp_refused;
}

void gen32_frame_reset(void)
{
    cg_esp_frame = 0;
    cg_esp_pushed = 0;
    cg_esp_refused = 0;
}

// and esp, -x. From a page on, esp goes down a page at a time, each page
// touched, until it is aligned, so that the stack's guard page is never
// jumped over: test [esp], esp; and esp, -page; test [esp], esp;
// L: test esp, x - 1; jz done; sub esp, page; test [esp], esp; jmp L.
static void align_esp_down(uint8_t** cur, int32_t x)
{
    static const uint8_t touch[] = {0x85, 0x24, 0x24};
    if (x < CG_PAGE) {
        if (-x >= -128) {
            cg_byte(cur, 0x83);
            cg_byte(cur, 0xE4);
            cg_byte(cur, -x);
        } else {
            cg_byte(cur, 0x81);
            cg_byte(cur, 0xE4);
            cg_u32(cur, (uint32_t)-x);
        }
        return;
    }
    for (uint8_t b : touch)
        cg_byte(cur, b);
    cg_byte(cur, 0x81);
    cg_byte(cur, 0xE4);
    cg_u32(cur, (uint32_t)-CG_PAGE);
    for (uint8_t b : touch)
        cg_byte(cur, b);
    cg_byte(cur, 0xF7);
    cg_byte(cur, 0xC4);
    cg_u32(cur, (uint32_t)(x - 1));
    cg_byte(cur, 0x74);
    cg_byte(cur, 11);
    gen32_esp_op(cur, 5, CG_PAGE);
    for (uint8_t b : touch)
        cg_byte(cur, b);
    cg_byte(cur, 0xEB);
    cg_byte(cur, (uint8_t)-19);
}

// The realigned frame: ebx keeps the entry esp (the parameters lie above it),
// ebp is aligned and the return address is copied above the saved ebp, so
// that the frame reads as a plain one.
static void aligned_entry(uint8_t** cur, int32_t x)
{
    static const uint8_t head[] = {0x53, 0x89, 0xE3, 0x83, 0xEC, 0x08};  // push ebx; mov ebx, esp; sub esp, 8
    for (uint8_t b : head)
        cg_byte(cur, b);
    align_esp_down(cur, x);
    // add esp, 4; push ebp; mov ebp, [ebx + 4]; mov [esp + 4], ebp; mov ebp, esp
    static const uint8_t tail[] = {0x83, 0xC4, 0x04, 0x55, 0x8B, 0x6B, 0x04, 0x89, 0x6C, 0x24, 0x04, 0x89, 0xE5};
    for (uint8_t b : tail)
        cg_byte(cur, b);
}

// sub esp, u; a frame of a page or more is entered page by page, each page
// touched, so that the stack's guard page is never jumped over.
static void lower_esp(uint8_t** cur, int32_t u)
{
    if (u >= CG_PAGE) {
        int32_t pages = u / CG_PAGE;
        cg_byte(cur, 0xB8);
        cg_u32(cur, (uint32_t)pages);
        gen32_esp_op(cur, 5, CG_PAGE);
        // test [esp], esp; dec eax; jnz back to the sub
        static const uint8_t probe_loop[] = {0x85, 0x24, 0x24, 0x48, 0x75, (uint8_t)-12};
        for (uint8_t b : probe_loop)
            cg_byte(cur, b);
        u -= pages * CG_PAGE;
    }
    if (u == 4)
        cg_byte(cur, 0x51);  // push ecx
    else if (u)
        gen32_esp_op(cur, 5, u);
}

static bool is_thiscall(CompileContext* ctx, FunctionRecord* f)
{
    return zk_sym_valid(ctx, f->function) && this_register_test(ctx, f->function);
}

// Fastcall: how many leading parameters (at most two) are dword integers or
// pointers, which arrive in ecx and edx; thiscall: this, in ecx.
static int fastcall_register_params(CompileContext* ctx, FunctionRecord* f)
{
    if (is_thiscall(ctx, f))
        return 1;
    if (!zk_sym_valid(ctx, f->function) || !(zk_sym(ctx, f->function)->flags & ZK_SF_FASTCALL))
        return 0;
    int k = 0;
    while (k < 2 && k < f->param_kind_count &&
           (f->param_kinds[k] <= ZK_TC_UINT || f->param_kinds[k] == ZK_TC_POINTER))
        k++;
    return k;
}

// The function record of a callee of this compile, or null (found through the
// index by IR start: a walk of every record at every call is quadratic).
static FunctionRecord* callee_record(CompileContext* ctx, int32_t callee)
{
    int32_t i = callee >= 0 ? cg_function_record_find(ctx, callee, false) : -1;
    return i >= 0 ? &ctx->function_records[i] : NULL;
}

void gen32_fastcall_registers(CompileContext* ctx, uint8_t** cur, const uint8_t* desc, int32_t callee)
{
    FunctionRecord* f = callee_record(ctx, callee);
    int kind = desc[CG_CALL_KIND];
    if (!f && !(kind & ZK_IR_RF_FASTCALL))
        return;
    int params = desc[ZK_IR_TAIL_FN_PARAMS];
    int32_t area;
    memcpy(&area, desc + CG_CALL_AREA, 4);
    int k = params == ZK_IR_FN_ARG_NONE ? area / 4 : params & ~ZK_IR_FN_ARG_CONVENTION;
    if ((kind & ZK_IR_RF_THISCALL) == ZK_IR_RF_THISCALL)
        k = 1;
    // A function of this compile: its parameter kinds decide, as in its prologue.
    if (f)
        k = fastcall_register_params(ctx, f);
    if (!k)
        return;
    if (k > 2)
        k = 2;
    if (k > area / 4)
        k = area / 4;
    // The first argument lies at the top of the stack, the second below it.
    if (k >= 1)
        cg_byte(cur, 0x59);  // pop ecx
    if (k >= 2)
        cg_byte(cur, 0x5A);  // pop edx
    regcache_clear(ctx, R_CX);
    regcache_clear(ctx, R_DX);
}

void gen32_prologue(CompileContext* ctx, FunctionRecord* f, uint8_t* code, uint8_t** cur, uint64_t mask)
{
    CodegenState* g = ctx->codegen;
    int k = fastcall_register_params(ctx, f);
    if (k) {
        // The register arguments go back below the return address, where the
        // parameter slots expect them; ret n removes them with the others.
        cg_byte(cur, 0x58);  // pop eax
        if (k >= 2)
            cg_byte(cur, 0x52);  // push edx
        cg_byte(cur, 0x51);      // push ecx
        cg_byte(cur, 0x50);      // push eax
    }
    if (cg_frame_align) {
        aligned_entry(cur, cg_frame_align);
    } else if (!cg_esp_frame) {
        cg_byte(cur, 0x55);  // push ebp
        cg_byte(cur, 0x89);  // mov ebp, esp
        cg_byte(cur, 0xE5);
    }
    if (!cg_esp_frame)
        lower_esp(cur, cg_frame_bias);
    for (int i = 0; i < CG_PRESERVED_COUNT; i++)
        if (saved(g, mask, preserved_regs[i]))
            cg_byte(cur, 0x50 + preserved_regs[i]);
    // Without a frame parameter p lies at [esp + 4 + 4k + p] after k pushes;
    // its frame operand's offset is 8 + p.
    if (cg_esp_frame)
        cg_frame_bias = 4 - 4 * saved_count(g, mask);
    cg_saved_below = 4 * saved_count(g, mask);
    reg_vars_load_params(ctx, f, cur, code);
    if (f->alloca_slot) {
        CodegenOperand slot = op_reg(R_SP);
        slot.disp = f->alloca_slot & CG_ALLOCA_SLOT_MASK;
        emit_store_imm(ctx, 0xC7, 0, code, cur, &slot, 0, 32, 0);
    }
}

// The bytes that the function removes from the stack when it returns.
static int32_t callee_pops(CompileContext* ctx, FunctionRecord* f)
{
    if (f->param_area_size <= 0 || !zk_sym_valid(ctx, f->function))
        return 0;
    uint32_t flags = zk_sym(ctx, f->function)->flags;
    if ((flags & (ZK_SF_STDCALL | ZK_SF_FASTCALL)) || is_thiscall(ctx, f))
        return f->param_area_size;
    if ((flags & ZK_SF_VIRTUAL) && !(flags & (ZK_SF_STATIC | ZK_SF_VARIADIC)))
        return f->param_area_size;
    return 0;
}

void gen32_epilogue(CompileContext* ctx, FunctionRecord* f, uint8_t* code, uint8_t** cur, uint64_t mask)
{
    CodegenState* g = ctx->codegen;
    int k = saved_count(g, mask);
    if (cg_esp_frame) {
        // esp is where the prologue's pushes left it.
        for (int i = CG_PRESERVED_COUNT - 1; i >= 0; i--)
            if (saved(g, mask, preserved_regs[i]))
                cg_byte(cur, 0x58 + preserved_regs[i]);
    } else if (k) {
        // Every push and call of the body is undone by the body, so esp is where the prologue's
        // pushes left it, unless alloca lowered it or a callee outside this compile was left
        // to remove its arguments: then lea esp, [ebp - u - 4k] finds them.
        if (cg_esp_lowered)
            gen32_esp_from_ebp(cur, -cg_frame_bias - 4 * k);
        for (int i = CG_PRESERVED_COUNT - 1; i >= 0; i--)
            if (saved(g, mask, preserved_regs[i]))
                cg_byte(cur, 0x58 + preserved_regs[i]);
    }
    (void)code;
    if (!cg_esp_frame) {
        // esp goes back over the locals from esp itself: mov esp, ebp would make every return
        // wait for the ebp that the callee's pop ebp has just loaded.
        if (cg_esp_lowered) {
            cg_byte(cur, 0x89);  // mov esp, ebp
            cg_byte(cur, 0xEC);
        } else if (cg_frame_bias) {
            gen32_esp_op(cur, 0, cg_frame_bias);  // add esp, u
        }
        cg_byte(cur, 0x5D);  // pop ebp
    }
    if (cg_frame_align) {
        cg_byte(cur, 0x89);  // mov esp, ebx
        cg_byte(cur, 0xDC);
        cg_byte(cur, 0x5B);  // pop ebx
    }
    int32_t n = callee_pops(ctx, f);
    if (n) {
        cg_byte(cur, 0xC2);
        cg_byte(cur, n & 0xFF);
        cg_byte(cur, (n >> 8) & 0xFF);
    } else {
        cg_byte(cur, 0xC3);
    }
    cg_frame_align = 0;  // the function is done
    gen32_frame_reset();
}

// After a call: the caller removes the arguments unless the callee does; a
// callee of this compile is asked, as its own epilogue is.
void gen32_call_cleanup(CompileContext* ctx, uint8_t** cur, const uint8_t* desc, int32_t callee)
{
    int32_t area = rd32(desc + CG_CALL_AREA);
    int kind = desc[CG_CALL_KIND];
    FunctionRecord* f = callee_record(ctx, callee);
    if (!f && kind >= 64 && area > 0)
        cg_esp_lowered = 1;  // the callee, not this code, decides where esp ends
    if ((f ? callee_pops(ctx, f) != 0 : kind >= 64) || area <= 0)
        return;
    if (area == 4) {
        cg_byte(cur, 0x59);  // pop ecx
        regcache_clear(ctx, R_CX);
    } else {
        gen32_esp_op(cur, 0, area);
    }
}

// A call of an inner function: E8 with the id, resolved at load time.
void gen32_call_inner(CompileContext* ctx, uint8_t* code, uint8_t** cur, int32_t id)
{
    CodegenState* g = ctx->codegen;
    if (cg_esp_frame)
        cg_esp_refused = 1;
    cg_byte(cur, 0xE8);
    cg_list_add(ctx, &g->fixups, (int32_t)(*cur - code), CG_STEP_FIXUPS, CG_LINE_FIXUPS);
    cg_u32(cur, (uint32_t)id);
}

// sqrt of the double argument at [esp] by sqrtsd into xmm0, where the result
// item that follows takes it; only a NaN result (a negative or NaN argument)
// goes on to the call, which gives the library's result and errno, and its
// st(0) is moved to xmm0 too (gen32_sqrt_done). xmm0 and xmm1 are free: no
// xmm register keeps a value across a call. The argument was pushed as two
// dwords and is read as two, which the processor forwards from the pushes
// where one qword read would wait for them. Returns the byte of the jump over
// the call; null (a plain call) unless the call's argument is one double and
// its double result is used.
uint8_t* gen32_sqrt_inline(CompileContext* ctx, uint8_t** cur, const uint8_t* desc, const uint8_t* next,
                           const uint8_t* end)
{
    if ((desc[CG_CALL_KIND] & ZK_IR_RESULT_KIND_MASK) != ZK_IR_RK_DOUBLE || rd32(desc + CG_CALL_AREA) != 8 ||
        next >= end || *next != CG_I_RESD || ctx->codegen->reg_in_use[CG_XMM_BASE])
        return NULL;
    static const uint8_t fast[] = {
        0x66, 0x0F, 0x6E, 0x04, 0x24,        // movd xmm0, [esp]
        0x66, 0x0F, 0x6E, 0x4C, 0x24, 0x04,  // movd xmm1, [esp + 4]
        0x66, 0x0F, 0x62, 0xC1,              // punpckldq xmm0, xmm1
        0xF2, 0x0F, 0x51, 0xC0,              // sqrtsd xmm0, xmm0
        0x66, 0x0F, 0x2E, 0xC0,              // ucomisd xmm0, xmm0
        0x7A, 0x02,                          // jp the call
        0xEB, 0x00,                          // jmp over the call
    };
    for (uint8_t b : fast)
        cg_byte(cur, b);
    return *cur - 1;
}

void gen32_sqrt_done(uint8_t** cur, uint8_t* skip)
{
    static const uint8_t to_xmm0[] = {
        0xDD, 0x1C, 0x24,              // fstp qword [esp]
        0xF2, 0x0F, 0x10, 0x04, 0x24,  // movsd xmm0, [esp]
    };
    for (uint8_t b : to_xmm0)
        cg_byte(cur, b);
    *skip = (uint8_t)(*cur - (skip + 1));
    sqrt_result_xmm0 = true;
}

void gen32_drop_unused_st0(uint8_t** cur, const uint8_t* desc, const uint8_t* next, const uint8_t* end)
{
    int kind = desc[CG_CALL_KIND] & ZK_IR_RESULT_KIND_MASK;
    if (kind != ZK_IR_RK_DOUBLE && kind != ZK_IR_RK_FLOAT)
        return;
    if (next < end && (*next == CG_I_RESD || *next == CG_I_RESF))
        return;
    cg_byte(cur, 0xDD);  // fstp st(0)
    cg_byte(cur, 0xD8);
}

// A float or double result in st(0): stored into a new temporary slot, which
// becomes the operand.
static void result_from_st0(CompileContext* ctx, uint8_t* code, uint8_t** cur, bool dbl)
{
    int32_t s = temp_slot_reserve(ctx, 8);
    CodegenOperand m = op_reg(R_SP);
    m.disp = s;
    regcache_forget_store(ctx, &m, 8);
    emit_modrm_insn(ctx, code, cur, 3, &m, 0x00, 0x40, 0x80, 0, dbl ? 0xDD : 0xD9, 0, 32);  // fstp
    CodegenOperand o = m;
    operand_push(ctx, &o);
    operand_top(ctx, 0)->load_op = dbl ? CG_I_LDD : CG_I_LDF;
}

// The return value in edx:eax, or in st(0) for float and double; false for
// the other items, whose value goes to eax as in 64-bit code.
bool gen32_return_value(CompileContext* ctx, uint8_t* code, int item, uint8_t** cur)
{
    CodegenState* g = ctx->codegen;
    int k = g->operand_count - 1;
    if (item == CG_I_RETV64) {
        operand_to_edx_eax(ctx, code, cur, k);
        reg_free(ctx, R_AX);
        reg_free(ctx, R_DX);
        g->operand_count = k;
        return true;
    }
    if (item != CG_I_RETVD && item != CG_I_RETVF)
        return false;
    bool dbl = item == CG_I_RETVD;
    CodegenOperand* o = operand_take(ctx, code, cur, k, 1);
    CodegenOperand m = *o;
    if (o->kind == OPK_DOUBLE || o->kind == OPK_FLOAT) {
        // Through a temporary slot into st(0).
        bool od = o->kind == OPK_DOUBLE;
        int32_t s = temp_slot_reserve(ctx, 8);
        m = op_reg(R_SP);
        m.disp = s;
        emit_modrm_insn(ctx, code, cur, o->base, &m, 0x00, 0x40, 0x80, od ? 0xF2 : 0xF3, 0x0F, 0x11, 32);
        reg_free_xmm(ctx, o->base);
        emit_modrm_insn(ctx, code, cur, 0, &m, 0x00, 0x40, 0x80, 0, od ? 0xDD : 0xD9, 0, 32);
    } else if (o->load_op == CG_I_LDD || o->load_op == CG_I_LDF) {
        m.load_op = 0;
        operand_release_regs(ctx, o);
        emit_modrm_insn(ctx, code, cur, 0, &m, 0x00, 0x40, 0x80, 0, o->load_op == CG_I_LDD ? 0xDD : 0xD9, 0, 32);
    } else if (op_is_const(o)) {
        // Constant bits: stored into a slot, then loaded.
        int32_t s = temp_slot_reserve(ctx, 8);
        CodegenOperand t = op_reg(R_SP);
        t.disp = s;
        regcache_forget_store(ctx, &t, 8);
        emit_store_imm(ctx, 0xC7, 0, code, cur, &t, (int32_t)o->disp, 32, 0);
        if (dbl) {
            t.disp = s + 4;
            emit_store_imm(ctx, 0xC7, 0, code, cur, &t, (int32_t)(o->disp >> 32), 32, 0);
            t.disp = s;
        }
        emit_modrm_insn(ctx, code, cur, 0, &t, 0x00, 0x40, 0x80, 0, dbl ? 0xDD : 0xD9, 0, 32);
    } else {
        codegen_internal_error(ctx, "return value ERROR.", item, (int32_t)(*cur - code), __LINE__);
        operand_release_regs(ctx, o);
    }
    g->operand_count = k;
    return true;
}

bool gen32_item(CompileContext* ctx, uint8_t* code, uint8_t** cur, const uint8_t* p)
{
    CodegenState* g = ctx->codegen;
    int item = p[0];
    switch (item) {
    case CG_I_RES64: {
        reg_want(ctx, code, cur, R_AX, 0);
        reg_want(ctx, code, cur, R_DX, 0);
        CodegenOperand o = op_reg(R_AX);
        o.index = R_DX;
        o.kind = OPK_PAIR;
        operand_push(ctx, &o);
        return true;
    }
    case CG_I_RESD:
    case CG_I_RESF:
        if (sqrt_result_xmm0 && item == CG_I_RESD) {
            sqrt_result_xmm0 = false;
            g->reg_in_use[CG_XMM_BASE] = 1;
            CodegenOperand o = op_reg(0);
            o.kind = OPK_DOUBLE;
            operand_push(ctx, &o);
            return true;
        }
        result_from_st0(ctx, code, cur, item == CG_I_RESD);
        return true;
    case CG_I_LD8:
    case CG_I_LD16:
    case CG_I_LD32:
    case CG_I_LD64:
    case CG_I_LDF:
    case CG_I_LDD:
    case CG_I_STRUCT: {
        // A pointer is a 32-bit value: a load of a value whose load is
        // pending makes that load an indirection.
        CodegenOperand* o = operand_top(ctx, 0);
        if (!o)
            return true;
        if (o->load_op) {
            o->load_op = 0;
            o->deref_count++;
        }
        if (o->conv_count && (item == CG_I_LDF || item == CG_I_LDD))
            o = operand_take(ctx, code, cur, g->operand_count - 1, 1);
        o->load_op = (uint8_t)item;
        if (item == CG_I_STRUCT)
            o->block_size = rd32(p + 1);
        return true;
    }
    default:
        return false;
    }
}

#endif
