// User-defined operators: operators on class operands compiled as calls of
// the member or free operator function that the operands choose. The call is
// compiled from the operands' own text: "(left).operator@(right)" for a
// member, "operator@((left), (right))" for a free function, so arguments,
// references, copies and results take the path of every other call.
#include <stdlib.h>
#include <string.h>

#include "templates.h"
#include "zkdeclare.h"
#include "zkexpr.h"
#include "zkstatements.h"

// Chooses an operator function for class operands and compiles the expression as a call of it. The
// operands are compiled once to learn their types; if a function fits, that code is rewound to a
// mark and the operands' text is compiled again inside a newly built token string. A caller
// therefore takes the mark before the left operand, and a result of -1 tells it to go on with the
// built-in operator. The later functions convert a class object through its conversion functions,
// either by emitting the call directly or by building text in the same way.
enum { ZK_OPC_CONVERSION = 47 };  // "operator force": the conversion functions of a class

static bool class_object(const AttrRecord* a)
{
    return a && zk_is_class_kind(a->kind) && !a->pointer_level && !(a->flags & ZK_SF_FUNCTION);
}

int user_operator_code(int op)
{
    // The table is indexed by op and gives the index into operator_names: op 0 gives 5, and op 16,
    // past the last entry, gives 0, which user_operator_choose refuses.
    static const uint8_t codes[] = { 5, 6, 7, 8, 9, 12, 13, 14, 10, 11, 25, 26, 27, 28, 31, 32 };
    return op >= 0 && op < (int)sizeof codes ? codes[op] : 0;
}

// The cheapest of the candidates for the arguments: its cost, or -1 (best set to it).
static int cheapest(CompileContext* ctx, const int32_t* list, int n, const AttrRecord* args, int count,
                    int object_const, int32_t* best)
{
    int cost = -1;
    for (int i = 0; i < n; i++) {
        int c = overload_candidate_cost(ctx, list[i], args, count, object_const);
        // A negative cost means that the candidate does not fit. The comparison is strict, so of
        // two equal costs the earlier candidate in the list stays.
        if (c >= 0 && (cost < 0 || c < cost)) {
            cost = c;
            *best = list[i];
        }
    }
    return cost;
}

