// Call arguments: each argument compiled, checked and converted against its
// parameter (extra arguments of a variadic callee promoted), then laid out as
// the call's preparation code, its opening item 122 and the argument items.
// An argument whose code makes a call is evaluated into a temporary in the
// preparation code, so no call ever stands between an opening and its call.
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "zkexpr.h"

struct ArgCode {
    ByteBuffer prep;     // runs before the call opening
    ByteBuffer pass;     // the value, then its item 12
};

enum { ZK_ARGS_INLINE = 16 };  // arguments whose code needs no heap array

// A structure parameter declared before its structure was defined (by the built-in
// header) takes the definition that the argument has: its size and its record.
static void complete_parameter_class(CompileContext* ctx, AttrRecord* param, const AttrRecord* arg)
{
    if (!zk_is_class_kind(param->kind) || param->pointer_level || param->size > 0 || arg->pointer_level ||
        !zk_is_class_kind(arg->kind) || arg->size <= 0 || param->type_symbol == arg->type_symbol ||
        !same_class(ctx, param->type_symbol, arg->type_symbol))
        return;
    param->type_symbol = arg->type_symbol;
    param->size = arg->size;
}

static void free_arg_code(CompileContext* ctx, ArgCode* arg_code, int n)
{
    for (int i = 0; i < n; i++) {
        zk_spare_buffer_give(ctx, &arg_code[i].prep);
        zk_spare_buffer_give(ctx, &arg_code[i].pass);
    }
}

static bool append(CompileContext* ctx, ByteBuffer* to, const ByteBuffer* from)
{
    if (from->length <= 0)
        return true;
    if (!ir_room(ctx, to, from->length + ZK_IR_ROOM))
        return false;
    memcpy(to->data + to->length, from->data, (size_t)from->length);
    to->length += from->length;
    return true;
}


// The class of a parameter that takes a class object by value or by reference, or 0.
static int32_t braced_parameter_class(CompileContext* ctx, int32_t param)
{
    if (!zk_sym_valid(ctx, param))
        return 0;
    SymbolRecord* p = zk_sym(ctx, param);
    bool by_reference = (p->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) != 0;
    if (p->pointer_level != (by_reference ? 1 : 0) || !zk_is_class_kind(p->type_code) || !zk_sym_valid(ctx, p->type))
        return 0;
    return p->type;
}

// Parameter records of a function symbol: the child records in order.
int function_parameters(CompileContext* ctx, int32_t callee, int32_t* params, int max)
{
    if (!zk_sym_valid(ctx, callee))
        return 0;
    SymbolRecord* f = zk_sym(ctx, callee);
    int32_t p = callee + ZK_SYMBOL_HEAD, stop = p + f->children_length;
    int n = 0;
    while (p + ZK_SYMBOL_OVERHEAD <= stop && n < max) {
        SymbolRecord* r = zk_sym(ctx, p);
        int32_t len = r->children_length + ZK_SYMBOL_OVERHEAD;
        if (r->children_length < 0 || p + len > stop)
            break;
        if (!(r->flags & ZK_SF_HIDDEN_PARAM) && r->kind <= ZK_KIND_ALIAS)
            params[n++] = p;
        p += len;
    }
    return n;
}

static bool callee_variadic(CompileContext* ctx, int32_t callee)
{
    // A C function declared without a prototype takes any arguments with the default promotions.
    return zk_sym_valid(ctx, callee) && (zk_sym(ctx, callee)->flags & (ZK_SF_VARIADIC | ZK_SF_NO_PROTOTYPE));
}

// Bytes of argument space one argument takes.
static int32_t arg_space(CompileContext* ctx, const AttrRecord* a)
{
    int32_t ps = ctx->target.pointer_size;
    if (ps == 8 || zk_is_pointer(a) || a->type_code == ZK_TC_FUNCTION)
        return ps;
    if (a->kind >= ZK_TC_INT64 && a->kind <= ZK_TC_DOUBLE)
        return 8;
    if (zk_is_class_kind(a->kind))
        return a->size > 0 ? (a->size + ps - 1) / ps * ps : ps;  // an empty structure keeps its slot
    return 4;
}

