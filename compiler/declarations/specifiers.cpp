// Declaration specifiers: the keyword cases that collect DeclSpecBits, the
// base type derived from them, the DeclSpecRecord and its copy into a symbol,
// and the messages of conflicting specifiers.
#include <string.h>

#include "zkdeclare.h"

// One row of the keyword table: a keyword whose rule is found sets bit, and if the declaration
// already holds one of the conflicts bits a message is raised first. A conflict does not stop the
// bit from being set.
struct SpecifierRule {
    int row;
    uint64_t bit;
    uint64_t conflicts;
};

// Rules start from this full set and subtract what may stand together. For short that leaves out
// unsigned, signed and int, so "unsigned short int" passes while "short char" conflicts. A type
// bit added here becomes a conflict in each rule built from the set.
static const uint64_t ZK_DS_TYPES = ZK_DS_UNSIGNED | ZK_DS_INT | ZK_DS_CHAR | ZK_DS_SHORT | ZK_DS_DOUBLE |
                                    ZK_DS_FLOAT | ZK_DS_INT64 | ZK_DS_STRUCT | ZK_DS_UNION | ZK_DS_CLASS |
                                    ZK_DS_SIGNED | ZK_DS_WCHAR | ZK_DS_LONG | ZK_DS_BOOL | ZK_DS_AUTO |
                                    ZK_DS_VOID | ZK_DS_NAMED_TYPE;
static const uint64_t ZK_DS_CLASS_KEYS = ZK_DS_STRUCT | ZK_DS_UNION | ZK_DS_CLASS;

// The specifier keywords of the main road with the bits that make them conflict.
static constexpr SpecifierRule specifier_rules[] = {
    { ZK_KW_UNSIGNED, ZK_DS_UNSIGNED, ZK_DS_UNSIGNED | ZK_DS_SIGNED | ZK_DS_CLASS_KEYS | ZK_DS_AUTO | ZK_DS_VOID },
    { ZK_KW_SIGNED, ZK_DS_SIGNED, ZK_DS_UNSIGNED | ZK_DS_SIGNED | ZK_DS_CLASS_KEYS | ZK_DS_AUTO | ZK_DS_VOID },
    { ZK_KW_INT, ZK_DS_INT, ZK_DS_INT | ZK_DS_CHAR | ZK_DS_DOUBLE | ZK_DS_FLOAT | ZK_DS_VOID | ZK_DS_BOOL |
                                ZK_DS_CLASS_KEYS | ZK_DS_AUTO | ZK_DS_WCHAR },
    { ZK_KW_CHAR, ZK_DS_CHAR, ZK_DS_TYPES & ~(ZK_DS_UNSIGNED | ZK_DS_SIGNED) },
    { ZK_KW_SHORT, ZK_DS_SHORT, ZK_DS_TYPES & ~(ZK_DS_UNSIGNED | ZK_DS_SIGNED | ZK_DS_INT) },
    { ZK_KW_DOUBLE, ZK_DS_DOUBLE, ZK_DS_TYPES & ~ZK_DS_LONG },
    { ZK_KW_FLOAT, ZK_DS_FLOAT, ZK_DS_TYPES & ~ZK_DS_LONG },
    { ZK_KW_INT64, ZK_DS_INT64, ZK_DS_TYPES & ~(ZK_DS_UNSIGNED | ZK_DS_SIGNED | ZK_DS_INT) },
    { ZK_KW_LONG, ZK_DS_LONG, ZK_DS_CHAR | ZK_DS_SHORT | ZK_DS_FLOAT | ZK_DS_VOID | ZK_DS_BOOL | ZK_DS_INT64 |
                                  ZK_DS_CLASS_KEYS | ZK_DS_AUTO | ZK_DS_WCHAR },
    { ZK_KW_VOID, ZK_DS_VOID, ZK_DS_TYPES },
    { ZK_KW_BOOL, ZK_DS_BOOL, ZK_DS_TYPES },
    { ZK_KW_WCHAR_T, ZK_DS_WCHAR, ZK_DS_TYPES },
    { ZK_KW_AUTO, ZK_DS_AUTO, ZK_DS_TYPES },
    { ZK_KW_STATIC, ZK_DS_STATIC, ZK_DS_STATIC | ZK_DS_EXTERN | ZK_DS_REGISTER | ZK_DS_TYPEDEF },
    { ZK_KW_EXTERN, ZK_DS_EXTERN, ZK_DS_STATIC | ZK_DS_EXTERN | ZK_DS_REGISTER | ZK_DS_TYPEDEF },
    { ZK_KW_REGISTER, ZK_DS_REGISTER, ZK_DS_STATIC | ZK_DS_EXTERN | ZK_DS_REGISTER | ZK_DS_TYPEDEF },
    { ZK_KW_TYPEDEF, ZK_DS_TYPEDEF, ZK_DS_STATIC | ZK_DS_EXTERN | ZK_DS_REGISTER | ZK_DS_TYPEDEF },
    { ZK_KW_VOLATILE, ZK_DS_VOLATILE, 0 },
    { ZK_KW_INLINE, ZK_DS_INLINE, ZK_DS_INLINE },
    { ZK_KW_VIRTUAL, ZK_DS_VIRTUAL, ZK_DS_VIRTUAL | ZK_DS_STATIC | ZK_DS_TYPEDEF | ZK_DS_EXTERN },
    { ZK_KW_EXPLICIT, ZK_DS_EXPLICIT, ZK_DS_EXPLICIT | ZK_DS_TYPEDEF | ZK_DS_EXTERN },
    { ZK_KW_MUTABLE, ZK_DS_MUTABLE, ZK_DS_MUTABLE | ZK_DS_STATIC | ZK_DS_TYPEDEF | ZK_DS_EXTERN },
    { ZK_KW_CDECL, ZK_DS_CDECL, 0 },
    { ZK_KW_STDCALL, ZK_DS_STDCALL, 0 },
    { ZK_KW_FASTCALL, ZK_DS_FASTCALL, 0 },
};

