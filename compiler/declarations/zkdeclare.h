// Declarations: specifiers, declarators, function declarators and parameter
// lists, and the token scanning they share.
#ifndef ZK_DECLARATIONS_ZKDECLARE_H
#define ZK_DECLARATIONS_ZKDECLARE_H

#include "zkcompile.h"
#include "zkstatements.h"

// DeclSpecBits: one bit per specifier of a declaration.
enum : uint64_t {
    ZK_DS_STATIC = 0x1,
    ZK_DS_UNSIGNED = 0x2,
    ZK_DS_INT = 0x4,
    ZK_DS_CHAR = 0x8,
    ZK_DS_SHORT = 0x10,
    ZK_DS_DOUBLE = 0x20,
    ZK_DS_FLOAT = 0x40,
    ZK_DS_INT64 = 0x80,
    ZK_DS_REFERENCE = 0x100,
    ZK_DS_RVALUE_REFERENCE = 0x200,
    ZK_DS_STRUCT = 0x400,
    ZK_DS_UNION = 0x800,
    ZK_DS_CLASS = 0x1000,
    ZK_DS_NAMED_TYPE = 0x2000,
    ZK_DS_VOLATILE = 0x4000,
    ZK_DS_CDECL = 0x8000,
    ZK_DS_STDCALL = 0x10000,
    ZK_DS_FASTCALL = 0x20000,
    ZK_DS_REGISTER = 0x40000,
    ZK_DS_VIRTUAL = 0x80000,
    ZK_DS_EXTERN = 0x100000,
    ZK_DS_SIGNED = 0x200000,
    ZK_DS_MUTABLE = 0x400000,
    ZK_DS_WCHAR = 0x800000,
    ZK_DS_LONG = 0x1000000,
    ZK_DS_BOOL = 0x2000000,
    ZK_DS_AUTO = 0x4000000,
    ZK_DS_TYPEDEF = 0x8000000,
    ZK_DS_NAKED = 0x10000000,
    ZK_DS_EXPLICIT = 0x20000000,
    ZK_DS_OPERATOR = 0x40000000,
    ZK_DS_VOID = 0x80000000,
    ZK_DS_FRIEND = 0x100000000ull,
    ZK_DS_INLINE = 0x200000000ull,
    ZK_DS_TYPENAME = 0x800000000ull,
    ZK_DS_NPK = 0x1000000000ull,
    ZK_DS_BEG = 0x2000000000ull,
    ZK_DS_MEMBER_POINTER = 0x4000000000ull,
    ZK_DS_SIZEOF = 0x8000000000ull,
    ZK_DS_NORETURN = 0x80000000000ull,
    ZK_DS_NULLPTR_TYPE = 0x100000000000ull,
    ZK_DS_ARRAY_TYPE = 0x200000000000ull,
    ZK_DS_FUNCTION_TYPE = 0x400000000000ull,
    ZK_DS_CLASS_DEFINED = 0x800000000000ull,
    ZK_DS_DECLTYPE_AUTO = 0x1000000000000ull,  // with ZK_DS_AUTO: decltype(auto), deduced by decltype's rules
    // Storage and function specifiers: a found name after only these is no declarator.
    ZK_DS_STORAGE_FUNCTION = ZK_DS_STATIC | ZK_DS_VOLATILE | ZK_DS_REGISTER | ZK_DS_EXTERN | ZK_DS_MUTABLE |
                             ZK_DS_EXPLICIT | ZK_DS_INLINE | ZK_DS_TYPENAME | ZK_DS_NORETURN,
};

// Keyword rows of the keyword table that these Parts dispatch on.
enum {
    ZK_KW_ATTRIBUTE = 0, ZK_KW_ALIGNOF = 1, ZK_KW_CDECL = 3, ZK_KW_DECLSPEC = 4, ZK_KW_FASTCALL = 5, ZK_KW_INLINE = 6,
    ZK_KW_INT64 = 7, ZK_KW_STDCALL = 8, ZK_KW_ASM = 9, ZK_KW_AUTO = 10, ZK_KW_BOOL = 11, ZK_KW_BREAK = 12,
    ZK_KW_CASE = 13, ZK_KW_CHAR = 14, ZK_KW_CLASS = 15, ZK_KW_CONST = 16, ZK_KW_CONTINUE = 18, ZK_KW_DECLTYPE = 19,
    ZK_KW_DEFAULT = 20, ZK_KW_DELETE = 21, ZK_KW_DO = 22, ZK_KW_DOUBLE = 23, ZK_KW_ELSE = 25, ZK_KW_ENUM = 26,
    ZK_KW_EXPLICIT = 27, ZK_KW_EXTERN = 28, ZK_KW_FLOAT = 30, ZK_KW_FOR = 31, ZK_KW_FRIEND = 32,
    ZK_KW_GOTO = 33, ZK_KW_IF = 34, ZK_KW_INT = 35, ZK_KW_LONG = 36, ZK_KW_MUTABLE = 37,
    ZK_KW_NAMESPACE = 38, ZK_KW_NULLPTR = 40, ZK_KW_OPERATOR = 41, ZK_KW_PRIVATE = 42, ZK_KW_PROTECTED = 43,
    ZK_KW_PUBLIC = 44, ZK_KW_REGISTER = 45, ZK_KW_RETURN = 47, ZK_KW_SHORT = 48,
    ZK_KW_SIGNED = 49, ZK_KW_SIZEOF = 50, ZK_KW_STATIC = 51, ZK_KW_STRUCT = 54, ZK_KW_SWITCH = 55,
    ZK_KW_TEMPLATE = 56, ZK_KW_THROW = 57, ZK_KW_TYPEDEF = 59, ZK_KW_TYPENAME = 61, ZK_KW_UNION = 62, ZK_KW_UNSIGNED = 63,
    ZK_KW_USING = 64, ZK_KW_VIRTUAL = 65, ZK_KW_VOID = 66, ZK_KW_VOLATILE = 67, ZK_KW_WCHAR_T = 68,
    ZK_KW_WHILE = 69, ZK_KW_IMPORT = 70,
};
#define ZK_KEYWORD_ID(row) (ZK_NAME_KEYWORD_BASE + (row))

// Base type code of a declaration that names no type yet.
enum { ZK_TC_NONE = 27, ZK_CONST_POSITIONS = 5 };

// The working state of the declaration being read.
struct SpecifierState {
    uint64_t bits;
    uint8_t pointer_level;
    uint8_t const_positions[ZK_CONST_POSITIONS];
    uint8_t const_count;
    uint8_t convention_pointer_level;
    uint8_t type_pointer_level;
    uint8_t class_seen;
    uint8_t underlying_code;
    uint8_t const_seen;
    int32_t type_symbol;
    int32_t type_size;
    int32_t specifier_class_name;
    int32_t start_line;
    int32_t start_position;
    int32_t type_link;            // a type name's function type, or its array typedef
    uint8_t lookahead;            // the token after a const or volatile keyword (0 unknown)
    int32_t member_owner;         // X of an X::* declarator: the class whose member is pointed to
    int32_t type_member_owner;    // the same given by a type name, kept for every declarator
};

// One declaration's specifiers as the declarator Parts read them.
struct DeclSpecRecord {
    int32_t type_symbol;
    int32_t base_size;
    uint64_t bits;
    int32_t type_link;
    int32_t prior_symbol;
    int32_t owner_class;
    int32_t qualifier_class;
    int32_t member_list_class;
    int32_t prior_address;
    int32_t prior_binding;
    int32_t declarator_name;
    int32_t prior_store_length;
    int32_t special_name;
    int32_t operator_scope;
    ByteBuffer outer_block;
    int32_t alignment;
    uint8_t kind;
    uint8_t base_type_code;
    uint8_t block_kind;
    uint8_t class_detail;
    uint8_t pointer_level;
    uint8_t const_code;
};

