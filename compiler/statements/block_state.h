// The state of one compile_block call, shared by the files of the block
// compiler: the statement loop, the control statements and the declaration path.
#ifndef ZK_STATEMENTS_BLOCK_STATE_H
#define ZK_STATEMENTS_BLOCK_STATE_H

#include "zkstatements.h"
#include "zkdeclare.h"
#include "zkir.h"

struct Block {
    CompileContext* ctx;
    char* text;
    int pos;
    int end;
    ByteBuffer* ir;
    int frame;               // frame counter (members: next member offset)
    int high_water;          // -1 until a released block raised it
    int function;
    int member_list_class;
    StatementNesting* nesting;
    int kind;
    int line;                // line at which the current statement began
    int statement_start;
    int start_error_count;
    SpecifierState spec;
    void* type_out;          // block kind 11: the AttrRecord of the type read
    int extern_open;         // extern blocks opened by this call and not yet closed
    int namespace_open;      // namespaces opened by this call and not yet closed
};

// What a statement handler asks of the loop.
enum { ZK_GO_ON = 0, ZK_RETURN = 1 };

// Shared helpers of the block compiler.
// The next significant character of the block's text (0 at its end); the position moves to it.
static inline char block_next(Block* b)
{
    char c = 0;
    b->pos = zk_nextchar(b->ctx, b->text, b->pos, b->end, &c);
    return b->pos >= b->end ? 0 : c;
}
static inline bool block_at(Block* b, char c)
{
    return block_next(b) == c;
}
bool block_ir_room(Block* b, int n);
void block_put8(Block* b, int v);
void block_put32(Block* b, int32_t v);
int block_jump(Block* b);
void block_patch(Block* b, int field, int target);
bool block_ends_in_jump(const Block* b);
void block_release_frame(Block* b, int frame_before, int labels_before);
bool open_scope(Block* b, int oom_site);
int asm_statement(Block* b);
void close_scope(Block* b, int mark);
int semicolon_end(Block* b);
int statement_body_semicolon(Block* b);
void after_compound_body(Block* b);
int keyword_row_at(CompileContext* ctx, const char* text, int pos, int end);
// The keywords that begin a statement of their own (if, for, return, ...).
bool is_statement_keyword(int row);
// A declaration as condition, from its text at `from` to the closing ')' (the ';' of a
// for's condition when end_char is ';'): compiled, with b->pos after that character; its
// declared name id, or 0. The name as a token text of its own.
int condition_declaration(Block* b, int from, char end_char = ')');
int condition_name_text(char* out, int name);
// "T x = e" or "T x{args}" at pos with T a class: read silently.
bool declares_class_object(CompileContext* ctx, char* text, int pos, int end);
// __if_exists / __if_not_exists at the start of a statement.
bool existence_block_at(Block* b);
int existence_block(Block* b);
// decltype(e) at the start of a declaration: the type of e joins the specifiers.
int decltype_specifier(Block* b);

// extern followed by a linkage string: -1 when no string follows (a plain specifier).
int linkage_extern(Block* b);
// "}" at file or namespace scope closing an extern block; false when none is open here.
bool linkage_block_close(Block* b);
// The end of a block compiler call with extern blocks still open.
void linkage_blocks_unclosed(Block* b);

// The namespace and using keywords, and the "}" that closes a namespace.
int namespace_statement(Block* b);
int using_statement(Block* b);
bool namespace_block_close(Block* b);
void namespace_blocks_unclosed(Block* b);

// Break and continue levels shared by the loops and the switch.
BreakList* innermost(void* lists, int depth);
bool loop_levels_open(CompileContext* ctx, bool with_continue);
bool level_patch(Block* b, BreakList* l, int target, int delta);
void level_close(void* lists, int32_t* depth);
// Compiles one statement body with its messages silenced and its code dropped:
// the text of a statement whose levels could not be opened is passed over.
void statement_body_skip(Block* b);

// Statement keyword cases.
int statement_if(Block* b, int keyword);
int statement_else(Block* b, int keyword);
int statement_loop(Block* b, int keyword);
int statement_do(Block* b, int keyword);
int statement_break(Block* b, int keyword, bool is_continue);
int statement_return(Block* b, int keyword);
int statement_goto(Block* b, int keyword);
int statement_switch(Block* b, int keyword);
int statement_case(Block* b, int keyword);
int statement_default(Block* b, int keyword);

// The non-keyword path: declarations, labels and expression statements.
int statement_name(Block* b);
// A declarator named "operator@", at the keyword.
int statement_operator(Block* b);
int statement_expression(Block* b, bool began_with_name);
// public:, private: or protected: in a member list.
int class_access_label(Block* b);
// "= value" or "{...}" after a data member in a member list: kept as the member's initialiser.
void member_initializer_store(Block* b, int32_t s);
// friend in a member list: a friend entry names the friend among the class's
// members; a friend function's declaration or definition is kept for file scope.
int friend_declaration(Block* b);
// A local class object built and listed for destruction; false when left to the plain initialiser.
bool local_object_init(Block* b, int32_t s, char next);
bool static_object_init(Block* b, int32_t s, char next);
bool static_local_object_init(Block* b, int32_t s, char next);
// A declaration of a type alone before ";": int *; lacks its name, int; declares nothing.
void empty_declaration_check(Block* b);
bool reference_init(Block* b, int32_t s, char next);
// A C block's array with a run-time bound: 1 when it is now kept as a pointer to its
// storage, -1 when it cannot be one here (reported), 0 for any other declaration; its
// block of the stack taken once its slot is placed.
int vla_object_shape(Block* b, int32_t s, const DeclSpecRecord* d, char next);
void vla_object_allocate(Block* b, int32_t s);
// The name of the class whose member list is open (0 when none).
int open_class_name(CompileContext* ctx);
// Constructors and destructors declared or defined: -1 when the statement is none.
int special_member_statement(Block* b, int32_t cls, int name_end, bool tilde);
int declaration_punctuation(Block* b, char c);
// The struct, union, class and enum keywords, and _declspec, in a declaration.
int class_keyword(Block* b, int row);
int declspec_keyword(Block* b);
// __attribute__ among the specifiers (or before a statement): its effects on the declaration.
int attribute_keyword(Block* b);
// At a statement of file scope in C: an old-style function definition compiled from its
// prototype form and passed over; false for every other statement.
bool old_style_definition(Block* b);
// _Alignas(n) or _Alignas(type), and alignas in C++: the declaration's alignment.
bool alignas_at(Block* b);
int alignas_specifier(Block* b);
// _Thread_local, and thread_local in C++: static storage.
bool thread_local_at(Block* b);
int thread_local_specifier(Block* b);
// A type name read as the specifier of a type trial (block kind 11); false when the name is none.
bool type_name_in_trial(Block* b);

// Reports a missing ';' at the next token; a '}' found there is left for the
// block it closes, so one missing ';' gives one message.
// At the end of the text there is no token to name: the statement or
// declaration ended with the text (message 1004).
inline int missing_semicolon(Block* b, int site)
{
    uint32_t errors = b->ctx->error_count;
    int r = error_syntax_at_token(b->ctx, b->text, b->pos, b->end, ';', site);
    if (r >= b->end && b->ctx->error_count == errors)
        ZK_compile_err(ZK_MSG_UNEXPECTED_END, b->ctx, 0, 0, 0, 0, -1);
    return r > b->pos && r <= b->end && b->text[r - 1] == '}' ? r - 1 : r;
}

#endif
