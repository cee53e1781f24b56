// Calls of member functions: the function selected through an object
// (o.f, p->f), and the object pointer passed as the hidden first argument,
// either the selected object or, inside a member function, `this`.
#include <stdlib.h>
#include <string.h>

#include "templates.h"
#include "zkdeclare.h"
#include "zkexpr.h"

enum { ZK_USING_WALK_MAX = 1 << 20 };

int member_function_select(CompileContext* ctx, ByteBuffer* code, AttrRecord* r, int32_t m)
{
    int32_t object_class = r->type_symbol;
    bool const_object = qualifier_const_object(r);
    bool volatile_object = (r->flags & ZK_SF_VOLATILE) && !r->pointer_level;
    SymbolRecord* ms = zk_sym(ctx, m);
    bool object = !(ms->flags & ZK_SF_STATIC);
    int slot = object ? vtable_slot_of(ctx, object_class, m) : -1;
    if (!object)
        ir_discard_value(ctx, code);  // a static member function needs no object
    ZK_compile_parapos_to_pattr(ctx, m, r, 0);
    zk_sym(ctx, m)->flags |= ZK_SF_USED;
    r->flags |= ZK_SF_FUNCTION;
    r->symbol = m;
    ir_item32(ctx, code, ZK_IR_FUNC_ADDR, ZK_compile_get_defpos(ctx, m));
    r->level_data = object ? ZK_ATTR_OBJECT_BEFORE_CALLEE : 0;
    if (object && const_object)
        r->level_data |= ZK_ATTR_CONST_OBJECT;
    if (object && volatile_object)
        r->level_data |= ZK_ATTR_VOLATILE_OBJECT;
    if (slot >= 0)
        r->level_data |= ZK_ATTR_VIRTUAL_CALL | ((uint64_t)slot << ZK_ATTR_SLOT_SHIFT);
    r->value_class = 0;
    return ZK_LEVEL_VALUE;
}

// Splits the object's code off a callee selected through an object; `n` is
// the callee code's length and becomes that of the function item alone.
int32_t member_object_split(CompileContext* ctx, const AttrRecord* r, const char* callee, int32_t* n,
                            ByteBuffer* object)
{
    object->length = 0;
    int32_t length = *n - ZK_IR_LEN_WORD;
    if (r->level_data & ZK_ATTR_POINTER_OBJECT)
        length = (int32_t)(uint32_t)(r->level_data >> ZK_ATTR_SLOT_SHIFT);  // the callee is a pointer's value
    else if (!(r->level_data & ZK_ATTR_OBJECT_BEFORE_CALLEE) || *n < ZK_IR_LEN_WORD)
        return 0;
    if (length <= 0 || length > *n)
        return 0;
    if (length > 0 && !ir_room(ctx, object, length))
        return 0;
    memcpy(object->data, callee, (size_t)length);
    object->length = length;
    *n -= length;
    return length;
}

// Before the call's opening: an object whose code calls a function, or that a
// virtual call reads twice, is kept in a temporary.
void member_object_prepare(CompileContext* ctx, ByteBuffer* code, int32_t* frame, ByteBuffer* object, bool twice)
{
    if (!object->length || !frame)
        return;
    if (!twice && ir_scan_calls(ctx, object, 0, object->length) <= 0)
        return;
    if (!ir_room(ctx, code, object->length + ZK_IR_ROOM))
        return;
    memcpy(code->data + code->length, object->data, (size_t)object->length);
    code->length += object->length;
    int32_t slot = ir_temp_slot(ctx, code, frame);
    object->length = 0;
    ir_push_varref(ctx, object, slot);
    ir_byte(ctx, object, ctx->target.ir_load_pointer);
}

