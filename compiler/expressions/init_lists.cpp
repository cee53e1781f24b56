// std::initializer_list objects made from brace lists: the elements go into a
// local array, and the object's two pointers are set to the array's first
// element and to one past its last.
#include <stdlib.h>
#include <string.h>

#include "zkexpr.h"
#include "zkdeclare.h"
#include "templates.h"

// Recognises instances of the declared initializer_list template, finds the type of their
// elements, and turns a brace list into code that builds such an object. A list whose class is not
// given first gets one from the common type of its elements; both routes then meet in
// compile_init_list. The text is read more than once, to type or count the elements and then to
// compile them, so the look-ahead passes put current_line back. Beside this stand a count of the
// values that a class can take from a list and the compiling of a scalar in braces.
enum { ZK_SITE_LIST_BRACE = 131 };  // where a list misses its '}'
enum { ZK_LIST_NESTING_MAX = 32 };   // classes nested in members that a list's count is looked for in
enum { ZK_LIST_LENGTH_MAX = 1 << 20 };  // elements of one brace list counted at most
enum { ZK_SITE_SCALAR_BRACE = 133 };  // where a braced scalar misses its '}'

// The class template std::initializer_list, or 0 when the program has not declared it.
static int32_t init_list_template(CompileContext* ctx)
{
    int id = ctx->fixed_names[ZK_FN_INITIALIZER_LIST];
    if (id <= 0 || !name_hash_id(ctx, id))
        return 0;
    int32_t s = 0;
    // The value is copied out because it lies at a plain byte offset in the table, with no
    // alignment assumed. It counts only if it names a valid symbol of the template kind; another
    // use of the name gives 0.
    memcpy(&s, (const char*)ctx->name_hash + id + ZK_HASH_ID_VALUE2, 4);
    return zk_sym_valid(ctx, s) && zk_sym(ctx, s)->kind == ZK_KIND_TEMPLATE ? s : 0;
}

// The data members of cls after `after` (0: the first), or 0.
static int32_t data_member_after(CompileContext* ctx, int32_t cls, int32_t after)
{
    SymbolRecord* c = zk_sym(ctx, cls);
    int32_t end = cls + ZK_SYMBOL_HEAD + c->children_length;
    // Children lie one after another behind the class head, each taking ZK_SYMBOL_OVERHEAD bytes
    // plus its own children. Passing the previous result as `after` therefore resumes at the next
    // sibling, and no other cursor is needed.
    int32_t p = after ? after + ZK_SYMBOL_OVERHEAD + zk_sym(ctx, after)->children_length : cls + ZK_SYMBOL_HEAD;
    while (p + ZK_SYMBOL_OVERHEAD <= end) {
        SymbolRecord* m = zk_sym(ctx, p);
        if (m->kind < ZK_KIND_CLASS_BASE && !(m->flags & (ZK_SF_FUNCTION | ZK_SF_STATIC)))
            return p;
        // A negative length could move p backwards, and the walk might then not end.
        if (m->children_length < 0)
            return 0;
        p += ZK_SYMBOL_OVERHEAD + m->children_length;
    }
    return 0;
}

// The order of the two members carries the meaning: the first is used as the start of the array
// and the second as its end. Either output may be null, and neither is written unless the whole
// test succeeds.
bool init_list_class(CompileContext* ctx, int32_t cls, int32_t* first, int32_t* last)
{
    int32_t tmpl = init_list_template(ctx);
    if (!tmpl || !zk_sym_valid(ctx, cls) || !template_made_instance(ctx, tmpl, cls))
        return false;
    int32_t a = data_member_after(ctx, cls, 0);
    int32_t b = a ? data_member_after(ctx, cls, a) : 0;
    if (!b || zk_sym(ctx, a)->pointer_level < 1 || zk_sym(ctx, b)->pointer_level < 1)
        return false;
    if (first)
        *first = a;
    if (last)
        *last = b;
    return true;
}

