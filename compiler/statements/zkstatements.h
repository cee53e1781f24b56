// The statement compiler: the block walk, control statements, function
// bodies, function records, deferred bodies and the entry points that the
// compiler core calls.
#ifndef ZK_STATEMENTS_ZKSTATEMENTS_H
#define ZK_STATEMENTS_ZKSTATEMENTS_H

#include "zkcompile.h"

// What a compile_block call compiles.
enum BlockKind {
    ZK_BLOCK_UNIT = 0,
    ZK_BLOCK_STRUCT = 1,
    ZK_BLOCK_UNION = 2,
    ZK_BLOCK_CLASS = 3,
    ZK_BLOCK_FOR_INIT = 4,
    ZK_BLOCK_FOR_STEP = 5,
    ZK_BLOCK_COMPOUND = 6,
    ZK_BLOCK_FUNCTION_BODY = 7,
    ZK_BLOCK_STATEMENT = 8,
    ZK_BLOCK_LAMBDA = 9,
    ZK_BLOCK_PARAMETERS = 10,
    ZK_BLOCK_TYPE_TRIAL = 11,
};

// Kinds of the open statement bodies in a nesting record.
enum { ZK_NEST_THEN = 0, ZK_NEST_ELSE = 1, ZK_NEST_LOOP = 2, ZK_NEST_DO = 3, ZK_NEST_MAX = 255 };
// Nested compile_block calls of one compile: bounded so that the deepest text
// stays well inside the smallest stack that runs the compiler (1 MiB).
enum { ZK_BLOCK_DEPTH_MAX = 512 };

// The statement nesting record handed down every block compile.
struct StatementNesting {
    uint8_t depth;
    uint8_t kinds[ZK_NEST_MAX];
    uint8_t failed;
    uint8_t member_flags;
    int32_t last_jump_end;
    int32_t last_jump_target;
    int32_t asm_block_end;
};
static_assert(sizeof(StatementNesting) == 272, "StatementNesting size");
// Flags of member_flags.
enum { ZK_NEST_CONSTRUCTOR = 4, ZK_NEST_DESTRUCTOR = 8 };

// Pending break or continue jumps of one loop or switch level.
struct BreakList {
    int32_t* positions;
    int32_t count;
    int32_t capacity;
    int32_t scope_depth;   // scope depth outside the statement: objects declared deeper die on the jump
};

// One case label of an open switch (also the sort unit).
struct CaseEntry {
    int64_t value;
    int32_t position;   // IR length when the label was met
    int32_t line;
};
static_assert(sizeof(CaseEntry) == 16, "CaseEntry size");

// The labels and the body's declarations of one open switch.
struct CaseTable {
    CaseEntry* entries;
    int32_t count;
    int32_t capacity;
    int32_t* decls;         // declared locals (bit 31: no initialiser) and block markers -1
    int32_t decl_count;
    int32_t decl_capacity;
    int32_t default_position;
};

// The function-level switch lists: jump-table words appended behind the
// body, the IR positions of the table-offset fields of item 13, and the
// selector kind of each open switch (its case values are taken as that type).
struct SwitchLists {
    int32_t* table_words;
    int32_t table_word_count;
    int32_t table_word_capacity;
    int32_t* patch_list;
    int32_t patch_count;
    int32_t patch_capacity;
    int32_t* selector_kinds;
    int32_t selector_kind_capacity;
};

struct LabelRow {
    int32_t name;
    int32_t position;
    int32_t uses;
    int32_t line;
};
struct GotoRow {
    int32_t name;
    int32_t position;
    int32_t resolved;
    int32_t line;
};
static_assert(sizeof(LabelRow) == 16 && sizeof(GotoRow) == 16, "label and goto rows");

// A function body, or a namespace-scope object, whose compile waits.
struct DeferredBodyRecord {
    int32_t function;
    int32_t text_start;
    int32_t text_end;
    int32_t declarator_start;     // state 3: the object's size
    int32_t line;
    uint16_t file;
    uint8_t state;
    uint8_t init_flags_byte;
    int32_t init_operand;
    uint64_t init_flags;
    uint64_t position_mark;
    int32_t position_mark_line;
    uint16_t position_mark_file;
    uint8_t init_bytes1[3];
    uint8_t text_place;
    uint8_t deduce_return;
    uint8_t line_delta;
    uint8_t init_bytes2[2];
    uint8_t init_bytes[8];
    int32_t alignment;
    int32_t message_context;
    int32_t owner_class;
    int32_t using_list;
    int32_t namespace_node;
    int32_t store_length;
    int32_t private_scope_number;
    int32_t defined;
    char* outer_block;
    int32_t outer_length;
    int32_t outer_capacity;
    int32_t outer_extra;
    int32_t code_alignment;
};

