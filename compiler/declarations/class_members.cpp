// Member functions of classes: access labels in a member list, the owner
// and qualifiers of a member function's declarator, the hidden `this` of
// its body, and members named through their class (T::f, T::count).
#include <stdlib.h>
#include <string.h>

#include "block_state.h"
#include "zkdeclare.h"
#include "zkexpr.h"

enum {
    ZK_MSG_NOT_A_MEMBER = 2039,
    ZK_AT_MEMBER_MISSING = 1718,
    ZK_SITE_SPECIAL_END = 99,
    ZK_MSG_MEMBER_INIT_HERE = 2252,
    ZK_MSG_MEMBER_FUNCTION_TWICE = 2535,
    ZK_MEMBER_INIT_DEPTH_MAX = 256,
    ZK_MSG_NOT_ALLOWED_HERE = 2061,
    ZK_MSG_DESTRUCTOR_NAME = 2523,
    ZK_MSG_DELETED_BODY = 2280,
    ZK_DELETED_BODY_CODE = 5,
    ZK_MSG_PURE_NOT_VIRTUAL = 2253,
    ZK_MSG_PURE_NEEDS_ZERO = 2258,
    ZK_MSG_VIRTUAL_OUTSIDE = 2723,
    ZK_MSG_DESTRUCTOR_SPECIFIER = 2531,
    ZK_MSG_CONSTRUCTOR_SPECIFIER = 2533,
    ZK_SITE_SPECIAL_SPECIFIER = 1117,
    ZK_ACCESS_OUTSIDE_CLASS = 3,
};

static bool member_list_kind(int kind)
{
    return kind == ZK_BLOCK_STRUCT || kind == ZK_BLOCK_UNION || kind == ZK_BLOCK_CLASS;
}

int class_access_label(Block* b)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    char c = 0;
    int after = ZK_compile_get_nextchar(ctx, b->text, b->pos + ZK_TOK_WORD_SIZE, b->end, &c);
    bool label = c == ':' && !(after + 1 < b->end && b->text[after + 1] == ':');
    if (!member_list_kind(b->kind) && label && specifier_state_empty(&b->spec)) {
        // An access label outside a class body: reported and passed over.
        ZK_compile_err(ZK_MSG_NOT_ALLOWED_HERE, ctx, ZK_KEYWORD_ID(keyword_row_at(ctx, b->text, b->pos, b->end)), 0,
                       ZK_ACCESS_OUTSIDE_CLASS, 0, line);
        b->pos = after + 1;
        return ZK_GO_ON;
    }
    if (!member_list_kind(b->kind) || !label || !specifier_state_empty(&b->spec)) {
        ctx->current_line = line;
        return statement_expression(b, false);
    }
    int row = keyword_row_at(ctx, b->text, b->pos, b->end);
    member_access_set(ctx, row == ZK_KW_PRIVATE ? ZK_SF_PRIVATE : row == ZK_KW_PROTECTED ? ZK_SF_PROTECTED : 0);
    b->pos = after + 1;
    return ZK_GO_ON;
}

// A data member's initialiser in the class body, "= value" or "{...}" at b->pos: its tokens up to
// the ',' or ';' that ends it kept, without line marks, as the member's stored text, which every
// constructor not naming the member in its list compiles. The class and its enclosing classes are
// marked. C structures and static members other than constants take no initialiser here.
void member_initializer_store(Block* b, int32_t s)
{
    CompileContext* ctx = b->ctx;
    int start = b->pos, p = start, depth = 0;
    for (;;) {
        char c = 0;
        p = ZK_compile_get_nextchar(ctx, b->text, p, b->end, &c);
        if (p >= b->end || (depth == 0 && (c == ',' || c == ';')))
            break;
        if (c == '(' || c == '[' || c == '{')
            depth++;
        else if ((c == ')' || c == ']' || c == '}') && --depth < 0)
            break;
        if (depth > ZK_MEMBER_INIT_DEPTH_MAX)
            break;
        p += zk_marker_size((uint8_t)b->text[p]);
    }
    b->pos = p;
    SymbolRecord* r = zk_sym(ctx, s);
    if (ctx->settings.c_mode_depth || (r->flags & ZK_SF_STATIC) || depth != 0) {
        ZK_compile_err(ZK_MSG_MEMBER_INIT_HERE, ctx, s, 0, 0, 0, b->spec.start_line);
        return;
    }
    int n = p - start;
    char* copy = (char*)malloc((size_t)n);
    if (!copy) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return;
    }
    memcpy(copy, b->text + start, (size_t)n);
    for (int i = 0; i < n;) {
        uint8_t m = (uint8_t)copy[i];
        int size = zk_marker_size(m);
        if (m == ZK_TOK_NEWLINE || m == ZK_TOK_LINE || m == ZK_TOK_FILE_LINE)
            memset(copy + i, ZK_TOK_BLANK, (size_t)(i + size <= n ? size : n - i));
        i += size;
    }
    int32_t at = body_text_store(ctx, copy, n);
    free(copy);
    if (!at)
        return;
    zk_sym(ctx, s)->text_offset = at;
    for (int32_t c = ctx->defining_class, guard = 0; zk_sym_valid(ctx, c) && guard < 256;
         c = zk_sym(ctx, c)->owner, guard++)
        zk_sym(ctx, c)->flags |= ZK_CF_MEMBER_INITS;
}