// The element's type: what the pointer member points to, its own const dropped for the first store.
static void member_element(CompileContext* ctx, int32_t first, AttrRecord* element)
{
    ZK_compile_parapos_to_pattr(ctx, first, element, 0);
    // Taking off one pointer level turns the member's type into the element's. A const int* at
    // level 1 becomes an int at level 0, and kind must then follow type_code, because until now it
    // described the pointer.
    element->pointer_level--;
    element->flags &= ~(uint32_t)(ZK_SF_CONST | ZK_SF_STATIC | ZK_SF_EXTERN | ZK_SF_REFERENCE |
                                  ZK_SF_RVALUE_REFERENCE);
    if (!element->pointer_level)
        element->kind = element->type_code;
    qualifier_drop_level(element);
    element->value_class = ZK_VALUE_TO_LOAD;
    element->symbol = 0;
}

bool init_list_element(CompileContext* ctx, int32_t cls, AttrRecord* element)
{
    int32_t first = 0;
    if (!init_list_class(ctx, cls, &first, NULL))
        return false;
    member_element(ctx, first, element);
    // member_element describes something still to be loaded; callers of this function get the
    // description of a value instead.
    element->value_class = ZK_LEVEL_VALUE;
    return true;
}

// Adds up how many single values a brace list for cls can fill, entering class members by
// recursion: an int beside a nested pair of ints gives 1 + 2 = 3. The result -1 means that no
// number can be given, for an invalid class, too deep a nesting or an array member, and it is
// passed up through the outer levels.
int class_list_capacity(CompileContext* ctx, int32_t cls, int depth)
{
    if (!zk_sym_valid(ctx, cls) || depth > ZK_LIST_NESTING_MAX)
        return -1;
    int n = 0;
    for (int32_t m = data_member_after(ctx, cls, 0); m; m = data_member_after(ctx, cls, m)) {
        SymbolRecord* r = zk_sym(ctx, m);
        if (r->kind == ZK_TC_ARRAY || r->dimension_count)
            return -1;  // an array member takes any number by brace elision
        int inner = !r->pointer_level && zk_is_class_kind(r->type_code) ? class_list_capacity(ctx, r->type, depth + 1)
                                                                         : 1;
        if (inner < 0)
            return -1;
        // A nested class without data members returns 0 but still takes one place in the list.
        n += inner > 0 ? inner : 1;
        if (zk_sym(ctx, cls)->type_code == ZK_TC_UNION)
            break;  // a union takes one value
    }
    return n;
}

// Counts the elements without compiling them. In {1, 2, } the character after the last comma is
// the closing brace, so the result is 2. The count also stops at `end` and at ZK_LIST_LENGTH_MAX.
int brace_list_length(CompileContext* ctx, char* text, int32_t open, int32_t end)
{
    int line = ctx->current_line;
    int32_t count = 0;
    char c = 0;
    for (int32_t p = open + 1; p < end && count < ZK_LIST_LENGTH_MAX;) {
        p = ZK_compile_get_nextchar(ctx, text, p, end, &c);
        if (c == '}' || p >= end)
            break;
        count++;
        p = brace_element_end(ctx, text, p, end);
        if (p < end && text[p] == ',')
            p++;
    }
    ctx->current_line = line;
    return count;
}

bool init_list_parameter(CompileContext* ctx, int32_t param)
{
    if (!zk_sym_valid(ctx, param))
        return false;
    SymbolRecord* p = zk_sym(ctx, param);
    bool by_reference = (p->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) != 0;
    // A reference is held as one pointer level plus a flag, so the class is expected at level 1
    // with the flag and at level 0 without it. A pointer to a list, or a reference to such a
    // pointer, is refused.
    if (p->pointer_level != (by_reference ? 1 : 0) || !zk_is_class_kind(p->type_code))
        return false;
    return init_list_class(ctx, p->type, NULL, NULL);
}

