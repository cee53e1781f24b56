// Switch statements: the case table of each open switch, the checks of case
// and default labels, and the dispatch written in front of the body: jump
// tables for dense runs of case values, compares for the rest, and a final
// jump to default or past the body. The body is compiled first, taken out,
// and appended behind the dispatch with every position inside it relocated.
#include <stdlib.h>
#include <string.h>

#include "block_state.h"
#include "zkexpr.h"
#include "zkinternal.h"

static CaseTable* open_table(CompileContext* ctx)
{
    return ctx->case_depth >= 0 && ctx->case_tables ? &((CaseTable*)ctx->case_tables)[ctx->case_depth] : NULL;
}

int label_mark(CompileContext* ctx)
{
    CaseTable* t = open_table(ctx);
    return ctx->label_count + (t ? t->count + (t->default_position ? 1 : 0) : 0);
}

// The switch lists, made on first use; NULL (reported) when memory runs out.
static SwitchLists* lists_of(CompileContext* ctx, int oom_site)
{
    if (!ctx->switch_lists) {
        ctx->switch_lists = (SwitchLists*)calloc(1, sizeof(SwitchLists));
        if (!ctx->switch_lists)
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, oom_site, 0, 0, 0, -1);
    }
    return ctx->switch_lists;
}

// Appends v to an i32 list; false (reported with the site's number) when it cannot grow.
static bool list_push(CompileContext* ctx, int32_t** list, int32_t* count, int32_t* capacity, int32_t v, int step,
                      int oom_site)
{
    if (*count >= *capacity && !ZK_growRealloc((void**)list, *count, capacity, 1, 4, step)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, oom_site, 0, 0, 0, -1);
        return false;
    }
    (*list)[(*count)++] = v;
    return true;
}

void switch_lists_clear(CompileContext* ctx)
{
    if (ctx->switch_lists) {
        ctx->switch_lists->table_word_count = 0;
        ctx->switch_lists->patch_count = 0;
    }
}

void switch_lists_free(CompileContext* ctx)
{
    CaseTable* t = (CaseTable*)ctx->case_tables;
    for (int i = 0; t && i <= ctx->case_depth && i < ctx->case_capacity; i++) {
        free(t[i].entries);
        free(t[i].decls);
        t[i].entries = NULL;
        t[i].decls = NULL;
    }
    ctx->case_depth = -1;
    SwitchLists* l = ctx->switch_lists;
    if (!l)
        return;
    free(l->table_words);
    free(l->patch_list);
    free(l->selector_kinds);
    free(l);
    ctx->switch_lists = NULL;
}

CaseTable* case_stack_grow(CompileContext* ctx)
{
    int want = ctx->case_capacity + ZK_CASE_STACK_STEP;
    if (want < 2 * ctx->case_depth)
        want = 2 * ctx->case_depth;
    if (want <= ctx->case_depth)
        want = ctx->case_depth + 1;
    void* grown = realloc(ctx->case_tables, (size_t)want * sizeof(CaseTable));
    if (!grown)
        return NULL;
    ctx->case_tables = grown;
    ctx->case_capacity = want;
    return (CaseTable*)grown;
}

// Ascending unsigned 64-bit order; equal values compare equal.
int compare_case_values(const void* a, const void* b)
{
    uint64_t x = (uint64_t)((const CaseEntry*)a)->value, y = (uint64_t)((const CaseEntry*)b)->value;
    return x < y ? -1 : x > y ? 1 : 0;
}

void case_decl_add(CompileContext* ctx, int32_t symbol, bool initialised)
{
    CaseTable* t = open_table(ctx);
    if (!t)
        return;
    int32_t v = initialised ? symbol : (int32_t)((uint32_t)symbol | (uint32_t)ZK_CASE_NO_INIT);
    list_push(ctx, &t->decls, &t->decl_count, &t->decl_capacity, v, ZK_CASE_DECL_STEP, ZK_OOM_CASE_DECL);
}

// A "{" inside a switch body opens a block of declarations; its "}" drops them.
void case_block_open(CompileContext* ctx)
{
    CaseTable* t = open_table(ctx);
    if (t)
        list_push(ctx, &t->decls, &t->decl_count, &t->decl_capacity, ZK_CASE_BLOCK_MARKER, ZK_CASE_DECL_STEP,
                  ZK_OOM_CASE_MARKER);
}

