// Inner services of the expression compiler: operand checks, conversions,
// detail and message numbers, and the seams to the declarations.
#ifndef ZK_EXPRESSIONS_ZKEXPR_H
#define ZK_EXPRESSIONS_ZKEXPR_H

#include "zkir.h"

// Message numbers of the expression compiler.
enum {
    ZK_MSG_NOT_DECLARED = 2065,
    ZK_MSG_NOT_DECLARED_GLOBAL = 2037,
    ZK_MSG_EXPR_SYNTAX = 2059,
    ZK_MSG_NOT_ASSIGNABLE = 2064,
    ZK_MSG_NOT_LVALUE = 2106,
    ZK_MSG_ARRAY_OF_VOID = 2100,
    ZK_MSG_SUBSCRIPT_FLOAT = 2108,
    ZK_MSG_SUBSCRIPT_POINTER = 2107,
    ZK_MSG_SUBSCRIPT_NONE = 2109,
    ZK_MSG_POINTER_PLUS_POINTER = 2110,
    ZK_MSG_POINTER_PLUS_FLOAT = 2111,
    ZK_MSG_INT_MINUS_POINTER = 2113,
    ZK_MSG_DIVIDE_BY_ZERO = 2124,
    ZK_MSG_VOID_POINTER_MINUS = 2036,
    ZK_MSG_POINTER_DIFFERENCE = 2040,
    ZK_MSG_FLOAT_LEFT = 2296,
    ZK_MSG_FLOAT_RIGHT = 2297,
    ZK_MSG_CONVERSION = 2440,
    ZK_MSG_CONST_OBJECT = 2166,
    ZK_MSG_CONST_THIS_MEMBER = 3490,
    ZK_MSG_NO_CLASS_OPERATOR = 2676,
    ZK_MSG_UNARY_OPERAND = 2171,
    ZK_MSG_TYPE_OPERAND = 2513,
    ZK_MSG_ARGUMENT_COUNT = 2660,
    ZK_MSG_ARGUMENT_TYPE = 2664,
    ZK_MSG_CLASS_POINTER_PLUS = 2677,
    ZK_MSG_TYPE_NAME_VALUE = 2062,
    ZK_MSG_ZERO_SIZE = 2466,
    ZK_MSG_TYPE_AS_VALUE = 2275,
    ZK_MSG_UNINITIALISED = 4700,
    ZK_MSG_EXPRESSION_TOO_DEEP = 1027,
    ZK_MSG_TOO_MANY_ARGUMENTS = 1028,
    ZK_MSG_NO_OVERLOAD = 2665,
    ZK_MSG_AMBIGUOUS_CALL = 2668,
    ZK_OVERLOAD_MAX = 64,          // overloads of one name weighed for a call
    ZK_EXPRESSION_DEPTH_MAX = 128,    // nested operands of one expression
    ZK_KIND_UNDECLARED = 27,       // the kind of a name that was reported undeclared
};

// Second arguments of message 2059, by level.
enum {
    ZK_AT_COMMA = 1171, ZK_AT_ASSIGN = 1299, ZK_AT_LOGOR = 1182, ZK_AT_LOGAND = 1181,
    ZK_AT_BITOR = 1180, ZK_AT_BITXOR = 1185, ZK_AT_BITAND = 1178, ZK_AT_EQUALITY = 1177,
    ZK_AT_RELATIONAL = 1176, ZK_AT_SHIFT = 1175, ZK_AT_ADDITIVE = 1173, ZK_AT_MULTIPLICATIVE = 1183,
    ZK_AT_SUBSCRIPT = 32, ZK_AT_KEYWORD = 517, ZK_AT_UNDECLARED = 1986, ZK_AT_ARGUMENT = 11,
    ZK_AT_ARGUMENT_END = 22, ZK_AT_TYPE_VALUE = 555,
};