// Stores the value at the address code `at` into an object described by target.
static void store_value(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* target, AttrRecord* v,
                        int level, const ByteBuffer* at, int32_t start)
{
    // An operand given by its address is loaded first, so that the assignment finds a value on the
    // stack.
    if (level == ZK_LEVEL_ADDRESS)
        load_operand(ctx, code, v, &level);
    compile_assign_op(ctx, code, code->length, v, target, level, frame, NULL, at->data, at->length, start);
    // The store leaves the assigned value on the stack, and nothing here uses it.
    ir_byte(ctx, code, ZK_IR_POP);
}

// Emits the elements first, each stored into the array as it is computed, then the two pointers,
// then the address of the finished object, which r describes. With `where` the object is built at
// that address, without it in a new slot. If the text does not open with '{' or cls is not a list
// class, nothing is emitted and *pos stays put.
int compile_init_list(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                      int32_t* frame, int32_t cls, const ByteBuffer* where, AttrRecord* r)
{
    int32_t first = 0, last = 0;
    int line = ctx->current_line;
    char c = 0;
    int32_t open = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
    if (c != '{' || !init_list_class(ctx, cls, &first, &last)) {
        ctx->current_line = line;
        return ZK_LEVEL_ERROR;
    }
    int32_t own_frame = 0;
    // Without a caller's frame, slots are counted from 0 in a local one, since alloc_slot hands
    // out nothing for a null frame.
    if (!frame)
        frame = &own_frame;
    AttrRecord element;
    member_element(ctx, first, &element);
    int32_t size = element.pointer_level || element.type_code == ZK_TC_FUNCTION ? ctx->target.pointer_size
                                                                               : element.size;
    if (size <= 0)
        size = 1;
    // The elements are counted first: the array's slot comes before their code.
    int32_t count = brace_list_length(ctx, text, open, end);
    // A static object's list lives as long as it does: its array is static data too.
    bool is_static = where && where->length > 0 && (uint8_t)where->data[0] == ZK_IR_STATIC;
    // Three 4-byte elements need 12 bytes. An empty list still gets 4, so that there is an address
    // for both pointers.
    int32_t bytes = count * size > 0 ? count * size : 4, array = 0;
    if (is_static) {
        // Rounded up to a multiple of 8: with 20 bytes in use the array starts at 24, and 12 bytes
        // of elements leave static_data_size at 36.
        array = (ctx->static_data_size + 7) & ~7;
        ctx->static_data_size = array + bytes;
    } else {
        array = alloc_slot(ctx, code, frame, bytes);
    }
    auto array_address = [&](ByteBuffer* b, int64_t offset) {
        if (is_static) {
            ir_item32(ctx, b, ZK_IR_STATIC, (int32_t)(array + offset));
            return;
        }
        ir_push_varref(ctx, b, array);
        if (offset)
            ir_push_add_imm(ctx, b, offset);
    };
    *pos = open + 1;
    ByteBuffer at = { NULL, 0, 0 };
    bool class_element = !element.pointer_level && zk_is_class_kind(element.type_code) &&
                         zk_sym_valid(ctx, element.type_symbol);
    for (int32_t i = 0; i < count; i++) {
        int32_t start = code->length;
        int32_t q = *pos;
        int q_line = ctx->current_line;
        // The look-ahead works on a copy of the position, and the line is put back because the
        // element is read again below.
        bool braced = class_element && expr_next(ctx, text, &q, end) == '{';
        ctx->current_line = q_line;
        if (braced) {
            // A class element from its own brace list: by its constructor, else member by member.
            at.length = 0;
            array_address(&at, (int64_t)i * size);
            int32_t ec = element.type_symbol;
            if (class_has_constructor(ctx, ec)) {
                int32_t close = skip_balanced(ctx, text, q + 1, end, ZK_SKIP_MATCHING_BRACE) - 1;
                ctx->current_line = q_line;
                bool swapped = close > q && text[close] == '}';
                if (swapped) {
                    // construct_object reads the list as a parenthesised argument list, so both
                    // braces are overwritten in the text for the length of the call and put back
                    // straight after it.
                    text[q] = '(';
                    text[close] = ')';
                }
                *pos = q;
                construct_object(ctx, code, frame, ec, &at, 1, text, pos, end, ZK_INIT_GROUP, 0);
                if (swapped) {
                    text[q] = '{';
                    text[close] = '}';
                }
            } else {
                *pos = q;
                compile_class_list_at(ctx, text, pos, end, code, frame, ec, &at);
            }
            *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
            if (c == ',')
                (*pos)++;
            continue;
        }
        AttrRecord v;
        memset(&v, 0, sizeof v);
        uint8_t stop = 0;
        int level = compile_assignment_expr(ctx, code, text, pos, end, frame, &v, &stop, 0);
        // After an element that failed to compile, reading goes on at its end, so the elements
        // behind it are still compiled and stored at their own offsets.
        if (level != ZK_LEVEL_ERROR) {
            at.length = 0;
            array_address(&at, (int64_t)i * size);
            AttrRecord target = element;
            store_value(ctx, code, frame, &target, &v, level, &at, start);
        } else {
            *pos = brace_element_end(ctx, text, *pos, end);
        }
        *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
        if (c == ',')
            (*pos)++;
    }
    *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
    if (c == '}')
        (*pos)++;
    else
        error_syntax_at_token(ctx, text, *pos, end, '}', ZK_SITE_LIST_BRACE);
    // The object: its first pointer at the array, its second one past the array's end.
    ByteBuffer own = { NULL, 0, 0 };
    int32_t object = 0;
    // The temporary object takes at least 8 bytes. Its address code goes into `own`, and from here
    // on `where` serves both cases alike.
    if (!where) {
        int32_t bytes = zk_sym(ctx, cls)->size;
        object = alloc_slot(ctx, code, frame, bytes < 8 ? 8 : bytes);
        ir_push_varref(ctx, &own, object);
        where = &own;
    }
    // With three 4-byte elements the first pointer gets the array's address and the second that
    // address plus 12. An empty list gives two equal pointers, which is a length of zero.
    for (int k = 0; k < 2; k++) {
        int32_t m = k ? last : first;
        AttrRecord target;
        ZK_compile_parapos_to_pattr(ctx, m, &target, 0);
        target.symbol = m;
        target.value_class = ZK_VALUE_TO_LOAD;
        AttrRecord v = target;
        v.value_class = 0;
        int32_t start = code->length;
        array_address(code, k ? (int64_t)count * size : 0);
        at.length = 0;
        if (where->length > 0 && ir_room(ctx, &at, where->length + ZK_IR_ROOM)) {
            memcpy(at.data + at.length, where->data, (size_t)where->length);
            at.length += where->length;
        }
        int32_t offset = zk_sym(ctx, m)->address;
        if (offset)
            ir_push_add_imm(ctx, &at, offset);
        store_value(ctx, code, frame, &target, &v, ZK_LEVEL_VALUE, &at, start);
    }
    free(at.data);
    // `where` may point at `own`, so own.data can be freed only after this copy.
    if (ir_room(ctx, code, where->length + ZK_IR_ROOM)) {
        memcpy(code->data + code->length, where->data, (size_t)where->length);
        code->length += where->length;
    }
    free(own.data);
    // The buffer pointer has to outlive the clearing of the descriptor.
    ByteBuffer* keep = r->code;
    memset(r, 0, sizeof *r);
    r->code = keep;
    SymbolRecord* k = zk_sym(ctx, cls);
    r->kind = r->type_code = k->type_code;
    r->type_symbol = cls;
    r->size = k->size;
    return ZK_LEVEL_ADDRESS;
}