// States of a deferred body record.
enum {
    ZK_BODY_FUNCTION = 0,
    ZK_BODY_CONSTRUCTOR = 1,
    ZK_BODY_DESTRUCTOR = 2,
    ZK_BODY_STATIC_OBJECT = 3,
    ZK_BODY_DONE = 0xFF,
};
// text_place of a body compiled from its own synthesized text, not the unit's.
// Its "( )" and "{ }" stand at these positions of that text.
enum {
    ZK_BODY_TEXT_IMPLICIT_DTOR = 2,
    ZK_BODY_TEXT_STORED = 3,         // positions in the text store (a lambda's class)
    ZK_IMPLICIT_DTOR_TEXT_SIZE = 16,
    ZK_IMPLICIT_DTOR_PARAMS = 6,
    ZK_IMPLICIT_DTOR_BODY = 8,
    ZK_IMPLICIT_DTOR_BODY_END = 10,
};
// Registration flags of deferred_body_register.
enum { ZK_REG_ASSIGN = 1, ZK_REG_EXTERN = 2, ZK_REG_WAS_EXTERN = 4 };

// Geometry of function bodies and the function tables.
enum {
    ZK_GAP_SIZE = 0x300000,          // symbol gap of a function body
    ZK_GAP_FILLER_BACK = 0x2ffffc,
    ZK_GAP_MIN_FREE = 5600,
    ZK_BODY_HEAD_ROOM = 0x300010,
    ZK_FUNCTION_RECORD_STEP = 64,
    ZK_FUNCTION_KINDS_STEP = 4096,     // parameter-kind bytes of the compact function records
    ZK_NEEDED_STEP = 128,
    ZK_POSITION_STEP = 100,
    ZK_POSITION_INTS = 5,
    ZK_DEFERRED_STEP = 4096,
    ZK_TEXT_PER_DEFERRED = 48,         // preprocessed text per deferred-body record taken at once
    ZK_DEFERRED_RESERVE_MAX = 0x80000,
    ZK_LABEL_STEP = 64,
    ZK_BREAK_STEP = 128,
    ZK_BREAK_STACK_STEP = 16,
    ZK_STORE_STEP = 0x10000,
    ZK_BODY_IR_ROOM = 256,
    ZK_ENTRY_PLACEHOLDER_COUNTS = 0xFFFF,
    ZK_POSITION_FLAG = (int32_t)0x80000000,
    ZK_PARAM_KIND_MAX = 256,
};

// Internal numbers of message 1111 at the sites of these Parts.
enum {
    ZK_OOM_BREAK = 40316,
    ZK_OOM_CONTINUE = 40344,
    ZK_OOM_IF_SCOPE = 40994,
    ZK_OOM_LOOP_SCOPE = 41163,
    ZK_OOM_CONDITION_COPY = 41489,
    ZK_OOM_COMPOUND_SCOPE = 44959,
    ZK_OOM_GOTO = 35799,
    ZK_OOM_LABEL = 35826,
    ZK_OOM_BODY_STORE = 12410,
    ZK_OOM_DEFERRED = 12775,
    ZK_OOM_IR = -1,
    ZK_OOM_CASE = 40442,
    ZK_OOM_SWITCH_SCOPE = 40494,
    ZK_OOM_SWITCH_RUNS = 40600,
    ZK_OOM_SWITCH_PATCH = 40671,
    ZK_OOM_SWITCH_WORD = 40696,
    ZK_OOM_CASE_DECL = 44609,
    ZK_OOM_CASE_MARKER = 44951,
    ZK_OOM_SWITCH_BODY = 40700,  // the switch body cannot be taken aside
    ZK_OOM_NESTING = 40701,
    ZK_OOM_FUNCTION_RECORD = 40702,
    ZK_OOM_NEEDED = 40703,
    ZK_OOM_POSITION = 40704,      // more open statement bodies than the nesting record holds
};