// Detail numbers of the operand checks.
enum {
    ZK_DETAIL_NULL_TYPE = 8001,
    ZK_DETAIL_VOID_OPERAND = 599,
    ZK_DETAIL_FLOAT_BITS = 1,
    ZK_DETAIL_POINTER_OPERAND = 1967,
    ZK_DETAIL_LEVELS_DIFFER = 2056,
    ZK_DETAIL_CODES_DIFFER = 2013,
    ZK_DETAIL_POINTEE_DIFFER = 1209,
    ZK_DETAIL_CLASS_OPERAND = 2203,
    ZK_DETAIL_CLASS_ADD = 2202,
    ZK_DETAIL_FUNCTION_ADD = 2927,
    ZK_DETAIL_POINTER_PLUS_POINTER = 2014,
    ZK_DETAIL_POINTER_PLUS_FLOAT = 2015,
    ZK_DETAIL_POINTER_PLUS_CLASS = 2016,
    ZK_DETAIL_UNLIKE_POINTERS = 2022,
    ZK_DETAIL_VOID_MINUS = 1981,
    ZK_DETAIL_INT_MINUS_POINTER = 1980,
    ZK_DETAIL_NOT_LVALUE = 1908,
    ZK_DETAIL_INT_TO_POINTER = 3262,
    ZK_DETAIL_POINTER_TO_INT = 302,
    ZK_DETAIL_POINTEE_ASSIGN = 316,
    ZK_DETAIL_UNLIKE_ASSIGN = 3051,    // no conversion between the value's type and the target's
    ZK_DETAIL_UNLIKE_RETURN = 3050,    // the same for a returned value
    ZK_DETAIL_VOID_TARGET = 3260,
    ZK_DETAIL_VOID_VALUE = 306,
    ZK_DETAIL_ARRAY_TARGET = 2910,
    ZK_DETAIL_ARG_POINTEE = 1891,
    ZK_DETAIL_ARG_POINTER_TO_INT = 1707,
    ZK_DETAIL_ARG_INT_TO_POINTER = 1992,
    ZK_DETAIL_ARG_VOID = 14,
    ZK_DETAIL_ARG_LEVEL1 = 1792,
    ZK_DETAIL_ARG_VOID_TARGET = 23,
    ZK_DETAIL_ARG_CLASS = 6,
    ZK_DETAIL_COMPOUND_POINTER_VALUE = 579,  // a pointer value of a compound assignment
    ZK_DETAIL_COMPOUND_POINTER_OP = 527,     // an operator other than += and -= on a pointer target
    ZK_DETAIL_COMPOUND_VOID = 3,             // 2036: += or -= on a void pointer
    ZK_DETAIL_FUNCTION_TYPES = 1905,         // a function pointer given a function of another type
    ZK_FUNCTION_TYPE_PARAMS = 64,            // parameters compared between function types
    ZK_DETAIL_CONST_OBJECT = 1009,     // 2166: a store into a const object
    ZK_DETAIL_CONST_THIS_STORE = 35292,  // 3490: a store into a member of a const member function's object
    ZK_DETAIL_CONST_THIS_STEP = 27576,   // 3490: ++ or -- of such a member
    ZK_DETAIL_UNARY_OPERAND = 172,       // 2171: - ~ + on an operand of another kind
    ZK_DETAIL_ASSIGN_QUALIFIERS = 378, // a pointer assigned drops a const of its pointee
    ZK_DETAIL_VOID_QUALIFIERS = 377,   // the same for a void pointer target
    ZK_DETAIL_RETURN_QUALIFIERS = 376,
    ZK_DETAIL_ARG_QUALIFIERS = 94,
    ZK_DETAIL_ARG_VOID_QUALIFIERS = 32,
    ZK_ARG_DETAIL_FACTOR = 65536,
    ZK_CONTEXT_ARGUMENT = 6007,
};

// Operand tests shared by the levels.
static inline bool zk_is_pointer(const AttrRecord* a)
{
    return a->pointer_level > 0 || a->kind == ZK_TC_POINTER;
}
static inline bool zk_is_class_kind(int k) { return k >= ZK_TC_STRUCT && k <= ZK_TC_CLASS; }
static inline bool zk_is_zero(const AttrRecord* a)
{
    if (a->value_class != ZK_LEVEL_CONSTANT || a->pointer_level)
        return false;
    if (a->kind <= ZK_TC_UINT)
        return (int32_t)a->constant == 0;
    if (a->kind == ZK_TC_INT64 || a->kind == ZK_TC_UINT64)
        return a->constant == 0;
    return false;
}
// A null pointer constant: an integer constant 0, or such a constant cast to void*.
static inline bool zk_is_null_pointer_constant(const AttrRecord* a)
{
    if (zk_is_zero(a))
        return true;
    return a->value_class == ZK_LEVEL_CONSTANT && a->pointer_level == 1 && a->type_code == ZK_TC_VOID &&
           !(a->flags & ZK_SF_FUNCTION) && a->constant == 0;
}
static inline bool zk_is_null_type(const AttrRecord* a)
{
    return a->type_symbol == ZK_TS_NULLPTR && (a->type_code == ZK_TC_INT || a->type_code == ZK_TC_INT64);
}
static inline bool zk_is_void_pointer(const AttrRecord* a)
{
    return a->type_code == ZK_TC_VOID && a->pointer_level == 1;
}

