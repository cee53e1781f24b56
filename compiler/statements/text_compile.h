// Compiling from a copy of stored token text: declarations compiled at
// namespace scope wherever they are needed (template instances), with the
// function bodies registered in them kept in the body text store.
#ifndef ZK_STATEMENTS_TEXT_COMPILE_H
#define ZK_STATEMENTS_TEXT_COMPILE_H

#include "zkcompile.h"

struct DeferredBodyRecord;

enum {
    ZK_TEXT_PLACE_INSTANCE = 1,  // text_place of a deferred body whose text lies in the body text store
    ZK_TEXT_FRONT_ROOM = 14,     // filler bytes in front of a body copied out of the store
};

// Compiles n bytes of token text as declarations at namespace scope from a
// working copy; the text stays in the body text store, where the function
// bodies registered in it are found when they are compiled.
bool compile_text_copy(CompileContext* ctx, const char* text, int n, int file, int line, int namespace_node);
// Compiles n bytes of token text as member declarations of the finished class
// cls, from a working copy kept in the body text store like the above: the
// members lie outside the class's records. The function record named `name`
// that the text declares, or 0.
int32_t compile_member_text_copy(CompileContext* ctx, const char* text, int n, int file, int line,
                                 int namespace_node, int32_t cls, int32_t name);
// A body of a deferred record whose text lies in the body text store: a fresh
// copy with the record's positions shifted into it (free it), or NULL.
char* deferred_text_copy(CompileContext* ctx, struct DeferredBodyRecord* r);
// The deferred records registered from index first on by a compile of a copy
// of text now kept at offset base of the body text store: their positions move there.
void deferred_records_into_store(CompileContext* ctx, int first, int32_t base);

#endif
