// A small double of the expression compiler for the statement tests: names,
// int numbers, calls, and one binary operator of =, <, + or - per
// expression. It writes real items, so the statement code around it can be
// checked item by item; it keeps no jump lists (a condition is a bare compare).
#include <string.h>
#include <map>
#include <string>

#include "statements_support.h"
#include "zkinternal.h"

// Turns token text into IR items and lets the statement code link without the real expression
// compiler. The comma and assignment entry points both run expression, which takes its operands
// from primary; primary goes back to the comma entry for a parenthesis and to call for a function
// name followed by '('. They share the text position, which moves past what was read, and the code
// buffer, which is appended to. The returned level says whether the operand is finished or is an
// address that value_of still has to load. Many of the remaining functions just give a fixed
// answer.
std::map<std::string, int32_t> seen_addresses;

static void put8(ByteBuffer* b, int v)
{
    // Room is asked for before data is touched; no single write in these helpers is longer than 4
    // bytes.
    zk_buffer_reserve(b, 16, 4096);
    b->data[b->length++] = (char)v;
}
static void put32(ByteBuffer* b, int32_t v)
{
    zk_buffer_reserve(b, 16, 4096);
    // Copied bytewise because the word follows a one-byte tag and so has no alignment to rely on.
    memcpy(b->data + b->length, &v, 4);
    b->length += 4;
}
// The tag stands at both ends, so an item can be recognised from its last byte too, which
// ir_branch_on_value depends on. A word item takes 1 + 4 + 1 = 6 bytes.
static void word_item(ByteBuffer* b, int tag, int32_t v)
{
    put8(b, tag);
    put32(b, v);
    put8(b, tag);
}

// Moves *pos up to the next character but not over it, so a caller that accepts the character has
// to advance by itself. At the end of the text the result is 0, which matches none of the
// operators or brackets.
static char peek(CompileContext* ctx, char* text, int32_t* pos, int32_t end)
{
    char c = 0;
    *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
    return *pos >= end ? 0 : c;
}

// The item holds 32 bits, so only the low half of a wider constant is written.
static void push_constant(ByteBuffer* code, AttrRecord* a)
{
    word_item(code, ZK_IR_INT32, (int32_t)a->constant);
}

// A constant's push item already stands in the code; an address is loaded.
static void value_of(CompileContext* ctx, ByteBuffer* code, AttrRecord* a, int level)
{
    if (level == ZK_LEVEL_ADDRESS)
        ir_load_value(ctx, a, code);
}

// Declared ahead because call and primary use each other: an argument may itself be a call.
static int primary(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end, AttrRecord* a);
static void push_varref(ByteBuffer* code, int32_t id);

// A call: arguments are primaries; the callee is recorded as needed.
static int call(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end, int32_t s,
                AttrRecord* a)
{
    (*pos)++;
    // Opens the call before any argument code, so nested calls keep their items between the outer
    // opening and the outer call item.
    put8(code, ZK_IR_CALL_OPEN);
    // An argument list without ')' leaves the loop by the second test, as peek gives 0 at the end.
    while (peek(ctx, text, pos, end) != ')' && *pos < end) {
        AttrRecord arg;
        int level = primary(ctx, code, text, pos, end, &arg);
        if (!level)
            return ZK_LEVEL_ERROR;
        // The load has to come before the argument item, which closes the value on top of the
        // stack.
        value_of(ctx, code, &arg, level);
        // An argument item is five bytes: the tag, the kind, two zero bytes and the tag again.
        put8(code, ZK_IR_ARG);
        put8(code, ZK_IR_AK_32);
        put8(code, 0);
        put8(code, 0);
        put8(code, ZK_IR_ARG);
        if (peek(ctx, text, pos, end) == ',')
            (*pos)++;
    }
    (*pos)++;
    int32_t callee = ZK_compile_get_defpos(ctx, s);
    put8(code, ZK_IR_CALL);
    put32(code, callee);
    // These fill the item to 20 bytes: tag, 4 bytes of callee, 14 zeros, tag. A reader finds the
    // callee word one byte after the item's start.
    for (int i = 0; i < 14; i++)
        put8(code, 0);
    put8(code, ZK_IR_CALL);
    ZK_compile_parapos_to_pattr(ctx, s, a, 0);
    // Cleared after the attributes are filled in, so the value of a call does not carry the
    // function's symbol.
    a->symbol = 0;
    return ZK_LEVEL_VALUE;
}