// Declarators whose redundant parentheses were found, with where reading resumes.
enum { ZK_DECLARATOR_LIST_MAX = 64 };
struct DeclaratorList {
    int32_t count;
    int32_t block_kind;
    uint64_t bits;
    int32_t prior;
    int32_t resume[ZK_DECLARATOR_LIST_MAX];
    int32_t resume_line[ZK_DECLARATOR_LIST_MAX];
};

// A list for one declaration: the head cleared, the resume tables (written
// before they are read) left as they are, as every declarator starts one.
static inline void declarator_list_start(DeclaratorList* l, int block_kind)
{
    l->count = 0;
    l->block_kind = block_kind;
    l->bits = 0;
    l->prior = 0;
}

// Messages of the declaration Parts.
enum {
    ZK_MSG_NAME_TWICE_PARAM = 2082,
    ZK_MSG_SPECIFIER_AFTER_POINTER = 2062,
    ZK_MSG_SPECIFIER_CONFLICT_AUTO = 3530,
    ZK_MSG_AUTO_NO_INIT = 3531,
    ZK_MSG_AUTO_NOT_DEDUCED = 3535,
    ZK_MSG_RETURN_TYPES_DIFFER = 3487,
    ZK_MSG_TRAILING_RETURN = 3551,
    ZK_MSG_CONVENTION_TWICE = 2151,
    ZK_MSG_REDECLARED_TYPE = 2371,
    ZK_MSG_STATIC_IN_PARAMS = 4042,
    ZK_SITE_SPECIFIER_CONFLICT = 1929,
    ZK_SITE_KEYWORD_AFTER_POINTER = 775,
    ZK_SITE_DECLARATION_SEMICOLON = 98,
    ZK_SITE_REDECLARED_RESULT = 1987,
};

// Room reserved behind a symbol while its parameter list is read.
enum { ZK_PARAM_RESERVE = 14344, ZK_PARAM_FILLER_BACK = 14340, ZK_PARAM_SCRATCH_IR = 4096 };
// Parameter records copied aside up to this many bytes stay on the stack.
enum { ZK_PARAM_COPY_HELD = 512 };
// The marks in an argument area size: "..." ends the list; a C list "()" names no parameters.
enum { ZK_ARGS_VARIADIC = 0x40000000, ZK_ARGS_UNPROTOTYPED = 0x20000000 };
// Internal numbers of message 1111 at the declaration sites.
enum { ZK_OOM_PARAM_STORE = 3892, ZK_OOM_FUNCTION_GROW = 13066 };

// Specifiers (handled by the block compiler's keyword cases).
bool is_specifier_keyword(int row);
void specifier_keyword_apply(CompileContext* ctx, SpecifierState* st, int row, int block_kind, int line);
void specifier_state_reset(SpecifierState* st);
// Asked at every step of a block: inline.
static inline bool specifier_state_empty(const SpecifierState* st)
{
    return !st->bits && !st->pointer_level && !st->const_count && !st->const_seen && !st->type_symbol;
}
int base_type_code(CompileContext* ctx, const SpecifierState* st, int* size, char next);
void decl_spec_build(CompileContext* ctx, const SpecifierState* st, DeclSpecRecord* d, int block_kind,
                     int member_list_class, char next);
void decl_spec_to_symbol(CompileContext* ctx, const DeclSpecRecord* d, int32_t symbol);
int specifier_keyword(CompileContext* ctx, uint8_t const_seen, uint64_t bits);
void error_specifier_keyword(CompileContext* ctx, uint8_t const_seen, uint64_t bits, int first_count,
                             uint8_t second_count, int keyword, int site, int message);
void error_specifier_conflict(CompileContext* ctx, int keyword, int* pointer_count, uint64_t* bits,
                              uint8_t const_seen, uint8_t type_pointer_level);
uint8_t short_text_hash(const uint8_t* positions, int count);
// The largest distance from the previous const that const position entry i (1 to 4) holds.
int const_distance_max(int i);

// Token scanning.
int skip_balanced(CompileContext* ctx, const char* text, int position, int end, int mode);
// "(value)" at pos after a declarator read as "= value": the '(' becomes '=' and its ')' a blank,
// for this compile and any later one of the same text. False (nothing changed) without its ')'.
bool paren_value_as_assignment(CompileContext* ctx, char* text, int pos, int end);
int next_significant(CompileContext* ctx, const char* text, int* position, int end);

// Declarators.
// `auto` results: a return's value at pos deduces the result (the first return) or is
// compared with it (1 and message 3487 when it differs); at registration the first
// return of the body [body, body_end) is read early, with the parameters in scope.
int auto_result_return(CompileContext* ctx, int32_t f, char* text, int pos, int end);
// The closure class of a lambda that a function returns, made at file scope while the
// function is declared: the store is cut back to scope_start (the parameters' scope is left).
int32_t lambda_early_class(CompileContext* ctx, char* text, int start, int end, int32_t owner, int32_t scope_start);
// The parts of the lambda whose '[' is at start: its parameter list's '(' (-1 when it
// has none), its body's '{' and the position behind the body; false when none reads there.
bool lambda_text_parts(CompileContext* ctx, char* text, int start, int end, int* params, int* body, int* body_end);
// The init-captures of the lambda at start declared as locals of the open scope, "auto n = (e);"
// (code dropped, silently), so that its body's values can be read.
void lambda_init_captures_declare(CompileContext* ctx, char* text, int start, int end, int32_t f);
// True when the lambda at start captures a copy of the object, "*this".
bool lambda_copies_this(CompileContext* ctx, char* text, int start, int end);
// Once class cls is complete: the results of its member functions that return a lambda holding
// a copy of the object, which could not be made while the class was incomplete; text holds
// the bodies that are not in the text store.
void auto_results_after_class(CompileContext* ctx, int32_t cls, char* text);
// True when cls is the closure class of a lambda (a local class no other scope can name).
bool lambda_is_closure(CompileContext* ctx, int32_t cls);
// A lambda of closure class cls standing alone at *pos (bare; else the one argument of the group
// there) built straight into the object at `where`, as its captures are the constructor's
// arguments; false (nothing read) when *pos holds no such lambda.
bool lambda_construct_in_place(CompileContext* ctx, ByteBuffer* code, int32_t* frame, int32_t cls,
                               const ByteBuffer* where, char* text, int* pos, int end, bool bare);
struct TokenText;
// The type of variable s as tokens (a reference gives its object's type); false when it has no
// such spelling here (functions, arrays).
bool symbol_type_tokens(CompileContext* ctx, TokenText* t, int32_t s);
struct MemberLayout;
// Inheriting constructors (inherited_constructors.cpp): "using base::base;" in the member list
// of the class being defined, and at the end of that list its constructors made from base's.
bool inherited_constructors_declare(CompileContext* ctx, int32_t base);
void inherited_constructors_make(CompileContext* ctx, int32_t cls, int name, ByteBuffer* scratch, int* frame,
                                 MemberLayout* m, StatementNesting* nesting, int block_kind);
// Once class cls is complete: the results of the calls of lambdas that its member functions
// return, which read its members, read again.
void lambda_results_after_class(CompileContext* ctx, int32_t cls);
// The name of closure class cls as text into buffer; its length, 0 when cls is none.
int lambda_class_text(CompileContext* ctx, int32_t cls, char* buffer, int size);
// True when f is the call function of a lambda without captures.
bool lambda_is_call(CompileContext* ctx, int32_t f);
// "decltype(e)" after "->" at *pos, with the parameters of the list at params in scope: its type in t.
int auto_trailing_decltype(CompileContext* ctx, char* text, int params, int* pos, int end, AttrRecord* t);
void auto_result_early(CompileContext* ctx, int32_t f, char* text, int params, int body, int body_end);
// A decltype(auto) result: after auto_result_early, the result becomes a reference when decltype of the
// first return's value gives one; such a result stands for the body's returns.
void auto_result_decltype(CompileContext* ctx, int32_t f, char* text, int params, int body, int body_end);

