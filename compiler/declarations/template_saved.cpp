// Templates in the saved compiler state: the templates of a compile, with
// their texts, parameters, instances and member definitions, travel as one
// row of the stored texts and are read back the first time a compile that
// loaded the state asks for them.
#include <stdlib.h>
#include <string.h>

#include "template_store.h"
#include "zkdeclare.h"
#include "zkinternal.h"

// The first bytes of the row.
static const char kTemplateRowMagic[8] = { 'Z', 'K', 'T', 'P', 'L', 0, 0, 1 };

// A row of the stored texts, as the compile keeps them.
struct TemplateRowText {
    // Holds raw bytes with zeros among them, so its extent is given by length and not by a
    // terminator.
    char* text;
    int32_t length;
    int32_t flag;   // 0: the row owns its text
};

// A growing buffer that starts as all zeros. Once failed is set, later puts do nothing, so the
// writers need no checks of their own and the flag is read once, before the buffer is handed to a
// row.
struct RowWriter {
    char* data;
    int64_t length;
    int64_t capacity;
    bool failed;
};

static void put(RowWriter* w, const void* p, int64_t n)
{
    if (w->failed || n <= 0)
        return;
    // Grows to twice the capacity or to the needed size plus 4096, whichever is larger: the first
    // 8 bytes give 8 + 4096 = 4104.
    if (w->length + n > w->capacity) {
        int64_t cap = w->capacity * 2 > w->length + n + 4096 ? w->capacity * 2 : w->length + n + 4096;
        // The finished length has to fit the int32_t length of a row, so a capacity of INT32_MAX
        // or more counts as a failure, the same as a failed allocation.
        char* grown = cap < INT32_MAX ? (char*)zk_realloc(w->data, (size_t)cap) : NULL;
        if (!grown) {
            w->failed = true;
            return;
        }
        w->data = grown;
        w->capacity = cap;
    }
    memcpy(w->data + w->length, p, (size_t)n);
    w->length += n;
}

static void put32(RowWriter* w, int32_t v) { put(w, &v, 4); }

// Writes a 32-bit length and then the bytes. A null text is stored as length 0, which get_text
// turns back into NULL, so null and empty texts are the same after a load.
static void put_text(RowWriter* w, const char* text, int32_t n)
{
    put32(w, text ? n : 0);
    if (text)
        put(w, text, n);
}

static void write_entry(RowWriter* w, const TemplateEntry* e)
{
    // These 13 words are 52 bytes. read_entry takes them in the same order, and
    // template_state_from_row divides by 52 to bound the entry count, so the three places change
    // together.
    int32_t head[] = { e->symbol, e->name, e->form, e->defined, e->class_key, e->param_count, e->name_offset,
                       e->file, e->line, e->namespace_node, e->members, e->owner, e->partial_of };
    put(w, head, sizeof head);
    put_text(w, e->text, e->length);
    for (int k = 0; k < e->param_count; k++) {
        const TemplateParam* p = &e->params[k];
        put32(w, p->name);
        put32(w, p->kind);
        put32(w, p->pack);
        put_text(w, p->def, p->def_length);
        put_text(w, p->type_text, p->type_length);
    }
    put32(w, e->instance_count);
    for (int k = 0; k < e->instance_count; k++) {
        const TemplateInstance* in = &e->instances[k];
        int32_t words[] = { in->name, in->symbol, in->pending, in->count };
        put(w, words, sizeof words);
        // The last offset, arg_at[count], is the length of all arguments together. An instance has
        // count + 1 offsets: with two arguments three are stored, 12 bytes, and with none there is
        // still one.
        put_text(w, in->args, in->arg_at[in->count]);
        put(w, in->arg_at, (int64_t)(in->count + 1) * 4);
        put_text(w, in->arg_names, in->arg_names_length);
    }
}

static void write_member(RowWriter* w, const MemberDefinitionRecord* m)
{
    // Six words, 24 bytes, and with the length word of the text behind them a member takes at
    // least 28, the divisor that template_state_from_row uses.
    int32_t head[] = { m->next, m->template_symbol, m->param_count, m->line, m->file, m->namespace_node };
    put(w, head, sizeof head);
    put_text(w, m->text, m->length);
    put(w, m->def_param_names, (int64_t)m->param_count * 4);
}