static int primary(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end, AttrRecord* a)
{
    // Fields that a branch below does not set read as 0, also when the result is ZK_LEVEL_ERROR.
    memset(a, 0, sizeof *a);
    char c = peek(ctx, text, pos, end);
    // The cast lets a token code above 0x7F match where char is signed.
    if ((unsigned char)c == ZK_TOK_INT) {
        a->kind = a->type_code = ZK_TC_INT;
        // A number token is its code byte and a 4-byte value: the value is read at +1 and the
        // position moves by 5.
        a->constant = zk_ir_read32(text + *pos + 1);
        *pos += 5;
        push_constant(code, a);
        return ZK_LEVEL_CONSTANT;
    }
    if (c == '(') {
        (*pos)++;
        uint8_t stop = 0;
        // The inner level is passed on unchanged, so (a) is still an address and can stand left of
        // '='.
        int level = compile_comma_expr(ctx, code, text, pos, end, NULL, a, &stop, 0);
        if (peek(ctx, text, pos, end) == ')')
            (*pos)++;
        return level;
    }
    if ((unsigned char)c != ZK_TOK_NAME)
        return ZK_LEVEL_ERROR;
    int name = zk_ir_read32(text + *pos + 1);
    *pos += 5;
    // The lookup works on a copy, which it may overwrite with ZK_NAME_NOT_FOUND; name is still
    // needed for the spelling and the message.
    int id = name;
    int32_t s = ZK_compile_get_variablename(ctx, &id, 2);
    char buf[64];
    int n = ZK_compile_get_name_varpos(ctx, name, buf, sizeof buf, 0);
    // A length of zero or less gives an empty string instead of a huge size.
    std::string text_name(buf, (size_t)(n > 0 ? n : 0));
    if (id == ZK_NAME_NOT_FOUND) {
        ZK_compile_err(ZK_MSG_UNDECLARED, ctx, ZK_NAME_NOT_FOUND, name, 0, 0, -1);
        return ZK_LEVEL_ERROR;
    }
    // Noted before functions and variables part ways, so both are recorded. A spelling used for
    // two symbols keeps the address of the later use.
    seen_addresses[text_name] = zk_sym(ctx, s)->address;
    if (zk_sym(ctx, s)->flags & ZK_SF_FUNCTION) {
        if (peek(ctx, text, pos, end) == '(')
            return call(ctx, code, text, pos, end, s, a);
        // A function name without '(' writes no code; the flag tells the caller what it got, and
        // the value level keeps value_of from adding a load.
        ZK_compile_parapos_to_pattr(ctx, s, a, 0);
        a->flags |= ZK_SF_FUNCTION;
        return ZK_LEVEL_VALUE;
    }
    ZK_compile_parapos_to_pattr(ctx, s, a, 0);
    // Only the address is pushed. The load waits for the user of the operand, because a store
    // needs the address itself.
    push_varref(code, zk_sym(ctx, s)->address);
    return ZK_LEVEL_ADDRESS;
}

