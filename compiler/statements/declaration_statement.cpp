// The non-keyword path of the block compiler: a statement that begins with a
// name decides between a declaration, a label and an expression statement;
// declarators get their storage and their initialisers.
#include <stdlib.h>
#include <string.h>

#include "block_state.h"
#include "zkexpr.h"

enum {
    ZK_STACK_ALIGN_GIVEN = 8,  // alignment of a local that no frame needs realigning for
    ZK_EXPORT_VAR_STEP = 64,
    ZK_SITE_DECLARATOR_PAREN = 110,
    ZK_SITE_UNDECLARED_PARAM = 1989,
    ZK_SITE_DECLARATION_END = 99,
    ZK_REDEFINITION_NOTE = 11,
    ZK_SITE_TYPEDEF_AGAIN = 1179,
    ZK_SITE_DEFAULT_ARGUMENT = 1180,
    ZK_MSG_OPEN_ARRAY_FOLLOWED = 2229,
    ZK_OPEN_ARRAY_CODE = 11,
    ZK_MSG_REFERENCE_NO_INIT = 2530,
    ZK_MSG_POINTER_TO_REFERENCE = 2528,
    ZK_MSG_NOT_A_CLASS_QUALIFIER = 2825,
    ZK_NOT_A_CLASS_CODE = 2,
    ZK_MSG_TYPE_AFTER_TYPE = 2377,
    ZK_MSG_CONVENTION_ON_OBJECT = 4229,
    ZK_MSG_TYPEDEF_NOTHING = 4091,
    ZK_SITE_TYPEDEF_NOTHING = 991,
    ZK_TYPE_AFTER_TYPE_CODE = 1,
    ZK_MSG_SYNTAX_NEAR = 2059,
    ZK_SITE_OPERATOR_NAME = 1181,
    ZK_OPERATOR_CONVERSION = 47,   // "operator force": the conversion functions of a class
    ZK_AT_OPERATOR_MISSING = 1718,
    ZK_MSG_NOT_A_MEMBER = 2039,
};

static bool type_pending(Block* b, char next)
{
    return base_type_code(b->ctx, &b->spec, NULL, next) != ZK_TC_NONE;
}

// Skips an initialiser to the "," or ";" that ends it at depth 0.
static void skip_initializer(Block* b)
{
    int depth = 0;
    while (b->pos < b->end) {
        char c = block_next(b);
        if (b->pos >= b->end)
            return;
        unsigned char u = (unsigned char)c;
        if (u < ZK_TOKEN_TEXT) {
            b->pos += zk_marker_size(u);
            continue;
        }
        if (c == '(' || c == '{' || c == '[')
            depth++;
        else if (c == ')' || c == '}' || c == ']')
            depth--;
        else if ((c == ',' || c == ';') && depth <= 0)
            return;
        if (depth < 0)
            return;
        b->pos++;
    }
}

static int align_up(int value, int alignment)
{
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}

// Alignment of a local by its type code.
static int local_alignment(CompileContext* ctx, int code, int size)
{
    switch (code) {
    case ZK_TC_CHAR: case ZK_TC_UCHAR: return 1;
    case ZK_TC_SHORT: case ZK_TC_USHORT: return 2;
    case ZK_TC_INT: case ZK_TC_UINT: case ZK_TC_FLOAT: return 4;
    case ZK_TC_INT64: case ZK_TC_UINT64: case ZK_TC_DOUBLE: return 8;
    case ZK_TC_POINTER: return ctx->target.pointer_size;
    default: return size >= 8 ? 8 : size >= 4 ? 4 : size >= 2 ? 2 : 1;
    }
}

static bool in_member_list(const Block* b)
{
    return b->kind == ZK_BLOCK_STRUCT || b->kind == ZK_BLOCK_UNION || b->kind == ZK_BLOCK_CLASS;
}

static MemberLayout* member_layout(Block* b)
{
    return in_member_list(b) ? (MemberLayout*)b->type_out : NULL;
}

// The alignment of a class object: its alignment byte raised by a declared alignment.
static int class_alignment(CompileContext* ctx, int32_t cls)
{
    if (!zk_sym_valid(ctx, cls))
        return 1;
    SymbolRecord* c = zk_sym(ctx, cls);
    int a = zk_class_align(c) ? zk_class_align(c) : 1;
    if (c->align_exponent && (1 << (c->align_exponent - 1)) > a)
        a = 1 << (c->align_exponent - 1);
    return a;
}

// Size and natural alignment of the declared object.
static int object_size_align(CompileContext* ctx, SymbolRecord* r, const DeclSpecRecord* d, int* align)
{
    int ps = ctx->target.pointer_size;
    bool element_pointer = r->pointer_level > 0;
    int code = r->type_code;
    if (r->kind == ZK_TC_ARRAY) {
        if (element_pointer)
            *align = ps;
        else if (code >= ZK_TC_STRUCT && code <= ZK_TC_CLASS)
            *align = class_alignment(ctx, r->type);
        else
            *align = local_alignment(ctx, code, 1);
        return r->size > 0 ? r->size : 0;
    }
    if (r->kind == ZK_TC_POINTER || element_pointer) {
        *align = ps;
        return ps;
    }
    if (code >= ZK_TC_STRUCT && code <= ZK_TC_CLASS) {
        *align = class_alignment(ctx, d->type_symbol);
        return d->base_size;
    }
    int n = d->base_size;
    *align = n > 0 ? n : 1;
    return n;
}

// A library compile exports its file-scope variables (not those declared static).
static void exported_var_add(CompileContext* ctx, int32_t s)
{
    int name = zk_sym_name(ctx, s);
    if (!ctx->settings.library_compile || zk_sym(ctx, s)->owner || !name_hash_id(ctx, name))
        return;
    for (int i = 0; i < ctx->export_var_count; i++)
        if (ctx->export_vars[i].function == s)
            return;
    if (ctx->export_var_count % ZK_EXPORT_VAR_STEP == 0) {
        int capacity = ctx->export_var_count;
        if (!ZK_growRealloc((void**)&ctx->export_vars, ctx->export_var_count, &capacity, ZK_EXPORT_VAR_STEP,
                            (int)sizeof(FunctionRecord), ZK_EXPORT_VAR_STEP))
            return;  // an exported variable that cannot be listed is dropped
    }
    FunctionRecord* v = &ctx->export_vars[ctx->export_var_count++];
    memset(v, 0, sizeof *v);
    v->ir_start = zk_sym(ctx, s)->address;
    v->function = s;
}

// An object of the frame whose memory the code generator must not replace
// by a register: an aggregate (its members are reached inside it) or a
// volatile object.
static bool kept_in_memory(const SymbolRecord* r, const DeclSpecRecord* d)
{
    if ((d->bits & ZK_DS_VOLATILE) || (r->flags & ZK_SF_VOLATILE))
        return true;
    if (r->kind == ZK_TC_ARRAY || r->dimension_count)
        return true;
    return !r->pointer_level && r->kind >= ZK_TC_STRUCT && r->kind <= ZK_TC_CLASS;
}

// A file-scope object that has its storage, or waits for it as a deferred static definition.
static bool file_object_defined(CompileContext* ctx, int32_t s)
{
    SymbolRecord* r = zk_sym(ctx, s);
    if (r->flags & ZK_SF_FUNCTION)
        return false;
    if (r->address != -1 && (uint32_t)r->address < ZK_SLOT_MEMBER)
        return true;
    DeferredBodyRecord* w = deferred_body_find(ctx, s);
    return w && w->state == ZK_BODY_STATIC_OBJECT;
}

// A file-scope object that can wait for its storage until code needs it: one whose type needs
// no construction and whose initialiser, when it has one, holds constants only. Its place and
// its initial value are then made when the compile order reaches it, and never when nothing
// uses it.
static bool static_deferrable(Block* b, int32_t s, const DeclSpecRecord* d, char next)
{
    CompileContext* ctx = b->ctx;
    SymbolRecord* r = zk_sym(ctx, s);
    if (b->kind != ZK_BLOCK_UNIT || ctx->scope_depth != 0 || ctx->in_function_body || ctx->defining_class ||
        ctx->current_namespace || ctx->settings.compile_all || ctx->settings.builtin_header_flag ||
        ctx->settings.drop_ir || b->text != ctx->token_stream.data)
        return false;  // only the source's own text stays until the compile order reaches it
    // A static data member defined outside its class waits as any file-scope object does.
    bool static_member = r->owner && (r->flags & ZK_SF_STATIC) && zk_sym_valid(ctx, r->owner) &&
                         zk_sym(ctx, r->owner)->type_code >= ZK_TC_STRUCT && zk_sym(ctx, r->owner)->type_code <= ZK_TC_CLASS;
    if ((d->bits & (ZK_DS_TYPEDEF | ZK_DS_EXTERN)) || (r->owner && !static_member) ||
        (r->flags & (ZK_SF_FUNCTION | ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE | ZK_SF_MEMBER_POINTER)))
        return false;
    bool class_object = r->type_code >= ZK_TC_STRUCT && r->type_code <= ZK_TC_CLASS && !r->pointer_level;
    if (class_object && !ctx->settings.c_mode_depth)
        return false;  // a C++ class object may need construction
    bool array = r->kind == ZK_TC_ARRAY && r->dimension_count;
    if (array && zk_ir_read32(ctx->symbol_store + s + ZK_SYMBOL_HEAD) < 0)
        return false;  // its size is not known yet
    // A const scalar with a value becomes a named constant at once.
    if (!array && !r->pointer_level && r->kind <= ZK_TC_LAST_INTEGER + 2 && (r->qualifiers & 1))
        return false;
    if (next != '=' && next != ',' && next != ';')
        return false;
    return scan_token_lines(ctx, b->text, b->pos, b->end) != 0;
}

// Registers a deferred static definition: its size, alignment and the initialiser text from
// the "=", which is passed over here; a tentative definition gains its initialiser when a
// later declaration gives one.
static void static_defer(Block* b, int32_t s, const DeclSpecRecord* d, char next, int size, int align)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line, start = b->pos;
    if (next == '=')
        skip_initializer(b);
    int stop = next == '=' ? b->pos : start;
    zk_sym(ctx, s)->flags |= ZK_SF_STATIC | (next == '=' ? ZK_SF_DEFINED : 0);
    zk_sym(ctx, s)->flags &= ~(uint32_t)ZK_SF_EXTERN;
    DeferredBodyRecord* w = deferred_body_find(ctx, s);
    if (w) {
        if (w->state == ZK_BODY_STATIC_OBJECT && next == '=' && w->text_end <= w->text_start) {
            w->text_start = start;
            w->text_end = stop;
            w->line = line;
            w->file = (uint16_t)ctx->current_file;
        }
        return;
    }
    w = deferred_record_start(ctx, s, line, next, size, start, stop, ZK_BODY_STATIC_OBJECT);
    if (!w)
        return;
    w->init_flags = d->bits & ~(uint64_t)ZK_DS_EXTERN;
    w->alignment = align > 0 ? align : 1;
}

// Gives a declared object its size, its storage and the flags of its specifiers; true when
// the object is a deferred static definition, whose initialiser waits with it.
// A static pointer to a data member without an initialiser holds its null
// (-1, offset 0 being a member's), as does each element of an array of them.
static void static_member_pointer_nulls(CompileContext* ctx, int32_t s, int32_t offset, int32_t size)
{
    SymbolRecord* r = zk_sym(ctx, s);
    int psize = ctx->target.pointer_size;
    if (!(r->flags & ZK_SF_MEMBER_POINTER) || (r->flags & ZK_SF_FUNCTION) ||
        (r->type_code == ZK_TC_FUNCTION && r->pointer_level == 1))
        return;
    int64_t null = ZK_DATA_MEMBER_POINTER_NULL;
    for (int32_t at = 0; at + psize <= size; at += psize)
        data_write_raw(ctx, offset + at, &null, psize);
}

static bool object_storage(Block* b, int32_t s, const DeclSpecRecord* d, char next, bool shaped)
{
    CompileContext* ctx = b->ctx;
    SymbolRecord* r = zk_sym(ctx, s);
    int psize = ctx->target.pointer_size;
    if ((d->bits & ZK_DS_EXTERN) && next != '=' && ctx->scope_depth > 0 &&
        name_global_symbol(ctx, zk_sym_name(ctx, s)) == s)
        return false;  // the file-scope object named again by an extern inside a function
    // An array parameter keeps the pointer its declarator made it (unsigned char a[], int m[][3]).
    if (r->kind != ZK_TC_ARRAY && !shaped && r->pointer_level == d->pointer_level) {
        int kind = d->pointer_level ? ZK_TC_POINTER : d->base_type_code;
        r->kind = (uint8_t)kind;
        // A pointer's size field is the size of its innermost element: a subscript at level 1 steps by
        // it (char** w: w[0][k] steps by 1); the levels above step by the pointer size.
        r->size = d->pointer_level ? (d->base_size > 0 ? d->base_size : 1) : d->base_size;
    }
    // An auto object whose type could not be deduced has had its message.
    if (r->kind == ZK_TC_VOID && !(d->bits & (ZK_DS_TYPEDEF | ZK_DS_AUTO)))
        ZK_compile_err(ZK_MSG_VOID_OBJECT, ctx, 0, s, ZK_TC_VOID, 0, b->spec.start_line);
    int align = 1;
    int size = object_size_align(ctx, r, d, &align);
    int code = r->type_code;
    if (code >= ZK_TC_STRUCT && code <= ZK_TC_CLASS && !r->pointer_level && r->kind != ZK_TC_POINTER &&
        !(d->bits & (ZK_DS_EXTERN | ZK_DS_TYPEDEF)) && b->kind != ZK_BLOCK_PARAMETERS) {
        int32_t c = d->type_symbol;
        bool open = zk_sym_valid(ctx, c) && zk_sym(ctx, c)->file_line == ZK_ADDRESS_NONE && !(d->bits & ZK_DS_STATIC);
        if (zk_sym_valid(ctx, c) && (zk_class_align(zk_sym(ctx, c)) == 0 || open)) {
            ZK_compile_err(ZK_MSG_INCOMPLETE_OBJECT, ctx, ZK_NAME_NOT_FOUND, zk_sym_name(ctx, s), code - ZK_TC_STRUCT,
                           c, b->spec.start_line);
            size = 0;
            // An object of a class whose member list is still open (the class itself or one around
            // it) would make the class contain itself: it is kept as an int so that no constructor,
            // copy or destructor of the class is ever asked to build it.
            if (open) {
                r = zk_sym(ctx, s);
                r->kind = r->type_code = ZK_TC_INT;
                r->type = 0;
            }
        }
    }
    // extern after the definition names the object defined: it stays defined.
    if ((d->bits & ZK_DS_EXTERN) && !(ctx->scope_depth == 0 && file_object_defined(ctx, s)))
        r->flags |= ZK_SF_EXTERN;
    if (b->kind == ZK_BLOCK_PARAMETERS) {
        int offset = align_up(b->frame & ~ZK_ARGS_VARIADIC, psize);
        r->address = (int32_t)(ZK_SLOT_PARAM | (uint32_t)offset);
        // On the 64-bit layout a structure parameter that is no scalar arrives by address.
        int slot = size > psize ? size : psize;
        // In 32-bit code one copied by its class's own constructor does so too.
        if ((psize == 8 || class_copy_nontrivial(ctx, r->type)) && !r->pointer_level && r->kind >= ZK_TC_STRUCT &&
            r->kind <= ZK_TC_CLASS)
            slot = psize;
        if (kept_in_memory(r, d))
            frame_object_add(ctx, ZK_IR_PARAM_SLOT, offset, slot);
        b->frame = (b->frame & ZK_ARGS_VARIADIC) | (offset + slot);
        return false;
    }
    int pending = d->alignment > ctx->pending_alignment ? d->alignment : ctx->pending_alignment;
    if (next != ',')
        ctx->pending_alignment = 0;
    if (in_member_list(b) && (d->bits & ZK_DS_STATIC)) {
        r->address = -1;  // a static data member: its storage comes with its definition
        r->flags |= ZK_SF_STATIC;
        return false;
    }
    if (MemberLayout* m = member_layout(b)) {
        member_unit_close(m, &b->frame, b->kind == ZK_BLOCK_UNION);
        if (align > m->max_alignment)
            m->max_alignment = align;
        if (m->pack > 0 && align > m->pack)
            align = m->pack;
        if (pending > align) {
            align = pending;
            int e = 1;
            while ((1 << (e - 1)) < pending)
                e++;
            if (e > m->align_exponent)
                m->align_exponent = (uint8_t)e;
        }
        if (r->kind == ZK_TC_ARRAY && r->dimension_count && size == 0)
            m->zero_array = 1;
        if (m->open_array && b->kind != ZK_BLOCK_UNION) {
            // Only the last member may be an array of unknown size.
            ZK_compile_err(ZK_MSG_OPEN_ARRAY_FOLLOWED, ctx, m->open_array, b->kind - 1, zk_sym_name(ctx, ctx->defining_class),
                           ZK_OPEN_ARRAY_CODE, m->open_line);
            m->open_array = 0;
        } else if (r->kind == ZK_TC_ARRAY && r->dimension_count && !(d->bits & ZK_DS_TYPEDEF) &&
                   zk_ir_read32(ctx->symbol_store + s + ZK_SYMBOL_HEAD) == -1 && b->kind != ZK_BLOCK_UNION) {
            m->open_array = s;
            m->open_line = b->spec.start_line;
        }
        int offset = align_up(b->frame, align);
        r->address = offset;
        if (b->kind == ZK_BLOCK_UNION) {
            if (offset + size > m->union_size)
                m->union_size = offset + size;
        } else {
            b->frame = offset + size;
        }
        return false;
    }
    if (pending > align) {
        align = pending;
        if (pending > ctx->local_overalignment)
            ctx->local_overalignment = pending;
    }
    bool is_static = (d->bits & ZK_DS_STATIC) || ctx->scope_depth == 0;
    if (is_static) {
        if ((d->bits & ZK_DS_EXTERN) && next != '=') {
            if (!(ctx->scope_depth == 0 && file_object_defined(ctx, s)))
                r->address = -1;
            return false;
        }
        if (r->address != -1 && (uint32_t)r->address < ZK_SLOT_MEMBER)
            return false;  // a file-scope object declared again keeps its place
        if (static_deferrable(b, s, d, next)) {
            static_defer(b, s, d, next, size, align);
            return true;
        }
        if (DeferredBodyRecord* w = deferred_body_find(ctx, s))
            w->state = ZK_BODY_DONE;  // declared before and deferred: placed now with this initialiser
        int offset = align_up(ctx->static_data_size, align);
        // The static data begins where the code piece ends, which is padded to this alignment.
        if (align > ctx->code_alignment)
            ctx->code_alignment = align;
        if ((int64_t)offset + size > ZK_OBJECT_SIZE_MAX) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_DATA_IMAGE, 0, 0, 0, b->spec.start_line);
            size = 0;  // the static data cannot hold it
        }
        r->address = offset;
        ctx->static_data_size = offset + size;
        record_data_item(ctx, offset, size, s, s, 0);
        if (next != '=')
            static_member_pointer_nulls(ctx, s, offset, size);
        r = zk_sym(ctx, s);
        r->flags &= ~(uint32_t)ZK_SF_EXTERN;
        if (!(d->bits & ZK_DS_STATIC) && ctx->scope_depth == 0 && !(d->bits & ZK_DS_TYPEDEF))
            exported_var_add(ctx, s);
        r = zk_sym(ctx, s);
        r->flags |= ZK_SF_STATIC;
        return false;
    }
    if ((d->bits & ZK_DS_EXTERN) && next != '=') {
        r->flags |= ZK_SF_INLINE;  // an extern declaration inside a function
        r->address = -1;
        return false;
    }
    int offset = align_up(b->frame, align);
    // A type aligned beyond what the stack gives (an aligned member or typedef) realigns the frame too.
    if (align > ZK_STACK_ALIGN_GIVEN && align > ctx->local_overalignment)
        ctx->local_overalignment = align;
    r->address = (int32_t)(ZK_SLOT_LOCAL | (uint32_t)offset);
    b->frame = offset + size;
    if (kept_in_memory(r, d))
        frame_object_add(ctx, ZK_IR_LOCAL_SLOT, offset, size);
    return false;
}

