// Array types: the bounds of an array declarator, the shared array type
// records (one per element type and dimension list), and the type of an
// array's elements once dimensions are indexed away.
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "zkir.h"

// Turns a declarator's brackets into a plain list of bounds, and an element type with such a list
// into a symbol record that stands for the array type. A record keeps its element's size in
// address, the whole size in size and the bounds as 32-bit words behind its head.
// array_type_create is the hub: it searches the list in DeclState before it makes a record, and
// the functions that cut rows, follow pointers or read a symbol's own dimensions end there. A
// record number of 0 means that no array type applies, and a bound of -1 is one that is not known.
enum { ZK_ARRAY_LIST_STEP = 32, ZK_SITE_BOUND_BRACKET = 10 };

// Moves pos to the next significant character and returns it, or 0 at the end, so that one
// comparison covers both a wrong character and the end of the text. The character itself is not
// consumed.
static int next_char(CompileContext* ctx, const char* text, int* pos, int end)
{
    char c = 0;
    *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
    return *pos >= end ? 0 : (unsigned char)c;
}

// The bounds lie straight behind the symbol's head. Nothing is checked here: the caller must know
// that s is valid and holds more than i bounds.
static int32_t dims_at(CompileContext* ctx, int32_t s, int i)
{
    return zk_ir_read32(ctx->symbol_store + s + ZK_SYMBOL_HEAD + 4 * i);
}

// Reads consecutive bracket groups into dims, which needs room for ZK_MAX_DIMENSIONS entries, and
// returns how many were stored. A bound that is not constant or not an integer is reported and
// replaced by 1, so that the declaration can go on with a usable type. prior is an earlier
// declaration that can supply an omitted first bound.
int read_array_bounds(CompileContext* ctx, char* text, int* pos, int end, int32_t* dims, bool in_class,
                      int32_t prior)
{
    int count = 0;
    bool reported = false;
    while (next_char(ctx, text, pos, end) == '[') {
        (*pos)++;
        int line = ctx->current_line;
        int32_t bound = -1;
        // A parameter's first bound may carry static and qualifiers ([static 3], [const 5]): they
        // say nothing about the pointer it becomes.
        while (count == 0 && next_char(ctx, text, pos, end) == ZK_TOK_NAME) {
            int row = keyword_row_at(ctx, text, *pos, end);
            if (row != ZK_KW_STATIC && row != ZK_KW_CONST && row != ZK_KW_VOLATILE)
                break;
            *pos += ZK_TOK_WORD_SIZE;
        }
        int star = *pos;
        // [*] and [*p] begin alike, so the character behind the star is tested on a copy of the
        // position. When runtime_bound_unspecified gives 0, the star is read below as the start of
        // an expression.
        if (next_char(ctx, text, pos, end) == '*' && (star = *pos + 1, next_char(ctx, text, &star, end) == ']') &&
            (bound = runtime_bound_unspecified(ctx)) != 0) {
            *pos = star;  // [*]: the size is given where the function is defined
        } else if (next_char(ctx, text, pos, end) == ']') {
            // With int a[3] declared before, int a[] takes the 3 from there; without an earlier
            // bound it stays -1. A later dimension cannot be left out, because the size of a row
            // depends on it.
            if (count == 0 && zk_sym_valid(ctx, prior) && zk_sym(ctx, prior)->dimension_count > 0)
                bound = dims_at(ctx, prior, 0);
            else if (count > 0) {
                ZK_compile_err(ZK_MSG_ARRAY_EMPTY_BOUND, ctx, 0, 0, 0, 0, line);
                bound = 1;
            }
        } else {
            int64_t v = 0;
            int tc = 0;
            int at = *pos;
            // The count before the read tells later whether decl_constant has already reported
            // this bound.
            uint32_t errors = (uint32_t)ctx->error_count;
            // In C a parameter's bound is a whole expression, calls and increments included.
            int32_t in_list = ctx->in_parameter_list;
            if (ctx->settings.c_mode_depth)
                ctx->in_parameter_list = 0;
            int ok = decl_constant(ctx, text, pos, end, &v, &tc);
            ctx->in_parameter_list = in_list;
            // A read that did not move pos found no expression, whatever it returned.
            if (*pos == at)
                ok = 0;
            if (next_char(ctx, text, pos, end) != ']') {
                error_syntax_at_token(ctx, text, *pos, end, ']', ZK_SITE_BOUND_BRACKET);
                // Up to the ']' of this bound, but not past the end of the declaration.
                for (int c = next_char(ctx, text, pos, end); c && c != ';' && c != '{' && c != '}';
                     c = next_char(ctx, text, pos, end)) {
                    *pos += (unsigned char)text[*pos] < ZK_TOKEN_TEXT ? zk_marker_size((unsigned char)text[*pos]) : 1;
                    if (c == ']')
                        break;
                }
                // This differs from 0, which means that there was no bracket at all.
                return -1;
            }
            if (!ok && !ctx->settings.c_mode_depth) {
                // No constant (a const object whose value is known only at run time, say).
                ZK_compile_err(ZK_MSG_BITFIELD_NOT_CONSTANT, ctx, ZK_CODE_NOT_CONSTANT, 0, 0, 0, line);
                bound = 1;
            } else if (!ok && (uint32_t)ctx->error_count == errors &&
                       (bound = runtime_bound_read(ctx, text, at, pos, end)) != 0) {
                // A bound known at run time (one that had its messages is not read again).
            } else if (!ok) {
                ZK_compile_err(ZK_MSG_NOT_INTEGRAL, ctx, 2, 0, 0, 0, line);
                bound = 1;
            } else if (tc > ZK_TC_LAST_INTEGER) {
                // The expression is constant but has a type that is no integer, such as 2.5.
                ZK_compile_err(ZK_MSG_NOT_INTEGRAL, ctx, 1, 0, 0, 0, line);
                bound = 1;
            } else if (v < 0 || v > INT32_MAX) {
                ZK_compile_err(ZK_MSG_ARRAY_BOUND_NEGATIVE, ctx, 55, 0, 0, 0, line);
                bound = (int32_t)v;
            } else if (v == 0 && !in_class) {
                // Inside a class a zero bound passes without this message; the stored bound is 0
                // in both cases.
                ZK_compile_err(ZK_MSG_ARRAY_BOUND_ZERO, ctx, 0, 1, 0, 0, line);
                bound = 0;
            } else {
                bound = (int32_t)v;
            }
        }
        (*pos)++;  // past ']'
        // Brackets beyond the limit are still parsed, so that pos ends behind the last one, but
        // their bounds are not stored.
        if (count < ZK_MAX_DIMENSIONS) {
            dims[count++] = bound;
        } else if (!reported) {
            // A tenth bound has no place in the type: say so rather than drop it.
            ZK_compile_err(ZK_MSG_TOO_MANY_BOUNDS, ctx, 0, 0, 0, 0, line);
            reported = true;
        }
    }
    return count;
}