// A virtual call: the callee read from the object's table, either the selected
// object's or, for a member named without one inside a member function, this's.
// False when the call is direct.
bool member_virtual_callee(CompileContext* ctx, AttrRecord* r, int32_t callee, ByteBuffer* object,
                           ByteBuffer* out, int* slot_out)
{
    int slot = -1;
    *slot_out = -1;
    if (r->level_data & ZK_ATTR_VIRTUAL_CALL) {
        slot = (int)(r->level_data >> ZK_ATTR_SLOT_SHIFT);
    } else if (!object->length && !(r->level_data & ZK_ATTR_QUALIFIED) && this_argument_test(ctx, callee) &&
               zk_sym_valid(ctx, ctx->current_function)) {
        int32_t self = zk_sym(ctx, ctx->current_function)->owner, owner = zk_sym(ctx, callee)->owner;
        slot = vtable_slot_of(ctx, self, callee);
        if (slot >= 0) {
            ir_push_object_ptr(ctx, object, 0);
        } else if (self && owner && self != owner && is_base_of(ctx, self, owner) &&
                   (slot = vtable_slot_of(ctx, owner, callee)) >= 0) {
            // A virtual function of a base that the class's own table does not list: through the base's table.
            ByteBuffer at = { NULL, 0, 0 };
            ir_push_object_ptr(ctx, &at, 0);
            ir_push_base_address(ctx, object, &at, self, owner);
            free(at.data);
        }
    }
    if (slot < 0)
        return false;
    out->length = 0;
    if (!ir_room(ctx, out, object->length + ZK_IR_ROOM))
        return false;
    memcpy(out->data, object->data, (size_t)object->length);
    out->length = object->length;
    ir_byte(ctx, out, ctx->target.ir_load_pointer);
    if (slot)
        ir_push_add_imm(ctx, out, (int64_t)slot * ctx->target.pointer_size);
    ir_byte(ctx, out, ctx->target.ir_load_pointer);
    *slot_out = slot;
    return true;
}

// The hidden object argument of a call of a non-static member function; 0 when the callee takes none.
int32_t member_this_argument(CompileContext* ctx, ByteBuffer* code, int32_t callee, const ByteBuffer* object,
                             int virtual_slot)
{
    if (!this_argument_test(ctx, callee))
        return 0;
    if (object->length) {
        if (ir_room(ctx, code, object->length + ZK_IR_ROOM)) {
            memcpy(code->data + code->length, object->data, (size_t)object->length);
            code->length += object->length;
        }
        if (virtual_slot >= 0)
            ir_push_vcall_this_delta(ctx, code, object, virtual_slot);  // the table's overrider may expect another subobject
    } else {
        ir_push_object_ptr(ctx, code, 0);  // named without an object inside a member function
        int32_t self = zk_sym_valid(ctx, ctx->current_function) ? zk_sym(ctx, ctx->current_function)->owner : 0;
        int32_t owner = zk_sym(ctx, callee)->owner;
        if (self && owner && self != owner && base_is_virtual_route(ctx, self, owner)) {
            ByteBuffer at = { NULL, 0, 0 };
            ir_push_object_ptr(ctx, &at, 0);
            code->length -= at.length;
            ir_push_base_address(ctx, code, &at, self, owner);
            free(at.data);
        } else if (self && owner && self != owner) {
            ir_push_add_imm(ctx, code, base_offset_find(ctx, self, owner));  // a member of a base
        }
    }
    ir_arg_item(ctx, code, ZK_IR_AK_POINTER);
    return ctx->target.pointer_size;
}