// The rule of each keyword row, by row: asked at every statement's first word.
struct SpecifierRuleIndex {
    // The width of int8_t limits the table to 127 rules.
    int8_t at[ZK_KW_IMPORT + 1];  // index into specifier_rules + 1; 0 for none
};

// Runs at compile time, so a rule whose row lies beyond ZK_KW_IMPORT breaks the build instead of
// writing outside the array.
static constexpr SpecifierRuleIndex rule_index_make()
{
    SpecifierRuleIndex x = {};
    // Walks from the last rule to the first, so an earlier rule overwrites the entry of a later
    // one for the same row.
    for (int i = (int)(sizeof specifier_rules / sizeof specifier_rules[0]) - 1; i >= 0; i--)
        x.at[specifier_rules[i].row] = (int8_t)(i + 1);  // the first rule of a row wins
    return x;
}

static constexpr SpecifierRuleIndex rule_index = rule_index_make();

static const SpecifierRule* rule_of(int row)
{
    // The range test has to come first, since callers may pass rows that are no keyword at all or
    // lie past the end of the index.
    if (row < 0 || row > ZK_KW_IMPORT || !rule_index.at[row])
        return NULL;
    return &specifier_rules[rule_index.at[row] - 1];
}

bool is_specifier_keyword(int row)
{
    // const has no rule because it is recorded as a position in const_positions and not as a bit,
    // so it is tested by itself.
    return row == ZK_KW_CONST || rule_of(row) != NULL;
}

void specifier_state_reset(SpecifierState* st)
{
    // All zero is the starting state the other functions expect: a const_count of 0 tells
    // add_const that no const has been placed yet.
    memset(st, 0, sizeof *st);
}

// Keywords that may follow "*" in a declarator.
static bool allowed_after_pointer(int row)
{
    // Consulted only while the pointer level is above 0. Some of these rows, such as
    // ZK_KW_DECLSPEC and ZK_KW_OPERATOR, have no rule, so specifier_keyword_apply accepts them and
    // changes no bits.
    return row == ZK_KW_CONST || row == ZK_KW_VOLATILE || row == ZK_KW_CDECL || row == ZK_KW_DECLSPEC ||
           row == ZK_KW_FASTCALL || row == ZK_KW_INLINE || row == ZK_KW_STDCALL || row == ZK_KW_OPERATOR ||
           row == ZK_KW_STATIC;
}