// Geometry of the switch dispatch.
enum {
    ZK_CASE_STEP = 64,
    ZK_CASE_DECL_STEP = 32,
    ZK_CASE_STACK_STEP = 16,
    ZK_SWITCH_LIST_STEP = 32,
    ZK_SWITCH_RUN_STEP = 64,
    ZK_SWITCH_RUN_GAP = 10,        // largest gap between neighbours of a jump-table run
    ZK_SWITCH_RUN_MIN = 3,         // entries that make a run
    ZK_SWITCH_ROOM = 64,           // IR bytes reserved per run or compare
    ZK_SWITCH_COUNT_FIELD = 5,     // item 13's count field lies 5 bytes before its end
    ZK_SWITCH_SLOT = 8,            // size and alignment of the selector and index temporaries
    ZK_CASE_NO_INIT = (int32_t)0x80000000,
    ZK_CASE_BLOCK_MARKER = -1,
};

// Messages of the statement compiler.
enum {
    ZK_MSG_UNEXPECTED_END = 1004,
    ZK_MSG_LABEL_TWICE = 2045,
    ZK_MSG_NO_LOOP = 2046,
    ZK_MSG_SYNTAX_ERROR = 2059,
    ZK_MSG_STATEMENT_NESTING = 4182,
    ZK_MSG_NO_PAREN = 2060,
    ZK_MSG_NOT_IN_FUNCTION = 2061,
    ZK_MSG_UNDECLARED = 2065,
    ZK_MSG_SECOND_BODY = 2084,
    ZK_MSG_REDEFINITION = 2086,
    ZK_MSG_LABEL_UNUSED = 2092,
    ZK_MSG_LABEL_AT_END = 2093,
    ZK_MSG_LABEL_MISSING = 2094,
    ZK_MSG_DO_NO_WHILE = 2095,
    ZK_MSG_ELSE_NO_IF = 2181,
    ZK_MSG_VOID_OBJECT = 2182,
    ZK_MSG_DO_NO_SEMICOLON = 2189,
    ZK_MSG_NESTED_FUNCTION = 2206,
    ZK_MSG_DECLARES_NOTHING = 2208,
    ZK_MSG_BODY_NOT_FUNCTION = 2239,
    ZK_MSG_BRACE_OUTSIDE = 2447,
    ZK_MSG_FILE_SCOPE_NAME = 2501,
    ZK_MSG_RETURN_NO_VALUE = 2561,
    ZK_MSG_RETURN_VALUE_VOID = 2562,
    ZK_MSG_RETURN_VALUE_CONSTRUCTOR = 2534,
    ZK_MSG_RETURN_VALUE_DESTRUCTOR = 2577,
    ZK_MSG_SPECIFIER_KEYWORD = 2632,
    ZK_MSG_POSITION_MARK = 4618,
    ZK_MSG_MISSING_RETURN_JUMP = 4715,
    ZK_MSG_MISSING_RETURN = 4716,
    ZK_MSG_FILE_SCOPE_CALL = 4900,
    ZK_MSG_DEFAULT_TWICE = 2048,
    ZK_MSG_CASE_NOT_CONSTANT = 2051,
    ZK_MSG_CASE_NOT_INTEGER = 2052,
    ZK_MSG_CASE_TWICE = 2196,
    ZK_MSG_CASE_SKIPS_INIT = 2360,
    ZK_MSG_DEFAULT_SKIPS_INIT = 2361,
    ZK_MSG_SWITCH_NOT_INTEGER = 2450,
    ZK_MSG_LOCAL_ADDRESS = 4172,
    ZK_MSG_RANGE_NO_BEGIN = 3312,
};

// Site numbers of message 2143 and 2059 in these Parts.
enum {
    ZK_SITE_KEYWORD = 188,
    ZK_SITE_BRACE = 25,
    ZK_SITE_SEMICOLON_FOR_STEP = 27,
    ZK_SITE_COMMA = 21,
    ZK_SITE_BREAK_SEMICOLON = 12,
    ZK_SITE_IF_PAREN = 102,
    ZK_SITE_FOR_SEMICOLON = 104,
    ZK_SITE_EXPR_SEMICOLON = 99,
    ZK_SITE_EXPR_FAILED = 912,
    ZK_SITE_GOTO = 197,
    ZK_SITE_DO_CONDITION = 1225,
    ZK_SITE_POINTER_BRACE = 127,
    ZK_SITE_CASE_COLON = 14,
    ZK_SITE_DEFAULT_COLON = 15,
    ZK_SITE_ALIGNAS_PAREN = 1996,
    ZK_SITE_STATEMENT_EXPRESSION = 1997,  // ")" expected after the "}" of ({ ... })
};