int32_t overload_for_access(CompileContext* ctx, const char* text, int32_t pos, int32_t end, int32_t f)
{
    if (!zk_sym_valid(ctx, f) || !(zk_sym(ctx, f)->flags & ZK_SF_FUNCTION) || !text)
        return f;
    int32_t cands[ZK_OVERLOAD_ACCESS_MAX];
    int n = overload_candidates(ctx, f, cands, ZK_OVERLOAD_ACCESS_MAX);
    bool mixed = false;
    for (int i = 0; i < n; i++)
        mixed |= ((zk_sym(ctx, cands[i])->flags ^ zk_sym(ctx, f)->flags) & ZK_SF_ACCESS) != 0;
    int32_t p = pos;
    if (!mixed || expr_next(ctx, text, &p, end) != '(')
        return f;
    // The overloads differ in access: the one the call chooses is checked, chosen silently here.
    int line = ctx->current_line, report = ctx->report_mode;
    ctx->report_mode = ZK_REPORT_NONE;
    bool failed = false;
    int32_t chosen = resolve_call_overload(ctx, (char*)text, p, end, f, -1, false, &failed);
    ctx->report_mode = report;
    ctx->current_line = line;
    return failed || !chosen ? 0 : chosen;
}

int32_t using_overload_choice(CompileContext* ctx, char* text, int32_t pos, int32_t end, int32_t cls, int name,
                              int32_t* holder)
{
    int32_t cands[ZK_OVERLOAD_MAX];
    int n = class_overload_set(ctx, cls, name, cands, ZK_OVERLOAD_MAX);
    // No function of the name in the class itself: the set of the base that has them.
    for (int k = 0; n == 0 && k < ZK_BASES_MAX; k++) {
        int32_t b = class_base_record(ctx, cls, k);
        if (!b)
            break;
        int32_t base = class_of_type_name(ctx, zk_sym(ctx, b)->type);
        if (base && base != cls && class_member_lookup(ctx, &base, name, ZK_LOOKUP_BASES))
            return using_overload_choice(ctx, text, pos, end, class_of_type_name(ctx, zk_sym(ctx, b)->type), name,
                                         holder);
    }
    bool several = false;
    for (int i = 1; i < n; i++)
        several |= zk_sym(ctx, cands[i])->owner != zk_sym(ctx, cands[0])->owner;
    int32_t p = pos;
    if (!several || expr_next(ctx, text, &p, end) != '(')
        return 0;
    int line = ctx->current_line, count = -1;
    AttrRecord* args = call_arg_types_read(ctx, text, p, end, &count);
    if (!args)
        return 0;
    int32_t chosen = count >= 0 ? resolve_overload_args(ctx, cands, n, args, count, -1, 1, line) : 0;
    ctx->current_line = line;
    free(args);
    if (chosen)
        *holder = zk_sym(ctx, chosen)->owner;
    return chosen;
}