int report_operand_error(CompileContext* ctx, AttrRecord* first, AttrRecord* second, int op, int message);
int error_binary_operand_types(CompileContext* ctx, AttrRecord* left, AttrRecord* right, int op);
void emit_numeric_conversion(CompileContext* ctx, ByteBuffer* code, int32_t left_end, int32_t* moved,
                             AttrRecord* left, AttrRecord* right, int left_result, int right_result, int common);
int additive_common_type(CompileContext* ctx, ByteBuffer* code, int32_t left_end, AttrRecord* left,
                         AttrRecord* right, int left_result, int right_result, int op);
int check_binary_operands(CompileContext* ctx, ByteBuffer* code, int32_t left_end, AttrRecord* left,
                          AttrRecord* right, int left_result, int right_result, int op);
int check_call_argument(CompileContext* ctx, AttrRecord* param, AttrRecord* arg, int number, ByteBuffer* code);
// Writes detail 1905 into *detail when a function pointer target is given a function or a
// function pointer of another function type.
void check_function_pointer_conversion(CompileContext* ctx, AttrRecord* target, AttrRecord* value, int* detail,
                                       int assignment);
// 0 when two attribute records describe the same type (struct, union and class codes alike,
// a class also equal to a base it derives from, which adds 10 to *rank when given), 1 otherwise.
int type_attr_equal(CompileContext* ctx, const AttrRecord* a, const AttrRecord* b, int* rank);
// The operand-mark bit of an attribute record (the byte after its value class) that lets any
// pointer stand for it.
enum { ZK_MARK_ANY_POINTER = 0x8 };
// call_result of an argument read from a brace list; its element_size holds the list's length.
enum { ZK_MARK_BRACE_LIST = 0x4 };
// The operator-name slot of "operator force", the conversion functions of a class.
enum { ZK_OPC_CONVERSION_NAME = 47, ZK_OPC_ASSIGN_NAME = 33 };  // and of operator=
// Checks (and for += and -= scales) the value of a compound assignment in place to a pointer target.
void check_pointer_compound_assign(CompileContext* ctx, ByteBuffer* code, AttrRecord* target, AttrRecord* value,
                                   int target_result, int op);

// Negates the compare before a trailing item 19 (or at the end).
void ir_negate_final_branch(ByteBuffer* code);
// Loads an operand of result 3 for its value; the result becomes 2.
void load_operand(CompileContext* ctx, ByteBuffer* code, AttrRecord* a, int* result);
// Turns a reference operand into its object.
void reference_to_object(AttrRecord* a, int* result);
// The walk of expr_next over fillers and markers, from a byte that is not significant.
int expr_next_marker(CompileContext* ctx, const char* text, int32_t* pos, int32_t end);
// Skips fillers and applies markers; returns the next significant byte or 0 at the end.
// Most calls stand on a significant byte already, or on one blank before it: those are answered
// without a call.
static inline int expr_next(CompileContext* ctx, const char* text, int32_t* pos, int32_t end)
{
    int32_t p = *pos;
    if (p < end && (uint8_t)text[p] == ZK_TOK_BLANK)
        p++;
    if (p < end && (uint8_t)text[p] >= ZK_TOK_FIRST_SIGNIFICANT) {
        *pos = p;
        return (uint8_t)text[p];
    }
    return expr_next_marker(ctx, text, pos, end);
}
// Member function calls: a descriptor's level data marks a callee whose object's code stands before it.
enum : uint64_t {
    ZK_ATTR_OBJECT_BEFORE_CALLEE = 1,
    ZK_ATTR_VIRTUAL_CALL = 2,     // with the table slot from bit 8 on
    ZK_ATTR_QUALIFIED = 4,        // named as T::f: never virtual
    ZK_ATTR_CONST_OBJECT = 8,     // the object is const
    ZK_ATTR_POINTER_OBJECT = 16,  // through a member function pointer: the object's code length from bit 8 on
    ZK_ATTR_VOLATILE_OBJECT = 32, // the object is volatile
    ZK_ATTR_SLOT_SHIFT = 8,
};
int member_function_select(CompileContext* ctx, ByteBuffer* code, AttrRecord* r, int32_t m);
int32_t member_object_split(CompileContext* ctx, const AttrRecord* r, const char* callee, int32_t* n,
                            ByteBuffer* object);
void member_object_prepare(CompileContext* ctx, ByteBuffer* code, int32_t* frame, ByteBuffer* object, bool twice);
bool member_virtual_callee(CompileContext* ctx, AttrRecord* r, int32_t callee, ByteBuffer* object,
                           ByteBuffer* out, int* slot_out);