void case_block_close(CompileContext* ctx)
{
    CaseTable* t = open_table(ctx);
    if (!t)
        return;
    while (t->decl_count > 0 && t->decls[t->decl_count - 1] != ZK_CASE_BLOCK_MARKER)
        t->decl_count--;
    if (t->decl_count > 0)
        t->decl_count--;
}

// Opens the case level of a switch whose selector has the given kind.
static CaseTable* case_level_open(CompileContext* ctx, int selector_kind)
{
    SwitchLists* l = lists_of(ctx, ZK_OOM_CASE);
    if (!l)
        return NULL;
    ctx->case_depth++;
    if ((!ctx->case_tables || ctx->case_depth >= ctx->case_capacity) && !case_stack_grow(ctx)) {
        ctx->case_depth--;
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_CASE, 0, 0, 0, -1);
        return NULL;
    }
    if (ctx->case_depth >= l->selector_kind_capacity) {
        int want = ctx->case_capacity;
        int32_t* grown = (int32_t*)realloc(l->selector_kinds, (size_t)want * sizeof(int32_t));
        if (!grown) {
            ctx->case_depth--;
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_CASE, 0, 0, 0, -1);
            return NULL;
        }
        l->selector_kinds = grown;
        l->selector_kind_capacity = want;
    }
    l->selector_kinds[ctx->case_depth] = selector_kind;
    CaseTable* t = open_table(ctx);
    memset(t, 0, sizeof *t);
    return t;
}

static void case_level_close(CompileContext* ctx)
{
    CaseTable* t = open_table(ctx);
    if (!t)
        return;
    free(t->entries);
    free(t->decls);
    memset(t, 0, sizeof *t);
    ctx->case_depth--;
}

// The value of a case constant as the selector sees it: selectors up to
// unsigned int compare as sign-extended ints, 64-bit selectors by the
// constant's own value.
static int64_t case_value(CompileContext* ctx, const AttrRecord* a)
{
    int selector = ctx->switch_lists ? ctx->switch_lists->selector_kinds[ctx->case_depth] : ZK_TC_INT;
    if (selector <= ZK_TC_UINT || a->kind <= ZK_TC_INT)
        return (int64_t)(int32_t)a->constant;
    if (a->kind <= ZK_TC_UINT)
        return (int64_t)(uint32_t)a->constant;
    return a->constant;
}

// The labels' check of the switch body's declarations that a label jumps past.
static void initialisation_check(CompileContext* ctx, CaseTable* t, int message)
{
    for (int i = t->decl_count - 1; i >= 0; i--) {
        int32_t d = t->decls[i];
        if (d == ZK_CASE_BLOCK_MARKER)
            continue;
        int32_t s = (int32_t)((uint32_t)d & ~(uint32_t)ZK_CASE_NO_INIT);
        if (!zk_sym_valid(ctx, s))
            continue;
        SymbolRecord* r = zk_sym(ctx, s);
        if (d & ZK_CASE_NO_INIT) {
            if (!ctx->loop_body_depth)
                r->flags &= ~(uint32_t)ZK_SF_DEFINED;
            continue;
        }
        int32_t owner = r->owner;
        if (r->kind == ZK_KIND_ALIAS && zk_sym_valid(ctx, r->type))
            owner = zk_sym(ctx, r->type)->owner;
        if (!owner)
            ZK_compile_err(message, ctx, s, 0, 0, 0, -1);
    }
}

// A value still to be loaded is loaded (result 3 becomes 2).
static void load_value(CompileContext* ctx, ByteBuffer* ir, AttrRecord* a, int* level)
{
    if (*level != ZK_LEVEL_ADDRESS)
        return;
    warn_uninit_use(ctx, a);
    ir_load_value(ctx, a, ir);
    *level = ZK_LEVEL_VALUE;
}

static bool colon_expected(Block* b, int site)
{
    if (block_at(b, ':')) {
        b->pos++;
        return true;
    }
    b->pos = error_syntax_at_token(b->ctx, b->text, b->pos, b->end, ':', site);
    return false;
}