// T::m in an expression, at the position `member` of m's name: a static
// member, a member function, or a data member of the current object.
int qualified_member_operand(CompileContext* ctx, ByteBuffer* code, int32_t* pos, const char* text, int32_t end,
                             int32_t cls, int32_t member, AttrRecord* r)
{
    int line = ctx->current_line;
    *pos = member + ZK_TOK_WORD_SIZE;
    int32_t name = zk_ir_read32(text + member + 1);
    if (!ctx->settings.c_mode_depth && keyword_row_at(ctx, text, member, end) == ZK_KW_OPERATOR) {
        // T::operator@(args): the operator function of that name.
        int32_t p = *pos;
        int opc = operator_name_read(ctx, text, &p, end);
        if (opc) {
            name = ctx->operator_names[operator_declared_code(opc, written_parameter_count(ctx, text, p, end), true)];
            *pos = p;
        }
    }
    int holder = cls;
    int32_t m = class_member_lookup(ctx, &holder, name, ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS);
    unsigned errors = ctx->error_count;
    if (!m && !ctx->settings.c_mode_depth) {  // T::f(args) of a member template
        holder = cls;
        m = member_template_call(ctx, (char*)text, *pos, end, &holder, name);
    }
    else if (int32_t better = !ctx->settings.c_mode_depth ? member_template_overload(ctx, (char*)text, *pos, end, holder,
                                                                                   name, m) : 0)
        m = better;
    if (!m && ctx->error_count == errors)
        m = qualified_member_find(ctx, cls, name, line);
    if (!m) {
        r->kind = r->type_code = ZK_KIND_UNDECLARED;
        return ZK_LEVEL_VALUE;
    }
    member_use_ambiguous(ctx, cls, name, m, line);  // C::m with m in two bases of C
    if (int32_t used = overload_for_access(ctx, text, *pos, end, m))
        member_named_check(ctx, used, cls, 0, (zk_sym(ctx, m)->flags & ZK_SF_FUNCTION) ? ZK_ACCESS_AT_FUNCTION
                                                                                    : ZK_ACCESS_AT_QUALIFIED, line);
    ZK_compile_parapos_to_pattr(ctx, m, r, 0);
    SymbolRecord* ms = zk_sym(ctx, m);
    ms->flags |= ZK_SF_USED;
    r->symbol = m;
    if (ms->flags & ZK_SF_FUNCTION) {
        r->flags |= ZK_SF_FUNCTION;
        r->level_data = ZK_ATTR_QUALIFIED;  // T::f() calls T's own f
        ir_item32(ctx, code, ZK_IR_FUNC_ADDR, ZK_compile_get_defpos(ctx, m));
        return ZK_LEVEL_VALUE;
    }
    // An enumerator of the class, or static const int k = 3;
    if (ms->kind == ZK_KIND_ALIAS || (ms->flags & (ZK_SF_STATIC | ZK_SF_CONST)) == (ZK_SF_STATIC | ZK_SF_CONST))
        return variable_operand(ctx, code, m, r);
    if (ms->flags & ZK_SF_STATIC) {
        if (ms->address == -1)
            ir_item32(ctx, code, ZK_IR_STATIC, ZK_compile_get_defpos(ctx, m));
        else
            ir_push_varref(ctx, code, ms->address);
        return ZK_LEVEL_ADDRESS;
    }
    // A member of a base of the current object lies at that base's offset in it.
    int32_t self = ctx->member_scope;
    if (!self && zk_sym_valid(ctx, ctx->current_function))
        self = zk_sym(ctx, ctx->current_function)->owner;
    holder = cls;
    int32_t offset = ms->address;
    if (ir_push_virtual_member(ctx, code, self, m))
        return ZK_LEVEL_ADDRESS;
    if (self && class_member_lookup(ctx, &holder, zk_sym_name(ctx, m), ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS) == m)
        offset += base_offset_find(ctx, self, holder);
    ir_push_local_ref(ctx, code, (int32_t)(ZK_SLOT_MEMBER | (uint32_t)offset));
    return ZK_LEVEL_ADDRESS;
}

enum { ZK_MSG_DESTRUCTOR_NAME = 2300, ZK_MSG_DESTRUCTOR_CALL = 2660, ZK_AT_DESTRUCTOR_CALL = 55 };

