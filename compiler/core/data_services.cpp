// Static data services: string literals placed in the constant area.
#include <stdlib.h>
#include <string.h>

#include "zklink.h"
#include "zkir.h"
#include "zkinternal.h"
#include "zkstatements.h"

enum {
    ZK_STRING_AREA_STEP = 4096,
    ZK_STRING_RECORD_STEP = 4096,
    ZK_OOM_STRING_AREA = 22195,
};

// A placed literal: its offset in the constant area, the bytes taken, and the
// bytes of that size past the text (terminator and rounding).
struct StringRecord {
    int32_t offset;
    int32_t size;
    int32_t slack;
};
static_assert(sizeof(StringRecord) == 12, "StringRecord size");

// The placed literals by a hash of their text, so that an equal text is
// found without a walk of every record. It covers the first `indexed` records
// of the array at `records`; records cut off by a rolled-back trial may leave
// entries behind, which a lookup skips (index past the count) or rejects (the
// text is compared), and a new array is indexed again.
struct StringRecordIndex {
    const void* records;
    int32_t indexed;
    int32_t entries;   // filled slots, stale ones included
    int32_t slots;     // a power of two
    int32_t* record;   // record index + 1; 0 an empty slot
};
enum { ZK_STRING_INDEX_MIN_SLOTS = 1024 };

void string_record_index_free(CompileContext* ctx)
{
    if (ctx->string_record_index) {
        free(ctx->string_record_index->record);
        free(ctx->string_record_index);
        ctx->string_record_index = NULL;
    }
}

static bool record_is_text(const CompileContext* ctx, const StringRecord* r, const char* text, int n)
{
    return r->size - r->slack == n && memcmp(ctx->constant_area + r->offset, text, (size_t)n) == 0;
}

static void record_index_put(StringRecordIndex* ix, const CompileContext* ctx, int32_t i)
{
    const StringRecord* r = (const StringRecord*)ctx->string_records + i;
    uint32_t k = zk_text_hash(ctx->constant_area + r->offset, r->size - r->slack) & (uint32_t)(ix->slots - 1);
    while (ix->record[k])
        k = (k + 1) & (uint32_t)(ix->slots - 1);
    ix->record[k] = i + 1;
    ix->entries++;
}

// The index brought up to the record count; NULL when memory runs out.
static StringRecordIndex* record_index(CompileContext* ctx)
{
    StringRecordIndex* ix = ctx->string_record_index;
    if (ix && ix->records != ctx->string_records)
        string_record_index_free(ctx);
    ix = ctx->string_record_index;
    if (!ix) {
        ix = (StringRecordIndex*)calloc(1, sizeof *ix);
        if (!ix)
            return NULL;
        ctx->string_record_index = ix;
    }
    if (ix->indexed > ctx->string_record_count)
        ix->indexed = ctx->string_record_count;
    if (2 * ((int64_t)ix->entries + ctx->string_record_count - ix->indexed + 1) > ix->slots) {
        // Built again at twice the live records: stale entries go.
        int64_t slots = ZK_STRING_INDEX_MIN_SLOTS;
        while (slots < 4 * ((int64_t)ctx->string_record_count + 1))
            slots *= 2;
        int32_t* fresh = slots <= INT32_MAX / 4 ? (int32_t*)calloc((size_t)slots, sizeof(int32_t)) : NULL;
        if (!fresh) {
            string_record_index_free(ctx);
            return NULL;
        }
        free(ix->record);
        ix->record = fresh;
        ix->slots = (int32_t)slots;
        ix->entries = 0;
        ix->indexed = 0;
    }
    for (; ix->indexed < ctx->string_record_count; ix->indexed++)
        record_index_put(ix, ctx, ix->indexed);
    ix->records = ctx->string_records;
    return ix;
}

// The first placed record whose text is the text, or -1.
static int32_t record_find(CompileContext* ctx, const char* text, int n)
{
    const StringRecord* records = (const StringRecord*)ctx->string_records;
    StringRecordIndex* ix = record_index(ctx);
    if (!ix) {
        for (int32_t i = 0; i < ctx->string_record_count; i++)
            if (record_is_text(ctx, &records[i], text, n))
                return i;
        return -1;
    }
    int32_t first = -1;
    for (uint32_t k = zk_text_hash(text, n) & (uint32_t)(ix->slots - 1); ix->record[k];
         k = (k + 1) & (uint32_t)(ix->slots - 1)) {
        int32_t i = ix->record[k] - 1;
        if (i < ctx->string_record_count && (first < 0 || i < first) && record_is_text(ctx, &records[i], text, n))
            first = i;
    }
    return first;
}

