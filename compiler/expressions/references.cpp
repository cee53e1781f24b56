// References: held as the address of their object; bound to an lvalue's
// address or to a temporary holding a value, as arguments and results.
#include <string.h>

#include "zkdeclare.h"
#include "zkexpr.h"

// A base that a conversion cannot reach (no fixed way back from a virtual base).
enum { ZK_MSG_BASE_UNREACHABLE = ZK_MSG_MEMBER_AMBIGUOUS };

static bool class_code(int code) { return code >= ZK_TC_STRUCT && code <= ZK_TC_CLASS; }

// The address that a reference is bound to: an lvalue's own, or that of a
// temporary holding a value; false after a message when nothing fits.
bool reference_bind(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, AttrRecord* v, int* lr)
{
    if (*lr == ZK_LEVEL_ERROR)
        return false;
    reference_to_object(v, lr);
    if (*lr != ZK_LEVEL_ADDRESS) {
        // A value (const T& = 3): it lives in a temporary of the enclosing function.
        int32_t size = v->pointer_level ? ctx->target.pointer_size : v->size > 0 ? v->size : 8;
        int32_t slot = alloc_slot(ctx, ir, frame, size < 4 ? 4 : size);
        ir_push_varref(ctx, ir, slot);
        ir_store_typed(ctx, ir, v, NULL, 0, ZK_OP_ASSIGN);
        ir_byte(ctx, ir, ZK_IR_POP);
        ir_push_varref(ctx, ir, slot);
        *lr = ZK_LEVEL_ADDRESS;
    }
    v->pointer_level++;
    v->kind = ZK_TC_POINTER;
    *lr = ZK_LEVEL_VALUE;
    return true;
}


// An argument for a reference parameter: the address of its object (of the
// parameter's class when the object's class derives from it).
void reference_value_converted(CompileContext* ctx, ByteBuffer* out, int32_t* frame, AttrRecord* arg, int* lr,
                               const AttrRecord* param)
{
    AttrRecord object = *param;
    if (object.pointer_level > 0 && !(object.flags & ZK_SF_FUNCTION)) {
        object.pointer_level--;
        if (!object.pointer_level)
            object.kind = object.type_code;
    }
    // A number of another type bound to a const reference: the temporary holds it converted.
    if (*lr != ZK_LEVEL_ERROR && !object.pointer_level && object.kind <= ZK_TC_FLOAT && !arg->pointer_level &&
        arg->kind <= ZK_TC_FLOAT && !(arg->flags & ZK_SF_FUNCTION) && arg->kind != object.kind) {
        load_operand(ctx, out, arg, lr);
        object.flags &= ~(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE);
        object.value_class = 0;
        object.symbol = 0;
        *lr = check_operand_conversion(ctx, arg, &object, out, frame, *lr, 1, ZK_CONTEXT_ARGUMENT);
        ByteBuffer* own = arg->code;
        *arg = object;
        arg->code = own;
        if (*lr == ZK_LEVEL_ADDRESS)
            *lr = ZK_LEVEL_VALUE;
    }
}

void reference_argument(CompileContext* ctx, ByteBuffer* out, int32_t* frame, AttrRecord* arg, int* lr,
                        const AttrRecord* param)
{
    reference_to_object(arg, lr);
    *lr = class_to_reference(ctx, out, frame, arg, *lr, param);
    reference_value_converted(ctx, out, frame, arg, lr, param);
    if (!reference_bind(ctx, out, frame, arg, lr))
        return;
    if (class_code(arg->type_code) && class_code(param->type_code) && arg->type_symbol != param->type_symbol) {
        if (!ctx->settings.c_mode_depth && is_base_of(ctx, arg->type_symbol, param->type_symbol) &&
            !base_conversion_allowed(ctx, arg->type_symbol, param->type_symbol))
            ZK_compile_err(ZK_MSG_MEMBER_AMBIGUOUS, ctx, param->type_symbol, 0, 0, 0, -1);  // a base it may not reach
        if (base_is_virtual_route(ctx, arg->type_symbol, param->type_symbol)) {
            // A reference to a virtual base: its place read from the object's table.
            ByteBuffer object = { NULL, 0, 0 };
            int32_t slot = frame ? ir_temp_slot(ctx, out, frame) : 0;
            if (!frame)
                ZK_compile_err(ZK_MSG_BASE_UNREACHABLE, ctx, param->type_symbol, 0, 0, 0, -1);
            if (frame) {
                ir_push_varref(ctx, &object, slot);
                ir_byte(ctx, &object, ctx->target.ir_load_pointer);
                ir_push_base_address(ctx, out, &object, arg->type_symbol, param->type_symbol);
            }
            free(object.data);
            return;
        }
        int32_t base = base_offset_find(ctx, arg->type_symbol, param->type_symbol);
        if (base)
            ir_push_add_imm(ctx, out, base);
    }
}