int explicit_destructor_call(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                             AttrRecord* r, int lr, bool arrow, int32_t qualifier)
{
    int line = ctx->current_line;
    (*pos)++;
    int c = expr_next(ctx, text, pos, end);
    int32_t named = 0;
    bool pseudo = false;
    bool is_class = zk_is_class_kind(r->type_code) && r->pointer_level == (arrow ? 1 : 0);
    int32_t cls = is_class ? r->type_symbol : 0;
    // o.B::~B() with B a base of the object's class: B's destructor on that part, called directly.
    int32_t object = cls;
    bool base_part = cls && qualifier && qualifier != cls && is_base_of(ctx, cls, qualifier) > 0 &&
                     !base_is_virtual_route(ctx, cls, qualifier) && base_conversion_allowed(ctx, cls, qualifier);
    if (base_part)
        cls = qualifier;
    AttrRecord written;
    if (c == ZK_TOK_NAME && *pos + ZK_TOK_WORD_SIZE <= end && !is_class &&
        expr_keyword_of(ctx, zk_ir_read32(text + *pos + 1)) && starts_type_name(ctx, text, *pos, end) &&
        read_type_name(ctx, text, pos, end, &written, nullptr) && !zk_is_class_kind(written.type_code)) {
        // A template's p->~T() with T a scalar or pointer type, written out in the instance as "int" or "int *".
        pseudo = true;
    } else if (c == ZK_TOK_NAME && *pos + ZK_TOK_WORD_SIZE <= end) {
        int name = zk_ir_read32(text + *pos + 1);
        int id = name;
        int32_t s = ZK_compile_get_variablename(ctx, &id, 2);
        named = id == ZK_NAME_NOT_FOUND ? 0 : class_of_type_name(ctx, s);
        if (named != cls && cls) {
            // p->~T() where T is a type name of the object's class (or of one of its bases).
            int holder = cls;
            int32_t m = class_member_lookup(ctx, &holder, name, ZK_LOOKUP_TYPES | ZK_LOOKUP_BASES);
            if (m && class_of_type_name(ctx, m) == cls)
                named = cls;
        }
        // p->~T() with T a type name of a scalar or pointer type (a template's T = int): it does nothing.
        if (!is_class && id != ZK_NAME_NOT_FOUND && zk_sym_valid(ctx, s) && !named &&
            zk_sym(ctx, s)->kind == ZK_KIND_TYPE_NAME && r->pointer_level >= (arrow ? 1 : 0) &&
            !(r->pointer_level == (arrow ? 1 : 0) && zk_is_class_kind(r->type_code)))
            pseudo = true;
        *pos += ZK_TOK_WORD_SIZE;
    }
    if (pseudo) {
        ir_discard_value(ctx, code);
        int32_t p = *pos;
        if (expr_next(ctx, text, &p, end) == '(' && (p++, expr_next(ctx, text, &p, end) == ')'))
            *pos = p + 1;
        else
            ZK_compile_err(ZK_MSG_DESTRUCTOR_CALL, ctx, 0, 0, ZK_AT_DESTRUCTOR_CALL, 0, line);
        memset(r, 0, sizeof *r);
        r->kind = r->type_code = ZK_TC_VOID;
        return ZK_LEVEL_VALUE;
    }
    if (!cls || named != cls) {
        ZK_compile_err(ZK_MSG_DESTRUCTOR_NAME, ctx, cls, named, 0, 0, line);
        r->kind = r->type_code = ZK_KIND_UNDECLARED;
        return ZK_LEVEL_VALUE;
    }
    if (arrow) {
        load_operand(ctx, code, r, &lr);
        r->pointer_level = 0;
        r->kind = r->type_code;
    }
    if (base_part) {
        if (int32_t offset = base_offset_find(ctx, object, cls))
            ir_push_add_imm(ctx, code, offset);
        r->type_symbol = cls;
        r->kind = r->type_code = zk_sym(ctx, cls)->type_code;
        r->size = zk_sym(ctx, cls)->size;
    }
    int32_t dtor = 0;
    class_members_named(ctx, cls, ZK_NAME_DESTRUCTOR, &dtor, 1);
    if (dtor) {
        int level = member_function_select(ctx, code, r, dtor);
        if (qualifier)
            r->level_data &= ~(uint64_t)ZK_ATTR_VIRTUAL_CALL;  // a qualified call is never virtual
        return level;
    }
    // No destructor of its own: the call does nothing; "()" must follow.
    ir_discard_value(ctx, code);
    int32_t p = *pos;
    if (expr_next(ctx, text, &p, end) == '(' && (p++, expr_next(ctx, text, &p, end) == ')'))
        *pos = p + 1;
    else
        ZK_compile_err(ZK_MSG_DESTRUCTOR_CALL, ctx, cls, 0, ZK_AT_DESTRUCTOR_CALL, 0, line);
    memset(r, 0, sizeof *r);
    r->kind = r->type_code = ZK_TC_VOID;
    return ZK_LEVEL_VALUE;
}