// Initialises a local object by compiling "name = value" from the name token.
static void local_initializer(Block* b, int32_t s, int name_pos)
{
    CompileContext* ctx = b->ctx;
    SymbolRecord* r = zk_sym(ctx, s);
    uint8_t qualifiers = r->qualifiers;
    // A const object takes its initial value; what it points to keeps its const.
    if (r->pointer_level < ZK_QUAL_LEVEL_MAX)
        r->qualifiers = qualifier_encode(qualifier_levels(qualifiers) & ~(1u << r->pointer_level));
    int saved_pos = b->pos;
    b->pos = name_pos;
    DeferredMarks marks;
    deferred_mark(ctx, b->ir, &marks);
    AttrRecord a;
    memset(&a, 0, sizeof a);
    uint8_t stop = 0;
    int level = compile_assignment_expr(ctx, b->ir, b->text, &b->pos, b->end, &b->frame, &a, &stop, 0);
    if (b->pos <= saved_pos)
        b->pos = saved_pos;
    ir_discard_result(ctx, b->ir, &a, level);
    deferred_flush(ctx, b->ir, &marks, 0);
    ir_flush_temp_dtors(ctx, b->ir);
    zk_sym(ctx, s)->qualifiers = qualifiers;
    zk_sym(ctx, s)->flags |= ZK_SF_DEFINED;
}

// Passes over a declarator's initialiser, up to the ',' or ';' after it.
static void initializer_skip(Block* b)
{
    int depth = 0;
    for (char c = block_next(b); c; c = block_next(b)) {
        if (depth == 0 && (c == ',' || c == ';'))
            break;
        if (c == '(' || c == '[' || c == '{')
            depth++;
        else if (c == ')' || c == ']' || c == '}') {
            if (depth == 0)
                break;
            depth--;
        }
        b->pos += (unsigned char)c < ZK_TOKEN_TEXT ? zk_marker_size((unsigned char)c) : 1;
    }
}

static int declaration_end(Block* b)
{
    char c = block_next(b);
    if (c == ',') {
        b->pos++;
        // A reference that the declarator wrote ends with it; one of the type name stays.
        bool declared = b->spec.pointer_level > b->spec.type_pointer_level;
        b->spec.pointer_level = b->spec.type_pointer_level;
        if (declared)
            b->spec.bits &= ~(uint64_t)(ZK_DS_REFERENCE | ZK_DS_RVALUE_REFERENCE);
        b->spec.member_owner = b->spec.type_member_owner;
        return ZK_GO_ON;
    }
    specifier_state_reset(&b->spec);
    if (c == ';') {
        if (b->kind == ZK_BLOCK_STATEMENT)
            return statement_body_semicolon(b);
        b->pos++;
        return b->kind == ZK_BLOCK_FOR_INIT ? ZK_RETURN : ZK_GO_ON;
    }
    b->pos = missing_semicolon(b, ZK_SITE_DECLARATION_END);
    ZK_compile_skip_source_code(b->ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
    if (block_at(b, ';'))
        b->pos++;
    return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
}

enum { ZK_DEFAULT_DEPTH_MAX = 256 };

// A parameter's default argument "= value" at b->pos: its tokens up to the ',' or ')' that ends
// it (commas inside brackets belong to it) kept as the parameter's stored text, without line marks.
static void default_argument(Block* b, int32_t param)
{
    CompileContext* ctx = b->ctx;
    int start = b->pos + 1, p = start, depth = 0;
    char c = 0;
    for (bool first = true;; first = false) {
        p = ZK_compile_get_nextchar(ctx, b->text, p, b->end, &c);
        // A brace list may be the whole default; any other '{' ends a broken list.
        if (p >= b->end || (depth == 0 && (c == ',' || c == ')' || c == ';' || (c == '{' && !first))))
            break;
        if (c == '(' || c == '[' || c == '{')
            depth++;
        else if ((c == ')' || c == ']' || c == '}') && --depth < 0)
            break;
        if (depth > ZK_DEFAULT_DEPTH_MAX)
            break;
        p += zk_marker_size((uint8_t)b->text[p]);
    }
    int n = p - start;
    char* copy = n > 0 ? (char*)malloc((size_t)n) : NULL;
    bool empty = true;
    if (copy) {
        memcpy(copy, b->text + start, (size_t)n);
        for (int i = 0; i < n;) {
            uint8_t m = (uint8_t)copy[i];
            int size = zk_marker_size(m);
            if (m == ZK_TOK_NEWLINE || m == ZK_TOK_LINE || m == ZK_TOK_FILE_LINE)
                memset(copy + i, ZK_TOK_BLANK, (size_t)(i + size <= n ? size : n - i));
            else if (m >= ZK_TOK_FIRST_SIGNIFICANT && m != ZK_TOK_CONTROL)
                empty = false;
            i += size;
        }
    }
    b->pos = p;
    if (empty || depth != 0) {
        // Reported; the parameter list goes on without the default.
        ZK_compile_err(ZK_MSG_SYNTAX_NEAR, ctx, 0, 0, '=', ZK_SITE_DEFAULT_ARGUMENT, -1);
    } else if (zk_sym_valid(ctx, param)) {
        zk_sym(ctx, param)->text_offset = body_text_store(ctx, copy, n);
    }
    free(copy);
}

// The separator after a parameter.
static int parameter_end(Block* b, int32_t param)
{
    char c = block_next(b);
    if (c == '=' && !b->ctx->settings.c_mode_depth) {
        default_argument(b, param);
        if (b->nesting->failed)
            return ZK_RETURN;
        c = block_next(b);
    }
    specifier_state_reset(&b->spec);
    if (c == ',') {
        b->pos++;
        return ZK_GO_ON;
    }
    if (c == ')') {
        b->pos++;
        return ZK_RETURN;
    }
    if (c == '=')
        ZK_compile_err(ZK_MSG_INTERNAL, b->ctx, (int64_t)(intptr_t)"default argument", 0,
                       (int64_t)(intptr_t)"not built yet", 0, -1);
    b->nesting->failed = 1;
    return ZK_RETURN;
}

static int declarator(Block* b, int status, int slot, int name_pos);
static bool static_member_constant(Block* b, int32_t s);
// The class named before "::" ahead of the declarator name at name_pos (X in X::m), or 0.
static int32_t qualifying_class_before(Block* b, int name_pos)
{
    int p = name_pos;
    while (p > 0 && ((unsigned char)b->text[p - 1] == ZK_TOK_BLANK || (unsigned char)b->text[p - 1] == ZK_TOK_TAB))
        p--;
    if (p < 2 + ZK_TOK_WORD_SIZE || b->text[p - 1] != ':' || b->text[p - 2] != ':')
        return 0;
    p -= 2;
    // The qualifier's token ends at the "::", or blanks stand between them.
    while (p > ZK_TOK_WORD_SIZE && (unsigned char)b->text[p - ZK_TOK_WORD_SIZE] != ZK_TOK_NAME &&
           (unsigned char)b->text[p - ZK_TOK_WORD_SIZE] != ZK_TOK_SYMBOL &&
           ((unsigned char)b->text[p - 1] == ZK_TOK_BLANK || (unsigned char)b->text[p - 1] == ZK_TOK_TAB))
        p--;
    p -= ZK_TOK_WORD_SIZE;
    if (p < 0 || ((unsigned char)b->text[p] != ZK_TOK_NAME && (unsigned char)b->text[p] != ZK_TOK_SYMBOL))
        return 0;
    int id = zk_ir_read32(b->text + p + 1);
    int32_t c = (unsigned char)b->text[p] == ZK_TOK_SYMBOL ? id : ZK_compile_get_variablename(b->ctx, &id, 3);
    return id == ZK_NAME_NOT_FOUND ? 0 : class_of_type_name(b->ctx, c);
}

static int declarator_finish(Block* b, int32_t s, DeclSpecRecord* dp, char next, int status, int slot, int name_pos,
                             bool shaped);

// A bit-field member: its width after ':', its place in the open storage
// unit, and its member record when it has a name.
static int bitfield_member(Block* b, int status, int slot)
{
    CompileContext* ctx = b->ctx;
    MemberLayout* m = member_layout(b);
    char next = block_next(b);
    DeclSpecRecord d;
    decl_spec_build(ctx, &b->spec, &d, b->kind, b->member_list_class, next);
    b->pos++;  // past ':'
    int line = b->spec.start_line ? b->spec.start_line : b->line;
    int64_t width = 0;
    int tc = 0;
    if (!decl_constant(ctx, b->text, &b->pos, b->end, &width, &tc)) {
        ZK_compile_err(ZK_MSG_BITFIELD_NOT_CONSTANT, ctx, 1, 0, 0, 0, line);
        width = 0;
    } else if (tc > ZK_TC_LAST_INTEGER) {
        ZK_compile_err(ZK_MSG_NOT_INTEGRAL, ctx, 5, 0, 0, 0, line);
        width = 0;
    }
    bool named = status != ZK_NAME_NO_NAME;
    int size = d.base_size;
    int type_bits = 8 * size;
    int code = d.base_type_code;
    bool bad = false;
    if (code == ZK_TC_VOID) {
        ZK_compile_err(ZK_MSG_VOID_OBJECT, ctx, status, slot, 22, 0, line);
        bad = true;
    } else if (code > ZK_TC_LAST_INTEGER || code == ZK_TC_NONE) {
        ZK_compile_err(ZK_MSG_BITFIELD_TYPE, ctx, named ? slot : 0, 0, 0, 0, line);
        bad = true;
    } else if (d.pointer_level) {
        ZK_compile_err(ZK_MSG_BITFIELD_POINTER, ctx, named ? slot : 0, 0, 0, 0, line);
        bad = true;
    } else if (width > type_bits) {
        ZK_compile_err(ZK_MSG_BITFIELD_TOO_WIDE, ctx, status, slot, ZK_SITE_BITFIELD, 0, line);
        bad = true;
    } else if (width < 0 || (width == 0 && named)) {
        ZK_compile_err(ZK_MSG_BITFIELD_ZERO, ctx, status, slot, ZK_SITE_BITFIELD, 0, line);
        bad = true;
    }
    if (m && !bad) {
        bool in_union = b->kind == ZK_BLOCK_UNION;
        int align = size > 0 ? size : 1;
        if (m->pack > 0 && align > m->pack)
            align = m->pack;
        if (width == 0) {
            // An unnamed zero-width field ends the open unit; the next field starts at its type's boundary.
            member_unit_close(m, &b->frame, in_union);
            b->frame = align_up(b->frame, align);
        } else {
            if (m->unit_bits == type_bits && !in_union) {
                if (m->unit_used == 0 && align > 1)
                    b->frame = align_up(b->frame, align);
                int used = m->unit_used;
                m->unit_used += (int)width;
                if (m->unit_used > m->unit_bits) {
                    // Only the units the earlier fields filled are passed over.
                    b->frame += (used + m->unit_bits - 1) / m->unit_bits * m->unit_size;
                    m->unit_used = (int)width;
                }
            } else {
                member_unit_close(m, &b->frame, in_union);
                if (align > 1)
                    b->frame = align_up(b->frame, align);
                m->unit_used = (int)width;
            }
            m->unit_bits = type_bits;
            m->unit_size = size;
            if (size > m->max_alignment)
                m->max_alignment = size;
            if (in_union && size > m->union_size)
                m->union_size = size;
        }
        if (named) {
            int name = status == ZK_NAME_NOT_FOUND ? slot : zk_sym_name(ctx, slot);
            if (status != ZK_NAME_NOT_FOUND && zk_sym_valid(ctx, slot) && slot >= block_scope_start(ctx)) {
                ZK_compile_err(ZK_MSG_MEMBER_TWICE, ctx, slot, 2, 0, 0, line);
            } else {
                int32_t f = ZK_compile_create_variable(ctx, name, line, 0, 0);
                if (f) {
                    decl_spec_to_symbol(ctx, &d, f);
                    SymbolRecord* r = zk_sym(ctx, f);
                    r->kind = (uint8_t)code;
                    r->size = size;
                    r->address = b->frame;
                    r->flags |= ZK_SF_BITFIELD;
                    zk_bit_offset(r) = (uint8_t)(in_union ? 0 : m->unit_used - width);
                    zk_bit_width(r) = (uint8_t)width;
                }
            }
        }
    }
    char c = block_next(b);
    if (c == ',') {
        b->pos++;
        b->spec.pointer_level = b->spec.type_pointer_level;
        return ZK_GO_ON;
    }
    specifier_state_reset(&b->spec);
    if (c == ';') {
        b->pos++;
        return ZK_GO_ON;
    }
    b->pos = missing_semicolon(b, ZK_SITE_DECLARATION_END);
    return ZK_GO_ON;
}


// Reads "( parameters )" at *pos into a function type with the result of d; 0 after an error (reported).
static int32_t result_function_type(Block* b, int* pos, const DeclSpecRecord* d, int result_level, bool share)
{
    CompileContext* ctx = b->ctx;
    StatementNesting params;
    memset(&params, 0, sizeof params);
    int pstart = 0, plen = 0, area = 0;
    read_parameter_list(ctx, b->text, pos, b->end, 0, &pstart, &plen, &area, &params);
    if (params.failed) {
        error_syntax_at_token(ctx, b->text, *pos, b->end, ')', ZK_SITE_DECLARATOR_PAREN);
        return 0;
    }
    skip_noexcept(ctx, b->text, pos, b->end);
    return function_type_record(ctx, d, result_level, pstart, plen, area, share);
}

static int next_at(Block* b, int* pos)
{
    char c = 0;
    *pos = ZK_compile_get_nextchar(b->ctx, b->text, *pos, b->end, &c);
    return *pos >= b->end ? 0 : (unsigned char)c;
}

// typedef R (*name(p1))(p2): name is the type of a function of p1 whose result
// d1 points to the function type of p2; named again, it must be that type (2371).
static int function_pointer_result_typedef(Block* b, DeclSpecRecord* d1, int params1, int after, int name, int line,
                                           int stars)
{
    CompileContext* ctx = b->ctx;
    int p = params1;
    next_at(b, &p);
    int32_t record = result_function_type(b, &p, d1, stars, true);
    b->pos = after;
    if (!record)
        return declaration_end(b);
    int status = name;
    int32_t prior = ZK_compile_get_variablename(ctx, &status, 0);
    if (status != ZK_NAME_NOT_FOUND && zk_sym_valid(ctx, prior) && prior >= block_scope_start(ctx) &&
        zk_sym(ctx, prior)->kind == ZK_KIND_TYPE_NAME) {
        SymbolRecord* t = zk_sym(ctx, prior);
        if (t->type_code != ZK_TC_FUNCTION || t->pointer_level || function_type_compare(ctx, t->type_link, record))
            ZK_compile_err(ZK_MSG_REDECLARED_TYPE, ctx, prior, ZK_SITE_TYPEDEF_AGAIN, 0, 0, line);
        return declaration_end(b);
    }
    int32_t t = ZK_compile_create_variable(ctx, name, line, 0, 0);
    if (!t)
        return declaration_end(b);
    DeclSpecRecord d = *d1;
    decl_spec_to_symbol(ctx, &d, t);
    SymbolRecord* r = zk_sym(ctx, t);
    r->kind = ZK_KIND_TYPE_NAME;
    r->type_code = ZK_TC_FUNCTION;
    r->pointer_level = 0;
    r->type_link = record;
    r->type = 0;
    r->size = 0;
    return declaration_end(b);
}

// R (*name(p1))(p2): a function returning a pointer to a function; and
// R (*(*name)(p1))(p2): a pointer to such a function. At the token after the first stars.
static int function_pointer_result(Block* b, int start, int line, int stars)
{
    CompileContext* ctx = b->ctx;
    DeclSpecRecord d;
    decl_spec_build(ctx, &b->spec, &d, b->kind, b->member_list_class, '(');
    if (d.base_type_code == ZK_TC_NONE)
        d.base_type_code = ZK_TC_INT, d.base_size = 4;
    int ps = ctx->target.pointer_size;
    DeclSpecRecord d1 = d;  // the result: a pointer to the function type of p2
    d1.base_type_code = ZK_TC_FUNCTION;
    d1.kind = ZK_TC_POINTER;
    d1.pointer_level = (uint8_t)stars;
    d1.base_size = ps;
    d1.type_symbol = 0;
    int p = b->pos;
    bool pointer = next_at(b, &p) == '(';
    int inner_stars = 0, name = -2;
    if (pointer) {
        p++;
        while (next_at(b, &p) == '*')
            p++, inner_stars++;
    }
    if (next_at(b, &p) != ZK_TOK_NAME || keyword_row_at(ctx, b->text, p, b->end) >= 0)
        return -1;
    name = zk_ir_read32(b->text + p + 1);
    p += ZK_TOK_WORD_SIZE;
    if (pointer) {
        if (next_at(b, &p) != ')')
            return -1;
        p++;
    }
    int params1 = p;
    if (next_at(b, &p) != '(')
        return -1;
    int after1 = skip_balanced(ctx, b->text, p + 1, b->end, ZK_SKIP_MATCHING_PAREN);
    int q = after1;
    if (next_at(b, &q) != ')')
        return -1;
    int close = q;
    q++;
    if (next_at(b, &q) != '(')
        return -1;
    int32_t f1 = 0;
    if (pointer) {
        int r1 = params1;
        next_at(b, &r1);
        f1 = result_function_type(b, &r1, &d1, stars, false);  // its result is linked below: its own record
        if (!f1)
            return -1;
    }
    int32_t f2 = result_function_type(b, &q, &d, d.pointer_level, true);
    if (!f2)
        return -1;
    d1.type_link = f2;
    if (pointer) {
        zk_sym(ctx, f1)->type_link = f2;
        b->pos = q;
        char next = block_next(b);
        int32_t s = ZK_compile_create_variable(ctx, name, line, 0, 0);
        if (!s)
            return -1;
        decl_spec_to_symbol(ctx, &d, s);
        SymbolRecord* r = zk_sym(ctx, s);
        r->kind = ZK_TC_POINTER;
        r->type_code = ZK_TC_FUNCTION;
        r->pointer_level = (uint8_t)inner_stars;
        r->type_link = f1;
        r->size = ps;
        r->type = 0;
        return declarator_finish(b, s, &d, next, ZK_NAME_NOT_FOUND, name, -1, true);
    }
    if (d.bits & ZK_DS_TYPEDEF)
        return function_pointer_result_typedef(b, &d1, params1, q, name, line, stars);
    // The function itself: its own parameter list is read where it stands, the result's is done.
    blank_token_range(b->text, close, q);
    int status = name;
    int32_t prior = ZK_compile_get_variablename(ctx, &status, 2);
    int32_t f = status != ZK_NAME_NOT_FOUND && zk_sym_valid(ctx, prior) && (zk_sym(ctx, prior)->flags & ZK_SF_FUNCTION) &&
                        ctx->scope_depth == 0 ? prior : 0;
    if (!f) {
        f = ZK_compile_create_variable(ctx, name, line, 0, 0);
        if (!f)
            return -1;
        decl_spec_to_symbol(ctx, &d1, f);
    }
    b->pos = params1;
    char next = 0;
    DeclaratorList list;
    declarator_list_start(&list, 0);
    compile_function_declarator(ctx, b->text, &b->pos, b->end, &next, &f, &d1, 0, 0, b->nesting, 0, &list, 0);
    (void)start;
    if (!f) {
        specifier_state_reset(&b->spec);
        return ZK_GO_ON;
    }
    if (next == '}') {
        specifier_state_reset(&b->spec);
        return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
    }
    return declaration_end(b);
}

// X::* at *pos in a declarator, X a class name: X, with *pos after the "*"; else 0 and *pos kept.
static int32_t member_pointer_class(Block* b, int* pos)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    int p = *pos;
    int c = next_at(b, &p);
    int32_t cls = 0;
    if ((c == ZK_TOK_NAME || c == ZK_TOK_SYMBOL) && p + ZK_TOK_WORD_SIZE <= b->end) {
        int id = zk_ir_read32(b->text + p + 1);
        int32_t s = id;
        if (c == ZK_TOK_NAME) {
            s = ZK_compile_get_variablename(ctx, &id, 2);
            if (id == ZK_NAME_NOT_FOUND)
                s = 0;
        }
        cls = s ? class_of_type_name(ctx, s) : 0;
        p += ZK_TOK_WORD_SIZE;
    }
    if (cls && next_at(b, &p) == ':' && p + 1 < b->end && b->text[p + 1] == ':') {
        p += 2;
        if (next_at(b, &p) == '*') {
            *pos = p + 1;
            return cls;
        }
    }
    ctx->current_line = line;
    return 0;
}