// True when the code pushes the address of a named object (never null).
static bool object_address_code(const ByteBuffer* code)
{
    if (code->length < ZK_IR_LEN_WORD)
        return false;
    uint8_t last = (uint8_t)code->data[code->length - 1];
    uint8_t first = (uint8_t)code->data[code->length - ZK_IR_LEN_WORD];
    return last == first && last >= ZK_IR_PARAM_SLOT && last <= ZK_IR_STATIC;
}

// The value is the address of a variable of class cls itself (a complete object).
static bool named_complete_object(CompileContext* ctx, const AttrRecord* value, int32_t cls)
{
    if (!zk_sym_valid(ctx, value->symbol))
        return false;
    SymbolRecord* s = zk_sym(ctx, value->symbol);
    return s->kind < ZK_KIND_TYPE_NAME && !s->pointer_level && !s->dimension_count &&
           !(s->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE | ZK_SF_FUNCTION)) && same_class(ctx, s->type, cls);
}

void class_pointer_to_base(CompileContext* ctx, ByteBuffer* code, AttrRecord* value, const AttrRecord* target,
                           int32_t* frame)
{
    if (value->pointer_level != 1 || target->pointer_level != 1 || !class_code(value->type_code) ||
        !class_code(target->type_code) || value->type_symbol == target->type_symbol ||
        (value->flags & ZK_SF_FUNCTION))
        return;
    if (base_is_virtual_route(ctx, target->type_symbol, value->type_symbol)) {
        // A virtual base lies anywhere in the objects that hold it: no fixed way back.
        ZK_compile_err(ZK_MSG_BASE_UNREACHABLE, ctx, value->type_symbol, 0, 0, 0, -1);
        return;
    }
    bool through_table = base_is_virtual_route(ctx, value->type_symbol, target->type_symbol);
    // A pointer to a base subobject; static_cast back from a base subtracts the base's offset.
    int32_t offset = through_table ? 0 : base_offset_find(ctx, value->type_symbol, target->type_symbol);
    if (!offset)
        offset = -base_offset_find(ctx, target->type_symbol, value->type_symbol);
    if (!offset && !through_table)
        return;
    int32_t from = value->type_symbol;
    value->type_symbol = target->type_symbol;  // converted once, though the value passes here again
    if (through_table && object_address_code(code) && named_complete_object(ctx, value, from)) {
        // A named object is a complete one: its virtual bases lie at known places.
        ir_push_add_imm(ctx, code, complete_base_offset(ctx, from, target->type_symbol));
        return;
    }
    if (through_table && !frame) {
        ZK_compile_err(ZK_MSG_BASE_UNREACHABLE, ctx, target->type_symbol, 0, 0, 0, -1);
        return;
    }
    if (!through_table && (!frame || object_address_code(code))) {
        ir_push_add_imm(ctx, code, offset);
        return;
    }
    // A null pointer stays null: the offset is added only to a pointer that is not.
    int32_t slot = ir_temp_slot(ctx, code, frame);
    AttrRecord p;
    memset(&p, 0, sizeof p);
    p.kind = ZK_TC_POINTER;
    p.type_code = target->type_code;
    p.pointer_level = 1;
    p.size = ctx->target.pointer_size;
    ir_push_varref(ctx, code, slot);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
    int32_t skip = ir_branch_on_value(ctx, code, &p, 0);
    ByteBuffer object = { NULL, 0, 0 };
    ir_push_varref(ctx, &object, slot);
    ir_byte(ctx, &object, ctx->target.ir_load_pointer);
    if (through_table)
        ir_push_base_address(ctx, code, &object, from, target->type_symbol);
    else
        ir_push_base_address(ctx, code, &object, from, from), ir_push_add_imm(ctx, code, offset);
    free(object.data);
    ir_store_to_slot(ctx, code, slot);
    if (skip >= 0 && skip + 4 <= code->length)
        zk_ir_write32(code->data + skip, code->length - skip);
    ir_push_varref(ctx, code, slot);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
}

// Class flags that keep a small class result out of the result register.
enum { ZK_CLASS_RESULT_BY_POINTER = ZK_CF_INSTANCE | ZK_CF_NONTRIVIAL };

// A class result of `size` bytes from `function` comes back in the result
// register (else through a hidden result pointer): the same test at the call,
// in the parameter list and at the return.
bool class_result_in_register(CompileContext* ctx, int32_t function, int32_t cls, int32_t size)
{
    if (!(size == 1 || size == 2 || size == 4 || size == 8))
        return false;
    if (zk_sym_valid(ctx, function) && zk_sym(ctx, function)->owner)
        return false;
    return !(zk_sym_valid(ctx, cls) && (zk_sym(ctx, cls)->flags & ZK_CLASS_RESULT_BY_POINTER));
}
