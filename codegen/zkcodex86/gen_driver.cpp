// Entry of the built-in code generator: generates every function of a compile
// into one code buffer, then applies the label fixups between functions; and
// the generator's internal-error report.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zkcodegen.h"
#include "zkstatements.h"

int32_t cg_srcpos;
int32_t cg_funcpos;
int32_t cg_errpos;
int cg_report_quiet;

static const char kGeneratorName[] = "zkcodex86";

void codegen_out_of_memory(CompileContext* ctx, int line)
{
    ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, line, 0, 0, 0, -1);
}

void codegen_internal_error(CompileContext* ctx, const char* text, int64_t value, int32_t position, int line)
{
    if (cg_report_quiet)
        return;
    char buffer[1024];
    snprintf(buffer, sizeof buffer, "  %s  val=%d, srcpos=%x, funcpos=%x, errpos=%x", text, (int)value,
             (unsigned)cg_srcpos, (unsigned)cg_funcpos, (unsigned)position);
    int report_line = -1;
    CodegenState* g = ctx->codegen;
    if (g && g->current_function && zk_sym_valid(ctx, g->current_function->function)) {
        uint32_t place = zk_sym(ctx, g->current_function->function)->file_line;
        ctx->current_file = (int32_t)(place & 0xFFF);
        report_line = (int)(place >> 12);
    }
    ZK_compile_err(ZK_MSG_INTERNAL, ctx, (int64_t)(intptr_t)kGeneratorName, line, (int64_t)(intptr_t)buffer, 0,
                   report_line);
}

enum : uint32_t { ADJUST_IMM_SHIFT = 5, ADJUST_IMM_MASK = 0xFFFFu << ADJUST_IMM_SHIFT };

ZKAPI void ZK_STD ZK_adjust_address(uint32_t* words, uint64_t address, int add)
{
    if (add) {
        uint64_t old = 0;
        for (int i = 0; i < 4; i++)
            old |= (uint64_t)((words[i] & ADJUST_IMM_MASK) >> ADJUST_IMM_SHIFT) << (16 * i);
        address += old;
    }
    for (int i = 0; i < 4; i++)
        words[i] = (words[i] & ~ADJUST_IMM_MASK) | (uint32_t)(((address >> (16 * i)) & 0xFFFF) << ADJUST_IMM_SHIFT);
}

int32_t cg_function_code_position(CompileContext* ctx, int32_t id)
{
    CodegenState* g = ctx->codegen;
    if (!g)
        return -1;
    int n = g->code_record_count < ctx->function_record_count ? g->code_record_count : ctx->function_record_count;
    int32_t i = cg_function_record_find(ctx, id, false);
    return i >= 0 && i < n ? g->code_records[i].code_position : -1;
}

static void store_sized(uint8_t* p, int64_t v, int size)
{
    if (size == 1 || size == 2 || size == 4 || size == 8)
        memcpy(p, &v, (size_t)size);  // little-endian: the low bytes
}

static int64_t load_sized(const uint8_t* p, int size)
{
    int64_t v = 0;
    if (size == 1)
        v = (int8_t)p[0];
    else if (size == 2)
        v = (int16_t)(p[0] | p[1] << 8);
    else if (size == 4) {
        int32_t x;
        memcpy(&x, p, 4);
        v = x;
    } else if (size == 8)
        memcpy(&v, p, 8);
    return v;
}

// Resolves the references to functions that had no code when they were written.
static void apply_label_fixups(CompileContext* ctx, ByteBuffer* code)
{
    CodegenState* g = ctx->codegen;
    for (int i = 0; i < g->label_fixup_count; i++) {
        LabelFixup* lf = &g->label_fixups[i];
        if (lf->position < 0 || lf->position + lf->size > code->length)
            continue;
        uint8_t* field = (uint8_t*)code->data + lf->position;
        if (lf->function != -1) {
            int32_t target = cg_function_code_position(ctx, lf->function);
            if (target >= 0) {
                int64_t v = (int64_t)lf->addend + target;
                if (!lf->absolute)
                    v -= lf->position + lf->size;
                store_sized(field, v, lf->size);
            }
        }
        if (lf->function2 != -1) {
            int32_t target = cg_function_code_position(ctx, lf->function2);
            if (target >= 0) {
                int64_t v = (int64_t)lf->addend2 + target;
                if (!lf->absolute)
                    v -= lf->position + lf->size;
                store_sized(field, load_sized(field, lf->size) - v, lf->size);
            }
        }
    }
}

// The static data follows the code and the constants. The code is padded
// with int3 so that they end on a cache line: a store into a line that holds
// instructions makes the processor discard everything it has fetched.
static void pad_to_data_line(CompileContext* ctx, ByteBuffer* code)
{
    if (ctx->static_data_size <= 0)
        return;
    int64_t end = (int64_t)code->length + ctx->constant_area_used;
    int pad = (int)((CG_DATA_LINE - end % CG_DATA_LINE) % CG_DATA_LINE);
    if (!pad)
        return;
    if (!cg_code_room(ctx, code, pad))
        return;
    memset(code->data + code->length, 0xCC, (size_t)pad);
    code->length += pad;
}

void gen_unit(CompileContext* ctx, StartFunctionBuilder start, ByteBuffer* code, void* asm_library)
{
    uint8_t* analysis = gen_function_list(ctx, start, gen_function, code, asm_library);
    if (!analysis)
        return;
#if !defined(_WIN64)
    gen32_append_support(ctx, code);
#endif
    apply_label_fixups(ctx, code);
    pad_to_data_line(ctx, code);
    free(analysis);
    CodegenState* g = ctx->codegen;
    free(g->operands);
    g->operands = NULL;
    g->operand_count = g->operand_capacity = 0;
    free(g->float_pool);
    g->float_pool = NULL;
    g->float_pool_count = 0;
    free(g->double_pool);
    g->double_pool = NULL;
    g->double_pool_count = 0;
}