// Appends v, asking for more room when the list is full. site identifies the caller in the
// out-of-memory message, and after a failure the count is unchanged.
static bool list_add(CompileContext* ctx, ZkIntList* l, int32_t v, int site)
{
    if (l->count >= l->capacity &&
        !ZK_growRealloc((void**)&l->data, l->count, &l->capacity, 1, 4, ZK_ARRAY_LIST_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, site, 0, 0, 0, -1);
        return false;
    }
    l->data[l->count++] = v;
    return true;
}

// A pointer element has the target's pointer size whatever it points at; a negative size becomes
// 0.
static int element_size_of(CompileContext* ctx, const AttrRecord* e)
{
    if (e->pointer_level)
        return ctx->target.pointer_size;
    return e->size > 0 ? e->size : 0;
}

// Builds the array type of a declared variable from the bounds stored with its symbol. With
// known_bounds set, a bound of 0 or below makes the result 0, which suits a caller that needs a
// complete array.
int32_t array_type_of_symbol(CompileContext* ctx, int32_t s, bool known_bounds)
{
    const SymbolRecord* v = zk_sym(ctx, s);
    int n = v->dimension_count < ZK_MAX_DIMENSIONS ? v->dimension_count : ZK_MAX_DIMENSIONS;
    // Without this test a symbol that lacks its bound words would have unrelated bytes read as
    // bounds.
    if (v->children_length < 4 * n)
        return 0;
    int32_t dims[ZK_MAX_DIMENSIONS];
    int64_t count = 1;
    for (int k = 0; k < n; k++) {
        dims[k] = dims_at(ctx, s, k);
        if (dims[k] <= 0 && known_bounds)
            return 0;
        count *= dims[k] > 0 ? dims[k] : 1;
    }
    AttrRecord e;
    memset(&e, 0, sizeof e);
    e.type_code = v->type_code;
    e.kind = (uint8_t)(v->pointer_level ? ZK_TC_POINTER : v->type_code);
    e.pointer_level = v->pointer_level;
    e.type_symbol = v->type;
    e.type_link = v->type_link;
    // The symbol keeps the size of the whole object, so int a[2][3] with 24 bytes and 6 elements
    // gives 4. Bounds of 0 or below were counted as 1, which also keeps them from making the
    // divisor 0.
    e.size = (int32_t)(v->size / count);
    return array_type_create(ctx, &e, dims, n, 0);
}