int statement_case(Block* b, int keyword)
{
    CompileContext* ctx = b->ctx;
    int start = b->ir->length;
    AttrRecord a;
    memset(&a, 0, sizeof a);
    uint8_t stop = 0;
    int level = compile_assignment_expr(ctx, b->ir, b->text, &b->pos, b->end, &b->frame, &a, &stop, 0);
    load_value(ctx, b->ir, &a, &level);
    b->ir->length = start;
    colon_expected(b, ZK_SITE_CASE_COLON);
    if (level == ZK_LEVEL_ERROR)
        return ZK_GO_ON;
    if (level != ZK_LEVEL_CONSTANT) {
        ZK_compile_err(ZK_MSG_CASE_NOT_CONSTANT, ctx, keyword, 0, 0, a.symbol, b->line);
        return ZK_GO_ON;
    }
    if (a.kind > ZK_TC_LAST_INTEGER || a.pointer_level) {
        ZK_compile_err(ZK_MSG_CASE_NOT_INTEGER, ctx, (int64_t)(intptr_t)&a, 0, 0, 0, b->line);
        return ZK_GO_ON;
    }
    CaseTable* t = open_table(ctx);
    if (!t) {
        ZK_compile_err(ZK_MSG_NO_LOOP, ctx, keyword, 0, 0, 0, b->line);
        return ZK_GO_ON;
    }
    int64_t value = case_value(ctx, &a);
    for (int i = 0; i < t->count; i++)
        if (t->entries[i].value == value) {
            ZK_compile_err(ZK_MSG_CASE_TWICE, ctx, value, t->entries[i].line, 0, 0, b->line);
            break;
        }
    if (t->count >= t->capacity &&
        !ZK_growRealloc((void**)&t->entries, t->count, &t->capacity, 1, sizeof(CaseEntry), ZK_CASE_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_CASE, 0, 0, 0, -1);
    } else {
        CaseEntry* e = &t->entries[t->count++];
        e->value = value;
        e->position = b->ir->length;
        e->line = b->line;
    }
    initialisation_check(ctx, t, ZK_MSG_CASE_SKIPS_INIT);
    return ZK_GO_ON;
}

int statement_default(Block* b, int keyword)
{
    CompileContext* ctx = b->ctx;
    colon_expected(b, ZK_SITE_DEFAULT_COLON);
    CaseTable* t = open_table(ctx);
    if (!t) {
        ZK_compile_err(ZK_MSG_NO_LOOP, ctx, keyword, 0, 0, 0, b->line);
        return ZK_GO_ON;
    }
    if (t->default_position)
        ZK_compile_err(ZK_MSG_DEFAULT_TWICE, ctx, keyword, 0, 0, 0, b->line);
    t->default_position = b->ir->length;
    initialisation_check(ctx, t, ZK_MSG_DEFAULT_SKIPS_INIT);
    return ZK_GO_ON;
}

// Where the selector is read by the dispatch.
struct Selector {
    int tag;      // 1, 2 or 3: parameter, local or static slot
    int32_t slot;
    int scope_mark;   // the scope of a selector declaration, else -1
};

static void put_slot(Block* b, int tag, int32_t slot)
{
    block_put8(b, tag);
    block_put32(b, slot);
    block_put8(b, tag);
}

static void put_int64(Block* b, int64_t v)
{
    block_put8(b, ZK_IR_INT64);
    if (block_ir_room(b, 8)) {
        zk_ir_write64(b->ir->data + b->ir->length, v);
        b->ir->length += 8;
    }
    block_put8(b, ZK_IR_INT64);
}

static void load_slot(Block* b, const Selector* s)
{
    put_slot(b, s->tag, s->slot);
    block_put8(b, ZK_IR_LOAD64);
}

// An 8-byte aligned local temporary holding the value on top.
static Selector store_temporary(Block* b)
{
    Selector s = { ZK_IR_LOCAL_SLOT, (b->frame + ZK_SWITCH_SLOT - 1) & ~(ZK_SWITCH_SLOT - 1) };
    b->frame = s.slot + ZK_SWITCH_SLOT;
    put_slot(b, ZK_IR_LOCAL_SLOT, s.slot);
    block_put8(b, ZK_IR_STORE64);
    block_put8(b, ZK_IR_POP);
    return s;
}

