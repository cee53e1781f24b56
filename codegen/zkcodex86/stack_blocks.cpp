// Blocks of the stack for variable-length arrays: allocated at a
// declaration, page by page so that no guard page is jumped over, and given
// back when the array's scope is left. The three stack-block callee ids of
// item 10 are written in place here, their argument already in rcx (64-bit)
// or eax (32-bit). A 64-bit function that allocates such blocks keeps rsp of
// its prologue in cg_vla_reg and addresses its frame from it.
#include <string.h>

#include "zkcodegen.h"

int32_t cg_vla_reg = R_NONE;
int32_t cg_vla_body;

bool is_stack_block_id(int32_t callee)
{
    return callee == ZK_IR_STACK_ALLOC || callee == ZK_IR_STACK_RESTORE || callee == ZK_IR_STACK_RESET;
}

int cg_frame_base(CompileContext* ctx, int64_t disp)
{
    if (!CG_32 && cg_vla_body && cg_vla_reg != R_NONE && disp >= ctx->codegen->outgoing_size)
        return cg_vla_reg;
    return R_SP;
}

static void put(uint8_t** cur, const uint8_t* bytes, int n)
{
    for (int i = 0; i < n; i++)
        cg_byte(cur, bytes[i]);
}

#if defined(_WIN64)

enum { STACK_BLOCK_ALIGN = 16 };

// rsp goes down by rcx raised to a multiple of 16, a page at a time, each page
// touched; rax receives the block's address above the outgoing area.
static void stack_alloc(CompileContext* ctx, uint8_t** cur)
{
    static const uint8_t round[] = {
        0x48, 0x83, 0xC1, STACK_BLOCK_ALIGN - 1,           // add rcx, 15
        0x48, 0x83, 0xE1, (uint8_t)-STACK_BLOCK_ALIGN,     // and rcx, -16
    };
    static const uint8_t loop[] = {
        0x48, 0x81, 0xF9, 0x00, 0x10, 0x00, 0x00,  // L: cmp rcx, page
        0x72, 20,                                  // jb T
        0x48, 0x81, 0xEC, 0x00, 0x10, 0x00, 0x00,  // sub rsp, page
        0x48, 0x85, 0x24, 0x24,                    // test [rsp], rsp
        0x48, 0x81, 0xE9, 0x00, 0x10, 0x00, 0x00,  // sub rcx, page
        0xEB, (uint8_t)-29,                        // jmp L
        0x48, 0x29, 0xCC,                          // T: sub rsp, rcx
        0x48, 0x85, 0x24, 0x24,                    // test [rsp], rsp
    };
    static_assert(CG_PAGE == 0x1000, "the probe loop steps by one page");
    put(cur, round, (int)sizeof round);
    put(cur, loop, (int)sizeof loop);
    int32_t o = ctx->codegen->outgoing_size;
    static const uint8_t lea8[] = {0x48, 0x8D, 0x44, 0x24};   // lea rax, [rsp + disp8]
    static const uint8_t lea32[] = {0x48, 0x8D, 0x84, 0x24};  // lea rax, [rsp + disp32]
    if (o <= 127) {
        put(cur, lea8, 4);
        cg_byte(cur, o);
    } else {
        put(cur, lea32, 4);
        cg_u32(cur, (uint32_t)o);
    }
}

// rsp := rcx - the outgoing area, which is where the block at rcx left it.
static void stack_restore(CompileContext* ctx, uint8_t** cur)
{
    int32_t o = ctx->codegen->outgoing_size;
    cg_byte(cur, 0x48);
    cg_byte(cur, 0x8D);
    if (o <= 128) {
        cg_byte(cur, 0x61);  // lea rsp, [rcx + disp8]
        cg_byte(cur, -o);
    } else {
        cg_byte(cur, 0xA1);  // lea rsp, [rcx + disp32]
        cg_u32(cur, (uint32_t)-o);
    }
}

bool gen_stack_block_call(CompileContext* ctx, uint8_t* code, uint8_t** cur, int32_t callee)
{
    if (!is_stack_block_id(callee))
        return false;
    if (cg_vla_reg == R_NONE) {
        codegen_internal_error(ctx, "stack block ERROR.", callee, (int32_t)(*cur - code), __LINE__);
        return true;
    }
    if (callee == ZK_IR_STACK_ALLOC) {
        stack_alloc(ctx, cur);
    } else if (callee == ZK_IR_STACK_RESTORE) {
        stack_restore(ctx, cur);
    } else {
        cg_byte(cur, 0x48);  // mov rsp, the prologue's rsp
        cg_byte(cur, 0x89);
        cg_byte(cur, 0xC4 + 8 * (cg_vla_reg & 7));
    }
    return true;
}

#else

int32_t cg_saved_below;

bool gen_stack_block_call(CompileContext* ctx, uint8_t* code, uint8_t** cur, int32_t callee)
{
    if (!is_stack_block_id(callee))
        return false;
    if (callee == ZK_IR_STACK_ALLOC) {
        gen32_call_alloca(ctx, code, cur);  // the size is in eax
        return true;
    }
    cg_esp_lowered = 1;
    if (callee == ZK_IR_STACK_RESTORE) {
        cg_byte(cur, 0x89);  // mov esp, eax: the block's address is where esp was left
        cg_byte(cur, 0xC4);
        return true;
    }
    // lea esp, [ebp - u - the registers the prologue pushed]
    gen32_esp_from_ebp(cur, -cg_frame_bias - cg_saved_below);
    return true;
}

#endif