// A token text built by the compiler: tt_finish ends it (false when it could not grow).
struct TokenText {
    char* data;
    int32_t length;
    int32_t capacity;
    bool failed;
};
void tt_char(TokenText* t, char c);
void tt_name(TokenText* t, int32_t id);
void tt_copy(TokenText* t, const char* text, int from, int to);
bool tt_finish(TokenText* t);
void tt_free(TokenText* t);

// `auto` in "for (auto x : range)": the element type of the range at the ':'.
int auto_deduce_range(CompileContext* ctx, char* text, int position, int end, DeclSpecRecord* d);
// `auto`: the declaration's type taken from the value at the '=' (silently evaluated), or from a value.
int auto_deduce_initializer(CompileContext* ctx, char* text, int position, int end, DeclSpecRecord* d);
// auto x{e}: the type of its one element (position at the '{'); 0 for none or more than one.
int auto_deduce_braced(CompileContext* ctx, char* text, int position, int end, DeclSpecRecord* d);
bool auto_apply_type(CompileContext* ctx, DeclSpecRecord* d, const AttrRecord* a, bool lvalue);
int compile_declarator_tail(CompileContext* ctx, char* text, int* position, int end, int name_status,
                            int* name_slot, char* next, DeclSpecRecord* d, StatementNesting* nesting,
                            int* frame_size, int passed_symbol, DeclaratorList* list);
void compile_function_declarator(CompileContext* ctx, char* text, int* position, int end, char* next,
                                 int* function, DeclSpecRecord* d, int operator_name, int special_name,
                                 StatementNesting* nesting, int first_declaration, DeclaratorList* list,
                                 int owner);
// Member functions: the class that owns a declarator of a member list (0 elsewhere), what
// follows a member function's parameters, and the `this` of its body.
int member_function_owner(CompileContext* ctx, const DeclSpecRecord* d);
void member_function_tail(CompileContext* ctx, char* text, int* position, int end, int32_t f);
void member_this_declare(CompileContext* ctx, int32_t function, int line);
// A non-static data member with an initialiser written in its class body.
bool member_has_initializer(CompileContext* ctx, int32_t m);
// Members named through their class: T::name.
int32_t class_of_type_name(CompileContext* ctx, int32_t s);
int qualified_name_at(CompileContext* ctx, const char* text, int pos, int end);
int32_t qualified_member_find(CompileContext* ctx, int32_t cls, int name, int line);
// T x( inside a function where the group holds arguments, not parameters.
bool object_arguments_follow(CompileContext* ctx, const DeclSpecRecord* d, const char* text, int pos, int end);
// Bases and virtual tables.
struct MemberLayout;
int32_t class_base_of(CompileContext* ctx, int32_t cls);
int32_t class_base_offset(CompileContext* ctx, int32_t cls);
// The bases named in a class head, polymorphic ones first, each with its base-record flags.
enum { ZK_BASES_MAX = 1024 };
enum : uint32_t { ZK_BASE_PRIVATE = 0x10, ZK_BASE_PROTECTED = 0x400, ZK_BASE_VIRTUAL = 0x80 };
struct BaseList {
    int32_t count;
    int32_t cls[ZK_BASES_MAX];
    uint32_t flags[ZK_BASES_MAX];
    int32_t written[ZK_BASES_MAX];  // each one's position in the list as written
};
// A base record keeps its position in the written list, plus one, in its next word.
static inline int32_t& zk_base_written(SymbolRecord* r) { return r->next; }
// The first base record of a class with virtual bases also holds the offset of
// the class's virtual-base pointer and the class's size without its virtual bases.
static inline int32_t& zk_base_vbptr(SymbolRecord* r) { return r->type_link; }
static inline int32_t& zk_base_nv_size(SymbolRecord* r) { return r->text_offset; }
// Virtual bases (virtual_bases.cpp). A class with virtual bases holds a pointer
// to a table of 32-bit distances, one per virtual base, each from the pointer's
// own place to that base; slot 0 holds 0. The table is the complete object's.
enum { ZK_VBASES_MAX = 256, ZK_VBASE_SLOT_SIZE = 4, ZK_SUBOBJECTS_MAX = 1024 };
// The mark on the object pointer passed to the constructor or destructor of a
// base subobject with virtual bases (such objects are pointer aligned).
enum { ZK_BASE_PART_BIT = 1 };
struct SubObject {
    int32_t cls;
    int32_t offset;   // in the complete object
};
static_assert(sizeof(SubObject) == 8, "SubObject size");
bool class_has_virtual_bases(CompileContext* ctx, int32_t cls);
int32_t class_nv_size(CompileContext* ctx, int32_t cls);
int32_t class_vbptr_offset(CompileContext* ctx, int32_t cls);
// The virtual bases of cls numbered from 1 (the order of its table), or in the order they are built.
int class_virtual_bases(CompileContext* ctx, int32_t cls, int32_t* out, int max);
int class_virtual_bases_built(CompileContext* ctx, int32_t cls, int32_t* out, int max);
int virtual_base_index(CompileContext* ctx, int32_t cls, int32_t base);
int32_t virtual_base_complete_offset(CompileContext* ctx, int32_t cls, int32_t vbase);
int class_subobjects(CompileContext* ctx, int32_t cls, SubObject* out, int max);
// Places the virtual bases of a class being defined behind its members; the new running size.
int32_t class_layout_virtual_bases(CompileContext* ctx, int32_t cls, int32_t frame, int32_t* max_alignment);
// Appends to ir the code of `object` (an address of a `from` object) and what
// turns it into the address of its `to` subobject, through the virtual-base table when needed.
void ir_push_base_address(CompileContext* ctx, ByteBuffer* ir, const ByteBuffer* object, int32_t from, int32_t to);
// The same for the code of code[start..] (the object), which is computed once.
void ir_rebase_tail(CompileContext* ctx, ByteBuffer* code, int32_t start, int32_t* frame, int32_t from, int32_t to);
// A data member of the current object (of class self) that lies in a virtual
// base: its address pushed, true; false when it lies at a fixed offset.
bool ir_push_virtual_member(CompileContext* ctx, ByteBuffer* code, int32_t self, int32_t member);
// The assignment of one cls object to another without an operator= of its own,
// their addresses in the slots source and target: member by member, each
// virtual base found through each object's own table, the table pointers kept.
void ir_assign_shared_object(CompileContext* ctx, ByteBuffer* ir, int32_t cls, int32_t source, int32_t target);
// The offset of the `to` subobject in a complete object of class cls.
int32_t complete_base_offset(CompileContext* ctx, int32_t cls, int32_t to);
// True when `to` is reached from `from` only through a virtual base.
bool base_is_virtual_route(CompileContext* ctx, int32_t from, int32_t to);
void class_base_clause(CompileContext* ctx, char* text, int* pos, int end, int code, BaseList* list, int derived);
// The checks of a complete class's member functions against the virtual functions
// of its bases: override that overrides nothing, an overrider whose result differs.
void class_override_checks(CompileContext* ctx, int32_t cls);
// The base records of cls, in layout order: their classes and offsets; their number.
int class_bases(CompileContext* ctx, int32_t cls, int32_t* bases, int32_t* offsets, int max);
// The k-th base record of cls (0 first), or 0: its type is the base class, its address the offset.
int32_t class_base_record(CompileContext* ctx, int32_t cls, int k);
// The base record of the k-th base as the class head writes them (the order of
// construction), or 0.
int32_t class_base_written(CompileContext* ctx, int32_t cls, int k);
bool member_list_declares_virtual(CompileContext* ctx, const char* text, int pos, int end);
bool class_has_vtable(CompileContext* ctx, int32_t cls);
void class_layout_open(CompileContext* ctx, int32_t cls, const BaseList* bases, bool virtual_seen, int* frame,
                       MemberLayout* m);