int32_t member_this_argument(CompileContext* ctx, ByteBuffer* code, int32_t callee, const ByteBuffer* object,
                             int virtual_slot);
int this_argument_test(CompileContext* ctx, int function);
// A pointer to a virtual member function holds its table slot's byte offset
// plus the mark: a value below the lowest address that code can have.
enum {
    ZK_MEMBER_POINTER_SLOT_MARK = 1,
    ZK_MEMBER_POINTER_LOWEST_CODE = 0x10000,
};
// A null pointer constant (constant 0, in the code's last item when `code` is given) meeting
// the data member pointer `mp`: it becomes that pointer's null. True when it was one.
bool member_pointer_null(CompileContext* ctx, ByteBuffer* code, const AttrRecord* mp, AttrRecord* constant,
                         int result);
// A pointer to a data member of a base converted to one of the derived class `target` names.
// A null stays null; with a frame the test is built, else the offset is added.
void member_pointer_to_derived(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* value,
                               const AttrRecord* target, int result);
// &C::f given for a member function pointer of another type: the overload of f of that type.
void member_pointer_overload(CompileContext* ctx, ByteBuffer* code, AttrRecord* value, const AttrRecord* target);
// True when the member function f has the function type g, its parameter list written out in full.
bool member_function_type_is(CompileContext* ctx, int32_t f, int32_t g);
// &C::m at the operand after '&': a pointer to a member; -1 when the text is no such form.
int member_pointer_address(CompileContext* ctx, ByteBuffer* code, const char* text, int32_t* pos, int32_t end,
                           AttrRecord* r);
// o.*pm and p->*pm at the operator, the object's code from `start`: the member, or the function to call.
int member_pointer_select(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                          int32_t* frame, int32_t start, AttrRecord* r, int lr);
// The object of a call through a member function pointer passed as this; the bytes it adds.
int member_pointer_this_argument(CompileContext* ctx, ByteBuffer* code, const ByteBuffer* object);
// o.~T() and p->~T() at the '~': the destructor called like a member function; o.B::~B() (qualifier B)
// calls the destructor of base B directly.
int explicit_destructor_call(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                             AttrRecord* r, int lr, bool arrow, int32_t qualifier);
// new and delete expressions, after their keyword.
int compile_new(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end, int32_t* frame,
                AttrRecord* r);
int compile_delete(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end, int32_t* frame,
                   AttrRecord* r);
// A pointer to a class converted to a pointer to its base: the base's offset added.
// A class pointer converted to a pointer to its base (or back by static_cast): the
// base's offset added, a null pointer kept null; `frame` gives the temporary.
void class_pointer_to_base(CompileContext* ctx, ByteBuffer* code, AttrRecord* value, const AttrRecord* target,
                           int32_t* frame);
void temp_object_add(CompileContext* ctx, int32_t slot, int32_t cls);
bool class_has_constructor(CompileContext* ctx, int32_t cls);
// A copy constructor that cls writes (or declares), else 0: without one the
// implicit copy copies the bytes and the parts that copy by their own.
int32_t own_copy_constructor(CompileContext* ctx, int32_t cls);
int temporary_object(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end, int32_t* frame,
                     AttrRecord* r, int32_t cls);
// The object of T(args) or T{args} (at *pos, after T) built by T's constructor at `slot`.
void temporary_object_build(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                            int32_t* frame, int32_t cls, int32_t slot);
// The object of class cls at the address code `where` from the brace list at *pos: by a
// constructor (the list as its arguments, or as one initializer_list), else member by member.
void construct_from_braces(CompileContext* ctx, ByteBuffer* code, int32_t* frame, int32_t cls,
                           const ByteBuffer* where, char* text, int32_t* pos, int32_t end);
// A temporary object of class cls from the brace list at *pos: by a constructor (the list as
// its arguments, or as one initializer_list), else member by member; an lvalue of the class.
int compile_braced_temporary(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                             int32_t* frame, AttrRecord* r, int32_t cls);
// A class argument copied by its copy constructor into a temporary whose address is passed.
bool class_argument_copy(CompileContext* ctx, int32_t* frame, ByteBuffer* out, AttrRecord* arg);
bool class_copy_nontrivial(CompileContext* ctx, int32_t cls);
bool class_result_in_register(CompileContext* ctx, int32_t function, int32_t cls, int32_t size);
// References: a value's address as a reference's (the operand becomes a pointer value).
bool reference_bind(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, AttrRecord* v, int* lr);
void reference_argument(CompileContext* ctx, ByteBuffer* out, int32_t* frame, AttrRecord* arg, int* lr,
                        const AttrRecord* param);