// One more row at the end of the stored texts; *failed set when there is no room.
static void text_list_add_row(CompileContext* ctx, bool* failed)
{
    // The list may move here, so callers keep a row's index and not a pointer to it. On failure
    // ctx->text_list still points at the old list.
    void* grown = realloc(ctx->text_list, (size_t)(ctx->text_list_count + 1) * sizeof(TemplateRowText));
    if (!grown) {
        *failed = true;
        return;
    }
    ctx->text_list = grown;
    TemplateRowText* row = &((TemplateRowText*)grown)[ctx->text_list_count++];
    // A zeroed row has no text and flag 0: template_row passes over it, and freeing its text
    // before the first one is set does nothing.
    memset(row, 0, sizeof *row);
}

// The row of an earlier save, or -1.
static int template_row(CompileContext* ctx)
{
    TemplateRowText* rows = (TemplateRowText*)ctx->text_list;
    // The length is tested before the compare so that a short text is not read past its end;
    // memcmp is used because the magic contains zero bytes.
    for (int i = 0; rows && i < ctx->text_list_count; i++)
        if (rows[i].text && rows[i].length >= (int)sizeof kTemplateRowMagic &&
            !memcmp(rows[i].text, kTemplateRowMagic, sizeof kTemplateRowMagic))
            return i;
    return -1;
}

// Builds the whole row in its own buffer before it touches the stored one, so a failure leaves the
// text of an earlier save in place. Without templates it returns at once and an earlier row stays
// as it is.
void template_state_to_row(CompileContext* ctx)
{
    TemplateState* ts = template_state(ctx, false);
    if (!ts || ts->count == 0)
        return;
    RowWriter w = { NULL, 0, 0, false };
    put(&w, kTemplateRowMagic, sizeof kTemplateRowMagic);
    put32(&w, ts->count);
    // Entries, and members below, are written in array order and read back in that order, so each
    // keeps its index across a save and a load.
    for (int i = 0; i < ts->count; i++)
        write_entry(&w, &ts->entries[i]);
    put32(&w, ts->member_count);
    for (int i = 0; i < ts->member_count; i++)
        write_member(&w, &ts->members[i]);
    int at = template_row(ctx);
    if (at < 0) {
        text_list_add_row(ctx, &w.failed);
        at = w.failed ? -1 : ctx->text_list_count - 1;
    }
    if (w.failed || at < 0) {
        free(w.data);
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_STORE, 0, 0, 0, -1);
        return;
    }
    TemplateRowText* row = &((TemplateRowText*)ctx->text_list)[at];
    // Only a row with flag 0 owns its text; any other text is merely replaced. The new text comes
    // from this writer, so the flag becomes 0.
    if (row->flag == 0)
        free(row->text);
    row->text = w.data;
    row->length = (int32_t)w.length;
    row->flag = 0;
}

// A cursor over the row's bytes. After a failed read every get32 returns 0 and every get_text
// NULL, so a run of fields can be read first and failed tested once behind it.
struct RowReader {
    const char* p;
    const char* end;
    bool failed;
};

static int32_t get32(RowReader* r)
{
    if (r->failed || r->end - r->p < 4) {
        r->failed = true;
        return 0;
    }
    int32_t v;
    memcpy(&v, r->p, 4);
    r->p += 4;
    return v;
}

// A heap copy of a counted text (with a zero tail), NULL for an empty one.
static char* get_text(RowReader* r, int32_t* length)
{
    int32_t n = get32(r);
    *length = 0;
    // The count comes from the row, so it is compared with the bytes left before anything is
    // copied.
    if (r->failed || n < 0 || r->end - r->p < n) {
        r->failed = true;
        return NULL;
    }
    if (n == 0)
        return NULL;
    char* t = tpl_copy(r->p, n);
    if (!t) {
        r->failed = true;
        return NULL;
    }
    r->p += n;
    *length = n;
    return t;
}

