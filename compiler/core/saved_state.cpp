// The saved compiler state: the tables that the built-in header leaves in a
// context, saved as one block (kept for the process and written to the state
// file) and loaded into every later compile. A block is loaded only when it
// is whole, of this build's layout, unchanged since it was written and sound
// in every section; anything else makes the header be compiled again.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zkstate.h"
#include "templates.h"
#include "zkinternal.h"
#include "innerfunc.h"
#include "libsrc.h"
#include "zkstatements.h"
#include "zkpreprocess.h"

// Deferred body records are saved as they lie in memory.
static_assert(sizeof(DeferredBodyRecord) == ZK_STATE_DEFERRED_RECORD, "deferred body record");

// Owned by this global: state_save puts its malloc'd block here, and both state_save and
// state_cache_free release it with free, so anything stored here has to come from malloc.
char* zk_saved_state;
int64_t zk_saved_state_length;
ZkStateLoadFn zk_state_loader = state_load;
// The kept block whose checksum matched, and its length; forgotten whenever the kept block goes.
static const char* summed_block;
static int64_t summed_length;

// A row of the context's text list. length leaves out the closing zero byte, and a flag of 0 means
// that the row owns its text, which state_load frees when it replaces the list.
struct StoredText {
    char* text;
    int32_t length;
    int32_t flag;
};

