// The records that templates.cpp and template_instances.cpp share: the
// templates of a compile, their parameters, instances and the members
// defined outside their classes.
#ifndef ZK_DECLARATIONS_TEMPLATE_STORE_H
#define ZK_DECLARATIONS_TEMPLATE_STORE_H

#include "templates.h"

struct TokenText;

enum {
    ZK_NAME_UNNAMED_PARAM = -2,
    ZK_MEMBER_DEF_PARAMS = 128,       // parameter names one member definition keeps
    ZK_OOM_TEMPLATE_STORE = 37769,
    ZK_OOM_MEMBER_DEFINITIONS = 38066,
    ZK_OOM_TEMPLATE_ARGS = 15075,
    ZK_SITE_TEMPLATE_PARAMS = 27,
    ZK_SITE_TEMPLATE_ARGS = 2299,
    ZK_SITE_TEMPLATE_REDECLARED = 22,
    ZK_SITE_MEMBER_DEF_COUNT = 777,
    ZK_SITE_ARG_COUNT = 222,
    ZK_SITE_TYPE_ARG = 333,
    ZK_SITE_VALUE_ARG = 22,
    ZK_SITE_CLASS_KEY_NAME = 4,
    ZK_MSG_ALREADY_OTHER = 2097,
    ZK_MSG_CLASS_KEY_NAME = 2115,
    ZK_MSG_TEMPLATE_DEFAULT_TWICE = 2573,
    ZK_MSG_TEMPLATE_PARAM_MISMATCH = 3855,
    ZK_MSG_TEMPLATE_PARAMS_DIFFER = 3855,
    ZK_MSG_PACK_NOT_LAST = 3525,
    ZK_MSG_TEMPLATE_NEEDS_DEFAULT = 2548,
    ZK_MSG_MEMBER_TEMPLATE_TWICE = 2995,
    ZK_MSG_TEMPLATE_PARAM_ORDER = 3860,
    ZK_MSG_BOUND_PARAM_KIND = 2973,
    ZK_MSG_PACK_UNEXPANDED = 3520,
    ZK_SITE_PACK_UNEXPANDED = 1616,
    ZK_MSG_NOT_A_PACK = 3543,
    ZK_SITE_NOT_A_PACK = 22,
    ZK_SITE_ARG_PACK_UNEXPANDED = 1617,
    ZK_SITE_ARG_NOT_A_PACK = 33,
    ZK_SITE_NEEDS_DEFAULT = 111,
    ZK_SITE_PARAM_TWICE = 11,
    ZK_MSG_TEMPLATE_CONST_FREE = 2270,
    ZK_MSG_TEMPLATE_RESERVED_NAME = 2332,
    ZK_MSG_ALIAS_TWICE = 2386,
    ZK_MSG_TEMPLATE_EXPLICIT_NONE = 2913,
    ZK_SITE_EXPLICIT_NONE = 3,
    ZK_MSG_TEMPLATE_SPECIALISE_NAME = 2988,
    ZK_SITE_SPECIALISE_NAME = 22,
    ZK_MSG_TEMPLATE_VIRTUAL = 2898,
    ZK_MSG_SPECIFIER_HERE = 2071,
    ZK_SITE_EXPLICIT_HERE = 55,
};

// One template parameter: its name, kind, whether it is a pack, the tokens of
// its default argument and, for a value parameter, of its type.
struct TemplateParam {
    int32_t name;
    uint8_t kind;
    uint8_t pack;
    char* def;
    int32_t def_length;
    char* type_text;
    int32_t type_length;
    int32_t type_start;      // while the list is read: the type's tokens in the declaration
    int32_t type_end;
};

// One instance: its name and the token text of each argument.
struct TemplateInstance {
    int32_t name;
    int32_t symbol;          // the class or function made, 0 until made
    char* args;              // the arguments' tokens, one after the other
    int32_t* arg_at;         // count + 1 offsets into args
    int32_t count;
    char* arg_names;         // each argument as the instance's name writes it, each ended by a zero byte
    int32_t arg_names_length;
    uint8_t pending;         // only declared: the template was not defined when it was named
};

struct TemplateEntry {
    int32_t symbol;
    int32_t name;
    uint8_t form;
    uint8_t defined;
    uint8_t class_key;       // keyword row of a class template's key
    int32_t param_count;
    TemplateParam* params;
    char* text;              // the declaration from behind its parameter list
    int32_t length;
    int32_t name_offset;     // the declared name's token in text (-1 none)
    int32_t file;
    int32_t line;
    int32_t namespace_node;
    TemplateInstance* instances;
    int32_t instance_count;
    int32_t instance_capacity;
    int32_t members;         // index + 1 of the newest member definition (0 none)
    int32_t owner;           // a member template's class (its entry has no symbol)
    int32_t partial_of;      // a partial specialisation's primary template (its entry has no symbol)
    int32_t plain_function;  // a function of the name declared before the template (not in saved states)
};

// A member of a class template defined outside the class.
struct MemberDefinitionRecord {
    int32_t next;            // index + 1 of the next older definition of the same template
    char* text;              // the definition from behind its parameter list
    int32_t length;
    int32_t template_symbol;
    int32_t param_count;
    int32_t line;
    int32_t file;
    int32_t namespace_node;
    int32_t def_param_names[ZK_MEMBER_DEF_PARAMS];
};

