// The end-of-compile link step: hands the unit's IR to the code generator,
// lays out the code piece (code, padding, constant data), resolves the
// addresses that the static data holds and builds the relocation list.
#include <stdlib.h>
#include <string.h>

#include "zklink.h"
#include "zkinternal.h"
#include "libsrc.h"
#include "zkir.h"
#include "zkcodegen.h"

ZkGenUnitFn zk_gen_unit_hook;

static bool list_push(ZkIntList* l, int32_t v, int step)
{
    if (l->count >= l->capacity && !ZK_growRealloc((void**)&l->data, l->count, &l->capacity, 1, 4, step))
        return false;
    l->data[l->count++] = v;
    return true;
}

static int32_t read32(const char* p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

static void write32(char* p, int32_t v) { memcpy(p, &v, 4); }

// Adds to a pointer-sized slot.
static void add_to_slot(char* p, int64_t add, int pointer_size)
{
    if (pointer_size == 8) {
        int64_t v;
        memcpy(&v, p, 8);
        v += add;
        memcpy(p, &v, 8);
    } else {
        write32(p, (int32_t)(read32(p) + add));
    }
}

// An ARM group of four instruction words whose 16-bit immediates (bits 5 to
// 20, first word lowest) hold a 64-bit value: the value grows by add. A
// group whose first word has bit 31 set holds no such value.
static void arm_add_to_immediates(char* p, int64_t add)
{
    uint32_t w[4];
    memcpy(w, p, sizeof w);
    if (w[0] & 0x80000000u)
        return;
    uint64_t v = 0;
    for (int k = 0; k < 4; k++)
        v |= (uint64_t)((w[k] >> ZK_ARM_IMM_SHIFT) & 0xFFFF) << (16 * k);
    v += (uint64_t)add;
    for (int k = 0; k < 4; k++)
        w[k] = (w[k] & ~(0xFFFFu << ZK_ARM_IMM_SHIFT)) | (uint32_t)((v >> (16 * k)) & 0xFFFF) << ZK_ARM_IMM_SHIFT;
    memcpy(p, w, sizeof w);
}

// Code position of the function whose IR start is id (last record first), -1 when none.
static int32_t function_code_position(CompileContext* ctx, int32_t id)
{
    int32_t i = cg_function_record_find(ctx, id, true);
    return i >= 0 && i < ctx->code_record_count ? ctx->code_records[i].code_position : -1;
}

// Symbol of the function whose IR start is id, 0 when none.
static int32_t function_symbol(CompileContext* ctx, int32_t id)
{
    int32_t i = cg_function_record_find(ctx, id, true);
    return i >= 0 ? ctx->function_records[i].function : 0;
}

ZKAPI int ZK_STD ZK_compile_get_asmcode_pos_frvmcode(CompileContext* ctx, int ir_position)
{
    if (!ctx)
        return -1;
    if (ctx->settings.target_cpu == ZK_CPU_VM)
        return ir_position;
    return function_code_position(ctx, ir_position);
}

// The leading start-up call: aimed at the start-up function (at IR position
// begin_at), or made no-ops when there is no start-up work.
static void link_startup_call(CompileContext* ctx, int begin_at)
{
    ByteBuffer* ir = &ctx->main_ir;
    if (!ctx->entry_function)
        return;
    if (begin_at >= 0) {
        if (ir->length >= ZK_STARTUP_TARGET_AT + 4)
            write32(ir->data + ZK_STARTUP_TARGET_AT, begin_at);
    } else if (ir->length > ZK_STARTUP_CALL_END) {
        memset(ir->data + ZK_STARTUP_CALL_FROM, ZK_IR_NOP, ZK_STARTUP_CALL_END - ZK_STARTUP_CALL_FROM);
    }
}

// The pre-pass of one function for the vm target: data references placed,
// externs bound; the IR stays the code.
static void vm_prepass(CompileContext* ctx, FunctionRecord* f, int32_t data_base)
{
    uint8_t* marks = (uint8_t*)calloc((size_t)f->ir_length + 4, 1);
    if (!marks) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_VM_PREPASS, 0, 0, 0, -1);
        return;
    }
    FrameStats stats;
    gen_prepass(ctx, f, data_base, marks, NULL, &stats, libsrc_asm_library);
    free(marks);
}