int class_build_vtables(CompileContext* ctx, int32_t cls, int32_t* entries, int max);
// One table of an object: the offset of its table pointer, and per slot the
// function and the distance from that pointer's subobject to the callee's this.
enum { ZK_VTABLE_MAX = 256 };
struct VtableView {
    int32_t at;
    int32_t n;
    int32_t fn[ZK_VTABLE_MAX];
    int32_t delta[ZK_VTABLE_MAX];
};
int class_views(CompileContext* ctx, int32_t cls, VtableView* views, int max, int depth);
// The words ahead of a table's first function, counted back from it in pointers:
// the class's type record, the distance from the whole object to this table's
// pointer, then the slots' distances to this (slot 0 nearest).
enum { ZK_VTABLE_TYPE_WORD = 1, ZK_VTABLE_TOP_WORD = 2, ZK_VTABLE_HEAD_WORDS = 2 };
// A type record (what typeid gives): the type's identity (int32), type code and
// pointer level (bytes), its name's address at the next pointer boundary; a
// polymorphic class's record in the static data goes on, a pointer word each, with
// the operator delete that its class finds (0 when none: free releases it) and that
// function's form, the count of its subobjects and per subobject its class, offset
// and size (the first row is the class itself).
enum {
    ZK_TYPE_RECORD_ID = 4,
    ZK_TYPE_RECORD_CODE = 8,
    ZK_TYPE_RECORD_LEVEL = 9,
    ZK_TYPE_RECORD_FIELDS_END = 10,
    ZK_TYPE_ROW_WORDS = 3,
    ZK_TYPE_ID_SIGNED_CHAR = -2,  // identities of types that share a code with another
    ZK_TYPE_ID_LONG = -5,         // long, unsigned long, long double
    ZK_TYPE_ID_FUNCTION_MARK = (int32_t)0x80000000,  // set in a function signature's hash: no symbol's position
    ZK_TYPE_ROWS_MAX = 4096,
};
// Byte offsets of a type record's name, subobject count and first row for the pointer size.
static inline int32_t type_record_name_at(int32_t psize)
{
    return (ZK_TYPE_RECORD_FIELDS_END + psize - 1) / psize * psize;
}
static inline int32_t type_record_release_at(int32_t psize) { return type_record_name_at(psize) + psize; }
static inline int32_t type_record_release_form_at(int32_t psize) { return type_record_release_at(psize) + psize; }
static inline int32_t type_record_count_at(int32_t psize) { return type_record_release_form_at(psize) + psize; }
// Forms of a type record's operator delete: (pointer), or (pointer, size).
enum { ZK_RELEASE_FORM_POINTER = 1, ZK_RELEASE_FORM_SIZED = 2 };
static inline int32_t type_record_rows_at(int32_t psize) { return type_record_count_at(psize) + psize; }
// The operator delete (or delete[]) that cls finds, its own or a base's: one taking the
// pointer, else one taking the pointer and the size (*sized); 0 when there is none.
int32_t deallocation_function(CompileContext* ctx, int32_t cls, bool array, bool* sized);
void ir_push_vcall_this_delta(CompileContext* ctx, ByteBuffer* ir, const ByteBuffer* object, int slot);
int vtable_slot_of(CompileContext* ctx, int32_t cls, int32_t f);
int32_t abstract_check(CompileContext* ctx, int32_t cls);
bool abstract_creation_check(CompileContext* ctx, int32_t cls, int line);
int32_t class_vtable_address(CompileContext* ctx, int32_t cls);
void vtable_write(CompileContext* ctx, int32_t cls);
void vtable_pointer_store(CompileContext* ctx, ByteBuffer* ir, int32_t cls, const ByteBuffer* where);
enum { ZK_STORE_ALL = 0, ZK_STORE_BASE_PART = 1, ZK_STORE_COMPLETE_REST = 2, ZK_STORE_VBASE_TABLES = 3 };
void vtable_pointer_store_part(CompileContext* ctx, ByteBuffer* ir, int32_t cls, const ByteBuffer* where, int part);
// Before a complete object of cls builds, or after it has destroyed down to, its base subobject of
// class part_cls at offset `part` (one with virtual bases): the table pointers inside that part's
// virtual bases take the part's own functions. `whole` pushes the complete object's address.
void vtable_construction_store(CompileContext* ctx, ByteBuffer* ir, int32_t cls, int32_t part, int32_t part_cls,
                               const ByteBuffer* whole);
// In a constructor or destructor of cls run for a base subobject, around the building or
// destruction of its base (record) that has virtual bases: the table pointers inside that base's
// virtual bases take the base's tables (down) or cls's own again (up), through the links behind
// the construction tables they hold. `self` pushes the object's address.
void vtable_construction_relink(CompileContext* ctx, ByteBuffer* ir, int32_t cls, int32_t base, const ByteBuffer* self,
                                bool down);
// The offsets of the table pointers of functions in an object of cls, lowest first: what an
// assignment of the object leaves as they are.
enum { ZK_TABLE_POINTERS_MAX = 64 };
int class_table_pointers(CompileContext* ctx, int32_t cls, int32_t* at, int max);
void vbase_tables_write(CompileContext* ctx, int32_t cls);
void ir_push_pure_call_handler(CompileContext* ctx, ByteBuffer* ir);
void friend_functions_compile(CompileContext* ctx, char* text);
// Access control (access_checks.cpp). The labels of a member list give the
// members that follow them their access; a class names its friends with
// entries among its members; member_access_check reports message 2248 (at
// `site`) when the code being compiled may not use a member found in holder
// and named through class `named` (reached through an object of class
// `object`, 0 for none).
struct MemberAccessState {
    uint32_t access;
    int32_t cls;
};
void member_access_begin(CompileContext* ctx, int32_t cls, int code, MemberAccessState* saved);
void member_access_set(CompileContext* ctx, uint32_t access);
void member_access_mark(CompileContext* ctx);
void member_access_end(CompileContext* ctx, const MemberAccessState* saved);
int32_t friend_entry_add(CompileContext* ctx, int name, int32_t symbol, int line);
int friend_declared_name(CompileContext* ctx, const char* text, int pos, int end, bool* is_class);
enum { ZK_ACCESS_AT_CONSTRUCTOR = 100, ZK_ACCESS_AT_QUALIFIED = 101, ZK_ACCESS_AT_FUNCTION = 102,
       ZK_ACCESS_AT_TYPE = 103, ZK_ACCESS_AT_SELECTION = 1103 };
// 1 when the class of record (with record 0, the current function, or any
// operator function) is a declared friend of cls; 1 when the class of symbol
// or of a scope that encloses it is one.
bool friend_access_to_class(CompileContext* ctx, int32_t record, int32_t cls);
bool scope_friend_of_class(CompileContext* ctx, int32_t symbol, int32_t cls);
bool member_access_allowed(CompileContext* ctx, int32_t member, int32_t holder, int32_t named, int32_t object);
bool member_access_check(CompileContext* ctx, int32_t member, int32_t holder, int32_t named, int32_t object,
                         int site, int line);
// A type (class, enum or typedef) declared in a member list under private or
// protected: message 2248 when the code being compiled may not name it.
bool type_access_check(CompileContext* ctx, int32_t type, int line);
// The same for a member named through class `named`, and for a member named
// without a class inside a member function (`of_object`: a data member of the
// current object).
bool member_named_check(CompileContext* ctx, int32_t member, int32_t named, int32_t object, int site, int line);
bool member_name_check(CompileContext* ctx, int32_t member, bool of_object, int line);
// True when two records name one class (two records of one class compare equal).
bool same_class(CompileContext* ctx, int32_t a, int32_t b);
// True when the code being compiled may convert a derived class to its base (one such base, every base on
// the way open).
bool base_conversion_allowed(CompileContext* ctx, int32_t derived, int32_t base);
// The body of a constructor after its initialiser list.
int init_list_body(CompileContext* ctx, const char* text, int pos, int end);
void read_parameter_list(CompileContext* ctx, char* text, int* position, int end, int function,
                         int* block_start, int* block_length, int* area_size, StatementNesting* nesting);