// Finds the cheapest member and the cheapest free function separately and then compares the two
// costs. A null right operand means a unary operator. The result is the form of the call, or 0
// with *chosen at 0 when nothing fits.
int user_operator_choose(CompileContext* ctx, int code, const AttrRecord* left, const AttrRecord* right,
                         int32_t* chosen)
{
    *chosen = 0;
    if (code <= 0 || code >= ZK_OPERATOR_NAME_COUNT)
        return 0;
    int name = ctx->operator_names[code];
    if (!name)
        return 0;
    int32_t list[ZK_OVERLOAD_MAX];
    int32_t member = 0, free_fn = 0;
    int member_cost = -1, free_cost = -1;
    if (class_object(left)) {
        // The lookup receives c by address, and the overload set is then read from the class it
        // leaves there, which need not be the operand's own.
        int c = left->type_symbol;
        int32_t m = class_member_lookup(ctx, &c, name, ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS);
        if (m) {
            int n = class_overload_set(ctx, c, name, list, ZK_OVERLOAD_MAX);
            member_cost = cheapest(ctx, list, n, right, right ? 1 : 0, object_qualifiers(left),
                                   &member);
        }
        // A member that costs 0 cannot be beaten, so the template is not tried then.
        if (member_cost != 0 && !ctx->settings.c_mode_depth) {
            // A member operator template: its instance for the right operand, when it fits better.
            int report = ctx->report_mode, line = ctx->current_line;
            uint32_t errors = ctx->error_count;
            // Trying an instance may fail without the program being wrong, so messages are off and
            // the error count and line are put back afterwards.
            ctx->report_mode = ZK_REPORT_NONE;
            int32_t t = member_template_instance_for(ctx, class_of_type_name(ctx, left->type_symbol), name, right,
                                                     right ? 1 : 0);
            ctx->report_mode = report;
            ctx->error_count = errors;
            ctx->current_line = line;
            int tc = t ? overload_candidate_cost(ctx, t, right, right ? 1 : 0, object_qualifiers(left)) : -1;
            // On equal cost the ordinary member stays: a template at 2 replaces a member at 3, but
            // not one at 2.
            if (tc >= 0 && (member_cost < 0 || tc < member_cost)) {
                member_cost = tc;
                member = t;
            }
        }
    }
    int32_t g = name_global_symbol(ctx, name);
    int32_t templates = !ctx->settings.c_mode_depth ? free_operator_template_name(ctx, code, false) : 0;
    if (templates && (class_object(left) || class_object(right))) {
        // Free operator templates: their instance for the operands; a function that fits as well wins.
        AttrRecord args[2];
        args[0] = *left;
        if (right)
            args[1] = *right;
        int report = ctx->report_mode, line = ctx->current_line;
        uint32_t errors = ctx->error_count;
        ctx->report_mode = ZK_REPORT_NONE;
        free_fn = operator_template_instance(ctx, templates, args, right ? 2 : 1, &free_cost);
        ctx->report_mode = report;
        ctx->error_count = errors;
        ctx->current_line = line;
        // Without an instance the cost must read as "none", or the comparisons below would take a
        // free function of 0.
        if (!free_fn)
            free_cost = -1;
    }
    if (g && (zk_sym(ctx, g)->flags & ZK_SF_FUNCTION) && (class_object(left) || class_object(right))) {
        AttrRecord args[2];
        args[0] = *left;
        if (right)
            args[1] = *right;
        int n = overload_candidates(ctx, g, list, ZK_OVERLOAD_MAX);
        int32_t plain = 0;
        int c = cheapest(ctx, list, n, args, right ? 2 : 1, -1, &plain);
        // At this point free_cost can only come from a template, and <= lets the ordinary function
        // win a tie with it. The -1 passed above stands where a member call passes its object's
        // qualifiers.
        if (c >= 0 && (free_cost < 0 || c <= free_cost)) {
            free_cost = c;
            free_fn = plain;
        }
    }
    if (class_object(left) || class_object(right)) {
        AttrRecord args[2];
        args[0] = *left;
        if (right)
            args[1] = *right;
        int n = operator_namespace_candidates(ctx, args, right ? 2 : 1, name, list, ZK_OVERLOAD_MAX);
        int32_t scoped = 0;
        int c = n ? cheapest(ctx, list, n, args, right ? 2 : 1, -1, &scoped) : -1;
        // Strict this time: a function found through the operands' namespaces has to be cheaper
        // than what was already found, not equal to it.
        if (c >= 0 && (free_cost < 0 || c < free_cost)) {
            free_cost = c;
            free_fn = scoped;
        }
    }
    // The member wins a tie: costs 2 and 2 choose the member, 2 for the member and 1 for the free
    // function choose the free one.
    if (member_cost >= 0 && (free_cost < 0 || member_cost <= free_cost)) {
        *chosen = member;
        return ZK_OPERATOR_MEMBER;
    }
    if (free_cost >= 0) {
        *chosen = free_fn;
        return ZK_OPERATOR_FREE;
    }
    return 0;
}

static void put_bytes(CompileContext* ctx, ByteBuffer* b, const void* p, int32_t n)
{
    if (n > 0 && ir_room(ctx, b, n + ZK_IR_ROOM)) {
        memcpy(b->data + b->length, p, (size_t)n);
        b->length += n;
    }
}

static void put_char(CompileContext* ctx, ByteBuffer* b, char c)
{
    put_bytes(ctx, b, &c, 1);
}

// Writes one token that carries a value: the marker byte, then the four bytes of v, copied because
// the position in the buffer need not be aligned.
static void put_word(CompileContext* ctx, ByteBuffer* b, int marker, int32_t v)
{
    char w[ZK_TOK_WORD_SIZE];
    w[0] = (char)marker;
    memcpy(w + 1, &v, 4);
    put_bytes(ctx, b, w, ZK_TOK_WORD_SIZE);
}