// The vm target's code is its IR, after the pre-pass of every function and
// of the start-up function.
static bool generate_vm(CompileContext* ctx)
{
    if (!cg_state(ctx)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_VM_PREPASS, 0, 0, 0, -1);
        return false;
    }
    int count = ctx->function_record_count;
    for (int i = 0; i < count; i++)
        vm_prepass(ctx, &ctx->function_records[i], ctx->constant_area_used);
    start_function_build(ctx);
    if (ctx->function_record_count > count)
        vm_prepass(ctx, &ctx->function_records[count], ctx->constant_area_used);
    free(ctx->code.data);
    ctx->code = ctx->main_ir;
    memset(&ctx->main_ir, 0, sizeof ctx->main_ir);
    merge_into_root_context(ctx, 0);
    return true;
}

// Slot 0 of the code library of zkcode.cpp: (object, context, start-up
// callback, code buffer, assembler library), as gen_unit.
static void library_gen_unit(CompileContext* ctx, ZkStartupBuildFn startup, ByteBuffer* code, void* asm_library)
{
    typedef void (*GenerateFn)(void*, CompileContext*, ZkStartupBuildFn, ByteBuffer*, void*);
    void* library = libsrc_code_library;
    ((GenerateFn)(*(void***)library)[ZK_CODE_LIBRARY_GENERATE])(library, ctx, startup, code, asm_library);
}

static bool generate(CompileContext* ctx)
{
    if (ctx->settings.target_cpu == ZK_CPU_VM)
        return generate_vm(ctx);
    ByteBuffer out = { NULL, 0, 0 };
    // The machine code mostly comes to less than its IR: that room, taken at once, is not copied
    // while the IR of every function is live.
    zk_buffer_reserve(&out, ctx->main_ir.length, ZK_STEP_CODE_BUFFER);
    ZkGenUnitFn gen = zk_gen_unit_hook ? zk_gen_unit_hook : libsrc_code_library ? library_gen_unit : gen_unit;
    gen(ctx, start_function_build, &out, libsrc_asm_library);
    if (!codegen_hand_over_tables(ctx))
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
    merge_into_root_context(ctx, 0);
    free(ctx->label_fixups);
    ctx->label_fixups = NULL;
    ctx->label_fixup_count = ctx->label_fixup_capacity = 0;
    free(ctx->main_ir.data);
    memset(&ctx->main_ir, 0, sizeof ctx->main_ir);
    free(ctx->code.data);
    ctx->code = out;
    return true;
}

// Pads the code to the alignment of the code piece's end; returns U.
static int pad_code(CompileContext* ctx, int h)
{
    ByteBuffer* code = &ctx->code;
    int64_t align = ctx->code_alignment > 0 ? ctx->code_alignment : 1;
    int64_t sum = (int64_t)code->length + h;
    int pad = (int)((sum + align - 1) / align * align - sum);
    if (pad) {
        if (!zk_buffer_reserve(code, pad, ZK_CODE_PAD_STEP)) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_CODE_PAD, 0, 0, 0, -1);
        } else {
            memset(code->data + code->length, 0, (size_t)pad);
            code->length += pad;
        }
    }
    return code->length;
}

// Stores v in a data slot of the given size.
static void store_sized(char* p, int32_t v, int size)
{
    if (size >= 4)
        write32(p, v);
    else if (size == 2)
        memcpy(p, &v, 2);
    else if (size == 1)
        *p = (char)v;
}

static int slot_width(int size) { return size >= 4 ? 4 : size == 2 ? 2 : 1; }

