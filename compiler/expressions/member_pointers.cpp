// Pointers to members, one pointer wide: a data member's offset in its class
// (-1 for the null pointer), a member function's address or, for a virtual
// function, its table slot's offset plus 1. &C::m makes one; .* and ->* apply
// one to an object: the member's address for data, the function with the
// object as its hidden argument for a call.
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "zkexpr.h"

enum {
    ZK_MSG_MEMBER_POINTER_CLASS = 2440,
    ZK_AT_MEMBER_POINTER = 526,
    ZK_OP_MEMBER_POINTER = 19,
};

// The class named at *pos followed by "::" and a member name: the class, with
// *member at the name; else 0.
static int32_t qualifying_class(CompileContext* ctx, const char* text, int32_t pos, int32_t end, int* member)
{
    int c = (unsigned char)text[pos];
    if ((c != ZK_TOK_NAME && c != ZK_TOK_SYMBOL) || pos + ZK_TOK_WORD_SIZE > end)
        return 0;
    int id = zk_ir_read32(text + pos + 1);
    int32_t s = id;
    if (c == ZK_TOK_NAME) {
        s = ZK_compile_get_variablename(ctx, &id, 2);
        if (id == ZK_NAME_NOT_FOUND)
            return 0;
    }
    int32_t cls = class_of_type_name(ctx, s);
    if (!cls)
        return 0;
    *member = qualified_name_at(ctx, text, pos + ZK_TOK_WORD_SIZE, end);
    return *member >= 0 ? cls : 0;
}

// &C::f for the member function m (r filled from it, its class as owner): its
// address, the call passing the object as this; a virtual function's table
// slot instead, so that the call reaches the object's overrider.
static int member_function_value(CompileContext* ctx, ByteBuffer* code, AttrRecord* r, int32_t m)
{
    zk_sym(ctx, m)->flags |= ZK_SF_USED;
    r->flags = (r->flags & ~(uint32_t)ZK_SF_FUNCTION) | ZK_SF_MEMBER_POINTER;
    r->kind = ZK_TC_POINTER;
    r->type_code = ZK_TC_FUNCTION;
    r->pointer_level = 1;
    r->type_link = m;
    r->member_form = ZK_MEMBER_FORM_CLASS;
    int slot = vtable_slot_of(ctx, r->owner, m);
    if (slot >= 0) {
        r->constant = (int64_t)slot * ctx->target.pointer_size + ZK_MEMBER_POINTER_SLOT_MARK;
        r->value_class = ZK_LEVEL_CONSTANT;
        ir_push_operand(ctx, r, NULL, code);
        return ZK_LEVEL_CONSTANT;
    }
    r->value_class = 0;
    ir_item32(ctx, code, ZK_IR_FUNC_ADDR, ZK_compile_get_defpos(ctx, m));
    return ZK_LEVEL_VALUE;
}

int member_pointer_address(CompileContext* ctx, ByteBuffer* code, const char* text, int32_t* pos, int32_t end,
                           AttrRecord* r)
{
    int line = ctx->current_line;
    int32_t p = *pos;
    int member = -1;
    int32_t cls = expr_next(ctx, text, &p, end) ? qualifying_class(ctx, text, p, end, &member) : 0;
    if (!cls || keyword_row_at(ctx, text, member, end) >= 0) {
        ctx->current_line = line;
        return -1;
    }
    int32_t after = member + ZK_TOK_WORD_SIZE;
    int32_t q = after;
    if (expr_next(ctx, text, &q, end) == '(' || (q + 1 < end && text[q] == ':' && text[q + 1] == ':')) {
        ctx->current_line = line;
        return -1;  // &C::f(...) takes the address of a call's result; &C::N::m names a nested member
    }
    int holder = cls;
    int name = zk_ir_read32(text + member + 1);
    int32_t m = class_member_lookup(ctx, &holder, name, ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS);
    if (!m || (zk_sym(ctx, m)->flags & ZK_SF_STATIC) || zk_sym(ctx, m)->kind == ZK_KIND_TYPE_NAME ||
        zk_sym(ctx, m)->kind == ZK_KIND_ALIAS) {
        ctx->current_line = line;
        return -1;  // a static member's address is an ordinary pointer
    }
    *pos = after;
    if (holder != cls)
        member_ambiguous(ctx, cls, name, m, line);
    SymbolRecord* ms = zk_sym(ctx, m);
    ms->flags |= ZK_SF_USED;
    memset(r, 0, sizeof *r);
    ZK_compile_parapos_to_pattr(ctx, m, r, 0);
    r->symbol = 0;
    r->owner = holder;
    if (ms->flags & ZK_SF_FUNCTION)
        return member_function_value(ctx, code, r, m);
    // A data member: its offset within the class that declares it.
    r->flags |= ZK_SF_MEMBER_POINTER;
    r->flags &= ~(uint32_t)(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE);
    r->type_code = r->kind == ZK_TC_POINTER ? r->type_code : r->kind;
    r->kind = ZK_TC_POINTER;
    r->pointer_level++;
    r->constant = ms->address;
    r->value_class = ZK_LEVEL_CONSTANT;
    ir_push_operand(ctx, r, NULL, code);
    return ZK_LEVEL_CONSTANT;
}