// Reads one primary and at most one operator. In a + b + c the second '+' is left unread and comes
// back in stop. Only the right side of '=' recurses, so a = b = 3 and a = b + 1 are read whole.
static int expression(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                      AttrRecord* result, uint8_t* stop)
{
    // Remembered so that the code of two folded constants can be cut off again.
    int start = code->length;
    int level = primary(ctx, code, text, pos, end, result);
    char c = peek(ctx, text, pos, end);
    if (level && (c == '=' || c == '<' || c == '+' || c == '-')) {
        (*pos)++;
        // The left value is loaded before any code of the right side, which keeps the operands in
        // order; for '=' the address stays for the store.
        if (c != '=')
            value_of(ctx, code, result, level);
        int right_start = code->length;
        AttrRecord right;
        int r = c == '=' ? expression(ctx, code, text, pos, end, &right, NULL)
                         : primary(ctx, code, text, pos, end, &right);
        if (!r)
            return ZK_LEVEL_ERROR;
        (void)right_start;
        // For 2 + 3 the code holds two push items of 6 bytes each; it is cut back to start and a
        // single push of 5 replaces them. The level stays constant, so the result can be folded
        // again by an outer operator, as in (2 + 3) - 1.
        if (c != '=' && level == ZK_LEVEL_CONSTANT && r == ZK_LEVEL_CONSTANT) {
            result->constant = c == '<' ? result->constant < right.constant
                               : c == '+' ? result->constant + right.constant
                                          : result->constant - right.constant;
            code->length = start;
            push_constant(code, result);
        } else if (c == '=') {
            value_of(ctx, code, &right, r);
            put8(code, ZK_IR_STORE32);
            // No longer an address, so a chained assignment does not load the stored value again.
            // The result keeps the type of the left side.
            level = ZK_LEVEL_VALUE;
        } else {
            value_of(ctx, code, &right, r);
            // The operator is a single byte and the last one written, so ir_branch_on_value finds
            // the compare at the end of the code.
            put8(code, c == '<' ? ZK_IR_LT32 : c == '+' ? ZK_IR_ADD32 : ZK_IR_SUB32);
            result->kind = result->type_code = ZK_TC_INT;
            level = ZK_LEVEL_VALUE;
        }
    }
    // The ending character is reported but not consumed; nested right sides pass NULL.
    if (stop)
        *stop = (uint8_t)peek(ctx, text, pos, end);
    return level;
}

// A comma is no operator here: it ends the expression and is handed back in stop.
int compile_comma_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                       int32_t* frame, AttrRecord* result, uint8_t* stop, int32_t keep)
{
    (void)frame, (void)keep;
    return expression(ctx, code, text, pos, end, result, stop);
}

int compile_assignment_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                            int32_t* frame, AttrRecord* result, uint8_t* stop, int32_t keep)
{
    (void)frame, (void)keep;
    return expression(ctx, code, text, pos, end, result, stop);
}

// Reads no operator, so in a + b the position stays at the '+'.
int compile_unary_primary(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                          int32_t* frame, AttrRecord* result)
{
    (void)frame;
    return primary(ctx, code, text, pos, end, result);
}

// Ends a condition with a branch and returns the position of its 4-byte target, written as 0 for
// the caller to fill in. The branch item has no sense of its own, so the jump on false is made by
// turning the compare before it around.
int32_t ir_branch_on_value(CompileContext* ctx, ByteBuffer* code, AttrRecord* a, int when_true)
{
    (void)ctx, (void)a;
    // The last byte names the last item, as operators are one byte and longer items end in their
    // tag. Empty code gives -1.
    int last = code->length ? (uint8_t)code->data[code->length - 1] : -1;
    if (!zk_ir_is_compare(last)) {
        // A plain value such as n becomes n != 0, so there is a compare to branch on.
        word_item(code, ZK_IR_INT32, 0);
        put8(code, ZK_IR_NE32);
        last = ZK_IR_NE32;
    }
    // Overwrites the compare in place: when the jump is wanted on false, a < b is replaced by its
    // opposite from the table, indexed from the first compare tag.
    if (!when_true)
        code->data[code->length - 1] = (char)cond_negate_table[last - ZK_IR_COMPARE_FIRST];
    put8(code, ZK_IR_BRANCH);
    int field = code->length;
    put32(code, 0);
    put8(code, ZK_IR_BRANCH);
    return field;
}