bool member_has_initializer(CompileContext* ctx, int32_t m)
{
    if (!zk_sym_valid(ctx, m))
        return false;
    SymbolRecord* r = zk_sym(ctx, m);
    return !(r->flags & (ZK_SF_FUNCTION | ZK_SF_STATIC)) && r->kind < ZK_KIND_TYPE_NAME &&
           r->file_line != ZK_ADDRESS_NONE && r->text_offset >= 4;
}

int member_function_owner(CompileContext* ctx, const DeclSpecRecord* d)
{
    if (!ctx->defining_class || !member_list_kind(d->block_kind))
        return 0;
    return ctx->defining_class;
}

// Two conversion functions with different result types (qualifiers and references counted)
// are two functions.
static bool conversion_results_differ(CompileContext* ctx, int32_t f, int32_t g)
{
    if (zk_sym_name(ctx, f) != ctx->operator_names[ZK_OPC_CONVERSION_NAME])
        return false;
    AttrRecord a, b;
    memset(&a, 0, sizeof a);
    memset(&b, 0, sizeof b);
    ZK_compile_parapos_to_pattr(ctx, f, &a, 0);
    ZK_compile_parapos_to_pattr(ctx, g, &b, 0);
    const uint32_t refs = ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE;
    return a.type_code != b.type_code || a.pointer_level != b.pointer_level || a.type_symbol != b.type_symbol ||
           a.qualifiers != b.qualifiers || (zk_sym(ctx, f)->flags & refs) != (zk_sym(ctx, g)->flags & refs) ||
           ((a.flags ^ b.flags) & (ZK_SF_LONG | ZK_SF_SIGNED));
}

// A member function just declared in the open member list of its class that
// an earlier member already declares (one name, parameters and object
// qualifiers): message 2535, as for a destructor or `f()` written twice.
static void member_declared_twice(CompileContext* ctx, int32_t f)
{
    int32_t cls = zk_sym(ctx, f)->owner;
    if (!cls || cls != ctx->defining_class || !zk_sym_valid(ctx, cls) || zk_sym(ctx, cls)->file_line != ZK_ADDRESS_NONE)
        return;
    const uint32_t object = ZK_SF_CONST_MEMBER | ZK_SF_VOLATILE_MEMBER;
    int name = zk_sym_name(ctx, f);
    int32_t p = cls + ZK_SYMBOL_HEAD;
    for (int guard = 0; p + ZK_SYMBOL_OVERHEAD <= f && guard < (1 << 20); guard++) {
        SymbolRecord* g = zk_sym(ctx, p);
        if (g->children_length < 0)
            break;
        SymbolRecord* fr = zk_sym(ctx, f);
        if ((g->flags & ZK_SF_FUNCTION) && zk_sym_name(ctx, p) == name && (g->flags & object) == (fr->flags & object) &&
            param_list_compare(ctx, p, f + ZK_SYMBOL_HEAD, fr->children_length, 0) == 0 &&
            !conversion_results_differ(ctx, f, p)) {
            ZK_compile_err(ZK_MSG_MEMBER_FUNCTION_TWICE, ctx, p, 0, 0, 0, -1);
            return;
        }
        p += ZK_SYMBOL_OVERHEAD + g->children_length;
    }
}

// A copy constructor or copy assignment of its own class, f(const T&).
static bool copy_member(CompileContext* ctx, int32_t f)
{
    int name = zk_sym_name(ctx, f);
    int32_t params[2];
    if ((name != ZK_NAME_CONSTRUCTOR && name != ctx->operator_names[ZK_OPC_ASSIGN_NAME]) ||
        function_parameters(ctx, f, params, 2) != 1)
        return false;
    SymbolRecord* p = zk_sym(ctx, params[0]);
    return (p->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) && p->type == zk_sym(ctx, f)->owner &&
           p->pointer_level <= 1;
}

