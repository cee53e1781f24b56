// Inner interfaces of the x86-64 generator's floating-point part: xmm
// encoders, loads into xmm registers, floating arithmetic, negation and
// compares, conversions between every integer width and float and double,
// and the in-place updates of memory operands.
#ifndef ZK_CODEX86_ZKFLOAT_H
#define ZK_CODEX86_ZKFLOAT_H

#include "zkcodegen.h"

// Mandatory prefixes and opcodes (second byte after 0F) of the SSE forms.
enum {
    FP_PREFIX_PD = 0x66,
    FP_PREFIX_SD = 0xF2,
    FP_PREFIX_SS = 0xF3,
    FP_OP_MOVS_LOAD = 0x10,    // movss / movsd xmm, xmm/m
    FP_OP_MOVS_STORE = 0x11,   // movss / movsd m, xmm
    FP_OP_MOVAPS = 0x28,       // movaps xmm, xmm: a whole-register copy
    FP_OP_CVTSI2S = 0x2A,      // cvtsi2ss / cvtsi2sd xmm, r/m
    FP_OP_CVTTS2SI = 0x2C,     // cvttss2si / cvttsd2si r, xmm/m
    FP_OP_COMIS = 0x2F,        // comiss / comisd (66)
    FP_OP_XORP = 0x57,         // xorps / xorpd (66)
    FP_OP_ADD = 0x58,
    FP_OP_MUL = 0x59,
    FP_OP_CVTS2S = 0x5A,       // cvtss2sd (F3) / cvtsd2ss (F2)
    FP_OP_SUB = 0x5C,
    FP_OP_DIV = 0x5E,
    FP_OP_MOVD_TO_XMM = 0x6E,  // 66 [REX.W] 0F 6E: movd / movq xmm, r/m
    FP_OP_MOVD_FROM_XMM = 0x7E, // 66 [REX.W] 0F 7E: movd / movq r/m, xmm
    FP_SIGN_MASK_ALIGN = 16,   // the sign masks are 128-bit memory operands
    FP_SIGN_DOUBLE = 0,        // index of the mask bits below
    FP_SIGN_FLOAT = 1,
};

// Bits of the constants the floating code needs.
enum : uint64_t {
    FP_BITS_SIGN_DOUBLE = 0x8000000000000000ull,
    FP_BITS_SIGN_FLOAT = 0x80000000ull,
    FP_BITS_2P63_DOUBLE = 0x43E0000000000000ull,
    FP_BITS_2P63_FLOAT = 0x5F000000ull,
};

// Precision of a floating operand: double, float, or not told by the operand.
enum { FP_PREC_FLOAT = 0, FP_PREC_DOUBLE = 1, FP_PREC_UNKNOWN = -1 };

// prefix [REX with W, R for reg, B for rm] 0F op ModRM(C0 + reg, rm).
void sse_rr(uint8_t** cur, int prefix, bool w64, int op, int reg, int rm);
// xmm register dst := src. movaps writes the whole register: it neither
// waits for dst's old value (as movss/movsd between registers do) nor costs
// an execution slot where the processor renames it.
void xmm_copy(uint8_t** cur, int dst, int src);
// prefix [REX] 0F op with a memory operand (its load_op ignored).
void sse_mem(CompileContext* ctx, uint8_t* code, uint8_t** cur, int prefix, bool w64, int op, int reg,
             const CodegenOperand* m);
// x op= v for a floating value v (pooled constant, memory, xmm register, other); v is used up.
void sse_op_value(CompileContext* ctx, uint8_t* code, uint8_t** cur, int prefix, int opcode, int x, CodegenOperand* v,
                  bool dbl);
// The operand of the operand stack taken again when a register of it was
// spilled since it was taken (its value then comes back from the slot).
CodegenOperand* fp_retake(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o);
// True when xmm register x holds a register variable and must not be written.
bool xmm_protected(CompileContext* ctx, int x);
// Precision that an operand's form tells (xmm kind, load item, wide constant).
int fp_operand_precision(const CodegenOperand* o, bool constants_count);
// Writes the bits of a constant into xmm register x (xorps for zero).
void xmm_load_bits(CompileContext* ctx, uint8_t* code, uint8_t** cur, int x, uint64_t bits, bool dbl);
// Brings the operand's floating value into an xmm register of the caller
// (wanted, or any when 128), releases the operand's general registers and
// returns the register. With writable, the result is never a register
// variable's own register.
int xmm_take(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, bool dbl, int wanted,
             bool writable);
// The xmm register that holds the operand's value afterwards; a wanted
// register is written directly. The operand's registers are left to the caller.
int emit_load_xmm(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int wanted);

// A floating argument (an xmm value, a float or double load, or an item of
// kind 8 or 9).
bool fp_is_float_arg(const CodegenOperand* o, int type);
// Argument p (0-3) of the variadic part of a call: its value in both xmm p
// and the integer argument register of its position.
void emit_float_arg_both(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int p, int type);

// Items 78-81 and 83-86.
// target: the xmm register of the variable the result is stored into next, or 128.
void gen_op_float(CompileContext* ctx, uint8_t* code, uint8_t** cur, int item, int target);
// Items 82 and 87 (called by emit_unary_op).
void emit_float_negate(CompileContext* ctx, uint8_t* code, int item, uint8_t** cur);
// Items 108-119. A relation of the group other than the operands' precision
// (as cond_negate_table writes a negated <, <=, > or >=) also holds for
// unordered operands. A second jump field, when one is needed (!= as a
// branch), is returned in *second, else *second is 0.
int32_t emit_float_compare_branch(CompileContext* ctx, CodegenOperand* l, CodegenOperand* r, uint8_t* code,
                                  int item, uint8_t** cur, int mark, int branch, int32_t* second);

// Conversions with a floating side (from or to code 8 or 9).
void emit_convert_float(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int from, int to);
// A register with the operand's 32-bit value, bits 32-63 cleared.
int emit_zero_extend32(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o);

// Places a pool item of `size` bytes in the static data and returns its data
// position; alignment 16 gives a 16-aligned, 16-byte item; 0 when memory runs out.
int32_t pool_data_place(CompileContext* ctx, uint64_t bits, int size, int alignment);

// Item 16: [t] op= value at the type's width; the target address stays on the stack.
void gen_op_int(CompileContext* ctx, uint8_t* code, int op, int type, uint8_t** cur, const uint8_t* ir);

#endif