// A parameter of function type, int f(int) or int (int): a pointer to that function. At the "(".
int32_t function_parameter_symbol(CompileContext* ctx, char* text, int* position, int end, int name,
                                  const DeclSpecRecord* d, int line);
// The keyword row of the name token at pos, or -1.
static inline int keyword_row_at(CompileContext* ctx, const char* text, int pos, int end)
{
    // Asked at nearly every name of a statement: inline.
    if (pos + 5 > end || (unsigned char)text[pos] != ZK_TOK_NAME)
        return -1;
    int32_t id, v;
    memcpy(&id, text + pos + 1, 4);
    if (id >= ZK_NAME_KEYWORD_BASE && id <= ZK_LIBRARY_IMPORT_TOKEN)
        return id - ZK_NAME_KEYWORD_BASE;
    if (!name_hash_id(ctx, id))
        return -1;
    memcpy(&v, (const char*)ctx->name_hash + id + ZK_HASH_ID_VALUE2, 4);
    if (v >= ZK_NAME_KEYWORD_BASE && v < ZK_NAME_ASSEMBLER_BASE)
        return v - ZK_NAME_KEYWORD_BASE;
    return -1;
}
// Operator function names: the code (1 to 48) of the operator written at *pos after the keyword
// "operator" (pos moved past it), or 0; the code of its declaration by the parameters written
// (unary + - * &, postfix ++ --); the parameters written in a list at pos (-1 when none stands there).
// The member function of cls named `name` whose parameter list, at pos, is that of the
// definition being read (the only one when cls declares one of that name); 0 when none is.
int32_t member_matching_definition(CompileContext* ctx, char* text, int pos, int end, int32_t cls, int name);
// The conversion function of cls that T::operator R(...) defines: the parameters fit and the result is
// R as `want` describes it (type code, pointer levels, type, reference, qualifiers), else the closest.
int32_t conversion_matching_definition(CompileContext* ctx, char* text, int pos, int end, int32_t cls,
                                       const AttrRecord* want);
int operator_name_read(CompileContext* ctx, const char* text, int32_t* pos, int32_t end);
int operator_declared_code(int code, int params, bool member);
int written_parameter_count(CompileContext* ctx, const char* text, int32_t pos, int32_t end);
// The name under which the free function templates of operator `code` are kept (0: none yet, unless add).
int32_t free_operator_template_name(CompileContext* ctx, int code, bool add);

// Binds a built-in header prototype to its inner-function row; row + 1, or 0.
int bind_inner_function(CompileContext* ctx, int name, int symbol);


// Type records of classes, structures, unions and enumerations: the
// alignment byte (0 while incomplete, 1 while the member list is open) and
// the virtual-table slot byte share the record's bytes 2 and 3.
static inline uint8_t& zk_class_align(SymbolRecord* r) { return r->marker; }
static inline uint8_t& zk_class_vptr(SymbolRecord* r) { return r->template_kind; }
// Bit-field members keep their bit offset in byte 2 and their width in byte 3.
static inline uint8_t& zk_bit_offset(SymbolRecord* r) { return r->marker; }
static inline uint8_t& zk_bit_width(SymbolRecord* r) { return r->template_kind; }

// Class flags of a type record.
enum : uint32_t {
    ZK_CF_ENUM_DONE = 0x1,
    ZK_CF_VIRTUAL_BASES = 0x80,   // it has virtual bases (its own or a base's)
    ZK_CF_PRIVATE_REGION = 0x4,
    ZK_CF_INSTANCE = 0x20,
    ZK_CF_OFFSETS_ABSOLUTE = 0x400,
    ZK_CF_HAS_DESTRUCTOR = 0x800, // destroyed by a destructor (its own or its members')
    ZK_CF_VTABLE = 0x4000,        // the object begins with a virtual-table pointer (its own or its base's)
    ZK_CF_ABSTRACT = 0x2000,      // a pure virtual function is not overridden
    ZK_CF_SCOPED_ENUM = 0x2000,   // of an enumeration: enum class, its enumerators its members
    ZK_CF_HAS_CONSTRUCTOR = 0x8000, // copied by a copy constructor of its own
    // Objects of these classes travel by address and come back through a result pointer.
    ZK_CF_NONTRIVIAL = ZK_CF_HAS_DESTRUCTOR | ZK_CF_HAS_CONSTRUCTOR | ZK_CF_VTABLE,
    ZK_CF_ZERO_ARRAY = 0x80000,
    ZK_CF_STATIC_INITS = 0x800000,
    ZK_CF_MEMBER_INITS = 0x800000, // it or a class nested in it has members with initialisers in the body
    ZK_CF_EMPTY = 0x40000000,
    ZK_ENUMERATOR_FLAG = 0x8,
};

// While a member list is open the class record's last head word is the
// scope marker, and these stand in for its trailer.
enum {
    ZK_OPEN_CLASS_BACK = 40,
    ZK_OPEN_CLASS_CHILDREN = ZK_OPEN_CLASS_BACK - ZK_SYMBOL_BACK_EXTRA,
    ZK_MEMBER_SCRATCH = 4096,
    ZK_MEMBER_SCRATCH_MARK = 0x70000000 + ZK_MEMBER_SCRATCH,
};

// Results of compile_class_specifier in its size slot.
enum { ZK_CLASS_REFERENCE = -1, ZK_CLASS_ERROR = -2, ZK_CLASS_BASES_FAILED = -3 };

// The layout state of one member list: the largest member alignment, the
// alignment exponent the members asked for, the union size and the open
// bit-field unit.
struct MemberLayout {
    int32_t max_alignment;
    int32_t union_size;
    int32_t unit_bits;
    int32_t unit_size;
    int32_t unit_used;
    int32_t pack;
    uint8_t align_exponent;
    uint8_t zero_array;
    int32_t open_array;  // a member array of unknown size that no member may follow, or 0
    int32_t open_line;
};

// Messages of classes, arrays and bit-fields.
enum {
    ZK_MSG_BITFIELD_NOT_CONSTANT = 2057,
    ZK_CODE_NOT_CONSTANT = 5,
    ZK_MSG_NOT_INTEGRAL = 2058,
    ZK_MSG_BITFIELD_TOO_WIDE = 2034,
    ZK_MSG_BITFIELD_ZERO = 2149,
    ZK_MSG_BITFIELD_TYPE = 2150,
    ZK_MSG_BITFIELD_POINTER = 2033,
    ZK_MSG_MEMBER_TWICE = 2011,
    ZK_MSG_INCOMPLETE_OBJECT = 2079,
    ZK_MSG_UNDEFINED_CLASS = 2460,
    ZK_MSG_ARRAY_BOUND_NEGATIVE = 2118,
    ZK_MSG_ARRAY_BOUND_ZERO = 2466,
    ZK_MSG_ARRAY_EMPTY_BOUND = 2087,
    ZK_MSG_ARRAY_OF_FUNCTIONS = 2090,
    ZK_MSG_TOO_MANY_BOUNDS = 2177,
    ZK_MSG_TOO_MANY_INITIALIZERS = 2078,
    ZK_MSG_LIST_FOR_DERIVED = 2552,     // a brace list for a class with a base class
    ZK_LIST_FOR_DERIVED_OBJECT = 1,
    ZK_MSG_STRING_TOO_LONG = 2117,
    ZK_MSG_UNKNOWN_SIZE = 2133,
    ZK_MSG_DESIGNATOR_TWICE = 2023,
    ZK_MSG_MEMBER_DESIGNATOR_TWICE = 2025,
    ZK_MSG_NO_SUCH_MEMBER = 2411,
    ZK_MSG_BRACE_NOT_AGGREGATE = 2075,
    ZK_MSG_CONST_NO_INIT = 2734,
    ZK_MSG_REDECLARED_OTHER = 2040,
    ZK_MSG_REDEFINITION_TYPEDEF = 2071,
    ZK_MSG_CONST_POSITIONS = 4114,
    ZK_MSG_SCOPED_ENUM_NAME = 3430,
    ZK_SITE_CLASS_REDEFINED = 7000,
    ZK_SITE_CLASS_KEY = 2103,
    ZK_SITE_ENUMERATOR_TWICE = 23,
    ZK_SITE_BITFIELD = 6003,
    ZK_SITE_CLASS_SPECIFIER = 1287,
    ZK_MAX_DIMENSIONS = 9,
    ZK_CLASS_NESTING_MAX = 256,
    ZK_MSG_NESTING_TOO_DEEP = 4182,
    ZK_NESTING_OF_CLASSES = -1,        // 4182: no directive row, the nesting of class definitions
    ZK_OBJECT_SIZE_MAX = 0x40000000,   // the largest object a declaration may make
};