static void resolve_data_fixups(CompileContext* ctx, int64_t base, int u, int h)
{
    for (int i = 0; i < ctx->data_fixup_count; i++) {
        DataFixup* f = &ctx->data_fixups[i];
        uint32_t p = f->position & ZK_DFIX_POSITION;
        int kind = f->position & (ZK_DFIX_FUNCTION | ZK_DFIX_DATA) ? 1 : 0;
        int width = kind ? slot_width(f->size) : 4;
        if ((int64_t)p + width > ctx->init_data_length) {
            ZK_compile_err(ZK_MSG_INTERNAL, ctx, (int64_t)(intptr_t)"finish_compile_link", __LINE__,
                           (int64_t)(intptr_t)"data fixup outside the initialised data", 0, -1);
            continue;
        }
        char* slot = ctx->init_data + p;
        if (!kind) {
            write32(slot, (int32_t)(read32(slot) + base + u));
            continue;
        }
        int32_t v = f->value;
        if ((f->position & ZK_DFIX_FUNCTION) && ctx->settings.target_cpu != ZK_CPU_VM) {
            int32_t id = v;
            v = function_code_position(ctx, id);
            if (v < 0) {
                // A pointer to a function that has no code would point in front of the image.
                ZK_compile_err(ZK_MSG_NO_LIBRARY_FUNCTION, ctx, function_symbol(ctx, id), 0, 0, 0, -1);
                continue;
            }
        } else if (!(f->position & ZK_DFIX_FUNCTION))
            v = v + u + h;
        store_sized(slot, (int32_t)(base + v), f->size);
    }
}

// Offset from the code base of the slot of a data fixup; -1 when no range holds it.
static int64_t data_slot_offset(CompileContext* ctx, uint32_t p, int u, int h, int* range)
{
    int64_t start = 0;
    for (int r = 0; r < ctx->init_range_count; r++) {
        InitRange* g = &ctx->init_ranges[r];
        if (p >= start && p < start + g->length) {
            *range = r;
            return g->offset + (p - start) + u + h;
        }
        start += g->length;
    }
    return -1;
}

static void data_relocations(CompileContext* ctx, int u, int h)
{
    int ps = ctx->target.pointer_size > 0 ? ctx->target.pointer_size : (int)sizeof(void*);
    bool vm = ctx->settings.target_cpu == ZK_CPU_VM;
    bool arm = ctx->settings.target_cpu == ZK_CPU_ARM;
    for (int i = 0; i < ctx->data_fixup_count; i++) {
        DataFixup* f = &ctx->data_fixups[i];
        if (vm && (f->position & ZK_DFIX_FUNCTION))
            continue;
        int range = -1;
        int64_t first = data_slot_offset(ctx, f->position & ZK_DFIX_POSITION, u, h, &range);
        if (first < 0)
            continue;
        int run = 1;
        for (int k = i + 1; k < ctx->data_fixup_count; k++) {
            DataFixup* g = &ctx->data_fixups[k];
            if (vm && (g->position & ZK_DFIX_FUNCTION))
                break;
            int r2 = -1;
            int64_t next = data_slot_offset(ctx, g->position & ZK_DFIX_POSITION, u, h, &r2);
            if (r2 != range || next != first + (int64_t)run * ps)
                break;
            run++;
        }
        bool ok;
        if (run >= ZK_RELOC_RUN_MIN) {
            uint32_t head = (uint32_t)run | (arm ? 0xC0000000u : (uint32_t)ZK_RELOC_RUN);
            ok = list_push(&ctx->reloc_list, (int32_t)head, ZK_RELOC_STEP) &&
                 list_push(&ctx->reloc_list, (int32_t)first, ZK_RELOC_STEP);
            i += run - 1;
        } else {
            ok = list_push(&ctx->reloc_list, (int32_t)(arm ? (first | 0x40000000) : first), ZK_RELOC_STEP);
        }
        if (!ok)
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_DATA_RELOC, 0, 0, 0, -1);
    }
}

// Adds the code base to every slot that the relocation list names so far.
static void relocate_list_slots(CompileContext* ctx, int64_t base, int ps)
{
    int limit = ctx->code.length;
    const ZkIntList* l = &ctx->reloc_list;
    for (int i = 0; i < l->count; i++) {
        int32_t e = l->data[i];
        int32_t count = 1, first = e & 0x3FFFFFFF;
        if (e < 0) {
            if (i + 1 >= l->count)
                break;
            count = e & 0x3FFFFFFF;
            first = l->data[++i];
        }
        for (int32_t k = 0; k < count; k++) {
            int64_t at = (int64_t)first + (int64_t)k * ps;
            if (at >= 0 && at + ps <= limit)
                add_to_slot(ctx->code.data + at, base, ps);
        }
    }
}