// A number of another type for a reference to a number (param): converted to the referenced
// type, a value that the binding then keeps in a temporary; anything else is left alone.
void reference_value_converted(CompileContext* ctx, ByteBuffer* out, int32_t* frame, AttrRecord* arg, int* lr,
                               const AttrRecord* param);
// The parameter records of a function, up to max; returns their count.
int function_parameters(CompileContext* ctx, int32_t callee, int32_t* params, int max);
// A named variable as an operand: a const with a known value becomes that constant.
int variable_operand(CompileContext* ctx, ByteBuffer* code, int32_t s, AttrRecord* r);
int qualified_member_operand(CompileContext* ctx, ByteBuffer* code, int32_t* pos, const char* text, int32_t end,
                             int32_t cls, int32_t member, AttrRecord* r);
int32_t class_of_type_name(CompileContext* ctx, int32_t s);
int qualified_name_at(CompileContext* ctx, const char* text, int pos, int end);

// Overload resolution. Argument records carry value_class 3 for an lvalue.
// The types of the call's arguments at pos ('(' there, or one bare argument), read by a
// trial compile that leaves no code and no message; the count, or -1 when not well formed.
int parse_call_arg_types(CompileContext* ctx, char* text, int32_t pos, int32_t end, AttrRecord* args, int max,
                         bool bare);
// The argument types of the call whose group starts at pos, in a block of ZK_IR_MAX_ARGS records
// (the caller frees it) with their count in *count (-1 when they cannot be read); null after
// message 1111. The current line is kept.
AttrRecord* call_arg_types_read(CompileContext* ctx, char* text, int32_t pos, int32_t end, int* count);
int overload_arg_cost(CompileContext* ctx, const AttrRecord* param, const AttrRecord* arg, int depth);
// The qualifiers of a call's object (object_const): a set of these, or ZK_OBJECT_NONE without an object.
enum { ZK_OBJECT_NONE = -1, ZK_OBJECT_CONST = 1, ZK_OBJECT_VOLATILE = 2 };
int object_qualifiers(const AttrRecord* object);
int overload_candidate_cost(CompileContext* ctx, int32_t f, const AttrRecord* args, int count, int object_const);
int overload_candidates(CompileContext* ctx, int32_t f, int32_t* out, int max);
// The function that a call of an undeclared plain name means in the namespaces of its arguments' classes, or 0.
int32_t argument_dependent_call(CompileContext* ctx, char* text, int32_t pos, int32_t end, int name);
// True when a namespace other than f's own holds a function of f's name.
bool argument_lookup_possible(CompileContext* ctx, int32_t f);
// The operator functions named `name` declared in the namespaces around the expression and in
// those of the operands' classes (and their bases): their count in out.
// operator@(args) written as a call where namespaces are declared: the operator function that the
// arguments choose among those of the namespaces around, of the arguments' classes and the global one.
int32_t named_operator_call(CompileContext* ctx, char* text, int32_t pos, int32_t end, int name);
int operator_namespace_candidates(CompileContext* ctx, const AttrRecord* args, int count, int name, int32_t* out,
                                  int max);
// The member functions of cls named `name`, its own first, then those its using-declarations bring in.
int class_overload_set(CompileContext* ctx, int32_t cls, int name, int32_t* out, int max);
// The member functions of cls named `name` that its using-declarations bring from more than one
// base: the one the call at pos chooses among them all, its class in *holder; 0 when the name
// has no such set or no call follows.
int32_t using_overload_choice(CompileContext* ctx, char* text, int32_t pos, int32_t end, int32_t cls, int name,
                              int32_t* holder);
// The cheapest of the candidates for the arguments; 0 after message 2665 or 2668 (when `report`).
int32_t resolve_overload_args(CompileContext* ctx, const int32_t* cands, int n, const AttrRecord* args, int count,
                              int object_const, int report, int line);
// The overload of f that the call whose arguments stand at pos means; f itself when it has
// no other overloads; `failed` after a reported failure (f is then returned).
int32_t resolve_call_overload(CompileContext* ctx, char* text, int32_t pos, int32_t end, int32_t f,
                              int object_const, bool bare, bool* failed);