// Promotes an extra argument of a variadic call: float to double, small integers to int.
static void promote_extra(CompileContext* ctx, ByteBuffer* code, AttrRecord* a)
{
    if (a->pointer_level)
        return;
    if (a->kind == ZK_TC_FLOAT) {
        AttrRecord d = *a;
        d.kind = d.type_code = ZK_TC_DOUBLE;
        d.size = 8;
        ir_store_convert(ctx, code, &d, a, NULL, ZK_OP_ASSIGN);
        *a = d;
    } else if (a->kind <= ZK_TC_USHORT && !(a->flags & ZK_SF_MEMBER_POINTER)) {
        if (a->value_class != ZK_LEVEL_CONSTANT)
            ir_convert(ctx, code, a->kind, ZK_TC_INT);
        a->kind = a->type_code = ZK_TC_INT;
        a->size = 4;
        a->type_symbol = 0;
    }
}

// Moves an argument whose code calls a function into a temporary of the
// preparation code; the passing code becomes the temporary's load.
static void hoist_call_argument(CompileContext* ctx, ArgCode* part, AttrRecord* a, int32_t* frame)
{
    // A structure passed by value takes its whole size.
    bool object = zk_is_class_kind(a->kind) && !zk_is_pointer(a);
    int32_t size = zk_is_pointer(a) ? ctx->target.pointer_size
                 : object ? (a->size < 8 ? (a->size + 3) & ~3 : (a->size + 7) & ~7)
                 : (a->kind >= ZK_TC_INT64 && a->kind <= ZK_TC_DOUBLE) ? 8 : 4;
    int32_t slot = alloc_slot(ctx, &part->pass, frame, size);
    ByteBuffer* prep = &part->prep;
    append(ctx, prep, &part->pass);
    ir_push_varref(ctx, prep, slot);
    ir_store_typed(ctx, prep, a, NULL, 0, ZK_OP_ASSIGN);
    ir_byte(ctx, prep, ZK_IR_POP);
    part->pass.length = 0;
    ir_push_varref(ctx, &part->pass, slot);
    ir_load_value(ctx, a, &part->pass);
}

// An argument for a class parameter (by value or by const reference) that is no object of that
// class (nor of one derived from it): a temporary built from it by a converting constructor,
// compiled as T(argument) in place of the argument's code.
static int converted_class_argument(CompileContext* ctx, ByteBuffer* out, char* text, int32_t from, int32_t to,
                                    int32_t* frame, AttrRecord* arg, int lr, int32_t param,
                                    const DeferredMarks* marks)
{
    if (ctx->settings.c_mode_depth || to <= from)
        return lr;
    AttrRecord p;
    ZK_compile_parapos_to_pattr(ctx, param, &p, 0);
    bool by_value = !(p.flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE));
    if (p.flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) {
        if (!p.pointer_level || (p.flags & ZK_SF_FUNCTION))
            return lr;
        p.pointer_level--;
        if (!p.pointer_level)
            p.kind = p.type_code;
    }
    if (!zk_is_class_kind(p.kind) || p.pointer_level || !zk_sym_valid(ctx, p.type_symbol))
        return lr;
    AttrRecord a = *arg;
    int alr = lr;
    reference_to_object(&a, &alr);
    if (by_value && lr == ZK_LEVEL_ADDRESS && zk_is_class_kind(a.kind) && !a.pointer_level &&
        !(arg->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) && a.type_symbol != p.type_symbol &&
        is_base_of(ctx, a.type_symbol, p.type_symbol) > 0 && !class_has_virtual_bases(ctx, a.type_symbol) &&
        base_conversion_allowed(ctx, a.type_symbol, p.type_symbol)) {
        // A derived object for a base-class parameter: its base subobject is what is passed.
        if (int32_t offset = base_offset_find(ctx, a.type_symbol, p.type_symbol))
            ir_push_add_imm(ctx, out, offset);
        arg->type_symbol = p.type_symbol;
        arg->kind = p.kind;
        arg->type_code = p.type_code;
        arg->size = zk_sym(ctx, p.type_symbol)->size;
        return lr;
    }
    if (zk_is_class_kind(a.kind) && !a.pointer_level &&
        (a.type_symbol == p.type_symbol || is_base_of(ctx, a.type_symbol, p.type_symbol)))
        return lr;
    bool rvalue = (a.flags2 & ZK_ATTR2_XVALUE) || a.temp_slot;
    a.value_class = alr != ZK_LEVEL_ADDRESS ? (uint8_t)alr : rvalue ? (uint8_t)ZK_LEVEL_VALUE : (uint8_t)ZK_VALUE_TO_LOAD;
    if (!class_converts_from(ctx, &p, &a))
        return lr;
    return class_value_by_constructor(ctx, out, text, from, to, frame, arg, lr, p.type_symbol, marks);
}

