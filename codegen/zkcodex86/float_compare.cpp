// Compares of float and double values with comiss / comisd, as branches and
// as 0/1 values, true or false for unordered operands as IEEE defines: every
// relation is false for a NaN but !=; the negated relations that the front
// end writes in the other precision's group are true for a NaN.
#include <stdlib.h>
#include <string.h>

#include "zkfloat.h"

// Condition nibbles after comis a, b.
enum { CC_B = 0x2, CC_AE = 0x3, CC_E = 0x4, CC_NE = 0x5, CC_BE = 0x6, CC_A = 0x7, CC_P = 0xA, CC_NP = 0xB };

static int byte_reg_rex(int r)
{
    return r >= 8 ? 0x41 : r >= 4 ? 0x40 : 0;
}

static void set_cc(uint8_t** cur, int cc, int r)
{
    if (byte_reg_rex(r))
        cg_byte(cur, byte_reg_rex(r));
    cg_byte(cur, 0x0F);
    cg_byte(cur, 0x90 + cc);
    cg_byte(cur, 0xC0 + (r & 7));
}

// The precision that the operands tell, the item's own when they tell none;
// *told is set when a value that is no constant told it.
static bool compare_precision(const CodegenOperand* l, const CodegenOperand* r, bool item_double, bool* told)
{
    int p = fp_operand_precision(l, false);
    if (p == FP_PREC_UNKNOWN)
        p = fp_operand_precision(r, false);
    *told = p != FP_PREC_UNKNOWN;
    if (p == FP_PREC_UNKNOWN)
        p = fp_operand_precision(l, true);
    if (p == FP_PREC_UNKNOWN)
        p = fp_operand_precision(r, true);
    if (p == FP_PREC_UNKNOWN)
        return item_double;
    return p == FP_PREC_DOUBLE;
}

int32_t emit_float_compare_branch(CompileContext* ctx, CodegenOperand* l, CodegenOperand* r, uint8_t* code,
                                  int item, uint8_t** cur, int mark, int branch, int32_t* second)
{
    CodegenState* g = ctx->codegen;
    if (second)
        *second = 0;
    bool item_double = item >= ZK_IR_LE_DOUBLE;
    int rel = item - (item_double ? ZK_IR_LE_DOUBLE : ZK_IR_LE_FLOAT);
    operand_reload(ctx, code, cur, l);
    bool told = false;
    bool dbl = compare_precision(l, r, item_double, &told);
    bool unordered_true = rel <= 3 && told && dbl != item_double;
    int res = R_NONE;
    if (!branch) {
        // setcc needs a byte register: eax to ebx in 32-bit code.
        res = CG_32 ? reg_alloc_byte(ctx, code, cur) : reg_alloc(ctx, code, cur);
        if (res < 0)
            res = R_AX;
        emit_rr(cur, 32, 0x33, -1, res, res);
        regcache_clear(ctx, res);
    }
    // comis a, b sets CF for a < b, ZF for a == b, all three with PF when
    // unordered; ja and jae are false there, jb and jbe true.
    CodegenOperand* a = l;
    CodegenOperand* b = r;
    int cc;
    switch (rel) {
    case 0: // <=
        cc = unordered_true ? CC_BE : CC_AE;
        if (!unordered_true)
            a = r, b = l;
        break;
    case 1: // >=
        cc = unordered_true ? CC_BE : CC_AE;
        if (unordered_true)
            a = r, b = l;
        break;
    case 2: // <
        cc = unordered_true ? CC_B : CC_A;
        if (!unordered_true)
            a = r, b = l;
        break;
    case 3: // >
        cc = unordered_true ? CC_B : CC_A;
        if (unordered_true)
            a = r, b = l;
        break;
    default:
        cc = rel == 4 ? CC_E : CC_NE;
        if (l->load_op && !r->load_op)
            a = r, b = l;
        break;
    }
    int prefix = dbl ? FP_PREFIX_PD : 0;
    int x = xmm_take(ctx, code, cur, a, dbl, R_NONE, false);
    b = fp_retake(ctx, code, cur, b);  // a register spilled while a was loaded
    if (b->load_op == (dbl ? CG_I_LDD : CG_I_LDF)) {
        sse_mem(ctx, code, cur, prefix, false, FP_OP_COMIS, x, b);
        operand_release_regs(ctx, b);
    } else {
        int y = xmm_take(ctx, code, cur, b, dbl, R_NONE, false);
        sse_rr(cur, prefix, false, FP_OP_COMIS, x, y);
        reg_free_xmm(ctx, y);
    }
    reg_free_xmm(ctx, x);
    g->operand_count -= 2;
    if (branch) {
        if (rel == 4) {
            // Unordered skips the je.
            cg_byte(cur, 0x70 + CC_P);
            cg_byte(cur, mark == CG_MARK_NEAR ? 6 : 2);
            return emit_jcc(code, cur, CC_E, mark);
        }
        int32_t at = emit_jcc(code, cur, cc, mark);
        if (rel == 5) {
            if (second)
                *second = emit_jcc(code, cur, CC_P, mark);
            else
                codegen_internal_error(ctx, "float compare ERROR.", item, (int32_t)(*cur - code), __LINE__);
        }
        return at;
    }
    if (rel == 4) {
        cg_byte(cur, 0x70 + CC_P);
        cg_byte(cur, byte_reg_rex(res) ? 4 : 3);
        set_cc(cur, CC_E, res);
    } else if (rel == 5) {
        set_cc(cur, CC_NE, res);
        cg_byte(cur, 0x70 + CC_NP);
        cg_byte(cur, byte_reg_rex(res) ? 3 : 2);
        if (byte_reg_rex(res))
            cg_byte(cur, byte_reg_rex(res));
        cg_byte(cur, 0xB0 + (res & 7));
        cg_byte(cur, 1);
    } else {
        set_cc(cur, cc, res);
    }
    CodegenOperand v = op_reg(res);
    operand_push(ctx, &v);
    return 0;
}