// The largest distance the position code holds in entry i (1 to 4).
int const_distance_max(int i)
{
    // These limits follow the field widths in short_text_hash: two bits for entries 1 to 3, one
    // bit for entry 4. Change both together, or a distance will be cut when it is packed.
    return i < ZK_CONST_POSITIONS - 1 ? 3 : 1;
}

// Records the pointer level at which a const stands: entry 1 for the base
// type, else the distance from the previous const position.
static void add_const(CompileContext* ctx, SpecifierState* st)
{
    st->const_seen = 1;
    int level = st->pointer_level;
    // The first const also settles entry 0. "const int" gives {1} with count 1; a const first met
    // after two stars gives {0, 2} with count 2. A first const at level 4 or deeper stores
    // nothing, though const_seen is set.
    if (st->const_count == 0) {
        if (level == 0) {
            st->const_positions[0] = 1;
            st->const_count = 1;
        } else if (level <= const_distance_max(1)) {
            st->const_positions[0] = 0;
            st->const_positions[1] = (uint8_t)level;
            st->const_count = 2;
        }
        return;
    }
    // The sum starts at entry 1 because entry 0 is a yes/no flag for the base type and not a
    // distance. The result is the level of the last recorded const.
    int sum = 0;
    for (int i = 1; i < st->const_count; i++)
        sum += st->const_positions[i];
    // With {0, 2} recorded, a const at level 3 has distance 1 and gives {0, 2, 1}. A const
    // repeated at one level has distance 0 and still takes an entry. The distance turns negative
    // when a conflict has reset the pointer level in between, hence the lower bound below.
    int d = level - sum;
    if (st->const_count < ZK_CONST_POSITIONS && d >= 0 && d <= const_distance_max(st->const_count)) {
        st->const_positions[st->const_count++] = (uint8_t)d;
        return;
    }
    // A const deeper than the position code holds is valid C: the declaration stands, that const
    // is not recorded (only the checks of assignments through that level miss it).
    (void)ctx;
}

void specifier_keyword_apply(CompileContext* ctx, SpecifierState* st, int row, int block_kind, int line)
{
    int keyword = ZK_KEYWORD_ID(row);
    // Taken before this keyword is recorded, so that later messages of the same declaration report
    // the line on which it began.
    if (specifier_state_empty(st))
        st->start_line = line;
    // The message does not end the work: the keyword is still checked against its rule and
    // recorded as usual.
    if (st->pointer_level > 0 && !allowed_after_pointer(row))
        ZK_compile_err(ZK_MSG_SPECIFIER_AFTER_POINTER, ctx, keyword, 0, ZK_SITE_KEYWORD_AFTER_POINTER, 0,
                       st->start_line);
    st->lookahead = 0;
    // After a '*', a const qualifies that pointer level: add_const records it there.
    if (row == ZK_KW_CONST) {
        add_const(ctx, st);
        return;
    }
    const SpecifierRule* r = rule_of(row);
    // Keywords without a rule leave the collected bits as they are.
    if (!r)
        return;
    if (st->bits & r->conflicts) {
        // The callee wants an int to clear, while the state keeps the level in a byte, so the
        // value goes through a local and back. After a conflict the level is 0 and the reference
        // bits are gone, and the code below still adds the new bit.
        int count = st->pointer_level;
        error_specifier_conflict(ctx, keyword, &count, &st->bits, st->const_seen, st->type_pointer_level);
        st->pointer_level = (uint8_t)count;
    }
    uint64_t bit = r->bit;
    // The rule of long leaves ZK_DS_LONG out of its conflicts so that this case is reached.
    // ZK_DS_LONG stays set beside ZK_DS_INT64, and a third "long" then conflicts with the latter.
    if (row == ZK_KW_LONG && (st->bits & ZK_DS_LONG))
        bit = ZK_DS_INT64;                    // a second "long"
    if (row == ZK_KW_FLOAT && (st->bits & ZK_DS_LONG))
        bit = ZK_DS_DOUBLE;                   // "long float" is double
    // Covers a repeated keyword as well as stdcall mixed with fastcall. The second bit is still
    // recorded, and decl_spec_to_symbol settles which one counts.
    if ((row == ZK_KW_STDCALL || row == ZK_KW_FASTCALL) && (st->bits & (ZK_DS_STDCALL | ZK_DS_FASTCALL)))
        ZK_compile_err(ZK_MSG_CONVENTION_TWICE, ctx, keyword, 0, 0, 0, st->start_line);
    // Returns before the bit is set, so after the message the parameter is treated as if static
    // had not been written.
    if (row == ZK_KW_STATIC && block_kind == ZK_BLOCK_PARAMETERS) {
        ZK_compile_err(ZK_MSG_STATIC_IN_PARAMS, ctx, keyword, 0, 0, 0, st->start_line);
        return;
    }
    // Left unrecorded as well; with the bit set, decl_spec_build would turn the parameter into a
    // type name.
    if (row == ZK_KW_TYPEDEF && block_kind == ZK_BLOCK_PARAMETERS) {
        ZK_compile_err(2012, ctx, keyword, 0, 0, 0, st->start_line);
        return;
    }
    if (row == ZK_KW_SIGNED && (st->bits & ZK_DS_INT))
        return;                               // "int signed" records no signed bit
    // Keeps the pointer level at which the convention keyword stood: for a keyword after one star
    // the stored level is 1.
    if (row == ZK_KW_STDCALL || row == ZK_KW_FASTCALL || row == ZK_KW_CDECL) {
        st->convention_pointer_level = st->pointer_level;
        st->type_pointer_level = 0;
    }
    st->bits |= bit;
}

