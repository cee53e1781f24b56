// Templates: declarations kept as token text, template-ids folded into the
// names of their instances, and instances compiled from substituted copies.
#ifndef ZK_DECLARATIONS_TEMPLATES_H
#define ZK_DECLARATIONS_TEMPLATES_H

#include "text_compile.h"
#include "zkcompile.h"

enum {
    ZK_TEMPLATE_CLASS = 0,            // template_form of a class template (function 1, alias 2)
    ZK_TEMPLATE_PARAM_MAX = 255,      // parameters of one template: a byte
    ZK_TEMPLATE_PARAM_ROOM = 143440,  // bytes of parameter records one declaration may take
    ZK_TEMPLATE_PARAM_RECORD = 52,    // bytes one parameter record takes
    ZK_TEMPLATE_ARG_MAX = 128,        // arguments of one template-id
    ZK_TEMPLATE_DEPTH_MAX = 135,      // instantiations in progress inside one another
    ZK_TEMPLATE_ARG_NESTING_MAX = 12, // argument lists read inside one another
    ZK_TEMPLATE_NAME_MAX = 8192,      // bytes of an instance name
    ZK_TEMPLATE_FAILED = 0x3FFFFFFE,  // the name out of an instantiation that failed
    ZK_TEMPLATE_DEFINED = 1,          // template symbol flag: its body has been seen
};

// Kinds of a template parameter.
enum { ZK_TPARAM_TYPE = 0, ZK_TPARAM_VALUE = 1, ZK_TPARAM_TEMPLATE = 2 };

// Messages of templates.
enum {
    ZK_MSG_TEMPLATE_ARGS_NESTING = 1202,
    ZK_MSG_TEMPLATE_DEPTH = 1203,
    ZK_MSG_TEMPLATE_UNDECLARED = 2065,
    ZK_MSG_TEMPLATE_NO_MATCH = 2244,
    ZK_MSG_TEMPLATE_NOT_INSTANTIABLE = 2516,
    ZK_MSG_TEMPLATE_ARG_VALUE = 2663,
    ZK_MSG_TEMPLATE_AMBIGUOUS = 2752,
    ZK_MSG_TEMPLATE_DEFAULT_HERE = 2756,
    ZK_MSG_TEMPLATE_PARAM_HERE = 2899,
    ZK_MSG_TEMPLATE_NOT_TEMPLATE = 2903,
    ZK_MSG_TEMPLATE_TWICE = 2953,
    ZK_MSG_TEMPLATE_NEEDS_ARGS = 2955,
    ZK_MSG_TEMPLATE_TYPE_ARG = 2974,
    ZK_MSG_TEMPLATE_VALUE_ARG = 2975,
    ZK_MSG_TEMPLATE_FEW_ARGS = 2976,
    ZK_MSG_TEMPLATE_MANY_ARGS = 2977,
    ZK_MSG_TEMPLATE_PARAM_TWICE = 2991,
    ZK_MSG_TEMPLATE_PARAMS = 3859,
};

// Reads a template declaration; the position stands behind `template` on
// entry and behind the declaration on return. False after a message.
// A member template of a class gives the member declarations of its instances
// in *members (free it) for the member list to compile.
bool compile_template_decl(CompileContext* ctx, char* text, int* pos, int end, int block_kind, char** members,
                           int* members_length);
// Folds the template-ids of the statement at pos into the names of their
// instances, making the instances that do not exist yet.
void template_fold_statement(CompileContext* ctx, char* text, int pos, int end, int block_kind);
// A call of a function template without an argument list: deduces the
// arguments from the call's and rewrites the name token at pos into the
// instance's name. The instance's symbol, or 0.
int32_t template_deduce_call(CompileContext* ctx, char* text, int pos, int end, int32_t tmpl);
// A call obj.name(args) of a member function template of class *cls or of one
// of its bases (*cls becomes that class): deduces the template's arguments
// from the call's and gives the instance's function, made the first time
// (outside the class's records when the class is finished), or 0 when there
// is no such template or after a message.
int32_t member_template_call(CompileContext* ctx, char* text, int pos, int end, int32_t* cls, int32_t name);
// A call obj.name(args) that found the function `found` of class cls: the
// instance of a member template of that name when it fits the arguments
// better than the functions of that name, else 0.
int32_t member_template_overload(CompileContext* ctx, char* text, int pos, int end, int32_t cls, int32_t name,
                                 int32_t found);
// A constructor template of class cls for the argument group at pos (the same
// way), or 0; with no text, 1 when cls has a constructor template.
int32_t member_template_constructor(CompileContext* ctx, char* text, int pos, int end, int32_t cls);
// The instance of a free operator template named `name` that operands of these types deduce,
// its cost in *cost (-1 and 0 when none).
int32_t operator_template_instance(CompileContext* ctx, int32_t name, const AttrRecord* args, int n, int* cost);
// The instance of the member template `name` of cls (or of a base) that arguments of these types deduce, or 0.
int32_t member_template_instance_for(CompileContext* ctx, int32_t cls, int32_t name, const AttrRecord* args, int n);
// The instance of cls's constructor template that arguments of these types deduce, or 0.
int32_t member_template_constructor_for(CompileContext* ctx, int32_t cls, const AttrRecord* args, int n);
// The class of the instance of a one-parameter class template for the type
// (made when it does not exist yet), or 0.
int32_t template_class_instance_of(CompileContext* ctx, int32_t tmpl, const AttrRecord* type);
// A call name(args) whose name (the token at pos) found `found`: where a function
// template and a function of that name are both declared, the one that fits
// the arguments better (the function when both fit alike): the template's
// instance (*instance set; the token then names it) or the function; 0 when
// there is no such pair.
int32_t function_template_overload(CompileContext* ctx, char* text, int pos, int end, int32_t found, bool* instance);
// True when cls is an instance that the class template tmpl made.
bool template_made_instance(CompileContext* ctx, int32_t tmpl, int32_t cls);
// True when cls is an instance that some class template made (not one only declared as its specialisation).
bool template_class_instance(CompileContext* ctx, int32_t cls);
// At the `typename` at p: true when a qualified name follows (typename T::x, typename A<T>::y), where
// the keyword only tells that the name is a type; false in a parameter list (typename U).
bool typename_of_dependent_name(const char* text, int p, int to);
// True while the text of a template instance is compiled, where `typename` may stand.
bool in_template_scope(CompileContext* ctx);
// True where `typename` may stand; else message 2899 at the line, and false.
bool typename_allowed(CompileContext* ctx, int line);
// True when s is a template symbol of the given form (-1 any).
bool is_template_symbol(CompileContext* ctx, int32_t s, int form);
void template_state_free(CompileContext* ctx);
// Keeps the templates of the compile among its stored texts, for the saved state.
void template_state_to_row(CompileContext* ctx);

#endif