static void push_slot_value(CompileContext* ctx, ByteBuffer* code, int32_t slot)
{
    ir_push_varref(ctx, code, slot);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
}

// The object's address and the function's value of a call through a member
// function pointer, parked in two slots: a value below the lowest code
// address is a virtual slot (its byte offset plus 1), replaced by the function
// that the object's table holds there, and the object then moves by the
// distance that the table keeps for that function. Returns the length of
// the code that pushes the function, or 0 when nothing was changed; *tail
// gets that of the code that pushes the object and the function.
static int32_t virtual_dispatch(CompileContext* ctx, ByteBuffer* code, int32_t* frame, int32_t value_length,
                                int32_t* tail, int32_t* original)
{
    int ps = ctx->target.pointer_size;
    bool wide = ps == 8;
    ByteBuffer value = { NULL, 0, 0 };
    if (!ir_room(ctx, &value, value_length))
        return 0;
    memcpy(value.data, code->data + code->length - value_length, (size_t)value_length);
    value.length = value_length;
    code->length -= value_length;
    int32_t object = ir_temp_slot(ctx, code, frame);
    if (ir_room(ctx, code, value_length + ZK_IR_ROOM)) {
        memcpy(code->data + code->length, value.data, (size_t)value_length);
        code->length += value_length;
    }
    free(value.data);
    int32_t fn = ir_temp_slot(ctx, code, frame);
    push_slot_value(ctx, code, fn);
    *original = ir_temp_slot(ctx, code, frame);
    push_slot_value(ctx, code, fn);
    if (wide)
        ir_item64(ctx, code, ZK_IR_INT64, ZK_MEMBER_POINTER_LOWEST_CODE);
    else
        ir_item32(ctx, code, ZK_IR_INT32, ZK_MEMBER_POINTER_LOWEST_CODE);
    ir_byte(ctx, code, wide ? ZK_IR_UGE64 : ZK_IR_UGE32);
    int32_t branch = code->length;
    ir_item32(ctx, code, ZK_IR_BRANCH, 0);
    // The function: *(*object + value - 1).
    push_slot_value(ctx, code, object);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
    push_slot_value(ctx, code, fn);
    ir_byte(ctx, code, ctx->target.ir_add_pointer);
    ir_push_add_imm(ctx, code, -ZK_MEMBER_POINTER_SLOT_MARK);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
    int32_t target = ir_temp_slot(ctx, code, frame);
    // The object: object + *(*object - (value - 1) - one pointer - the table's head).
    push_slot_value(ctx, code, object);
    push_slot_value(ctx, code, object);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
    push_slot_value(ctx, code, fn);
    ir_byte(ctx, code, ctx->target.ir_sub_pointer);
    ir_push_add_imm(ctx, code, ZK_MEMBER_POINTER_SLOT_MARK - ps - ZK_VTABLE_HEAD_WORDS * ps);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
    ir_byte(ctx, code, ctx->target.ir_add_pointer);
    ir_store_to_slot(ctx, code, object);
    push_slot_value(ctx, code, target);
    ir_store_to_slot(ctx, code, fn);
    zk_ir_write32(code->data + branch + 1, code->length - (branch + 1));
    int32_t pushes = code->length;
    push_slot_value(ctx, code, object);
    int32_t before = code->length;
    push_slot_value(ctx, code, fn);
    *tail = code->length - pushes;
    return code->length - before;
}

