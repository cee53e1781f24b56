// Type text: declarations and types rendered in C++ form for messages.
#include <stdio.h>
#include <string.h>

#include "zkcompile.h"
#include "zkpreprocess.h"

// Renders symbol and attribute records as C++ declaration text. The exported functions turn a
// symbol offset into an attribute record where needed, let type_text build the text in a fixed
// work area, then copy as much as fits to the caller's buffer. type_text writes in declaration
// order: storage words, base type, stars, name or parameter list, dimensions, trailing marks. It
// calls itself for linked types, and out_params calls it for each parameter, so a depth count
// passed down bounds the nesting. The pieces share one TextOut, whose length must stay below its
// capacity because later pieces are written at that position.
enum { ZK_TYPE_WORK = 8192, ZK_TYPE_DEPTH = 8, ZK_DIM_ROOM = 32, ZK_INIT_TEXT_ROOM = 512 };

// A text under construction that never passes its capacity.
struct TextOut {
    char* p;
    int capacity;
    int length;
};

// Text that does not fit is cut without a report. With capacity 10 and length 7 the room is 2, so
// "const" adds "co". The terminator is rewritten even when nothing is copied.
static void out_n(TextOut* o, const char* s, int n)
{
    int room = o->capacity - 1 - o->length;
    if (n > room)
        n = room;
    if (n > 0) {
        memcpy(o->p + o->length, s, (size_t)n);
        o->length += n;
    }
    o->p[o->length] = 0;
}
static void out(TextOut* o, const char* s) { out_n(o, s, (int)strlen(s)); }

// The row must exist in the keyword table: keyword_text gives NULL outside it, and out takes
// strlen of the result.
static const char* kw(int row)
{
    return keyword_text(row, NULL);
}
// These are row numbers passed to keyword_text, so they must change together with the keyword
// table's order.
enum {
    KW_BOOL = 11, KW_CHAR = 14, KW_CLASS = 15, KW_DOUBLE = 23, KW_FLOAT = 30, KW_INT = 35, KW_LONG = 36,
    KW_NAMESPACE = 38, KW_SHORT = 48, KW_SIGNED = 49, KW_STRUCT = 54, KW_TEMPLATE = 56, KW_TYPENAME = 61,
    KW_UNION = 62, KW_UNSIGNED = 63, KW_USING = 64, KW_VOID = 66, KW_WCHAR_T = 68, KW_INT64 = 7,
};