static void put_group(CompileContext* ctx, ByteBuffer* b, const char* text, int32_t from, int32_t to)
{
    // The parentheses keep the operand whole: without them the dot after a + b would bind to b
    // alone, and a comma in the operand would split it into two arguments.
    put_char(ctx, b, '(');
    put_bytes(ctx, b, text + from, to - from);
    put_char(ctx, b, ')');
}

// Compiles the tokens built in t (freed here) as one primary expression,
// outside any statement expression; the current line is kept.
static int compile_built_tokens(CompileContext* ctx, ByteBuffer* code, int32_t* frame, ByteBuffer* t,
                                AttrRecord* result)
{
    char zeros[ZK_TOKEN_TAIL_ZEROS] = { 0 };
    // The zeros lie behind the tokens for the scanner, and the end passed to the compile leaves
    // them out.
    put_bytes(ctx, t, zeros, ZK_TOKEN_TAIL_ZEROS);
    if (!t->data)
        return ZK_LEVEL_ERROR;
    int line = ctx->current_line;
    int saved_statement = ctx->statement_expression;
    ctx->statement_expression = 0;
    int32_t p = 0;
    int lr = compile_unary_primary(ctx, code, t->data, &p, t->length - ZK_TOKEN_TAIL_ZEROS, frame, result);
    ctx->statement_expression = saved_statement;
    ctx->current_line = line;
    free(t->data);
    return lr;
}

int32_t user_operator_call_open(const UserOperands* o)
{
    // Where the call's opening parenthesis stands in the text that user_operator_compile builds
    // for a member: a left text of 5 bytes gives 8 plus the function's word. It must change
    // together with that layout.
    return 1 + (o->left_to - o->left_from) + 1 + 1 + ZK_TOK_WORD_SIZE;  // "(left)." and the function
}

int user_operator_compile(CompileContext* ctx, ByteBuffer* code, int32_t* frame, char* text, int form,
                          int32_t chosen, const UserOperands* o, AttrRecord* result)
{
    ByteBuffer t = { NULL, 0, 0 };
    // A postfix operator has no right text but still passes an argument, so it counts as having a
    // right operand.
    bool right = o->right_to > o->right_from || o->postfix;
    if (form == ZK_OPERATOR_MEMBER) {
        put_group(ctx, &t, text, o->left_from, o->left_to);
        put_char(ctx, &t, '.');
        put_word(ctx, &t, ZK_TOK_SYMBOL, chosen);
        put_char(ctx, &t, '(');
        // The int 0 selects the postfix overload, x.operator++(0). Other right text goes in
        // without parentheses of its own, so its top-level commas separate arguments; the free
        // form below groups it into one.
        if (o->postfix)
            put_word(ctx, &t, ZK_TOK_INT, 0);
        else if (right)
            put_bytes(ctx, &t, text + o->right_from, o->right_to - o->right_from);
        put_char(ctx, &t, ')');
    } else {
        put_word(ctx, &t, ZK_TOK_SYMBOL, chosen);
        put_char(ctx, &t, '(');
        put_group(ctx, &t, text, o->left_from, o->left_to);
        if (right) {
            put_char(ctx, &t, ',');
            if (o->postfix)
                put_word(ctx, &t, ZK_TOK_INT, 0);
            else
                put_group(ctx, &t, text, o->right_from, o->right_to);
        }
        put_char(ctx, &t, ')');
    }
    return compile_built_tokens(ctx, code, frame, &t, result);
}

// Has to run before the operands are compiled: what is added after it is what user_operator_rewind
// removes.
void user_operator_mark_take(CompileContext* ctx, const ByteBuffer* code, UserOperatorMark* m)
{
    m->code_start = code->length;
    for (int i = 0; i < ZK_DEFER_COUNT; i++)
        m->deferred[i] = ctx->deferred[i].length;
    m->temps = temp_object_mark(ctx);
    m->false_count = ctx->false_count;
    m->true_count = ctx->true_count;
    // Not restored by the rewind; user_operator_apply and user_operator_try compare it to see
    // whether an operand already failed.
    m->errors = ctx->error_count;
}

