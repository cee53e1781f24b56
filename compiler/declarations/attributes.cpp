// Attribute lists, __attribute__((name, name(arguments), ...)): each known
// name adds its flag bit, aligned(n) gives an alignment, and an unknown name
// is warning 2065 and adds nothing.
#include <string.h>

#include "zkdeclare.h"
#include "zkir.h"

// Reads the annotations around a declarator from tokenised text and folds them into flag words:
// attribute lists, noexcept, and the qualifiers behind a parameter list. parse_attribute takes
// whole lists, and parse_function_qualifiers calls it and read_noexcept when it meets those forms
// among the qualifiers. Looking ahead can change ctx->current_line, so it is done on a copy of the
// position and the line is put back when the token is not taken. Functions marked noexcept are
// remembered in a list in DeclState.
enum { ZK_ATTRIBUTE_WARNING_ARG = 100, ZK_BIGGEST_ALIGNMENT = 16, ZK_ALIGNMENT_MAX = 8192 };

struct AttributeName {
    const char* text;
    uint32_t bit;
};

// gcc code writes each name bare or between double underscores.
static const AttributeName attribute_names[] = {
    { "packed", ZK_ATTR_PACKED }, { "__packed__", ZK_ATTR_PACKED },
    { "aligned", ZK_ATTR_ALIGNED }, { "__aligned__", ZK_ATTR_ALIGNED },
    { "format", ZK_ATTR_FORMAT }, { "__format__", ZK_ATTR_FORMAT },
    { "__const__", ZK_ATTR_CONST },
    { "noreturn", ZK_ATTR_NORETURN }, { "__noreturn__", ZK_ATTR_NORETURN },
    { "weak", ZK_ATTR_WEAK }, { "__weak__", ZK_ATTR_WEAK },
    { "cleanup", ZK_ATTR_CLEANUP }, { "__cleanup__", ZK_ATTR_CLEANUP },
};

// Moves pos to the next significant character and returns it without consuming it; 0 stands for
// the end.
static int step(CompileContext* ctx, const char* text, int* pos, int end)
{
    char c = 0;
    *pos = zk_nextchar(ctx, text, *pos, end, &c);
    return *pos >= end ? 0 : (unsigned char)c;
}

// Overwrites tokens with blanks of the same length, so that positions behind them stay valid.
// Newline, line, file and control markers are kept. from must be the start of a token, since a
// marker's size is found from its first byte.
void blank_token_range(char* text, int from, int to)
{
    for (int p = from; p < to;) {
        unsigned char u = (unsigned char)text[p];
        int n = u < ZK_TOKEN_TEXT ? zk_marker_size(u) : 1;
        if (u != ZK_TOK_NEWLINE && u != ZK_TOK_FILE_LINE && u != ZK_TOK_LINE && u != ZK_TOK_CONTROL)
            memset(text + p, ZK_TOK_BLANK, (size_t)n);
        p += n;
    }
}

// pos is a copy and the line is restored, so the test leaves the reader's place alone.
bool at_attribute(CompileContext* ctx, const char* text, int pos, int end)
{
    int line = ctx->current_line;
    bool at = step(ctx, text, &pos, end) == ZK_TOK_NAME && keyword_row_at(ctx, text, pos, end) == ZK_KW_ATTRIBUTE;
    ctx->current_line = line;
    return at;
}

// The bit of the attribute name token at pos; 0 for a name of no known attribute.
static uint32_t attribute_bit(CompileContext* ctx, const char* text, int pos, int end)
{
    // const is a keyword, so it is recognised by its keyword row and not by a spelling in the
    // table.
    if (keyword_row_at(ctx, text, pos, end) == ZK_KW_CONST)
        return ZK_ATTR_CONST;
    int id = zk_ir_read32(text + pos + 1);
    // A name the source never wrote has no id and cannot match.
    for (const AttributeName& a : attribute_names)
        if (id == ZK_hashFindA(ctx->name_hash, a.text, (int)strlen(a.text)))
            return a.bit;
    return 0;
}

// aligned(n) at the "(": n when it is a power of two in range, else 0 (reported).
static int aligned_argument(CompileContext* ctx, char* text, int* pos, int end)
{
    // Kept so that after a bad argument the matching ')' is sought from the start, wherever
    // decl_constant stopped.
    int open = *pos;
    (*pos)++;
    int64_t v = 0;
    int tc = 0;
    int ok = decl_constant(ctx, text, pos, end, &v, &tc);
    // A power of two has a single bit set: 16 & 15 is 0, while 24 & 23 is 16 and is refused. The
    // ')' must follow the value directly.
    if (ok && tc <= ZK_TC_LAST_INTEGER && v > 0 && v <= ZK_ALIGNMENT_MAX && (v & (v - 1)) == 0 &&
        step(ctx, text, pos, end) == ')') {
        (*pos)++;
        return (int)v;
    }
    ZK_compile_err(ZK_MSG_ALIGN_VALUE, ctx, v, 0, 0, 0, -1);
    *pos = skip_balanced(ctx, text, open + 1, end, ZK_SKIP_MATCHING_PAREN);
    return 0;
}

