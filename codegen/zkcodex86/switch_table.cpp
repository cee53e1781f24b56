// The switch's machine code: the indexed jump of item 13 through a table of
// absolute code addresses, and the tables placed behind the function's code,
// each covered by one run of the relocation list.
#include <string.h>

#include "zkcodegen.h"

// mov r64, imm64 and jmp r/m64 (FF /4): the ModRM bytes of /4 for the three address forms.
enum {
    CG_REX_W = 0x48,
    CG_REX_WB = 0x49,
    CG_MOV_IMM64 = 0xB8,
    CG_JMP_INDIRECT = 0xFF,
    CG_JMP_MOD00 = 0x20,
    CG_JMP_MOD01 = 0x60,
    CG_JMP_MOD10 = 0xA0,
    CG_JMP_WIDTH = 32,
};

static int32_t read32(const uint8_t* p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

// Notes the code position of the table address at `placeholder` for the
// switch item at x; it is written when the table is placed.
static void switch_table_site(CompileContext* ctx, SwitchGen* s, int32_t x, int32_t placeholder)
{
    if (s->next >= 4 * s->jump_count && s->next >= 0) {
        SwitchRecord* sr = (SwitchRecord*)(s->jump_records + s->next);
        sr->position = placeholder;
        sr->ir_offset = x + 1 + read32(s->ir + x + 1);
        s->next -= 2;
    } else {
        codegen_internal_error(ctx, "switch ERROR.", x, placeholder, __LINE__);
    }
}

void gen_switch_jump(CompileContext* ctx, uint8_t* code, uint8_t** cur, SwitchGen* s, int32_t x)
{
    CodegenState* g = ctx->codegen;
    int k = g->operand_count - 1;
    if (k < 0) {
        codegen_internal_error(ctx, "switch ERROR.", x, (int32_t)(*cur - code), __LINE__);
        return;
    }
    CodegenOperand* o = operand_take(ctx, code, cur, k, 1);
    int index = emit_move64(ctx, code, cur, o, R_NONE, 0, R_NONE);
    g->operand_count = k;
    if (CG_32) {
        // jmp dword [index * 4 + table]: the table's address is the displacement.
        cg_byte(cur, CG_JMP_INDIRECT);
        cg_byte(cur, CG_JMP_MOD00 + 4);
        cg_byte(cur, 0x80 + 8 * index + 5);
        int32_t placeholder = (int32_t)(*cur - code);
        cg_u32(cur, 0);
        switch_table_site(ctx, s, x, placeholder);
        reg_free(ctx, index);
        return;
    }
    int table = reg_alloc(ctx, code, cur);
    if (table < 0 || table == index) {
        codegen_internal_error(ctx, "switch ERROR.", x, (int32_t)(*cur - code), __LINE__);
        reg_free(ctx, index);
        return;
    }
    // mov table, imm64: the table's address, written when the table is placed.
    cg_byte(cur, table >= 8 ? CG_REX_WB : CG_REX_W);
    cg_byte(cur, CG_MOV_IMM64 + (table & 7));
    int32_t placeholder = (int32_t)(*cur - code);
    cg_u64(cur, 0);
    switch_table_site(ctx, s, x, placeholder);
    // jmp qword [table + index * 8]
    CodegenOperand m = op_reg(table);
    m.index = (uint8_t)index;
    m.scale = CG_SWITCH_ENTRY;
    emit_modrm_insn(ctx, code, cur, R_NONE, &m, CG_JMP_MOD00, CG_JMP_MOD01, CG_JMP_MOD10, 0, CG_JMP_INDIRECT, 0,
                    CG_JMP_WIDTH);
    reg_free(ctx, table);
    reg_free(ctx, index);
}

void gen_switch_tables(CompileContext* ctx, ByteBuffer* code, FunctionRecord* f, CodeRecord* cr, const SwitchGen* s,
                       const int32_t* code_pos_table)
{
    CodegenState* g = ctx->codegen;
    int32_t count = f->table_word_count;
    if (count <= 0)
        return;
    if ((int64_t)code->length + (int64_t)CG_SWITCH_ENTRY * count > code->capacity) {
        codegen_internal_error(ctx, "switch ERROR.", count, code->length, __LINE__);
        return;
    }
    int32_t start = code->length;
    uint8_t* base = (uint8_t*)code->data;
    for (int32_t r = 4 * s->len - 2; r > s->next; r -= 2) {
        SwitchRecord* sr = (SwitchRecord*)(s->jump_records + r);
        int64_t bytes = (int64_t)sr->ir_offset - s->len;  // 4 bytes per IR table word
        if (bytes < 0 || bytes % 4 || bytes / 4 >= count) {
            codegen_internal_error(ctx, "switch ERROR.", sr->ir_offset, sr->position, __LINE__);
            continue;
        }
        cg_list_add(ctx, &g->relocs, sr->position, CG_STEP_RELOCS, __LINE__);
        int64_t at = (int64_t)start + bytes * (CG_SWITCH_ENTRY / 4);
        memcpy(base + sr->position, &at, CG_SWITCH_ENTRY);
    }
    for (int32_t k = 0; k < count; k++) {
        int32_t target = read32(s->ir + s->len + 4 * k);
        bool reached = target == s->len || (target >= 0 && target < s->len && s->label_marks[target] == s->reached);
        int64_t pos = reached ? code_pos_table[target] : -1;
        if (pos < 0) {
            codegen_internal_error(ctx, "switch ERROR.", target, start, __LINE__);
            pos = 0;
        }
        memcpy(base + start + CG_SWITCH_ENTRY * k, &pos, CG_SWITCH_ENTRY);
    }
    cg_list_add(ctx, &g->relocs, (int32_t)(CG_RELOC_RUN | (uint32_t)count), CG_STEP_RELOCS, __LINE__);
    cg_list_add(ctx, &g->relocs, start, CG_STEP_RELOCS, __LINE__);
    code->length = start + CG_SWITCH_ENTRY * count;
    cr->table_word_count = count;
}