// The type that every element of the brace list at open ('{') has, their own
// const and references dropped and arrays decayed; false for an empty list, a
// nested list or elements of differing types.
static bool brace_list_common_type(CompileContext* ctx, char* text, int32_t open, int32_t end, AttrRecord* out)
{
    int line = ctx->current_line;
    int count = 0;
    char c = 0;
    bool same = true;
    for (int32_t p = open + 1; p < end && same;) {
        p = ZK_compile_get_nextchar(ctx, text, p, end, &c);
        if (c == '}' || p >= end)
            break;
        AttrRecord a;
        memset(&a, 0, sizeof a);
        if (c == '{' || parse_call_arg_types(ctx, text, p, end, &a, 1, true) != 1) {
            same = false;
            break;
        }
        a.flags &= ~(uint32_t)(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE | ZK_SF_CONST);
        bool literal = a.value_class == ZK_LEVEL_CONSTANT && a.pointer_level == 1 &&
                       (a.type_code == ZK_TC_CHAR || a.type_symbol == ZK_TS_WCHAR);
        if (literal)
            a.qualifiers |= 1;  // a string literal's characters are const
        if (a.kind == ZK_TC_ARRAY || a.dimension_count) {
            a.dimension_count = 0;
            a.pointer_level++;
            a.kind = ZK_TC_POINTER;
        }
        if (!a.pointer_level)
            a.qualifiers = 0;
        // The first element sets the type and the others are compared with it, without
        // conversions: {1, 2.0} fails on type_code. The long flag is compared as well, because
        // type_code and size can agree while it differs.
        if (a.kind == ZK_TC_VOID && !a.pointer_level)
            same = false;
        else if (count == 0)
            *out = a;
        else if (a.type_code != out->type_code || a.pointer_level != out->pointer_level ||
                 a.type_symbol != out->type_symbol || a.size != out->size || a.qualifiers != out->qualifiers ||
                 ((a.flags ^ out->flags) & (ZK_SF_LONG | ZK_SF_FUNCTION)))
            same = false;
        count++;
        p = brace_element_end(ctx, text, p, end);
        if (p < end && text[p] == ',')
            p++;
    }
    ctx->current_line = line;
    return same && count > 0;
}