// The code from `start` up to the last `keep` bytes runs before the enclosing
// expression, as a conditional does: its jumps never stand among a call's arguments.
static void hoist_before_expression(CompileContext* ctx, ByteBuffer* code, int32_t start, int32_t keep)
{
    ByteBuffer* hoist = &ctx->deferred[ZK_DEFER_COND];
    int32_t n = code->length - keep - start;
    if (n <= 0 || !ir_room(ctx, hoist, n))
        return;
    memcpy(hoist->data + hoist->length, code->data + start, (size_t)n);
    hoist->length += n;
    memmove(code->data + start, code->data + start + n, (size_t)keep);
    code->length -= n;
}

// The class of a member pointer's owner, through one alias step.
static int32_t member_pointer_owner(CompileContext* ctx, const AttrRecord* a)
{
    int32_t c = class_of_type_name(ctx, a->owner);
    return c ? c : a->owner;
}

int member_pointer_this_argument(CompileContext* ctx, ByteBuffer* code, const ByteBuffer* object)
{
    if (!object->length || !ir_room(ctx, code, object->length + ZK_IR_ROOM))
        return 0;
    memcpy(code->data + code->length, object->data, (size_t)object->length);
    code->length += object->length;
    ir_arg_item(ctx, code, ZK_IR_AK_POINTER);
    return ctx->target.pointer_size;
}

// The object's address (code from `start`) moved to the member pointer's own
// class when that is a base of the object's class: the code after `split`
// (the member pointer's value) is put back behind the adjustment.
static void object_to_owner(CompileContext* ctx, ByteBuffer* code, int32_t* frame, int32_t start, int32_t split,
                            int32_t cls, int32_t owner)
{
    bool through_table = owner != cls && base_is_virtual_route(ctx, cls, owner);
    int offset = owner != cls && !through_table ? base_offset_find(ctx, cls, owner) : 0;
    if (!offset && !through_table)
        return;
    int32_t n = code->length - split;
    ByteBuffer tail = { NULL, 0, 0 };
    if (n > 0 && !ir_room(ctx, &tail, n))
        return;
    if (n > 0)
        memcpy(tail.data, code->data + split, (size_t)n);
    code->length = split;
    if (through_table)
        ir_rebase_tail(ctx, code, start, frame, cls, owner);  // the virtual base's place from the object's table
    else
        ir_push_add_imm(ctx, code, offset);
    if (n > 0 && ir_room(ctx, code, n + ZK_IR_ROOM)) {
        memcpy(code->data + code->length, tail.data, (size_t)n);
        code->length += n;
    }
    free(tail.data);
}