// The written length; a text cut to fit has length capacity - 1.
int type_code_to_text(CompileContext* ctx, int code, char* buffer, int capacity, int s, AttrRecord* a)
{
    if (!buffer || capacity <= 0)
        return 0;
    buffer[0] = 0;
    AttrRecord filled;
    // A caller may give just a symbol; its attributes are then read here, because the flags and
    // the type symbol decide between words that share a type code.
    if (!a && s && ctx) {
        ZK_compile_parapos_to_pattr(ctx, s, &filled, 1);
        a = &filled;
    }
    uint32_t flags = a ? a->flags : 0;
    // Without attributes the type code is -1, which equals no real code, so the bool, wchar_t and
    // nullptr tests below fail and the plain spelling is written.
    int ts = a ? a->type_symbol : 0, tc = a ? a->type_code : -1;
    SymbolRecord* sr = ctx && s && zk_sym_valid(ctx, s) ? zk_sym(ctx, s) : NULL;
    TextOut o = { buffer, capacity, 0 };
    // The signed bit also marks a template declared with class, so a template must not reach this
    // word.
    if ((flags & ZK_SF_SIGNED) && code != ZK_KIND_TEMPLATE) {
        out(&o, kw(KW_SIGNED));
        out(&o, " ");
    }
    bool is_long = (flags & ZK_SF_LONG) != 0;
    bool nullptr_type = ts == ZK_TS_NULLPTR && (tc == ZK_TC_INT || tc == ZK_TC_INT64);
    // The code is either a type code or, from 20 up, a symbol kind. Both share one number range,
    // which lets a single switch serve them.
    switch (code) {
    case ZK_TC_CHAR: out(&o, kw(KW_CHAR)); break;
    case ZK_TC_UCHAR:
        if (ts == ZK_TS_BOOL && tc == ZK_TC_UCHAR)
            out(&o, kw(KW_BOOL));
        else
            out(&o, "unsigned "), out(&o, kw(KW_CHAR));
        break;
    case ZK_TC_SHORT: out(&o, kw(KW_SHORT)); break;
    case ZK_TC_USHORT:
        if (ts == ZK_TS_WCHAR && tc == ZK_TC_USHORT)
            out(&o, kw(KW_WCHAR_T));
        else
            out(&o, "unsigned "), out(&o, kw(KW_SHORT));
        break;
    case ZK_TC_INT:
    case ZK_TC_INT64:
        // The order matters: nullptr wins over the long flag, and the long flag wins over the
        // width, so either code with ZK_SF_LONG reads as the long keyword.
        out(&o, nullptr_type ? "decltype(nullptr)" : is_long ? kw(KW_LONG) : code == ZK_TC_INT ? kw(KW_INT) : kw(KW_INT64));
        break;
    case ZK_TC_UINT: out(&o, "unsigned "), out(&o, is_long ? kw(KW_LONG) : kw(KW_INT)); break;
    case ZK_TC_UINT64: out(&o, "unsigned "), out(&o, kw(KW_INT64)); break;
    case ZK_TC_DOUBLE:
        if (is_long)
            out(&o, "long ");
        out(&o, kw(KW_DOUBLE));
        break;
    case ZK_TC_FLOAT: out(&o, kw(KW_FLOAT)); break;
    case ZK_TC_VOID: out(&o, kw(KW_VOID)); break;
    case ZK_TC_STRUCT: out(&o, kw(KW_STRUCT)); break;
    case ZK_TC_UNION: out(&o, kw(KW_UNION)); break;
    case ZK_TC_CLASS: out(&o, kw(KW_CLASS)); break;
    case ZK_KIND_TEMPLATE:
        out(&o, "template ");
        if (!sr)
            out(&o, kw(KW_STRUCT));
        else if (sr->template_kind == ZK_TEMPLATE_FUNCTION)
            out(&o, "function");
        else if (sr->template_kind == ZK_TEMPLATE_ALIAS)
            out(&o, "=");
        else
            out(&o, (sr->flags & ZK_SF_TEMPLATE_CLASS) ? kw(KW_CLASS) : (sr->flags & ZK_SF_TEMPLATE_STRUCT) ? kw(KW_STRUCT) : kw(KW_UNION));
        break;
    case ZK_KIND_FRIEND_CLASS: out(&o, "friend class"); break;
    case ZK_KIND_TYPENAME: out(&o, kw(KW_TYPENAME)); break;
    case ZK_KIND_PARAMETER: {
        char t[24];
        // The longest result, "mac(-2147483648)", takes 17 bytes with its terminator and fits in
        // t.
        snprintf(t, sizeof t, "mac(%d)", sr ? sr->next : 0);
        out(&o, t);
        break;
    }
    case ZK_KIND_POSITION: out(&o, "pos"); break;
    case ZK_KIND_USING: out(&o, kw(KW_USING)); break;
    case ZK_KIND_USING_NAMESPACE: out(&o, "using namespace"); break;
    case ZK_KIND_NAMESPACE: out(&o, kw(KW_NAMESPACE)); break;
    // Pointer, function and array codes end here and add no word; type_text spells those forms
    // from stars, links and dimensions.
    default: break;
    }
    return o.length;
}