int32_t brace_list_class(CompileContext* ctx, char* text, int32_t pos, int32_t end)
{
    int32_t tmpl = init_list_template(ctx);
    char c = 0;
    int line = ctx->current_line;
    int32_t open = ZK_compile_get_nextchar(ctx, text, pos, end, &c);
    ctx->current_line = line;
    AttrRecord element;
    if (!tmpl || c != '{' || !brace_list_common_type(ctx, text, open, end, &element))
        return 0;
    // The descriptor still carries the first element's value; these fields are cleared so that
    // only its type goes to the template.
    element.value_class = 0;
    element.symbol = 0;
    element.code = NULL;
    element.constant = 0;
    return template_class_instance_of(ctx, tmpl, &element);
}

int compile_brace_list_operand(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                               int32_t* frame, AttrRecord* r)
{
    int32_t cls = brace_list_class(ctx, text, *pos, end);
    if (!cls)
        return ZK_LEVEL_ERROR;
    return compile_init_list(ctx, code, text, pos, end, frame, cls, NULL, r);
}

// Takes {} as zero and both {x} and {x,} as x. In {1, 2} the comma is passed and the 2 then stands
// where '}' must, which is reported as a syntax error.
int compile_braced_scalar(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                          int32_t* frame, AttrRecord* r)
{
    if (expr_next(ctx, text, pos, end) != '{')
        return ZK_LEVEL_ERROR;
    (*pos)++;
    int lr = ZK_LEVEL_VALUE;
    if (expr_next(ctx, text, pos, end) == '}') {
        ByteBuffer* keep = r->code;
        make_int_zero(ctx, code, r, &lr);
        r->code = keep;
    } else {
        uint8_t stop = 0;
        lr = compile_assignment_expr(ctx, code, text, pos, end, frame, r, &stop, 0);
        if (lr != ZK_LEVEL_ERROR && expr_next(ctx, text, pos, end) == ',')
            (*pos)++;
    }
    // A missing brace is reported only if the value compiled, so one bad operand does not give a
    // second message here.
    if (expr_next(ctx, text, pos, end) == '}')
        (*pos)++;
    else if (lr != ZK_LEVEL_ERROR)
        error_syntax_at_token(ctx, text, *pos, end, '}', ZK_SITE_SCALAR_BRACE);
    return lr;
}