// Places a literal's text in the constant area (equal texts once); returns
// its offset there, 0 when memory runs out.
ZKAPI int ZK_STD ZK_compile_set_string_position(CompileContext* ctx, const char* text, int n)
{
    if (!ctx || n < 0 || (n && !text))
        return 0;
    int32_t found = record_find(ctx, text, n);
    if (found >= 0)
        return ((const StringRecord*)ctx->string_records)[found].offset;
    StringRecord* records;
    const int w = 2;  // wchar_t: room for the terminator of either width
    int64_t size = ((int64_t)n + w) / w * w;
    int64_t need = (int64_t)ctx->constant_area_used + size + ZK_STRING_AREA_STEP;
    if (need >= ctx->constant_area_capacity) {
        int64_t cap = (int64_t)ctx->constant_area_capacity + size + ZK_STRING_AREA_STEP;
        if (cap < 2 * (int64_t)ctx->constant_area_used)
            cap = 2 * (int64_t)ctx->constant_area_used;
        char* p = cap <= INT32_MAX ? (char*)zk_realloc(ctx->constant_area, (size_t)cap) : NULL;
        if (!p) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_STRING_AREA, 0, 0, 0, -1);
            return 0;
        }
        ctx->constant_area = p;
        ctx->constant_area_capacity = (int32_t)cap;
    }
    int32_t offset = ctx->constant_area_used;
    memcpy(ctx->constant_area + offset, text, (size_t)n);
    memset(ctx->constant_area + offset + n, 0, (size_t)w);
    if (ctx->string_record_count >= ctx->string_record_capacity &&
        !ZK_growRealloc(&ctx->string_records, ctx->string_record_count, &ctx->string_record_capacity, 1,
                        (int)sizeof(StringRecord), ZK_STRING_RECORD_STEP))
        return 0;
    records = (StringRecord*)ctx->string_records;
    records[ctx->string_record_count++] = StringRecord{offset, (int32_t)size, (int32_t)(size - n)};
    ctx->constant_area_used += (int32_t)size;
    if (ctx->string_record_index)
        ctx->string_record_index->records = ctx->string_records;  // grown in place of the old array
    return offset;
}

enum {
    ZK_CONST_SCRATCH = 4096,          // bytes of the evaluator's scratch code buffer
    ZK_MSG_EXPRESSION_TOO_LONG = 1026,
    ZK_CONST_FORM_ASSIGNMENT = 0,
    ZK_CONST_FORM_UNARY = 1,
    ZK_CONST_FORM_PAREN = 2,
};

// Evaluates an expression of the token text at *pos into a scratch buffer
// whose code is thrown away; the level result, with a constant in a. The
// buffer's capacity marks it as a scratch buffer whose real size lies above
// the mark, so no write passes its end; an expression whose code does not
// fit is reported.
ZKAPI int ZK_STD ZK_compile_get_const_var(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* a,
                                        int form)
{
    if (!ctx || !text || !pos || !a)
        return ZK_LEVEL_ERROR;
    char scratch[ZK_CONST_SCRATCH];
    ByteBuffer code = { scratch, 0, (int32_t)(ZK_IR_SCAN_BUFFER + ZK_CONST_SCRATCH) };
    int32_t lengths[ZK_DEFER_COUNT];
    for (int i = 0; i < ZK_DEFER_COUNT; i++)
        lengths[i] = ctx->deferred[i].length;
    int32_t false_count = ctx->false_count, true_count = ctx->true_count;
    int temps = temp_object_mark(ctx);  // temporaries of the thrown-away code are never destroyed
    int32_t frame = 0;
    int r = ZK_LEVEL_ERROR;
    uint8_t stop = 0;
    ctx->scan_overflow = 0;
    if (form == ZK_CONST_FORM_ASSIGNMENT) {
        r = compile_assignment_expr(ctx, &code, text, pos, end, &frame, a, &stop, 0);
    } else if (form == ZK_CONST_FORM_UNARY) {
        r = compile_unary_primary(ctx, &code, text, pos, end, &frame, a);
    } else if (form == ZK_CONST_FORM_PAREN) {
        char c = 0;
        int32_t p = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
        *pos = p;
        if (p < end && c == '(') {
            (*pos)++;
            r = compile_comma_expr(ctx, &code, text, pos, end, &frame, a, &stop, 1);
            if (stop == ')')
                (*pos)++;
        }
    }
    if (ctx->scan_overflow) {
        ZK_compile_err(ZK_MSG_EXPRESSION_TOO_LONG, ctx, ZK_CONST_SCRATCH, 0, 0, 0, -1);
        ctx->scan_overflow = 0;
        r = ZK_LEVEL_ERROR;
    }
    ctx->false_count = false_count;
    ctx->true_count = true_count;
    temp_object_release(ctx, temps);
    for (int i = 0; i < ZK_DEFER_COUNT; i++)
        if (ctx->deferred[i].length > lengths[i])
            ctx->deferred[i].length = lengths[i];
    return r;
}