// Appends at position and returns the new position, which is the old one when the symbol is not
// valid or has no dimensions.
int array_dims_to_text(CompileContext* ctx, AttrRecord* a, char* buffer, int position, int capacity)
{
    if (!a || !zk_sym_valid(ctx, a->symbol))
        return position;
    SymbolRecord* r = zk_sym(ctx, a->symbol);
    int n = r->dimension_count;
    // Dimensions are 4-byte values at the start of the child block, so the count is held to what
    // the block contains: a count of 3 with 8 bytes of children gives 2.
    if (n * 4 > r->children_length)
        n = r->children_length / 4;
    const char* dims = ctx->symbol_store + a->symbol + ZK_SYMBOL_HEAD;
    // A dimension takes at most 13 characters, so asking for 32 free bytes keeps snprintf from
    // cutting it, and its result can be added to position as it is. With less room the remaining
    // dimensions are left out.
    for (int i = 0; i < n && capacity - position >= ZK_DIM_ROOM; i++) {
        int32_t d;
        memcpy(&d, dims + 4 * i, 4);
        // A bound of 10 gives "[10]"; -65536 or lower stands for a run-time bound and gives "[*]".
        if (dim_is_runtime(d))
            position += snprintf(buffer + position, (size_t)(capacity - position), "[*]");  // known at run time
        else
            position += snprintf(buffer + position, (size_t)(capacity - position), "[%d]", d);
    }
    return position;
}

// Declared ahead because out_params and type_text call each other.
static void type_text(CompileContext* ctx, AttrRecord* a, TextOut* o, int form, bool hide_name, int depth);

static void out_name(CompileContext* ctx, TextOut* o, int name)
{
    if (name == ZK_NAME_NONE || name == ZK_NAME_NO_NAME)
        return;  // an unnamed entity, as a parameter without a name
    // The name service takes the present length as its offset and its result replaces the length,
    // unlike type_code_to_text, whose result is added.
    o->length = ZK_compile_get_name_varpos(ctx, name, o->p, o->capacity, o->length);
}
static void out_class_chain(CompileContext* ctx, TextOut* o, int s)
{
    // An owner of 0 lies below the first symbol offset and writes nothing, so callers can pass an
    // owner without testing it.
    if (zk_sym_valid(ctx, s))
        o->length = ZK_compile_get_classename_from_para(ctx, s, o->p, o->capacity, o->length);
}
static void out_code(CompileContext* ctx, TextOut* o, int code, int s, AttrRecord* a)
{
    int n = type_code_to_text(ctx, code, o->p + o->length, o->capacity - o->length, s, a);
    o->length += n;
}

// The parameter list of function symbol f: its child records.
static void out_params(CompileContext* ctx, TextOut* o, int f, bool variadic, int depth)
{
    out(o, "(");
    SymbolRecord* r = zk_sym(ctx, f);
    // The child block starts with the function's own dimension words; the parameter records follow
    // them and run to the end of the block.
    int32_t pos = f + ZK_SYMBOL_HEAD + r->dimension_count * 4, end = f + ZK_SYMBOL_HEAD + r->children_length;
    bool first = true;
    while (pos + ZK_SYMBOL_OVERHEAD <= end) {
        SymbolRecord* c = zk_sym(ctx, pos);
        // Each record takes 56 bytes plus its children: one at 1000 with 8 bytes of children is
        // followed by one at 1064. The sum is 64-bit so that a huge length cannot wrap past the
        // test below.
        int64_t next = (int64_t)pos + ZK_SYMBOL_OVERHEAD + c->children_length;
        // A record with a negative length or one reaching past the block ends the list, which also
        // keeps the walk moving forward.
        if (c->children_length < 0 || next > end)
            break;
        if (!first)
            out(o, ",");
        first = false;
        AttrRecord ca;
        ZK_compile_parapos_to_pattr(ctx, pos, &ca, 0);
        type_text(ctx, &ca, o, 1, false, depth + 1);
        // type_text leaves a space after a type without a name; dropping it gives "(int,char)" and
        // not "(int ,char )".
        if (o->length > 0 && o->p[o->length - 1] == ' ')
            o->p[--o->length] = 0;
        pos = (int32_t)next;
    }
    // A function with no listed parameters gives "(...)", one with an int gives "(int, ...)".
    if (variadic)
        out(o, first ? "..." : ", ...");
    out(o, ")");
}

enum { ZK_TYPEDEF_SEARCH = 8 };