// What may follow a member function's parameter list: const and volatile of
// the object, override and final, and "= 0", "= default" or "= delete".
void member_function_tail(CompileContext* ctx, char* text, int* position, int end, int32_t f)
{
    uint32_t quals = parse_function_qualifiers(ctx, text, position, end, NULL, 0);
    SymbolRecord* fr = zk_sym(ctx, f);
    if (quals & ZK_FQ_CONST)
        fr->flags |= ZK_SF_CONST_MEMBER;
    if (quals & ZK_FQ_VOLATILE)
        fr->flags |= ZK_SF_VOLATILE_MEMBER;
    // final on a function leaves no flag: its bit on a function means deleted.
    if (quals & ZK_FQ_OVERRIDE)
        fr->flags |= ZK_SF_OVERRIDE;
    if (quals & ZK_ATTR_NORETURN)
        fr->flags |= ZK_SF_NORETURN;
    if (quals & ZK_FQ_NOEXCEPT)
        noexcept_mark(ctx, f);
    member_declared_twice(ctx, f);
    int line = ctx->current_line;
    int p = *position;
    if (next_significant(ctx, text, &p, end) != '=') {
        ctx->current_line = line;
        return;
    }
    int q = p + 1;
    int c = next_significant(ctx, text, &q, end);
    SymbolRecord* r = zk_sym(ctx, f);
    if (c == ZK_TOK_NAME && keyword_row_at(ctx, text, q, end) == ZK_KW_DEFAULT) {
        r->flags |= ZK_SF_DEFINED;
        *position = q + ZK_TOK_WORD_SIZE;
        int32_t params[1];
        // A defaulted destructor or default constructor gets the implicit empty body, whose
        // prologue and exit build and destroy the bases and members.
        if (zk_sym_name(ctx, f) == ZK_NAME_DESTRUCTOR ||
            (zk_sym_name(ctx, f) == ZK_NAME_CONSTRUCTOR && function_parameters(ctx, f, params, 1) == 0)) {
            implicit_destructor_body(ctx, f);
        } else if (copy_member(ctx, f)) {
            // A defaulted copy is the implicit one: the declaration keeps no name of its own.
            zk_sym_trailer(ctx, f)->name = ctx->anon_counter--;
            local_index_drop(ctx);
        }
    } else if (c == ZK_TOK_NAME && keyword_row_at(ctx, text, q, end) == ZK_KW_DELETE) {
        r->flags |= ZK_SF_DELETED;
        *position = q + ZK_TOK_WORD_SIZE;
        int b = *position;
        if (next_significant(ctx, text, &b, end) == '{') {
            // = delete { ... }: a deleted function has no body; reported and passed over.
            ZK_compile_err(ZK_MSG_DELETED_BODY, ctx, f, ZK_DELETED_BODY_CODE, 0, 0, line);
            *position = skip_balanced(ctx, text, b + 1, end, ZK_SKIP_MATCHING_BRACE);
        }
    } else if (c == ZK_TOK_INT) {
        int64_t v = 0;
        int type = 0;
        int at = q;
        if (decl_constant(ctx, text, &at, end, &v, &type)) {
            // = 0 on a function that cannot be virtual (no virtual, nothing to override), or another value.
            bool may_be_virtual = (r->flags & (ZK_SF_VIRTUAL | ZK_SF_OVERRIDE)) ||
                                  (zk_sym_valid(ctx, r->owner) && (zk_sym(ctx, r->owner)->flags & ZK_SF_HAS_BASES));
            if (v != 0)
                ZK_compile_err(may_be_virtual ? ZK_MSG_PURE_NEEDS_ZERO : ZK_MSG_PURE_NOT_VIRTUAL, ctx, f, 0, 0, 0, line);
            else if (!may_be_virtual)
                ZK_compile_err(ZK_MSG_PURE_NOT_VIRTUAL, ctx, f, 0, 0, 0, line);
            r = zk_sym(ctx, f);
            r->flags |= ZK_SF_PURE | ZK_SF_VIRTUAL;
            *position = at;
        } else {
            ctx->current_line = line;
        }
    } else {
        ctx->current_line = line;
    }
}

// The body's `this`: a const pointer to the owner class in the first parameter slot.
void member_this_declare(CompileContext* ctx, int32_t function, int line)
{
    if (!this_argument_test(ctx, function))
        return;
    int32_t owner = zk_sym(ctx, function)->owner;
    int32_t t = ZK_compile_create_variable(ctx, ctx->fixed_names[ZK_FN_THIS], line, 0, 0);
    if (!t)
        return;
    SymbolRecord* s = zk_sym(ctx, t);
    SymbolRecord* c = zk_sym(ctx, owner);
    s->kind = ZK_TC_POINTER;
    s->type_code = c->type_code;
    s->type = owner;
    s->pointer_level = 1;
    s->size = c->size;
    s->address = (int32_t)ZK_SLOT_PARAM;
    s->flags |= ZK_SF_DEFINED | ZK_SF_USED;
    // In a const member function the object is const: `this` points to const.
    if (zk_sym(ctx, function)->flags & ZK_SF_CONST_MEMBER)
        s->qualifiers = qualifier_encode(1u);
}