// Everything compiled since the mark is taken back: the operands are compiled again as the call's.
void user_operator_rewind(CompileContext* ctx, ByteBuffer* code, const UserOperatorMark* m)
{
    // Only the length goes back; the buffer keeps its memory, and the call's code overwrites what
    // was there.
    code->length = m->code_start;
    for (int i = 0; i < ZK_DEFER_COUNT; i++)
        deferred_take_back(ctx, i, m->deferred[i]);
    temp_object_release(ctx, m->temps);
    ctx->false_count = m->false_count;
    ctx->true_count = m->true_count;
}

int user_operator_apply(CompileContext* ctx, ByteBuffer* code, int32_t* frame, char* text, int op_code,
                        const UserOperatorMark* m, const UserOperands* o, AttrRecord* left, int left_level,
                        AttrRecord* right, int right_level)
{
    // After an error in an operand no operator is looked for, since its type may mean nothing and
    // a second compile could repeat the message.
    if (ctx->error_count != m->errors || !(user_operator_operand(ctx, left) || user_operator_operand(ctx, right)))
        return -1;
    AttrRecord l = *left, r;
    // The costs are worked out on copies whose value class reflects how each operand was compiled.
    // The caller's records stay as they were, so after -1 the built-in operator can use them.
    l.value_class = left_level == ZK_LEVEL_ADDRESS ? ZK_VALUE_TO_LOAD : (uint8_t)left_level;
    if (right) {
        r = *right;
        r.value_class = right_level == ZK_LEVEL_ADDRESS ? ZK_VALUE_TO_LOAD : (uint8_t)right_level;
    }
    int32_t chosen = 0;
    int form = user_operator_choose(ctx, op_code, &l, right ? &r : NULL, &chosen);
    if (!form)
        return -1;
    // From here on there is no way back to the built-in operator. Without the rewind the operands'
    // code would stand twice, and their side effects would happen twice.
    user_operator_rewind(ctx, code, m);
    int lr = user_operator_compile(ctx, code, frame, text, form, chosen, o, left);
    // An operator that returns a reference yields the object itself, so that the result can be
    // assigned to or used as the next left operand.
    reference_to_object(left, &lr);
    return lr;
}

// Compiles the right operand once on trial to learn its type, then lets user_operator_apply
// decide. On success *pos stands behind the right operand; on -1 it is back at its start, so the
// caller can compile that operand normally.
int user_operator_try(CompileContext* ctx, ByteBuffer* code, int32_t* frame, char* text, int32_t* pos, int32_t end,
                      int op_code, const UserOperatorMark* m, int32_t left_from, int32_t op_pos, int32_t length,
                      AttrRecord* left, int left_level, UserOperandLevel next)
{
    if (!user_operator_operand(ctx, left) || ctx->error_count != m->errors)
        return -1;
    // The right operand's type from a trial that leaves no code and no message.
    int report = ctx->report_mode, line = ctx->current_line;
    uint32_t errors = ctx->error_count;
    int32_t lengths[ZK_DEFER_COUNT];
    for (int k = 0; k < ZK_DEFER_COUNT; k++)
        lengths[k] = ctx->deferred[k].length;
    int temps = temp_object_mark(ctx);
    int32_t false_count = ctx->false_count, true_count = ctx->true_count;
    ctx->report_mode = ZK_REPORT_NONE;
    // The trial gets its own frame counter and code buffer, so it takes no slots from the caller's
    // frame and adds nothing to the caller's code.
    int32_t right_from = *pos, scratch_frame = 0;
    ByteBuffer scratch = { NULL, 0, 0 };
    AttrRecord right;
    memset(&right, 0, sizeof right);
    int saved_statement = ctx->statement_expression;
    // The operand is not a whole statement here, so the flag is cleared for the trial and restored
    // after it.
    ctx->statement_expression = 0;
    int rr = next(ctx, &scratch, text, pos, end, &scratch_frame, &right);
    ctx->statement_expression = saved_statement;
    free(scratch.data);
    // Must be read before the error count is put back below, or a failed trial would look like a
    // good one.
    bool failed = ctx->error_count != errors;
    for (int k = 0; k < ZK_DEFER_COUNT; k++)
        deferred_take_back(ctx, k, lengths[k]);
    temp_object_release(ctx, temps);
    ctx->false_count = false_count;
    ctx->true_count = true_count;
    ctx->report_mode = report;
    ctx->error_count = errors;
    ctx->current_line = line;
    int lr = -1;
    if (!failed && rr != ZK_LEVEL_ERROR) {
        reference_to_object(&right, &rr);
        // The left text ends where the operator starts, and the right text starts behind it: with
        // op_pos 15 and length 2 the right operand begins at 17 and runs to where the trial
        // stopped.
        UserOperands o = { left_from, op_pos, op_pos + length, *pos, false };
        lr = user_operator_apply(ctx, code, frame, text, op_code, m, &o, left, left_level, &right, rr);
    }
    if (lr < 0) {
        *pos = right_from;
        ctx->current_line = line;
    }
    return lr;
}

