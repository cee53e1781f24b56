// Overload resolution: the functions of one name that a call may mean, each
// costed against the types of the call's arguments (read by a trial compile
// of the argument list), the cheapest chosen; none or a tie is reported.
// The costs follow the ranks of the language: an exact match costs nothing,
// a promotion less than a conversion, a conversion less than one through a
// user's constructor or conversion function, and "..." most of all.
#include <stdlib.h>
#include <string.h>

#include "templates.h"
#include "zkdeclare.h"
#include "zkexpr.h"
#include "zkstatements.h"

enum {
    ZK_COST_QUALIFY = 1,        // const added to a pointee or a bound object
    ZK_COST_LITERAL_TO_CHAR = 2,// a string literal for a char* (not const) parameter
    ZK_COST_PROMOTION = 16,
    ZK_COST_CONVERSION = 18,
    ZK_COST_BOOL_CONVERSION = 20,   // a number to bool
    ZK_COST_VOID_POINTER = 30,      // a pointer to void*
    ZK_COST_POINTER_TO_BOOL = 32,   // a pointer to bool: below every pointer conversion
    ZK_COST_USER = 100,             // a converting constructor or a conversion function
    ZK_COST_VARIADIC = 1000,        // arguments taken by "..."
    ZK_COST_LIST_OTHER = 50,        // a brace list for a parameter that is no initializer_list
    ZK_COST_BASE_STEP = 1,          // per level of derivation
};

static bool is_bool(const AttrRecord* a)
{
    return a->type_code == ZK_TC_UCHAR && a->type_symbol == ZK_TS_BOOL && !a->pointer_level;
}

static bool is_arith(const AttrRecord* a)
{
    return !a->pointer_level && a->kind <= ZK_TC_FLOAT && !(a->flags & ZK_SF_FUNCTION);
}

static bool is_enum(const AttrRecord* a)
{
    return is_arith(a) && a->type_code <= ZK_TC_LAST_INTEGER && a->type_symbol > 0;
}

static bool is_class_object(const AttrRecord* a)
{
    return zk_is_class_kind(a->kind) && !a->pointer_level && !(a->flags & ZK_SF_FUNCTION);
}

static bool is_string_literal(const AttrRecord* a)
{
    return a->value_class == ZK_LEVEL_CONSTANT && a->pointer_level == 1 &&
           (a->type_code == ZK_TC_CHAR || a->type_symbol == ZK_TS_WCHAR);
}

// The const levels below a pointer's own level.
static unsigned pointee_consts(const AttrRecord* a)
{
    int level = a->pointer_level + (a->kind == ZK_TC_ARRAY && !a->pointer_level ? 1 : 0);
    return level > 0 && level < 31 ? qualifier_levels(a->qualifiers) & ((1u << level) - 1) : 0;
}

// The class record that a class type symbol stands for.
static int32_t class_record(CompileContext* ctx, int32_t t)
{
    for (int guard = 0; zk_sym_valid(ctx, t) && guard < 8; guard++) {
        SymbolRecord* r = zk_sym(ctx, t);
        if (r->type == t || !zk_sym_valid(ctx, r->type))
            return t;
        t = r->type;
    }
    return t;
}

// Promotions: the small integers and bool to int, float to double.
static bool promotes(const AttrRecord* p, const AttrRecord* a)
{
    if (p->kind == ZK_TC_INT && !(p->flags & ZK_SF_LONG))
        return a->kind <= ZK_TC_USHORT || (is_enum(a) && a->kind <= ZK_TC_INT);
    return p->kind == ZK_TC_DOUBLE && a->kind == ZK_TC_FLOAT;
}

// Two arithmetic types are the same when kind, long and bool/wchar_t marks agree.
static bool same_arith(const AttrRecord* p, const AttrRecord* a)
{
    bool long_differs = p->kind <= ZK_TC_UINT && ((p->flags ^ a->flags) & ZK_SF_LONG);
    return p->kind == a->kind && !long_differs && is_bool(p) == is_bool(a) &&
           (p->type_symbol == ZK_TS_WCHAR) == (a->type_symbol == ZK_TS_WCHAR) &&
           (!is_enum(p) || p->type_symbol == a->type_symbol);
}

// A pointer to an array for a pointer parameter: the same array type matches (a const element
// added ranks below none), void* takes it as any object pointer, nothing else does.
static int array_pointer_cost(CompileContext* ctx, const AttrRecord* p, const AttrRecord* a, int32_t pointee,
                              bool exact_only, int cost)
{
    bool p_const = pointee_consts(p) != 0, a_const = pointee_consts(a) != 0;
    if (a_const && !p_const)
        return -1;
    if (p->type_code != ZK_TC_ARRAY)
        return p->type_code == ZK_TC_VOID && p->pointer_level == 1 && pointee && !exact_only
                   ? cost + ZK_COST_VOID_POINTER : -1;
    if (!pointee || !array_records_same(ctx, array_value_record(ctx, p), pointee))
        return -1;
    return cost + (p_const != a_const ? ZK_COST_QUALIFY : 0);
}