// "(name)" where a declarator stands: the parentheses are redundant and are blanked, so the
// name is read as written without them. A type name inside them is a parameter list instead.
static bool redundant_parentheses(Block* b)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    enum { DEPTH_MAX = 8 };
    int opens[DEPTH_MAX], closes[DEPTH_MAX], depth = 0;
    int p = b->pos;
    while (depth < DEPTH_MAX && next_at(b, &p) == '(') {
        opens[depth++] = p;
        p++;
    }
    bool found = false;
    if (next_at(b, &p) == ZK_TOK_NAME && keyword_row_at(ctx, b->text, p, b->end) < 0) {
        int id = zk_ir_read32(b->text + p + 1);
        int32_t s = ZK_compile_get_variablename(ctx, &id, 2);
        bool type_name = id != ZK_NAME_NOT_FOUND && zk_sym_valid(ctx, s) && zk_sym(ctx, s)->kind == ZK_KIND_TYPE_NAME;
        int q = p + ZK_TOK_WORD_SIZE, matched = 0;
        while (!type_name && matched < depth && next_at(b, &q) == ')')
            closes[matched++] = q++;
        if (!type_name && matched == depth) {
            for (int k = 0; k < depth; k++) {
                blank_token_range(b->text, opens[k], opens[k] + 1);
                blank_token_range(b->text, closes[k], closes[k] + 1);
            }
            found = true;
        }
    }
    ctx->current_line = line;
    return found;
}

// In a parameter list, "( [n] )" or "( (parameters) )": parentheses around an abstract array or
// function declarator, followed by "," or ")", are redundant and are blanked.
static bool redundant_abstract_parentheses(Block* b)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    int p = b->pos + 1;
    int c = next_at(b, &p);
    bool found = false;
    if (c == '[' || c == '(') {
        int close = skip_balanced(ctx, b->text, b->pos + 1, b->end, ZK_SKIP_MATCHING_PAREN) - 1;
        int q = close + 1;
        int after = close > b->pos && close < b->end && b->text[close] == ')' ? next_at(b, &q) : 0;
        if (after == ',' || after == ')') {
            blank_token_range(b->text, b->pos, b->pos + 1);
            blank_token_range(b->text, close, close + 1);
            found = true;
        }
    }
    ctx->current_line = line;
    return found;
}

// At "(": a parameter list follows, "()" or one that begins with a type.
static bool parameter_list_follows(Block* b)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    int p = b->pos + 1;
    int c = next_at(b, &p);
    bool list = c == ')';
    if (c == ZK_TOK_NAME) {
        int row = keyword_row_at(ctx, b->text, p, b->end);
        if (row == ZK_KW_CDECL || row == ZK_KW_STDCALL || row == ZK_KW_FASTCALL) {
            list = false;  // (_stdcall *f)(...): a declarator with its calling convention
        } else if (row >= 0) {
            list = is_specifier_keyword(row) || row == ZK_KW_STRUCT || row == ZK_KW_UNION || row == ZK_KW_ENUM;
        } else {
            int id = zk_ir_read32(b->text + p + 1);
            int32_t s = ZK_compile_get_variablename(ctx, &id, 2);
            list = id != ZK_NAME_NOT_FOUND && zk_sym_valid(ctx, s) && zk_sym(ctx, s)->kind == ZK_KIND_TYPE_NAME;
        }
    }
    ctx->current_line = line;
    return list;
}

// Where the run-time bounds of a declaration of a C block are computed: its
// own code, except for a static or extern object, whose bounds must be constant.
struct VlaContext {
    ByteBuffer* ir;
    int32_t* frame;
};

static VlaContext vla_context_open(Block* b, uint64_t bits)
{
    DeclState* d = decl_state(b->ctx);
    VlaContext saved = { d ? d->vla_ir : NULL, d ? d->vla_frame : NULL };
    if (d && b->ctx->in_function_body && b->ctx->settings.c_mode_depth &&
        ((b->kind >= ZK_BLOCK_COMPOUND && b->kind <= ZK_BLOCK_STATEMENT) || b->kind == ZK_BLOCK_FOR_INIT) &&
        !(bits & (ZK_DS_STATIC | ZK_DS_EXTERN))) {
        d->vla_ir = b->ir;
        d->vla_frame = &b->frame;
    } else if (d) {
        d->vla_ir = NULL;
        d->vla_frame = NULL;
    }
    return saved;
}

static void vla_context_close(Block* b, VlaContext saved)
{
    if (DeclState* d = b->ctx->decl) {
        d->vla_ir = saved.ir;
        d->vla_frame = saved.frame;
    }
}