// A frame slot for a temporary object of class cls.
static int32_t temporary_slot(CompileContext* ctx, ByteBuffer* code, int32_t* frame, int32_t cls)
{
    int32_t size = zk_sym(ctx, cls)->size;
    return alloc_slot(ctx, code, frame, size < 8 ? (size + 3) & ~3 : (size + 7) & ~7);
}

// The temporary object of class cls at `slot` as the operand: destroyed at the end of the full
// expression, an lvalue of its class.
static int temporary_operand(CompileContext* ctx, ByteBuffer* code, AttrRecord* r, int32_t cls, int32_t slot)
{
    temp_object_add(ctx, slot, cls);
    memset(r, 0, sizeof *r);
    SymbolRecord* c = zk_sym(ctx, cls);
    r->kind = r->type_code = c->type_code;
    r->type_symbol = cls;
    r->size = c->size;
    r->temp_slot = slot;
    ir_push_varref(ctx, code, slot);
    return ZK_LEVEL_ADDRESS;
}

// T(args) in an expression: a temporary object built by T's constructor in a
// slot of its own, destroyed at the end of the full expression; the operand
// is the object.
static void construct_at(CompileContext* ctx, ByteBuffer* code, int32_t* frame, int32_t cls, const ByteBuffer* where,
                         char* text, int32_t* pos, int32_t end);

int temporary_object(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end, int32_t* frame,
                     AttrRecord* r, int32_t cls)
{
    int line = ctx->current_line;
    if (!abstract_creation_check(ctx, cls, line)) {
        r->kind = r->type_code = ZK_KIND_UNDECLARED;
        return ZK_LEVEL_VALUE;
    }
    int32_t slot = temporary_slot(ctx, code, frame, cls);
    temporary_object_build(ctx, code, text, pos, end, frame, cls, slot);
    return temporary_operand(ctx, code, r, cls, slot);
}

void temporary_object_build(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                            int32_t* frame, int32_t cls, int32_t slot)
{
    ByteBuffer where = { NULL, 0, 0 };
    ir_push_varref(ctx, &where, slot);
    construct_at(ctx, code, frame, cls, &where, text, pos, end);
    free(where.data);
}

// The object of class cls at `where` from T's arguments at *pos: "(args)", or "{args}"
// read as the list constructor's list or else as "(args)".
static void construct_at(CompileContext* ctx, ByteBuffer* code, int32_t* frame, int32_t cls, const ByteBuffer* where,
                         char* text, int32_t* pos, int32_t end)
{
    // T{args} calls the constructor as T(args) does: the braces read as parentheses meanwhile.
    int32_t open = *pos, close = -1, line_open = ctx->current_line;
    // T{a, b} with an initializer_list constructor: the list is its one argument.
    bool list = filled_brace_list(ctx, text, *pos, end) &&
                (init_list_class(ctx, cls, NULL, NULL) || init_list_constructor(ctx, cls));
    if (list) {
        *pos = expr_next(ctx, text, &open, end) == '{' ? open : *pos;
        construct_object(ctx, code, frame, cls, where, 1, text, pos, end, ZK_INIT_BARE, 0);
    } else if (expr_next(ctx, text, &open, end) == '{') {
        close = skip_balanced(ctx, text, open + 1, end, ZK_SKIP_MATCHING_BRACE) - 1;
        ctx->current_line = line_open;
        if (close > open && text[close] == '}') {
            text[open] = '(';
            text[close] = ')';
        } else {
            close = -1;
        }
    }
    if (!list)
        construct_object(ctx, code, frame, cls, where, 1, text, pos, end, ZK_INIT_GROUP, 0);
    if (close >= 0) {
        text[open] = '{';
        text[close] = '}';
    }
}

void construct_from_braces(CompileContext* ctx, ByteBuffer* code, int32_t* frame, int32_t cls,
                           const ByteBuffer* where, char* text, int32_t* pos, int32_t end)
{
    if (class_has_constructor(ctx, cls) || init_list_class(ctx, cls, NULL, NULL)) {
        construct_at(ctx, code, frame, cls, where, text, pos, end);
        return;
    }
    int p = expr_next(ctx, text, pos, end) == '{' ? *pos : -1;
    if (p >= 0) {
        compile_class_list_at(ctx, text, &p, end, code, frame, cls, where);
        *pos = p;
    }
}