// Internal numbers of message 1111 at these sites.
enum {
    ZK_OOM_CLASS_CLOSE = 34401,
    ZK_OOM_BASE_LIST = 33550,
    ZK_OOM_TYPE_NAME_LIST = 1004,
    ZK_OOM_TYPE_RECORD = 1629,
    ZK_OOM_ARRAY_TYPES = 1746,
    ZK_OOM_SYMBOL_GAP = 5600,
    ZK_OOM_MEMBER_LIST = 4096,
    ZK_OOM_DATA_IMAGE = 2573,
    ZK_OOM_DATA_FIXUP = 2556,
    ZK_OOM_DATA_RANGE = 2574,
    ZK_OOM_DESIGNATORS = 2575,
};

// Classes, structures, unions and enumerations.
int compile_class_specifier(CompileContext* ctx, char* text, int* pos, int end, int* name_io, int* size_out,
                            int* align_out, int keyword, int access, int caller_kind, int decl_flags,
                            int instance_value);
// Makes the member offsets of anonymous members and nested classes absolute.
void layout_member_offsets(CompileContext* ctx, int32_t cls, int32_t shift);
// Closes an open bit-field unit of a member list.
void member_unit_close(MemberLayout* m, int* frame, bool in_union);
// Evaluates a constant expression at *pos; 1 with the value and its type code, 0 when it is none.
int decl_constant(CompileContext* ctx, char* text, int* pos, int end, int64_t* value, int* type_code);

// Array types.
int array_type_create(CompileContext* ctx, const AttrRecord* element, const int32_t* dims, int count,
                      int required);
int array_type_find(CompileContext* ctx, const AttrRecord* element, const int32_t* dims, int count,
                    int required);
// The shared array type record of the array that symbol s declares (its element and bounds);
// 0 when it cannot be made, or with known_bounds when a bound is unknown.
int32_t array_type_of_symbol(CompileContext* ctx, int32_t s, bool known_bounds);
// Run-time array bounds (runtime_arrays.cpp; ZK_DIM_RUNTIME in zkcompile.h).
// The bound whose text starts at `at` and ends at *pos, compiled where it is
// allowed (a block declaration of C, a parameter list of C): its dimension,
// or 0 when a run-time bound cannot stand here.
int32_t runtime_bound_read(CompileContext* ctx, char* text, int at, int* pos, int end);
// "[*]" in a parameter list of C: a bound of a size unknown here.
int32_t runtime_bound_unspecified(CompileContext* ctx);
// A constant bound as a run-time one (the first bound of an array whose later bounds are not constant).
int32_t runtime_bound_constant(CompileContext* ctx, int32_t value);
// At the start of a C function's body: the bounds of its parameters that call
// functions or change variables, computed once into slots of its frame.
void runtime_bounds_at_entry(CompileContext* ctx, char* text, ByteBuffer* ir, int32_t* frame);
// True when dimension k from `first` on of symbol or record s is a run-time bound.
bool dims_runtime(CompileContext* ctx, int32_t s, int first);
// Pushes element size x the dimensions from `first` on of symbol or record s.
void dims_extent_code(CompileContext* ctx, ByteBuffer* code, int32_t s, int first, int64_t element);
// The dimension that a variable-length array object keeps after its row
// dimensions (0 for other symbols).
int32_t vla_object_bound(CompileContext* ctx, int32_t s);
// Run-time sizes of expression operands: of the object an operand designates,
// and of the step of its pointer arithmetic or subscript. False (nothing
// pushed) when the size is a constant; with no code only the answer.
bool runtime_object_size(CompileContext* ctx, ByteBuffer* code, const AttrRecord* a);
bool runtime_step_size(CompileContext* ctx, ByteBuffer* code, const AttrRecord* a);
// The index on top of the IR stack multiplied by the pushed run-time size.
void runtime_scale(CompileContext* ctx, ByteBuffer* code);
// &a of a variable-length array object a whose slot's address is on top: the
// array's address as a pointer to the whole array; false for other operands.
bool vla_object_address(CompileContext* ctx, ByteBuffer* code, AttrRecord* a);

// Reads the bounds at '[' into dims (at most ZK_MAX_DIMENSIONS kept); the
// count, or -1 after a syntax error (reported).
int read_array_bounds(CompileContext* ctx, char* text, int* pos, int end, int32_t* dims, bool in_class,
                      int32_t prior);
void array_element_type(CompileContext* ctx, const AttrRecord* operand, int32_t array, int dropped,
                        AttrRecord* out);
// The array type record of a value of array type or of a pointer to an array (0 when it has none).
int32_t array_value_record(CompileContext* ctx, const AttrRecord* a);
// The array type record of the array that a pointer value points at: a pointer to an array, the
// address of one, or an array of arrays decaying to a pointer to its first row (0 for others).
int32_t array_pointee_record(CompileContext* ctx, const AttrRecord* a);
// Whether two array type records name the same array type.
bool array_records_same(CompileContext* ctx, int32_t r, int32_t q);
// Writes a record into the function's symbol gap when one is open; 0 when out of room (reported).
int symbol_gap_record(CompileContext* ctx, int name, int line, int copy_from, int child_length);
// The symbol of an array declarator at '[' (or of an array typedef's object).
int32_t array_declarator(CompileContext* ctx, char* text, int* position, int end, int name, int32_t prior,
                         DeclSpecRecord* d);
// A function type: the result from the specifiers with result_level pointers,
// the parameter records (read beyond the store end) as its children.
int32_t function_type_record(CompileContext* ctx, const DeclSpecRecord* d, int result_level, int32_t block_start,
                             int32_t block_length, int area, bool share);
// An earlier function type record equal to the type t with the parameter block given (same result,
// flags and parameter types; parameter names do not count), or 0.
int32_t find_function_type_record(CompileContext* ctx, const SymbolRecord* t, int32_t block_start,
                                  int32_t block_length);
// Signatures: 1 when two parameters (or two declarations' types) differ; 1 when
// a parameter block differs from a function's; 0 for equal function types, 1
// when their results differ, 2 when a parameter or the number of parameters does.
int param_type_differs(CompileContext* ctx, int32_t p, int32_t q);
int symbol_type_differs(CompileContext* ctx, int32_t e, int32_t n);
// The visible parameter records of a block (hidden type records skipped), at most `max`.
int visible_params(CompileContext* ctx, int32_t start, int32_t length, int32_t* out, int max);
int param_list_compare(CompileContext* ctx, int32_t f, int32_t block, int32_t length, int compare_only);
int function_type_compare(CompileContext* ctx, int32_t f, int32_t g);
// Size and alignment of a type or object.
int type_size_align(CompileContext* ctx, const AttrRecord* a, int round4, int* alignment);


// The declaration compiler's tables, reached through CompileContext::decl.
// One object or guard of the static data, kept for the listings and the saved compiler state.
struct DataItemRecord {
    int32_t tag;                  // the variable's symbol, -1 for a guard or a temporary, or the caller's value
    int32_t size;
    int32_t second;
    int32_t data_offset;
    uint16_t file;
    int32_t line;
};
static_assert(sizeof(DataItemRecord) == 24, "DataItemRecord");
enum { ZK_DATA_ITEM_STEP = 32, ZK_DATA_ITEM_MODE_MIN = 3, ZK_DATA_ITEM_GUARD = -1 };