// A parenthesised declarator: (*name), (*name)(parameters), (*name[n])(parameters), (*name)[n].
static int paren_declarator(Block* b)
{
    CompileContext* ctx = b->ctx;
    if (redundant_parentheses(b) || (b->kind == ZK_BLOCK_PARAMETERS && redundant_abstract_parentheses(b))) {
        b->pos++;  // past the blanked "(": the walk reads on, with the pointer levels so far
        return ZK_GO_ON;
    }
    int after_open = b->pos + 1;
    bool member_pointer = member_pointer_class(b, &after_open) != 0;
    if (b->kind == ZK_BLOCK_PARAMETERS && !member_pointer && parameter_list_follows(b)) {
        // int (int): a parameter of function type without a name.
        DeclSpecRecord d;
        decl_spec_build(ctx, &b->spec, &d, b->kind, b->member_list_class, '(');
        if (d.base_type_code == ZK_TC_NONE)
            d.base_type_code = ZK_TC_INT, d.base_size = 4;
        int32_t s = function_parameter_symbol(ctx, b->text, &b->pos, b->end, -2, &d, ctx->current_line);
        if (!s) {
            b->nesting->failed = 1;
            return ZK_RETURN;
        }
        return declarator_finish(b, s, &d, block_next(b), ZK_NAME_NO_NAME, 0, -1, true);
    }
    int start = b->pos, line = ctx->current_line;
    b->pos++;
    int stars = 0;
    uint64_t convention = 0;  // (_stdcall *f)(...): the convention of the function pointed to
    uint64_t reference = 0;   // (&r)[n], (&f)(...): a reference to an array or a function
    for (;;) {
        char c = block_next(b);
        if (c == '*') {
            stars++;
            b->pos++;
            continue;
        }
        if (c == '&' && !stars && !reference && !ctx->settings.c_mode_depth) {
            bool rvalue = b->pos + 1 < b->end && b->text[b->pos + 1] == '&';
            reference = rvalue ? ZK_DS_RVALUE_REFERENCE : ZK_DS_REFERENCE;
            stars++;
            b->pos += rvalue ? 2 : 1;
            continue;
        }
        if (!stars && ((unsigned char)c == ZK_TOK_NAME || (unsigned char)c == ZK_TOK_SYMBOL)) {
            if (int32_t cls = member_pointer_class(b, &b->pos)) {
                b->spec.member_owner = cls;  // (X::*name)(...): a pointer to a member function of X
                stars++;
                continue;
            }
        }
        int row = (unsigned char)c == ZK_TOK_NAME ? keyword_row_at(ctx, b->text, b->pos, b->end) : -1;
        if (row == ZK_KW_CONST || row == ZK_KW_VOLATILE || row == ZK_KW_CDECL || row == ZK_KW_STDCALL ||
            row == ZK_KW_FASTCALL) {
            if ((row == ZK_KW_STDCALL || row == ZK_KW_FASTCALL) && !stars)
                convention = row == ZK_KW_STDCALL ? ZK_DS_STDCALL : ZK_DS_FASTCALL;
            b->pos += ZK_TOK_WORD_SIZE;
            continue;
        }
        break;
    }
    int status = ZK_NAME_NO_NAME, slot = 0, name = -2;
    int32_t typedef_prior = 0;
    // (*(name))(...): the name's own parentheses are redundant.
    if (stars && block_next(b) == '(' && redundant_parentheses(b))
        b->pos++;
    char c = block_next(b);
    if (stars && b->kind != ZK_BLOCK_PARAMETERS) {
        // A nested declarator, or a name with a parameter list inside the parentheses.
        int p = b->pos;
        bool nested = c == '(';
        if (!nested && (unsigned char)c == ZK_TOK_NAME) {
            p += ZK_TOK_WORD_SIZE;
            nested = next_at(b, &p) == '(';
        }
        if (nested) {
            int r = function_pointer_result(b, start, line, stars);
            if (r >= 0)
                return r;
            b->pos = start;
            ctx->current_line = line;
            error_syntax_at_token(ctx, b->text, b->pos, b->end, ')', ZK_SITE_DECLARATOR_PAREN);
            ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
            if (block_at(b, ';'))
                b->pos++;
            specifier_state_reset(&b->spec);
            return ZK_GO_ON;
        }
    }
    if ((unsigned char)c == ZK_TOK_NAME && keyword_row_at(ctx, b->text, b->pos, b->end) < 0) {
        name = zk_ir_read32(b->text + b->pos + 1);
        int id = name;
        int32_t found = ZK_compile_get_variablename(ctx, &id, 2);
        status = id;
        slot = id == ZK_NAME_NOT_FOUND ? name : found;
        if (status != ZK_NAME_NOT_FOUND && !(zk_sym_valid(ctx, slot) && slot >= block_scope_start(ctx)))
            status = ZK_NAME_NOT_FOUND, slot = name;  // a name of an outer scope is declared anew here
        else if (status != ZK_NAME_NOT_FOUND && (b->spec.bits & ZK_DS_TYPEDEF) &&
                 zk_sym(ctx, slot)->kind == ZK_KIND_TYPE_NAME)
            typedef_prior = slot;  // a typedef named again: compared with the first once it is read
        else if (status != ZK_NAME_NOT_FOUND)
            ZK_compile_err(ZK_MSG_REDEFINITION, ctx, slot, 19, 0, 0, line);
        b->pos += ZK_TOK_WORD_SIZE;
    }
    int32_t inner[2 * ZK_MAX_DIMENSIONS];
    VlaContext vla = vla_context_open(b, b->spec.bits);
    int n_inner = block_next(b) == '[' ? read_array_bounds(ctx, b->text, &b->pos, b->end, inner, false, 0) : 0;
    vla_context_close(b, vla);
    if (n_inner < 0 || !stars || block_next(b) != ')') {
        error_syntax_at_token(ctx, b->text, b->pos, b->end, ')', ZK_SITE_DECLARATOR_PAREN);
        b->pos = start;
        ctx->current_line = line;
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
        if (block_at(b, ';'))
            b->pos++;
        specifier_state_reset(&b->spec);
        return b->kind == ZK_BLOCK_PARAMETERS ? (b->nesting->failed = 1, ZK_RETURN) : ZK_GO_ON;
    }
    b->pos++;
    char next = block_next(b);
    DeclSpecRecord d;
    decl_spec_build(ctx, &b->spec, &d, b->kind, b->member_list_class, next);
    if (d.base_type_code == ZK_TC_NONE)
        d.base_type_code = ZK_TC_INT, d.base_size = 4;
    if (convention && next == '(')
        d.bits = (d.bits & ~(uint64_t)(ZK_DS_STDCALL | ZK_DS_FASTCALL)) | convention;
    int ps = ctx->target.pointer_size;
    int32_t link = 0;
    int code, level = stars, size, elem_size = 0;
    int32_t outer[2 * ZK_MAX_DIMENSIONS];
    int n_outer = 0;
    if (next == '(') {
        StatementNesting params;
        memset(&params, 0, sizeof params);
        int pstart = 0, plen = 0, area = 0;
        read_parameter_list(ctx, b->text, &b->pos, b->end, 0, &pstart, &plen, &area, &params);
        if (params.failed) {
            error_syntax_at_token(ctx, b->text, b->pos, b->end, ')', ZK_SITE_DECLARATOR_PAREN);
            ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
            if (block_at(b, ';'))
                b->pos++;
            specifier_state_reset(&b->spec);
            return ZK_GO_ON;
        }
        while (b->spec.member_owner && (unsigned char)block_next(b) == ZK_TOK_NAME &&
               (keyword_row_at(ctx, b->text, b->pos, b->end) == ZK_KW_CONST ||
                keyword_row_at(ctx, b->text, b->pos, b->end) == ZK_KW_VOLATILE))
            b->pos += ZK_TOK_WORD_SIZE;  // (X::*pf)() const: the object's qualifier
        skip_noexcept(ctx, b->text, &b->pos, b->end);
        d.bits |= convention;
        link = function_type_record(ctx, &d, d.pointer_level, pstart, plen, area, true);
        // T& (*f)(...): the reference is the result's, not the pointer's.
        d.bits &= ~(convention | ZK_DS_REFERENCE | ZK_DS_RVALUE_REFERENCE);
        code = ZK_TC_FUNCTION;
        size = ps;
        elem_size = ps;
    } else if (next == '[') {
        VlaContext vla_outer = vla_context_open(b, b->spec.bits);
        n_outer = read_array_bounds(ctx, b->text, &b->pos, b->end, outer, false, 0);
        vla_context_close(b, vla_outer);
        AttrRecord e;
        memset(&e, 0, sizeof e);
        e.type_code = d.base_type_code;
        e.kind = (uint8_t)(d.pointer_level ? ZK_TC_POINTER : d.base_type_code);
        e.pointer_level = d.pointer_level;
        e.type_symbol = d.type_symbol;
        e.size = d.base_size;
        link = n_outer > 0 ? array_type_create(ctx, &e, outer, n_outer, 0) : 0;
        code = ZK_TC_ARRAY;
        size = zk_sym_valid(ctx, link) ? zk_sym(ctx, link)->size : 0;
        elem_size = ps;
    } else {
        code = d.base_type_code;
        level = d.pointer_level + stars;
        size = level > 1 ? ps : d.base_size;
        elem_size = ps;
        link = d.base_type_code == ZK_TC_FUNCTION ? d.type_link : 0;
    }
    next = block_next(b);
    int children = n_inner ? 4 * n_inner : 4 * n_outer;
    int32_t s = ZK_compile_create_variable(ctx, name, line, 0, children);
    if (!s) {
        specifier_state_reset(&b->spec);
        return ZK_GO_ON;
    }
    // A reference to a function is held as a pointer to it: calls and conversions are the same.
    if (code != ZK_TC_FUNCTION)
        d.bits |= reference;
    decl_spec_to_symbol(ctx, &d, s);
    SymbolRecord* r = zk_sym(ctx, s);
    r->type_code = (uint8_t)code;
    r->pointer_level = (uint8_t)level;
    r->type_link = link;
    r->kind = ZK_TC_POINTER;
    r->size = size;
    if (n_inner) {
        // An array of such pointers.
        int64_t total = elem_size;
        for (int k = 0; k < n_inner; k++) {
            zk_ir_write32(ctx->symbol_store + s + ZK_SYMBOL_HEAD + 4 * k, inner[k]);
            total *= inner[k] > 0 ? inner[k] : 0;
        }
        r->kind = ZK_TC_ARRAY;
        r->dimension_count = (uint8_t)n_inner;
        r->size = (int32_t)total;
    } else if (n_outer > 0) {
        for (int k = 0; k < n_outer; k++)
            zk_ir_write32(ctx->symbol_store + s + ZK_SYMBOL_HEAD + 4 * k, outer[k]);
        r->dimension_count = (uint8_t)n_outer;
    }
    if (typedef_prior) {
        SymbolRecord* p = zk_sym(ctx, typedef_prior);
        r = zk_sym(ctx, s);
        bool differs = p->type_code != r->type_code || p->pointer_level != r->pointer_level ||
                       p->dimension_count != r->dimension_count || p->size != r->size ||
                       (r->type_code == ZK_TC_FUNCTION && function_type_compare(ctx, p->type_link, r->type_link));
        if (differs)
            ZK_compile_err(ZK_MSG_REDECLARED_TYPE, ctx, typedef_prior, ZK_SITE_TYPEDEF_AGAIN, 0, 0, line);
    }
    return declarator_finish(b, s, &d, next, status, slot, -1, true);
}

int class_keyword(Block* b, int row)
{
    CompileContext* ctx = b->ctx;
    int keyword = ZK_KEYWORD_ID(row);
    if (specifier_state_empty(&b->spec)) {
        b->statement_start = b->pos;
        b->spec.start_position = b->pos;
        b->spec.start_line = b->line;
    }
    const uint64_t allowed = ZK_DS_STATIC | ZK_DS_VOLATILE | ZK_DS_REGISTER | ZK_DS_VIRTUAL | ZK_DS_EXTERN |
                             ZK_DS_MUTABLE | ZK_DS_TYPEDEF | ZK_DS_EXPLICIT | ZK_DS_INLINE;
    if (b->spec.bits & ~allowed)
        error_specifier_keyword(ctx, b->spec.const_seen, b->spec.bits, b->spec.pointer_level,
                                b->spec.type_pointer_level, keyword, ZK_SITE_CLASS_SPECIFIER,
                                ZK_MSG_SPECIFIER_KEYWORD);
    b->pos += ZK_TOK_WORD_SIZE;
    int name = 0, size = 0, align = 0;
    int32_t t = compile_class_specifier(ctx, b->text, &b->pos, b->end, &name, &size, &align, keyword, 0, b->kind,
                                        (b->spec.bits & ZK_DS_TYPEDEF) ? 2 : 0, 0);
    if (!t || size == ZK_CLASS_ERROR) {
        specifier_state_reset(&b->spec);
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
        if (block_at(b, ';'))
            b->pos++;
        return ZK_GO_ON;
    }
    SymbolRecord* r = zk_sym(ctx, t);
    b->spec.class_seen = 1;
    b->spec.type_symbol = t;
    b->spec.specifier_class_name = name;
    if (row == ZK_KW_ENUM) {
        b->spec.bits |= ZK_DS_NAMED_TYPE;
        b->spec.underlying_code = (uint8_t)r->type_code;
        b->spec.type_size = r->size > 0 ? r->size : 4;
    } else {
        b->spec.bits |= row == ZK_KW_UNION ? ZK_DS_UNION : row == ZK_KW_CLASS ? ZK_DS_CLASS : ZK_DS_STRUCT;
        int32_t def = zk_sym_valid(ctx, r->type) ? r->type : t;
        b->spec.type_size = zk_sym(ctx, def)->size;
    }
    // struct { ... }; inside a member list: an anonymous member.
    if (name <= ZK_NAME_FIRST_ANONYMOUS && in_member_list(b) && row != ZK_KW_ENUM && block_at(b, ';') &&
        !(b->spec.bits & ZK_DS_TYPEDEF))
        return declarator(b, ZK_NAME_NOT_FOUND, ctx->anon_counter--, -1);
    return ZK_GO_ON;
}

// A specifier that may come first in a declaration: the declaration starts here.
static void specifiers_begin(Block* b)
{
    if (specifier_state_empty(&b->spec)) {
        b->statement_start = b->pos;
        b->spec.start_position = b->pos;
        b->spec.start_line = b->line;
    }
}

int declspec_keyword(Block* b)
{
    specifiers_begin(b);
    b->pos += ZK_TOK_WORD_SIZE;
    int code = 0;
    int start = b->spec.start_position ? b->spec.start_position : b->pos;
    if (!parse_declspec_group(b->ctx, b->text, &b->pos, b->end, &code, &b->spec.bits, in_member_list(b) ? 1 : 0,
                              start, NULL))
        return ZK_RETURN;
    if (code)
        b->ctx->pending_alignment = 1 << (code - 1);
    return ZK_GO_ON;
}

int attribute_keyword(Block* b)
{
    CompileContext* ctx = b->ctx;
    specifiers_begin(b);
    int start = b->pos, alignment = 0;
    uint32_t flags = parse_attribute(ctx, b->text, &b->pos, b->end, NULL, 0, &alignment);
    if (b->pos <= start)
        b->pos = start + ZK_TOK_WORD_SIZE;  // a list that could not be read: the keyword alone is passed
    if (flags & ZK_ATTR_NORETURN)
        b->spec.bits |= ZK_DS_NORETURN;
    if (alignment > ctx->pending_alignment)
        ctx->pending_alignment = alignment;
    return ZK_GO_ON;
}

bool alignas_at(Block* b)
{
    CompileContext* ctx = b->ctx;
    int32_t id = zk_ir_read32(b->text + b->pos + 1);
    return id == ctx->form_names[ZK_FORM_ALIGNAS] ||
           (id == ctx->form_names[ZK_FORM_ALIGNAS_CPP] && !ctx->settings.c_mode_depth);
}

// The largest alignment written wins; the type's own stays when it is larger.
int alignas_specifier(Block* b)
{
    CompileContext* ctx = b->ctx;
    specifiers_begin(b);
    b->pos += ZK_TOK_WORD_SIZE;
    if (block_next(b) != '(') {
        int line = ctx->current_line;
        error_syntax_at_token(ctx, b->text, b->pos, b->end, '(', ZK_SITE_ALIGNAS_PAREN);
        ctx->current_line = line;
        return ZK_GO_ON;
    }
    int alignment = alignas_operand(ctx, b->text, &b->pos, b->end);
    if (alignment > ctx->pending_alignment)
        ctx->pending_alignment = alignment;
    return ZK_GO_ON;
}

bool thread_local_at(Block* b)
{
    CompileContext* ctx = b->ctx;
    int32_t id = zk_ir_read32(b->text + b->pos + 1);
    return id == ctx->form_names[ZK_FORM_THREAD_LOCAL] ||
           (id == ctx->form_names[ZK_FORM_THREAD_LOCAL_CPP] && !ctx->settings.c_mode_depth);
}

// A static or extern among the specifier keywords after pos.
static bool storage_keyword_follows(Block* b, int32_t pos)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    bool found = false;
    for (;;) {
        char c = 0;
        pos = ZK_compile_get_nextchar(ctx, b->text, pos, b->end, &c);
        int row = (unsigned char)c == ZK_TOK_NAME ? keyword_row_at(ctx, b->text, pos, b->end) : -1;
        if (row < 0 || !is_specifier_keyword(row))
            break;
        if (row == ZK_KW_STATIC || row == ZK_KW_EXTERN) {
            found = true;
            break;
        }
        pos += ZK_TOK_WORD_SIZE;
    }
    ctx->current_line = line;
    return found;
}

// _Thread_local, thread_local in C++: the object has static storage, one for all threads (no
// thread has a copy of its own). In a block C++ makes it static unless written static or
// extern; C wants one of them written (reported, and read as static).
int thread_local_specifier(Block* b)
{
    CompileContext* ctx = b->ctx;
    bool block_scope = b->kind >= ZK_BLOCK_FOR_INIT && b->kind <= ZK_BLOCK_LAMBDA;
    specifiers_begin(b);
    if (block_scope && !(b->spec.bits & (ZK_DS_STATIC | ZK_DS_EXTERN)) &&
        !storage_keyword_follows(b, b->pos + ZK_TOK_WORD_SIZE)) {
        if (ctx->settings.c_mode_depth)
            ZK_compile_err(ZK_MSG_NOT_IN_FUNCTION, ctx, ZK_NAME_NOT_FOUND, zk_ir_read32(b->text + b->pos + 1), 0, 0,
                           -1);
        specifier_keyword_apply(ctx, &b->spec, ZK_KW_STATIC, b->kind, b->line);
    }
    b->pos += ZK_TOK_WORD_SIZE;
    return ZK_GO_ON;
}

// Attributes after a declarator: their effects on the declared symbol; their text is blanked so
// that the declarator's name reads as if they were not written.
static char declarator_attributes(Block* b, int32_t s, char next)
{
    CompileContext* ctx = b->ctx;
    if ((unsigned char)next != ZK_TOK_NAME || !at_attribute(ctx, b->text, b->pos, b->end))
        return next;
    block_next(b);
    int start = b->pos, alignment = 0;
    uint32_t flags = parse_attribute(ctx, b->text, &b->pos, b->end, &next, 0, &alignment);
    blank_token_range(b->text, start, b->pos);
    if (flags & ZK_ATTR_NORETURN)
        zk_sym(ctx, s)->flags |= ZK_SF_NORETURN;
    if (alignment > ctx->pending_alignment)
        ctx->pending_alignment = alignment;
    return block_next(b);
}