// Searches the shared records, newest first, for one whose element type and bounds agree. A
// nonzero required limits the search to that single record. Records made inside a parameter block
// are not in this list.
int array_type_find(CompileContext* ctx, const AttrRecord* e, const int32_t* dims, int count, int required)
{
    DeclState* d = decl_state(ctx);
    if (!d)
        return 0;
    // struct and class are treated as one, so both sides are reduced to the struct code before
    // they are compared.
    int code = e->type_code == ZK_TC_CLASS ? ZK_TC_STRUCT : e->type_code;
    for (int i = d->array_types.count - 1; i >= 0; i--) {
        int32_t r = d->array_types.data[i];
        if (!zk_sym_valid(ctx, r) || (required && r != required))
            continue;
        SymbolRecord* s = zk_sym(ctx, r);
        int scode = s->type_code == ZK_TC_CLASS ? ZK_TC_STRUCT : s->type_code;
        if (s->kind != ZK_KIND_TYPE_NAME || s->dimension_count != count || s->pointer_level != e->pointer_level ||
            scode != code || s->type != e->type_symbol || s->type_link != e->type_link ||
            s->children_length < 4 * count || ((s->flags ^ e->flags) & 0x1300))
            continue;
        bool same = true;
        for (int k = 0; k < count && same; k++)
            same = dims_at(ctx, r, k) == dims[k];
        // An array whose first bound is -1 is normally not shared: two declarations of int a[] get
        // separate records, unless a particular record was asked for or a parameter list is being
        // read.
        if (same && (dims[0] != -1 || required || ctx->in_parameter_list))
            return r;
    }
    return 0;
}