int member_pointer_select(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                          int32_t* frame, int32_t start, AttrRecord* r, int lr)
{
    int line = ctx->current_line;
    bool arrow = text[*pos] == '-';
    *pos += arrow ? 3 : 2;
    reference_to_object(r, &lr);
    if (arrow)
        load_operand(ctx, code, r, &lr);
    bool is_class = zk_is_class_kind(r->type_code) && !(r->flags & ZK_SF_FUNCTION);
    if (!is_class || r->pointer_level != (arrow ? 1 : 0) || (!arrow && lr != ZK_LEVEL_ADDRESS)) {
        ZK_compile_err(ZK_MSG_FLOAT_LEFT, ctx, (int64_t)(intptr_t)r, arrow ? '-' : '.', arrow ? '>' : '*',
                       arrow ? '*' : 0, line);
        compile_unary_primary(ctx, code, text, pos, end, frame, r);
        r->kind = r->type_code = ZK_KIND_UNDECLARED;
        return ZK_LEVEL_VALUE;
    }
    int32_t cls = r->type_symbol;
    uint8_t object_qualifiers = arrow ? 0 : r->qualifiers;
    int32_t split = code->length;
    AttrRecord mp;
    memset(&mp, 0, sizeof mp);
    int rr = compile_unary_primary(ctx, code, text, pos, end, frame, &mp);
    if (rr == ZK_LEVEL_ERROR)
        return rr;
    reference_to_object(&mp, &rr);
    load_operand(ctx, code, &mp, &rr);
    if (!(mp.flags & ZK_SF_MEMBER_POINTER)) {
        ZK_compile_err(ZK_MSG_FLOAT_RIGHT, ctx, (int64_t)(intptr_t)&mp, arrow ? '-' : '.', arrow ? '>' : '*',
                       ZK_OP_MEMBER_POINTER, line);
        r->kind = r->type_code = ZK_KIND_UNDECLARED;
        return ZK_LEVEL_VALUE;
    }
    // A function's result carries no class of its own: it is taken as the object's.
    int32_t owner = mp.owner ? member_pointer_owner(ctx, &mp) : cls;
    if (owner != cls && !is_base_of(ctx, cls, owner)) {
        AttrRecord left;
        memset(&left, 0, sizeof left);
        ZK_compile_parapos_to_pattr(ctx, cls, &left, 0);
        ZK_compile_err(ZK_MSG_MEMBER_POINTER_CLASS, ctx, (int64_t)(intptr_t)&mp, (int64_t)(intptr_t)&left,
                       ZK_OP_MEMBER_POINTER, ZK_AT_MEMBER_POINTER, line);
        r->kind = r->type_code = ZK_KIND_UNDECLARED;
        return ZK_LEVEL_VALUE;
    }
    int32_t value_length = code->length - split;
    object_to_owner(ctx, code, frame, start, split, cls, owner);
    *r = mp;
    r->flags &= ~(uint32_t)ZK_SF_MEMBER_POINTER;
    r->owner = 0;
    r->value_class = 0;
    if (mp.type_code == ZK_TC_FUNCTION && mp.pointer_level == 1) {
        // (o.*pf)(args): a call through the pointer with the object as this.
        int32_t tail = 0, original = 0;
        if (frame && class_has_vtable(ctx, owner))
            if (int32_t n = virtual_dispatch(ctx, code, frame, value_length, &tail, &original)) {
                value_length = n;  // the function's slot, read after the object's
                hoist_before_expression(ctx, code, start, tail);
                (void)original;  // virtual or not, a member function takes the same convention
            }
        int32_t object_length = code->length - value_length - start;
        r->level_data = ZK_ATTR_POINTER_OBJECT | ((uint64_t)(uint32_t)object_length << ZK_ATTR_SLOT_SHIFT);
        return ZK_LEVEL_VALUE;
    }
    ir_byte(ctx, code, ctx->target.ir_add_pointer);
    r->pointer_level--;
    r->kind = r->pointer_level ? ZK_TC_POINTER : r->type_code;
    r->size = mp.size;
    if (object_qualifiers & ZK_QUAL_BASE_CONST)  // a member of a const object is const itself
        r->qualifiers = qualifier_with_outer_const(r->qualifiers, r->pointer_level);
    return ZK_LEVEL_ADDRESS;
}

// The length of the constant item that ends code, or 0.
static int32_t trailing_constant(const ByteBuffer* code)
{
    int tag = ir_last_tag(code);
    if (tag == ZK_IR_INT64 && code->length >= ZK_IR_LEN_WIDE &&
        (uint8_t)code->data[code->length - ZK_IR_LEN_WIDE] == ZK_IR_INT64)
        return ZK_IR_LEN_WIDE;
    if (tag == ZK_IR_INT32 && code->length >= ZK_IR_LEN_WORD &&
        (uint8_t)code->data[code->length - ZK_IR_LEN_WORD] == ZK_IR_INT32)
        return ZK_IR_LEN_WORD;
    return 0;
}

// The trailing constant item of code set to v; false when code does not end with one.
static bool set_trailing_constant(ByteBuffer* code, int64_t v)
{
    int tag = ir_last_tag(code);
    if (tag == ZK_IR_INT64 && code->length >= ZK_IR_LEN_WIDE &&
        (uint8_t)code->data[code->length - ZK_IR_LEN_WIDE] == ZK_IR_INT64) {
        zk_ir_write64(code->data + code->length - ZK_IR_LEN_WIDE + 1, v);
        return true;
    }
    if (tag == ZK_IR_INT32 && code->length >= ZK_IR_LEN_WORD &&
        (uint8_t)code->data[code->length - ZK_IR_LEN_WORD] == ZK_IR_INT32) {
        zk_ir_write32(code->data + code->length - ZK_IR_LEN_WORD + 1, (int32_t)v);
        return true;
    }
    return false;
}