// T v(value) for a scalar, pointer or reference reads as T v = value. Class objects keep
// their argument list for the constructor.
static char direct_value_as_assignment(Block* b, int32_t s, char next)
{
    CompileContext* ctx = b->ctx;
    SymbolRecord* r = zk_sym(ctx, s);
    bool reference = (r->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) != 0;
    if (ctx->settings.c_mode_depth || b->kind == ZK_BLOCK_PARAMETERS || in_member_list(b) ||
        r->kind == ZK_TC_ARRAY || (r->kind >= ZK_TC_STRUCT && r->kind <= ZK_TC_CLASS && !r->pointer_level && !reference))
        return next;
    return paren_value_as_assignment(ctx, b->text, b->pos, b->end) ? '=' : next;
}

// One declarator: its symbol from the declarator tail, then storage and initialiser.
static int declarator(Block* b, int status, int slot, int name_pos)
{
    CompileContext* ctx = b->ctx;
    char next = block_next(b);
    DeclSpecRecord d;
    decl_spec_build(ctx, &b->spec, &d, b->kind, b->member_list_class, next);
    if (d.base_type_code == ZK_TC_NONE) {
        d.base_type_code = ZK_TC_INT;
        d.base_size = 4;
        d.kind = d.pointer_level ? ZK_TC_POINTER : ZK_TC_INT;
    }
    if (in_member_list(b) && next == ':' && !(b->pos + 1 < b->end && b->text[b->pos + 1] == ':'))
        return bitfield_member(b, status, slot);
    DeclaratorList list;
    declarator_list_start(&list, b->kind);
    list.bits = d.bits;
    int name = slot;
    VlaContext vla = vla_context_open(b, d.bits);
    int32_t s = compile_declarator_tail(ctx, b->text, &b->pos, b->end, status, &name, &next, &d, b->nesting,
                                        &b->frame, 0, &list);
    vla_context_close(b, vla);
    if (!s) {
        if (b->kind == ZK_BLOCK_PARAMETERS) {
            b->nesting->failed = 1;
            return ZK_RETURN;
        }
        specifier_state_reset(&b->spec);
        return ZK_GO_ON;
    }
    return declarator_finish(b, s, &d, next, status, slot, name_pos, false);
}

enum {
    ZK_MSG_SPECIFIER_HERE = 2071, ZK_SPECIFIER_MUTABLE_FUNCTION = 11, ZK_SPECIFIER_EXPLICIT = 55,
    ZK_SPECIFIER_EXTERN = 19, ZK_MSG_MUTABLE_OUTSIDE = 2246, ZK_MSG_EXTERN_INITIALISED = 2205,
};

// Specifiers that the declared thing cannot carry: mutable on a function or outside
// a class, explicit on anything but a constructor or conversion, extern on a member
// or a parameter. Reported; the declaration goes on.
static void specifier_place_check(Block* b, int32_t s, const DeclSpecRecord* d, int status, int slot)
{
    CompileContext* ctx = b->ctx;
    if (ctx->settings.c_mode_depth || (d->bits & ZK_DS_TYPEDEF))
        return;
    SymbolRecord* r = zk_sym(ctx, s);
    bool function = (r->flags & ZK_SF_FUNCTION) != 0;
    bool member = in_member_list(b);
    int line = b->spec.start_line ? b->spec.start_line : -1;
    if ((d->bits & ZK_DS_MUTABLE) && member && function)
        ZK_compile_err(ZK_MSG_SPECIFIER_HERE, ctx, status, slot, ZK_SPECIFIER_MUTABLE_FUNCTION, 0, line);
    else if ((d->bits & ZK_DS_MUTABLE) && !member && b->kind != ZK_BLOCK_PARAMETERS)
        ZK_compile_err(ZK_MSG_MUTABLE_OUTSIDE, ctx, s, 0, 0, 0, line);
    int name = zk_sym_name(ctx, s);
    if ((d->bits & ZK_DS_EXPLICIT) &&
        !(function && (name == ZK_NAME_CONSTRUCTOR || name == ctx->operator_names[ZK_OPF_FORCE])))
        ZK_compile_err(ZK_MSG_SPECIFIER_HERE, ctx, 0, s, ZK_SPECIFIER_EXPLICIT, 0, -1);
    if ((d->bits & ZK_DS_EXTERN) && (member || b->kind == ZK_BLOCK_PARAMETERS))
        ZK_compile_err(ZK_MSG_SPECIFIER_HERE, ctx, 0, s, ZK_SPECIFIER_EXTERN, 0, line);
}

// After a declarator's symbol: a typedef, or the object's storage and initialiser.
static int declarator_finish(Block* b, int32_t s, DeclSpecRecord* dp, char next, int status, int slot, int name_pos,
                             bool shaped)
{
    CompileContext* ctx = b->ctx;
    DeclSpecRecord& d = *dp;
    next = declarator_attributes(b, s, next);
    specifier_place_check(b, s, &d, status, slot);
    if (next == '=' && (d.bits & ZK_DS_EXTERN) && !ctx->settings.c_mode_depth && b->kind >= ZK_BLOCK_COMPOUND &&
        b->kind <= ZK_BLOCK_STATEMENT && !(zk_sym(ctx, s)->flags & ZK_SF_FUNCTION)) {
        // extern int z = 3; in a function: reported, its initialiser passed over.
        ZK_compile_err(ZK_MSG_EXTERN_INITIALISED, ctx, s, 0, 0, 0, b->spec.start_line ? b->spec.start_line : -1);
        initializer_skip(b);
        return declaration_end(b);
    }
    if (zk_sym(ctx, s)->flags & ZK_SF_FUNCTION) {
        if (next == '}') {           // the body was registered for later
            specifier_state_reset(&b->spec);
            return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
        }
        return b->kind == ZK_BLOCK_PARAMETERS ? parameter_end(b, s) : declaration_end(b);
    }
    if (d.bits & ZK_DS_TYPEDEF) {
        SymbolRecord* t = zk_sym(ctx, s);
        if (t->kind != ZK_TC_ARRAY && !shaped)
            t->size = d.pointer_level > 1 ? ctx->target.pointer_size : d.base_size;
        if (d.base_type_code >= ZK_TC_STRUCT && d.base_type_code <= ZK_TC_CLASS && zk_sym_valid(ctx, d.type_symbol))
            zk_class_align(t) = zk_class_align(zk_sym(ctx, d.type_symbol));
        t->kind = ZK_KIND_TYPE_NAME;
        if (next == '=')
            ZK_compile_err(ZK_MSG_REDEFINITION_TYPEDEF, ctx, status, slot, 10, 0, b->spec.start_line);
        return declaration_end(b);
    }
    if (next == '(')
        next = direct_value_as_assignment(b, s, next);
    if ((d.bits & ZK_DS_AUTO) && next != '=' && next != ':' && next != ')' && next != '{' &&
        b->kind != ZK_BLOCK_PARAMETERS)
        ZK_compile_err(ZK_MSG_AUTO_NO_INIT, ctx, s, 0, 0, 0, b->spec.start_line);
    else if ((d.bits & ZK_DS_AUTO) && (next == '=' || next == ':' || next == '{') && b->kind != ZK_BLOCK_PARAMETERS) {
        ZK_compile_err(ZK_MSG_AUTO_NOT_DEDUCED, ctx, s, 0, 0, 0, b->spec.start_line);  // a void value, say
        if (next != ':') {
            // The initialiser has nothing to initialise: it is passed over.
            initializer_skip(b);
            return declaration_end(b);
        }
    }
    SymbolRecord* r = zk_sym(ctx, s);
    bool array = r->kind == ZK_TC_ARRAY && r->dimension_count > 0 && b->kind != ZK_BLOCK_PARAMETERS;
    if (array && zk_ir_read32(ctx->symbol_store + s + ZK_SYMBOL_HEAD) == -1) {
        // An array sized by its initialiser.
        int n = next == '=' ? array_init_count(ctx, b->text, b->pos, b->end, s) : -1;
        if (n >= 0) {
            int64_t rest = 1;
            for (int k = 1; k < r->dimension_count; k++)
                rest *= (int32_t)zk_ir_read32(ctx->symbol_store + s + ZK_SYMBOL_HEAD + 4 * k);
            int64_t element = r->pointer_level ? ctx->target.pointer_size : d.base_size;
            if ((d.bits & ZK_DS_ARRAY_TYPE) && zk_sym_valid(ctx, d.type_link)) {
                SymbolRecord* t = zk_sym(ctx, d.type_link);
                int64_t all = 1;
                for (int k = 0; k < t->dimension_count; k++)
                    all *= zk_ir_read32(ctx->symbol_store + d.type_link + ZK_SYMBOL_HEAD + 4 * k);
                element = all > 0 ? t->size / all : t->size;
            }
            zk_ir_write32(ctx->symbol_store + s + ZK_SYMBOL_HEAD, n);
            r->size = (int32_t)(element * rest * n);
        } else if (!(d.bits & (ZK_DS_EXTERN | ZK_DS_TYPEDEF)) && !in_member_list(b)) {
            ZK_compile_err(ZK_MSG_UNKNOWN_SIZE, ctx, s, 0, 0, 0, b->spec.start_line);
        }
    }
    if ((d.bits & (ZK_DS_STDCALL | ZK_DS_FASTCALL | ZK_DS_CDECL)) && zk_sym(ctx, s)->type_code != ZK_TC_FUNCTION &&
        b->kind != ZK_BLOCK_PARAMETERS) {
        // A calling convention on an object says nothing: a warning.
        ctx->settings.warning_flag = 1;
        ZK_compile_err(ZK_MSG_CONVENTION_ON_OBJECT, ctx, 0, 0, 0, 0, b->spec.start_line);
        ctx->settings.warning_flag = 0;
    }
    int vla = vla_object_shape(b, s, &d, next);
    if (vla < 0) {
        if (next == '=' || next == '{')
            initializer_skip(b);
        return declaration_end(b);
    }
    if (object_storage(b, s, &d, next, shaped))
        return declaration_end(b);  // a deferred static definition: its initialiser was passed over
    if (vla > 0)
        vla_object_allocate(b, s);
    // A label of an open switch may jump past this declaration (checked at the label).
    if (b->kind >= ZK_BLOCK_COMPOUND && b->kind <= ZK_BLOCK_STATEMENT && !(d.bits & (ZK_DS_STATIC | ZK_DS_EXTERN)))
        case_decl_add(ctx, s, next == '=');
    if (b->kind == ZK_BLOCK_PARAMETERS)
        return parameter_end(b, s);
    if (b->kind == ZK_BLOCK_FOR_INIT && next == ':') {
        ctx->range_for_var = s;  // "for (T x : range)": the for statement takes the range
        b->pos++;
        specifier_state_reset(&b->spec);
        return ZK_RETURN;
    }
    // A static data member's initialiser (X::m(...)) sees its class's names.
    int32_t outer_scope = ctx->member_scope;
    if (!outer_scope && !ctx->defining_class && ctx->scope_depth == 0 && name_pos >= 0)
        ctx->member_scope = qualifying_class_before(b, name_pos);
    bool object_built = local_object_init(b, s, next) || static_object_init(b, s, next) ||
                        static_local_object_init(b, s, next) || reference_init(b, s, next);
    ctx->member_scope = outer_scope;
    if (object_built)
        return declaration_end(b);
    r = zk_sym(ctx, s);
    if (next != '=' && r->qualifiers && !in_member_list(b) && r->kind != ZK_TC_ARRAY && vla <= 0 &&
        !(d.bits & (ZK_DS_STATIC | ZK_DS_EXTERN | ZK_DS_TYPEDEF)) && ctx->scope_depth > 0 &&
        spec_summary_count(r->qualifiers) == r->pointer_level && !(r->kind >= ZK_TC_STRUCT && r->kind <= ZK_TC_CLASS))
        ZK_compile_err(ZK_MSG_CONST_NO_INIT, ctx, s, 1, 0, 0, b->spec.start_line);  // a const object never set
    if ((next == ';' || next == ',') && (r->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) &&
        !(r->flags & ZK_SF_FUNCTION) && r->type_code != ZK_TC_FUNCTION && !in_member_list(b) &&
        !(d.bits & (ZK_DS_EXTERN | ZK_DS_TYPEDEF)) && (b->kind < ZK_BLOCK_FOR_INIT || b->kind > ZK_BLOCK_FOR_STEP) &&
        (int)ctx->error_count <= b->start_error_count)
        ZK_compile_err(ZK_MSG_REFERENCE_NO_INIT, ctx, s, 0, 0, 0, b->spec.start_line);  // a reference bound to nothing
    if (next == '=' && in_member_list(b) && static_member_constant(b, s)) {
    } else if ((next == '=' || next == '{') && in_member_list(b)) {
        member_initializer_store(b, s);
    } else if (next == '{' && !ctx->settings.c_mode_depth && b->kind != ZK_BLOCK_PARAMETERS) {
        // T x{...}: the list initialises the object as "= {...}" does.
        r = zk_sym(ctx, s);
        bool is_static = (r->flags & ZK_SF_STATIC) != 0;
        DeferredMarks marks;
        deferred_mark(ctx, b->ir, &marks);
        compile_object_initializer(ctx, b->text, &b->pos, b->end, b->ir, &b->frame, s, is_static, b->spec.start_line);
        if (!is_static)
            deferred_flush(ctx, b->ir, &marks, 0);
    } else if (next == '=') {
        r = zk_sym(ctx, s);
        bool is_static = (r->flags & ZK_SF_STATIC) != 0;
        bool aggregate = r->kind == ZK_TC_ARRAY || (r->kind >= ZK_TC_STRUCT && r->kind <= ZK_TC_CLASS);
        int after = b->pos + 1, line = ctx->current_line;
        char first = 0;
        ZK_compile_get_nextchar(ctx, b->text, after, b->end, &first);
        ctx->current_line = line;
        bool class_object = r->kind >= ZK_TC_STRUCT && r->kind <= ZK_TC_CLASS;
        // A function-pointer declarator's name stands inside parentheses: "name = value" cannot be read from it.
        bool parenthesised_name = r->type_code == ZK_TC_FUNCTION && r->pointer_level > 0;
        if (!is_static && (!aggregate || class_object) && name_pos >= 0 && first != '{' && !parenthesised_name) {
            local_initializer(b, s, name_pos);  // a scalar, or a structure copied from another
        } else {
            // Code that the initialiser's expressions defer (a hoisted ?:, increments) is put in place here.
            DeferredMarks marks;
            deferred_mark(ctx, b->ir, &marks);
            // A static data member's initialiser (X::m = ...) sees its class's names, as a deferred one does.
            int32_t scope = ctx->member_scope;
            if (is_static && !scope && !ctx->defining_class && ctx->scope_depth == 0 && name_pos >= 0)
                ctx->member_scope = qualifying_class_before(b, name_pos);
            compile_object_initializer(ctx, b->text, &b->pos, b->end, b->ir, &b->frame, s, is_static,
                                       b->spec.start_line);
            ctx->member_scope = scope;
            if (!is_static)
                deferred_flush(ctx, b->ir, &marks, 0);
        }
    }
    return declaration_end(b);
}

// The consts of a declaration that names a type name: the type name's own, and a const
// written before it, which belongs to the named type as a whole (const before a pointer
// typedef makes the pointer itself const, not what it points to).
static void type_name_consts(SpecifierState* st, const SymbolRecord* t)
{
    int level = st->pointer_level;
    if (level + t->pointer_level >= ZK_QUAL_LEVEL_MAX || t->type_code == ZK_TC_FUNCTION)
        return;
    unsigned written = st->const_count ? qualifier_levels(short_text_hash(st->const_positions, st->const_count)) : 0;
    unsigned set = (written & ((1u << level) - 1)) | ((unsigned)qualifier_levels(t->qualifiers) << level);
    if ((written >> level) & 1)
        set |= 1u << (level + t->pointer_level);
    if (set == written)
        return;
    st->const_positions[0] = (uint8_t)(set & 1);
    st->const_count = 1;
    for (int l = 1, previous = 0; l < ZK_QUAL_LEVEL_MAX && st->const_count < ZK_CONST_POSITIONS; l++) {
        if (set & (1u << l)) {
            if (l - previous > const_distance_max(st->const_count))
                break;  // a const deeper than the position code holds is not recorded
            st->const_positions[st->const_count++] = (uint8_t)(l - previous);
            previous = l;
        }
    }
}