int class_value_by_constructor(CompileContext* ctx, ByteBuffer* out, char* text, int32_t from, int32_t to,
                               int32_t* frame, AttrRecord* value, int lr, int32_t cls, const DeferredMarks* marks)
{
    AttrRecord* arg = value;
    ByteBuffer t = { NULL, 0, 0 };
    if (!ir_room(ctx, &t, (to - from) + 16)) {
        free(t.data);
        return lr;
    }
    t.data[0] = (char)ZK_TOK_SYMBOL;
    zk_ir_write32(t.data + 1, cls);
    t.data[ZK_TOK_WORD_SIZE] = '(';
    memcpy(t.data + ZK_TOK_WORD_SIZE + 1, text + from, (size_t)(to - from));
    int32_t n = ZK_TOK_WORD_SIZE + 1 + (to - from);
    t.data[n++] = ')';
    memset(t.data + n, 0, ZK_TOKEN_TAIL_ZEROS);
    out->length = marks->code_position;
    deferred_take_back(ctx, ZK_DEFER_PRE, marks->pre_length);
    deferred_take_back(ctx, ZK_DEFER_POST, marks->post_length);
    deferred_take_back(ctx, ZK_DEFER_COND, marks->cond_length);
    deferred_take_back(ctx, ZK_DEFER_COMMA, marks->comma_length);
    int line = ctx->current_line;
    int32_t q = 0;
    int level = compile_unary_primary(ctx, out, t.data, &q, n, frame, arg);
    ctx->current_line = line;
    free(t.data);
    return level;
}

static bool deferred_grown(CompileContext* ctx, const DeferredMarks* m)
{
    return ctx->deferred[ZK_DEFER_PRE].length > m->pre_length || ctx->deferred[ZK_DEFER_POST].length > m->post_length ||
           ctx->deferred[ZK_DEFER_COND].length > m->cond_length;
}