// The class that a type name stands for, or 0.
int32_t class_of_type_name(CompileContext* ctx, int32_t s)
{
    for (int guard = 0; zk_sym_valid(ctx, s) && guard < 8; guard++) {
        SymbolRecord* r = zk_sym(ctx, s);
        if (r->kind != ZK_KIND_TYPE_NAME || r->pointer_level || r->dimension_count ||
            r->type_code < ZK_TC_STRUCT || r->type_code > ZK_TC_CLASS)
            return 0;
        if (r->type == s)
            return s;
        s = r->type;
    }
    return 0;
}

// A name followed by "::" and a name: the position of that second name, else -1.
int qualified_name_at(CompileContext* ctx, const char* text, int pos, int end)
{
    int line = ctx->current_line;
    char c = 0;
    int p = zk_nextchar(ctx, text, pos, end, &c);
    int result = -1;
    if (c == ':' && p + 1 < end && text[p + 1] == ':') {
        p = ZK_compile_get_nextchar(ctx, text, p + 2, end, &c);
        if ((unsigned char)c == ZK_TOK_NAME && p + ZK_TOK_WORD_SIZE <= end)
            result = p;
    }
    ctx->current_line = line;
    return result;
}

// The member `name` of class `cls` (through its bases), or 0 after message 2039.
int32_t qualified_member_find(CompileContext* ctx, int32_t cls, int name, int line)
{
    int holder = cls;
    int32_t m = class_member_lookup(ctx, &holder, name, ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS);
    if (!m)
        ZK_compile_err(ZK_MSG_NOT_A_MEMBER, ctx, name, cls, ZK_AT_MEMBER_MISSING, 0, line);
    return m;
}

static int32_t symbol_of_name(CompileContext* ctx, int name)
{
    int id = name;
    int32_t s = ZK_compile_get_variablename(ctx, &id, 2);
    return id == ZK_NAME_NOT_FOUND ? 0 : s;
}

// The parameter list at pos of a definition being read, as a block of records
// (its start and length); false when it does not read. Nothing is consumed.
static bool definition_parameters(CompileContext* ctx, char* text, int pos, int end, int* start, int* length)
{
    int line = ctx->current_line;
    StatementNesting params;
    memset(&params, 0, sizeof params);
    int area = 0;
    read_parameter_list(ctx, text, &pos, end, 0, start, length, &area, &params);
    ctx->current_line = line;
    return !params.failed;
}

// The constructor or destructor of cls whose parameter list, at pos, is
// that of the definition being read; a declared one of no other shape.
int32_t member_matching_definition(CompileContext* ctx, char* text, int pos, int end, int32_t cls, int special)
{
    int32_t list[32];
    int n = class_members_named(ctx, cls, special, list, 32);
    if (n <= 1)
        return n ? list[0] : 0;
    int start = 0, length = 0;
    if (!definition_parameters(ctx, text, pos, end, &start, &length))
        return list[0];
    for (int i = 0; i < n; i++)
        if (param_list_compare(ctx, list[i], start, length, 0) == 0)
            return list[i];
    return 0;
}

int32_t conversion_matching_definition(CompileContext* ctx, char* text, int pos, int end, int32_t cls,
                                       const AttrRecord* want)
{
    int name = ctx->operator_names[ZK_OPC_CONVERSION_NAME];
    int32_t list[32];
    int n = class_members_named(ctx, cls, name, list, 32);
    if (n <= 1)
        return n ? list[0] : 0;
    int start = 0, length = 0;
    if (!definition_parameters(ctx, text, pos, end, &start, &length))
        return list[0];
    // Among the declarations that the parameters fit, the one whose result is the type written.
    int32_t best = 0;
    int best_score = -1;
    const uint32_t refs = ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE;
    for (int i = 0; i < n; i++) {
        if (param_list_compare(ctx, list[i], start, length, 0) != 0)
            continue;
        AttrRecord r;
        memset(&r, 0, sizeof r);
        ZK_compile_parapos_to_pattr(ctx, list[i], &r, 0);
        int score = (r.type_code == want->type_code) * 8 + (r.pointer_level == want->pointer_level) * 8 +
                    (r.type_symbol == want->type_symbol) * 4 +
                    ((zk_sym(ctx, list[i])->flags & refs) == (want->flags & refs)) * 4 +
                    (qualifier_levels(r.qualifiers) == qualifier_levels(want->qualifiers)) * 2 +
                    !((r.flags ^ want->flags) & (ZK_SF_LONG | ZK_SF_SIGNED));
        if (score > best_score) {
            best = list[i];
            best_score = score;
        }
    }
    return best;
}