bool parameter_has_default(CompileContext* ctx, int32_t param);
// The overload of member function f whose access a call at pos must pass: f itself when its
// overloads share its access, else the one the call's arguments choose (0 when none fits).
enum { ZK_OVERLOAD_ACCESS_MAX = 64 };
int32_t overload_for_access(CompileContext* ctx, const char* text, int32_t pos, int32_t end, int32_t f);
// True when a converting constructor (not explicit) of the class parameter's class takes the argument.
bool class_converts_from(CompileContext* ctx, const AttrRecord* param, const AttrRecord* arg);
// The converting constructor (an instance of a constructor template among them) that does so, or 0.
int32_t class_converting_constructor(CompileContext* ctx, const AttrRecord* param, const AttrRecord* arg);
// The value whose text runs from `from` to `to` (its code and deferred code since `marks`
// dropped) compiled again as cls(value): a temporary built by cls's converting constructor.
int class_value_by_constructor(CompileContext* ctx, ByteBuffer* out, char* text, int32_t from, int32_t to,
                               int32_t* frame, AttrRecord* value, int lr, int32_t cls, const DeferredMarks* marks);
// At a call of the function item that ends the code: the overload that the arguments choose,
// the item and the callee's descriptor changed to it.
int32_t call_overload_select(CompileContext* ctx, ByteBuffer* code, char* text, int32_t pos, int32_t end,
                             AttrRecord* r, int32_t callee, bool* failed);

// A function named where a function pointer of the target's type is wanted: the overload of
// that type, the function item that ends the code and the descriptor changed to it; 0 when
// the function named has that type already or no overload has it.
int32_t function_overload_for_target(CompileContext* ctx, ByteBuffer* code, AttrRecord* value,
                                     const AttrRecord* target);

// User operators on class operands. Operand records carry value_class 3 for an lvalue.
enum { ZK_OPERATOR_MEMBER = 1, ZK_OPERATOR_FREE = 2 };
// The text of an operator's operands: the left from left_from to left_to, the right likewise (empty
// for a unary operator); a postfix ++ or -- passes the int 0.
struct UserOperands {
    int32_t left_from, left_to, right_from, right_to;
    bool postfix;
};
// An operand that operator functions can take: a class object of a C++ source.
static inline bool user_operator_operand(CompileContext* ctx, const AttrRecord* a)
{
    return !ctx->settings.c_mode_depth && a && zk_is_class_kind(a->kind) && !a->pointer_level &&
           !(a->flags & ZK_SF_FUNCTION);
}
// The operator-function code of a binary operator code (ZK_OP_ADD to ZK_OP_NE).
int user_operator_code(int op);
// The member (ZK_OPERATOR_MEMBER) or free operator function (ZK_OPERATOR_FREE) of the code that
// the operands choose (right null for a unary operator); 0 when none takes them.
int user_operator_choose(CompileContext* ctx, int code, const AttrRecord* left, const AttrRecord* right,
                         int32_t* chosen);
// The call of the chosen operator function compiled from the operands' text; the level result.
// Where the '(' of the member call that user_operator_compile builds stands in its text.
int32_t user_operator_call_open(const UserOperands* o);
int user_operator_compile(CompileContext* ctx, ByteBuffer* code, int32_t* frame, char* text, int form,
                          int32_t chosen, const UserOperands* o, AttrRecord* result);

// The state before an operator's operands were compiled, to take them back for the call.
struct UserOperatorMark {
    int32_t code_start;
    int32_t deferred[ZK_DEFER_COUNT];
    int temps;
    int32_t false_count, true_count;
    uint32_t errors;
};
// The error count of a mark taken in a C source, where no operator function applies: no count
// matches it, so nothing rewinds to it.
enum : uint32_t { ZK_MARK_NO_OPERATORS = 0xFFFFFFFFu };
void user_operator_mark_take(CompileContext* ctx, const ByteBuffer* code, UserOperatorMark* m);
// Marks the state that a user operator rewinds to; a C source only records that none can.
static inline void user_operator_mark(CompileContext* ctx, const ByteBuffer* code, UserOperatorMark* m)
{
    if (ctx->settings.c_mode_depth)
        m->errors = ZK_MARK_NO_OPERATORS;
    else
        user_operator_mark_take(ctx, code, m);
}
void user_operator_rewind(CompileContext* ctx, ByteBuffer* code, const UserOperatorMark* m);
// When a class operand has an operator function for op_code, the code since the mark is taken
// back and the call compiled in its place (left then describes the result): the level result;
// -1 when none applies (nothing changed).
int user_operator_apply(CompileContext* ctx, ByteBuffer* code, int32_t* frame, char* text, int op_code,
                        const UserOperatorMark* m, const UserOperands* o, AttrRecord* left, int left_level,
                        AttrRecord* right, int right_level);