int32_t compile_call_args(CompileContext* ctx, char* text, int32_t* pos, int32_t end, int32_t* frame,
                          ByteBuffer* code, int32_t callee, uint8_t* next_char, int report_flag,
                          int* param_count, int* arg_number, int* convention, const char* prepared,
                          int32_t prepared_length)
{
    bool bare = (report_flag & ZK_CALL_ARGS_BARE) != 0;  // one argument without parentheses
    report_flag &= ~ZK_CALL_ARGS_BARE;
    bool scan = (uint32_t)code->capacity >= (uint32_t)ZK_IR_SCAN_BUFFER;
    int line = ctx->current_line;
    int32_t params[ZK_IR_MAX_ARGS];
    int nparams = function_parameters(ctx, callee, params, ZK_IR_MAX_ARGS);
    bool variadic = callee_variadic(ctx, callee);
    // The code of the first arguments lives here; a longer list moves to the heap.
    ArgCode inline_args[ZK_ARGS_INLINE];
    memset(inline_args, 0, sizeof inline_args);
    ArgCode* arg_code = inline_args;
    int arg_room = ZK_ARGS_INLINE;
    int saved_statement = ctx->statement_expression;
    ctx->statement_expression = 0;
    int32_t area = 0;
    int count = 0;
    bool list_ok = true;
    // One argument at *where of the text `at`: compiled, checked against its parameter and laid out.
    auto one_argument = [&](char* at, int32_t* where, int32_t stop_at) {
        AttrRecord arg;
        memset(&arg, 0, sizeof arg);
        if (count == arg_room && count < ZK_IR_MAX_ARGS) {
            ArgCode* all = (ArgCode*)calloc(ZK_IR_MAX_ARGS, sizeof(ArgCode));
            if (all) {
                memcpy(all, arg_code, (size_t)count * sizeof(ArgCode));
                arg_code = all;
                arg_room = ZK_IR_MAX_ARGS;
            } else {
                ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
            }
        }
        ArgCode* part = count < arg_room ? &arg_code[count] : NULL;
        ByteBuffer scratch = { NULL, 0, 0 };
        if (part)
            zk_spare_buffer_take(ctx, &part->pass);
        ByteBuffer* out = part ? &part->pass : &scratch;
        uint8_t stop = 0;
        int32_t arg_start = *where;
        DeferredMarks marks;
        deferred_mark(ctx, out, &marks);
        // What the argument deferred (its side effects, a conditional's branches) is
        // complete before the call, its value waiting in a temporary behind them; a
        // value computed by a call waits in one as well.
        auto settle = [&]() {
            if (part && !scan && frame && deferred_grown(ctx, &marks)) {
                hoist_call_argument(ctx, part, &arg, frame);
                marks.code_position = 0;
                deferred_flush(ctx, &part->prep, &marks, 1);
            } else if (part && !scan && frame && ir_scan_calls(ctx, out, 0, out->length) > 0) {
                hoist_call_argument(ctx, part, &arg, frame);
            }
        };
        int32_t brace = *where, brace_line = ctx->current_line;
        bool list = count < nparams && expr_next(ctx, at, &brace, stop_at) == '{' &&
                    init_list_parameter(ctx, params[count]);
        ctx->current_line = brace_line;
        // A brace list for an initializer_list parameter makes the list object.
        // One for a class parameter (by value or by reference) makes an object of the class.
        bool braced = !list && count < nparams && frame && !scan && expr_next(ctx, at, &brace, stop_at) == '{';
        ctx->current_line = brace_line;
        int32_t braced_class = braced ? braced_parameter_class(ctx, params[count]) : 0;
        int lr = list ? compile_init_list(ctx, out, at, where, stop_at, frame, zk_sym(ctx, params[count])->type, NULL,
                                          &arg)
                 : braced_class ? compile_braced_temporary(ctx, out, at, where, stop_at, frame, &arg, braced_class)
                 : braced       ? compile_braced_scalar(ctx, out, at, where, stop_at, frame, &arg)
                                : compile_assignment_expr(ctx, out, at, where, stop_at, frame, &arg, &stop, 0);
        if (lr != ZK_LEVEL_ERROR && count < nparams && frame)
            lr = converted_class_argument(ctx, out, at, arg_start, *where, frame, &arg, lr, params[count], &marks);
        count++;
        if (lr == ZK_LEVEL_ERROR) {
            if (*where == arg_start && (stop == ',' || stop == ')'))
                ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, ',', 0, -1);
            list_ok = false;
        } else if (count <= nparams && (zk_sym(ctx, params[count - 1])->flags &
                                         (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE))) {
            AttrRecord param;
            ZK_compile_parapos_to_pattr(ctx, params[count - 1], &param, 0);
            // A variable bound to a reference parameter may be stored through it, as by &v.
            if (lr == ZK_LEVEL_ADDRESS && zk_sym_valid(ctx, arg.symbol))
                zk_sym(ctx, arg.symbol)->flags |= ZK_SF_DEFINED;
            reference_argument(ctx, out, frame, &arg, &lr, &param);
            area += ctx->target.pointer_size;
            settle();
            ir_arg_item(ctx, out, ZK_IR_AK_POINTER);
        } else {
            reference_to_object(&arg, &lr);
            bool source_const = lr != ZK_LEVEL_VALUE && ((qualifier_levels(arg.qualifiers) >> arg.pointer_level) & 1);
            if (count <= nparams && user_operator_operand(ctx, &arg)) {
                AttrRecord target;
                ZK_compile_parapos_to_pattr(ctx, params[count - 1], &target, 0);
                lr = class_to_scalar(ctx, out, frame, &arg, lr, &target);
            }
            load_operand(ctx, out, &arg, &lr);
            int kind;
            if (count <= nparams) {
                AttrRecord param;
                ZK_compile_parapos_to_pattr(ctx, params[count - 1], &param, 0);
                param.value_class = 0;
                complete_parameter_class(ctx, &param, &arg);
                function_overload_for_target(ctx, out, &arg, &param);
                if (arg.kind == ZK_KIND_UNDECLARED)
                    ;  // reported where the name was read
                else if (arg.kind == ZK_KIND_TYPE_NAME)
                    ZK_compile_err(ZK_MSG_TYPE_AS_VALUE, ctx, (int64_t)(intptr_t)&arg, 0, 0, 0, -1);
                else if (int d = check_call_argument(ctx, &param, &arg, count, NULL)) {
                    // The callee names the call in the message.
                    if (ctx->report_mode < ZK_REPORT_NONE)
                        ZK_compile_err(ZK_MSG_ARGUMENT_TYPE, ctx, (int64_t)(intptr_t)&arg,
                                       (int64_t)(intptr_t)&param, callee,
                                       count + (int64_t)d * ZK_ARG_DETAIL_FACTOR, -1);
                } else {
                    if (param.kind == ZK_TC_UCHAR && param.type_symbol == ZK_TS_BOOL &&
                        !param.pointer_level && (zk_is_pointer(&arg) || (arg.flags & ZK_SF_FUNCTION)))
                        ir_push_zero_op93(ctx, out);
                    else
                        lr = check_operand_conversion(ctx, &arg, &param, out, frame, lr, 1,
                                                      ZK_CONTEXT_ARGUMENT);
                }
                kind = operand_size_class(ctx, out, &param);
                area += arg_space(ctx, &param);
            } else {
                if (arg.kind == ZK_TC_VOID && !arg.pointer_level && !(arg.flags & ZK_SF_FUNCTION))
                    ZK_compile_err(ZK_MSG_ARGUMENT_TYPE, ctx, (int64_t)(intptr_t)&arg, 0, callee,
                                   count + (int64_t)ZK_DETAIL_ARG_VOID * ZK_ARG_DETAIL_FACTOR, -1);
                promote_extra(ctx, out, &arg);
                kind = operand_size_class(ctx, out, &arg) | ZK_IR_AK_VARIADIC;
                area += arg_space(ctx, &arg);
            }
            bool copied = false;
            if (zk_is_class_kind(arg.kind) && !arg.pointer_level && !(arg.flags & ZK_SF_FUNCTION)) {
                int32_t space = arg_space(ctx, &arg);
                if (source_const && !arg.pointer_level)
                    arg.qualifiers |= qualifier_encode(1u);  // the copy reads a const source
                copied = class_argument_copy(ctx, frame, out, &arg);
                if (copied)
                    area += ctx->target.pointer_size - space;
                if (copied) {
                    arg.pointer_level = 1;  // the copy travels as its address
                    kind = (kind & ZK_IR_AK_VARIADIC) | ZK_IR_AK_POINTER;
                }
                else if (ctx->target.pointer_size == 8)
                    ir_push_struct_arg(ctx, frame, out, &arg);
            }
            settle();
            ir_arg_item(ctx, out, kind);
        }
        free(scratch.data);
    };
    if (prepared && prepared_length > 0) {
        // The first argument comes compiled (the byte count of new): its code passes one pointer-sized value.
        ByteBuffer given = { (char*)prepared, prepared_length, prepared_length };
        append(ctx, &arg_code[0].pass, &given);
        area += ctx->target.pointer_size;
        count = 1;
    }
    int c = text ? expr_next(ctx, text, pos, end) : 0;
    if (c == '(' || (bare && text)) {
        if (!bare) {
            (*pos)++;
            c = expr_next(ctx, text, pos, end);
        }
        if (c == ')' && !bare) {
            (*pos)++;
        } else {
            for (;;) {
                one_argument(text, pos, end);
                if (bare)
                    break;
                c = expr_next(ctx, text, pos, end);
                if (c == ',') {
                    (*pos)++;
                    continue;
                }
                if (c == ')') {
                    (*pos)++;
                    break;
                }
                // Anything else ends the list: report it and skip to the closing parenthesis.
                ZK_compile_err(ZK_MSG_ARGUMENT_COUNT, ctx, callee, count, count < nparams ? count : nparams,
                               ZK_AT_ARGUMENT_END, -1);
                list_ok = false;
                ZK_compile_skip_source_code(ctx, text, pos, end, ZK_SKIP_MATCHING_PAREN, NULL);
                if (*pos < end && text[*pos] == ')')
                    (*pos)++;
                break;
            }
        }
    } else if (text) {
        ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, '(', 0, -1);
        list_ok = false;
    }
    // The parameters left without an argument take their defaults, each compiled from its stored text.
    while (list_ok && count < nparams && parameter_has_default(ctx, params[count])) {
        int32_t n = 0;
        char* copy = default_argument_text(ctx, params[count], &n);
        if (!copy)
            break;
        int32_t p = 0, l = ctx->current_line;
        one_argument(copy, &p, n);
        ctx->current_line = l;
        if (expr_next(ctx, copy, &p, n)) {
            ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, ',', 0, -1);
            list_ok = false;
        }
        free(copy);
    }
    if (list_ok && (count < nparams || (count > nparams && !variadic)))
        ZK_compile_err(ZK_MSG_ARGUMENT_COUNT, ctx, callee, count, nparams, ZK_AT_ARGUMENT, line);
    int placed = count < arg_room ? count : arg_room;
    if (count > ZK_IR_CALL_ARGS_LIMIT)
        ZK_compile_err(ZK_MSG_TOO_MANY_ARGUMENTS, ctx, ZK_IR_CALL_ARGS_LIMIT, 0, 0, 0, line);
    // Layout: preparation code last argument first, the opening, the arguments last first.
    if (!scan) {
        // The operands of a class's &&, || and comma run left to right, as the operators' own do.
        int32_t name = zk_sym_valid(ctx, callee) ? zk_sym_name(ctx, callee) : 0;
        bool in_order = name && (name == ctx->operator_names[ZK_OPC_LOGICAL_AND] ||
                                 name == ctx->operator_names[ZK_OPC_LOGICAL_OR] ||
                                 name == ctx->operator_names[ZK_OPC_COMMA]);
        for (int k = 0; k < placed; k++)
            append(ctx, code, &arg_code[in_order ? k : placed - 1 - k].prep);
        ir_byte(ctx, code, ZK_IR_CALL_OPEN);
    }
    for (int i = placed - 1; i >= 0; i--)
        append(ctx, code, &arg_code[i].pass);
    free_arg_code(ctx, arg_code, placed);
    if (arg_code != inline_args)
        free(arg_code);
    ctx->statement_expression = saved_statement;
    if (next_char)
        *next_char = (uint8_t)(text ? expr_next(ctx, text, pos, end) : 0);
    if (param_count)
        *param_count = report_flag ? nparams : -1;
    if (arg_number)
        *arg_number = report_flag ? count : -1;
    if (convention)
        *convention = 0;
    return area;
}