// An int 0 as the operand record of a postfix operator's extra argument.
void user_operator_postfix_arg(AttrRecord* a)
{
    // Clearing the record also makes its constant 0. As a right operand it makes the choice see
    // one argument, which sets x++ apart from ++x.
    memset(a, 0, sizeof *a);
    a->kind = a->type_code = ZK_TC_INT;
    a->size = 4;
    a->value_class = ZK_LEVEL_CONSTANT;
}

// Returns the position of the bracket that closes the one at pos, or -1 if the text ends first. In
// (a[1]) the depth goes 1, 2, 1, 0, and the last parenthesis is returned. Bracket kinds share one
// depth and are not compared with each other.
int32_t matching_close(CompileContext* ctx, const char* text, int32_t pos, int32_t end)
{
    // Reading tokens can move the current line, and this is only a look ahead, so both ways out
    // put it back.
    int line = ctx->current_line;
    int depth = 0;
    char c = 0;
    for (int32_t p = pos; p < end;) {
        p = ZK_compile_get_nextchar(ctx, text, p, end, &c);
        if (p >= end)
            break;
        if (c == '(' || c == '[' || c == '{') {
            depth++;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) {
                ctx->current_line = line;
                return p;
            }
        }
        // Steps over the whole token, since a byte inside a token's value could equal a bracket
        // character.
        p += zk_marker_size((uint8_t)text[p]);
    }
    ctx->current_line = line;
    return -1;
}

// A reference is stored as one extra pointer level: int& has level 1 and int*& has level 2.
// Callers subtract that level to get the object's own type.
static bool reference_level(uint32_t flags, int pointer_level)
{
    return (flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) && pointer_level > 0;
}