struct DeclState {
    DataItemRecord* data_items;   // the static data's items, in the order they were laid out
    int32_t data_item_count;
    int32_t data_item_capacity;
    void* type_names;             // TypeNameEntry records of declared type names
    int32_t type_name_count;
    int32_t type_name_capacity;
    ZkIntList array_types;        // array type records
    ZkIntList type_records;       // function type records
    ZkIntList tags;               // {name, record, previous index of the name} of every class and
                                  // enumeration name declared
    NameHashTable* tag_names;     // a tag's name (4 bytes) to the index of its newest entry in tags
    void* designators;            // DesignatorRecord records of the open brace lists
    int32_t designator_count;
    int32_t designator_capacity;
    int32_t startup_frame_size;   // frame of the start-up code's temporaries
    int32_t class_depth;          // class definitions open inside one another
    int32_t startup_built;        // zk_begin made, from this many bytes of start-up code
    int32_t startup_built_length;
    int32_t data_items_dropped;
    void* live_objects;           // LiveObject records of the function being compiled
    int32_t live_count;
    int32_t live_capacity;
    ZkIntList live_labels;        // {label name, live objects there} of the function being compiled
    int32_t static_dtor_capacity; // of the context's list of static objects to destroy
    void* static_exits;           // StaticExit records: static locals destroyed by a handler of their own
    int32_t static_exit_count;
    int32_t static_exit_capacity;
    int32_t object_slot_override; // a slot holding the address that stands for `this` (0: the function's own)
    const ByteBuffer* result_target; // where the call whose '(' stands at result_target_at builds its
    int32_t result_target_at;        // class result (of result_target_class) instead of a temporary
    int32_t result_target_class;
    uint8_t result_target_used;
    int32_t defining_name;        // name of the class whose member list is open
    void* temp_objects;           // LiveObject records of the temporaries of the open full expression
    int32_t temp_count;
    int32_t temp_capacity;
    void* vtables;                // VtableRow records: each class's virtual table in the static data
    int32_t vtable_count;
    int32_t vtable_capacity;
    uint32_t linkage_stack;       // one bit per open extern block, innermost in bit 0: 1 for "C"
    int32_t linkage_depth;        // extern blocks open
    uint8_t c_linkage_next;       // the declaration that extern "C" begins
    ZkIntList friends;            // {text start, text end, line, file} of friend functions, declared at file
                                  // scope once the outermost class is complete
    struct TemplateState* templates;  // the templates of the compile (template_store.h)
    uint8_t templates_restored;       // the saved state's templates were looked for
    uint32_t member_access;       // ZK_SF_PRIVATE, ZK_SF_PROTECTED or 0: the access of the open member list
    int32_t access_from;          // store position where the members of that access begin
    int32_t access_class;         // the class whose member list is open, 0 for none
    ZkIntList type_access;        // {record, name, owner, access} of types declared private or protected
    int32_t base_part_flag;       // slot of the flag "built as a base subobject" in the open constructor or destructor
    ByteBuffer bound_code;        // the code of every run-time array bound, one after another
    ZkIntList bounds;             // {start, length} in bound_code of run-time bound k (runtime_arrays.cpp)
    ByteBuffer* vla_ir;           // where a block declaration's run-time bounds are computed, or null
    int32_t* vla_frame;           // and the frame counter of their slots
    int32_t vla_serial;           // variable-length arrays declared so far in the function
    ZkIntList vla_gotos;          // {label name, vla_serial} of each goto of the function
    ZkIntList brace_depths;       // scope depth of each open brace block, the function body's first
    ZkIntList entry_bounds;       // {dimension, text start, text end} of parameter bounds computed when
                                  // the function's body begins
    ZkIntList noexcept_functions; // function symbols declared noexcept, for the operator noexcept(e)
    ZkIntList reference_results;  // decltype(auto) functions whose result was deduced as a reference
    ZkIntList inherited_bases;    // {class, base}: "using base::base;" in the class's open member list
};
DeclState* decl_state_make(CompileContext* ctx);
// The declaration state, made on first use (inline: it is asked for per operand).
static inline DeclState* decl_state(CompileContext* ctx)
{
    return ctx->decl ? ctx->decl : decl_state_make(ctx);
}

// Namespaces and qualified names (namespaces.cpp). A qualified name is
// interned as {count, name ids}; a plain name is its own single component.
int qualified_name_parts(CompileContext* ctx, int id, int32_t* parts);
bool qualified_name_is(CompileContext* ctx, int id);
int name_last_component(CompileContext* ctx, int id);
// The id of a name of count components (interned when asked; 0 when never
// interned; -1, reported, past the bound of ZK_QUALIFIED_MAX).
int qualified_name_id(CompileContext* ctx, const int32_t* parts, int count, bool intern);
int namespace_member_id(CompileContext* ctx, int node_id, int name, bool intern);
// The name qualified with the current namespace (itself at file scope).
int namespace_qualify(CompileContext* ctx, int name);
// True when a symbol made now at scope depth 0 is a member of the current namespace.
bool namespace_scope_now(CompileContext* ctx);
// Binds a (qualified) name to a symbol, as the symbol's creation binds its own name.
void namespace_bind(CompileContext* ctx, int id, int32_t s);
// True while a declaration of C linkage is read: its names keep their plain form.
bool c_linkage_now(CompileContext* ctx);
// Extern blocks opened and closed, and a declaration that a linkage string begins.
void linkage_push(CompileContext* ctx, bool c_linkage);
void linkage_pop(CompileContext* ctx);
void linkage_next_declaration(CompileContext* ctx, bool c_linkage);
// What a using-declaration stands for, followed through further ones.
int32_t using_target(CompileContext* ctx, int32_t s);
// The functions that the using-declarations of a name in one scope (newest u) stand for.
int using_set_functions(CompileContext* ctx, int32_t u, int32_t* out, int max);
// The functions that the using-directives in force make visible under a name.
int directive_set_functions(CompileContext* ctx, int name, int32_t* out, int max);
// The using-declaration through which a name of file or namespace scope means function f; 0 when none.
int32_t using_declaration_of(CompileContext* ctx, int name, int32_t f);
int32_t namespace_lookup(CompileContext* ctx, int name);
int32_t using_namespace_member(CompileContext* ctx, int name, int node_id);
int32_t using_lookup(CompileContext* ctx, const int32_t* components, int count, int skip);
// Makes a namespace current with its path (nothing for an unknown node).
void enter_symbol_namespace(CompileContext* ctx, int node_id);
// The namespace a symbol was declared in: of its qualified name or its outermost class.
int definition_namespace(CompileContext* ctx, int32_t s);
// Rewrites the namespace-qualified names of the statement at pos as single name tokens
// (with one_parameter: of the parameter at pos).
void namespace_fold_statement(CompileContext* ctx, char* text, int pos, int end, bool one_parameter);
// The same for the member declarations of the class that the statement at pos defines
// (member function bodies are left to their own compile), so that its template-ids can be read first.
void namespace_fold_class_members(CompileContext* ctx, char* text, int pos, int end);
// The child arrays of the tree grow through this (tests stand a failing one in).
extern void* (*zk_namespace_realloc)(void*, size_t);
ZKAPI int ZK_compile_get_nsvar(CompileContext* ctx, int name, int symbol);
ZKAPI int ZK_STD ZK_compile_get_namespace_element(CompileContext* ctx, const char* text, int* position, int end,
                                                  int first, char* ch, int report);
