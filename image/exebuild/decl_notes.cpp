// Declaration notes: the line that names where a symbol was declared (or,
// for a body compiled later, defined), appended to a message about it; and
// the messages of a nested compile carried up to its root.
#include <stdlib.h>
#include <string.h>

#include "zklink.h"
#include "zkpreprocess.h"
#include "zkstatements.h"
#include "msgformat.h"
#include "libsrc.h"

enum {
    ZK_NOTE_TEXT = 8192,
    ZK_NOTE_TYPE_TEXT = 1024,
    ZK_WEB_SLOT_MESSAGES = 117,        // (engine, root message text, length)
};
#define ZK_NOTE_LEAD "\n        "

// The symbol a redirected (temporary) symbol stands for.
static int32_t redirected(CompileContext* ctx, int32_t s)
{
    SymbolRecord* r = zk_sym(ctx, s);
    // In a temporary symbol file_line holds another symbol's index, not a packed position, so it
    // must be followed before any position is read. Only one step is taken.
    if ((r->flags & ZK_SF_TEMPORARY) && (int32_t)r->file_line > 0 && zk_sym_valid(ctx, (int32_t)r->file_line))
        return (int32_t)r->file_line;
    return s;
}

// On false, file and line are left untouched. On true, file can still be NULL, when the context
// has no include-file table.
bool declaration_place(CompileContext* ctx, int32_t s, const char** file, int* line)
{
    if (!s || !zk_sym_valid(ctx, s))
        return false;
    s = redirected(ctx, s);
    SymbolRecord* r = zk_sym(ctx, s);
    // A type name that stands for a struct or class gives way to the type's own record. s moves
    // along with r, so the deferred-body lookup below uses the same symbol.
    if (r->kind == ZK_KIND_TYPE_NAME && r->type_code >= ZK_TC_STRUCT && r->type_code <= ZK_TC_CLASS &&
        zk_sym_valid(ctx, r->type))
        r = zk_sym(ctx, s = r->type);
    if (r->file_line == ZK_ADDRESS_NONE)
        return false;
    // file_line packs two values: the low bits are the file index, the bits above them the line.
    int index = (int)(r->file_line & ZK_POS_FILE_MASK);
    *line = (int)(r->file_line >> ZK_POS_FILE_BITS);
    // A body compiled later has its own recorded place, which overrides the one unpacked from the
    // symbol.
    if (ctx->deferred_body_hash) {
        DeferredBodyRecord* d = deferred_body_find(ctx, s);
        if (d) {
            index = d->file;
            *line = d->line;
        }
    }
    *file = ctx->include_files ? ZK_get_headfile(ctx->include_files, index) : NULL;
    return true;
}

// n selects the message template, which is filled with file, line and text in that order.
void print_note_line(CompileContext* ctx, const char* file, int line, const char* text, int n)
{
    compile_message(ctx, "%s", ZK_NOTE_LEAD);
    char* format = (char*)malloc(ZK_NOTE_TEXT);
    char* out = (char*)malloc(ZK_NOTE_TEXT);
    if (format && out) {
        ZK_GetMsgLine(n, format, ZK_NOTE_TEXT);
        ZkArg args[3] = { zk_arg_text(file), zk_arg_int(line), zk_arg_text(text) };
        zk_format(out, ZK_NOTE_TEXT, format, args, 3);
        // Printed through "%s" so that a percent sign in a file name or type is not taken as a
        // format.
        compile_message(ctx, "%s", out);
    }
    free(format);
    free(out);
}

void print_declared_at(CompileContext* ctx, int32_t s, const char* text)
{
    const char* file = NULL;
    int line = 0;
    if (declaration_place(ctx, s, &file, &line))
        print_note_line(ctx, file, line, text, ZK_MSG_NOTE_FIRST);
}

// Builds the symbol's type as text and hands it to print_declared_at, which prints nothing if no
// place is known.
void note_see_declaration(CompileContext* ctx, int32_t s)
{
    if (!s || !zk_sym_valid(ctx, s))
        return;
    s = redirected(ctx, s);
    SymbolRecord* r = zk_sym(ctx, s);
    int32_t name = r->file_line == ZK_ADDRESS_NONE ? r->text_offset : zk_sym_name(ctx, s);
    if (name <= 0)
        return;
    char text[ZK_NOTE_TYPE_TEXT];
    text[0] = 0;
    AttrRecord a;
    memset(&a, 0, sizeof a);
    ZK_compile_parapos_to_pattr(ctx, s, &a, 0);
    ZK_compile_typeStr_from_pattr(ctx, &a, text, sizeof text, 0);
    print_declared_at(ctx, s, text);
}

// Without flag, a nested compile that had only warnings adds nothing to the root: 0 errors and 2
// warnings return early. The nested counts are not cleared, so a second call would add them again.
void merge_into_root_context(CompileContext* ctx, int flag)
{
    CompileContext* root = ctx->root;
    if (!root || root == ctx || (!ctx->error_count && !flag))
        return;
    root->error_count += ctx->error_count;
    root->warning_count += ctx->warning_count;
    // The nested compile printed its messages as it went: they are kept, not printed again.
    if (ctx->message_text && ctx->message_length)
        compile_message_keep(root, ctx->message_text, ctx->message_length);
    // The engine gets the root's whole accumulated text, not just the part added here. Its first
    // word points to a table of functions, from which the slot is picked.
    if (libsrc_web_engine && root->message_text) {
        typedef void (*MessagesFn)(void*, const char*, int);
        MessagesFn told = (MessagesFn)(*(void***)libsrc_web_engine)[ZK_WEB_SLOT_MESSAGES];
        if (told)
            told(libsrc_web_engine, root->message_text, root->message_length);
    }
}