// The selector: a 64-bit variable is read where it lives; any other value is
// widened to 64 bits and stored in a temporary first.
static int selector_compile(Block* b, int keyword, Selector* sel)
{
    CompileContext* ctx = b->ctx;
    int start = b->ir->length;
    DeferredMarks marks;
    deferred_mark(ctx, b->ir, &marks);
    AttrRecord a;
    memset(&a, 0, sizeof a);
    uint8_t stop = 0;
    int temps = temp_object_count(ctx);
    int from = b->pos, line = ctx->current_line;
    sel->scope_mark = -1;
    // In C the statement is a block: tags and enumeration constants of its selector end with it.
    if (ctx->settings.c_mode_depth) {
        sel->scope_mark = ctx->symbol_store_length;
        if (!open_scope(b, ZK_OOM_IF_SCOPE))
            sel->scope_mark = -1;
    }
    bool class_declaration = !ctx->settings.c_mode_depth && declares_class_object(ctx, b->text, b->pos, b->end);
    int level = class_declaration ? ZK_LEVEL_ERROR
                                  : compile_comma_expr(ctx, b->ir, b->text, &b->pos, b->end, &b->frame, &a, &stop, 0);
    bool declaration = class_declaration || (level != ZK_LEVEL_ERROR && a.kind == ZK_KIND_TYPE_NAME);
    if (declaration) {
        // "switch (T k = e)": k is declared in the switch's scope and is the selector.
        b->ir->length = start;
        b->pos = from;
        ctx->current_line = line;
        if (sel->scope_mark < 0) {
            sel->scope_mark = ctx->symbol_store_length;
            if (!open_scope(b, ZK_OOM_IF_SCOPE))
                sel->scope_mark = -1;
        }
        int name = condition_declaration(b, from);
        char t[ZK_TOK_WORD_SIZE + ZK_TOKEN_TAIL_ZEROS];
        int n = condition_name_text(t, name), p = 0;
        memset(&a, 0, sizeof a);
        level = name ? compile_comma_expr(ctx, b->ir, t, &p, n, &b->frame, &a, &stop, 0) : ZK_LEVEL_ERROR;
    }
    if (!declaration && block_next(b) == ')')
        b->pos++;
    else if (!declaration)
        b->pos = error_syntax_at_token(ctx, b->text, b->pos, b->end, ')', ZK_SITE_IF_PAREN);
    if (level == ZK_LEVEL_ADDRESS && user_operator_operand(ctx, &a)) {
        // A class value: its conversion function to an integer.
        AttrRecord number;
        memset(&number, 0, sizeof number);
        number.kind = number.type_code = ZK_TC_INT;
        number.size = 4;
        reference_to_object(&a, &level);
        level = class_to_scalar(ctx, b->ir, &b->frame, &a, level, &number);
    }
    load_value(ctx, b->ir, &a, &level);
    int kind = a.kind;
    if (level != ZK_LEVEL_ERROR && (kind > ZK_TC_LAST_INTEGER || a.pointer_level)) {
        ZK_compile_err(ZK_MSG_SWITCH_NOT_INTEGER, ctx, keyword, (int64_t)(intptr_t)&a, 0, 0, b->line);
        kind = ZK_TC_INT64;
    }
    if (level == ZK_LEVEL_ERROR)
        kind = ZK_TC_INT;
    if (kind == ZK_TC_UINT)
        a.kind = ZK_TC_INT;
    if (level != ZK_LEVEL_ERROR && kind <= ZK_TC_UINT)
        ir_widen_constant(ctx, b->ir, &a);
    deferred_flush_keep_branch(ctx, b->ir, &marks);
    // A slot address and a 64-bit load end the code: the dispatch reads that slot itself.
    const unsigned char* d = (const unsigned char*)b->ir->data;
    int n = b->ir->length, at = n - ZK_IR_LEN_WORD - ZK_IR_LEN_PLAIN;
    // Temporaries of the selector die before the dispatch: its value is stored first.
    bool temps_made = temp_object_count(ctx) > temps;
    if (!temps_made && at >= start && d[n - 1] == ZK_IR_LOAD64 && d[at] >= ZK_IR_PARAM_SLOT &&
        d[at] <= ZK_IR_STATIC && d[n - 2] == d[at]) {
        sel->tag = d[at];
        sel->slot = zk_ir_read32((const char*)d + at + ZK_IR_PAYLOAD);
        b->ir->length = at;
    } else {
        if (n == start)
            put_int64(b, 0);  // a selector that failed to compile still gets a value
        int mark = sel->scope_mark;
        *sel = store_temporary(b);
        sel->scope_mark = mark;
    }
    if (temps_made)
        ir_flush_temp_dtors(ctx, b->ir);
    return kind > ZK_TC_LAST_INTEGER ? ZK_TC_INT64 : kind;
}