// The conversion function of a class object's class for a scalar target: one whose
// result is the target's type (the target's qualifiers first, then one that keeps the
// target's const), else one of any arithmetic kind (or pointer for a pointer).
int32_t class_conversion_function(CompileContext* ctx, const AttrRecord* v, const AttrRecord* target)
{
    if (!user_operator_operand(ctx, v) || !target)
        return 0;
    // A class is reached only through a conversion that returns a reference to it (Node& = holder).
    bool class_target = zk_is_class_kind(target->type_code) &&
                        target->pointer_level == (reference_level(target->flags, target->pointer_level) ? 1 : 0);
    // A class wanted by value is not handled here; the caller keeps the object as it is.
    if (zk_is_class_kind(target->kind) || (class_target && !target->pointer_level))
        return 0;
    // The conversion functions of a class share one name whatever they return, so the loop below
    // has to tell them apart by result type.
    int name = ctx->operator_names[ZK_OPC_CONVERSION];
    int cls = v->type_symbol;
    if (!name || !class_member_lookup(ctx, &cls, name, ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS))
        return 0;
    int32_t list[ZK_OVERLOAD_MAX];
    int n = class_members_named(ctx, cls, name, list, ZK_OVERLOAD_MAX);
    // A reference (of the target or of a conversion's result) is the object it names.
    int target_level = target->pointer_level - (reference_level(target->flags, target->pointer_level) ? 1 : 0);
    bool want_pointer = target_level > 0 || (target->kind == ZK_TC_POINTER && !target_level && !target->pointer_level);
    bool const_object = qualifier_const_object(v);
    // Lower is better. RANK_NONE is worse than any real candidate, so the first one that qualifies
    // is accepted.
    enum { RANK_SAME_QUALIFIERS, RANK_KEEPS_CONST, RANK_SAME_TYPE, RANK_NEAR, RANK_NONE };
    int32_t best = 0;
    int best_rank = RANK_NONE;
    for (int i = 0; i < n; i++) {
        SymbolRecord* f = zk_sym(ctx, list[i]);
        // A const object can only call const member functions.
        if (const_object && !(f->flags & ZK_SF_CONST_MEMBER))
            continue;
        int level = f->pointer_level - (reference_level(f->flags, f->pointer_level) ? 1 : 0);
        if (class_target) {
            // Only a reference result counts for a class, hence no level left but a pointer_level
            // that is not 0. The first one that names the same class is taken without ranking.
            if (zk_is_class_kind(f->type_code) && !level && f->pointer_level &&
                class_of_type_name(ctx, f->type) == class_of_type_name(ctx, target->type_symbol))
                return list[i];
            continue;
        }
        bool pointer = level > 0;
        // Pointer and arithmetic results do not mix, except that a pointer may serve a bool
        // target: operator char*() can answer a condition. It stays at RANK_NEAR, so an operator
        // bool() is preferred.
        if (pointer != want_pointer && !(pointer && !target_level && target->type_symbol == ZK_TS_BOOL))
            continue;
        int rank = RANK_NEAR;
        // The XOR leaves the bits in which the two differ, so a result that differs from the
        // target in signedness alone is no exact match and stays at RANK_NEAR.
        if (f->type_code == target->type_code && level == target_level && f->type == target->type_symbol &&
            !((f->flags ^ target->flags) & (ZK_SF_LONG | ZK_SF_SIGNED))) {
            rank = RANK_SAME_TYPE;
            if (pointer) {
                AttrRecord r;
                memset(&r, 0, sizeof r);
                ZK_compile_parapos_to_pattr(ctx, list[i], &r, 0);
                // For pointers the qualifiers matter as well: equal ones rank best, then those the
                // target can accept, then the bare type match.
                if (qualifier_levels(r.qualifiers) == qualifier_levels(target->qualifiers))
                    rank = RANK_SAME_QUALIFIERS;
                else if (qualifiers_compatible(target, &r))
                    rank = RANK_KEEPS_CONST;
            } else {
                rank = RANK_SAME_QUALIFIERS;
            }
        }
        // Strict, so among equal ranks the first function in the list is kept.
        if (rank < best_rank) {
            best = list[i];
            best_rank = rank;
        }
    }
    return best;
}

// Emits the call of the conversion function directly, with the object's address as its only
// argument. Without a fitting function, or without a frame to hold the temporary, v and lr come
// back unchanged.
int class_to_scalar(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* v, int lr,
                    const AttrRecord* target)
{
    if (lr != ZK_LEVEL_ADDRESS || !frame)
        return lr;
    int32_t conv = class_conversion_function(ctx, v, target);
    if (!conv)
        return lr;
    // The object's address waits in a temporary: no call stands inside the call's opening.
    if (ir_last_tag(code) == ZK_IR_STRUCT_VALUE && code->length >= ZK_IR_LEN_WORD &&
        (uint8_t)code->data[code->length - ZK_IR_LEN_WORD] == ZK_IR_STRUCT_VALUE)
        code->length -= ZK_IR_LEN_WORD;
    int32_t slot = ir_temp_slot(ctx, code, frame);
    ir_byte(ctx, code, ZK_IR_CALL_OPEN);
    ir_push_varref(ctx, code, slot);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
    ir_arg_item(ctx, code, ZK_IR_AK_POINTER);
    ir_item32(ctx, code, ZK_IR_FUNC_ADDR, ZK_compile_get_defpos(ctx, conv));
    // Without this flag check_unused_symbols could report a conversion function that is only
    // called implicitly.
    zk_sym(ctx, conv)->flags |= ZK_SF_USED;
    // The next call fills v from the function's symbol, so the operand's own code pointer is kept
    // across it.
    ByteBuffer* own = v->code;
    ZK_compile_parapos_to_pattr(ctx, conv, v, 0);
    v->code = own;
    v->symbol = conv;
    int level = ir_emit_call(ctx, code, ctx->target.pointer_size, -1, -1, 0, v, -1, 0);
    // Until the call is emitted v describes the function; from here on it describes the result, so
    // the function's marks and symbol are removed.
    v->flags &= ~(ZK_SF_FUNCTION | ZK_SF_CONST_MEMBER);
    v->symbol = 0;
    v->value_class = 0;
    // A result without pointer levels takes its kind from its type code, as an ordinary scalar has
    // it.
    if (v->pointer_level == 0)
        v->kind = v->type_code;
    level = level ? level : ZK_LEVEL_VALUE;
    reference_to_object(v, &level);  // operator int&(): the object it returns
    return level;
}