// A user conversion of argument a to a class parameter p: a converting
// constructor of p's class that takes a (explicit ones never convert).
static int32_t converts_by_constructor(CompileContext* ctx, const AttrRecord* p, const AttrRecord* a, int depth)
{
    if (depth > 0 || !zk_sym_valid(ctx, p->type_symbol))
        return 0;
    int32_t list[ZK_OVERLOAD_MAX];
    int n = class_members_named(ctx, class_record(ctx, p->type_symbol), ZK_NAME_CONSTRUCTOR, list, ZK_OVERLOAD_MAX);
    int32_t best = 0;
    int best_cost = -1;  // the constructor that takes a best (an rvalue: by rvalue reference first)
    for (int i = 0; i < n; i++) {
        if (zk_sym(ctx, list[i])->flags & ZK_SF_EXPLICIT)
            continue;
        int32_t params[2];
        int k = function_parameters(ctx, list[i], params, 2);
        if (k < 1 || (k > 1 && !parameter_has_default(ctx, params[1])))
            continue;
        AttrRecord q;
        ZK_compile_parapos_to_pattr(ctx, params[0], &q, 0);
        if (zk_is_class_kind(q.type_code) && class_record(ctx, q.type_symbol) == class_record(ctx, p->type_symbol))
            continue;  // the copy constructor converts nothing
        AttrRecord b = *a;
        int cost = overload_arg_cost(ctx, &q, &b, depth + 1);
        if (cost >= 0 && (best_cost < 0 || cost < best_cost)) {
            best = list[i];
            best_cost = cost;
        }
    }
    if (best)
        return best;
    // A constructor template (template<class U> T(const T<U>&)): its instance for the argument's type.
    int32_t cls = class_record(ctx, p->type_symbol);
    if (!member_template_constructor(ctx, NULL, 0, 0, cls))
        return 0;
    int report = ctx->report_mode, line = ctx->current_line;
    uint32_t errors = ctx->error_count;
    ctx->report_mode = ZK_REPORT_NONE;
    int32_t t = member_template_constructor_for(ctx, cls, a, 1);
    ctx->report_mode = report;
    ctx->error_count = errors;
    ctx->current_line = line;
    if (!t || (zk_sym(ctx, t)->flags & ZK_SF_EXPLICIT))
        return 0;
    int32_t params[2];
    int k = function_parameters(ctx, t, params, 2);
    if (k < 1 || (k > 1 && !parameter_has_default(ctx, params[1])))
        return 0;
    AttrRecord q;
    ZK_compile_parapos_to_pattr(ctx, params[0], &q, 0);
    AttrRecord b = *a;
    return overload_arg_cost(ctx, &q, &b, depth + 1) >= 0 ? t : 0;
}

bool class_converts_from(CompileContext* ctx, const AttrRecord* param, const AttrRecord* arg)
{
    return converts_by_constructor(ctx, param, arg, 0) != 0;
}

int32_t class_converting_constructor(CompileContext* ctx, const AttrRecord* param, const AttrRecord* arg)
{
    return converts_by_constructor(ctx, param, arg, 0);
}

// True when a constructor of cls takes n arguments (its defaults filling the rest).
static bool class_constructor_takes(CompileContext* ctx, int32_t cls, int n)
{
    int32_t ctors[ZK_OVERLOAD_MAX];
    int k = class_members_named(ctx, cls, ZK_NAME_CONSTRUCTOR, ctors, ZK_OVERLOAD_MAX);
    for (int i = 0; i < k; i++) {
        int32_t params[ZK_IR_MAX_ARGS];
        int m = function_parameters(ctx, ctors[i], params, ZK_IR_MAX_ARGS);
        int required = 0;
        while (required < m && !parameter_has_default(ctx, params[required]))
            required++;
        if (n >= required && (n <= m || (zk_sym(ctx, ctors[i])->flags & ZK_SF_VARIADIC)))
            return true;
    }
    return false;
}