// Maps the collected bits to one type code and its size in bytes. The first matching branch wins,
// so the order of the tests is part of the result. Pointer levels do not enter into it: for "char
// *" the answer is still char with size 1. The size pointer may be null; if nothing matches, the
// code is ZK_TC_NONE and the size 0.
int base_type_code(CompileContext* ctx, const SpecifierState* st, int* size, char next)
{
    uint64_t b = st->bits;
    bool u = (b & ZK_DS_UNSIGNED) != 0;
    int code = ZK_TC_NONE, n = 0;
    // Function and array bits are tested first, so they win over type keywords recorded beside
    // them. A function has the size of a pointer on the target.
    if (b & ZK_DS_FUNCTION_TYPE) {
        code = ZK_TC_FUNCTION, n = ctx->target.pointer_size;
    } else if (b & ZK_DS_ARRAY_TYPE) {
        code = ZK_TC_ARRAY, n = st->type_size;
    } else if (b & (ZK_DS_CHAR | ZK_DS_BOOL)) {
        // bool shares the code of unsigned char; decl_spec_to_symbol later marks the symbol with
        // ZK_TS_BOOL to keep the two apart.
        code = (b & ZK_DS_BOOL) || u ? ZK_TC_UCHAR : ZK_TC_CHAR, n = 1;
    } else if (b & ZK_DS_WCHAR) {
        code = ctx->target.wchar_code, n = ctx->target.wchar_size;
    } else if (b & ZK_DS_SHORT) {
        // Has to precede the int test: "unsigned short int" carries both bits and must come out as
        // ZK_TC_USHORT with 2 bytes.
        code = u ? ZK_TC_USHORT : ZK_TC_SHORT, n = 2;
    } else if (b & ZK_DS_INT) {
        code = u ? ZK_TC_UINT : ZK_TC_INT, n = 4;
    } else if (b & ZK_DS_DOUBLE) {
        // Tested ahead of long, so "long double" is a plain 8-byte double, and so is "long float"
        // after its bit was changed to ZK_DS_DOUBLE.
        code = ZK_TC_DOUBLE, n = 8;
    } else if (b & ZK_DS_FLOAT) {
        code = ZK_TC_FLOAT, n = 4;
    } else if (b & ZK_DS_INT64) {
        code = u ? ZK_TC_UINT64 : ZK_TC_INT64, n = 8;
    } else if (b & ZK_DS_LONG) {
        // A long without another type keyword follows the target: 8 bytes where long_size is 8,
        // else the 4-byte int codes.
        bool wide = ctx->target.long_size == 8;
        code = wide ? (u ? ZK_TC_UINT64 : ZK_TC_INT64) : (u ? ZK_TC_UINT : ZK_TC_INT), n = wide ? 8 : 4;
    } else if (b & (ZK_DS_UNSIGNED | ZK_DS_SIGNED)) {
        code = u ? ZK_TC_UINT : ZK_TC_INT, n = 4;
    } else if (b & ZK_DS_STRUCT) {
        // For struct, union, class and named types the size comes from the state, so type_size
        // must be filled in before this call.
        code = ZK_TC_STRUCT, n = st->type_size;
    } else if (b & ZK_DS_UNION) {
        code = ZK_TC_UNION, n = st->type_size;
    } else if (b & ZK_DS_CLASS) {
        code = ZK_TC_CLASS, n = st->type_size;
    } else if (b & ZK_DS_NAMED_TYPE) {
        code = st->underlying_code, n = st->type_size;
    } else if (b & (ZK_DS_VOID | ZK_DS_AUTO | ZK_DS_NPK)) {
        code = ZK_TC_VOID, n = 0;
    } else if (st->const_count == 1 && !b && !st->pointer_level && next == '=') {
        code = ZK_TC_INT, n = 4;              // implicit int
    }
    if (size)
        *size = n;
    return code;
}