// Returns a matching shared record when there is one and makes a new one otherwise; 0 when there
// is no declaration state or no record could be made. Dimensions past ZK_MAX_DIMENSIONS are
// dropped.
int array_type_create(CompileContext* ctx, const AttrRecord* element, const int32_t* dims, int count,
                      int required)
{
    AttrRecord e = *element;
    int32_t all[2 * ZK_MAX_DIMENSIONS];
    int n = count < ZK_MAX_DIMENSIONS ? count : ZK_MAX_DIMENSIONS;
    memcpy(all, dims, (size_t)n * 4);
    // An element that is itself an array: its dimensions follow these.
    if (e.kind == ZK_TC_ARRAY && !e.pointer_level && zk_sym_valid(ctx, e.type_link)) {
        // Nested arrays are flattened over the innermost element: with Row as int[3], Row a[2]
        // becomes the bounds 2 and 3 over int. The element fields are replaced too, so that the
        // search below compares the innermost type.
        int32_t inner = e.type_link;
        SymbolRecord* ir = zk_sym(ctx, inner);
        for (int k = 0; k < ir->dimension_count && n < ZK_MAX_DIMENSIONS; k++)
            all[n++] = dims_at(ctx, inner, k);
        e.type_code = ir->type_code;
        e.kind = ir->pointer_level ? ZK_TC_POINTER : ir->type_code;
        e.pointer_level = ir->pointer_level;
        e.type_symbol = ir->type;
        e.size = ir->address;
        // A link to another type-name record is cleared, because array_type_find compares links
        // and a leftover one would keep equal arrays apart.
        e.type_link = zk_sym_valid(ctx, ir->type_link) && zk_sym(ctx, ir->type_link)->kind != ZK_KIND_TYPE_NAME
                          ? ir->type_link : 0;
    }
    int32_t found = array_type_find(ctx, &e, all, n, required);
    if (found)
        return found;
    DeclState* d = decl_state(ctx);
    if (!d)
        return 0;
    // While a parameter list is read with no symbol gap open, the record belongs to the
    // parameters; otherwise it goes through symbol_gap_record and joins the shared list.
    bool in_block = ctx->in_parameter_list && !ctx->symbol_gap_end;
    int32_t r = in_block ? ZK_compile_create_variable(ctx, ctx->anon_counter--, ctx->current_line, 0, 4 * n)
                         : symbol_gap_record(ctx, ctx->anon_counter--, ctx->current_line, 0, 4 * n);
    if (!r)
        return 0;
    SymbolRecord* s = zk_sym(ctx, r);
    s->kind = ZK_KIND_TYPE_NAME;
    s->type_code = e.type_code;
    s->type = e.type_symbol;
    s->pointer_level = e.pointer_level;
    s->dimension_count = (uint8_t)n;
    s->type_link = e.type_link;
    s->flags = e.flags & 0x1300;
    int esize = element_size_of(ctx, &e);
    // The stored element size is at least 1, while the total below starts from the unclamped one,
    // so an element of unknown size gives an array of size 0.
    s->address = esize > 0 ? esize : 1;
    int64_t total = esize;
    for (int k = 0; k < n; k++) {
        zk_ir_write32(ctx->symbol_store + r + ZK_SYMBOL_HEAD + 4 * k, all[k]);
        // A run-time bound counts as 1 and another negative one as 0: int[2][3] totals 4 * 2 * 3 =
        // 24, and int[] totals 0.
        total *= dim_is_runtime(all[k]) ? 1 : all[k] < 0 ? 0 : all[k];
    }
    if (total > ZK_OBJECT_SIZE_MAX) {
        ZK_compile_err(ZK_MSG_ARRAY_BOUND_NEGATIVE, ctx, 55, 0, 0, 0, -1);  // larger than an object may be
        total = 0;
    }
    s->size = (int32_t)total;
    int align = e.pointer_level ? ctx->target.pointer_size : esize;
    if (!e.pointer_level && e.type_code >= ZK_TC_STRUCT && e.type_code <= ZK_TC_CLASS && zk_sym_valid(ctx, e.type_symbol))
        align = zk_class_align(zk_sym(ctx, e.type_symbol));
    // An alignment of 0, or one too large for the byte it is stored in, becomes 1.
    zk_class_align(s) = (uint8_t)(align > 0 && align < 256 ? align : 1);
    if (in_block)
        s->flags |= ZK_SF_HIDDEN_PARAM;  // part of the parameter block, not shared
    else
        list_add(ctx, &d->array_types, r, ZK_OOM_ARRAY_TYPES);
    return r;
}

// Describes what is left of an array after its first dropped dimensions are indexed away. From
// int[2][3][4], dropping 1 leaves an array [3][4] of 48 bytes, and dropping 3 leaves an int.
// operand may be NULL; otherwise its qualifiers carry over. An invalid array leaves out zeroed.
void array_element_type(CompileContext* ctx, const AttrRecord* operand, int32_t array, int dropped,
                        AttrRecord* out)
{
    memset(out, 0, sizeof *out);
    if (!zk_sym_valid(ctx, array))
        return;
    SymbolRecord* s = zk_sym(ctx, array);
    int n = s->dimension_count;
    out->type_symbol = s->type;
    out->type_code = s->type_code;
    out->pointer_level = s->pointer_level;
    out->flags = s->flags & ~ZK_SF_FUNCTION;
    out->value_class = ZK_VALUE_TO_LOAD;
    if (dropped < n) {
        int32_t rest[ZK_MAX_DIMENSIONS];
        for (int k = dropped; k < n; k++)
            rest[k - dropped] = dims_at(ctx, array, k);
        AttrRecord e;
        memset(&e, 0, sizeof e);
        e.type_code = s->type_code;
        e.kind = s->pointer_level ? ZK_TC_POINTER : s->type_code;
        e.pointer_level = s->pointer_level;
        e.type_symbol = s->type;
        e.type_link = s->type_link;
        e.size = s->address;
        // The remaining dimensions get a record of their own, which type_link then names.
        int32_t sub = array_type_create(ctx, &e, rest, n - dropped, 0);
        out->kind = ZK_TC_ARRAY;
        out->type_code = ZK_TC_ARRAY;
        out->type_link = sub;
        out->size = zk_sym_valid(ctx, sub) ? zk_sym(ctx, sub)->size : 0;
    } else {
        out->size = s->address;
        out->kind = s->pointer_level ? ZK_TC_POINTER : s->type_code;
        out->type_link = s->type_link;
    }
    if (operand) {
        out->qualifiers = operand->qualifiers;
        // The flag and the owning class travel together, as a member pointer is not described by
        // the flag alone.
        if (operand->flags & ZK_SF_MEMBER_POINTER) {
            out->flags |= ZK_SF_MEMBER_POINTER;
            out->owner = operand->owner;
        }
    }
}