int32_t body_text_store(CompileContext* ctx, const char* text, int32_t n)
{
    if (n < 0)
        return 0;
    int64_t used = ctx->body_text_used > 0 ? ctx->body_text_used : 1;
    int64_t need = used + 4 + n + 1;
    if (need > INT32_MAX)
        return 0;
    if (!ctx->body_texts || need > ctx->body_text_capacity) {
        int64_t cap = need * 2 > 0x10000 ? need * 2 : 0x10000;
        if (cap > INT32_MAX)
            cap = need;
        char* grown = (char*)zk_realloc(ctx->body_texts, (size_t)cap);
        if (!grown) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
            return 0;
        }
        if (!ctx->body_texts)
            grown[0] = 0;
        ctx->body_texts = grown;
        ctx->body_text_capacity = (int32_t)cap;
    }
    memcpy(ctx->body_texts + used, &n, 4);
    memcpy(ctx->body_texts + used + 4, text, (size_t)n);
    ctx->body_texts[used + 4 + n] = 0;
    ctx->body_text_used = (int32_t)need;
    return (int32_t)(used + 4);
}

char* body_texts_copy(CompileContext* ctx)
{
    int32_t n = ctx->body_text_used > 0 ? ctx->body_text_used : 1;
    char* copy = (char*)malloc((size_t)n + ZK_TOKEN_TAIL_ZEROS);
    if (!copy) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return NULL;
    }
    if (ctx->body_texts)
        memcpy(copy, ctx->body_texts, (size_t)n);
    else
        copy[0] = 0;
    memset(copy + n, 0, ZK_TOKEN_TAIL_ZEROS);
    return copy;
}

char* default_argument_text(CompileContext* ctx, int32_t parameter, int32_t* length)
{
    *length = 0;
    if (!zk_sym_valid(ctx, parameter))
        return NULL;
    int32_t t = zk_sym(ctx, parameter)->text_offset;
    if (t < 4 || !ctx->body_texts || t > ctx->body_text_used)
        return NULL;
    int32_t n;
    memcpy(&n, ctx->body_texts + t - 4, 4);
    if (n <= 0 || (int64_t)t + n > ctx->body_text_used)
        return NULL;
    char* copy = (char*)malloc((size_t)n + ZK_TOKEN_TAIL_ZEROS);
    if (!copy) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return NULL;
    }
    memcpy(copy, ctx->body_texts + t, (size_t)n);
    memset(copy + n, 0, ZK_TOKEN_TAIL_ZEROS);
    *length = n;
    return copy;
}

// A parameter's default argument: the constant of its stored text.
ZKAPI int ZK_STD ZK_compile_get_default_value(CompileContext* ctx, int32_t parameter, AttrRecord* a)
{
    if (!ctx || !a)
        return 0;
    memset(a, 0, sizeof *a);
    a->kind = ZK_TC_NO_VALUE;
    if (!zk_sym_valid(ctx, parameter))
        return 0;
    int32_t t = zk_sym(ctx, parameter)->text_offset;
    if (t < 4 || !ctx->body_texts || t > ctx->body_text_used)
        return 0;
    int32_t n;
    memcpy(&n, ctx->body_texts + t - 4, 4);
    if (n <= 0 || (int64_t)t + n > ctx->body_text_used)
        return 0;
    char* text = ctx->body_texts + t;
    int32_t p = 0;
    while (p < n && (uint8_t)text[p] < ZK_TOK_FIRST_SIGNIFICANT && (uint8_t)text[p] <= ZK_TOK_BLANK)
        p++;
    if (p + ZK_TOK_WORD_SIZE <= n && ((uint8_t)text[p] == ZK_TOK_STRING || (uint8_t)text[p] == ZK_TOK_WSTRING)) {
        bool wide = (uint8_t)text[p] == ZK_TOK_WSTRING;
        int32_t rec;
        memcpy(&rec, text + p + 1, 4);
        int32_t len = 0;
        if (rec >= 0 && (int64_t)rec + 5 <= ctx->string_pool_used)
            memcpy(&len, ctx->string_pool + rec, 4);
        a->constant = (int64_t)(intptr_t)(ctx->string_pool + rec + 5);
        a->kind = ZK_TC_POINTER;
        a->size = len;
        a->element_size = (uint8_t)(wide ? zk_string_unit(text, p, n, ctx->target.wchar_size) : 1);
        return a->element_size;
    }
    // The text is compiled from a copy: the evaluator may not change stored text.
    char small[128];
    char* copy = n < (int32_t)sizeof small ? small : (char*)malloc((size_t)n + 1);
    if (!copy)
        return 0;
    memcpy(copy, text, (size_t)n);
    copy[n] = 0;
    int r = ZK_compile_get_const_var(ctx, copy, &p, n, a, ZK_CONST_FORM_ASSIGNMENT);
    if (copy != small)
        free(copy);
    if (a->kind == ZK_TC_POINTER)
        a->kind = ZK_TC_NO_VALUE;
    return r;
}