// One list after "__attribute__": true when it was read whole.
static bool attribute_list(CompileContext* ctx, char* text, int* pos, int end, uint32_t* flags, int* alignment)
{
    if (step(ctx, text, pos, end) != '(')
        return false;
    (*pos)++;
    if (step(ctx, text, pos, end) != '(')
        return false;
    (*pos)++;
    // The bits are merged into flags after the closing parentheses, so a list that breaks off adds
    // none of them. An alignment read before the break does stay in *alignment.
    uint32_t added = 0;
    for (;;) {
        int c = step(ctx, text, pos, end);
        if (c == ')')
            break;  // an empty list, or the end after a ','
        if (c != ZK_TOK_NAME)
            return false;
        // Saved because pos moves past the name and its arguments before an unknown name is
        // reported.
        int name_pos = *pos;
        uint32_t bit = attribute_bit(ctx, text, name_pos, end);
        *pos += ZK_TOK_WORD_SIZE;
        if (step(ctx, text, pos, end) == '(') {
            if (bit == ZK_ATTR_ALIGNED) {
                int a = aligned_argument(ctx, text, pos, end);
                // The largest request wins: aligned(4) followed by aligned(32) gives 32.
                if (a > *alignment)
                    *alignment = a;
            } else {
                *pos = skip_balanced(ctx, text, *pos + 1, end, ZK_SKIP_MATCHING_PAREN);
            }
        } else if (bit == ZK_ATTR_ALIGNED && ZK_BIGGEST_ALIGNMENT > *alignment) {
            *alignment = ZK_BIGGEST_ALIGNMENT;  // aligned alone: the largest alignment of the target
        }
        // An unknown name does not end the list: its arguments were skipped above, and reading
        // goes on at the comma.
        if (!bit) {
            ctx->settings.warning_flag = 1;
            ZK_compile_err(ZK_MSG_UNDECLARED, ctx, ZK_NAME_NOT_FOUND, zk_ir_read32(text + name_pos + 1),
                           ZK_ATTRIBUTE_WARNING_ARG, 0, -1);
        }
        added |= bit;
        if (step(ctx, text, pos, end) != ',')
            break;
        (*pos)++;
    }
    if (step(ctx, text, pos, end) != ')')
        return false;
    (*pos)++;
    if (step(ctx, text, pos, end) != ')')
        return false;
    (*pos)++;
    *flags |= added;
    return true;
}

// Reads the attribute lists that stand in a row at pos and returns flags with their bits added.
// *alignment becomes the largest alignment asked for, or 0 when there was none. A malformed list
// ends the loop with pos where reading stopped, and the bits of earlier lists are kept.
uint32_t parse_attribute(CompileContext* ctx, char* text, int* pos, int end, char* next, uint32_t flags,
                         int* alignment)
{
    int align = 0;
    while (at_attribute(ctx, text, *pos, end)) {
        // at_attribute worked on a copy, so pos must first be brought to the name token before it
        // can step over it.
        step(ctx, text, pos, end);
        *pos += ZK_TOK_WORD_SIZE;
        if (!attribute_list(ctx, text, pos, end, &flags, &align))
            break;
    }
    if (alignment)
        *alignment = align;
    // The following character is handed back but not consumed.
    if (next) {
        int p = *pos, line = ctx->current_line;
        *next = (char)step(ctx, text, &p, end);
        ctx->current_line = line;
    }
    return flags;
}

enum { ZK_NOEXCEPT_STEP = 32, ZK_OOM_NOEXCEPT = 34403 };

// Expects pos on the name token itself, with no blanks before it, and makes sure that the whole
// token lies before end before its id is read.
bool at_noexcept(CompileContext* ctx, const char* text, int pos, int end)
{
    if (pos + ZK_TOK_WORD_SIZE > end || (unsigned char)text[pos] != ZK_TOK_NAME)
        return false;
    int id = zk_ir_read32(text + pos + 1);
    return id > 0 && id == ZK_hashFindA(ctx->name_hash, "noexcept", 8);
}

// Steps over noexcept and its optional operand; pos must be on the word itself. The operand is not
// evaluated: unless it begins with a literal 0 or false, it counts as a promise not to throw.
uint32_t read_noexcept(CompileContext* ctx, char* text, int* pos, int end)
{
    *pos += ZK_TOK_WORD_SIZE;
    int q = *pos, line = ctx->current_line;
    if (step(ctx, text, &q, end) != '(') {
        // There is no operand, so pos stays right behind the word and the line goes back with it.
        ctx->current_line = line;
        return ZK_FQ_NOEXCEPT;
    }
    int open = q;
    *pos = skip_balanced(ctx, text, q + 1, end, ZK_SKIP_MATCHING_PAREN);
    // noexcept(false) and noexcept(0) say that the function may throw.
    int a = open + 1;
    int first = step(ctx, text, &a, end);
    bool written_false = first == ZK_TOK_INT && zk_ir_read32(text + a + 1) == 0;
    if (first == ZK_TOK_NAME && keyword_row_at(ctx, text, a, end) >= 0) {
        char name[8] = { 0 };
        ZK_compile_get_name_varpos(ctx, zk_ir_read32(text + a + 1), name, sizeof name, 0);
        written_false = !strcmp(name, "false");
    }
    return written_false ? 0 : ZK_FQ_NOEXCEPT;
}