// The cost of passing a brace list (arg marks it: its length, and the initializer_list
// of its element type when the elements share one) to parameter p, or -1.
static int brace_list_cost(CompileContext* ctx, const AttrRecord* param, const AttrRecord* arg, int depth)
{
    AttrRecord p = *param;
    if ((p.flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) && p.pointer_level > 0) {
        p.pointer_level--;
        if (!p.pointer_level)
            p.kind = p.type_code;
        if (!(p.flags & ZK_SF_RVALUE_REFERENCE) && !qualifier_const_object(&p))
            return -1;  // the list's object is a temporary
    }
    int n = arg->element_size;
    bool typed = is_class_object(arg);
    AttrRecord element;
    if (typed && !init_list_element(ctx, arg->type_symbol, &element))
        typed = false;
    if (is_class_object(&p)) {
        int32_t pc = class_record(ctx, p.type_symbol);
        AttrRecord wanted;
        if (init_list_element(ctx, pc, &wanted)) {
            if (typed && pc == class_record(ctx, arg->type_symbol))
                return 0;
            if (n == 0)
                return 0;
            if (!typed)
                return ZK_COST_CONVERSION;  // elements of several types, each converted
            int c = overload_arg_cost(ctx, &wanted, &element, depth + 1);
            return c < 0 ? -1 : c;
        }
        // Any initializer_list parameter that takes the list is a better match than these.
        if (class_has_constructor(ctx, pc))
            return n > 0 && init_list_constructor(ctx, pc) ? ZK_COST_LIST_OTHER + ZK_COST_USER
                   : class_constructor_takes(ctx, pc, n) ? ZK_COST_LIST_OTHER + ZK_COST_USER : -1;
        int most = class_list_capacity(ctx, pc, 0);
        return most < 0 || n <= most ? ZK_COST_LIST_OTHER + ZK_COST_USER : -1;
    }
    if (n == 0)
        return ZK_COST_LIST_OTHER;  // {} for a scalar: its zero
    if (n == 1 && typed) {
        int c = overload_arg_cost(ctx, &p, &element, depth + 1);
        return c < 0 ? -1 : ZK_COST_LIST_OTHER + c;
    }
    return -1;
}