void user_operator_postfix_arg(AttrRecord* a);
// The operators that C++ lets a class take over without their own order of
// evaluation (&&, || and the comma): at *pos, just after the operator at op_pos
// (`length` bytes) whose left operand (text from left_from) was compiled since
// the mark, the right operand is read by `next`; when an operator function of
// op_code takes the two, its call replaces them (both operands are evaluated)
// and the level result is returned; else -1 with *pos back at the right operand.
typedef int (*UserOperandLevel)(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                                int32_t* frame, AttrRecord* result);
int user_operator_try(CompileContext* ctx, ByteBuffer* code, int32_t* frame, char* text, int32_t* pos, int32_t end,
                      int op_code, const UserOperatorMark* m, int32_t left_from, int32_t op_pos, int32_t length,
                      AttrRecord* left, int left_level, UserOperandLevel next);
// A class object (its address the last of the code) converted for a scalar target by its class's
// conversion function; the level result (lr unchanged when no conversion function applies).
int32_t class_conversion_function(CompileContext* ctx, const AttrRecord* v, const AttrRecord* target);
// A class object bound to a reference (target, its level counted) of a type it is not: through
// its conversion function to that type; the level result (lr unchanged when none applies).
int class_to_reference(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* v, int lr,
                       const AttrRecord* target);
int class_to_scalar(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* v, int lr,
                    const AttrRecord* target);
// A class object tested for its truth (&&, ||, ?:, conditions): converted to bool.
int class_to_truth(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* v, int lr);
// A binary operator compiled again on its operands' text with each class operand given through
// its conversion function (0: the operand as it stands); the level result.
int converted_operands_compile(CompileContext* ctx, ByteBuffer* code, int32_t* frame, char* text,
                               const UserOperands* o, int32_t left_conv, int32_t right_conv, AttrRecord* result);
// The position of the bracket that closes the one at pos, or -1.
int32_t matching_close(CompileContext* ctx, const char* text, int32_t pos, int32_t end);

// The type traits: built-in name codes, and the trait read at *pos (after its name)
// answered in *value; 0 after a message.
enum {
    ZK_TRAIT_IS_CLASS = 8,
    ZK_TRAIT_IS_ENUM = 9,
    ZK_TRAIT_IS_EMPTY = 10,
    ZK_TRAIT_IS_BASE_OF = 11,
    ZK_TRAIT_IS_CONVERTIBLE_TO = 12,
};
// A lambda expression at '[': an object of its closure class.
int compile_lambda(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end, int32_t* frame,
                   AttrRecord* result);
int compile_type_trait(CompileContext* ctx, char* text, int32_t* pos, int32_t end, int trait, int64_t* value);
// True when cls is an instance of std::initializer_list; its two pointer members in *first and *last.
bool init_list_class(CompileContext* ctx, int32_t cls, int32_t* first, int32_t* last);
// True when the parameter is an initializer_list object or a reference to one.
bool init_list_parameter(CompileContext* ctx, int32_t param);
// The initializer_list object of class cls made from the brace list at *pos: built at the
// address code `where` (a new slot when NULL), whose address it leaves; 0 when cls is none.
int compile_init_list(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                      int32_t* frame, int32_t cls, const ByteBuffer* where, AttrRecord* r);
// A scalar from the brace list at *pos: {} is the int zero, {value} the value.
int compile_braced_scalar(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                          int32_t* frame, AttrRecord* r);
// The number of elements of the brace list whose '{' stands at open.
int brace_list_length(CompileContext* ctx, char* text, int32_t open, int32_t end);
// The element type of the initializer_list instance cls (an rvalue); false for other classes.
bool init_list_element(CompileContext* ctx, int32_t cls, AttrRecord* element);
// How many values a brace list for an object of class cls may give member by member (nested
// classes by brace elision); -1 when any number may (an array member), 0 for none.
int class_list_capacity(CompileContext* ctx, int32_t cls, int depth);
// The std::initializer_list instance for the brace list at pos when all its elements
// have one type (an empty or mixed list has none), or 0.
int32_t brace_list_class(CompileContext* ctx, char* text, int32_t pos, int32_t end);
// A brace list met as an operand: the initializer_list object of its element type.
int compile_brace_list_operand(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                               int32_t* frame, AttrRecord* r);

// Reports message 1112 "not built yet" for an entry point of another subsystem.
void expr_not_built(CompileContext* ctx, const char* name);

// Types in expressions: keywords and type names in the name dispatch, the
// type-name reader (kind 19 descriptor; `elements` the product of its array
// dimensions), casts, compound literals and the value converted for a target.
int compile_type_in_expression(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                               int32_t* frame, AttrRecord* result, int keyword);
bool starts_type_name(CompileContext* ctx, const char* text, int32_t p, int32_t end);
bool read_type_name(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* t,
                    int64_t* elements);