// Passes over a noexcept whose meaning the caller does not need. In C mode nothing is taken, as
// the word is an ordinary name there.
void skip_noexcept(CompileContext* ctx, char* text, int* pos, int end)
{
    int p = *pos, line = ctx->current_line;
    if (!ctx->settings.c_mode_depth && step(ctx, text, &p, end) == ZK_TOK_NAME && at_noexcept(ctx, text, p, end)) {
        *pos = p;
        read_noexcept(ctx, text, pos, end);
    } else {
        ctx->current_line = line;
    }
}

// Records f once; marking it again changes nothing. When the list cannot grow, the error is
// reported and f stays unmarked.
void noexcept_mark(CompileContext* ctx, int32_t f)
{
    DeclState* d = decl_state(ctx);
    if (!d || noexcept_marked(ctx, f))
        return;
    ZkIntList* l = &d->noexcept_functions;
    if (l->count + 1 > l->capacity &&
        !ZK_growRealloc((void**)&l->data, l->count, &l->capacity, 1, 4, ZK_NOEXCEPT_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_NOEXCEPT, 0, 0, 0, ctx->current_line);
        return;
    }
    l->data[l->count++] = f;
}

bool noexcept_marked(CompileContext* ctx, int32_t f)
{
    // A missing declaration state means that nothing has been marked yet.
    const ZkIntList* l = ctx->decl ? &ctx->decl->noexcept_functions : NULL;
    for (int i = 0; l && i < l->count; i++)
        if (l->data[i] == f)
            return true;
    return false;
}

// The qualifier bit of the name token at pos, or 0.
static uint32_t qualifier_bit(CompileContext* ctx, const char* text, int pos, int end, int head_form)
{
    int id = zk_ir_read32(text + pos + 1);
    if (id == ctx->fixed_names[ZK_FN_FINAL])
        return ZK_FQ_FINAL;
    if (id == ctx->fixed_names[ZK_FN_SEALED])
        return ZK_FQ_SEALED;
    // With head_form set, final and sealed are the only words taken as qualifiers.
    if (head_form)
        return 0;
    int row = keyword_row_at(ctx, text, pos, end);
    if (row == ZK_KW_CONST)
        return ZK_FQ_CONST;
    if (row == ZK_KW_VOLATILE)
        return ZK_FQ_VOLATILE;
    if (row == ZK_KW_MUTABLE)
        return ZK_FQ_MUTABLE;
    if (row < 0 && id > 0 && id == ZK_hashFindA(ctx->name_hash, "override", 8))
        return ZK_FQ_OVERRIDE;
    return 0;
}

// Collects qualifiers into one word, in whatever order they stand, and leaves the first token that
// it does not take unread. head_form also turns off throw and noexcept, while attributes are read
// in both forms.
uint32_t parse_function_qualifiers(CompileContext* ctx, char* text, int* pos, int end, char* next, int head_form)
{
    uint32_t word = 0;
    for (;;) {
        int p = *pos, line = ctx->current_line;
        if (step(ctx, text, &p, end) != ZK_TOK_NAME) {
            ctx->current_line = line;
            break;
        }
        uint32_t bit = qualifier_bit(ctx, text, p, end, head_form);
        // A repeated qualifier is not taken: for const const the second one ends the loop and is
        // left to the caller.
        if (!bit || (word & bit)) {
            int row = keyword_row_at(ctx, text, p, end);
            if (row == ZK_KW_THROW && !head_form) {
                // An exception list: "throw" with or without its parenthesised types.
                *pos = p + ZK_TOK_WORD_SIZE;
                int q = *pos, l = ctx->current_line;
                if (step(ctx, text, &q, end) == '(')
                    *pos = skip_balanced(ctx, text, q + 1, end, ZK_SKIP_MATCHING_PAREN);
                else
                    ctx->current_line = l;
                word |= ZK_FQ_THROW;
                continue;
            }
            if (!bit && !head_form && !ctx->settings.c_mode_depth && at_noexcept(ctx, text, p, end)) {
                *pos = p;
                // The throw bit says that an exception specification was written, so
                // noexcept(false) gives ZK_FQ_THROW alone and a bare noexcept gives both bits.
                word |= read_noexcept(ctx, text, pos, end) | ZK_FQ_THROW;
                continue;
            }
            if (row == ZK_KW_ATTRIBUTE) {
                // __attribute__((const)) says the function reads no memory: it is no const member.
                *pos = p;
                word |= parse_attribute(ctx, text, pos, end, NULL, 0, NULL) & ~ZK_ATTR_CONST;
                continue;
            }
            ctx->current_line = line;
            break;
        }
        word |= bit;
        *pos = p + ZK_TOK_WORD_SIZE;
    }
    if (next) {
        int p = *pos, line = ctx->current_line;
        *next = (char)step(ctx, text, &p, end);
        ctx->current_line = line;
    }
    return word;
}