// A run of sorted entries [first, end) dispatched through one jump table.
struct SwitchRun {
    int first;
    int end;
    int count_field;   // IR position of its item 13's count field
    int first_word;    // index of its first table word
};

// The pending compares of entries outside the runs: {displacement field, entry}.
struct ChainBranch {
    int field;
    int entry;
};

// The state of one switch being finished.
struct Dispatch {
    Block* b;
    int level;          // index of its case table; the stack may move while the body compiles
    Selector sel;
    int s0;             // body start as first compiled
    int body_length;
    SwitchRun* runs;
    int run_count;
    ChainBranch* chain;
    int chain_count;
};

static CaseTable* table_of(const Dispatch* d)
{
    return &((CaseTable*)d->b->ctx->case_tables)[d->level];
}

static int find_runs(Dispatch* d)
{
    CaseTable* t = table_of(d);
    d->runs = (SwitchRun*)malloc(sizeof(SwitchRun) * (size_t)(t->count / ZK_SWITCH_RUN_MIN + 1));
    if (!d->runs) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, d->b->ctx, ZK_OOM_SWITCH_RUNS, 0, 0, 0, -1);
        return -1;
    }
    for (int i = 0; i < t->count;) {
        int j = i + 1;
        while (j < t->count &&
               (uint64_t)t->entries[j].value - (uint64_t)t->entries[j - 1].value <= ZK_SWITCH_RUN_GAP)
            j++;
        if (j - i >= ZK_SWITCH_RUN_MIN) {
            SwitchRun* r = &d->runs[d->run_count++];
            r->first = i;
            r->end = j;
        }
        i = j;
    }
    return 0;
}

// Bounds check and indexed jump of one run; its words are appended as placeholders.
static int write_run(Dispatch* d, SwitchRun* r, int* out_of_range)
{
    Block* b = d->b;
    CompileContext* ctx = b->ctx;
    SwitchLists* l = ctx->switch_lists;
    uint64_t first = (uint64_t)table_of(d)->entries[r->first].value;
    uint64_t span = (uint64_t)table_of(d)->entries[r->end - 1].value - first;
    if (!block_ir_room(b, ZK_SWITCH_ROOM))
        return -1;
    block_patch(b, *out_of_range, b->ir->length);
    load_slot(b, &d->sel);
    Selector index = d->sel;
    if (first) {
        put_int64(b, -(int64_t)first);
        block_put8(b, ZK_IR_ADD64);
        index = store_temporary(b);
        load_slot(b, &index);
    }
    put_int64(b, (int64_t)span);
    block_put8(b, ZK_IR_UGT64);
    block_put8(b, ZK_IR_BRANCH);
    *out_of_range = b->ir->length;
    block_put32(b, 0);
    block_put8(b, ZK_IR_BRANCH);
    load_slot(b, &index);
    r->first_word = l->table_word_count;
    block_put8(b, ZK_IR_SWITCH);
    int offset_field = b->ir->length;
    block_put32(b, 4 * r->first_word);
    r->count_field = b->ir->length;
    block_put32(b, (int32_t)(span + 1));
    block_put8(b, ZK_IR_SWITCH);
    list_push(ctx, &l->patch_list, &l->patch_count, &l->patch_capacity, offset_field, ZK_SWITCH_LIST_STEP,
              ZK_OOM_SWITCH_PATCH);
    for (uint64_t k = 0; k <= span; k++)
        if (!list_push(ctx, &l->table_words, &l->table_word_count, &l->table_word_capacity, 0, ZK_SWITCH_LIST_STEP,
                       ZK_OOM_SWITCH_WORD))
            return -1;
    return 0;
}