// A statement expression ({ ... }) at its "{" after the "(": its value is the last expression
// statement's, or void; the position is left after the ")".
int compile_statement_expression(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                                 int32_t* frame, AttrRecord* r);
void compile_block(CompileContext* ctx, char* text, int* position, int end, ByteBuffer* out, int* frame_size,
                   void* descriptor, int function, int member_list_class, StatementNesting* nesting,
                   int block_kind);
// A trial read of a type name (block kind 11) with messages silenced.
void compile_nested_block(CompileContext* ctx, ByteBuffer* ir, char* text, int* position, int end, int* frame_size,
                          AttrRecord* type_out);
// Const positions of a ConstPositionCode: the fields, and the pointer levels they span.
int spec_summary_decode(uint8_t* out, uint8_t code);
int spec_summary_count(uint8_t code);
int peek_keyword(CompileContext* ctx, const char* text, int* position, int end, int keyword, int no_advance);
void error_pragma_in_function(CompileContext* ctx);
// One inline assembler block at the position: the assembler library's result,
// or 1 when the block was stepped over (no assembler, or it gave up).
int compile_asm_block(CompileContext* ctx, char* text, int32_t* pos, int32_t end, ByteBuffer* code, int value);
int negate_branch_item(ByteBuffer* ir, int position);
// The count of labels defined so far in the function, case and default labels of
// the innermost open switch included: a dead part whose count grew keeps its code.
int label_mark(CompileContext* ctx);
void negate_last_branch(ByteBuffer* ir, int position);
BreakList* break_stack_grow(CompileContext* ctx);
BreakList* continue_stack_grow(CompileContext* ctx);

// The switch: its case stack, the sort of its labels, the declarations of
// its body, and the placement of a function's jump tables behind its code.
CaseTable* case_stack_grow(CompileContext* ctx);
int compare_case_values(const void* a, const void* b);
// Records a local declared in an open switch body (initialised or not) for the labels' checks.
void case_decl_add(CompileContext* ctx, int32_t symbol, bool initialised);
// Appends the function's table words behind its code and makes item 13's
// offsets relative; returns the number of words, -1 when they could not be placed.
int switch_tables_place(CompileContext* ctx, ByteBuffer* ir);
void switch_lists_clear(CompileContext* ctx);
void switch_lists_free(CompileContext* ctx);
// Block markers of the declarations of an open switch body, at "{" and "}".
void case_block_open(CompileContext* ctx);
void case_block_close(CompileContext* ctx);

// Function bodies and their records.
void compile_function_definition(CompileContext* ctx, char* text, int* position, int end, int param_start,
                                 int param_length, int param_area_size, int function, DeferredBodyRecord* outer);
int this_argument_test(CompileContext* ctx, int function);

// Class objects built and destroyed: constructors chosen by the arguments at
// *pos (text NULL: none), members and elements in order, live locals
// destroyed when their scope is left (the ones declared deeper than depth).
bool class_needs_construction(CompileContext* ctx, int32_t cls, int depth);
// A class with a non-static data member initialised in its body.
bool class_has_member_initializers(CompileContext* ctx, int32_t cls);
// A union with a member that needs destruction and no destructor of its own: it cannot be destroyed.
bool union_destructor_deleted(CompileContext* ctx, int32_t cls);
// An aggregate whose only constructor is the implicit one that its member
// initialisers gave it: a brace list initialises it member by member.
bool class_aggregate_with_defaults(CompileContext* ctx, int32_t cls);
// A constructor that cls itself declares (not one the compiler declared for it).
bool class_declares_constructor(CompileContext* ctx, int32_t cls);
// After a brace list: the members it did not give (not among `given`) take their own initialisers.
void aggregate_defaults(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls, const ByteBuffer* where,
                        const int32_t* given, int given_count);