// A type name read as a specifier: the bits of its type code, its class or
// enumeration, its array or function type, and its pointer levels.
static bool type_record_specifier(Block* b, const SymbolRecord* t, int32_t type);
enum { ZK_DECLARATOR_SCAN_MAX = 256 };
// The class whose member a namespace-scope declaration defines (T C::f(), T C::m),
// read from the declarator after the type at b->pos; 0 for none.
static int32_t declared_member_class(Block* b)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    int p = b->pos, depth = 0;
    int32_t cls = 0;
    bool type_read = false;
    for (int guard = 0; guard < ZK_DECLARATOR_SCAN_MAX; guard++) {
        char c = 0;
        p = ZK_compile_get_nextchar(ctx, b->text, p, b->end, &c);
        if (p >= b->end)
            break;
        uint8_t u = (uint8_t)c;
        bool word = u == ZK_TOK_NAME || u == ZK_TOK_SYMBOL;
        if (word && depth == 0 && type_read && u == ZK_TOK_NAME && keyword_row_at(ctx, b->text, p, b->end) < 0) {
            // C::name: the class that qualifies the declarator's name.
            int id = zk_ir_read32(b->text + p + 1);
            if (qualified_name_at(ctx, b->text, p + ZK_TOK_WORD_SIZE, b->end) >= 0) {
                int32_t s = ZK_compile_get_variablename(ctx, &id, 2);
                cls = id != ZK_NAME_NOT_FOUND ? class_of_type_name(ctx, s) : 0;
            }
            break;
        }
        if (word) {
            type_read = true;
        } else if (c == '<') {
            depth++;
        } else if (c == '>') {
            depth--;
        } else if (depth == 0 && c != '*' && c != '&') {
            break;
        }
        p += u < ZK_TOKEN_TEXT ? zk_marker_size(u) : 1;
    }
    ctx->current_line = line;
    return cls;
}

static bool type_name_specifier(Block* b, int32_t type)
{
    CompileContext* ctx = b->ctx;
    if (!type_record_specifier(b, zk_sym(ctx, type), type))
        return false;
    // A private or protected member type: named only where its class allows, which for the
    // definition of a member outside its class is inside that class.
    int32_t scope = ctx->member_scope;
    if (!scope && !ctx->defining_class && !zk_sym_valid(ctx, ctx->current_function))
        ctx->member_scope = declared_member_class(b);
    type_access_check(ctx, type, -1);
    ctx->member_scope = scope;
    return true;
}

// decltype(auto) at *pos, before "name = e": the type decltype gives e, with *pos after the ")";
// ZK_LEVEL_ERROR (nothing read) for any other decltype.
static int decltype_auto(Block* b, int32_t* pos, AttrRecord* a)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    int32_t p = *pos + ZK_TOK_WORD_SIZE;
    bool written = next_at(b, &p) == '(' && (p++, next_at(b, &p) == ZK_TOK_NAME) &&
                   keyword_row_at(ctx, b->text, p, b->end) == ZK_KW_AUTO &&
                   (p += ZK_TOK_WORD_SIZE, next_at(b, &p) == ')');
    int32_t after = p + 1, q = after;
    bool named = written && next_at(b, &q) == ZK_TOK_NAME && (q += ZK_TOK_WORD_SIZE, next_at(b, &q) == '=') &&
                 !(q + 1 < b->end && b->text[q + 1] == '=');
    int lr = ZK_LEVEL_ERROR;
    if (named) {
        // Read silently: a faulty initialiser is reported once, where auto deduces from it.
        int mode = ctx->report_mode;
        uint32_t errors = ctx->error_count;
        int32_t warnings = ctx->warning_count;
        ctx->report_mode = ZK_REPORT_COUNT;
        q++;
        lr = initializer_decltype(ctx, b->text, &q, b->end, a);
        ctx->report_mode = mode;
        if (ctx->error_count != errors)
            lr = ZK_LEVEL_ERROR;
        ctx->error_count = errors;
        ctx->warning_count = warnings;
    }
    ctx->current_line = line;
    if (written && lr == ZK_LEVEL_ERROR) {
        // A function's result or another declarator: auto, deduced by decltype's rules where they differ.
        if (specifier_state_empty(&b->spec)) {
            b->spec.start_line = b->line;
            b->spec.start_position = b->pos;
        }
        b->spec.bits |= ZK_DS_AUTO | ZK_DS_DECLTYPE_AUTO;
        *pos = after;
        return ZK_LEVEL_CONSTANT;
    }
    if (!named)
        return ZK_LEVEL_ERROR;
    *pos = after;
    return lr;
}

int decltype_specifier(Block* b)
{
    CompileContext* ctx = b->ctx;
    int32_t p = b->pos, frame = 0, length = b->ir->length;
    int line = ctx->current_line;
    AttrRecord a;
    memset(&a, 0, sizeof a);
    int lr = decltype_auto(b, &p, &a);
    if (lr == ZK_LEVEL_CONSTANT) {
        b->pos = p;
        return ZK_GO_ON;
    }
    if (lr == ZK_LEVEL_ERROR)
        lr = compile_type_in_expression(ctx, b->ir, b->text, &p, b->end, &frame, &a, ZK_KEYWORD_ID(ZK_KW_DECLTYPE));
    b->ir->length = length;
    if (lr == ZK_LEVEL_ERROR || a.kind != ZK_KIND_TYPE_NAME) {
        ctx->current_line = line;
        return statement_expression(b, false);
    }
    // The type as a record of its own, read like a type name.
    SymbolRecord t;
    memset(&t, 0, sizeof t);
    t.kind = ZK_KIND_TYPE_NAME;
    t.type_code = a.type_code;
    t.type = a.type_symbol;
    t.flags = a.flags & (ZK_SF_LONG | ZK_SF_SIGNED | ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE);
    t.size = a.size;
    t.type_link = a.type_link;
    t.pointer_level = a.pointer_level;
    t.qualifiers = a.qualifiers;
    int32_t array = 0;
    bool reference = (a.flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) != 0;
    if (a.type_code == ZK_TC_ARRAY && a.pointer_level == (reference ? 1 : 0) && zk_sym_valid(ctx, a.type_link) &&
        zk_sym(ctx, a.type_link)->kind == ZK_KIND_TYPE_NAME) {
        // An array type: its record stands as an array typedef would.
        array = a.type_link;
        t = *zk_sym(ctx, array);
        t.flags &= ~(uint32_t)(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE);
        t.qualifiers = a.qualifiers;
    }
    if (!type_record_specifier(b, &t, array)) {
        ctx->current_line = line;
        return statement_expression(b, false);
    }
    if (array && reference) {
        b->spec.pointer_level++;  // a reference to the array, as a reference typedef gives it
        b->spec.type_pointer_level++;
    }
    if (a.flags & ZK_SF_RVALUE_REFERENCE)
        b->spec.bits |= ZK_DS_RVALUE_REFERENCE;
    else if (a.flags & ZK_SF_REFERENCE)
        b->spec.bits |= ZK_DS_REFERENCE;
    b->pos = p;
    return ZK_GO_ON;
}

static bool type_record_specifier(Block* b, const SymbolRecord* t, int32_t type)
{
    CompileContext* ctx = b->ctx;
    uint64_t bits = 0;
    int32_t named = 0;
    if (t->dimension_count > 0) {
        bits = ZK_DS_ARRAY_TYPE;  // an array, or a pointer to one
    } else {
        switch (t->type_code) {
        case ZK_TC_CHAR: bits = ZK_DS_CHAR | ((t->flags & ZK_SF_SIGNED) ? ZK_DS_SIGNED : 0); break;
        case ZK_TC_UCHAR: bits = t->type == ZK_TS_BOOL ? ZK_DS_BOOL : ZK_DS_CHAR | ZK_DS_UNSIGNED; break;
        case ZK_TC_SHORT: bits = ZK_DS_SHORT; break;
        case ZK_TC_USHORT: bits = t->type == ZK_TS_WCHAR ? ZK_DS_WCHAR : ZK_DS_SHORT | ZK_DS_UNSIGNED; break;
        case ZK_TC_INT: bits = ZK_DS_INT; break;
        case ZK_TC_UINT: bits = ZK_DS_INT | ZK_DS_UNSIGNED; break;
        case ZK_TC_INT64: bits = ZK_DS_INT64; break;
        case ZK_TC_UINT64: bits = ZK_DS_INT64 | ZK_DS_UNSIGNED; break;
        case ZK_TC_DOUBLE: bits = ZK_DS_DOUBLE; break;
        case ZK_TC_FLOAT: bits = ZK_DS_FLOAT; break;
        case ZK_TC_VOID: bits = ZK_DS_VOID; break;
        case ZK_TC_FUNCTION: bits = ZK_DS_FUNCTION_TYPE; break;
        case ZK_TC_STRUCT: bits = ZK_DS_STRUCT; break;
        case ZK_TC_UNION: bits = ZK_DS_UNION; break;
        case ZK_TC_CLASS: bits = ZK_DS_CLASS; break;
        default: return false;
        }
        if (t->type_code <= ZK_TC_LAST_INTEGER && t->type > 0 && zk_sym_valid(ctx, t->type)) {
            bits = ZK_DS_NAMED_TYPE;  // an enumeration
            named = t->type;
        } else if (t->type == ZK_TS_NULLPTR && (t->type_code == ZK_TC_INT || t->type_code == ZK_TC_INT64)) {
            bits |= ZK_DS_NULLPTR_TYPE;  // decltype(nullptr): its objects are null pointer values
        }
    }
    if (t->type_code >= ZK_TC_INT && t->type_code <= ZK_TC_FLOAT && (t->flags & ZK_SF_LONG))
        bits |= ZK_DS_LONG;
    // A type name of a reference type declares references.
    if (t->flags & ZK_SF_RVALUE_REFERENCE)
        bits |= ZK_DS_RVALUE_REFERENCE;
    else if (t->flags & ZK_SF_REFERENCE)
        bits |= ZK_DS_REFERENCE;
    if (specifier_state_empty(&b->spec)) {
        b->spec.start_line = b->line;
        b->spec.start_position = b->pos;
    }
    type_name_consts(&b->spec, t);
    if (bits & (ZK_DS_STRUCT | ZK_DS_UNION | ZK_DS_CLASS)) {
        int32_t c = t->type;
        for (int guard = 0; zk_sym_valid(ctx, c) && zk_sym(ctx, c)->type != c && guard < 8; guard++)
            c = zk_sym(ctx, c)->type;
        b->spec.type_symbol = zk_sym_valid(ctx, c) ? c : t->type;
        b->spec.type_size = zk_sym_valid(ctx, c) ? zk_sym(ctx, c)->size : t->size;
    } else if (bits & ZK_DS_NAMED_TYPE) {
        b->spec.type_symbol = named;
        b->spec.underlying_code = t->type_code;
        b->spec.type_size = zk_sym(ctx, named)->size > 0 ? zk_sym(ctx, named)->size : 4;
    } else if (bits & ZK_DS_ARRAY_TYPE) {
        b->spec.type_link = type;
        b->spec.type_symbol = t->type;
        b->spec.type_size = t->size;
    } else if (bits & ZK_DS_FUNCTION_TYPE) {
        b->spec.type_link = t->type_link;
        b->spec.type_symbol = t->type;
    }
    b->spec.bits |= bits;
    if (t->flags & ZK_SF_MEMBER_POINTER)
        b->spec.member_owner = b->spec.type_member_owner = t->owner;  // a typedef of a pointer to member
    if (!(bits & ZK_DS_ARRAY_TYPE) || t->type_code == ZK_TC_ARRAY) {
        b->spec.pointer_level += t->pointer_level;
        b->spec.type_pointer_level += t->pointer_level;
    }
    return true;
}

bool type_name_in_trial(Block* b)
{
    if (!specifier_state_empty(&b->spec) && base_type_code(b->ctx, &b->spec, NULL, 0) != ZK_TC_NONE)
        return false;
    int id = zk_ir_read32(b->text + b->pos + 1);
    int32_t s = ZK_compile_get_variablename(b->ctx, &id, 2);
    if (id == ZK_NAME_NOT_FOUND || !zk_sym_valid(b->ctx, s) || zk_sym(b->ctx, s)->kind != ZK_KIND_TYPE_NAME)
        return false;
    if (!type_name_specifier(b, s))
        return false;
    b->pos += ZK_TOK_WORD_SIZE;
    return true;
}

// A name declared in a namespace means that namespace's own: an earlier
// declaration there, or a new name; never what an enclosing scope binds.
// False (reported) when the name is that of a namespace or alias of this scope.
static bool namespace_declarator_name(Block* b, int name, int* status, int* slot)
{
    CompileContext* ctx = b->ctx;
    if (b->kind == ZK_BLOCK_UNIT && *status != ZK_NAME_NOT_FOUND && zk_sym_valid(ctx, *slot) &&
        (zk_sym(ctx, *slot)->kind == ZK_KIND_NAMESPACE || zk_sym(ctx, *slot)->kind == ZK_KIND_USING_NAMESPACE) &&
        name_global_symbol(ctx, namespace_qualify(ctx, name)) == *slot) {
        ZK_compile_err(ZK_MSG_NAME_IN_USE, ctx, *slot, 0, 0, 0, b->line);
        return false;
    }
    if (b->kind != ZK_BLOCK_UNIT || !namespace_scope_now(ctx) || qualified_name_is(ctx, name))
        return true;
    int q = namespace_qualify(ctx, name);
    int32_t bound = name_global_symbol(ctx, q);
    if (!bound && c_linkage_now(ctx) && (bound = name_global_symbol(ctx, name)) != 0)
        namespace_bind(ctx, q, bound);  // a function of C linkage is one function wherever it is declared
    *status = bound ? zk_sym(ctx, bound)->address : ZK_NAME_NOT_FOUND;
    *slot = bound ? bound : name;
    return true;
}

// T( at the start of a statement in a body, `open` at the "(": true when what
// follows cannot be a declarator, so the statement is an expression that
// makes a temporary T (T(5); T(3).use(); T();), not a declaration of a name.
static bool functional_cast_follows(Block* b, int open)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    int p = open + 1;
    int c = next_at(b, &p);
    while (c == '*' || c == '&' ||
           (c == ZK_TOK_NAME && (keyword_row_at(ctx, b->text, p, b->end) == ZK_KW_CONST ||
                                 keyword_row_at(ctx, b->text, p, b->end) == ZK_KW_VOLATILE))) {
        p += c == ZK_TOK_NAME ? ZK_TOK_WORD_SIZE : 1;
        c = next_at(b, &p);
    }
    bool expression = true;
    if (c == '(') {
        expression = false;  // a nested declarator: T((*p))
    } else if (c == ZK_TOK_NAME && keyword_row_at(ctx, b->text, p, b->end) < 0) {
        p += ZK_TOK_WORD_SIZE;
        c = next_at(b, &p);
        while (c == '[') {
            p = skip_balanced(ctx, b->text, p + 1, b->end, ZK_SKIP_MATCHING_BRACKET);
            c = next_at(b, &p);
        }
        if (c == ')') {
            p++;
            c = next_at(b, &p);
            expression = !(c == ';' || c == ',' || c == '=' || c == '[' || c == '(' || c == '{');
        }
    }
    ctx->current_line = line;
    return expression;
}

// static const int k = constant; in a member list: k holds the value as a
// const with a known value, usable in constant expressions. False when the
// member is not a static const integer, nothing read.
static bool static_member_constant(Block* b, int32_t s)
{
    CompileContext* ctx = b->ctx;
    SymbolRecord* r = zk_sym(ctx, s);
    if (!(r->flags & ZK_SF_STATIC) || r->pointer_level || r->kind > ZK_TC_FLOAT || !b->spec.const_seen)
        return false;
    int line = ctx->current_line;
    b->pos++;
    if (r->kind > ZK_TC_LAST_INTEGER) {
        // A floating constant member: its value named as a const floating variable's is.
        ByteBuffer scratch = { NULL, 0, 0 };
        AttrRecord a;
        memset(&a, 0, sizeof a);
        uint8_t stop = 0;
        int frame = 0, kind = r->kind;
        int level = compile_assignment_expr(ctx, &scratch, b->text, &b->pos, b->end, &frame, &a, &stop, 0);
        free(scratch.data);
        if (level != ZK_LEVEL_CONSTANT || a.pointer_level || a.kind > ZK_TC_FLOAT) {
            ZK_compile_err(ZK_MSG_BITFIELD_NOT_CONSTANT, ctx, 7, 0, 0, 0, line);
            skip_initializer(b);
            return true;
        }
        symbol_set_constant(ctx, s, kind, &a);
        zk_sym(ctx, s)->flags |= ZK_SF_DEFINED;
        return true;
    }
    int64_t v = 0;
    int code = 0;
    if (!decl_constant(ctx, b->text, &b->pos, b->end, &v, &code) || code > ZK_TC_LAST_INTEGER) {
        ZK_compile_err(ZK_MSG_BITFIELD_NOT_CONSTANT, ctx, 7, 0, 0, 0, line);
        skip_initializer(b);
        return true;
    }
    r = zk_sym(ctx, s);
    r->flags |= ZK_SF_CONST | ZK_SF_DEFINED;
    memcpy(&r->size, &v, 8);
    return true;
}