// Room for a code record of every function and of the start-up function, taken at once: grown
// by doubling, the table would be copied while the code of half the functions is live. Room
// not taken here is asked for again, and reported, record by record.
static void code_records_reserve(CompileContext* ctx, int count)
{
    CodegenState* g = ctx->codegen;
    if (count <= g->code_record_capacity)
        return;
    CodeSummary* p = (CodeSummary*)cg_realloc(g->code_records, (size_t)count * sizeof(CodeSummary));
    if (!p)
        return;
    g->code_records = p;
    g->code_record_capacity = count;
}

// Room for the label fixups of the calls of functions not yet generated, taken at once by the
// IR's length: grown by doubling, the list was copied while the first function's code was
// written (80,000 calls in main of the functions shape). Pages never reached are never touched;
// room not taken here is asked for again where a fixup is added.
static void label_fixups_reserve(CompileContext* ctx)
{
    CodegenState* g = ctx->codegen;
    int64_t count = ctx->main_ir.length / CG_IR_PER_LABEL_FIXUP;
    if (count <= g->label_fixup_capacity || count * (int64_t)sizeof(LabelFixup) > INT32_MAX)
        return;
    LabelFixup* p = (LabelFixup*)cg_realloc_used(g->label_fixups, (size_t)count * sizeof(LabelFixup),
                                                 (size_t)g->label_fixup_count * sizeof(LabelFixup));
    if (!p)
        return;
    g->label_fixups = p;
    g->label_fixup_capacity = (int32_t)count;
}

// Asks the processor to fetch the start of a function's IR, which the
// front end wrote long before, while the function before it is generated.
static void ir_prefetch(CompileContext* ctx, const FunctionRecord* f)
{
    if (f->ir_start < 0 || f->ir_length <= 0 || (int64_t)f->ir_start + f->ir_length > ctx->main_ir.length)
        return;
    const char* p = ctx->main_ir.data + f->ir_start;
    int32_t n = f->ir_length < CG_PREFETCH_BYTES ? f->ir_length : CG_PREFETCH_BYTES;
    for (int32_t k = 0; k < n; k += 64)
        __builtin_prefetch(p + k);
}

uint8_t* gen_function_list(CompileContext* ctx, StartFunctionBuilder start, FunctionGenerator gen,
                           ByteBuffer* code, void* asm_library)
{
    if (ctx->function_record_count <= 0)
        return NULL;
    if (!cg_state(ctx)) {
        codegen_out_of_memory(ctx, __LINE__);
        return NULL;
    }
    void* listing = NULL;
    uint8_t* analysis = listing_record_new(ctx, &listing);
    if (!analysis) {
        codegen_out_of_memory(ctx, __LINE__);
        return NULL;
    }
    int count = ctx->function_record_count;
    code_records_reserve(ctx, count + 1);
    label_fixups_reserve(ctx);
    for (int i = 0; i < count; i++) {
        if (i + 1 < count)
            ir_prefetch(ctx, &ctx->function_records[i + 1]);
        gen_function_call(ctx, gen, &ctx->function_records[i], analysis, listing, code, asm_library);
    }
    if (start) {
        start(ctx);
        if (ctx->function_record_count > count) {
            free(analysis);
            analysis = listing_record_new(ctx, &listing);
            if (!analysis) {
                codegen_out_of_memory(ctx, __LINE__);
                return NULL;
            }
            gen_function_call(ctx, gen, &ctx->function_records[count], analysis, listing, code, asm_library);
        }
    }
    return analysis;
}

void gen_function_call(CompileContext* ctx, FunctionGenerator gen, FunctionRecord* f, uint8_t* analysis,
                       void* listing, ByteBuffer* code, void* asm_library)
{
    CodeRecord cr;
    if (!func_code_record_new(ctx, f, &cr))
        return;
    int32_t at = ctx->codegen->code_record_count - 1;
    uint8_t* jump_marks = NULL;
    int32_t* jump_records = NULL;
    int32_t* code_pos_table = NULL;
    FrameStats stats;
    RegCandidate* candidates = gen_frame_layout(ctx, code, f, &cr, analysis, &jump_marks, &jump_records,
                                                &code_pos_table, &stats, asm_library);
    // Calls of the function from its own code find its position in the table.
    code_summary_update(&ctx->codegen->code_records[at], &cr);
    int32_t index = listing_record_append(ctx);
    gen(ctx, code, f, &cr, analysis, jump_marks, jump_records, code_pos_table, candidates, &stats,
        index >= 0 ? ctx->codegen->listings + index : listing, asm_library);
    regstate_save(ctx, &cr, index);
    code_summary_update(&ctx->codegen->code_records[at], &cr);
    ir_release_done(ctx, f);
}

StartupEntryFn cg_startup_entry;

// The start-up function is built from the start-up IR and the static
// initialisers by the front end.
void start_function_build(CompileContext* ctx)
{
    for (int i = 0; i < ctx->data_fixup_count; i++) {
        DataFixup* d = &ctx->data_fixups[i];
        if (!(d->position & (ZK_DFIX_FUNCTION | ZK_DFIX_DATA)))
            continue;
        ZK_compile_function_set_extern(ctx, &d->value, 0, -1);
        if ((d->value & (int32_t)ZK_DFIX_DATA) && cg_startup_entry)
            cg_startup_entry(ctx, d->value & ~(int32_t)ZK_DFIX_DATA, d->extra);
    }
    ctx->frame_size_counter = (ctx->frame_size_counter + 3) & ~3;
    startup_function_build(ctx);
}