// The cost of passing a (already dereferenced; value_class 3 for an lvalue)
// to parameter p, or -1 when it cannot be passed.
int overload_arg_cost(CompileContext* ctx, const AttrRecord* param, const AttrRecord* arg, int depth)
{
    if (arg->call_result & ZK_MARK_BRACE_LIST)
        return brace_list_cost(ctx, param, arg, depth);
    AttrRecord p = *param, a = *arg;
    if (a.kind == ZK_TC_ARRAY && a.type_code == ZK_TC_ARRAY && !a.pointer_level && zk_sym_valid(ctx, a.type_link)) {
        // The array that a reference or a type name of an array type names: ranked as the array itself.
        const SymbolRecord* at = zk_sym(ctx, a.type_link);
        a.type_code = at->type_code;
        a.type_symbol = at->type;
        a.pointer_level = at->pointer_level;
        a.dimension_count = at->dimension_count;
        a.type_link = zk_sym_valid(ctx, at->type_link) && zk_sym(ctx, at->type_link)->kind != ZK_KIND_TYPE_NAME
                          ? at->type_link : 0;
    }
    int cost = 0;
    bool lvalue = a.value_class == ZK_VALUE_TO_LOAD;
    bool by_ref = (p.flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) && !(p.flags & ZK_SF_FUNCTION) &&
                  p.pointer_level > 0;
    bool const_ref = false;
    if (by_ref) {
        bool rvalue_ref = (p.flags & ZK_SF_RVALUE_REFERENCE) != 0;
        p.pointer_level--;
        if (!p.pointer_level)
            p.kind = p.type_code;
        const_ref = !rvalue_ref && qualifier_const_object(&p);
        if (rvalue_ref && lvalue)
            return -1;
        if (!rvalue_ref && !const_ref && !lvalue)
            return -1;
        if (const_ref && lvalue && !qualifier_const_object(&a))
            cost += ZK_COST_QUALIFY;
        if (const_ref && !lvalue)
            cost += ZK_COST_QUALIFY;  // an rvalue reference binds it better
        if (!const_ref && lvalue && qualifier_const_object(&a))
            return -1;  // a const object for a plain reference
        // A volatile object binds only a volatile reference; a volatile added ranks below none.
        bool pv = (p.flags & ZK_SF_VOLATILE) != 0, av = (a.flags & ZK_SF_VOLATILE) != 0;
        if (av && !pv && lvalue && !a.pointer_level)
            return -1;
        if (pv && !av)
            cost += ZK_COST_QUALIFY;
    }
    bool exact_only = by_ref && !const_ref && !(p.flags & ZK_SF_RVALUE_REFERENCE);
    if (by_ref && p.type_code == ZK_TC_ARRAY && !p.pointer_level) {
        // A reference to an array binds an array of the same type alone.
        int32_t want = array_value_record(ctx, &p);
        int32_t have = a.kind == ZK_TC_ARRAY && !(a.flags & ZK_SF_FUNCTION) ? array_value_record(ctx, &a) : 0;
        return want && have && array_records_same(ctx, want, have) ? cost : -1;
    }
    if (is_class_object(&p)) {
        if (is_class_object(&a)) {
            int32_t pc = class_record(ctx, p.type_symbol), ac = class_record(ctx, a.type_symbol);
            if (pc == ac)
                return cost;
            int d = is_base_of(ctx, ac, pc);
            if (d > 0)
                return cost + ZK_COST_CONVERSION + d * ZK_COST_BASE_STEP;
        }
        if (exact_only)
            return -1;
        return converts_by_constructor(ctx, &p, &a, depth) ? cost + ZK_COST_USER : -1;
    }
    if (is_class_object(&a))
        return -1;
    if ((a.flags & ZK_SF_FUNCTION) || a.type_code == ZK_TC_FUNCTION || (p.type_code == ZK_TC_FUNCTION)) {
        AttrRecord pa = p, aa = a;
        if (check_call_argument(ctx, &pa, &aa, 0, NULL))
            return -1;
        // A function for a void* parameter is no exact match (a pointer to function is).
        return p.type_code == ZK_TC_FUNCTION ? cost : cost + ZK_COST_VOID_POINTER;
    }
    bool a_pointer = zk_is_pointer(&a) || a.kind == ZK_TC_ARRAY;
    if (is_arith(&p) && (zk_is_null_type(&p) || zk_is_null_type(&a))) {
        // nullptr's type takes itself and a null pointer constant; no number takes nullptr.
        if (zk_is_null_type(&p) && zk_is_null_type(&a))
            return cost;
        return zk_is_null_type(&p) && zk_is_zero(&a) && !exact_only ? cost + ZK_COST_CONVERSION : -1;
    }
    if (is_arith(&p)) {
        if (a_pointer)
            return is_bool(&p) && !exact_only ? cost + ZK_COST_POINTER_TO_BOOL : -1;
        if (!is_arith(&a))
            return -1;
        if (same_arith(&p, &a))
            return cost;
        if (exact_only)
            return -1;
        if (is_enum(&p))
            return -1;  // nothing converts to an enumeration
        if (promotes(&p, &a))
            return cost + ZK_COST_PROMOTION + 1;
        return cost + (is_bool(&p) ? ZK_COST_BOOL_CONVERSION : ZK_COST_CONVERSION);
    }
    if (!zk_is_pointer(&p))
        return -1;
    // A pointer parameter: the null pointer constant, or a pointer that the operand check passes.
    if (!a_pointer) {
        if (exact_only || !(zk_is_zero(&a) || zk_is_null_type(&a)))
            return -1;
        return cost + ZK_COST_CONVERSION;
    }
    int32_t pointee = array_pointee_record(ctx, &a);
    if ((p.type_code == ZK_TC_ARRAY && p.pointer_level == 1) || pointee)
        return array_pointer_cost(ctx, &p, &a, pointee, exact_only, cost);
    AttrRecord pa = p, aa = a;
    if (check_call_argument(ctx, &pa, &aa, 0, NULL))
        return -1;
    int a_level = a.pointer_level + (a.kind == ZK_TC_ARRAY && !a.pointer_level ? 1 : 0);
    if (is_string_literal(&a) && p.pointer_level == 1 && p.type_code == a.type_code)
        return cost + (pointee_consts(&p) ? 0 : ZK_COST_LITERAL_TO_CHAR);
    if (p.pointer_level == a_level && zk_is_class_kind(p.type_code) && zk_is_class_kind(a.type_code)) {
        int32_t pc = class_record(ctx, p.type_symbol), ac = class_record(ctx, a.type_symbol);
        if (pc != ac) {
            int d = a_level == 1 ? is_base_of(ctx, ac, pc) : 0;
            if (d <= 0 || exact_only)
                return -1;
            cost += ZK_COST_CONVERSION + d * ZK_COST_BASE_STEP;
        }
    } else if (p.type_code == ZK_TC_VOID && a.type_code != ZK_TC_VOID) {
        if (exact_only)
            return -1;
        cost += ZK_COST_VOID_POINTER;
    } else if (p.type_code != a.type_code || (p.type_code <= ZK_TC_UINT && ((p.flags ^ a.flags) & ZK_SF_LONG))) {
        return -1;
    }
    if (pointee_consts(&p) != pointee_consts(&a))
        cost += ZK_COST_QUALIFY;
    // A volatile pointee added ranks below none; one lost ranks below that (the flag may be the pointer's own).
    if ((p.flags ^ a.flags) & ZK_SF_VOLATILE)
        cost += (p.flags & ZK_SF_VOLATILE) ? ZK_COST_QUALIFY : 2 * ZK_COST_QUALIFY;
    return cost;
}

int object_qualifiers(const AttrRecord* object)
{
    return (qualifier_const_object(object) ? ZK_OBJECT_CONST : 0) |
           ((object->flags & ZK_SF_VOLATILE) && !object->pointer_level ? ZK_OBJECT_VOLATILE : 0);
}