bool class_needs_destruction(CompileContext* ctx, int32_t cls, int depth);
int implicit_destructor_text(char* out, int name);
int class_members_named(CompileContext* ctx, int32_t cls, int name, int32_t* out, int max);
// The constructor of cls that takes one initializer_list (the rest defaulted), or 0.
int32_t init_list_constructor(CompileContext* ctx, int32_t cls);
// True when the text at pos is a brace list with at least one element.
bool filled_brace_list(CompileContext* ctx, const char* text, int pos, int end);
int call_argument_count(CompileContext* ctx, const char* text, int pos, int end);
int object_element_count(CompileContext* ctx, int32_t cls, int32_t size);
enum { ZK_INIT_NONE = 0, ZK_INIT_GROUP = 1, ZK_INIT_BARE = 2 };
// "T(args)" or "T{args}" of class cls standing alone at *pos: built at `where` by that constructor
// (no temporary, no copy), *pos past it; false, with nothing written, for any other expression.
bool construct_in_place(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls, const ByteBuffer* where,
                        char* text, int* pos, int end);
bool construct_object(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls, const ByteBuffer* where,
                      int count, char* text, int* pos, int end, int form, int depth);
void destroy_object(CompileContext* ctx, ByteBuffer* ir, int32_t cls, const ByteBuffer* where, int count, int depth);
void destroy_object_members(CompileContext* ctx, ByteBuffer* ir, int32_t cls, const ByteBuffer* where);
void destroy_object_virtual(CompileContext* ctx, ByteBuffer* ir, int32_t cls, const ByteBuffer* where);
bool object_whole_address(CompileContext* ctx, ByteBuffer* ir, int32_t cls, const ByteBuffer* where);
void live_object_add(CompileContext* ctx, int32_t address, int32_t cls, int count);
void live_objects_destroy(CompileContext* ctx, ByteBuffer* ir, int depth, bool drop);
void live_objects_forget(CompileContext* ctx, int depth);
void constructor_prologue(CompileContext* ctx, char* text, int* pos, int end, ByteBuffer* ir, int32_t* frame,
                          int32_t function);
void function_exit_destroy(CompileContext* ctx, ByteBuffer* ir, int32_t function, bool drop);
void destructor_prologue(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t function);
// A reference of class target bound to the object of class v->type_symbol
// (its address on the stack): the address of that object's target subobject.
void bound_to_base(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, AttrRecord* v, const AttrRecord* target);
bool class_copy_nontrivial(CompileContext* ctx, int32_t cls);
void class_copy_mark(CompileContext* ctx, int32_t cls);
void temp_object_add(CompileContext* ctx, int32_t slot, int32_t cls);
void ir_flush_temp_dtors(CompileContext* ctx, ByteBuffer* ir);
// The temporaries made since a mark of temp_object_mark destroyed now (one arm of a conditional).
void ir_flush_temp_dtors_from(CompileContext* ctx, ByteBuffer* ir, int mark);
// The number of temporaries waiting for the end of the full expression.
int temp_object_count(CompileContext* ctx);
// The count of pending temporaries, and their list cut back to such a count (after a trial compile).
int temp_object_mark(CompileContext* ctx);
void temp_object_release(CompileContext* ctx, int mark);
bool object_copy_construct(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls, const ByteBuffer* dest);
// The constructor ctor run for the object at `dest` with the object whose address slot `source` holds.
void constructor_call_from(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t ctor, int32_t source,
                           const ByteBuffer* dest);
// The same, choosing a copy constructor that takes a const source when `from_const`; a class
// without one of its own (but with parts that copy by code) is copied by its implicit one.
// Implicit copy assignment: the operator= that cls declares for a source of its class (0 for
// none); whether its implicit one must run code; and that code, assigning the object of
// class cls at `base` in the object whose address slot `source` holds to the same place in
// the one of slot `target`, base by base and member by member.
int32_t declared_copy_assignment(CompileContext* ctx, int32_t cls, bool from_const);
bool class_assigns_by_code(CompileContext* ctx, int32_t cls, int depth);
void object_implicit_assign(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls, int32_t source,
                            int32_t target, int32_t base, int depth);
bool object_copy_construct_from(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls,
                                const ByteBuffer* dest, bool from_const);