// FNV-1a over n bytes. The running hash goes in and comes out, so several pieces can be chained as
// one, and the unsigned multiplication wraps at 32 bits by design.
static uint32_t fnv(uint32_t h, const void* data, size_t n)
{
    const unsigned char* p = (const unsigned char*)data;
    for (size_t i = 0; i < n; i++)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

// Computed once and kept in the static. 0 stands for "not computed yet", so a real result may not
// be 0.
uint32_t state_layout_id(void)
{
    static uint32_t id;
    if (id)
        return id;
    // Any change to one of these sizes or constants gives another id, and state_parse then refuses
    // blocks saved before it. The entries are all int32_t, so no padding bytes get into the hash.
    int32_t shape[] = { ZK_STATE_LAYOUT_REVISION, (int32_t)sizeof(CompileContext), (int32_t)sizeof(SymbolRecord),
                        (int32_t)sizeof(FunctionRecord), ZK_SYMBOL_KEY_BUCKETS, ZK_NAME_HASH_BUCKETS,
                        (int32_t)sizeof(void*), ZK_INNER_ROWS, ZK_STORE_START };
    uint32_t h = fnv(2166136261u, shape, sizeof shape);
    // The name hash holds row numbers of the inner functions: their order is part of the layout.
    for (int i = 0; i < ZK_INNER_ROWS; i++) {
        // The closing zero is hashed too, which keeps neighbouring names apart: "ab","c" and
        // "a","bc" feed different bytes.
        const char* name = innerfunc_table.rows[i].name;
        if (name)
            h = fnv(h, name, strlen(name) + 1);
    }
    id = h ? h : 1;
    return id;
}

// Covers only the bytes after the image header, because the checksum itself is stored inside that
// header. The length must be at least the header size, which state_parse tests before it calls
// this.
static uint32_t body_checksum(const char* block, int64_t length)
{
    return fnv(2166136261u, block + ZK_IMAGE_HEADER_SIZE, (size_t)(length - ZK_IMAGE_HEADER_SIZE));
}

static int32_t hash_used(const NameHashTable* t) { return t ? t->used : 0; }

// A namespace node as the declaration compiler lays it out: {name id, child
// array, child count, namespace symbol, node id, parent node id}. In the
// state every node is a 32-byte record of the 64-bit layout, its child
// array pointer written as 0 and rebuilt on loading.
struct StateNode {
    int32_t name;
    StateNode* children;
    int32_t child_count;
    int32_t symbol;
    int32_t node_id;
    int32_t parent_id;
};
// The root is at depth 0. Child arrays are allocated in multiples of the step when a tree is
// loaded.
enum { ZK_STATE_TREE_DEPTH = 64, ZK_STATE_TREE_STEP = 16 };

static StateNode* tree_root(CompileContext* ctx) { return (StateNode*)ctx->namespace_root; }

// Must count exactly what state_tree_write writes: 4 bytes for a child count, then one record per
// child, then the subtrees. A root with two leaf children takes 4 + 2 × 32 + 4 + 4 = 76 bytes.
static int64_t name_tree_size(const StateNode* node, int depth)
{
    int64_t n = 4;
    if (!node || depth > ZK_STATE_TREE_DEPTH)
        return n;
    n += (int64_t)ZK_STATE_NAMESPACE_NODE * node->child_count;
    for (int i = 0; node->children && i < node->child_count; i++)
        n += name_tree_size(&node->children[i], depth + 1);
    return n;
}

static int64_t tree_size(CompileContext* ctx) { return name_tree_size(tree_root(ctx), 0); }

// Bytes of the block for a context.
static int64_t state_size(CompileContext* ctx)
{
    // The stored texts take 4 bytes for the row count and 4 more per row for its length, plus the
    // bytes. A row without text counts as length 0, as it does in state_save.
    StoredText* rows = (StoredText*)ctx->text_list;
    int64_t texts = 4;
    for (int i = 0; rows && i < ctx->text_list_count; i++)
        texts += 4 + (rows[i].text ? rows[i].length : 0);
    // The first bytes of both stores, up to their start offsets, are not saved, so only the part
    // behind them is counted.
    int macro = ctx->macro_store ? ctx->macro_store_used - ZK_MACRO_STORE_START : 0;
    int symbols = ctx->symbol_store ? ctx->symbol_store_length - ZK_STORE_START : 0;
    // The terms follow the order in which state_save writes. A section added there needs its bytes
    // here and a matching read in state_parse. The sum is 64-bit so that state_save can see a size
    // that would not fit an int32_t. The last 1 is the byte of pp_once_flag.
    return ZK_IMAGE_HEADER_SIZE + 4 + 4 + (int64_t)ctx->constant_area_used + 4 +
           (int64_t)ctx->string_record_count * ZK_STATE_STRING_RECORD + 4 +
           (int64_t)ctx->listing_record_count * ZK_STATE_LISTING_RECORD + 4 + ctx->string_pool_used + 4 +
           (int64_t)ctx->deferred_body_count * ZK_STATE_DEFERRED_RECORD + 4 + hash_used(ctx->symbol_key_hash) +
           hash_used(ctx->name_hash) + 4 + (macro > 0 ? macro : 0) + 4 + (symbols > 0 ? symbols : 0) + 4 + 4 + 4 +
           4 + 4 + 4 + ctx->body_text_used + 4 + tree_size(ctx) + texts + 4 + 4 + 4 + ctx->include_files_size + 1;
}

// Only a position, with no end: the block has to be sized by state_size beforehand.
struct Writer {
    char* p;
};

// A missing source is written as n zero bytes, so the position still moves by the size that was
// announced. A count of zero or less writes nothing.
static void w_bytes(Writer* w, const void* src, int64_t n)
{
    if (n > 0 && src)
        memcpy(w->p, src, (size_t)n);
    else if (n > 0)
        memset(w->p, 0, (size_t)n);
    w->p += n > 0 ? n : 0;
}
static void w_i32(Writer* w, int32_t v) { w_bytes(w, &v, 4); }
// The count goes in front and the product is 64-bit; r_counted is the reading side.
static void w_counted(Writer* w, int32_t count, const void* src, int64_t size)
{
    w_i32(w, count);
    w_bytes(w, src, (int64_t)count * size);
}
// No length goes in front, since the table's own header holds its used length and r_hash takes it
// from there.
static void w_hash(Writer* w, const NameHashTable* t)
{
    if (t)
        w_bytes(w, t, t->used);
}

static void w_node(Writer* w, const StateNode* n)
{
    // Eight 32-bit slots: slot 1 is padding and slots 2 and 3 are the child pointer. Writing them
    // as 0 keeps memory addresses out of the block and its checksum.
    int32_t record[ZK_STATE_NAMESPACE_NODE / 4] = { n->name, 0, 0, 0, n->child_count, n->symbol, n->node_id,
                                                   n->parent_id };
    w_bytes(w, record, sizeof record);
}

// Child count, the children, then each child's subtree.
static void state_tree_write(Writer* w, const StateNode* node, int depth)
{
    // A missing node, a childless one and one below the depth limit all become a single zero
    // count, the 4 bytes that name_tree_size allows for them.
    if (!node || depth > ZK_STATE_TREE_DEPTH || !node->children) {
        w_i32(w, 0);
        return;
    }
    w_i32(w, node->child_count);
    // All records of one level come before any subtree, so a reader can take the whole child array
    // in one step and then descend in the same order.
    for (int i = 0; i < node->child_count; i++)
        w_node(w, &node->children[i]);
    for (int i = 0; i < node->child_count; i++)
        state_tree_write(w, &node->children[i], depth + 1);
}

// Marks a name hash block as one of this system's, with the used length filled.
static NameHashTable* empty_hash(int buckets)
{
    return ZK_hashInit(buckets);
}

// Measures the context, fills a block in the order state_parse reads, stamps it, makes it the kept
// block and writes it to the state file. A failure before the swap leaves the earlier kept block
// in place; a failed file write leaves the new one kept and counts an error.
void state_save(CompileContext* ctx)
{
    // Has to come before state_size, which measures the text list.
    template_state_to_row(ctx);  // the templates travel among the stored texts
    // A table that was never made is saved as an empty one, so that every block has both.
    if (!ctx->symbol_key_hash)
        ctx->symbol_key_hash = empty_hash(ZK_SYMBOL_KEY_BUCKETS);
    if (!ctx->name_hash)
        ctx->name_hash = empty_hash(ZK_NAME_HASH_BUCKETS);
    // The limit is INT32_MAX because the header stores the total length as an int32_t and
    // state_parse refuses longer blocks.
    int64_t size = state_size(ctx);
    char* block = size > 0 && size < INT32_MAX ? (char*)malloc((size_t)size) : NULL;
    if (!block || !ctx->symbol_key_hash || !ctx->name_hash) {
        free(block);
        compile_message(ctx, "ERROR. malloc error\n");
        ctx->error_count++;
        return;
    }
    ImageHeader* h = image_header_init((ImageHeader*)block);
    h->total_length = (int32_t)size;
    Writer w = { block + ZK_IMAGE_HEADER_SIZE };
    w_i32(&w, ctx->anon_counter);
    w_counted(&w, ctx->constant_area_used, ctx->constant_area, 1);
    w_counted(&w, ctx->string_record_count, ctx->string_records, ZK_STATE_STRING_RECORD);
    w_counted(&w, ctx->listing_record_count, ctx->listing_records, ZK_STATE_LISTING_RECORD);
    w_counted(&w, ctx->string_pool_used, ctx->string_pool, 1);
    w_counted(&w, ctx->deferred_body_count, ctx->deferred_bodies, ZK_STATE_DEFERRED_RECORD);
    w_i32(&w, 0);   // records of the declaration code
    w_hash(&w, ctx->symbol_key_hash);
    w_hash(&w, ctx->name_hash);
    // The number written is the used length including the unsaved start, not the count of bytes
    // that follow: a store used up to ZK_MACRO_STORE_START + 100 writes that sum and then 100
    // bytes. r_store subtracts the start again.
    int macro = ctx->macro_store ? ctx->macro_store_used : ZK_MACRO_STORE_START;
    w_i32(&w, macro);
    w_bytes(&w, ctx->macro_store ? ctx->macro_store + ZK_MACRO_STORE_START : NULL, macro - ZK_MACRO_STORE_START);
    int symbols = ctx->symbol_store ? ctx->symbol_store_length : ZK_STORE_START;
    w_i32(&w, symbols);
    w_bytes(&w, ctx->symbol_store ? ctx->symbol_store + ZK_STORE_START : NULL, symbols - ZK_STORE_START);
    // Empty sections keep their place in the block. state_parse reads the first of these counts
    // with the class base record size and the other four with 4-byte entries.
    for (int i = 0; i < 5; i++)
        w_i32(&w, 0);   // class bases, class paths, vtable lists, the two int lists
    w_counted(&w, ctx->body_text_used, ctx->body_texts, 1);
    w_i32(&w, 0);       // the declaration code's word
    state_tree_write(&w, tree_root(ctx), 0);
    StoredText* rows = (StoredText*)ctx->text_list;
    w_i32(&w, rows ? ctx->text_list_count : 0);
    for (int i = 0; rows && i < ctx->text_list_count; i++)
        w_counted(&w, rows[i].text ? rows[i].length : 0, rows[i].text, 1);
    w_i32(&w, ctx->using_list);
    w_i32(&w, ctx->first_own_file);
    w_counted(&w, ctx->include_files_size, ctx->include_files, 1);
    *w.p++ = (char)ctx->pp_once_flag;
    // Cross-check of state_size against the writes above: if the two differ by even one byte, the
    // block is dropped and reported as an internal error.
    if (w.p != block + size) {
        free(block);
        ZK_compile_err(ZK_MSG_INTERNAL, ctx, (int64_t)(intptr_t)"state_save", __LINE__,
                       (int64_t)(intptr_t)"block size", 0, -1);
        return;
    }
    // The stamp comes last because the checksum needs the finished sections. It lies in the
    // header, outside the summed bytes, so writing it does not change the sum.
    uint32_t layout = state_layout_id(), sum = body_checksum(block, size);
    memcpy(h->reserved + ZK_STATE_LAYOUT_AT, &layout, 4);
    memcpy(h->reserved + ZK_STATE_CHECKSUM_AT, &sum, 4);

    // The remembered checksum result must go with the old block: malloc may hand out the same
    // address again, and with an equal length a new block would pass as already summed.
    free(zk_saved_state);
    summed_block = NULL;
    zk_saved_state = block;
    zk_saved_state_length = size;
    zk_saved_state_release_hook = state_cache_free;
    char path[ZK_PATH_MAX];
    if (!program_dir_path(path, ZK_STATE_FILE) || ZK_writefile(path, block, (size_t)size, 0) < (size_t)size) {
        compile_message(ctx, "ERROR. Cannot Create File: %s\n", path);
        ctx->error_count++;
    }
}

// A bounded reader over a block: every take checks the bytes that are left.
struct Reader {
    const char* p;
    int64_t left;
    bool ok;
};

static const char* r_take(Reader* r, int64_t n)
{
    // The size is compared with the bytes left before the pointer moves, so no pointer past the
    // end is ever formed. Taking 0 bytes succeeds and gives a non-null position, which is how
    // callers tell an empty section from a failed one.
    if (!r->ok || n < 0 || n > r->left) {
        r->ok = false;
        return NULL;
    }
    const char* at = r->p;
    r->p += n;
    r->left -= n;
    return at;
}
// Copied out with memcpy because sections of odd length leave later numbers unaligned. A failed
// take yields 0.
static int32_t r_i32(Reader* r)
{
    const char* at = r_take(r, 4);
    int32_t v = 0;
    if (at)
        memcpy(&v, at, 4);
    return v;
}
// A count and count × size bytes; the count must fit the bytes that are left.
static const char* r_counted(Reader* r, int32_t* count, int64_t size)
{
    *count = r_i32(r);
    // A negative count is refused here, before it is multiplied. The 64-bit product then keeps a
    // huge count from wrapping into a small size.
    if (*count < 0) {
        r->ok = false;
        return NULL;
    }
    return r_take(r, (int64_t)*count * size);
}
// A name hash block: a sound header (used, capacity, buckets) and its used bytes.
static const NameHashTable* r_hash(Reader* r)
{
    if (!r->ok || r->left < (int64_t)sizeof(NameHashHeader)) {
        r->ok = false;
        return NULL;
    }
    NameHashHeader h;
    memcpy(&h, r->p, sizeof h);
    // Each bucket needs 4 bytes behind the header, so a table with 1000 buckets must have used at
    // least ZK_HASH_HEADER_SIZE + 4000. The bucket limit comes first in the test, and capacity may
    // not be below used because hash_copy allocates by it.
    if (h.buckets == 0 || h.buckets > (uint32_t)INT32_MAX / 4 || h.used < ZK_HASH_HEADER_SIZE ||
        (int64_t)h.used < ZK_HASH_HEADER_SIZE + 4 * (int64_t)h.buckets || h.capacity < h.used) {
        r->ok = false;
        return NULL;
    }
    return (const NameHashTable*)r_take(r, h.used);
}
// A store saved without its first bytes: its used length, then the rest.
static const char* r_store(Reader* r, int32_t* used, int start)
{
    *used = r_i32(r);
    // A used length below the start would make the byte count negative.
    if (*used < start) {
        r->ok = false;
        return NULL;
    }
    return r_take(r, *used - start);
}

// The sections of a block, as positions in it.
struct StateView {
    int32_t anon;
    const char* constants; int32_t constant_count;
    const char* strings; int32_t string_count;
    const char* listings; int32_t listing_count;
    const char* pool; int32_t pool_count;
    const char* deferred; int32_t deferred_count;
    const NameHashTable* symbol_keys;
    const NameHashTable* names;
    const char* macros; int32_t macro_used;
    const char* symbols; int32_t symbol_used;
    const char* body_texts; int32_t body_text_used;
    const char* tree;
    const char* texts; int32_t text_count;
    int32_t using_list;
    int32_t first_own_file;
    const char* include_files; int32_t include_size;
    uint8_t once;
};

// Steps over a saved subtree; a tree deeper than namespaces can nest is damage.
static void tree_skip(Reader* r, int depth)
{
    // The children are only bounds-checked, not built, so damage is found before memory is spent.
    // Below the depth limit even a zero count is refused, which also bounds the recursion.
    int32_t c;
    const char* nodes = r_counted(r, &c, ZK_STATE_NAMESPACE_NODE);
    if (!nodes || depth > ZK_STATE_TREE_DEPTH) {
        r->ok = r->ok && c == 0 && depth <= ZK_STATE_TREE_DEPTH;
        return;
    }
    for (int i = 0; r->ok && i < c; i++)
        tree_skip(r, depth + 1);
}

// Reads a subtree checked by tree_skip into node; false when memory runs out.
static bool state_tree_read(Reader* r, StateNode* node)
{
    int32_t c;
    const char* nodes = r_counted(r, &c, ZK_STATE_NAMESPACE_NODE);
    node->children = NULL;
    node->child_count = 0;
    if (!nodes || c == 0)
        return r->ok;
    // Rounded up to whole steps: 1 to 16 children get room for 16, 17 get 32. calloc leaves each
    // child's pointer null, so state_tree_free can release a tree that was only partly read.
    int32_t room = (c + ZK_STATE_TREE_STEP - 1) / ZK_STATE_TREE_STEP * ZK_STATE_TREE_STEP;
    node->children = (StateNode*)calloc((size_t)room, sizeof(StateNode));
    if (!node->children)
        return false;
    node->child_count = c;
    for (int i = 0; i < c; i++) {
        int32_t record[ZK_STATE_NAMESPACE_NODE / 4];
        memcpy(record, nodes + (int64_t)i * ZK_STATE_NAMESPACE_NODE, sizeof record);
        StateNode* n = &node->children[i];
        // The child count in slot 4 is not used: the count that stands before each subtree sets it
        // when the recursion reaches that child.
        n->name = record[0];
        n->symbol = record[5];
        n->node_id = record[6];
        n->parent_id = record[7];
    }
    for (int i = 0; i < c; i++)
        if (!state_tree_read(r, &node->children[i]))
            return false;
    return true;
}

// Frees everything below the node but not the node itself, and empties it, so the same node can be
// filled again or passed here twice.
static void state_tree_free(StateNode* node)
{
    for (int i = 0; node && node->children && i < node->child_count; i++)
        state_tree_free(&node->children[i]);
    if (node) {
        free(node->children);
        node->children = NULL;
        node->child_count = 0;
    }
}

static bool state_parse(const char* block, int64_t length, StateView* v)
{
    // The length test must come before any header field is read.
    if (!block || length < ZK_IMAGE_HEADER_SIZE || length > INT32_MAX)
        return false;
    const ImageHeader* h = (const ImageHeader*)block;
    // The stored length must equal the given one, so a file that was cut short or grew is refused
    // before its bytes are summed.
    if (memcmp(h->image_magic, ZK_IMAGE_MAGIC, ZK_IMAGE_MAGIC_LENGTH) != 0 || h->total_length != length ||
        h->format_version != ZK_IMAGE_VERSION)
        return false;
    uint32_t layout, sum;
    memcpy(&layout, h->reserved + ZK_STATE_LAYOUT_AT, 4);
    memcpy(&sum, h->reserved + ZK_STATE_CHECKSUM_AT, 4);
    // The kept block was summed when it was first kept: later compiles read the same bytes.
    bool summed = block == zk_saved_state && block == summed_block && length == summed_length;
    if (layout != state_layout_id() || (!summed && sum != body_checksum(block, length)))
        return false;
    // Only the checksum is skipped for this block later on; its sections are still parsed on every
    // call.
    if (block == zk_saved_state) {
        summed_block = block;
        summed_length = length;
    }
    // From here the reads mirror the writes of state_save one for one. Failures are not tested
    // singly, since the reader remembers them until the final test.
    Reader r = { block + ZK_IMAGE_HEADER_SIZE, length - ZK_IMAGE_HEADER_SIZE, true };
    int32_t n;
    v->anon = r_i32(&r);
    v->constants = r_counted(&r, &v->constant_count, 1);
    v->strings = r_counted(&r, &v->string_count, ZK_STATE_STRING_RECORD);
    v->listings = r_counted(&r, &v->listing_count, ZK_STATE_LISTING_RECORD);
    v->pool = r_counted(&r, &v->pool_count, 1);
    v->deferred = r_counted(&r, &v->deferred_count, ZK_STATE_DEFERRED_RECORD);
    r_counted(&r, &n, ZK_STATE_DECL_RECORD);
    v->symbol_keys = r_hash(&r);
    v->names = r_hash(&r);
    v->macros = r_store(&r, &v->macro_used, ZK_MACRO_STORE_START);
    v->symbols = r_store(&r, &v->symbol_used, ZK_STORE_START);
    r_counted(&r, &n, ZK_STATE_CLASS_BASE_ROW);
    for (int i = 0; i < 4; i++)
        r_counted(&r, &n, 4);
    v->body_texts = r_counted(&r, &v->body_text_used, 1);
    r_i32(&r);
    // Only the position is kept. tree_skip checks the subtree now, and load_tree reads it again
    // from here.
    v->tree = r.p;
    tree_skip(&r, 0);
    v->texts = r.p;
    v->text_count = r_i32(&r);
    if (v->text_count < 0)
        r.ok = false;
    for (int i = 0; r.ok && i < v->text_count; i++)
        r_counted(&r, &n, 1);
    // Either 0 or an offset into the symbol store, from ZK_STORE_START up to but not including
    // symbol_used; the final test holds it to that.
    v->using_list = r_i32(&r);
    v->first_own_file = r_i32(&r);
    v->include_files = r_counted(&r, &v->include_size, 1);
    const char* once = r_take(&r, 1);
    v->once = once ? (uint8_t)*once : 0;
    // Every byte is accounted for: a block with more or fewer is not this build's.
    return r.ok && r.left == 0 && v->first_own_file >= 0 && v->using_list >= 0 &&
           (v->using_list == 0 || (v->using_list >= ZK_STORE_START && v->using_list < v->symbol_used));
}

// Makes the same checks as state_load without a context and without building any tables.
bool state_check(const char* block, int64_t length)
{
    StateView v;
    return state_parse(block, length, &v);
}

// A copy of n bytes in a block of capacity bytes (at least 1).
static char* copy_room(const void* src, int64_t n, int64_t capacity)
{
    // At least one byte is allocated, so NULL means that memory ran out and never that the section
    // was empty. Bytes beyond n are left unset.
    if (capacity < n)
        capacity = n;
    char* p = (char*)malloc((size_t)(capacity > 0 ? capacity : 1));
    if (p && n > 0)
        memcpy(p, src, (size_t)n);
    return p;
}

// The further table's names, the rows that programs call by name, interned
// into a compile's copy of the saved name hash (a few names: a copy of the
// whole hash kept for them would cost its room in every process).
static void intern_further_names(NameHashTable** t)
{
    for (int i = 0; innerfunc_table2 && i < innerfunc_table2_count; i++) {
        const char* name = innerfunc_table2[i].name;
        if (!name)
            continue;
        // The table is passed by address and *t is read again after the add, so a table that has
        // moved is followed. The id is a byte offset from the table's start, and 0 is skipped.
        int id = ZK_hashAddA(t, name, (int)strlen(name));
        if (id) {
            // Numbering continues behind the main table, counted from 1: the first further name
            // gets ZK_INNER_ROWS + 1, just after the last number that compile_builtin_header can
            // store.
            uint16_t row = (uint16_t)(ZK_INNER_ROWS + i + 1);
            memcpy((char*)*t + id + ZK_HASH_ID_INNER_ROW, &row, 2);
        }
    }
}

// The capacity field is rewritten to what was really allocated, since later additions depend on
// it.
static NameHashTable* hash_copy(const NameHashTable* t, int64_t capacity)
{
    NameHashTable* c = (NameHashTable*)copy_room(t, t->used, capacity);
    if (c)
        c->capacity = (int32_t)(capacity > t->used ? capacity : t->used);
    return c;
}

// The highest node id of a tree: the counter the next namespace continues from.
static int32_t tree_last_id(const StateNode* node, int depth)
{
    int32_t last = node ? node->node_id : 0;
    for (int i = 0; node && node->children && i < node->child_count && depth <= ZK_STATE_TREE_DEPTH; i++) {
        int32_t id = tree_last_id(&node->children[i], depth + 1);
        last = id > last ? id : last;
    }
    return last;
}

// The saved tree into the context's root node (made when it has none).
static void load_tree(CompileContext* ctx, const char* at, const char* end)
{
    // The root itself is not in the block, only its child count and what follows. With a count of
    // 0 the context's existing root is left untouched.
    Reader r = { at, end - at, true };
    int32_t c;
    memcpy(&c, at, 4);
    if (c == 0)
        return;
    StateNode* root = tree_root(ctx);
    if (!root) {
        root = (StateNode*)calloc(1, sizeof(StateNode));
        ctx->namespace_root = (NamespaceNode*)root;
    } else {
        state_tree_free(root);
    }
    if (root && !state_tree_read(&r, root))
        state_tree_free(root);
}

// Works in two phases: first every flat table is copied out of the block, then the context's old
// ones are freed and replaced. A refused block or failed allocation in the first phase returns 0
// with the context's tables as they were; 1 means loaded.
int state_load(CompileContext* ctx, const char* block, int64_t length)
{
    StateView v;
    if (!ctx || !state_parse(block, length, &v))
        return 0;
    // The further table must exist before its names are interned into the copied name hash below.
    if (!innerfunc_table2)
        libsrc_load_func();
    // Most copies get double room so that a compile can add to them: 300 constant bytes are put in
    // 600. The capacity fields set further down must match these sizes.
    char* constants = copy_room(v.constants, v.constant_count, 2 * (int64_t)v.constant_count);
    char* strings = copy_room(v.strings, (int64_t)v.string_count * ZK_STATE_STRING_RECORD,
                              2 * (int64_t)v.string_count * ZK_STATE_STRING_RECORD);
    char* listings = copy_room(v.listings, (int64_t)v.listing_count * ZK_STATE_LISTING_RECORD,
                               ((int64_t)v.listing_count + ZK_STATE_LISTING_ROOM) * ZK_STATE_LISTING_RECORD);
    char* pool = copy_room(v.pool, v.pool_count, 2 * (int64_t)v.pool_count);
    char* deferred = copy_room(v.deferred, (int64_t)v.deferred_count * ZK_STATE_DEFERRED_RECORD,
                               2 * (int64_t)v.deferred_count * ZK_STATE_DEFERRED_RECORD);
    NameHashTable* keys = hash_copy(v.symbol_keys, v.symbol_keys->capacity);
    NameHashTable* name_hash = hash_copy(v.names, v.names->capacity);
    // The names go into the copy, never into the block, whose bytes must stay as they were summed.
    if (name_hash)
        intern_further_names(&name_hash);
    // Zeroed because the block does not hold the start bytes of the two stores; they stay 0 and
    // the saved part is copied in behind them.
    char* macros = (char*)calloc(1, (size_t)(2 * (int64_t)v.macro_used));
    char* symbols = (char*)calloc(1, (size_t)(2 * (int64_t)v.symbol_used));
    char* body_texts = copy_room(v.body_texts, v.body_text_used, 2 * (int64_t)v.body_text_used);
    char* include_files = copy_room(v.include_files, v.include_size, v.include_size);
    // The extra row keeps the request above zero when there are no texts. Zeroed rows have flag 0,
    // so they own their texts, and null pointers that the failure path can free.
    StoredText* rows = (StoredText*)calloc((size_t)(2 * (int64_t)v.text_count + 1), sizeof(StoredText));
    bool ok = constants && strings && listings && pool && deferred && keys && name_hash && macros && symbols &&
              body_texts && include_files && rows;
    // A second reader from the start of the texts; the first number is the row count already in
    // the view. state_parse has walked the same bytes, so these takes stay in bounds.
    Reader r = { v.texts, length - (v.texts - block), true };
    r_i32(&r);
    for (int i = 0; ok && i < v.text_count; i++) {
        int32_t n;
        const char* t = r_counted(&r, &n, 1);
        // One byte more than the saved length, for the closing zero that the block does not store.
        rows[i].text = (char*)malloc((size_t)n + 1);
        if (!rows[i].text) {
            ok = false;
            break;
        }
        memcpy(rows[i].text, t, (size_t)n);
        rows[i].text[n] = 0;
        rows[i].length = n;
    }
    if (!ok) {
        for (int i = 0; rows && i < v.text_count; i++)
            free(rows[i].text);
        free(rows), free(constants), free(strings), free(listings), free(pool), free(deferred), free(keys);
        free(name_hash), free(macros), free(symbols), free(body_texts), free(include_files);
        return 0;
    }
    // Left until after the failure test, since either store may be null before it.
    memcpy(macros + ZK_MACRO_STORE_START, v.macros, (size_t)(v.macro_used - ZK_MACRO_STORE_START));
    memcpy(symbols + ZK_STORE_START, v.symbols, (size_t)(v.symbol_used - ZK_STORE_START));

    ctx->anon_counter = v.anon;
    free(ctx->constant_area);
    ctx->constant_area = constants;
    ctx->constant_area_used = v.constant_count;
    ctx->constant_area_capacity = 2 * v.constant_count;
    free(ctx->string_records);
    // This index goes together with the records it was made for; string_pool_index_free and
    // local_index_drop below do the same for the pool and the symbol store.
    string_record_index_free(ctx);
    ctx->string_records = strings;
    ctx->string_record_count = v.string_count;
    ctx->string_record_capacity = 2 * v.string_count;
    free(ctx->listing_records);
    ctx->listing_records = listings;
    ctx->listing_record_count = v.listing_count;
    free(ctx->string_pool);
    string_pool_index_free(ctx);
    ctx->string_pool = pool;
    ctx->string_pool_used = v.pool_count;
    ctx->string_pool_capacity = 2 * v.pool_count;
    free(ctx->deferred_bodies);
    ctx->deferred_bodies = (DeferredBodyRecord*)deferred;
    ctx->deferred_body_count = v.deferred_count;
    free(ctx->symbol_key_hash);
    ctx->symbol_key_hash = keys;
    free(ctx->name_hash);
    ctx->name_hash = name_hash;
    free(ctx->macro_store);
    ctx->macro_store = macros;
    ctx->macro_store_used = v.macro_used;
    ctx->macro_store_capacity = 2 * v.macro_used;
    free(ctx->symbol_store);
    ctx->symbol_store = symbols;
    ctx->symbol_store_length = v.symbol_used;
    local_index_drop(ctx);
    ctx->symbol_store_capacity = 2 * v.symbol_used;
    free(ctx->body_texts);
    ctx->body_texts = body_texts;
    ctx->body_text_used = v.body_text_used;
    ctx->body_text_capacity = 2 * v.body_text_used;
    // The old rows must be freed while text_list_count is still their count. Texts with a nonzero
    // flag are not freed here.
    StoredText* old = (StoredText*)ctx->text_list;
    for (int i = 0; old && i < ctx->text_list_count; i++)
        if (old[i].flag == 0)
            free(old[i].text);
    free(old);
    ctx->text_list = rows;
    ctx->text_list_count = v.text_count;
    load_tree(ctx, v.tree, block + length);
    // Needs the finished tree: with node ids 0, 3 and 7 the counter becomes 7.
    ctx->namespace_counter = tree_last_id(tree_root(ctx), 0);
    ctx->using_list = v.using_list;
    ctx->first_own_file = v.first_own_file;
    ctx->pp_once_flag = v.once;
    free(ctx->include_files);
    ctx->include_files = include_files;
    ctx->include_files_size = v.include_size;
    zk_saved_state_release_hook = state_cache_free;
    return 1;
}

// Contexts loaded earlier are unaffected, as state_load gives them copies of everything. A second
// call does nothing more, because the pointer is null by then.
void state_cache_free(void)
{
    summed_block = NULL;
    free(zk_saved_state);
    zk_saved_state = NULL;
    zk_saved_state_length = 0;
}

// Compiles the header into ctx and saves the resulting tables if there were no errors. Returns the
// context's error count, so 0 means success; the flag raised at the start is lowered on every way
// out.
int compile_builtin_header(CompileContext* ctx, ByteBuffer* ir)
{
    ctx->settings.builtin_header_flag++;
    int index = compile_enter_file(ctx, ZK_BUILTIN_HEADER);
    if (index < 0) {
        ctx->settings.builtin_header_flag--;
        // At least 1 is returned, even if entering the file failed without counting an error.
        return ctx->error_count ? (int)ctx->error_count : 1;
    }
    ctx->current_file = index;
    char* text = NULL;
    int64_t n = ZK_readfile(ZK_BUILTIN_HEADER, &text, NULL, 0);
    if (n < 0 || !text || n > INT32_MAX) {
        free(text);
        ZK_compile_err(ZK_MSG_BUILTIN_HEADER, ctx, (int64_t)(intptr_t)ZK_BUILTIN_HEADER, 0, 0, 0, 1);
        ctx->settings.builtin_header_flag--;
        return (int)ctx->error_count;
    }
    // The header is not one of the program's own files: with index 0 the first own file becomes 1.
    // state_save stores this value, so it must be set before the compile.
    if (index >= ctx->first_own_file)
        ctx->first_own_file = index + 1;
    // Done before compiling, so the header's code finds the names and the saved hash carries their
    // row numbers. Rows are stored from 1: row 0 is written as 1.
    for (int row = 0; row < ZK_INNER_ROWS; row++) {
        const char* name = innerfunc_table.rows[row].name;
        if (!name || !*name)
            continue;
        int id = ZK_hashAddA(&ctx->name_hash, name, (int)strlen(name));
        if (id) {
            uint16_t r = (uint16_t)(row + 1);
            memcpy((char*)ctx->name_hash + id + ZK_HASH_ID_INNER_ROW, &r, 2);
        }
    }
    uint8_t compile_all = ctx->settings.compile_all;
    // The header is compiled without the caller's include paths and with compile_all off. Whatever
    // list the compile leaves behind is freed before the caller's pointer is put back.
    uint8_t* paths = ctx->include_paths;
    ctx->settings.compile_all = 0;
    ctx->include_paths = NULL;
    ZK_compile_source(ctx, text, (int)n, ir, 1, NULL, NULL);
    free(ctx->include_paths);
    ctx->include_paths = paths;
    ctx->settings.compile_all = compile_all;
    // A header with errors is never saved, so no later compile can load its tables.
    if (ctx->error_count) {
        char path[ZK_PATH_MAX];
        if (!program_dir_path(path, ZK_BUILTIN_ERROR_FILE))
            strcpy(path, ZK_BUILTIN_ERROR_FILE);
        printf("\n%s - %d error(s)  see %s", ZK_BUILTIN_HEADER, (int)ctx->error_count, path);
        compile_message(ctx, "\n%s - %d error(s)\n", ZK_BUILTIN_HEADER, (int)ctx->error_count);
        // The messages have to be written out here, since the text is freed just below whether or
        // not there were errors.
        ZK_writefile(path, ctx->message_text ? ctx->message_text : "",
                     ctx->message_text ? (size_t)ctx->message_length : 0, 0);
    } else {
        state_save(ctx);
    }
    free(text);
    free(ctx->message_text);
    ctx->message_text = NULL;
    ctx->message_length = 0;
    ctx->settings.builtin_header_flag--;
    // Read after state_save, so a failure to save or to write the state file is reported as well.
    return (int)ctx->error_count;
}