void patch_true_list_here(CompileContext*, ByteBuffer*, int32_t, int32_t) {}
void patch_jump_lists(CompileContext*, ByteBuffer*, int32_t, int32_t, int32_t) {}
void patch_true_list_negate(CompileContext*, ByteBuffer*, int32_t, int32_t, int32_t) {}
void patch_false_list_to(CompileContext*, ByteBuffer*, int32_t, int32_t, int32_t) {}
int32_t jumplists_to_slot(CompileContext*, ByteBuffer*, int32_t, int32_t, int32_t*) { return 0; }
void jump_list_add(CompileContext*, int, int32_t) {}
// Only the code position is recorded; the other marks stay zero.
void deferred_mark(CompileContext*, ByteBuffer* code, DeferredMarks* marks)
{
    memset(marks, 0, sizeof *marks);
    marks->code_position = code->length;
}
void deferred_flush(CompileContext*, ByteBuffer*, const DeferredMarks*, int) {}
void deferred_take_back(CompileContext* ctx, int buffer, int32_t length)
{
    // Only ever shortens: with 8 bytes held, 3 cuts to 3, while 12 or a negative length changes
    // nothing.
    if (length >= 0 && length < ctx->deferred[buffer].length)
        ctx->deferred[buffer].length = length;
}
void deferred_flush_keep_branch(CompileContext*, ByteBuffer*, const DeferredMarks*) {}

void ir_discard_result(CompileContext*, ByteBuffer* code, AttrRecord*, int level)
{
    // A constant or an unloaded address takes a stack entry just as a value does, so both are
    // popped as well; after an error nothing is.
    if (level != ZK_LEVEL_ERROR)
        put8(code, ZK_IR_POP);
}

void ir_load_value(CompileContext*, AttrRecord* a, ByteBuffer* code)
{
    // Pointers are loaded with 64 bits and every other kind with 32.
    put8(code, a->kind == ZK_TC_POINTER ? ZK_IR_LOAD64 : ZK_IR_LOAD32);
}

// A four-byte item: the tag, both kinds and the tag again. It is written even when the kinds are
// equal.
void ir_convert(CompileContext*, ByteBuffer* code, int from, int to)
{
    put8(code, ZK_IR_CONVERT);
    put8(code, from);
    put8(code, to);
    put8(code, ZK_IR_CONVERT);
}


static void push_varref(ByteBuffer* code, int32_t id)
{
    // Compared unsigned, so an id with the top bit set counts as large and not as negative. The
    // parameter range lies above the local one and must be tested first, since its ids would pass
    // the local test too.
    uint32_t u = (uint32_t)id;
    if (u >= ZK_SLOT_PARAM)
        word_item(code, ZK_IR_PARAM_SLOT, (int32_t)(u & ZK_IR_PARAM_BITS));
    else if (u >= ZK_SLOT_LOCAL)
        word_item(code, ZK_IR_LOCAL_SLOT, (int32_t)(u & ZK_IR_LOCAL_BITS));
    else
        word_item(code, ZK_IR_STATIC, id);
}

void ir_widen_constant(CompileContext* ctx, ByteBuffer* code, AttrRecord* a)
{
    // The pushed constant is left as it is and a conversion follows it; the record's kind is then
    // changed to match the stack.
    ir_convert(ctx, code, a->kind, ZK_TC_INT64);
    a->kind = ZK_TC_INT64;
}

void warn_uninit_use(CompileContext*, AttrRecord*) {}
int check_return_value(CompileContext*, AttrRecord*, AttrRecord*, int) { return 0; }
// Gives 0 when the four fields agree and 1 when one differs, in the manner of memcmp. Flags and
// constants do not count.
int type_attr_equal(CompileContext*, const AttrRecord* a, const AttrRecord* b, int*)
{
    return a->type_code != b->type_code || a->pointer_level != b->pointer_level ||
           a->type_symbol != b->type_symbol || a->type_link != b->type_link;
}
void ir_store_convert(CompileContext* ctx, ByteBuffer* code, AttrRecord* dest, AttrRecord* value, int32_t*, int)
{
    // Writes the conversion but no store item, and leaves the value's kind unchanged.
    ir_convert(ctx, code, value->kind, dest->kind);
}