enum { ZK_INIT_DATA_STEP = 4096, ZK_INIT_RANGE_STEP = 256, ZK_OOM_DATA_CONSTANT = 22196 };

// One initialised range of the static data: its bytes at a data offset.
struct DataRange {
    int32_t offset;
    int32_t length;
};
static_assert(sizeof(DataRange) == 8, "DataRange size");

// Writes n bytes of a constant into the static data image at offset.
static bool data_constant_write(CompileContext* ctx, int32_t offset, const void* bytes, int32_t n)
{
    if (ctx->init_data_length + n > ctx->init_data_capacity) {
        int64_t cap = (int64_t)ctx->init_data_capacity + (n > ZK_INIT_DATA_STEP ? n : ZK_INIT_DATA_STEP);
        if (cap < 2 * (int64_t)ctx->init_data_length)
            cap = 2 * (int64_t)ctx->init_data_length;
        char* p = cap <= INT32_MAX ? (char*)zk_realloc(ctx->init_data, (size_t)cap) : NULL;
        if (!p)
            return false;
        ctx->init_data = p;
        ctx->init_data_capacity = (int32_t)cap;
    }
    DataRange* r = (DataRange*)ctx->init_ranges;
    DataRange* last = ctx->init_range_count ? &r[ctx->init_range_count - 1] : NULL;
    if (last && last->offset + last->length == offset) {
        last->length += n;
    } else {
        if (ctx->init_range_count >= ctx->init_range_capacity &&
            !ZK_growRealloc((void**)&ctx->init_ranges, ctx->init_range_count, &ctx->init_range_capacity, 1,
                            (int)sizeof(DataRange), ZK_INIT_RANGE_STEP))
            return false;
        r = (DataRange*)ctx->init_ranges;
        r[ctx->init_range_count++] = DataRange{ offset, n };
    }
    memcpy(ctx->init_data + ctx->init_data_length, bytes, (size_t)n);
    ctx->init_data_length += n;
    return true;
}

// Places a 4- or 8-byte constant in the static data; its data position
// counts the constant area that precedes the static data.
static int set_global_constant(CompileContext* ctx, const void* bits, int32_t n, int alignment)
{
    if (alignment > 1)
        ctx->static_data_size = (ctx->static_data_size + alignment - 1) / alignment * alignment;
    int32_t offset = ctx->static_data_size;
    int64_t zero = 0;
    if (memcmp(bits, &zero, (size_t)n) != 0 && !data_constant_write(ctx, offset, bits, n))
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_DATA_CONSTANT, 0, 0, 0, -1);
    ctx->static_data_size = offset + n;
    return offset + ctx->constant_area_used;
}

ZKAPI int ZK_STD ZK_compile_set_double_GlobalVar(CompileContext* ctx, int64_t bits, int alignment)
{
    return ctx ? set_global_constant(ctx, &bits, 8, alignment) : 0;
}

ZKAPI int ZK_STD ZK_compile_set_float_GlobalVar(CompileContext* ctx, int32_t bits, int alignment)
{
    return ctx ? set_global_constant(ctx, &bits, 4, alignment) : 0;
}

enum { ZK_MSG_UNRESOLVED_EXTERNAL = 4901, ZK_DEFREF_FILE = 9, ZK_DEFREF_LINE = 11 };