// A constructor T(...) or destructor ~T() of class cls, with b->pos at its
// parameter list: declared in the member list, or defined outside it (T::T).
static int special_member_declarator(Block* b, int32_t cls, int special)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    DeclSpecRecord d;
    memset(&d, 0, sizeof d);
    d.kind = d.base_type_code = ZK_TC_VOID;
    d.block_kind = (uint8_t)b->kind;
    d.bits = b->spec.bits & (ZK_DS_VIRTUAL | ZK_DS_INLINE | ZK_DS_EXPLICIT);
    int32_t f = 0;
    if (member_list_kind(b->kind)) {
        f = ZK_compile_create_variable(ctx, special, line, 0, 0);
        if (f) {
            SymbolRecord* r = zk_sym(ctx, f);
            r->kind = r->type_code = ZK_TC_VOID;
            if (d.bits & ZK_DS_VIRTUAL)
                r->flags |= ZK_SF_VIRTUAL;
            if (d.bits & ZK_DS_EXPLICIT)
                r->flags |= ZK_SF_EXPLICIT;
        }
    } else {
        f = member_matching_definition(ctx, b->text, b->pos, b->end, cls, special);
        if (!f)
            ZK_compile_err(ZK_MSG_NOT_A_MEMBER, ctx, special, cls, ZK_AT_MEMBER_MISSING, 0, line);
    }
    specifier_state_reset(&b->spec);
    if (!f) {
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
        if (block_at(b, ';'))
            b->pos++;
        return ZK_GO_ON;
    }
    char next = 0;
    DeclaratorList list;
    declarator_list_start(&list, b->kind);
    compile_function_declarator(ctx, b->text, &b->pos, b->end, &next, &f, &d, 0, special, b->nesting, 0, &list,
                                cls);
    if (next != '}') {
        if (block_at(b, ';'))
            b->pos++;
        else
            error_syntax_expected(ctx, b->text, b->pos, b->end, ';', ZK_SITE_SPECIAL_END);
    }
    return ZK_GO_ON;
}

// Constructors and destructors: T( in T's member list, ~T( there, and T::T( or
// T::~T( at file scope; `name_end` is the position after the name token (or
// '~'). ZK_GO_ON or ZK_RETURN when read, -1 when the statement is none of them.
// ~Name( where Name is not the class: reported, and read as the class's destructor.
static bool destructor_misnamed(Block* b, int32_t cls, int after_name, int line)
{
    CompileContext* ctx = b->ctx;
    char c = 0;
    ZK_compile_get_nextchar(ctx, b->text, after_name, b->end, &c);
    ctx->current_line = line;
    if (c != '(')
        return false;
    ZK_compile_err(ZK_MSG_DESTRUCTOR_NAME, ctx, cls, 0, 0, 0, line);
    return true;
}