// The name a class or enum type is shown by: its own, or for an unnamed one
// the typedef that names it (declared in the records right after it).
int type_display_name(CompileContext* ctx, int32_t t)
{
    int name = zk_sym_name(ctx, t);
    // Ids of -10 and below are anonymous, so -10 itself goes on to the search.
    if (name > ZK_NAME_FIRST_ANONYMOUS)
        return name;
    int32_t pos = t;
    for (int i = 0; i < ZK_TYPEDEF_SEARCH; i++) {
        // Steps over the whole record, children included, so members of the type are not taken for
        // its typedef. The caller must pass a valid t, since its record is read before any check.
        pos += ZK_SYMBOL_OVERHEAD + zk_sym(ctx, pos)->children_length;
        int32_t head = 0;
        if (zk_sym_valid(ctx, pos))
            memcpy(&head, ctx->symbol_store + pos, sizeof head);
        if (!zk_sym_valid(ctx, pos) || head == ZK_SCOPE_MARKER || zk_sym(ctx, pos)->children_length < 0)
            break;  // the end of the store or of the scope
        SymbolRecord* r = zk_sym(ctx, pos);
        // The typedef must name the type directly. One that adds a pointer or dimensions names
        // another type, so "typedef struct {} *P" does not lend P to the struct.
        if (r->kind == ZK_KIND_TYPE_NAME && r->type == t && r->pointer_level == 0 && r->dimension_count == 0 &&
            zk_sym_name(ctx, pos) > 0)
            return zk_sym_name(ctx, pos);
    }
    // No typedef within the searched records: the anonymous id is returned, which callers can
    // recognise because it equals the type's own name.
    return name;
}

// "=" and the initialiser text stored for a variable, member or parameter,
// rendered back from its tokens. A record without a position (one inside a
// child block) keeps a name id in that word, and a message being assembled
// shows no initialisers.
static void out_stored_initializer(CompileContext* ctx, TextOut* o, const SymbolRecord* r)
{
    int32_t t = r->text_offset, n = 0;
    // The text's length lies in the 4 bytes before its offset, so an offset under 4 cannot have
    // one.
    if (ctx->settings.message_in_progress || r->file_line == ZK_ADDRESS_NONE || t < 4 || !ctx->body_texts ||
        t > ctx->body_text_used)
        return;
    memcpy(&n, ctx->body_texts + t - 4, 4);
    // The length comes from the store itself, so it is checked against the used part before the
    // text is read.
    if (n <= 0 || (int64_t)t + n > ctx->body_text_used)
        return;
    char text[ZK_INIT_TEXT_ROOM];
    int k = ZK_compile_pre_code(ctx, text, (int)sizeof text, ctx->body_texts + t, n, 0);
    // A result of 512 or more is brought down to 511, keeping the terminator inside the array.
    text[k < (int)sizeof text ? k : (int)sizeof text - 1] = 0;
    const char* v = text;
    while (*v == ' ' || *v == '\t')
        v++;
    // One leading "=" is dropped here and one is written below, so both " = 5 " and "5" come out
    // as "=5".
    if (*v == '=')  // a member's text keeps its "="
        v++;
    while (*v == ' ' || *v == '\t')
        v++;
    int len = (int)strlen(v);
    while (len > 0 && (v[len - 1] == ' ' || v[len - 1] == '\t'))
        len--;
    // Nothing but blanks or a lone "=" was stored, so no dangling "=" is shown.
    if (!len)
        return;
    out(o, "=");
    out_n(o, v, len);
}