// The record of the array that a value of array type (or a pointer to one) names: its
// type record cut to the value's own dimensions, or one made from the dimensions that the
// value keeps of its array object (the last ones for a row).
int32_t array_value_record(CompileContext* ctx, const AttrRecord* a)
{
    if (a->type_code == ZK_TC_ARRAY) {
        if (!zk_sym_valid(ctx, a->type_link) || zk_sym(ctx, a->type_link)->kind != ZK_KIND_TYPE_NAME)
            return 0;
        int whole = zk_sym(ctx, a->type_link)->dimension_count;
        // Fewer dimensions than the record has mean a row: with 3 in the record and 2 in the
        // value, 1 leading dimension is dropped.
        if (a->dimension_count == 0 || a->dimension_count >= whole)
            return a->type_link;
        AttrRecord row;
        array_element_type(ctx, NULL, a->type_link, whole - a->dimension_count, &row);
        return row.type_link;
    }
    if (!zk_sym_valid(ctx, a->symbol) || a->dimension_count == 0 || a->kind != ZK_TC_ARRAY)
        return 0;
    SymbolRecord* s = zk_sym(ctx, a->symbol);
    // A row keeps the last n bounds: for int a[2][3][4], the value a[1] has n = 2, so from is 1
    // and the bounds are 3 and 4.
    int n = a->dimension_count, from = s->dimension_count - n;
    if (from < 0 || s->children_length < 4 * s->dimension_count)
        return 0;
    int32_t dims[ZK_MAX_DIMENSIONS];
    int64_t count = 1;
    for (int k = 0; k < n && k < ZK_MAX_DIMENSIONS; k++) {
        dims[k] = dims_at(ctx, a->symbol, from + k);
        count *= dims[k] > 0 ? dims[k] : 1;
    }
    AttrRecord e;
    memset(&e, 0, sizeof e);
    e.type_code = a->type_code;
    e.pointer_level = a->pointer_level;
    e.kind = (uint8_t)(a->pointer_level ? ZK_TC_POINTER : a->type_code);
    e.type_symbol = a->type_symbol;
    e.type_link = s->type_link;
    e.flags = a->flags & s->flags;
    e.size = (int32_t)(a->size / count);
    return array_type_create(ctx, &e, dims, n < ZK_MAX_DIMENSIONS ? n : ZK_MAX_DIMENSIONS, 0);
}