int special_member_statement(Block* b, int32_t cls, int name_end, bool tilde)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    char c = 0;
    if (member_list_kind(b->kind)) {
        if (cls != ctx->defining_class)
            return -1;
        int p = name_end;
        if (tilde) {
            p = ZK_compile_get_nextchar(ctx, b->text, p, b->end, &c);
            int id = (unsigned char)c == ZK_TOK_NAME ? zk_ir_read32(b->text + p + 1) : 0;
            if (!id || (id != open_class_name(ctx) && class_of_type_name(ctx, symbol_of_name(ctx, id)) != cls)) {
                if (!id || !destructor_misnamed(b, cls, p + ZK_TOK_WORD_SIZE, line)) {
                    ctx->current_line = line;
                    return -1;
                }
            }
            p += ZK_TOK_WORD_SIZE;
        }
        int q = ZK_compile_get_nextchar(ctx, b->text, p, b->end, &c);
        ctx->current_line = line;
        if (c != '(')
            return -1;
        b->pos = q;
        return special_member_declarator(b, cls, tilde ? ZK_NAME_DESTRUCTOR : ZK_NAME_CONSTRUCTOR);
    }
    // Only function specifiers may stand before X::X( or X::~X(.
    bool specified = !specifier_state_empty(&b->spec);
    if (b->kind != ZK_BLOCK_UNIT ||
        (specified && ((b->spec.bits & ~(uint64_t)(ZK_DS_VIRTUAL | ZK_DS_STATIC | ZK_DS_INLINE | ZK_DS_EXPLICIT)) ||
                       b->spec.pointer_level || b->spec.const_seen || b->spec.type_symbol)))
        return -1;
    int p = ZK_compile_get_nextchar(ctx, b->text, name_end, b->end, &c);
    if (c != ':' || p + 1 >= b->end || b->text[p + 1] != ':') {
        ctx->current_line = line;
        return -1;
    }
    p = ZK_compile_get_nextchar(ctx, b->text, p + 2, b->end, &c);
    bool dtor = c == '~';
    if (dtor)
        p = ZK_compile_get_nextchar(ctx, b->text, p + 1, b->end, &c);
    int id = (unsigned char)c == ZK_TOK_NAME ? zk_ir_read32(b->text + p + 1) : 0;
    if (!id || (class_of_type_name(ctx, symbol_of_name(ctx, id)) != cls &&
                name_last_component(ctx, zk_sym_name(ctx, cls)) != id)) {
        if (!id || !dtor || !destructor_misnamed(b, cls, p + ZK_TOK_WORD_SIZE, line)) {
            ctx->current_line = line;
            return -1;
        }
    }
    int q = ZK_compile_get_nextchar(ctx, b->text, p + ZK_TOK_WORD_SIZE, b->end, &c);
    if (c != '(') {
        ctx->current_line = line;
        return -1;
    }
    if (specified) {
        // virtual, static and explicit belong to the declaration in the class: reported and dropped.
        uint64_t bits = b->spec.bits;
        if (bits & ZK_DS_VIRTUAL)
            ZK_compile_err(ZK_MSG_VIRTUAL_OUTSIDE, ctx, cls, zk_sym_name(ctx, cls), 0, 0, line);
        else if (bits & (ZK_DS_STATIC | ZK_DS_EXPLICIT))
            ZK_compile_err(dtor ? ZK_MSG_DESTRUCTOR_SPECIFIER : ZK_MSG_CONSTRUCTOR_SPECIFIER, ctx, id,
                           ZK_SITE_SPECIAL_SPECIFIER, 0, 0, line);
        specifier_state_reset(&b->spec);
    }
    b->pos = q;
    return special_member_declarator(b, cls, dtor ? ZK_NAME_DESTRUCTOR : ZK_NAME_CONSTRUCTOR);
}

// The position of the '{' that opens a constructor's body after its initialiser list at pos (':'), or -1.
int init_list_body(CompileContext* ctx, const char* text, int pos, int end)
{
    int line = ctx->current_line;
    int p = pos + 1;
    for (int guard = 0; guard < (1 << 16); guard++) {
        char c = 0;
        p = ZK_compile_get_nextchar(ctx, text, p, end, &c);
        if (p >= end)
            break;
        if ((unsigned char)c == ZK_TOK_NAME || (unsigned char)c == ZK_TOK_SYMBOL) {
            p += ZK_TOK_WORD_SIZE;
            char g = 0;
            int q = ZK_compile_get_nextchar(ctx, text, p, end, &g);
            if (g == '(' || g == '{') {
                p = skip_balanced(ctx, text, q + 1, end, g == '(' ? ZK_SKIP_MATCHING_PAREN : ZK_SKIP_MATCHING_BRACE);
            }
            continue;
        }
        if (c == ',' || c == ':' || c == '<' || c == '>') {
            p++;
            continue;
        }
        if (c == '{') {
            ctx->current_line = line;
            return p;
        }
        break;
    }
    ctx->current_line = line;
    return -1;
}

// A type name at p followed by "{" or by "(" and a literal: a value of the type, no parameter.
static bool type_then_value(CompileContext* ctx, const char* text, int p, int end)
{
    int saved_report = ctx->report_mode;
    uint32_t errors = ctx->error_count;
    ctx->report_mode = ZK_REPORT_NONE;
    AttrRecord t;
    int q = p;
    bool typed = read_type_name(ctx, (char*)text, &q, end, &t, NULL);
    ctx->report_mode = saved_report;
    ctx->error_count = errors;
    if (!typed)
        return false;
    char c = 0;
    q = ZK_compile_get_nextchar(ctx, text, q, end, &c);
    if (c == '{')
        return true;
    if (c != '(')
        return false;
    ZK_compile_get_nextchar(ctx, text, q + 1, end, &c);
    unsigned char u = (unsigned char)c;
    // A number, a string or a character, or an operator that no declarator begins with.
    return (u < ZK_TOKEN_TEXT && u != ZK_TOK_NAME && u != ZK_TOK_SYMBOL) || c == '-' || c == '+' || c == '!' ||
           c == '~' || c == '"' || c == '\'';
}