void finish_compile_link(CompileContext* ctx)
{
    if (!ctx || ctx->settings.builtin_header_flag)
        return;
    int file = ctx->current_file, line = ctx->current_line;
    if (ctx->settings.library_compile)
        link_publish_exports(ctx);
    link_libraries(ctx);
    if (ctx->root->error_count) {
        ctx->current_file = file;
        ctx->current_line = line;
        return;
    }
    extern_bind_system_calls(ctx);
    // The start-up function joins the functions before they are generated.
    link_startup_call(ctx, startup_function_build(ctx));
    // Static data follows the constant area: item 3 offsets are moved past it.
    ctx->data_base = ctx->constant_area_used;
    if (ctx->static_init_ir.length)
        ir_scan_calls(ctx, &ctx->static_init_ir, 0, ctx->static_init_ir.length);
    if (!generate(ctx))
        return;
    int h = ctx->constant_area_used;
    int u = pad_code(ctx, h);
    int64_t base = (ctx->code_base >= ZK_BASE_STATE && ctx->code_base <= ZK_BASE_MODULE) ? 0 : ctx->code_base;
    resolve_data_fixups(ctx, base, u, h);
    if (h > 0) {
        if (!zk_buffer_reserve(&ctx->code, h, ZK_CODE_PAD_STEP))
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_CONSTANTS, 0, 0, 0, -1);
        else
            memcpy(ctx->code.data + u, ctx->constant_area, (size_t)h);
    }
    int ps = ctx->target.pointer_size > 0 ? ctx->target.pointer_size : (int)sizeof(void*);
    bool relocatable = ctx->code_base >= ZK_BASE_STATE && ctx->code_base <= 0;
    bool arm = ctx->settings.target_cpu == ZK_CPU_ARM;
    for (int i = 0; i < ctx->data_ref_list.count; i++) {
        int32_t at = ctx->data_ref_list.data[i];
        if (arm) {
            if (at >= 0 && (int64_t)at + ZK_ARM_GROUP <= u)
                arm_add_to_immediates(ctx->code.data + at, base + u);
            continue;
        }
        if (at < 0 || (int64_t)at + ps > u)
            continue;
        char* slot = ctx->code.data + at;
        if (relocatable && read32(slot) < 0)
            continue;
        add_to_slot(slot, base + u, ps);
    }
    if (base) {
        for (int i = 0; i < ctx->code_ref_list.count; i++) {
            int32_t at = ctx->code_ref_list.data[i];
            if (at >= 0 && (int64_t)at + ps <= u)
                add_to_slot(ctx->code.data + at, base, ps);
        }
        relocate_list_slots(ctx, base, ps);
    }
    ImportItem* imports = (ImportItem*)ctx->import_items;
    for (int i = 0; imports && i < ctx->import_item_count; i++)
        imports[i].slot += u + h;
    int add = ctx->data_ref_list.count + ctx->code_ref_list.count;
    if (add && ctx->reloc_list.count + add > ctx->reloc_list.capacity &&
        !ZK_growRealloc((void**)&ctx->reloc_list.data, ctx->reloc_list.count, &ctx->reloc_list.capacity, add, 4,
                        add)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_RELOC_MERGE, 0, 0, 0, -1);
        return;
    }
    for (int i = 0; i < ctx->data_ref_list.count; i++)
        ctx->reloc_list.data[ctx->reloc_list.count++] = ctx->data_ref_list.data[i];
    for (int i = 0; i < ctx->code_ref_list.count; i++)
        ctx->reloc_list.data[ctx->reloc_list.count++] = ctx->code_ref_list.data[i];
    data_relocations(ctx, u, h);
    ctx->current_file = file;
    ctx->current_line = line;
}