// The range-based for is not reached by these tests.
int32_t ir_temp_slot(CompileContext*, ByteBuffer*, int32_t*) { return 0; }
void ir_push_add_imm(CompileContext*, ByteBuffer*, int64_t) {}
void ir_update_var_by_const(CompileContext*, ByteBuffer*, int32_t, int64_t, int) {}
int32_t array_operand_element_size(CompileContext*, const AttrRecord*) { return 1; }
void ir_push_varref(CompileContext*, ByteBuffer*, int32_t) {}
void ir_store_typed(CompileContext*, ByteBuffer*, AttrRecord*, const char*, int32_t, int) {}

// Looks at the constant alone, so the caller must already know that the operand is one.
int const_truth(const AttrRecord* a)
{
    return a->constant != 0;
}

// The initialisers' stores: the double takes the value and the address and stores nothing.
void load_operand(CompileContext*, ByteBuffer*, AttrRecord*, int* result)
{
    // Other levels pass unchanged, so an error stays an error; result may be null.
    if (result && *result == ZK_LEVEL_ADDRESS)
        *result = ZK_LEVEL_VALUE;
}
int compile_assign_op(CompileContext*, ByteBuffer*, int32_t, AttrRecord*, AttrRecord*, int, int32_t*, int32_t* done,
                      const char*, int32_t, int32_t)
{
    if (done)
        *done = 0;
    return 0;
}
// The link step scans the static initialisers for calls; the double has none to bind.
int32_t ir_scan_calls(CompileContext*, const ByteBuffer*, int32_t, int32_t)
{
    return 0;
}