// The cost of calling f with the arguments, -1 when it cannot take them;
// `object_const` holds the object's qualifiers (ZK_OBJECT_CONST, ZK_OBJECT_VOLATILE), ZK_OBJECT_NONE without one.
int overload_candidate_cost(CompileContext* ctx, int32_t f, const AttrRecord* args, int count, int object_const)
{
    int32_t params[ZK_IR_MAX_ARGS];
    int n = function_parameters(ctx, f, params, ZK_IR_MAX_ARGS);
    SymbolRecord* fr = zk_sym(ctx, f);
    bool variadic = (fr->flags & (ZK_SF_VARIADIC | ZK_SF_NO_PROTOTYPE)) != 0;
    if (count > n && !variadic)
        return -1;
    if (count < n && !parameter_has_default(ctx, params[count]))
        return -1;
    int cost = 0;
    for (int i = 0; i < count && i < n; i++) {
        AttrRecord p;
        ZK_compile_parapos_to_pattr(ctx, params[i], &p, 0);
        int c = overload_arg_cost(ctx, &p, &args[i], 0);
        if (c < 0)
            return -1;
        cost += c;
    }
    if (count > n)
        cost += ZK_COST_VARIADIC;
    if (object_const >= 0 && fr->owner && !(fr->flags & ZK_SF_STATIC) && zk_sym_name(ctx, f) != ZK_NAME_CONSTRUCTOR) {
        bool const_member = (fr->flags & ZK_SF_CONST_MEMBER) != 0;
        bool volatile_member = (fr->flags & ZK_SF_VOLATILE_MEMBER) != 0;
        bool const_object = (object_const & ZK_OBJECT_CONST) != 0, volatile_object = (object_const & ZK_OBJECT_VOLATILE) != 0;
        if ((const_object && !const_member) || (volatile_object && !volatile_member))
            return -1;
        if (!const_object && const_member)
            cost += ZK_COST_QUALIFY;
        if (!volatile_object && volatile_member)
            cost += ZK_COST_QUALIFY;
    }
    return cost;
}

// The overloads of f: the members of its class of that name, or the chain
// of free functions of that name. Returns their count, at most max.
int overload_candidates(CompileContext* ctx, int32_t f, int32_t* out, int max)
{
    if (!zk_sym_valid(ctx, f) || !(zk_sym(ctx, f)->flags & ZK_SF_FUNCTION) || max < 1)
        return 0;
    int32_t name = zk_sym_name(ctx, f);
    int32_t owner = zk_sym(ctx, f)->owner;
    if (owner && zk_sym_valid(ctx, owner) && zk_is_class_kind(zk_sym(ctx, owner)->type_code)) {
        int n = class_overload_set(ctx, owner, name, out, max);
        if (n > 0)
            return n;
    }
    int n = 0;
    for (int32_t s = f; n < max && zk_sym_valid(ctx, s); s = zk_sym(ctx, s)->next) {
        SymbolRecord* r = zk_sym(ctx, s);
        if (!(r->flags & ZK_SF_FUNCTION) || zk_sym_name(ctx, s) != name)
            break;
        bool seen = false;
        for (int i = 0; i < n; i++)
            seen |= out[i] == s;
        if (seen)
            break;
        out[n++] = s;
    }
    return n;
}

bool parameter_has_default(CompileContext* ctx, int32_t param)
{
    return zk_sym_valid(ctx, param) && zk_sym(ctx, param)->text_offset >= 4;
}

// What a trial compile changes and the trial gives back.
struct TrialState {
    int report_mode;
    uint32_t errors;
    int line;
    int32_t deferred[ZK_DEFER_COUNT];
    int temps;
};

static void trial_begin(CompileContext* ctx, TrialState* t)
{
    t->report_mode = ctx->report_mode;
    t->errors = ctx->error_count;
    t->line = ctx->current_line;
    for (int k = 0; k < ZK_DEFER_COUNT; k++)
        t->deferred[k] = ctx->deferred[k].length;
    t->temps = temp_object_mark(ctx);
    ctx->report_mode = ZK_REPORT_NONE;
}

static void trial_end(CompileContext* ctx, const TrialState* t)
{
    for (int k = 0; k < ZK_DEFER_COUNT; k++)
        deferred_take_back(ctx, k, t->deferred[k]);
    temp_object_release(ctx, t->temps);
    ctx->report_mode = t->report_mode;
    ctx->error_count = t->errors;
    ctx->current_line = t->line;
}

AttrRecord* call_arg_types_read(CompileContext* ctx, char* text, int32_t pos, int32_t end, int* count)
{
    *count = -1;
    AttrRecord* args = (AttrRecord*)calloc(ZK_IR_MAX_ARGS, sizeof(AttrRecord));
    if (!args) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return NULL;
    }
    int line = ctx->current_line;
    *count = parse_call_arg_types(ctx, text, pos, end, args, ZK_IR_MAX_ARGS, false);
    ctx->current_line = line;
    return args;
}