// The record's symbol when it is exported, else 0; *name gets its name id.
static int32_t exported_symbol(CompileContext* ctx, const FunctionRecord* f, int32_t* name)
{
    int32_t s = f->function;
    if (!zk_sym_valid(ctx, s))
        return 0;
    SymbolRecord* r = zk_sym(ctx, s);
    // Every variable of the static data carries the static flag: the list of exported
    // variables holds only those that were not declared static.
    bool variable = ctx->export_vars && f >= ctx->export_vars && f < ctx->export_vars + ctx->export_var_count;
    if (r->flags & (variable ? ZK_SF_INLINE : ZK_SF_STATIC | ZK_SF_INLINE))
        return 0;
    int32_t owner = r->owner;
    if (r->kind == ZK_KIND_ALIAS && zk_sym_valid(ctx, r->type))
        owner = zk_sym(ctx, r->type)->owner;
    if (owner)
        return 0;
    int32_t id = zk_sym_name(ctx, s);
    if (id <= 0 || !ctx->name_hash || id + ZK_HASH_ID_NAME > ctx->name_hash->used)
        return 0;
    *name = id;
    return s;
}

static int name_length(CompileContext* ctx, int32_t id)
{
    uint16_t n;
    memcpy(&n, (char*)ctx->name_hash + id + ZK_HASH_ID_LENGTH, 2);
    return id + ZK_HASH_ID_NAME + n <= ctx->name_hash->used ? n : 0;
}

int export_table_size(CompileContext* ctx, FunctionRecord* records, int count, int adjust)
{
    int size = 0;
    for (int i = 0; i < count; i++) {
        int32_t id = 0;
        if (exported_symbol(ctx, &records[i], &id))
            size += name_length(ctx, id) + ZK_EXPORT_HEAD;
        records[i].ir_start += adjust;
    }
    return size;
}

int build_export_table(CompileContext* ctx, const FunctionRecord* records, int count, char* out, int offset)
{
    bool code_records = records == ctx->function_records && ctx->code_record_count > 0;
    for (int i = 0; i < count; i++) {
        int32_t id = 0;
        int32_t s = exported_symbol(ctx, &records[i], &id);
        if (!s)
            continue;
        int n = name_length(ctx, id);
        const unsigned char* text = (const unsigned char*)ctx->name_hash + id + ZK_HASH_ID_NAME;
        uint32_t hash = 0;
        for (int k = 0; k < n; k++)
            hash = hash * 33 + text[k];
        int32_t value = records[i].ir_start;
        if ((zk_sym(ctx, s)->flags & ZK_SF_FUNCTION) && code_records && i < ctx->code_record_count)
            value = ctx->code_records[i].code_position;
        uint16_t e = (uint16_t)(n + ZK_EXPORT_HEAD);
        char* p = out + offset;
        memcpy(p, &e, 2);
        memcpy(p + 2, &hash, 4);
        memcpy(p + 6, &value, 4);
        memcpy(p + ZK_EXPORT_HEAD, text, (size_t)n);
        offset += e;
    }
    return offset;
}

void link_tables_free(CompileContext* ctx)
{
    link_libraries_free(ctx);
    ZK_FREE_LIST(ctx->code);
    ZK_FREE_LIST(ctx->fixup_list);
    ZK_FREE_LIST(ctx->reloc_list);
    ZK_FREE_LIST(ctx->data_ref_list);
    ZK_FREE_LIST(ctx->code_ref_list);
    ZK_FREE_LIST(ctx->startup_ir);
    ZK_FREE_LIST(ctx->static_init_ir);
    ZK_FREE_TABLE(ctx->code_records, ctx->code_record_count, ctx->code_record_capacity);
    ZK_FREE_TABLE(ctx->label_fixups, ctx->label_fixup_count, ctx->label_fixup_capacity);
    ZK_FREE_TABLE(ctx->init_data, ctx->init_data_length, ctx->init_data_capacity);
    ZK_FREE_TABLE(ctx->init_ranges, ctx->init_range_count, ctx->init_range_capacity);
    ZK_FREE_TABLE(ctx->data_fixups, ctx->data_fixup_count, ctx->data_fixup_capacity);
    ZK_FREE_TABLE(ctx->import_blob, ctx->import_blob_length, ctx->import_blob_capacity);
    ZK_FREE(ctx->export_vars);
    ctx->export_var_count = 0;
    ZK_FREE(ctx->datafile_list);
    ctx->datafile_list_length = 0;
    ZK_FREE(ctx->embed_file_name);
}