// Form 0 puts the owning classes before type and declared names and replaces a linked typedef by
// the type it names; parameters use form 1. With hide_name neither the name nor the parameter list
// is written. Past the depth limit nothing is written.
static void type_text(CompileContext* ctx, AttrRecord* a, TextOut* o, int form, bool hide_name, int depth)
{
    if (!a || depth > ZK_TYPE_DEPTH)
        return;
    int s = zk_sym_valid(ctx, a->symbol) ? a->symbol : 0;
    SymbolRecord* r = s ? zk_sym(ctx, s) : NULL;
    uint32_t f = a->flags;
    bool is_function = (f & ZK_SF_FUNCTION) != 0;
    bool type_name = a->kind == ZK_KIND_TYPE_NAME;
    int name = s ? zk_sym_name(ctx, s) : 0;
    // A record inside a child block may keep its name id in its text field.
    if (r && r->file_line == ZK_ADDRESS_NONE && r->text_offset)
        name = r->text_offset;
    if (type_name)
        out(o, "typedef ");
    // Storage words belong to a declared name: a bare type (a template argument, an operand's
    // type) shows none, whatever its record's flags mean there. A function's inline mark is the
    // compiler's own, never shown.
    bool declared = r != NULL;
    if ((f & ZK_SF_ASM) && is_function && declared)
        out(o, "asm ");
    if (is_function && (f & ZK_SF_NORETURN) && declared)
        out(o, "noreturn ");
    // One flag bit serves both words: with an owner the record is a class member and the bit means
    // mutable.
    if ((f & ZK_SF_EXTERN) && !type_name && declared)
        out(o, a->owner ? "mutable " : "extern ");
    if ((f & ZK_SF_VIRTUAL) && is_function && !type_name && a->kind != ZK_KIND_TEMPLATE && declared)
        out(o, "virtual ");
    if ((f & ZK_SF_INLINE) && !is_function && declared)
        out(o, "_inline ");
    if ((f & ZK_SF_STATIC) && declared)
        out(o, "static ");
    if (a->kind != ZK_KIND_TEMPLATE) {
        if (f & ZK_SF_VOLATILE)
            out(o, "volatile ");
        // Bit 0 of the qualifier byte is the const of the base type; the higher bits place the
        // consts among the stars further down.
        if ((a->qualifiers & 1) || (f & ZK_SF_CONST))
            out(o, "const ");
        if (name == ZK_NAME_CONSTRUCTOR && (f & ZK_SF_EXPLICIT))
            out(o, "explicit ");
    }
    // Base type.
    bool enum_type = a->type_code <= ZK_TC_LAST_INTEGER && a->type_symbol > 0 && a->kind <= ZK_KIND_TYPE_NAME;
    // The struct, union and class codes are adjacent, so a range test covers them. Bool, wchar_t
    // and nullptr carry negative type symbols, which keeps them out of enum_type above.
    bool class_type = a->type_code >= ZK_TC_STRUCT && a->type_code <= ZK_TC_CLASS;
    // An unnamed class or enum shown by its typedef's name is shown without its key.
    bool keyless = (class_type || enum_type) && zk_sym_valid(ctx, a->type_symbol) &&
                   type_display_name(ctx, a->type_symbol) != zk_sym_name(ctx, a->type_symbol);
    if ((a->type_code == ZK_TC_FUNCTION || a->type_code == ZK_TC_ARRAY) && zk_sym_valid(ctx, a->type_link)) {
        SymbolRecord* l = zk_sym(ctx, a->type_link);
        if (l->kind == ZK_KIND_TYPE_NAME && form == 0) {
            AttrRecord la;
            ZK_compile_parapos_to_pattr(ctx, a->type_link, &la, 0);
            la.kind = l->type_code;  // printed as a type, not as a typedef
            type_text(ctx, &la, o, form, true, depth + 1);
        } else if (zk_sym_name(ctx, a->type_link) <= ZK_NAME_FIRST_ANONYMOUS && (l->flags & ZK_SF_FUNCTION)) {
            // An unnamed function type: its result and its parameters.
            AttrRecord la;
            ZK_compile_parapos_to_pattr(ctx, a->type_link, &la, 0);
            // With the function mark cleared, the call below writes just the result type; the
            // parameters are added after it, giving text such as "int(char)".
            la.flags &= ~ZK_SF_FUNCTION;
            type_text(ctx, &la, o, 1, true, depth + 1);
            if (o->length > 0 && o->p[o->length - 1] == ' ')
                o->p[--o->length] = 0;
            out_params(ctx, o, a->type_link, (l->flags & ZK_SF_VARIADIC) != 0, depth);
        } else {
            // A link that is shown by name, such as a typedef in form 1.
            out_name(ctx, o, zk_sym_name(ctx, a->type_link));
        }
    } else if (enum_type && !keyless) {
        out(o, "enum");
        if (zk_sym_valid(ctx, a->type_symbol) && (zk_sym(ctx, a->type_symbol)->flags & ZK_SF_ENUM_CLASS))
            out(o, " class");
    } else if (!keyless) {
        out_code(ctx, o, a->type_code, s, a);
    }
    if (!keyless)
        out(o, " ");
    if ((class_type || enum_type) && zk_sym_valid(ctx, a->type_symbol)) {
        SymbolRecord* t = zk_sym(ctx, a->type_symbol);
        if (form == 0 || (type_name && r && r->marker == 0))
            out_class_chain(ctx, o, t->owner);
        out_name(ctx, o, type_display_name(ctx, a->type_symbol));
        out(o, " ");
    }
    // Stars, with the const positions of the qualifier byte.
    int stars = a->pointer_level;
    // A reference counts as one pointer level, so "int*&" has level 2 and gets a single star here;
    // its "&" is written below.
    if (stars && (f & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)))
        stars--;
    if (stars && (f & ZK_SF_MEMBER_POINTER) && !(f & ZK_SF_FUNCTION))
        stars--;  // the level of a pointer to member is written as C::*
    if (a->kind == ZK_KIND_CLASS_BASE)
        stars = 0;
    uint8_t q = a->qualifiers;
    // Each field counts the stars that stand before the next const. A byte of 2 with one star
    // gives "*const ", 4 with two stars gives "**const ", and 10 with two stars gives "*const
    // *const ".
    int fields[4] = { (q >> 1) & 3, (q >> 3) & 3, (q >> 5) & 3, (q >> 7) & 1 };
    int written = 0;
    for (int i = 0; i < 4 && q >> 1; i++) {
        if (!fields[i])
            continue;
        // The running total stops at the real number of stars, so the qualifier byte cannot add
        // levels the type does not have.
        for (int k = 0; k < fields[i] && written < stars; k++, written++)
            out(o, "*");
        out(o, "const ");
    }
    // Stars after the last const: a byte of 2 with three stars gives "*const **".
    for (; written < stars; written++)
        out(o, "*");
    if (is_function && a->dimension_count)
        out(o, "(");
    if (f & ZK_SF_RVALUE_REFERENCE)
        out(o, "&&");
    else if (f & ZK_SF_REFERENCE)
        out(o, "&");
    // On a function the same flag means an ellipsis at the end of its parameter list, which
    // out_params writes.
    if ((f & ZK_SF_VARIADIC) && !is_function && !type_name)
        out(o, "...");
    if (r && !hide_name) {
        if (is_function) {
            if (f & ZK_SF_FASTCALL)
                out(o, "_fastcall ");
            else if (f & ZK_SF_STDCALL)
                out(o, "_stdcall ");
            if (a->member_form == ZK_MEMBER_FORM_REF)
                out(o, "&");
            else if (a->member_form == ZK_MEMBER_FORM_CLASS)
                out(o, "&"), out_class_chain(ctx, o, a->owner);
            if (form == 0 || (f & ZK_SF_MEMBER_POINTER))
                out_class_chain(ctx, o, a->owner);
            if (f & ZK_SF_MEMBER_POINTER)
                out(o, "*");
            // Positive ids, the destructor (-4) and the constructor (-5) pass; 0 to -3 and ids
            // below -5 write no name. The symbol is passed here, not the name id.
            if (!(name <= 0 && name >= ZK_NAME_CLASS_BASE) && name >= ZK_NAME_CONSTRUCTOR)
                o->length = ZK_compile_get_name_parapos(ctx, s, o->p, o->capacity, o->length);
            out_params(ctx, o, s, (f & ZK_SF_VARIADIC) != 0, depth);
            if (f & ZK_SF_DELETED)
                out(o, " = delete");
            if (f & ZK_SF_OVERRIDE)
                out(o, " override");
        } else {
            if (form == 0 || (f & ZK_SF_MEMBER_POINTER))
                out_class_chain(ctx, o, a->owner);
            if (f & ZK_SF_MEMBER_POINTER)
                out(o, "*");
            // A using-declaration holds the symbol it brings in in its address field, so the
            // target's classes and name are shown; if that is no valid symbol, its own name is
            // used.
            if (a->kind == ZK_KIND_USING && zk_sym_valid(ctx, r->address)) {
                out_class_chain(ctx, o, zk_sym(ctx, r->address)->owner);
                out_name(ctx, o, zk_sym_name(ctx, r->address));
            } else {
                out_name(ctx, o, name);
            }
        }
    }
    // The dimensions follow the name, as a declaration writes them.
    if (!is_function)
        o->length = array_dims_to_text(ctx, a, o->p, o->length, o->capacity);
    // The const-member bit is also the bit-field bit, so it is read as " const" for function types
    // and as a width for plain integers below.
    if (a->type_code == ZK_TC_FUNCTION || is_function) {
        if (f & ZK_SF_CONST_MEMBER)
            out(o, " const");
        if (f & ZK_SF_VOLATILE_MEMBER)
            out(o, " volatile");
    }
    // The width sits in template_kind, so a 3-bit member ends in " : 3"; a width of 0 writes
    // nothing.
    if (r && !is_function && a->type_code <= ZK_TC_LAST_INTEGER && (f & ZK_SF_BITFIELD) && r->template_kind) {
        char t[16];
        snprintf(t, sizeof t, " : %d", r->template_kind);
        out(o, t);
    }
    // The pure bit means "enum class" on an enumeration, hence the function test.
    if (is_function && (f & ZK_SF_PURE))
        out(o, " = 0");
    // The final and sealed bits mean deleted and long on other records, so they are read here for
    // class types alone.
    if (class_type && !is_function && declared) {
        if (f & ZK_SF_FINAL)
            out(o, " final ");
        if (f & ZK_SF_SEALED)
            out(o, " sealed ");
    }
    if (type_name && enum_type && zk_sym_valid(ctx, a->type_symbol)) {
        out(o, " : ");
        // Passing no symbol and no attributes makes the enumeration's underlying type come out
        // from its code alone, unaffected by the typedef's flags.
        out_code(ctx, o, zk_sym(ctx, a->type_symbol)->type_code, 0, NULL);
    }
    if (r && !is_function && !type_name && a->kind != ZK_KIND_TEMPLATE)
        out_stored_initializer(ctx, o, r);
}

