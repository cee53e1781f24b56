// Texts of name ids and symbols.
#include <string.h>

#include "zkcompile.h"
#include "libsrc.h"

// Writes the text of a name id or a symbol into a caller's buffer from a given offset and returns
// the offset of the closing NUL, so that calls can be chained into longer texts. Symbols and class
// chains both come down to ZK_compile_get_name_varpos, which picks the source of the text by the
// id; a qualified name goes back through it for each part. put_text does the copying and cutting,
// so a full buffer shortens the text, and a bad buffer or offset comes back unchanged.
ZKAPI const char* ZK_STD ZK_name_of_innerfunc(int id);

// Copies n bytes at the offset, cut so that the NUL still fits; returns the NUL's offset.
static int put_text(char* buffer, int capacity, int offset, const char* text, int n)
{
    if (!buffer || capacity <= 0 || offset < 0 || offset >= capacity)
        return offset;
    // With capacity 8, offset 5 and n 6, n becomes 2: the bytes go to 5 and 6, the NUL to 7. The
    // 64-bit sum keeps a large n from overflowing the test.
    if ((int64_t)offset + n + 1 >= capacity)
        n = capacity - offset - 1;
    if (n > 0)
        memcpy(buffer + offset, text, (size_t)n);
    buffer[offset + (n > 0 ? n : 0)] = 0;
    return offset + (n > 0 ? n : 0);
}

static int hash_name_text(CompileContext* ctx, int id, char* buffer, int capacity, int offset, int depth)
{
    const char* entry = (const char*)ctx->name_hash + id;
    int16_t len;
    memcpy(&len, entry, 2);
    const char* text = entry + ZK_HASH_ID_NAME;
    if (len < 0)
        len = 0;
    // Identifiers hold no NUL bytes; an interned id array {count, ids} does.
    if (len >= 8 && len % 4 == 0 && memchr(text, 0, (size_t)len) && depth < 2) {
        int32_t count;
        memcpy(&count, text, 4);
        // The count must account for the whole length before the bytes are taken as ids: two parts
        // need (2 + 1) * 4 = 12 bytes.
        if (count >= 1 && count <= ZK_QUALIFIED_MAX && (count + 1) * 4 == len) {
            for (int i = 0; i < count; i++) {
                int32_t part;
                memcpy(&part, text + 4 + 4 * i, 4);
                if (i)
                    offset = put_text(buffer, capacity, offset, "::", 2);
                offset = ZK_compile_get_name_varpos(ctx, part, buffer, capacity, offset);
            }
            return offset;
        }
    }
    return put_text(buffer, capacity, offset, text, len);
}

ZKAPI int ZK_STD ZK_compile_get_name_varpos(CompileContext* ctx, int id, char* buffer, int capacity, int offset)
{
    if (!buffer || capacity <= 0 || offset < 0 || offset >= capacity)
        return offset;
    // An id without a text then leaves an empty string at the offset, not old bytes.
    buffer[offset] = 0;
    if (ctx && name_hash_id(ctx, id))
        return hash_name_text(ctx, id, buffer, capacity, offset, 0);
    if (const char* t = libsrc_name_text(id))
        return put_text(buffer, capacity, offset, t, (int)strlen(t));
    // These ids lie above the keyword range, so they are ruled out first; otherwise they would be
    // taken for keyword rows.
    if (id >= ZK_NAME_ASSEMBLER_BASE)
        return offset;  // only the assembler library source can print these
    if (id >= ZK_NAME_KEYWORD_BASE) {
        int len;
        const char* k = keyword_text(id - ZK_NAME_KEYWORD_BASE, &len);
        if (k)
            return put_text(buffer, capacity, offset, k, len);
        return put_text(buffer, capacity, offset, "erName", 6);
    }
    if (id == ZK_NAME_NO_NAME)
        return offset;
    if (id >= ZK_NAME_INNER_BASE && id < ZK_NAME_NOT_FOUND) {
        const char* n = ZK_name_of_innerfunc(id);
        if (n && ctx && ZK_hashFindA(ctx->name_hash, n, (int)strlen(n)))
            return put_text(buffer, capacity, offset, n, (int)strlen(n));
        return put_text(buffer, capacity, offset, "zeroName", 8);
    }
    return special_name_text(id, buffer, offset, capacity);
}

ZKAPI int ZK_STD ZK_compile_get_name_parapos(CompileContext* ctx, int s, char* buffer, int capacity, int offset)
{
    if (!buffer || capacity <= 0 || offset < 0 || offset >= capacity)
        return offset;
    buffer[offset] = 0;
    if (!ctx || s == 0 || !zk_sym_valid(ctx, s))
        return offset;
    int name = zk_sym_name(ctx, s);
    // These two names have no text of their own: the owner's name stands for them, with one alias
    // step followed to reach the class.
    if (name == ZK_NAME_CONSTRUCTOR || name == ZK_NAME_DESTRUCTOR) {
        int32_t owner = zk_sym(ctx, s)->owner;
        if (zk_sym_valid(ctx, owner) && zk_sym(ctx, owner)->kind == ZK_KIND_ALIAS)
            owner = zk_sym(ctx, owner)->type;
        if (name == ZK_NAME_DESTRUCTOR)
            offset = put_text(buffer, capacity, offset, "~", 1);
        if (zk_sym_valid(ctx, owner))
            return ZK_compile_get_name_varpos(ctx, zk_sym_name(ctx, owner), buffer, capacity, offset);
        return offset;
    }
    return ZK_compile_get_name_varpos(ctx, name, buffer, capacity, offset);
}

enum { ZK_CLASS_CHAIN_MAX = 256 };

ZKAPI int ZK_STD ZK_compile_get_classename_from_para(CompileContext* ctx, int s, char* buffer, int capacity,
                                                     int offset)
{
    if (!buffer || capacity <= 0 || offset < 0 || offset >= capacity)
        return offset;
    buffer[offset] = 0;
    int32_t chain[ZK_CLASS_CHAIN_MAX];
    int n = 0;
    // Collects the classes from the innermost outwards, until an owner is no class or is the
    // symbol its own name finds globally. The cap also bounds the walk for a deep chain.
    while (ctx && zk_sym_valid(ctx, s) && n < ZK_CLASS_CHAIN_MAX) {
        SymbolRecord* r = zk_sym(ctx, s);
        if (r->kind == ZK_KIND_ALIAS && zk_sym_valid(ctx, r->type)) {
            s = r->type;
            r = zk_sym(ctx, s);
        }
        if (r->type_code < ZK_TC_STRUCT || r->type_code > ZK_TC_CLASS)
            break;
        chain[n++] = s;
        int name = zk_sym_name(ctx, s);
        if (name > 0 && name_global_symbol(ctx, name) == s)
            break;
        s = r->owner;
    }
    // Read backwards, so Inner owned by Outer prints "Outer::Inner::". A level without a usable
    // name leaves out its "::" too.
    for (int i = n - 1; i >= 0; i--) {
        int name = zk_sym_name(ctx, chain[i]);
        if (name == 0 || name == ZK_NAME_NO_NAME || name <= ZK_NAME_FIRST_ANONYMOUS)
            continue;
        offset = ZK_compile_get_name_varpos(ctx, name, buffer, capacity, offset);
        offset = put_text(buffer, capacity, offset, "::", 2);
    }
    return offset;
}
