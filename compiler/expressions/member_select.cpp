// Member selection with . and -> on structures and unions: the member found
// in the object's type (through anonymous members and bases), its offset
// added to the object's address; the result is the member's address.
#include <string.h>

#include "templates.h"
#include "zkdeclare.h"
#include "zkexpr.h"

enum {
    ZK_MSG_ARROW_NEEDS_POINTER = 2227,
    ZK_MSG_DOT_NEEDS_OBJECT = 2228,
    ZK_MSG_NOT_A_MEMBER = 2039,
    ZK_AT_MEMBER_NAME = 291,
    ZK_AT_MEMBER_MISSING = 1718,
    ZK_MSG_NOT_IN_STARTUP = 1001,
};

int compile_member_selection(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                             AttrRecord* r, int lr, bool arrow, int32_t* frame, int32_t start)
{
    int line = ctx->current_line;
    if (!arrow && lr == ZK_LEVEL_VALUE && zk_is_class_kind(r->kind) && !r->pointer_level &&
        !(r->flags & ZK_SF_FUNCTION) && (r->size == 1 || r->size == 2 || r->size == 4 || r->size == 8)) {
        // A small class value that a call left in a register ((a + b).m): it gets a slot to be addressed in.
        int32_t slot = alloc_slot(ctx, code, frame, r->size < 4 ? 4 : r->size);
        ir_push_varref(ctx, code, slot);
        ir_byte(ctx, code, r->size == 8 ? ZK_IR_STORE64 : r->size == 4 ? ZK_IR_STORE32
                           : r->size == 2 ? ZK_IR_STORE16 : ZK_IR_STORE8);
        ir_byte(ctx, code, ZK_IR_POP);
        ir_push_varref(ctx, code, slot);
        lr = ZK_LEVEL_ADDRESS;
    }
    *pos += arrow ? 2 : 1;
    int c = expr_next(ctx, text, pos, end);
    int32_t name = 0;
    if (c == '~')
        return explicit_destructor_call(ctx, code, text, pos, end, r, lr, arrow, 0);
    if ((c == ZK_TOK_NAME || c == ZK_TOK_SYMBOL) && *pos + ZK_TOK_WORD_SIZE <= end) {
        int32_t v = zk_ir_read32(text + *pos + 1);
        name = c == ZK_TOK_NAME ? v : (zk_sym_valid(ctx, v) ? zk_sym_name(ctx, v) : 0);
        *pos += ZK_TOK_WORD_SIZE;
        int32_t p = *pos;
        int opc = c == ZK_TOK_NAME && !ctx->settings.c_mode_depth &&
                          keyword_row_at(ctx, text, *pos - ZK_TOK_WORD_SIZE, end) == ZK_KW_OPERATOR
                      ? operator_name_read(ctx, text, &p, end) : 0;
        if (opc) {
            // o.operator@(args): the member operator function of that name.
            name = ctx->operator_names[operator_declared_code(opc, written_parameter_count(ctx, text, p, end), true)];
            *pos = p;
        }
    } else {
        ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, arrow ? '>' : '.', ZK_AT_MEMBER_NAME, line);
        return lr;
    }
    if (c == ZK_TOK_NAME && !ctx->settings.c_mode_depth) {
        // p->T::~T(): the destructor named through its class.
        int32_t q = *pos;
        if (expr_next(ctx, text, &q, end) == ':' && q + 1 < end && text[q + 1] == ':') {
            int32_t t = q + 2;
            int id = name;
            int32_t s = ZK_compile_get_variablename(ctx, &id, 2);
            if (expr_next(ctx, text, &t, end) == '~' && id != ZK_NAME_NOT_FOUND && class_of_type_name(ctx, s)) {
                *pos = t;
                return explicit_destructor_call(ctx, code, text, pos, end, r, lr, arrow, class_of_type_name(ctx, s));
            }
        }
    }
    // An array of structures decays to a pointer to its first element.
    if (r->kind == ZK_TC_ARRAY && !r->pointer_level) {
        r->size = array_operand_element_size(ctx, r);
        r->kind = ZK_TC_POINTER;
        r->pointer_level = 1;
        if (lr == ZK_LEVEL_ADDRESS)
            lr = ZK_LEVEL_VALUE;
    }
    bool is_class = zk_is_class_kind(r->type_code) && !(r->flags & ZK_SF_FUNCTION);
    if (arrow ? (r->pointer_level != 1 || !is_class) : (r->pointer_level != 0 || !is_class)) {
        ZK_compile_err(arrow ? ZK_MSG_ARROW_NEEDS_POINTER : ZK_MSG_DOT_NEEDS_OBJECT, ctx, name, 0, 0, 0, line);
        r->kind = r->type_code = ZK_KIND_UNDECLARED;
        return ZK_LEVEL_VALUE;
    }
    // ((struct T*)0)->m read by a static initialiser: start-up code would read a fixed address.
    bool constant_base = arrow && lr == ZK_LEVEL_CONSTANT && ctx->address_of_depth == 0 &&
                         (code == &ctx->static_init_ir || code == &ctx->startup_ir);
    if (arrow) {
        load_operand(ctx, code, r, &lr);
        r->pointer_level = 0;
        r->kind = r->type_code;
    } else {
        if (zk_sym_valid(ctx, r->symbol))
            zk_sym(ctx, r->symbol)->flags |= ZK_SF_DEFINED;
        // A structure value stands for its address: the member is read from there.
        if (ir_last_tag(code) == ZK_IR_STRUCT_VALUE && code->length >= ZK_IR_LEN_WORD &&
            (uint8_t)code->data[code->length - ZK_IR_LEN_WORD] == ZK_IR_STRUCT_VALUE)
            code->length -= ZK_IR_LEN_WORD;
    }
    int32_t object = r->type_symbol;
    int32_t holder = object;
    // o.T::m: the member of the named class (a base of the object's), never a virtual call.
    int32_t qualifier = 0;
    // The name is looked up as a class only when :: follows it (a byte after it that is not ':' says no).
    bool maybe_qualified = name > 0 && !(*pos < end && (uint8_t)text[*pos] >= ZK_TOK_FIRST_SIGNIFICANT &&
                                         text[*pos] != ':');
    if (int q = maybe_qualified ? qualified_name_at(ctx, text, *pos, end) : -1; q >= 0) {
        int id = name;
        int32_t s = ZK_compile_get_variablename(ctx, &id, 2);
        int32_t cls = id == ZK_NAME_NOT_FOUND ? 0 : class_of_type_name(ctx, s);
        if (cls) {
            qualifier = holder = cls;
            name = zk_ir_read32(text + q + 1);
            *pos = q + ZK_TOK_WORD_SIZE;
            int32_t p = *pos;
            int opc = !ctx->settings.c_mode_depth && keyword_row_at(ctx, text, q, end) == ZK_KW_OPERATOR
                          ? operator_name_read(ctx, text, &p, end) : 0;
            if (opc) {
                // o.C::operator@(args)
                name = ctx->operator_names[operator_declared_code(opc, written_parameter_count(ctx, text, p, end),
                                                                  true)];
                *pos = p;
            }
        }
    }
    int32_t m = class_member_lookup(ctx, &holder, name, ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS);
    unsigned errors = ctx->error_count;
    if (!m && !ctx->settings.c_mode_depth) {
        holder = qualifier ? qualifier : object;
        m = member_template_call(ctx, text, *pos, end, &holder, name);  // o.f(args) of a member template
    }
    else if (int32_t better = !ctx->settings.c_mode_depth ? member_template_overload(ctx, text, *pos, end, holder, name, m) : 0)
        m = better;
    if (!m && ctx->error_count != errors) {
        r->kind = r->type_code = ZK_KIND_UNDECLARED;
        return ZK_LEVEL_VALUE;
    }
    if (!m) {
        ZK_compile_err(ZK_MSG_NOT_A_MEMBER, ctx, name, object, ZK_AT_MEMBER_MISSING, 0, line);
        r->kind = r->type_code = ZK_KIND_UNDECLARED;
        return ZK_LEVEL_VALUE;
    }
    // o.m, or o.C::m with m in two bases of C.
    int32_t named = qualifier ? qualifier : object;
    int32_t via = 0;  // the base of the function that the call chooses among several bases' using-declarations
    if (!qualifier && holder != named && (zk_sym(ctx, m)->flags & ZK_SF_FUNCTION))
        if (int32_t chosen = using_overload_choice(ctx, text, *pos, end, named, name, &via))
            m = chosen, holder = via;
    if (holder != named && !via)
        member_ambiguous(ctx, named, name, m, line);
    if (int32_t used = overload_for_access(ctx, text, *pos, end, m))
        member_access_check(ctx, used, holder, named, object, ZK_ACCESS_AT_SELECTION, line);
    SymbolRecord* ms = zk_sym(ctx, m);
    if (ms->flags & ZK_SF_FUNCTION) {
        if (holder != object && !(ms->flags & ZK_SF_STATIC)) {
            // A function of a base: called on that base's subobject, through that subobject's table.
            if (base_is_virtual_route(ctx, object, holder))
                ir_rebase_tail(ctx, code, start, frame, object, holder);
            else
                ir_push_add_imm(ctx, code, base_offset_find(ctx, object, holder));
            r->type_symbol = holder;
        }
        int level = member_function_select(ctx, code, r, m);
        if (qualifier)
            r->level_data &= ~(uint64_t)ZK_ATTR_VIRTUAL_CALL;
        return level;
    }
    uint8_t qualifiers = r->qualifiers;
    if (ms->kind == ZK_KIND_ALIAS || (ms->flags & ZK_SF_STATIC)) {
        // A static member: the object's code is not needed.
        ir_discard_value(ctx, code);
        if ((ms->flags & ZK_SF_CONST) && (ms->kind <= ZK_TC_FLOAT || ms->kind == ZK_KIND_ALIAS) && !ms->pointer_level)
            return variable_operand(ctx, code, m, r);
        if (ms->address == -1)
            ir_item32(ctx, code, ZK_IR_STATIC, ZK_compile_get_defpos(ctx, m));
        else
            ir_push_varref(ctx, code, ms->address);
    } else if (holder != object && base_is_virtual_route(ctx, object, holder)) {
        // A member of a virtual base: that base's place read from the object's table.
        ir_rebase_tail(ctx, code, start, frame, object, holder);
        ir_push_add_imm(ctx, code, ms->address);
    } else {
        int32_t offset = ms->address + (holder != object ? base_offset_find(ctx, object, holder) : 0);
        ir_push_add_imm(ctx, code, offset);
    }
    ZK_compile_parapos_to_pattr(ctx, m, r, 0);
    zk_sym(ctx, m)->flags |= ZK_SF_USED;
    // A member of a const object is const itself, but for a mutable member.
    if ((qualifiers & ZK_QUAL_BASE_CONST) && !(zk_sym(ctx, m)->flags & (ZK_SF_EXTERN | ZK_SF_STATIC)))
        r->qualifiers = qualifier_with_outer_const(r->qualifiers, r->pointer_level);
    r->value_class = 0;
    if (constant_base && ms->kind != ZK_KIND_ALIAS && !(ms->flags & ZK_SF_STATIC) && r->kind != ZK_TC_ARRAY)
        ZK_compile_err(ZK_MSG_NOT_IN_STARTUP, ctx, (int64_t)(intptr_t)r, 0, 0, 0, line);
    return ZK_LEVEL_ADDRESS;
}