int parse_call_arg_types(CompileContext* ctx, char* text, int32_t pos, int32_t end, AttrRecord* args, int max,
                         bool bare)
{
    TrialState t;
    trial_begin(ctx, &t);
    int count = 0;
    int c = expr_next(ctx, text, &pos, end);
    bool ok = true;
    if (!bare) {
        if (c != '(') {
            trial_end(ctx, &t);
            return -1;
        }
        pos++;
        c = expr_next(ctx, text, &pos, end);
        if (c == ')') {
            trial_end(ctx, &t);
            return 0;
        }
    }
    int saved_statement = ctx->statement_expression;
    ctx->statement_expression = 0;
    for (;;) {
        ByteBuffer scratch = { NULL, 0, 0 };
        AttrRecord a;
        memset(&a, 0, sizeof a);
        uint8_t stop = 0;
        int32_t frame = 0, start = pos;
        int lr = compile_assignment_expr(ctx, &scratch, text, &pos, end, &frame, &a, &stop, 0);
        free(scratch.data);
        int32_t first = start;
        int first_line = ctx->current_line;
        bool braced = !bare && !ctx->settings.c_mode_depth && expr_next(ctx, text, &first, end) == '{';
        ctx->current_line = first_line;
        if (braced) {
            // A brace list: marked with its length, typed when its elements share one type.
            int n = brace_list_length(ctx, text, first, end);
            if (lr == ZK_LEVEL_ERROR || !zk_is_class_kind(a.kind)) {
                memset(&a, 0, sizeof a);
                a.kind = a.type_code = ZK_TC_VOID;
                lr = ZK_LEVEL_VALUE;
                pos = skip_balanced(ctx, text, first + 1, end, ZK_SKIP_MATCHING_BRACE);
                ctx->current_line = first_line;
            }
            a.call_result |= ZK_MARK_BRACE_LIST;
            a.element_size = (uint8_t)(n < 255 ? n : 255);
        }
        if (lr == ZK_LEVEL_ERROR || pos == start || a.kind == ZK_KIND_UNDECLARED || a.kind > ZK_KIND_ALIAS) {
            ok = false;
            break;
        }
        // An unnamed rvalue reference (a cast's or a call's) and a temporary object are rvalues.
        bool xvalue = (a.flags2 & ZK_ATTR2_XVALUE) != 0;
        reference_to_object(&a, &lr);
        if (lr == ZK_LEVEL_ADDRESS && !(a.flags & ZK_SF_FUNCTION) && !xvalue && !a.temp_slot)
            a.value_class = ZK_VALUE_TO_LOAD;
        else if (a.value_class != ZK_LEVEL_CONSTANT)
            a.value_class = ZK_LEVEL_VALUE;
        a.code = NULL;
        if (count < max)
            args[count] = a;
        count++;
        if (bare)
            break;
        c = expr_next(ctx, text, &pos, end);
        if (c == ',') {
            pos++;
            continue;
        }
        ok = c == ')';
        break;
    }
    ctx->statement_expression = saved_statement;
    trial_end(ctx, &t);
    return ok && count <= max ? count : -1;
}

// Two declarations whose parameters agree in kind, type and level one by one
// (differing only inside a function type or in attributes) name one function.
static bool same_shape(CompileContext* ctx, int32_t f, int32_t g)
{
    int32_t a[ZK_IR_MAX_ARGS], b[ZK_IR_MAX_ARGS];
    int n = function_parameters(ctx, f, a, ZK_IR_MAX_ARGS);
    if (n != function_parameters(ctx, g, b, ZK_IR_MAX_ARGS))
        return false;
    if ((zk_sym(ctx, f)->flags ^ zk_sym(ctx, g)->flags) & (ZK_SF_VARIADIC | ZK_SF_CONST_MEMBER))
        return false;
    for (int i = 0; i < n; i++) {
        SymbolRecord* p = zk_sym(ctx, a[i]);
        SymbolRecord* q = zk_sym(ctx, b[i]);
        if (p->type_code != ZK_TC_FUNCTION && param_type_differs(ctx, a[i], b[i]))
            return false;
        if (p->type_code != q->type_code || p->pointer_level != q->pointer_level)
            return false;
    }
    return true;
}

int32_t resolve_overload_args(CompileContext* ctx, const int32_t* cands, int n, const AttrRecord* args, int count,
                              int object_const, int report, int line)
{
    int best = -1, tie = -1, best_cost = 0;
    for (int i = 0; i < n; i++) {
        int c = overload_candidate_cost(ctx, cands[i], args, count, object_const);
        if (c < 0)
            continue;
        if (best < 0 || c < best_cost) {
            best = i;
            best_cost = c;
            tie = -1;
        } else if (c == best_cost && tie < 0 &&
                   (!same_shape(ctx, cands[best], cands[i]) || zk_sym_name(ctx, cands[best]) != zk_sym_name(ctx, cands[i]))) {
            tie = i;
        }
    }
    if (best >= 0 && tie < 0)
        return cands[best];
    if (report && best < 0)
        ZK_compile_err(ZK_MSG_NO_OVERLOAD, ctx, cands[0], count, (int64_t)(intptr_t)args, 0, line);
    else if (report)
        ZK_compile_err(ZK_MSG_AMBIGUOUS_CALL, ctx, cands[best], count, (int64_t)(intptr_t)args, cands[tie], line);
    return 0;
}