// Binds a class object to a reference. A conversion function is used only when the object is
// neither of the wanted class nor derived from it, and not in C mode.
int class_to_reference(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* v, int lr,
                       const AttrRecord* target)
{
    if (lr != ZK_LEVEL_ADDRESS || !user_operator_operand(ctx, v) || ctx->settings.c_mode_depth)
        return lr;
    if (zk_is_class_kind(target->type_code)) {
        int32_t want = class_of_type_name(ctx, target->type_symbol), have = class_of_type_name(ctx, v->type_symbol);
        if (want == have || is_base_of(ctx, have, want))
            return lr;  // the object itself, or its base's part
    }
    return class_to_scalar(ctx, code, frame, v, lr, target);
}

int class_to_truth(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* v, int lr)
{
    if (lr != ZK_LEVEL_ADDRESS || !user_operator_operand(ctx, v))
        return lr;
    AttrRecord truth;
    memset(&truth, 0, sizeof truth);
    truth.kind = truth.type_code = ZK_TC_UCHAR;
    // The bool type symbol is what lets class_conversion_function accept a pointer result for a
    // condition.
    truth.type_symbol = ZK_TS_BOOL;
    truth.size = 1;
    return class_to_scalar(ctx, code, frame, v, lr, &truth);
}

// One operand's text, through its conversion function when it has one: ((x).conv()).
static void put_operand(CompileContext* ctx, ByteBuffer* t, const char* text, int32_t from, int32_t to, int32_t conv)
{
    // Without a conversion the operand is only grouped, so one call can convert the left side, the
    // right side or both.
    if (!conv) {
        put_group(ctx, t, text, from, to);
        return;
    }
    put_char(ctx, t, '(');
    put_group(ctx, t, text, from, to);
    put_char(ctx, t, '.');
    put_word(ctx, t, ZK_TOK_SYMBOL, conv);
    put_char(ctx, t, '(');
    put_char(ctx, t, ')');
    put_char(ctx, t, ')');
}

int converted_operands_compile(CompileContext* ctx, ByteBuffer* code, int32_t* frame, char* text,
                               const UserOperands* o, int32_t left_conv, int32_t right_conv, AttrRecord* result)
{
    ByteBuffer t = { NULL, 0, 0 };
    // The outer parentheses make the binary expression one primary, which is all that
    // compile_built_tokens reads. For h + 1 with a conversion on the left the text becomes
    // (((h).conv())+(1)).
    put_char(ctx, &t, '(');
    put_operand(ctx, &t, text, o->left_from, o->left_to, left_conv);
    // The operator is copied from the source text, as whatever stands between the two operands.
    put_bytes(ctx, &t, text + o->left_to, o->right_from - o->left_to);
    put_operand(ctx, &t, text, o->right_from, o->right_to, right_conv);
    put_char(ctx, &t, ')');
    return compile_built_tokens(ctx, code, frame, &t, result);
}