// Offset at which the innermost open scope's records begin.
int32_t block_scope_start(CompileContext* ctx);
// Attribute flags: each known attribute name adds its bit.
enum : uint32_t {
    ZK_ATTR_CONST = 0x2,
    ZK_ATTR_NORETURN = 0x80,
    ZK_ATTR_PACKED = 0x100,
    ZK_ATTR_WEAK = 0x200,
    ZK_ATTR_ALIGNED = 0x400,
    ZK_ATTR_FORMAT = 0x800,
    ZK_ATTR_CLEANUP = 0x1000,
};
// Blanks the tokens of [from, to) in the token text, keeping its line and position markers.
void blank_token_range(char* text, int from, int to);
// True when the next significant token at pos is __attribute__.
bool at_attribute(CompileContext* ctx, const char* text, int pos, int end);
// Reads the attribute lists at pos (on __attribute__), one after another; returns flags with their
// bits added, the largest aligned(n) in *alignment (0 when none) and the character after them in *next.
// Records an item of the static data {offset, size, symbol or 0, tag, second value}, with the
// symbol's file and line; only in the listing modes or while the built-in header is compiled,
// never twice at one offset, dropped when the list cannot grow.
void record_data_item(CompileContext* ctx, int32_t offset, int32_t size, int32_t symbol, int32_t tag,
                      int32_t second);
// Qualifier word of parse_function_qualifiers; attribute bits of a following __attribute__ join it.
enum : uint32_t {
    ZK_FQ_THROW = 0x1,
    ZK_FQ_CONST = 0x2,
    ZK_FQ_VOLATILE = 0x4,
    ZK_FQ_OVERRIDE = 0x8,
    ZK_FQ_SEALED = 0x10,
    ZK_FQ_FINAL = 0x20,
    ZK_FQ_MUTABLE = 0x40,
    ZK_FQ_NOEXCEPT = 0x4000,      // noexcept, or noexcept(e) with e not false
};
// True when the name token at pos is "noexcept" (no keyword of its own: it is known by its name).
bool at_noexcept(CompileContext* ctx, const char* text, int pos, int end);
// Reads "noexcept" at *pos (on the name) and its parenthesised operand, if any; ZK_FQ_NOEXCEPT unless
// the operand is written false or 0.
uint32_t read_noexcept(CompileContext* ctx, char* text, int* pos, int end);
// Steps over a noexcept at the next significant token of a function type (it leaves the type as it is).
void skip_noexcept(CompileContext* ctx, char* text, int* pos, int end);
// Marks function f as declared noexcept, and asks whether it was.
void noexcept_mark(CompileContext* ctx, int32_t f);
bool noexcept_marked(CompileContext* ctx, int32_t f);
// The qualifiers after a function declarator's ")" (or, with head_form, after a class name:
// final and sealed only): const, volatile, override, final, sealed, mutable, an exception list
// and attribute lists; a qualifier written twice stops the row on its second occurrence.
uint32_t parse_function_qualifiers(CompileContext* ctx, char* text, int* pos, int end, char* next, int head_form);
uint32_t parse_attribute(CompileContext* ctx, char* text, int* pos, int end, char* next, uint32_t flags,
                         int* alignment);
// Reads "( word ... )" after _declspec; 1 when read, with an alignment code for align(n) and,
// when bits is given, the specifier bits of noreturn and naked added to it.
// The _declspec group of a declaration, after the keyword: noreturn and naked set their
// specifier bits, align(n) sets the alignment code (1 + log2 n; read_alignment with `limit`,
// positive inside class member lists), uuid("...") stores its identifier (its offset in *uuid
// when given), and any other shape is skipped with warning 2485 naming the text from
// `declaration_start`. 0 without "(".
int parse_declspec_group(CompileContext* ctx, char* text, int* pos, int end, int* align_code, uint64_t* bits,
                         int limit, int declaration_start, int* uuid);
// A parenthesised power of two as the pending alignment: 1 when read (with a positive limit an
// alignment above 128 is message 4085 and changes nothing), 0 when the text is no alignment.
int read_alignment(CompileContext* ctx, char* text, int* pos, int end, int limit, int closing, char* next);
// The _declspec groups of a class head or a function declarator from `position`, while *name is
// the _declspec keyword: uuid into *uuid (a text-store offset), align(n) into *align_code; the
// position after them, with the name that follows in *name.
int parse_declspec(CompileContext* ctx, char* text, int position, int end, int* name, char* next, int* uuid,
                   int* align_code);

enum { ZK_MSG_CLASS_RESERVED_NAME = 2628, ZK_MSG_ALIGN_VALUE = 2344, ZK_MSG_DECLSPEC_SKIPPED = 2485,
       ZK_MSG_GUID_INVALID = 2778, ZK_MSG_ALIGN_POWER = 4085 };
// Alignments and identifiers of _declspec: an interface identifier takes 16 bytes of the text
// store; an alignment read is at most 32768 (128 inside class member lists). A class's uuid
// field (its type_link) holds the text-store offset, or, once __uuidof has placed the GUID in
// static data, the complement of its data position (a negative value).
enum { ZK_GUID_SIZE = 16, ZK_TEXT_STORE_STEP = 0x10000, ZK_OOM_GUID = 12855, ZK_SITE_UUID_CLOSE = 379,
       ZK_SITE_DECLSPEC_ALIGN = 12, ZK_ALIGN_READ_MAX = 32768, ZK_ALIGN_MEMBER_MAX = 128 };
enum { ZK_MSG_NAME_IN_USE = 2757 };
enum { ZK_MSG_UNDERLYING_TYPE = 3168, ZK_MSG_ENUMERATOR_RANGE = 4369 };


// Static data: where and as what a constant is written.
struct ZkDataTarget {
    int code;          // destination type code
    int size;
    bool pointer;
    bool is_bool;
    int bit_offset;
    int bit_width;     // 0: not a bit-field
};
void data_write_raw(CompileContext* ctx, int32_t offset, const void* bytes, int32_t size);
// Reads back bytes written at a data offset; false when no written range holds them.
bool data_read_raw(CompileContext* ctx, int32_t offset, void* bytes, int32_t size);
// Writes a constant at a data offset; reloc 1 adds a fixup for a string literal's address.
void data_write_constant(CompileContext* ctx, const ZkDataTarget* t, const AttrRecord* v, int32_t offset,
                         int reloc);
void symbol_set_constant(CompileContext* ctx, int32_t s, int dest_code, const AttrRecord* v);
// A pointer slot holding the address of static data at `target`, with its fixup.
void data_write_address(CompileContext* ctx, int32_t offset, int32_t target);
// The once-only guard of a static local: opened before its initialisation, closed after it.
int static_guard_open(CompileContext* ctx, ByteBuffer* ir, int* displacement);
void static_guard_close(CompileContext* ctx, ByteBuffer* ir, int guard_start, int body_start, int displacement);

// Initialisers: what follows "=" for a declared object (static objects'
// constants into the data image, everything else as code).
void compile_object_initializer(CompileContext* ctx, char* text, int* pos, int end, ByteBuffer* ir, int* frame,
                                int32_t symbol, bool is_static, int line);
// A member of the object whose address `where` pushes, from the initialiser text at *pos
// ("= value", "= {...}" or "{...}"), stored by code as a local object's initialiser is.
// An object of class cls at the address code `where` from the brace list at *pos, member by member.
void compile_class_list_at(CompileContext* ctx, char* text, int* pos, int end, ByteBuffer* ir, int* frame,
                           int32_t cls, const ByteBuffer* where);
// The position of the ',' or '}' that ends the brace-list element at pos, at its own level.
int brace_element_end(CompileContext* ctx, const char* text, int pos, int end);
void compile_member_initializer(CompileContext* ctx, char* text, int* pos, int end, ByteBuffer* ir, int* frame,
                                int32_t member, const ByteBuffer* where);
// Elements of an array's brace list or string, for an array of unknown size; -1 when it cannot be counted.
int array_init_count(CompileContext* ctx, const char* text, int pos, int end, int32_t array);

enum { ZK_MSG_EXCESS_INIT_ARG_ARRAY = 3, ZK_MSG_EXCESS_INIT_ARG_SCALAR = 2, ZK_MSG_EXCESS_INIT_ARG_CLASS = 6 };

#endif