static bool read_entry(RowReader* r, TemplateEntry* e)
{
    memset(e, 0, sizeof *e);
    e->symbol = get32(r);
    e->name = get32(r);
    e->form = (uint8_t)get32(r);
    e->defined = (uint8_t)get32(r);
    e->class_key = (uint8_t)get32(r);
    e->param_count = get32(r);
    e->name_offset = get32(r);
    e->file = get32(r);
    e->line = get32(r);
    e->namespace_node = get32(r);
    e->members = get32(r);
    e->owner = get32(r);
    e->partial_of = get32(r);
    e->text = get_text(r, &e->length);
    // The parameter count sizes the allocation below, so it is bounded first. On failure the entry
    // stays partly filled, for the caller to discard.
    if (r->failed || e->param_count < 0 || e->param_count > ZK_TEMPLATE_PARAM_MAX)
        return false;
    // At least one element is requested, so that NULL can only mean a failed allocation. The
    // zeroing leaves null pointers in parameters that are not reached.
    e->params = (TemplateParam*)calloc((size_t)(e->param_count ? e->param_count : 1), sizeof(TemplateParam));
    if (!e->params)
        return false;
    for (int k = 0; k < e->param_count && !r->failed; k++) {
        TemplateParam* p = &e->params[k];
        p->name = get32(r);
        p->kind = (uint8_t)get32(r);
        p->pack = (uint8_t)get32(r);
        p->def = get_text(r, &p->def_length);
        p->type_text = get_text(r, &p->type_length);
    }
    int32_t n = get32(r);
    // An instance begins with four words, 16 bytes, so 160 bytes left admit at most 10 instances.
    // This keeps a damaged count from causing a huge allocation.
    if (r->failed || n < 0 || n > (r->end - r->p) / 16)
        return false;
    e->instances = (TemplateInstance*)calloc((size_t)(n ? n : 1), sizeof(TemplateInstance));
    if (!e->instances)
        return false;
    e->instance_capacity = n ? n : 1;
    for (int k = 0; k < n && !r->failed; k++) {
        TemplateInstance* in = &e->instances[k];
        in->name = get32(r);
        in->symbol = get32(r);
        in->pending = (uint8_t)get32(r);
        in->count = get32(r);
        int32_t total = 0;
        in->args = get_text(r, &total);
        if (r->failed || in->count < 0 || in->count > ZK_TEMPLATE_ARG_MAX || r->end - r->p < (in->count + 1) * 4)
            return false;
        // get_text gives NULL for empty arguments, but a loaded instance always has a buffer, here
        // a single zero byte.
        if (!in->args)
            in->args = (char*)calloc(1, 1);
        in->arg_at = (int32_t*)malloc((size_t)(in->count + 1) * 4);
        if (!in->args || !in->arg_at)
            return false;
        memcpy(in->arg_at, r->p, (size_t)(in->count + 1) * 4);
        r->p += (in->count + 1) * 4;
        in->arg_names = get_text(r, &in->arg_names_length);
        e->instance_count++;
    }
    return !r->failed;
}

static bool read_member(RowReader* r, MemberDefinitionRecord* m)
{
    memset(m, 0, sizeof *m);
    m->next = get32(r);
    m->template_symbol = get32(r);
    m->param_count = get32(r);
    m->line = get32(r);
    m->file = get32(r);
    m->namespace_node = get32(r);
    m->text = get_text(r, &m->length);
    // Both limits matter: the first keeps the copy inside def_param_names, the second keeps it
    // inside the row.
    if (r->failed || m->param_count < 0 || m->param_count > ZK_MEMBER_DEF_PARAMS ||
        r->end - r->p < m->param_count * 4)
        return false;
    memcpy(m->def_param_names, r->p, (size_t)m->param_count * 4);
    r->p += m->param_count * 4;
    return true;
}

// Returns a new state, or NULL when there is no row or it cannot be read in full. Texts are copied
// out, so the state does not depend on the row, which a later save may free.
TemplateState* template_state_from_row(CompileContext* ctx)
{
    int at = template_row(ctx);
    if (at < 0)
        return NULL;
    TemplateRowText* row = &((TemplateRowText*)ctx->text_list)[at];
    RowReader r = { row->text + sizeof kTemplateRowMagic, row->text + row->length, false };
    TemplateState* ts = (TemplateState*)calloc(1, sizeof(TemplateState));
    int32_t n = get32(&r);
    if (!ts || r.failed || n < 0 || n > (r.end - r.p) / 52) {
        free(ts);
        return NULL;
    }
    ts->entries = (TemplateEntry*)calloc((size_t)(n ? n : 1), sizeof(TemplateEntry));
    ts->capacity = n ? n : 1;
    bool ok = ts->entries != NULL;
    for (int i = 0; ok && i < n; i++) {
        ok = read_entry(&r, &ts->entries[i]);
        // Counted even when the read failed, so that the partly filled entry is within the count
        // when the state goes to template_state_discard; the members below do the same.
        ts->count = i + 1;
    }
    int32_t m = ok ? get32(&r) : 0;
    ok = ok && !r.failed && m >= 0 && m <= (r.end - r.p) / 28;
    if (ok) {
        ts->members = (MemberDefinitionRecord*)calloc((size_t)(m ? m : 1), sizeof(MemberDefinitionRecord));
        ts->member_capacity = m ? m : 1;
        ok = ts->members != NULL;
        for (int i = 0; ok && i < m; i++) {
            ok = read_member(&r, &ts->members[i]);
            ts->member_count = i + 1;
        }
    }
    return ok ? ts : template_state_discard(ts);
}