// The parameter list of a function type R(params) at *pos after its result type t: t
// becomes the function type; false (nothing read) when no such list stands there.
bool read_function_type_suffix(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* t);
void type_as_target(const AttrRecord* t, AttrRecord* target);
int compile_paren_cast(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                       int32_t* frame, AttrRecord* result, int32_t start, int first);
int compile_compound_literal(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                             int32_t* frame, int32_t type_start, int32_t close, int32_t brace);
int compile_init_value(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                       int32_t* frame, AttrRecord* value, AttrRecord* target, uint8_t* stop);
int expr_keyword_of(CompileContext* ctx, int32_t id);
// The operand at pos (a parenthesised expression when `paren`) read for its type: no code, no lasting effect.
int scan_operand(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* a, bool paren);
int scan_assignment_operand(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* a,
                            uint8_t* stop);
// The type that decltype gives the expression at *pos, up to a ',' or the end of the statement, as a type
// name (decltype(auto) x = e); the expression is not compiled into code.
int initializer_decltype(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* a);
// The type of a as written, for a message or a name: without its declaration's words (and,
// unless `qualifiers`, without const and volatile).
void type_as_written(const AttrRecord* a, AttrRecord* shown, bool qualifiers);
// What tells a's base type from others that share its type code: a class, a function signature,
// signed char, long, bool; 0 for the plain types.
int32_t type_base_identity(CompileContext* ctx, const AttrRecord* a);
// The operand of _Alignas or alignas at its "(": the alignment (0 none), or -1 after a reported fault.
int alignas_operand(CompileContext* ctx, char* text, int32_t* pos, int32_t end);
// A GNU built-in function of that name defined at file scope on its first call; false for
// any other name.
bool builtin_function_define(CompileContext* ctx, int32_t name);
// _Generic after its name: the association that the controlling expression's type chooses.
int compile_generic_selection(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                              int32_t* frame, AttrRecord* r);
// typeid after its keyword; dynamic_cast<target> after the '(' of its operand (stop gets the closing byte).
int compile_typeid(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end, int32_t* frame,
                   AttrRecord* r);
int compile_dynamic_cast(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                         int32_t* frame, AttrRecord* r, AttrRecord* target, uint8_t* stop);
// __uuidof after its built-in marker: the address of the operand's GUID in static data.
int compile_uuidof(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end, AttrRecord* r);
// The library-load expression (p = <file>, <file> static): the target test,
// the start test, and the load code leaving the loaded pointer as the value.
bool library_load_target(const AttrRecord* target);
bool library_load_starts(const char* text, int32_t pos, int32_t end);
int compile_library_load(CompileContext* ctx, char* text, int32_t* pos, int32_t end, ByteBuffer* code);
int32_t expr_size_of_kind(CompileContext* ctx, int kind);
// Member selection with . (arrow false) or -> at *pos on the object r of level result lr.
int compile_member_selection(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                             AttrRecord* r, int lr, bool arrow, int32_t* frame, int32_t start);
// The conditional operator after its condition (the ? at *pos).
int compile_conditional(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                        int32_t* frame, AttrRecord* result, int lr, int32_t level_start, int32_t false_mark,
                        int32_t true_mark, const DeferredMarks* entry);
// Folds a constant subscript of a string literal of units of `unit` bytes into its character; 1 when folded.
int fold_string_subscript(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* result,
                          const char* chars, int32_t length, int unit);
// The constant-name scanner: the position after the tokens of the name at
// pos when they stand for a value fixed before run time, else 0; `out` is
// set to 1 for the address of a function not placed yet, `marker` receives
// the next significant byte.
int32_t scan_constant_name(CompileContext* ctx, char* text, int32_t pos, int32_t end, int* out, uint8_t* marker,
                           int first);
// The initialiser from pos (its "=" or its first token) to the "," or ";" that ends it: 1 when it
// holds constants only (numbers, strings, constant names, types, function addresses), 0 when it
// needs code (a variable, a call, a subscript, a compound literal). The line is restored.
int scan_token_lines(CompileContext* ctx, char* text, int32_t pos, int32_t end);
// Unused-symbol and undefined-function reports, and the needed virtual
// functions that the second one checks.
void check_unused_symbols(CompileContext* ctx);
void report_undefined_functions(CompileContext* ctx);
void needed_virtual_add(CompileContext* ctx, int32_t function, int32_t file, int32_t line);
// True when code[from..to) stores, updates or calls: it may not be dropped.
bool ir_has_effects(const ByteBuffer* code, int32_t from, int32_t to);
bool ir_constant_address(CompileContext* ctx, const ByteBuffer* code, int32_t from, int64_t* value);

#endif