// The first token of "(...)" after a declarator of a scalar, pointer or reference at p: true when
// it begins a value (int v(5), int *p(&a), int w(a)), false when it begins a parameter list.
static bool scalar_value_follows(CompileContext* ctx, const char* text, int p, int end, char c)
{
    unsigned char u = (unsigned char)c;
    if (u == ZK_TOK_NAME || u == ZK_TOK_SYMBOL) {
        int row = keyword_row_at(ctx, text, p, end);
        if (row >= 0)  // this, sizeof, true: a value; register, const, decltype, a type keyword: a parameter
            return !is_specifier_keyword(row) && row != ZK_KW_DECLTYPE && row != ZK_KW_TYPENAME &&
                   row != ZK_KW_STRUCT && row != ZK_KW_CLASS && row != ZK_KW_UNION && row != ZK_KW_ENUM;
        // A name of an object, a function or an enumerator, not followed by another name.
        int32_t v = zk_ir_read32(text + p + 1), found = v;
        if (u == ZK_TOK_NAME) {
            int status = v;
            found = ZK_compile_get_variablename(ctx, &status, 2);
            if (status == ZK_NAME_NOT_FOUND)
                return false;
        }
        int member_at = qualified_name_at(ctx, text, p + ZK_TOK_WORD_SIZE, end);
        int32_t cls = zk_sym_valid(ctx, found) && zk_sym(ctx, found)->kind == ZK_KIND_TYPE_NAME
                          ? class_of_type_name(ctx, found) : 0;
        if (member_at >= 0 && zk_sym_valid(ctx, cls)) {
            // C::m: a value when m is a static member, a member function or an enumerator of C.
            int holder = cls;
            found = class_member_lookup(ctx, &holder, zk_ir_read32(text + member_at + 1), ZK_LOOKUP_BASES);
            p = member_at;
        }
        if (!zk_sym_valid(ctx, found) || zk_sym(ctx, found)->kind > ZK_KIND_ALIAS ||
            zk_sym(ctx, found)->kind == ZK_KIND_CLASS_BASE)
            return false;
        char after = 0;
        int q = ZK_compile_get_nextchar(ctx, text, p + ZK_TOK_WORD_SIZE, end, &after);
        unsigned char a = (unsigned char)after;
        return a != ZK_TOK_NAME && a != ZK_TOK_SYMBOL && !(after == ':' && q + 1 < end && text[q + 1] == ':');
    }
    if (u < ZK_TOKEN_TEXT)
        return u >= ZK_TOK_STRING && u <= ZK_TOK_BUILTIN;  // a literal
    return c == '-' || c == '+' || c == '!' || c == '~' || c == '&' || c == '*' || c == '(' || c == '"' ||
           c == '\'';
}

bool object_arguments_follow(CompileContext* ctx, const DeclSpecRecord* d, const char* text, int pos, int end)
{
    bool local = ctx->current_function && ctx->scope_depth > 0, file = !ctx->current_function && !ctx->scope_depth;
    if (!(local || file) || (d->bits & (ZK_DS_TYPEDEF | ZK_DS_EXTERN)) || d->block_kind == ZK_BLOCK_PARAMETERS)
        return false;
    bool object = !d->pointer_level && d->base_type_code >= ZK_TC_STRUCT && d->base_type_code <= ZK_TC_CLASS;
    if (!object) {
        // Any other type: a value in the parentheses initialises it, as "= value" does.
        if (ctx->settings.c_mode_depth || (d->block_kind >= ZK_BLOCK_STRUCT && d->block_kind <= ZK_BLOCK_CLASS) ||
            (d->base_type_code == ZK_TC_VOID && !d->pointer_level))
            return false;
        int line = ctx->current_line;
        char c = 0;
        int p = ZK_compile_get_nextchar(ctx, text, pos, end, &c);
        p = ZK_compile_get_nextchar(ctx, text, p + 1, end, &c);
        bool value = p < end && scalar_value_follows(ctx, text, p, end, c);
        ctx->current_line = line;
        return value;
    }
    int line = ctx->current_line;
    char c = 0;
    int p = ZK_compile_get_nextchar(ctx, text, pos, end, &c);
    p = ZK_compile_get_nextchar(ctx, text, p + 1, end, &c);
    bool parameters = c == ')' || starts_type_name(ctx, text, p, end);  // T x(); declares a function
    if ((unsigned char)c == ZK_TOK_NAME && keyword_row_at(ctx, text, p, end) == ZK_KW_DECLTYPE)
        parameters = true;  // T f(decltype(e) x): a parameter's type, as an instance spells some arguments
    if (parameters && c != ')' && type_then_value(ctx, text, p, end))
        parameters = false;  // T x(U(1)), T x(U{1}): U's value is the argument
    ctx->current_line = line;
    return !parameters;
}

int open_class_name(CompileContext* ctx)
{
    return ctx->defining_class && ctx->decl ? ctx->decl->defining_name : 0;
}