// A callee named through a using-declaration: the functions that the other
// using-declarations of its name in that scope bring in join the candidates.
static int using_set_add(CompileContext* ctx, int32_t f, int32_t* cands, int n, int max)
{
    int32_t u = ctx->using_set, name = ctx->using_set_name;
    ctx->using_set = ctx->using_set_name = 0;
    int32_t heads[ZK_OVERLOAD_MAX];
    int k = 0;
    if (u && using_target(ctx, u) == f)
        k = using_set_functions(ctx, u, heads, ZK_OVERLOAD_MAX);
    else if (name && !u)
        k = directive_set_functions(ctx, name, heads, ZK_OVERLOAD_MAX);
    bool found = false;
    for (int i = 0; i < k; i++)
        found |= heads[i] == f;
    // What the directives nominate overloads a function of file scope; a namespace's own hides it.
    bool file_scope = !zk_sym(ctx, f)->owner && definition_namespace(ctx, f) == 0 &&
                      name_last_component(ctx, zk_sym_name(ctx, f)) == name;
    if (!found && !(name && !u && file_scope))
        return n;  // the callee was not named through these
    for (int i = 0; i < k; i++) {
        int32_t more[ZK_OVERLOAD_MAX];
        int m = overload_candidates(ctx, heads[i], more, ZK_OVERLOAD_MAX);
        n = zk_ids_merge(cands, n, max, more, m);
    }
    return n;
}

int32_t resolve_call_overload(CompileContext* ctx, char* text, int32_t pos, int32_t end, int32_t f,
                              int object_const, bool bare, bool* failed)
{
    *failed = false;
    int32_t cands[ZK_OVERLOAD_MAX];
    int n = overload_candidates(ctx, f, cands, ZK_OVERLOAD_MAX);
    n = using_set_add(ctx, f, cands, n, ZK_OVERLOAD_MAX);
    int32_t owner = zk_sym_valid(ctx, f) ? zk_sym(ctx, f)->owner : 0;
    bool member = zk_sym_valid(ctx, owner) && zk_is_class_kind(zk_sym(ctx, owner)->type_code);
    // One candidate is taken as it is, unless the arguments' namespaces may offer one that fits better.
    bool single = n <= 1;
    if (single && (n < 1 || bare || member || !argument_lookup_possible(ctx, f)))
        return f;
    AttrRecord* args = (AttrRecord*)calloc(ZK_IR_MAX_ARGS, sizeof(AttrRecord));
    if (!args) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return f;
    }
    int line = ctx->current_line;
    int count = parse_call_arg_types(ctx, text, pos, end, args, ZK_IR_MAX_ARGS, bare);
    int32_t chosen = f;
    if (count >= 0) {
        chosen = resolve_overload_args(ctx, cands, n, args, count, object_const, 0, line);
        if (!chosen && !bare && !member)  // none fits: the namespaces of the arguments' classes
            chosen = argument_dependent_call(ctx, text, pos, end, name_last_component(ctx, zk_sym_name(ctx, f)));
        if (!chosen && single)
            chosen = f;  // its arguments are checked as they are compiled
        if (!chosen)
            chosen = resolve_overload_args(ctx, cands, n, args, count, object_const, 1, line);
        if (!chosen) {
            *failed = true;
            chosen = f;
        }
    }
    free(args);
    return chosen;
}