struct TemplateState {
    TemplateEntry* entries;
    int32_t count;
    int32_t capacity;
    MemberDefinitionRecord* members;
    int32_t member_count;
    int32_t member_capacity;
    int32_t depth;           // instantiations in progress
    int32_t arg_nesting;     // argument lists being read
    bool nesting_refused;    // a list past the nesting limit was met: the lists around it fail silently
    int32_t refused_template; // the template of the list that was past the limit
    // The call whose argument types deduction reads: its string literals' lengths (0 for other arguments).
    const AttrRecord* call_args;
    int32_t call_arg_count;
    int32_t call_literal_lengths[ZK_TEMPLATE_ARG_MAX];
    bool deduction_mismatch;      // a parameter's form that its argument cannot have (T* from an int)
    int32_t quiet_lists;     // lists being read whose faults are reported when their statement is compiled
    // The typedefs that stand for type arguments written with declarators, and their tokens.
    int32_t* alias_ids;
    char** alias_tokens;
    int32_t* alias_lengths;
    int32_t alias_count;
    int32_t alias_capacity;
};

TemplateState* template_state(CompileContext* ctx, bool make);
// The templates that a loaded saved state brings (NULL when none), and the
// freeing of a state that is not the compile's; the latter returns NULL.
TemplateState* template_state_from_row(CompileContext* ctx);
TemplateState* template_state_discard(TemplateState* ts);
TemplateEntry* template_entry(CompileContext* ctx, int32_t s);
// Token scanning of templates: the next significant position (no line counted),
// a keyword row (-1 none), a name token, one token or balanced group, the '>'
// that closes the list whose '<' is at p (-1 none), a copy with zero tail.
int tpl_peek(const char* text, int p, int end);
int tpl_keyword(CompileContext* ctx, const char* text, int p, int end);
bool tpl_is_name(const char* text, int p, int end);
int tpl_skip_item(const char* text, int p, int end);
int tpl_angle_close(const char* text, int p, int end);
char* tpl_copy(const char* text, int n);
// Rewrites the template-id at p (its name token) into one name token of its
// instance, making the instance when it is missing; the position behind the
// rewritten text, or -1 when it is left as it is.
int template_id_name(CompileContext* ctx, char* text, int p, int end, int32_t tmpl, int mode);
// Modes of template_id_name: make a missing instance, take only one that exists,
// name an explicit specialisation that the text itself defines, or make one
// without reporting a list that cannot be read (it is read again later).
enum { ZK_TEMPLATE_ID_MAKE = 0, ZK_TEMPLATE_ID_EXISTING = 1, ZK_TEMPLATE_ID_SPECIALISE = 2, ZK_TEMPLATE_ID_QUIET = 3 };
// The member declarations of a member template's instances that the texts name
// (`.name<args>` or `->name<args>`): a token text to compile in the member
// list (free it), or NULL when there are none.
char* member_template_instances(CompileContext* ctx, TemplateEntry* e, const char* text, int from, int end,
                                int* length);
// Makes the instances that were only declared before the template's definition.
void template_pending_instances(CompileContext* ctx, int32_t tmpl);
// A partial specialisation `template <...> struct Name<pattern> {...}` of the
// class template tmpl: kept as an entry of its own, chosen when an instance is made.
bool template_partial_declare(CompileContext* ctx, TemplateState* ts, int32_t tmpl, const char* text, int start,
                              int stop, int name_pos, TemplateParam* params, int count, int class_key, int line);
// What one substitution of a template's text puts in place of its parameters:
// each name's argument tokens (a pack's elements one comma apart, packs[k] set).
struct TemplateSubst {
    const int32_t* names;
    const TokenText* args;
    const uint8_t* packs;    // NULL when none is a pack
    int count;
    int32_t own_name;        // the template's name, written as the instance's where no '<' follows
    int32_t instance_name;
    int own_at;              // the one position where the own name is replaced (-1 everywhere)
};
void template_substitute(CompileContext* ctx, TokenText* out, const char* text, int n, const TemplateSubst* s);
// The elements of a pack argument: their number, and element i's range.
int tpl_pack_size(const char* data, int length);
bool tpl_pack_element(const char* data, int length, int i, int* from, int* to);
// Makes member definition `index` for instance k of the class template, or of
// the template whose entry has that index (a member template's entry has no symbol).
void template_member_instantiate(CompileContext* ctx, int index, int32_t tmpl, int k);
void template_member_instantiate_entry(CompileContext* ctx, int index, int entry, int k);
// The function parameters of function template tmpl, as written: a pack used
// without "..." (3520), "..." after a parameter that is no pack (3543), and a
// qualifier given twice (4114).
void template_check_function_params(CompileContext* ctx, int32_t tmpl, int line);
// The same for the entry e (a member template has no symbol: tmpl 0 then, and no 2548).
void template_entry_check_params(CompileContext* ctx, const TemplateEntry* e, int32_t tmpl, int line);
// The entry of the member function template of that name that class cls declares, or NULL.
TemplateEntry* member_template_of(CompileContext* ctx, int32_t cls, int32_t name);

#endif
