// External blocks (item 14): the records that the assembler library wrote
// for an inline assembler block, relocated in the pre-pass and turned into
// machine code by the encoder object of the code library. The encoder is
// member 1 of the code library that the assembler library holds as its
// member 1; without it no block can be generated.
#include "zkcodegen.h"

enum {
    CG_LIBRARY_MEMBER_CODE = 1,       // the assembler library's code library
    CG_CODE_MEMBER_ENCODER = 1,       // the code library's encoder object
    CG_ENCODER_SLOT_GENERATE = 2,     // block generation
    CG_ENCODER_SLOT_RELOCATE = 4,     // relocation of one operand of a record
    CG_BLOCK_OPERANDS = 4,            // operands per record
    CG_BLOCK_RECORD_HEAD = 4,         // bytes before a record's operands
    CG_BLOCK_CODE_PER_BYTE = 16,      // code room made per payload byte
};

typedef void (*RelocateFn)(void* encoder, CompileContext* ctx, uint8_t** cursor, int32_t data_base);
typedef void (*GenerateFn)(void* encoder, CompileContext* ctx, ByteBuffer* code, uint8_t* payload, int32_t zero,
                           int32_t length, uint8_t** cursor, uint8_t* ir, int32_t* code_pos_table,
                           uint8_t* jump_marks, int32_t* jump_records, int32_t* jump_count, void* listing);

static void* member(void* object, int n)
{
    return object ? ((void**)object)[n] : NULL;
}

// Slot n of an object, or NULL without the object or the slot.
static void* slot(void* object, int n)
{
    return object && *(void***)object ? (*(void***)object)[n] : NULL;
}

void* cg_block_encoder(void* asm_library)
{
    return member(member(asm_library, CG_LIBRARY_MEMBER_CODE), CG_CODE_MEMBER_ENCODER);
}

void ir_walk_callback(CompileContext* ctx, uint8_t* payload, int32_t length, int32_t data_base, void* encoder)
{
    if (!encoder)
        return;
    RelocateFn relocate = (RelocateFn)slot(encoder, CG_ENCODER_SLOT_RELOCATE);
    if (!relocate)
        return;  // the generation reports the encoder that lacks its operations
    uint8_t* end = payload + length;
    uint8_t* cursor = payload + CG_BLOCK_RECORD_HEAD;
    while (cursor < end) {
        uint8_t* before = cursor;
        for (int i = 0; i < CG_BLOCK_OPERANDS; i++)
            relocate(encoder, ctx, &cursor, data_base);
        // An encoder that does not move on would hold the walk for ever.
        if (cursor <= before) {
            codegen_internal_error(ctx, "external block relocation ERROR.", length, cg_errpos, __LINE__);
            return;
        }
        cursor += CG_BLOCK_RECORD_HEAD;
    }
}

int64_t cg_block_room(int32_t length)
{
    return CG_ITEM_ROOM + (int64_t)CG_BLOCK_CODE_PER_BYTE * (length > 0 ? length : 0);
}

bool gen_external_block(CompileContext* ctx, void* encoder, const ExternalBlockGen* b, uint8_t** cur)
{
    GenerateFn generate = (GenerateFn)slot(encoder, CG_ENCODER_SLOT_GENERATE);
    if (!generate || !slot(encoder, CG_ENCODER_SLOT_RELOCATE)) {
        codegen_internal_error(ctx, "external block without an encoder.", b->length, cg_errpos, __LINE__);
        return true;
    }
    uint8_t* before = *cur;
    generate(encoder, ctx, b->code, b->payload, 0, b->length, cur, b->ir, b->code_pos_table, b->jump_marks,
             b->jump_records, b->jump_count, b->listing);
    if (*cur < before || *cur > b->limit) {
        *cur = before;
        codegen_internal_error(ctx, "external block code ERROR.", b->length, cg_errpos, __LINE__);
        return false;
    }
    return true;
}