// Packs the const positions into one byte: entry 0 in bit 0, entries 1 to 3 in two bits each,
// entry 4 in bit 7. {0, 2, 1} becomes 2 << 1 | 1 << 3 = 12. spec_summary_decode is the inverse, so
// the layouts must change together.
uint8_t short_text_hash(const uint8_t* positions, int count)
{
    static const int shift[ZK_CONST_POSITIONS] = { 0, 1, 3, 5, 7 };
    static const int width[ZK_CONST_POSITIONS] = { 1, 3, 3, 3, 1 };  // field masks
    unsigned code = 0;
    for (int i = 0; i < count && i < ZK_CONST_POSITIONS; i++)
        code |= (unsigned)(positions[i] & width[i]) << shift[i];
    return (uint8_t)code;
}

void decl_spec_build(CompileContext* ctx, const SpecifierState* st, DeclSpecRecord* d, int block_kind,
                     int member_list_class, char next)
{
    // Clearing first means fields not assigned below, such as owner_class without a member owner,
    // read as zero.
    memset(d, 0, sizeof *d);
    int size = 0;
    int code = base_type_code(ctx, st, &size, next);
    d->type_symbol = st->type_symbol;
    d->base_size = size;
    d->type_link = st->type_link;
    d->bits = st->bits;
    d->member_list_class = member_list_class;
    d->prior_address = ZK_NAME_NO_NAME;
    d->alignment = ctx->pending_alignment;
    d->base_type_code = (uint8_t)code;
    d->pointer_level = st->pointer_level;
    // typedef outranks the pointer, and the pointer outranks the base type. "typedef int *P" is
    // therefore a type name, while pointer_level 1 and the int code are still kept in their own
    // fields.
    d->kind = (st->bits & ZK_DS_TYPEDEF) ? ZK_KIND_TYPE_NAME
              : st->pointer_level > 0    ? ZK_TC_POINTER
                                         : (uint8_t)code;
    d->block_kind = (uint8_t)block_kind;
    d->const_code = short_text_hash(st->const_positions, st->const_count);
    // The extra bit goes into the record only; the specifier state is const here and stays as it
    // was.
    if (st->member_owner) {
        d->bits |= ZK_DS_MEMBER_POINTER;
        d->owner_class = st->member_owner;
    }
}