// The one-parameter operator new and delete (and their array forms) of the file
// scope without a definition: the run-time routine whose name they take ("malloc"
// or "free"), else NULL.
static const char* allocation_routine(CompileContext* ctx, int32_t s)
{
    SymbolRecord* f = zk_sym(ctx, s);
    int32_t name = zk_sym_name(ctx, s);
    if (!(f->flags & ZK_SF_FUNCTION) || f->owner)
        return NULL;
    const char* routine = NULL;
    for (int code = ZK_OPC_NEW; code <= ZK_OPC_DELETE_ARRAY; code++)
        if (name == ctx->operator_names[code])
            routine = code == ZK_OPC_NEW || code == ZK_OPC_NEW_ARRAY ? "malloc" : "free";
    int params = 0;
    int32_t p = s + ZK_SYMBOL_HEAD, stop = p + f->children_length;
    while (routine && p + ZK_SYMBOL_OVERHEAD <= stop) {
        SymbolRecord* r = zk_sym(ctx, p);
        if (r->children_length < 0 || p + ZK_SYMBOL_OVERHEAD + r->children_length > stop)
            break;
        if (!(r->flags & ZK_SF_HIDDEN_PARAM) && r->kind <= ZK_KIND_ALIAS)
            params++;
        p += ZK_SYMBOL_OVERHEAD + r->children_length;
    }
    return params == 1 ? routine : NULL;
}

// Binds an operand whose value is a definition reference (a symbol that had
// no address when the operand was written) to the symbol's address once it
// has one, to its inner-function row, or reports it as unresolved (4901);
// any other operand is left alone. Libraries named by the sources are the
// link step's to bind. Always 0.
ZKAPI int ZK_STD ZK_compile_function_set_extern(CompileContext* ctx, int32_t* op, int position, int value)
{
    (void)position;
    (void)value;
    if (!ctx || !op || *op < 0 || !(*op & (int32_t)ZK_DEFPOS_REFERENCE))
        return 0;
    int32_t at = *op & ~(int32_t)ZK_DEFPOS_REFERENCE;
    if (!ctx->def_refs.data || at < 0 || (int64_t)at + ZK_DEFREF_MIN_SIZE > ctx->def_refs.length)
        return 0;
    const char* rec = ctx->def_refs.data + at;
    if (rec[ZK_DEFREF_COPY_FLAG])
        return 0;
    int32_t s = zk_ir_read32(rec + ZK_DEFREF_SYMBOL), addend = zk_ir_read32(rec + ZK_DEFREF_ADDEND);
    if (!zk_sym_valid(ctx, s))
        return 0;
    SymbolRecord* r = zk_sym(ctx, s);
    if (r->address == -1) {
        int32_t name = zk_sym_name(ctx, s);
        uint16_t row_plus_one = 0;
        if (name_hash_id(ctx, name))
            memcpy(&row_plus_one, (const char*)ctx->name_hash + name + ZK_HASH_ID_INNER_ROW, 2);
        if (row_plus_one && (r->flags & ZK_SF_FUNCTION))
            r->address = ZK_NAME_INNER_BASE + (row_plus_one - 1);
    }
    if (const char* routine = r->address == -1 ? allocation_routine(ctx, s) : NULL) {
        // operator new(size_t) and operator delete(void*) without a definition are malloc and free.
        int id = ZK_hashFindA(ctx->name_hash, routine, (int)strlen(routine));
        uint16_t row_plus_one = 0;
        if (name_hash_id(ctx, id))
            memcpy(&row_plus_one, (const char*)ctx->name_hash + id + ZK_HASH_ID_INNER_ROW, 2);
        if (row_plus_one)
            r = zk_sym(ctx, s), r->address = ZK_NAME_INNER_BASE + (row_plus_one - 1);
    }
    // A function exported by a library module that the sources named.
    if (r->address == -1 && (r->flags & ZK_SF_FUNCTION)) {
        int32_t import = library_import_of_symbol(ctx, s);
        if (import)
            r->address = import;
    }
    if (r->address != -1) {
        *op = addend + r->address;
        return 0;
    }
    int32_t file = ctx->current_file, line = ctx->current_line;
    int16_t f16;
    memcpy(&f16, rec + ZK_DEFREF_FILE, 2);
    ctx->current_file = f16;
    ctx->current_line = zk_ir_read32(rec + ZK_DEFREF_LINE);
    if (!(r->flags & ZK_SF_DELETED))  // a deleted function was refused where it was named
        ZK_compile_err(ZK_MSG_UNRESOLVED_EXTERNAL, ctx, s, 0, 0, 0, -1);
    ctx->current_file = file;
    ctx->current_line = line;
    *op = 0;
    if (ctx->settings.extern_flag)
        r->address = 0;
    return 0;
}