// The array that a pointer value points at, or that an array value points at once it decays; 0
// when the target is no array. A pointer must have exactly one level, since with two it points at
// another pointer.
int32_t array_pointee_record(CompileContext* ctx, const AttrRecord* a)
{
    if (a->flags & ZK_SF_FUNCTION)
        return 0;
    if (a->kind == ZK_TC_ARRAY) {
        int32_t whole = array_value_record(ctx, a);
        if (!zk_sym_valid(ctx, whole) || zk_sym(ctx, whole)->dimension_count < 2)
            return 0;  // an array of one dimension decays to a pointer to its element
        // int[2][3] decays to a pointer to int[3], so one leading dimension is dropped.
        AttrRecord row;
        array_element_type(ctx, NULL, whole, 1, &row);
        return row.type_link;
    }
    if (a->pointer_level != 1)
        return 0;
    if (a->type_code == ZK_TC_ARRAY)
        return array_value_record(ctx, a);
    if (a->dimension_count == 0)
        return 0;
    // The address of an array or of a row: the array of the object's last dimensions that
    // fills the pointee's size.
    AttrRecord array = *a;
    // The copy is turned from the pointer into the array it points at, which is the form
    // array_value_record takes.
    array.kind = ZK_TC_ARRAY;
    array.pointer_level = 0;
    if (zk_sym_valid(ctx, a->symbol) && zk_sym(ctx, a->symbol)->kind == ZK_TC_ARRAY && a->size > 0) {
        SymbolRecord* s = zk_sym(ctx, a->symbol);
        int n = s->dimension_count < ZK_MAX_DIMENSIONS ? s->dimension_count : ZK_MAX_DIMENSIONS;
        int64_t all = 1;
        for (int k = 0; k < n; k++)
            all *= dims_at(ctx, a->symbol, k) > 0 ? dims_at(ctx, a->symbol, k) : 1;
        int64_t element = s->size > 0 ? s->size / all : 0, size = element;
        // Adds dimensions from the innermost outwards until the bytes equal the pointee's. For int
        // a[2][3] and a pointee of 12 bytes, k = 1 gives 4 * 3 = 12; for 24 bytes, k = 2 matches.
        // Without a match the value's own dimension_count stands.
        for (int k = 1; k <= n && element > 0; k++) {
            size *= dims_at(ctx, a->symbol, n - k) > 0 ? dims_at(ctx, a->symbol, n - k) : 1;
            if (size == a->size) {
                array.dimension_count = (uint8_t)k;
                break;
            }
        }
    }
    return array_value_record(ctx, &array);
}

// Compares two records by content, since equal arrays can have separate records, for instance in
// parameter blocks. The class symbol counts only for struct, union and class elements, and an
// unknown bound differs from a known one.
bool array_records_same(CompileContext* ctx, int32_t r, int32_t q)
{
    if (r == q)
        return true;
    if (!zk_sym_valid(ctx, r) || !zk_sym_valid(ctx, q))
        return false;
    SymbolRecord* a = zk_sym(ctx, r);
    SymbolRecord* b = zk_sym(ctx, q);
    int ca = a->type_code == ZK_TC_CLASS ? ZK_TC_STRUCT : a->type_code;
    int cb = b->type_code == ZK_TC_CLASS ? ZK_TC_STRUCT : b->type_code;
    if (a->dimension_count != b->dimension_count || ca != cb || a->pointer_level != b->pointer_level ||
        (ca >= ZK_TC_STRUCT && ca <= ZK_TC_UNION && a->type != b->type) || ((a->flags ^ b->flags) & ZK_SF_LONG))
        return false;
    for (int k = 0; k < a->dimension_count; k++)
        if (dims_at(ctx, r, k) != dims_at(ctx, q, k))
            return false;
    return true;
}

// Returns the size of a value described by a and, when alignment is given, stores its alignment
// there, at least 1. Pointers are settled before arrays and classes, because their size does not
// depend on what they point at.
int type_size_align(CompileContext* ctx, const AttrRecord* a, int round4, int* alignment)
{
    int ps = ctx->target.pointer_size;
    int size, align;
    if (a->flags & ZK_SF_MEMBER_POINTER) {
        size = ps, align = ps;
    } else if (a->pointer_level || a->kind == ZK_TC_POINTER) {
        size = ps, align = ps;
    } else if (a->kind == ZK_TC_ARRAY && zk_sym_valid(ctx, a->symbol)) {
        SymbolRecord* s = zk_sym(ctx, a->symbol);
        size = s->size;
        align = zk_sym_valid(ctx, s->type_link) ? zk_class_align(zk_sym(ctx, s->type_link)) : 1;
    } else if (a->kind >= ZK_TC_STRUCT && a->kind <= ZK_TC_CLASS && zk_sym_valid(ctx, a->type_symbol)) {
        SymbolRecord* c = zk_sym(ctx, a->type_symbol);
        size = a->size;
        // align_exponent is held one higher than the real exponent so that 0 can mean unset: 5
        // stands for 1 << 4, or 16.
        align = c->align_exponent ? 1 << (c->align_exponent - 1) : zk_class_align(c);
    } else {
        size = a->size;
        align = a->size;
    }
    if (align < 1)
        align = 1;
    // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
    if (round4)
        size = (size + 3) & ~3;
    if (alignment)
        *alignment = align;
    return size;
}