void decl_spec_to_symbol(CompileContext* ctx, const DeclSpecRecord* d, int32_t symbol)
{
    SymbolRecord* s = zk_sym(ctx, symbol);
    s->kind = d->kind;
    s->type_code = d->base_type_code;
    s->type = d->type_symbol;
    // For other base types the symbol keeps the type_link it already had.
    if (d->base_type_code == ZK_TC_FUNCTION || d->base_type_code == ZK_TC_ARRAY)
        s->type_link = d->type_link;
    s->qualifiers = d->const_code;
    // This is the size of the base type, even for a pointer. symbol_set_constant stores its value
    // over this same field, so it has to run after this copy.
    s->size = d->base_size;
    uint64_t b = d->bits;
    uint32_t f = 0;
    if (b & ZK_DS_MEMBER_POINTER) {
        s->owner = d->owner_class;
        f |= ZK_SF_MEMBER_POINTER;
    }
    // If both conventions were recorded, fastcall wins.
    if (b & ZK_DS_FASTCALL)
        f |= ZK_SF_FASTCALL;
    else if (b & ZK_DS_STDCALL)
        f |= ZK_SF_STDCALL;
    if (b & ZK_DS_NORETURN)
        f |= ZK_SF_NORETURN;
    if (b & ZK_DS_INLINE)
        f |= ZK_SF_INLINE;
    if (b & ZK_DS_NPK)
        f |= ZK_SF_HIDDEN_PARAM;
    else if (b & ZK_DS_BEG)
        f |= ZK_SF_ENUM_CLASS;
    if (b & ZK_DS_STATIC)
        f |= ZK_SF_STATIC;
    if (b & ZK_DS_MUTABLE)
        f |= ZK_SF_EXTERN;  // a mutable member: changed through a const object too
    // bool and wchar_t reach this point with the code of an ordinary integer type, so the type
    // field, set from type_symbol above, is replaced by a marker that tells them apart.
    if (b & ZK_DS_SIGNED)
        f |= ZK_SF_SIGNED;
    else if (b & ZK_DS_BOOL)
        s->type = ZK_TS_BOOL;
    else if (b & ZK_DS_WCHAR)
        s->type = ZK_TS_WCHAR;
    else if (b & ZK_DS_NULLPTR_TYPE)
        s->type = ZK_TS_NULLPTR;
    // Keeps long distinct from int where both have 4 bytes. "long long" and "long double" carry
    // this flag too, as their ZK_DS_LONG bit is still set.
    if (b & ZK_DS_LONG)
        f |= ZK_SF_LONG;
    if (b & ZK_DS_VOLATILE)
        f |= ZK_SF_VOLATILE;
    if (b & ZK_DS_NAKED)
        f |= ZK_SF_ASM;
    if (b & ZK_DS_REFERENCE)
        f |= ZK_SF_REFERENCE;
    else if (b & ZK_DS_RVALUE_REFERENCE)
        f |= ZK_SF_RVALUE_REFERENCE;
    // Added to the flags already present, so applying a record never clears a flag set earlier.
    s->flags |= f;
    s->pointer_level = d->pointer_level;
}

// The keywords that specifier_keyword names, in the order in which they are tested.
struct NamedSpecifier {
    uint64_t bit;
    int row;
};
// The order decides which keyword a message quotes: "unsigned int" is quoted as unsigned.
// ZK_DS_INT64 stands ahead of ZK_DS_LONG because "long long" has both bits.
static const NamedSpecifier named_specifiers[] = {
    { ZK_DS_UNSIGNED, ZK_KW_UNSIGNED }, { ZK_DS_SIGNED, ZK_KW_SIGNED }, { ZK_DS_VOID, ZK_KW_VOID },
    { ZK_DS_INT, ZK_KW_INT }, { ZK_DS_CHAR, ZK_KW_CHAR }, { ZK_DS_SHORT, ZK_KW_SHORT },
    { ZK_DS_INT64, ZK_KW_INT64 }, { ZK_DS_DOUBLE, ZK_KW_DOUBLE }, { ZK_DS_FLOAT, ZK_KW_FLOAT },
    { ZK_DS_LONG, ZK_KW_LONG }, { ZK_DS_NAKED, ZK_KW_ASM }, { ZK_DS_VOLATILE, ZK_KW_VOLATILE },
    { ZK_DS_STDCALL, ZK_KW_STDCALL }, { ZK_DS_FASTCALL, ZK_KW_FASTCALL }, { ZK_DS_CDECL, ZK_KW_CDECL },
    { ZK_DS_TYPEDEF, ZK_KW_TYPEDEF }, { ZK_DS_EXTERN, ZK_KW_EXTERN }, { ZK_DS_STATIC, ZK_KW_STATIC },
    { ZK_DS_MUTABLE, ZK_KW_MUTABLE }, { ZK_DS_REGISTER, ZK_KW_REGISTER }, { ZK_DS_EXPLICIT, ZK_KW_EXPLICIT },
    { ZK_DS_FRIEND, ZK_KW_FRIEND }, { ZK_DS_INLINE, ZK_KW_INLINE }, { ZK_DS_VIRTUAL, ZK_KW_VIRTUAL },
    { ZK_DS_STRUCT, ZK_KW_STRUCT }, { ZK_DS_UNION, ZK_KW_UNION }, { ZK_DS_CLASS, ZK_KW_CLASS },
};