ZKAPI int ZK_STD ZK_compile_typeStr_from_pattr(CompileContext* ctx, AttrRecord* a, char* buffer, int capacity,
                                               int form)
{
    if (!buffer || capacity <= 0)
        return 0;
    buffer[0] = 0;
    if (!a || !ctx)
        return 0;
    char work[ZK_TYPE_WORK];
    TextOut o = { work, (int)sizeof work, 0 };
    work[0] = 0;
    type_text(ctx, a, &o, form, false, 0);
    // At most capacity - 1 characters are copied, so a 20-character text in a buffer of 16 gives
    // 15 plus the terminator.
    int n = o.length < capacity - 1 ? o.length : capacity - 1;
    // A bare type ends in its separating space; one is removed, after cutting, so the returned
    // length matches the text.
    if (n > 0 && work[n - 1] == ' ')
        n--;
    memcpy(buffer, work, (size_t)n);
    buffer[n] = 0;
    return n;
}

ZKAPI int ZK_STD ZK_compile_typeStr_from_parapos(CompileContext* ctx, int s, char* buffer, int capacity, int form)
{
    if (!buffer || capacity <= 0)
        return 0;
    buffer[0] = 0;
    if (!ctx)
        return 0;
    // A value that is no valid symbol offset is taken as a name id, so the caller can pass either
    // and gets the bare name for the latter.
    if (s == 0 || !zk_sym_valid(ctx, s))
        return ZK_compile_get_name_varpos(ctx, s, buffer, capacity, 0);
    AttrRecord a;
    ZK_compile_parapos_to_pattr(ctx, s, &a, 0);
    return ZK_compile_typeStr_from_pattr(ctx, &a, buffer, capacity, form);
}