bool member_pointer_null(CompileContext* ctx, ByteBuffer* code, const AttrRecord* mp, AttrRecord* constant,
                         int result)
{
    if (!zk_data_member_pointer(mp) || result != ZK_LEVEL_CONSTANT || constant->constant != 0 ||
        (constant->flags & ZK_SF_MEMBER_POINTER) || constant->kind > ZK_TC_POINTER ||
        constant->kind == ZK_TC_DOUBLE || constant->kind == ZK_TC_FLOAT)
        return false;
    int32_t n = code ? trailing_constant(code) : 0;
    if (code && !n)
        return false;
    AttrRecord null = *mp;
    null.symbol = 0;
    null.constant = ZK_DATA_MEMBER_POINTER_NULL;
    null.value_class = ZK_LEVEL_CONSTANT;
    if (code) {
        code->length -= n;
        ir_push_operand(ctx, &null, NULL, code);
    }
    *constant = null;
    return true;
}

void member_pointer_to_derived(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* value,
                               const AttrRecord* target, int result)
{
    if (!zk_data_member_pointer(value) || !zk_data_member_pointer(target) || !value->owner || !target->owner)
        return;
    int32_t from = member_pointer_owner(ctx, value), to = member_pointer_owner(ctx, target);
    if (from == to || !is_base_of(ctx, to, from))
        return;
    if (base_is_virtual_route(ctx, to, from)) {
        // A member of a virtual base has no fixed offset in the derived class.
        ZK_compile_err(ZK_MSG_MEMBER_AMBIGUOUS, ctx, from, 0, 0, 0, -1);
        return;
    }
    int offset = base_offset_find(ctx, to, from);
    value->owner = target->owner;
    if (!offset)
        return;
    if (result == ZK_LEVEL_CONSTANT && set_trailing_constant(code, value->constant + offset)) {
        value->constant += offset;
        return;
    }
    if (!frame) {
        ir_push_add_imm(ctx, code, offset);
        return;
    }
    // A null stays null: value + (value != null) * offset.
    bool wide = ctx->target.pointer_size == 8;
    int32_t slot = ir_temp_slot(ctx, code, frame);
    push_slot_value(ctx, code, slot);
    push_slot_value(ctx, code, slot);
    if (wide)
        ir_item64(ctx, code, ZK_IR_INT64, ZK_DATA_MEMBER_POINTER_NULL);
    else
        ir_item32(ctx, code, ZK_IR_INT32, ZK_DATA_MEMBER_POINTER_NULL);
    ir_byte(ctx, code, ctx->target.ir_branch_ne_pointer);
    ir_convert(ctx, code, ZK_TC_INT, ctx->target.uintptr_code);
    ir_mul_imm(ctx, code, offset);
    ir_byte(ctx, code, ctx->target.ir_add_pointer);
}

void member_pointer_overload(CompileContext* ctx, ByteBuffer* code, AttrRecord* value, const AttrRecord* target)
{
    bool shape = value->member_form == ZK_MEMBER_FORM_CLASS && (value->flags & target->flags & ZK_SF_MEMBER_POINTER) &&
                 value->type_code == ZK_TC_FUNCTION && value->pointer_level == 1 &&
                 target->type_code == ZK_TC_FUNCTION && target->pointer_level == 1;
    int32_t m = value->type_link;
    if (!shape || !zk_sym_valid(ctx, m) || member_function_type_is(ctx, m, target->type_link))
        return;
    int32_t list[ZK_OVERLOAD_MAX];
    int n = class_members_named(ctx, member_pointer_owner(ctx, value), zk_sym_name(ctx, m), list, ZK_OVERLOAD_MAX);
    int32_t chosen = 0;
    for (int i = 0; i < n && !chosen; i++)
        if ((zk_sym(ctx, list[i])->flags & ZK_SF_FUNCTION) && member_function_type_is(ctx, list[i], target->type_link))
            chosen = list[i];
    int32_t length = ir_last_tag(code) == ZK_IR_FUNC_ADDR ? ZK_IR_LEN_WORD : trailing_constant(code);
    if (!chosen || !length || code->length < length)
        return;
    code->length -= length;
    AttrRecord r;
    memset(&r, 0, sizeof r);
    ZK_compile_parapos_to_pattr(ctx, chosen, &r, 0);
    r.symbol = 0;
    r.owner = value->owner;
    member_function_value(ctx, code, &r, chosen);
    *value = r;
}