// The type of a conversion function "operator T()" read as the declaration's specifiers,
// with p after it; false when no type stands there.
static bool conversion_type(Block* b, int32_t* p)
{
    CompileContext* ctx = b->ctx;
    if (!specifier_state_empty(&b->spec) && base_type_code(ctx, &b->spec, NULL, 0) != ZK_TC_NONE)
        return false;  // a result type before "operator" names an operator, never a conversion
    int line = ctx->current_line;
    bool any = false;
    int32_t at = b->pos;
    for (int guard = 0; guard < 16; guard++) {
        char c = 0;
        int32_t q = ZK_compile_get_nextchar(ctx, b->text, *p, b->end, &c);
        if (q < b->end && any && (c == '*' || c == '&')) {
            // operator const char *(), operator int &(): the result's pointer or reference levels.
            b->pos = q;
            declaration_punctuation(b, c);
            *p = b->pos;
            continue;
        }
        if (q >= b->end || (uint8_t)c != ZK_TOK_NAME)
            break;
        int row = keyword_row_at(ctx, b->text, q, b->end);
        if (row >= 0 && is_specifier_keyword(row)) {
            if (row == ZK_KW_CONST || row == ZK_KW_VOLATILE) {
                char after = 0;
                ZK_compile_get_nextchar(ctx, b->text, q + ZK_TOK_WORD_SIZE, b->end, &after);
                b->spec.lookahead = (unsigned char)after;
            }
            specifier_keyword_apply(ctx, &b->spec, row, b->kind, line);
        } else if (row < 0) {
            int id = zk_ir_read32(b->text + q + 1);
            int32_t s = ZK_compile_get_variablename(ctx, &id, 2);
            if (id == ZK_NAME_NOT_FOUND || !zk_sym_valid(ctx, s) || zk_sym(ctx, s)->kind != ZK_KIND_TYPE_NAME ||
                !type_name_specifier(b, s))
                break;
        } else {
            break;
        }
        any = true;
        *p = q + ZK_TOK_WORD_SIZE;
    }
    b->pos = at;
    ctx->current_line = line;
    return any;
}

// "operator@" where a declarator's name stands: the operator function's name (its unary
// or postfix form by the parameters written), declared like any other function name.
int statement_operator(Block* b)
{
    CompileContext* ctx = b->ctx;
    int32_t p = b->pos + ZK_TOK_WORD_SIZE;
    int code = operator_name_read(ctx, b->text, &p, b->end);
    if (!code && conversion_type(b, &p))
        code = ZK_OPERATOR_CONVERSION;
    if (!code || specifier_state_empty(&b->spec)) {
        ZK_compile_err(ZK_MSG_SYNTAX_NEAR, ctx, 0, 0, code ? '(' : ';', ZK_SITE_OPERATOR_NAME, -1);
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
        if (block_at(b, ';'))
            b->pos++;
        specifier_state_reset(&b->spec);
        return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
    }
    int params = written_parameter_count(ctx, b->text, p, b->end);
    if (params < 0) {
        // An operator names a function only: its parameter list must follow.
        ZK_compile_err(ZK_MSG_SYNTAX_NEAR, ctx, 0, 0, '(', ZK_SITE_OPERATOR_NAME, -1);
        b->pos = p;
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
        if (block_at(b, ';'))
            b->pos++;
        specifier_state_reset(&b->spec);
        return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
    }
    code = operator_declared_code(code, params, in_member_list(b));
    int name = ctx->operator_names[code];
    int id = name;
    int32_t s = ZK_compile_get_variablename(ctx, &id, 2);
    int status = id;
    int slot = id == ZK_NAME_NOT_FOUND ? name : s;
    b->pos = p;
    return declarator(b, status, slot, -1);
}

// T::operator@(...) { ... }: the operator function declared in class T defined here.
enum {
    ZK_MSG_NOT_STATIC_MEMBER = 2350, ZK_MSG_STATIC_ON_DEFINITION = 2720, ZK_MSG_STATIC_ON_FUNCTION = 2724,
    ZK_MSG_CONST_MEMBER_NO_INIT = 2734, ZK_MSG_MEMBER_INITIALISED_TWICE = 2374, ZK_MEMBER_DEFINITION_CODE = 33, ZK_CONST_MEMBER_CODE = 2,
};

// The checks of a member defined outside its class (int T::n = 1; void T::f() {}), b->pos
// past the member's name: false when the definition was refused and passed over.
static bool member_definition_check(Block* b, int32_t m)
{
    CompileContext* ctx = b->ctx;
    SymbolRecord* r = zk_sym(ctx, m);
    int line = b->spec.start_line ? b->spec.start_line : ctx->current_line;
    if (r->flags & ZK_SF_FUNCTION) {
        if (b->spec.bits & ZK_DS_STATIC) {
            // Reported; the definition is compiled all the same.
            ZK_compile_err(ZK_MSG_STATIC_ON_FUNCTION, ctx, m, 0, 0, 0, line);
            b->spec.bits &= ~(uint64_t)ZK_DS_STATIC;
        }
        return true;
    }
    if (r->kind >= ZK_KIND_TYPE_NAME)
        return true;
    if (!(r->flags & ZK_SF_STATIC)) {
        ZK_compile_err(ZK_MSG_NOT_STATIC_MEMBER, ctx, m, 0, ZK_MEMBER_DEFINITION_CODE, 0, line);
        specifier_state_reset(&b->spec);
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
        return false;
    }
    if (b->spec.bits & ZK_DS_STATIC) {
        ZK_compile_err(ZK_MSG_STATIC_ON_DEFINITION, ctx, m, 0, ZK_MEMBER_DEFINITION_CODE, 0, line);
        b->spec.bits &= ~(uint64_t)ZK_DS_STATIC;
    }
    if ((r->flags & ZK_SF_DEFINED) && block_next(b) == '=' && !(r->flags & ZK_SF_CONST)) {
        ZK_compile_err(ZK_MSG_MEMBER_INITIALISED_TWICE, ctx, m, 0, ZK_MEMBER_DEFINITION_CODE, 0, line);
        specifier_state_reset(&b->spec);
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
        return false;
    }
    bool valued = (r->flags & ZK_SF_CONST) != 0;  // a constant given its value in the class
    if (b->spec.const_seen && !valued && !r->pointer_level && r->kind <= ZK_TC_FLOAT && block_next(b) == ';')
        ZK_compile_err(ZK_MSG_CONST_MEMBER_NO_INIT, ctx, m, ZK_CONST_MEMBER_CODE, 0, 0, line);
    return true;
}

static int qualified_operator(Block* b, int32_t cls, int keyword_pos)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    int32_t p = keyword_pos + ZK_TOK_WORD_SIZE;
    int code = operator_name_read(ctx, b->text, &p, b->end);
    if (!code && conversion_type(b, &p))
        code = ZK_OPERATOR_CONVERSION;
    int32_t m = 0;
    if (code == ZK_OPERATOR_CONVERSION) {
        AttrRecord want;
        memset(&want, 0, sizeof want);
        want.type_code = (uint8_t)base_type_code(ctx, &b->spec, NULL, 0);
        want.pointer_level = b->spec.pointer_level;
        want.type_symbol = b->spec.type_symbol;
        want.qualifiers = short_text_hash(b->spec.const_positions, b->spec.const_count);
        if (b->spec.bits & ZK_DS_REFERENCE)
            want.flags |= ZK_SF_REFERENCE;
        if (b->spec.bits & ZK_DS_RVALUE_REFERENCE)
            want.flags |= ZK_SF_RVALUE_REFERENCE;
        if (b->spec.bits & ZK_DS_LONG)
            want.flags |= ZK_SF_LONG;
        if (b->spec.bits & ZK_DS_SIGNED)
            want.flags |= ZK_SF_SIGNED;
        if (!want.type_symbol && (b->spec.bits & (ZK_DS_BOOL | ZK_DS_WCHAR)))
            want.type_symbol = (b->spec.bits & ZK_DS_BOOL) ? ZK_TS_BOOL : ZK_TS_WCHAR;
        m = conversion_matching_definition(ctx, b->text, p, b->end, cls, &want);
        if (!m)
            ZK_compile_err(ZK_MSG_NOT_A_MEMBER, ctx, ctx->operator_names[code], cls, ZK_AT_OPERATOR_MISSING, 0,
                           line);
    } else if (code) {
        code = operator_declared_code(code, written_parameter_count(ctx, b->text, p, b->end), true);
        m = member_matching_definition(ctx, b->text, p, b->end, cls, ctx->operator_names[code]);
        if (!m)
            ZK_compile_err(ZK_MSG_NOT_A_MEMBER, ctx, ctx->operator_names[code], cls, ZK_AT_OPERATOR_MISSING, 0,
                           line);
    } else {
        ZK_compile_err(ZK_MSG_SYNTAX_NEAR, ctx, 0, 0, ';', ZK_SITE_OPERATOR_NAME, line);
    }
    if (!m) {
        specifier_state_reset(&b->spec);
        b->pos = p;
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
        if (block_at(b, '{'))
            b->pos = skip_balanced(ctx, b->text, b->pos + 1, b->end, ZK_SKIP_MATCHING_BRACE);
        else if (block_at(b, ';'))
            b->pos++;
        return ZK_GO_ON;
    }
    b->pos = p;
    return declarator(b, zk_sym(ctx, m)->address, m, -1);
}

// A name after specifiers, or a name that begins a statement.
int statement_name(Block* b)
{
    CompileContext* ctx = b->ctx;
    int name_pos = b->pos;
    unsigned char token = (unsigned char)b->text[b->pos];
    int name = zk_ir_read32(b->text + b->pos + 1);
    int status, slot;
    bool clean_lookup = false;  // a name looked up without a message: its first operand may take the result
    int32_t found_symbol = 0;
    if (token == ZK_TOK_SYMBOL) {
        slot = name;
        status = zk_sym_valid(ctx, slot) ? zk_sym(ctx, slot)->address : ZK_NAME_NOT_FOUND;
        name = zk_sym_valid(ctx, slot) ? zk_sym_name(ctx, slot) : 0;
    } else {
        int id = name;
        uint32_t errors = ctx->error_count;
        int32_t warnings = ctx->warning_count;
        int32_t s = ZK_compile_get_variablename(ctx, &id, 2);
        status = id;
        slot = id == ZK_NAME_NOT_FOUND ? name : s;
        clean_lookup = ctx->error_count == errors && ctx->warning_count == warnings;
        found_symbol = s;
    }
    int after = b->pos + ZK_TOK_WORD_SIZE;
    int line = ctx->current_line;
    char next = 0;
    int next_pos = zk_nextchar(ctx, b->text, after, b->end, &next);
    ctx->current_line = line;
    int32_t qualifier = status != ZK_NAME_NOT_FOUND ? class_of_type_name(ctx, slot) : 0;
    if (qualifier && next == ':' && type_pending(b, next)) {
        int p = name_pos;
        if (int32_t cls = member_pointer_class(b, &p)) {
            // T X::*name: a pointer to a member of X, one pointer wide.
            b->spec.member_owner = cls;
            b->spec.pointer_level++;
            b->pos = p;
            return ZK_GO_ON;
        }
    }
    if (!qualifier && in_member_list(b) && name == open_class_name(ctx))
        qualifier = ctx->defining_class;  // T( as the first member of T: its constructor
    if (qualifier && b->kind == ZK_BLOCK_UNIT && specifier_state_empty(&b->spec)) {
        // T::operator int() { ... }: a conversion function has no specifiers before it.
        int at = qualified_name_at(ctx, b->text, after, b->end);
        if (at >= 0 && keyword_row_at(ctx, b->text, at, b->end) == ZK_KW_OPERATOR)
            return qualified_operator(b, qualifier, at);
    }
    if (qualifier && (next == '(' || next == ':')) {
        int done = special_member_statement(b, qualifier, after, false);
        if (done >= 0)
            return done;
    }
    if (qualifier && next == '(' && specifier_state_empty(&b->spec) && b->kind >= ZK_BLOCK_COMPOUND &&
        b->kind <= ZK_BLOCK_STATEMENT) {
        if (functional_cast_follows(b, next_pos))
            return statement_expression(b, true);
        // T(x); declares x: the parentheses around the name are dropped.
        int at = b->pos;
        b->pos = next_pos;
        bool plain = redundant_parentheses(b);
        b->pos = at;
        if (plain && type_name_specifier(b, slot)) {
            b->pos = after;
            return ZK_GO_ON;
        }
    }
    if (status != ZK_NAME_NOT_FOUND && zk_sym_valid(ctx, slot) && zk_sym(ctx, slot)->kind == ZK_KIND_TYPE_NAME &&
        !type_pending(b, next) &&
        ((unsigned char)next == ZK_TOK_NAME || next == '*' || next == '(' || next == '&' ||
         (b->kind == ZK_BLOCK_PARAMETERS && (next == ',' || next == ')')))) {
        if (type_name_specifier(b, slot)) {
            b->pos = after;
            return ZK_GO_ON;
        }
    }
    if (status != ZK_NAME_NOT_FOUND && zk_sym_valid(ctx, slot) && zk_sym(ctx, slot)->kind == ZK_KIND_TYPE_NAME) {
        SymbolRecord* t = zk_sym(ctx, slot);
        bool enumeration = t->type_code <= ZK_TC_LAST_INTEGER && t->type > 0;
        if (!qualifier && !enumeration && next == ':' && next_pos + 1 < b->end && b->text[next_pos + 1] == ':') {
            // T::name where T names no class: reported, the statement passed over.
            ZK_compile_err(ZK_MSG_NOT_A_CLASS_QUALIFIER, ctx, slot, ZK_NOT_A_CLASS_CODE, 0, 0, line);
            specifier_state_reset(&b->spec);
            ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
            return ZK_GO_ON;
        }
        if (type_pending(b, next) && b->spec.type_symbol == 0 && (unsigned char)next == ZK_TOK_NAME &&
            keyword_row_at(ctx, b->text, next_pos, b->end) < 0 && !in_member_list(b)) {
            // int T v: a type name after another type; reported, the name passed over.
            ZK_compile_err(ZK_MSG_TYPE_AFTER_TYPE, ctx, slot, t->type, ZK_TYPE_AFTER_TYPE_CODE, 0, line);
            b->pos = after;
            return ZK_GO_ON;
        }
    }
    int member_pos = qualifier && b->kind == ZK_BLOCK_UNIT && !specifier_state_empty(&b->spec)
                         ? qualified_name_at(ctx, b->text, after, b->end) : -1;
    if (member_pos >= 0 && keyword_row_at(ctx, b->text, member_pos, b->end) == ZK_KW_OPERATOR)
        return qualified_operator(b, qualifier, member_pos);
    if (member_pos >= 0) {
        // int T::n = 1; void T::f() { ... }: the member declared in the class is defined here.
        int32_t m = qualified_member_find(ctx, qualifier, zk_ir_read32(b->text + member_pos + 1), line);
        b->pos = member_pos + ZK_TOK_WORD_SIZE;
        if (!m) {
            // Reported: the whole definition, a function's body included, is passed over.
            specifier_state_reset(&b->spec);
            ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
            if (block_at(b, '{'))
                b->pos = skip_balanced(ctx, b->text, b->pos + 1, b->end, ZK_SKIP_MATCHING_BRACE);
            return ZK_GO_ON;
        }
        if (!member_definition_check(b, m))
            return ZK_GO_ON;
        // const int T::k; after static const int k = 3; in T: k keeps its value.
        SymbolRecord* mr = zk_sym(ctx, m);
        bool known = (mr->flags & (ZK_SF_STATIC | ZK_SF_CONST)) == (ZK_SF_STATIC | ZK_SF_CONST);
        int64_t value = 0;
        memcpy(&value, &mr->size, 8);
        int done = declarator(b, mr->address, m, member_pos);
        if (known) {
            mr = zk_sym(ctx, m);
            int32_t size = mr->size, at = mr->address;
            // Its storage holds the value too, for its address.
            if ((size == 1 || size == 2 || size == 4 || size == 8) && at >= 0 && at + size <= ctx->static_data_size)
                data_write_raw(ctx, at, &value, size);
            mr->flags |= ZK_SF_CONST;
            memcpy(&mr->size, &value, 8);
        }
        return done;
    }
    if (type_pending(b, next) || (b->spec.bits && b->kind == ZK_BLOCK_UNIT)) {
        b->pos = after;
        if (!namespace_declarator_name(b, name, &status, &slot)) {
            specifier_state_reset(&b->spec);
            ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
            if (block_at(b, ';'))
                b->pos++;
            return ZK_GO_ON;
        }
        return declarator(b, status, slot, name_pos);
    }
    bool single_colon = next == ':' && !(next_pos + 1 < b->end && b->text[next_pos + 1] == ':');
    if (single_colon && specifier_state_empty(&b->spec)) {
        if (b->kind >= ZK_BLOCK_COMPOUND && b->kind <= ZK_BLOCK_STATEMENT) {
            ZK_compile_set_label(ctx, name, b->ir, b->line);
            live_label_mark(ctx, name);
        }
        b->pos = next_pos + 1;
        return ZK_GO_ON;
    }
    if (b->kind == ZK_BLOCK_UNIT) {
        ZK_compile_err(next == '(' ? ZK_MSG_FILE_SCOPE_CALL : ZK_MSG_FILE_SCOPE_NAME, ctx, status, slot, 1, 0, -1);
        b->spec.bits |= ZK_DS_INT;
        b->pos = after;
        return declarator(b, status, slot, name_pos);
    }
    if (b->kind == ZK_BLOCK_PARAMETERS) {
        if (status == ZK_NAME_NOT_FOUND)
            ZK_compile_err(ZK_MSG_UNDECLARED, ctx, ZK_NAME_NOT_FOUND, name, ZK_SITE_UNDECLARED_PARAM, 0, -1);
        b->pos = after;
        b->pos = skip_balanced(ctx, b->text, b->pos, b->end, ZK_SKIP_MATCHING_PAREN);
        b->nesting->failed = 1;
        return ZK_RETURN;
    }
    if (clean_lookup) {
        ctx->head_lookup_text = b->text;
        ctx->head_lookup_pos = name_pos;
        ctx->head_lookup_name = name;
        ctx->head_lookup_status = status;
        ctx->head_lookup_slot = found_symbol;
    }
    return statement_expression(b, true);
}