int specifier_keyword(CompileContext* ctx, uint8_t const_seen, uint64_t bits)
{
    (void)ctx;
    // A const outranks every bit in the table, and 0 means that no name was found.
    if (const_seen)
        return ZK_KEYWORD_ID(ZK_KW_CONST);
    for (const NamedSpecifier& n : named_specifiers)
        if (bits & n.bit)
            return ZK_KEYWORD_ID(n.row);
    return 0;
}

void error_specifier_keyword(CompileContext* ctx, uint8_t const_seen, uint64_t bits, int first_count,
                             uint8_t second_count, int keyword, int site, int message)
{
    enum { TEXT_MAX = 255 };
    char text[TEXT_MAX + 1];
    int n = 0;
    int named = specifier_keyword(ctx, const_seen, bits);
    // auto is not in the table of named specifiers; it replaces whatever name was found and
    // selects its own message.
    if (bits & ZK_DS_AUTO) {
        named = ZK_KEYWORD_ID(ZK_KW_AUTO);
        message = ZK_MSG_SPECIFIER_CONFLICT_AUTO;
    }
    if (named) {
        int len = 0;
        const char* k = keyword_text(named - ZK_NAME_KEYWORD_BASE, &len);
        if (k) {
            n = len < TEXT_MAX ? len : TEXT_MAX;
            memcpy(text, k, (size_t)n);
        }
    }
    int want = first_count > second_count ? first_count : second_count;
    while (n < want && n < TEXT_MAX)
        text[n++] = '*';
    text[n] = 0;
    if (!n)
        return;
    // The text is a local buffer passed as an integer, so its address is good only for the
    // duration of this call.
    ZK_compile_err(message, ctx, (int64_t)(intptr_t)text, keyword, 0, site, -1);
}

// Reports the conflict with the values as they stand, then clears the pointer count and both
// reference bits, so the caller goes on with the bare type. The count pointer may be null and then
// counts as 0.
void error_specifier_conflict(CompileContext* ctx, int keyword, int* pointer_count, uint64_t* bits,
                              uint8_t const_seen, uint8_t type_pointer_level)
{
    error_specifier_keyword(ctx, const_seen, *bits, pointer_count ? *pointer_count : 0, type_pointer_level,
                            keyword, ZK_SITE_SPECIFIER_CONFLICT, ZK_MSG_SPECIFIER_KEYWORD);
    *bits &= ~(uint64_t)(ZK_DS_REFERENCE | ZK_DS_RVALUE_REFERENCE);
    if (pointer_count)
        *pointer_count = 0;
}

// Unpacks the byte into five entries, so out needs room for five. The result is the number of
// entries up to the last nonzero one: 12 gives {0, 2, 1, 0, 0} and returns 3. Zero distances at
// the end cannot be told from unused entries.
int spec_summary_decode(uint8_t* out, uint8_t code)
{
    out[0] = code & 1;
    out[1] = (code >> 1) & 3;
    out[2] = (code >> 3) & 3;
    out[3] = (code >> 5) & 3;
    out[4] = (code >> 7) & 1;
    return out[4] ? 5 : out[3] ? 4 : out[2] ? 3 : out[1] ? 2 : out[0];
}

int spec_summary_count(uint8_t code)
{
    uint8_t f[ZK_CONST_POSITIONS];
    spec_summary_decode(f, code);
    // Adding the distances gives the deepest pointer level with a recorded const: for 12 that is 2
    // + 1 = 3. Entry 0 is left out because it is a flag.
    return f[1] + f[2] + f[3] + f[4];
}