static void write_compare(Dispatch* d, int entry)
{
    Block* b = d->b;
    if (!block_ir_room(b, ZK_SWITCH_ROOM))
        return;
    load_slot(b, &d->sel);
    put_int64(b, table_of(d)->entries[entry].value);
    block_put8(b, ZK_IR_EQ64);
    block_put8(b, ZK_IR_BRANCH);
    d->chain[d->chain_count].field = b->ir->length;
    d->chain[d->chain_count++].entry = entry;
    block_put32(b, 0);
    block_put8(b, ZK_IR_BRANCH);
}

// Final IR position of a position inside the body, once the body starts at nb.
static int moved(const Dispatch* d, int position, int nb)
{
    return position - d->s0 + nb;
}

// Fills the table words of the runs: each is its target minus its item's count field.
static void fill_run_words(Dispatch* d, int nb, int no_case_target)
{
    SwitchLists* l = d->b->ctx->switch_lists;
    for (int k = 0; k < d->run_count; k++) {
        SwitchRun* r = &d->runs[k];
        uint64_t first = (uint64_t)table_of(d)->entries[r->first].value;
        uint64_t span = (uint64_t)table_of(d)->entries[r->end - 1].value - first;
        int e = r->first;
        for (uint64_t w = 0; w <= span && r->first_word + (int64_t)w < l->table_word_count; w++) {
            while (e < r->end && (uint64_t)table_of(d)->entries[e].value < first + w)
                e++;
            int target = e < r->end && (uint64_t)table_of(d)->entries[e].value == first + w
                             ? moved(d, table_of(d)->entries[e].position, nb)
                             : no_case_target;
            l->table_words[r->first_word + w] = target - r->count_field;
        }
    }
}

// The dispatch in front of the body; returns the body's final start NB, or -1.
static int write_dispatch(Dispatch* d)
{
    Block* b = d->b;
    CaseTable* t = table_of(d);
    qsort(t->entries, (size_t)t->count, sizeof(CaseEntry), compare_case_values);
    if (find_runs(d) < 0)
        return -1;
    d->chain = (ChainBranch*)malloc(sizeof(ChainBranch) * (size_t)(t->count + 1));
    if (!d->chain) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, b->ctx, ZK_OOM_SWITCH_RUNS, 0, 0, 0, -1);
        return -1;
    }
    int out_of_range = -1;
    for (int k = 0; k < d->run_count; k++)
        if (write_run(d, &d->runs[k], &out_of_range) < 0)
            return -1;
    block_patch(b, out_of_range, b->ir->length);
    int next = 0;
    for (int k = 0; k <= d->run_count; k++) {
        int upto = k < d->run_count ? d->runs[k].first : t->count;
        for (; next < upto; next++)
            write_compare(d, next);
        if (k < d->run_count)
            next = d->runs[k].end;
    }
    int final_jump = block_jump(b);
    if (final_jump < 0)
        return -1;
    int nb = b->ir->length;
    int body_end = nb + d->body_length;
    int no_case = t->default_position ? moved(d, t->default_position, nb) : body_end;
    block_patch(b, final_jump, no_case);
    for (int k = 0; k < d->chain_count; k++)
        block_patch(b, d->chain[k].field, moved(d, t->entries[d->chain[k].entry].position, nb));
    fill_run_words(d, nb, no_case);
    return nb;
}

// The highest target of the dispatch, for the test whether code ends in a jump.
static int highest_target(const Dispatch* d, int nb)
{
    int top = table_of(d)->default_position ? moved(d, table_of(d)->default_position, nb) : nb + d->body_length;
    for (int i = 0; i < table_of(d)->count; i++) {
        int p = moved(d, table_of(d)->entries[i].position, nb);
        if (p > top)
            top = p;
    }
    return top;
}