int compile_braced_temporary(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                             int32_t* frame, AttrRecord* r, int32_t cls)
{
    if (class_has_constructor(ctx, cls) || init_list_class(ctx, cls, NULL, NULL))
        return temporary_object(ctx, code, text, pos, end, frame, r, cls);
    int32_t slot = temporary_slot(ctx, code, frame, cls);
    ByteBuffer where = { NULL, 0, 0 };
    ir_push_varref(ctx, &where, slot);
    construct_from_braces(ctx, code, frame, cls, &where, text, pos, end);
    free(where.data);
    return temporary_operand(ctx, code, r, cls, slot);
}

int32_t own_copy_constructor(CompileContext* ctx, int32_t cls)
{
    int32_t list[ZK_OVERLOAD_MAX];
    int n = class_members_named(ctx, cls, ZK_NAME_CONSTRUCTOR, list, ZK_OVERLOAD_MAX);
    for (int i = 0; i < n; i++) {
        int32_t params[ZK_IR_MAX_ARGS];
        int k = function_parameters(ctx, list[i], params, ZK_IR_MAX_ARGS);
        if (k < 1 || (k > 1 && !parameter_has_default(ctx, params[1])))
            continue;  // A(const A&, int = 0) is a copy constructor too
        SymbolRecord* p = zk_sym(ctx, params[0]);
        if ((p->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) && p->type == cls)
            return list[i];
    }
    return 0;
}

bool class_has_constructor(CompileContext* ctx, int32_t cls)
{
    int32_t f = 0;
    return zk_sym_valid(ctx, cls) && zk_sym(ctx, cls)->size > 0 &&
           (class_members_named(ctx, cls, ZK_NAME_CONSTRUCTOR, &f, 1) > 0 ||
            (!ctx->settings.c_mode_depth && member_template_constructor(ctx, NULL, 0, 0, cls)));
}

// The overload set of the member functions of cls named `name`: its own, then
// those its using-declarations bring from bases (and theirs in turn). Own ones
// come first, so one with a base function's parameters wins over it.
int class_overload_set(CompileContext* ctx, int32_t cls, int name, int32_t* out, int max)
{
    int n = class_members_named(ctx, cls, name, out, max);
    if (!zk_sym_valid(ctx, cls))
        return n;
    int32_t p = cls + ZK_SYMBOL_HEAD, stop = p + zk_sym(ctx, cls)->children_length;
    for (int guard = 0; p + ZK_SYMBOL_OVERHEAD <= stop && guard < ZK_USING_WALK_MAX && n < max; guard++) {
        SymbolRecord* m = zk_sym(ctx, p);
        int32_t len = m->children_length + ZK_SYMBOL_OVERHEAD;
        if (m->children_length < 0 || p + len > stop)
            break;
        int32_t target = m->kind == ZK_KIND_USING && zk_sym_name(ctx, p) == name ? m->address : 0;
        p += len;
        if (!zk_sym_valid(ctx, target) || !(zk_sym(ctx, target)->flags & ZK_SF_FUNCTION))
            continue;
        int32_t holder = zk_sym(ctx, target)->owner;
        if (holder == cls || !zk_sym_valid(ctx, holder) || !is_base_of(ctx, cls, holder))
            continue;
        int32_t from[ZK_OVERLOAD_MAX];
        int k = class_overload_set(ctx, holder, name, from, ZK_OVERLOAD_MAX);
        for (int i = 0; i < k && n < max; i++) {
            bool seen = false;
            for (int j = 0; j < n && !seen; j++)
                seen = out[j] == from[i];
            if (!seen)
                out[n++] = from[i];
        }
    }
    return n;
}