int32_t function_overload_for_target(CompileContext* ctx, ByteBuffer* code, AttrRecord* value,
                                     const AttrRecord* target)
{
    if (!code || ctx->settings.c_mode_depth || ir_last_tag(code) != ZK_IR_FUNC_ADDR || code->length < ZK_IR_LEN_WORD)
        return 0;
    if (target->type_code != ZK_TC_FUNCTION || target->pointer_level != 1 ||
        (target->flags & ZK_SF_MEMBER_POINTER) || !zk_sym_valid(ctx, target->type_link))
        return 0;
    // The function named (f), or the function whose address was taken (&f).
    bool named = (value->flags & ZK_SF_FUNCTION) != 0;
    int32_t f = named ? value->symbol
              : value->type_code == ZK_TC_FUNCTION && value->pointer_level == 1 ? value->type_link : 0;
    if (!zk_sym_valid(ctx, f) || !(zk_sym(ctx, f)->flags & ZK_SF_FUNCTION))
        return 0;
    char* item = code->data + code->length - ZK_IR_LEN_WORD + 1;
    int32_t cands[ZK_OVERLOAD_MAX];
    int n = overload_candidates(ctx, f, cands, ZK_OVERLOAD_MAX);
    if (n <= 1 || !function_type_compare(ctx, f, target->type_link))
        return 0;
    for (int i = 0; i < n; i++) {
        int32_t c = cands[i];
        if (c == f || function_type_compare(ctx, c, target->type_link))
            continue;
        zk_sym(ctx, c)->flags |= ZK_SF_USED;
        zk_ir_write32(item, ZK_compile_get_defpos(ctx, c));
        if (!named) {
            value->type_link = c;
            if (value->symbol == f)
                value->symbol = c;
            return c;
        }
        AttrRecord chosen;
        ZK_compile_parapos_to_pattr(ctx, c, &chosen, 0);
        chosen.flags |= ZK_SF_FUNCTION;
        chosen.value_class = value->value_class;
        chosen.level_data = value->level_data;
        chosen.code = value->code;
        chosen.member_form = value->member_form;
        chosen.symbol = c;
        *value = chosen;
        return c;
    }
    return 0;
}

// The qualifiers of the callee's object, ZK_OBJECT_NONE when the call has none.
static int call_object_const(CompileContext* ctx, const AttrRecord* r, int32_t callee)
{
    if (r->level_data & ZK_ATTR_OBJECT_BEFORE_CALLEE)
        return ((r->level_data & ZK_ATTR_CONST_OBJECT) ? ZK_OBJECT_CONST : 0) |
               ((r->level_data & ZK_ATTR_VOLATILE_OBJECT) ? ZK_OBJECT_VOLATILE : 0);
    if (!zk_sym(ctx, callee)->owner || !zk_sym_valid(ctx, ctx->current_function) ||
        !zk_sym(ctx, ctx->current_function)->owner)
        return ZK_OBJECT_NONE;
    uint32_t f = zk_sym(ctx, ctx->current_function)->flags;
    return ((f & ZK_SF_CONST_MEMBER) ? ZK_OBJECT_CONST : 0) | ((f & ZK_SF_VOLATILE_MEMBER) ? ZK_OBJECT_VOLATILE : 0);
}

int32_t call_overload_select(CompileContext* ctx, ByteBuffer* code, char* text, int32_t pos, int32_t end,
                             AttrRecord* r, int32_t callee, bool* failed)
{
    *failed = false;
    if (!text || ctx->settings.c_mode_depth || ir_last_tag(code) != ZK_IR_FUNC_ADDR || code->length < ZK_IR_LEN_WORD)
        return callee;  // C has one function of a name
    int32_t chosen = resolve_call_overload(ctx, text, pos, end, callee, call_object_const(ctx, r, callee), false,
                                           failed);
    if (chosen == callee)
        return callee;
    uint64_t level = r->level_data & ~(ZK_ATTR_VIRTUAL_CALL | ~(((uint64_t)1 << ZK_ATTR_SLOT_SHIFT) - 1));
    ZK_compile_parapos_to_pattr(ctx, chosen, r, 0);
    SymbolRecord* c = zk_sym(ctx, chosen);
    c->flags |= ZK_SF_USED;
    r->flags |= ZK_SF_FUNCTION;
    r->symbol = chosen;
    r->value_class = 0;
    if ((level & ZK_ATTR_OBJECT_BEFORE_CALLEE) && !(level & ZK_ATTR_QUALIFIED) && !(c->flags & ZK_SF_STATIC)) {
        int slot = vtable_slot_of(ctx, c->owner, chosen);
        if (slot >= 0)
            level |= ZK_ATTR_VIRTUAL_CALL | ((uint64_t)slot << ZK_ATTR_SLOT_SHIFT);
    }
    r->level_data = level;
    int32_t from = zk_sym(ctx, callee)->owner;
    if ((level & ZK_ATTR_OBJECT_BEFORE_CALLEE) && !(c->flags & ZK_SF_STATIC) && from && c->owner != from) {
        // A base function brought in by a using-declaration: called on that base's subobject.
        int32_t delta = base_offset_find(ctx, from, c->owner);
        char item[ZK_IR_LEN_WORD];
        memcpy(item, code->data + code->length - ZK_IR_LEN_WORD, ZK_IR_LEN_WORD);
        code->length -= ZK_IR_LEN_WORD;
        ir_push_add_imm(ctx, code, delta);
        if (ir_room(ctx, code, ZK_IR_LEN_WORD + ZK_IR_ROOM)) {
            memcpy(code->data + code->length, item, ZK_IR_LEN_WORD);
            code->length += ZK_IR_LEN_WORD;
        }
    }
    zk_ir_write32(code->data + code->length - ZK_IR_LEN_WORD + 1, ZK_compile_get_defpos(ctx, chosen));
    return chosen;
}