// Moves by delta every position recorded inside the body at or after the marks.
static void relocate_body(Dispatch* d, int delta, int patches_from, int patches_to, int continues_from,
                          int gotos_from, int labels_from)
{
    CompileContext* ctx = d->b->ctx;
    SwitchLists* l = ctx->switch_lists;
    for (int i = patches_from; i < patches_to; i++)
        l->patch_list[i] += delta;
    BreakList* co = innermost(ctx->continue_lists, ctx->continue_depth);
    for (int i = continues_from; co && i < co->count; i++)
        co->positions[i] += delta;
    GotoRow* gotos = (GotoRow*)ctx->goto_rows;
    for (int i = gotos_from; i < ctx->goto_count; i++)
        gotos[i].position += delta;
    LabelRow* labels = (LabelRow*)ctx->label_rows;
    for (int i = labels_from; i < ctx->label_count; i++)
        labels[i].position += delta;
    StatementNesting* n = d->b->nesting;
    if (n->last_jump_end >= d->s0)
        n->last_jump_end += delta;
    if (n->last_jump_target >= d->s0)
        n->last_jump_target += delta;
}

int statement_switch(Block* b, int keyword)
{
    CompileContext* ctx = b->ctx;
    if (block_at(b, '('))
        b->pos++;
    else
        ZK_compile_err(ZK_MSG_NO_PAREN, ctx, keyword, 0, '(', 0, b->line);
    int frame = b->frame, labels = ctx->label_count;
    Dispatch d;
    memset(&d, 0, sizeof d);
    d.b = b;
    int kind = selector_compile(b, keyword, &d.sel);
    bool opened = loop_levels_open(ctx, false);
    if (!opened || !case_level_open(ctx, kind)) {
        if (opened)
            level_close(ctx->break_lists, &ctx->break_depth);
        statement_body_skip(b);
        if (d.sel.scope_mark >= 0)
            close_scope(b, d.sel.scope_mark);
        return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
    }
    d.level = ctx->case_depth;
    SwitchLists* l = ctx->switch_lists;
    BreakList* co = innermost(ctx->continue_lists, ctx->continue_depth);
    int continues = co ? co->count : 0, gotos = ctx->goto_count, body_labels = ctx->label_count;
    int patches = l->patch_count;
    d.s0 = b->ir->length;
    compile_block(ctx, b->text, &b->pos, b->end, b->ir, &b->frame, NULL, b->function, 0, b->nesting,
                  ZK_BLOCK_STATEMENT);
    d.body_length = b->ir->length - d.s0;
    int patches_after = l->patch_count;
    char* body = d.body_length ? (char*)malloc((size_t)d.body_length) : NULL;
    int nb = -1;
    if (d.body_length && !body) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_SWITCH_BODY, 0, 0, 0, -1);
    } else {
        if (body)
            memcpy(body, b->ir->data + d.s0, (size_t)d.body_length);
        b->ir->length = d.s0;
        nb = write_dispatch(&d);
    }
    if (nb >= 0) {
        int delta = nb - d.s0;
        relocate_body(&d, delta, patches, patches_after, continues, gotos, body_labels);
        int top = highest_target(&d, nb);
        if (top > b->nesting->last_jump_target)
            b->nesting->last_jump_target = top;
        if (block_ir_room(b, d.body_length) && body) {
            memcpy(b->ir->data + b->ir->length, body, (size_t)d.body_length);
            b->ir->length += d.body_length;
        }
        if (level_patch(b, innermost(ctx->break_lists, ctx->break_depth), b->ir->length, delta))
            b->nesting->last_jump_target = b->ir->length;
    }
    free(body);
    free(d.runs);
    free(d.chain);
    level_close(ctx->break_lists, &ctx->break_depth);
    case_level_close(ctx);
    if (d.sel.scope_mark >= 0)
        close_scope(b, d.sel.scope_mark);
    block_release_frame(b, frame, labels);
    return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
}

int switch_tables_place(CompileContext* ctx, ByteBuffer* ir)
{
    SwitchLists* l = ctx->switch_lists;
    if (!l || !l->table_word_count)
        return 0;
    int end = ir->length;
    for (int i = 0; i < l->patch_count; i++) {
        int p = l->patch_list[i];
        if (p >= 0 && p + 4 <= end)
            zk_ir_write32(ir->data + p, zk_ir_read32(ir->data + p) + (end - p));
    }
    int need = 4 * l->table_word_count;
    if (!zk_buffer_reserve(ir, need, ZK_STEP_CODE_BUFFER)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_SWITCH_WORD, 0, 0, 0, -1);
        return -1;
    }
    memcpy(ir->data + ir->length, l->table_words, (size_t)need);
    ir->length += need;
    return l->table_word_count;
}