void live_label_mark(CompileContext* ctx, int name);
// Variable-length arrays (stack_arrays.cpp): the cls of a live object that is a block of the
// stack; its entry, each goto's note for the check at the label; the stack given back above the
// block whose address the slot holds (0: to the fixed frame).
enum { ZK_LIVE_STACK_BLOCK = -1 };
void live_stack_block_add(CompileContext* ctx, int32_t array);
// The scope depth of a brace block opened (a function body's or a compound statement's), for the
// objects that a goto to a label ahead leaves; leave takes the count seen before enter.
void brace_block_enter(CompileContext* ctx);
void brace_block_leave(CompileContext* ctx, int32_t count_before);
void vla_goto_note(CompileContext* ctx, int name);
void stack_release_code(CompileContext* ctx, ByteBuffer* ir, int32_t block_slot);
void live_objects_goto(CompileContext* ctx, ByteBuffer* ir, const char* text, int pos, int end, int name);
void compile_deferred_bodies(CompileContext* ctx, char* text, int symbol, ByteBuffer* out);
// The compile order's worklist: the bodies that compiled bodies need, until none is left.
void compile_needed_bodies(CompileContext* ctx, char* stream, ByteBuffer* ir);
DeferredBodyRecord* deferred_body_register(CompileContext* ctx, int symbol, int line, int flags, int delimiter);
DeferredBodyRecord* deferred_record_start(CompileContext* ctx, int32_t symbol, int line, int delimiter,
                                          int32_t declarator, int32_t start, int32_t end, int state);
DeferredBodyRecord* function_body_defer(CompileContext* ctx, int32_t f, int line, int32_t declarator, int32_t start,
                                        int32_t end, int32_t owner);
DeferredBodyRecord* deferred_body_find(CompileContext* ctx, int symbol);
void implicit_destructor_body(CompileContext* ctx, int32_t f);
void mark_if_listed(CompileContext* ctx, int symbol);
void add_function_record(CompileContext* ctx, int ir_start, int ir_length, int table_words, int symbol,
                         int frame_size, int param_area_size, int line, int32_t* needed, int needed_count,
                         int local_overalignment);
void function_needed_add(CompileContext* ctx, int f);
// The records made from now on are compact, when there are none yet: a
// record's 256 bytes of parameter kinds are mostly unused, and a unit of many
// functions would touch them all while its bodies compile. The table's room
// is counted in whole records, so expanding turns them into whole records in
// place. While they are compact they are read only through
// function_record_take_needed; every other reader comes after the expansion.
void function_records_compact_begin(CompileContext* ctx);
void function_records_expand(CompileContext* ctx);
// The needed list of record i, taken out of it (the caller frees it).
int32_t* function_record_take_needed(CompileContext* ctx, int i, int* count);
// Frame objects kept in memory as a whole (aggregates, volatile variables):
// noted when declared, stamped with the function's IR start when its body
// ends; mark gives the first entry of a body (its parameters included).
void frame_object_add(CompileContext* ctx, int kind, int32_t offset, int32_t size);
int32_t frame_objects_mark(CompileContext* ctx);
void frame_objects_stamp(CompileContext* ctx, int32_t first, int32_t ir_start);
void position_check_record(CompileContext* ctx, int flag, int value2, int value1, int position);

// Labels and gotos of the function being compiled (inner-function rows).
ZKAPI void ZK_STD ZK_compile_set_label(CompileContext* ctx, int name, ByteBuffer* ir, int line);
ZKAPI void ZK_STD ZK_compile_set_gotopos(CompileContext* ctx, int name, int position, int line);

void ir_emit_scope_dtors(CompileContext* ctx, ByteBuffer* out, void* list, int count, int* frame_size);
// The exit handlers of the static locals whose construction registers them (after the bodies).
void static_exits_build(CompileContext* ctx);
void static_exit_register(CompileContext* ctx, ByteBuffer* ir, int32_t address, int32_t cls, int count);
void static_exits_free(CompileContext* ctx);
void import_emit_unload(CompileContext* ctx, ByteBuffer* out);
void check_unused_symbols(CompileContext* ctx);
void report_undefined_functions(CompileContext* ctx);
void name_tree_free(NamespaceNode* node);
// Frees the statement and declaration work tables at the end of a source.
void statement_tables_free(CompileContext* ctx);

#endif