// What the class-object code of the statement compiler reaches in the
// expression compiler; these tests declare no class objects.
int32_t alloc_slot(CompileContext*, ByteBuffer*, int32_t*, int32_t) { return 0; }
int check_operand_conversion(CompileContext*, AttrRecord*, AttrRecord*, ByteBuffer*, int32_t*, int value_result, int,
                             int)
{
    // The caller's own level comes back, as if no conversion had been needed.
    return value_result;
}
int32_t compile_call_args(CompileContext*, char*, int32_t*, int32_t, int32_t*, ByteBuffer*, int32_t, uint8_t*, int,
                          int*, int*, int*, const char*, int32_t)
{
    return 0;
}
// Like peek, but the character comes back unsigned, so a token code above 0x7F is not negative; 0
// means the end.
int expr_next_marker(CompileContext* ctx, const char* text, int32_t* pos, int32_t end)
{
    char c = 0;
    *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
    return *pos >= end ? 0 : (unsigned char)c;
}
int function_parameters(CompileContext*, int32_t, int32_t*, int) { return 0; }
// No initialiser is judged constant here: every file-scope object is placed where it stands.
int scan_token_lines(CompileContext*, char*, int32_t, int32_t) { return 0; }
// Overloads are not part of the double: the constructor chosen by its argument count.
int parse_call_arg_types(CompileContext*, char*, int32_t, int32_t, AttrRecord*, int, bool) { return -1; }
bool class_converts_from(CompileContext*, const AttrRecord*, const AttrRecord*) { return false; }
int32_t class_converting_constructor(CompileContext*, const AttrRecord*, const AttrRecord*) { return 0; }
bool parameter_has_default(CompileContext*, int32_t) { return false; }
bool class_has_constructor(CompileContext*, int32_t) { return false; }
int32_t own_copy_constructor(CompileContext*, int32_t) { return 0; }
bool init_list_class(CompileContext*, int32_t, int32_t*, int32_t*) { return false; }
bool init_list_parameter(CompileContext*, int32_t) { return false; }
int compile_init_list(CompileContext*, ByteBuffer*, char*, int32_t*, int32_t, int32_t*, int32_t, const ByteBuffer*,
                      AttrRecord*)
{
    return 0;
}
void construct_from_braces(CompileContext*, ByteBuffer*, int32_t*, int32_t, const ByteBuffer*, char*, int32_t*,
                           int32_t)
{
}
int compile_braced_temporary(CompileContext*, ByteBuffer*, char*, int32_t*, int32_t, int32_t*, AttrRecord*, int32_t)
{
    // Neither code nor position has changed when this error comes back.
    return ZK_LEVEL_ERROR;
}
int compile_braced_scalar(CompileContext*, ByteBuffer*, char*, int32_t*, int32_t, int32_t*, AttrRecord*)
{
    return ZK_LEVEL_ERROR;
}
// No class conversions in the double.
int class_to_scalar(CompileContext*, ByteBuffer*, int32_t*, AttrRecord*, int lr, const AttrRecord*) { return lr; }
// The level goes straight back, so a failed operand stays failed and an address stays an address.
int class_to_truth(CompileContext*, ByteBuffer*, int32_t*, AttrRecord*, int lr) { return lr; }
int class_to_reference(CompileContext*, ByteBuffer*, int32_t*, AttrRecord*, int lr, const AttrRecord*) { return lr; }
int32_t function_overload_for_target(CompileContext*, ByteBuffer*, AttrRecord*, const AttrRecord*) { return 0; }
int32_t resolve_overload_args(CompileContext*, const int32_t*, int, const AttrRecord*, int, int, int, int)
{
    return 0;
}
int overload_candidates(CompileContext*, int32_t, int32_t*, int) { return 0; }
int overload_candidate_cost(CompileContext*, int32_t, const AttrRecord*, int, int) { return -1; }
int ir_emit_call(CompileContext*, ByteBuffer*, int32_t, int, int, int, AttrRecord*, int32_t, int32_t) { return 0; }
void ir_push_object_ptr(CompileContext*, ByteBuffer*, int32_t) {}
void ir_push_operand(CompileContext*, AttrRecord*, const AttrRecord*, ByteBuffer*) {}
void reference_to_object(AttrRecord*, int*) {}
bool starts_type_name(CompileContext*, const char*, int32_t, int32_t) { return false; }
// The library-load expression is not part of the double.
bool library_load_target(const AttrRecord*) { return false; }
bool library_load_starts(const char*, int32_t, int32_t) { return false; }
int compile_library_load(CompileContext*, char*, int32_t*, int32_t, ByteBuffer*) { return 0; }
// The position and both outputs are left untouched, so they hold nothing new after false.
bool read_type_name(CompileContext*, char*, int32_t*, int32_t, AttrRecord*, int64_t*) { return false; }
bool read_function_type_suffix(CompileContext*, char*, int32_t*, int32_t, AttrRecord*) { return false; }
int scan_operand(CompileContext*, char*, int32_t*, int32_t, AttrRecord*, bool) { return ZK_LEVEL_ERROR; }
int initializer_decltype(CompileContext*, char*, int32_t*, int32_t, AttrRecord*) { return ZK_LEVEL_ERROR; }
int expr_keyword_of(CompileContext*, int32_t) { return 0; }
bool ir_has_effects(const ByteBuffer*, int32_t, int32_t) { return false; }
int compile_type_in_expression(CompileContext*, ByteBuffer*, char*, int32_t*, int32_t, int32_t*, AttrRecord*, int)
{
    // Fails without writing code or moving the position.
    return ZK_LEVEL_ERROR;
}
void ir_store_to_slot(CompileContext*, ByteBuffer*, int32_t) {}
void ir_mul_imm(CompileContext*, ByteBuffer*, int64_t) {}
void ir_push_pointer_constant(CompileContext*, ByteBuffer*, int64_t) {}
// No pointers to members in the double: their values stay as compiled.
bool member_pointer_null(CompileContext*, ByteBuffer*, const AttrRecord*, AttrRecord*, int) { return false; }
void member_pointer_to_derived(CompileContext*, ByteBuffer*, int32_t*, AttrRecord*, const AttrRecord*, int) {}
void member_pointer_overload(CompileContext*, ByteBuffer*, AttrRecord*, const AttrRecord*) {}
// No overload sets in the double: a member template is never weighed against one.

// Explicit alignments are none of this double's forms.
int alignas_operand(CompileContext*, char*, int32_t* pos, int32_t)
{
    (*pos)++;
    // The position has moved by one whatever character stood there; the text itself is not looked
    // at.
    return -1;
}