// The keyword row of static_assert.
enum { ZK_KW_ROW_STATIC_ASSERT = 52 };

// static_assert at namespace scope or in a member list: checked as in a
// function body, its code dropped. False when the statement is no static_assert.
static bool static_assert_declaration(Block* b)
{
    CompileContext* ctx = b->ctx;
    int p = b->statement_start;
    if (!peek_keyword(ctx, b->text, &p, b->end, ZK_KEYWORD_ID(ZK_KW_ROW_STATIC_ASSERT), 1))
        return false;
    b->pos = b->statement_start;
    ctx->current_line = b->line;
    specifier_state_reset(&b->spec);
    ByteBuffer scratch = { NULL, 0, 0 };
    int32_t frame = 0;
    AttrRecord a;
    memset(&a, 0, sizeof a);
    uint8_t stop = 0;
    compile_comma_expr(ctx, &scratch, b->text, &b->pos, b->end, &frame, &a, &stop, 0);
    free(scratch.data);
    if (block_next(b) != ';') {
        b->pos = missing_semicolon(b, ZK_SITE_EXPR_SEMICOLON);
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
    }
    if (block_at(b, ';'))
        b->pos++;
    return true;
}

enum { ZK_MSG_FUNCTION_NOT_CALLED = 4551, ZK_SITE_FUNCTION_NOT_CALLED = 222, ZK_MSG_OPERATOR_NO_EFFECT = 4552 };

// A statement whose value is thrown away: a warning, the program being valid.
static void unused_value_warning(CompileContext* ctx, int number, int64_t arg, int site)
{
    ctx->settings.warning_flag = 1;
    ZK_compile_err(number, ctx, arg, site, 0, 0, -1);
    ctx->settings.warning_flag = 0;
}

// The operator item whose result the statement's code drops (a + b;), else 0.
static int dropped_operator(Block* b, int32_t ir_start, const AttrRecord* a)
{
    ByteBuffer* ir = b->ir;
    if (ir->length < ir_start + 2 || (uint8_t)ir->data[ir->length - 1] != ZK_IR_POP)
        return 0;
    // A void result dropped its operand on purpose (a[i].~T() of a scalar T, a cast to void).
    if (a->kind == ZK_TC_VOID && !a->pointer_level)
        return 0;
    int op = (uint8_t)ir->data[ir->length - 2];
    // The pointer add is an address computed (p + 1;, a[i];): told by the value, as the
    // 32-bit pointer add is the int add too.
    bool address = a->pointer_level > 0 || a->kind == ZK_TC_POINTER;
    if (op < ZK_IR_ADD32 || op > ZK_IR_COMPARE_LAST || (op == b->ctx->target.ir_add_pointer && address))
        return 0;
    return op;
}

// OP, the dropped operator, unless the statement is the whole of a parenthesis
// ((a + b);) that asks for it: then 0.
static int operator_value_unused(Block* b, int start, int op, const AttrRecord* a)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    char c = 0;
    int p = ZK_compile_get_nextchar(ctx, b->text, start, b->end, &c);
    bool wrapped = false;
    if (p < b->end && c == '(') {
        bool is_void = a->kind == ZK_TC_VOID && !a->pointer_level;
        int q = skip_balanced(ctx, b->text, p + 1, b->end, ZK_SKIP_MATCHING_PAREN);
        char e = 0;
        int r = ZK_compile_get_nextchar(ctx, b->text, q, b->end, &e);
        int s = ZK_compile_get_nextchar(ctx, b->text, b->pos, b->end, &e);
        wrapped = is_void || r >= s;
    }
    ctx->current_line = line;
    return wrapped ? 0 : op;
}

int statement_expression(Block* b, bool began_with_name)
{
    CompileContext* ctx = b->ctx;
    // The head name's lookup serves this statement's expression only: kept aside until it is compiled.
    const char* head_text = ctx->head_lookup_text;
    ctx->head_lookup_text = NULL;
    if (b->kind == ZK_BLOCK_PARAMETERS) {
        b->nesting->failed = 1;
        return ZK_RETURN;
    }
    if ((b->kind == ZK_BLOCK_UNIT || in_member_list(b)) && static_assert_declaration(b))
        return ZK_GO_ON;
    if (in_member_list(b)) {
        // A member list holds declarations only.
        b->pos = missing_semicolon(b, ZK_SITE_EXPR_SEMICOLON);
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
        if (block_at(b, ';'))
            b->pos++;
        specifier_state_reset(&b->spec);
        return ZK_GO_ON;
    }
    if (b->kind == ZK_BLOCK_UNIT) {
        b->pos = missing_semicolon(b, ZK_SITE_EXPR_SEMICOLON);
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
        if (block_at(b, ';'))
            b->pos++;
        specifier_state_reset(&b->spec);
        return ZK_GO_ON;
    }
    b->pos = b->statement_start;
    ctx->current_line = b->line;
    specifier_state_reset(&b->spec);
    DeferredMarks marks;
    deferred_mark(ctx, b->ir, &marks);
    int report = ctx->report_mode;
    if ((int)ctx->error_count > b->start_error_count)
        ctx->report_mode = ZK_REPORT_NONE;
    ctx->expression_statement_flag = 1;
    int statement_expression = ctx->statement_expression;
    ctx->statement_expression = 1;
    ctx->noreturn_seen = 0;
    AttrRecord a;
    memset(&a, 0, sizeof a);
    uint8_t stop = 0;
    int start = b->pos;
    int32_t ir_start = b->ir->length;
    uint32_t errors = ctx->error_count;
    ctx->head_lookup_text = head_text;
    int level = compile_comma_expr(ctx, b->ir, b->text, &b->pos, b->end, &b->frame, &a, &stop, 0);
    ctx->head_lookup_text = NULL;  // a head name the expression did not begin with
    ctx->expression_statement_flag = 0;
    ctx->statement_expression = statement_expression;
    ctx->report_mode = report;
    if (ctx->noreturn_seen) {
        block_put8(b, ZK_IR_FILLER);
        b->nesting->last_jump_end = b->ir->length;
    }
    bool reported = level == ZK_LEVEL_ERROR || ctx->error_count != errors || report == ZK_REPORT_NONE;
    if (!reported && (a.flags & ZK_SF_FUNCTION) && a.member_form == 0 && block_next(b) == ';')
        unused_value_warning(ctx, ZK_MSG_FUNCTION_NOT_CALLED, (int64_t)(intptr_t)&a, ZK_SITE_FUNCTION_NOT_CALLED);
    ir_discard_result(ctx, b->ir, &a, level);
    bool deferred = ctx->deferred[ZK_DEFER_PRE].length > marks.pre_length ||
                    ctx->deferred[ZK_DEFER_POST].length > marks.post_length ||
                    ctx->deferred[ZK_DEFER_COND].length > marks.cond_length ||
                    ctx->deferred[ZK_DEFER_COMMA].length > marks.comma_length;
    // A statement that stores, calls or leaves code for later has an effect, whatever it ends with;
    // its code is scanned for effects only when it ends with a dropped operator.
    int dropped = !reported && !deferred ? dropped_operator(b, ir_start, &a) : 0;
    if (int op = dropped && !ir_has_effects(b->ir, ir_start, b->ir->length)
                     ? operator_value_unused(b, start, dropped, &a) : 0)
        unused_value_warning(ctx, ZK_MSG_OPERATOR_NO_EFFECT, op, 0);
    deferred_flush_keep_branch(ctx, b->ir, &marks);
    ir_flush_temp_dtors(ctx, b->ir);
    if (level == ZK_LEVEL_ERROR && !began_with_name)
        error_syntax_at_token(ctx, b->text, start, b->end, ';', ZK_SITE_EXPR_FAILED);
    if (b->kind == ZK_BLOCK_FOR_INIT || b->kind == ZK_BLOCK_FOR_STEP) {
        if (b->pos <= start && b->pos < b->end)
            b->pos += zk_marker_size((unsigned char)b->text[b->pos]);  // a failed clause still moves on
        return ZK_GO_ON;
    }
    if (block_next(b) != ';') {
        b->pos = missing_semicolon(b, ZK_SITE_EXPR_SEMICOLON);
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
    }
    return ZK_GO_ON;
}

void empty_declaration_check(Block* b)
{
    CompileContext* ctx = b->ctx;
    if (specifier_state_empty(&b->spec) || b->kind == ZK_BLOCK_PARAMETERS ||
        !(type_pending(b, ';') || (b->spec.bits & ZK_DS_VOID)))
        return;
    if (b->spec.pointer_level > b->spec.type_pointer_level) {
        // int *; : the declarator lacks its name.
        error_syntax_at_token(ctx, b->text, b->pos, b->end, '(', 0);
    } else if (!b->spec.class_seen && !(b->spec.bits & ZK_DS_TYPEDEF)) {
        // int; declares nothing: a warning in C, an error in C++.
        if (ctx->settings.c_mode_depth)
            ctx->settings.warning_flag = 1;
        ZK_compile_err(ZK_MSG_DECLARES_NOTHING, ctx, 0, 0, 0, 0, b->spec.start_line ? b->spec.start_line : -1);
    } else if (b->spec.class_seen && (b->spec.bits & ZK_DS_TYPEDEF) && zk_sym_valid(ctx, b->spec.type_symbol)) {
        // typedef struct { ... }; names no type: a warning, the class still defined.
        int32_t cls = b->spec.type_symbol;
        ctx->settings.warning_flag = 1;
        ZK_compile_err(ZK_MSG_TYPEDEF_NOTHING, ctx, ZK_KEYWORD_ID(ZK_KW_TYPEDEF), cls,
                       zk_sym(ctx, cls)->type_code - ZK_TC_STRUCT, ZK_SITE_TYPEDEF_NOTHING,
                       b->spec.start_line ? b->spec.start_line : -1);
        ctx->settings.warning_flag = 0;
    }
}

// Punctuation after specifiers: pointer stars, the end of a parameter, a type alone.
int declaration_punctuation(Block* b, char c)
{
    CompileContext* ctx = b->ctx;
    bool typed = type_pending(b, c) || (b->spec.bits & ZK_DS_VOID);
    if (c == '*' && typed && (b->spec.bits & (ZK_DS_REFERENCE | ZK_DS_RVALUE_REFERENCE)) &&
        !ctx->settings.c_mode_depth) {
        // T&*: no pointer to a reference; the star is passed over.
        ZK_compile_err(ZK_MSG_POINTER_TO_REFERENCE, ctx, 0, 0, 0, 0, -1);
        b->pos++;
        return ZK_GO_ON;
    }
    if (c == '*' && typed) {
        b->spec.pointer_level++;
        b->pos++;
        return ZK_GO_ON;
    }
    if (c == '&' && typed && !(b->spec.bits & (ZK_DS_REFERENCE | ZK_DS_RVALUE_REFERENCE))) {
        // A reference is held as the address of its object.
        bool rvalue = b->pos + 1 < b->end && b->text[b->pos + 1] == '&';
        b->spec.pointer_level++;
        b->spec.bits |= rvalue ? ZK_DS_RVALUE_REFERENCE : ZK_DS_REFERENCE;
        b->pos += rvalue ? 2 : 1;
        return ZK_GO_ON;
    }
    if (c == ':' && typed && in_member_list(b))
        return bitfield_member(b, ZK_NAME_NO_NAME, 0);
    if (c == '~' && in_member_list(b)) {
        int done = special_member_statement(b, ctx->defining_class, b->pos + 1, true);
        if (done >= 0)
            return done;
    }
    if (b->kind == ZK_BLOCK_PARAMETERS) {
        if (c == '.' && b->pos + 2 < b->end && b->text[b->pos + 1] == '.' && b->text[b->pos + 2] == '.') {
            b->frame |= ZK_ARGS_VARIADIC;
            b->pos += 3;
            if (block_at(b, ')')) {
                b->pos++;
                return ZK_RETURN;
            }
            b->nesting->failed = 1;
            return ZK_RETURN;
        }
        if (c == ')' && !typed) {
            b->pos++;
            return ZK_RETURN;
        }
        if (c == '(' && typed)
            return paren_declarator(b);
        if (c == '[' && typed)
            return declarator(b, ZK_NAME_NO_NAME, 0, -1);  // an array parameter without a name
        if (c == '=' && typed && !ctx->settings.c_mode_depth)
            return declarator(b, ZK_NAME_NO_NAME, 0, -1);  // a parameter without a name, with a default
        if ((c == ')' || c == ',') && typed) {
            if (c == ')' && (b->spec.bits & ZK_DS_VOID) && !b->spec.pointer_level &&
                base_type_code(ctx, &b->spec, NULL, c) == ZK_TC_VOID) {
                b->pos++;   // "(void)": no parameter
                specifier_state_reset(&b->spec);
                return ZK_RETURN;
            }
            return declarator(b, ZK_NAME_NO_NAME, 0, -1);
        }
        b->nesting->failed = 1;
        return ZK_RETURN;
    }
    if (typed && c == ';') {
        empty_declaration_check(b);
        specifier_state_reset(&b->spec);
        b->pos++;
        return ZK_GO_ON;
    }
    if (typed && c == '(')
        return paren_declarator(b);
    if (typed && (c == '&' || c == '[')) {
        // A declarator without its name: a syntax error at the token that stands for it.
        error_syntax_at_token(ctx, b->text, b->pos, b->end, '(', 0);
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
        if (block_at(b, ';'))
            b->pos++;
        specifier_state_reset(&b->spec);
        return ZK_GO_ON;
    }
    return statement_expression(b, false);
}