enum { ZK_FRIEND_ENTRY = 4, ZK_FRIEND_STEP = 64, ZK_OOM_FRIENDS = 34402 };

// The end of the friend's declaration that begins at pos: behind its ';' or
// behind the closing brace of its body.
static int friend_end(CompileContext* ctx, const char* text, int pos, int end)
{
    int p = pos;
    for (int guard = 0; guard < (1 << 20) && p < end; guard++) {
        char c = 0;
        p = ZK_compile_get_nextchar(ctx, text, p, end, &c);
        if (p >= end)
            break;
        unsigned char u = (unsigned char)c;
        if (c == '(' || c == '[')
            p = skip_balanced(ctx, text, p + 1, end, c == '(' ? ZK_SKIP_MATCHING_PAREN : ZK_SKIP_MATCHING_BRACKET);
        else if (c == '{')
            return skip_balanced(ctx, text, p + 1, end, ZK_SKIP_MATCHING_BRACE);
        else if (c == ';')
            return p + 1;
        else if (c == '}')
            return p;  // the member list ends: the friend lacks its ';'
        else
            p += u < ZK_TOKEN_TEXT ? zk_marker_size(u) : 1;
    }
    return p < end ? p : end;
}

int friend_declaration(Block* b)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    int start = b->pos + ZK_TOK_WORD_SIZE;
    char c = 0;
    int p = ZK_compile_get_nextchar(ctx, b->text, start, b->end, &c);
    int row = (unsigned char)c == ZK_TOK_NAME ? keyword_row_at(ctx, b->text, p, b->end) : -1;
    int q = p + ZK_TOK_WORD_SIZE;
    if (row == ZK_KW_CLASS || row == ZK_KW_STRUCT || row == ZK_KW_UNION)
        q = ZK_compile_get_nextchar(ctx, b->text, q, b->end, &c) + ZK_TOK_WORD_SIZE;
    char after = 0;
    ZK_compile_get_nextchar(ctx, b->text, q, b->end, &after);
    ctx->current_line = line;
    bool friend_class = (unsigned char)c == ZK_TOK_NAME && after == ';';
    bool names_class = false;
    int friend_name = friend_declared_name(ctx, b->text, start, b->end, &names_class);
    if (friend_name) {
        int id = friend_name;
        int32_t found = names_class ? ZK_compile_get_variablename(ctx, &id, 3) : 0;
        friend_entry_add(ctx, friend_name, id == ZK_NAME_NOT_FOUND ? 0 : class_of_type_name(ctx, found), line);
    }
    int stop = friend_end(ctx, b->text, start, b->end);  // counts the lines it passes
    DeclState* d = decl_state(ctx);
    // A friend function is declared at file scope; a local class's are dropped with its body's scope.
    if (!friend_class && d && !ctx->saved_store_length && !ctx->current_function) {
        ZkIntList* l = &d->friends;
        if (l->count + ZK_FRIEND_ENTRY > l->capacity &&
            !ZK_growRealloc((void**)&l->data, l->count, &l->capacity, ZK_FRIEND_ENTRY, 4, ZK_FRIEND_STEP)) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_FRIENDS, 0, 0, 0, line);
        } else {
            l->data[l->count++] = start;
            l->data[l->count++] = stop;
            l->data[l->count++] = line;
            l->data[l->count++] = ctx->current_file;
        }
    }
    b->pos = stop;
    specifier_state_reset(&b->spec);
    return ZK_GO_ON;
}

void friend_functions_compile(CompileContext* ctx, char* text)
{
    DeclState* d = ctx->decl;
    if (!d || !d->friends.count || ctx->defining_class || ctx->scope_depth || ctx->current_function)
        return;
    int n = d->friends.count;
    int32_t* list = (int32_t*)malloc((size_t)n * sizeof(int32_t));
    if (!list) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_FRIENDS, 0, 0, 0, -1);
        return;
    }
    memcpy(list, d->friends.data, (size_t)n * sizeof(int32_t));
    d->friends.count = 0;
    int line = ctx->current_line, file = ctx->current_file;
    for (int i = 0; i + ZK_FRIEND_ENTRY <= n; i += ZK_FRIEND_ENTRY) {
        int p = list[i];
        ctx->current_line = list[i + 2];
        ctx->current_file = list[i + 3];
        StatementNesting nesting;
        memset(&nesting, 0, sizeof nesting);
        compile_block(ctx, text, &p, list[i + 1], ctx->current_ir, &ctx->frame_size_counter, NULL, 0, 0, &nesting,
                      ZK_BLOCK_UNIT);
    }
    free(list);
    ctx->current_line = line;
    ctx->current_file = file;
}
