// Conditions and loops: if, else, while, for, do, break and continue, with
// the break and continue stacks; constant conditions are folded and their
// dead parts compiled for their messages only.
#include <stdlib.h>
#include <string.h>

#include "block_state.h"
#include "zkexpr.h"

// ZK_CONDITION_LOCAL is the size in bytes of the stack buffer in which statement_loop keeps a
// condition's code while the body is compiled; longer code goes to the heap through code_aside.
enum { ZK_SITE_FOR_PAREN = 105, ZK_SITE_RANGE_PAREN = 107, ZK_CONDITION_LOCAL = 256 };

// The code state a statement may put back to drop a dead part.
struct Snapshot {
    // The snapshot holds lengths and counts, not copies. Putting it back works because code and
    // rows are appended, so cutting the length drops what came later; a field patched before this
    // length is not undone.
    int ir_length;
    int labels;
    int gotos;
    int last_jump_end;
    int last_jump_target;
    // Pending jumps in the innermost break level when the snapshot was taken, or 0 when no level
    // is open.
    int breaks;
    int continues;
};

// The depth is the index of the innermost level, not a count: a negative depth means no level is
// open and gives NULL, as does a stack that has not been allocated yet.
BreakList* innermost(void* lists, int depth)
{
    return depth >= 0 && lists ? &((BreakList*)lists)[depth] : NULL;
}

static void snapshot_take(Block* b, Snapshot* s)
{
    CompileContext* ctx = b->ctx;
    s->ir_length = b->ir->length;
    s->labels = ctx->label_count;
    s->gotos = ctx->goto_count;
    s->last_jump_end = b->nesting->last_jump_end;
    s->last_jump_target = b->nesting->last_jump_target;
    BreakList* br = innermost(ctx->break_lists, ctx->break_depth);
    BreakList* co = innermost(ctx->continue_lists, ctx->continue_depth);
    s->breaks = br ? br->count : 0;
    s->continues = co ? co->count : 0;
}

// Gotos written inside dropped code are marked resolved: neither patched nor reported.
static void goto_rows_resolve_from(CompileContext* ctx, int first)
{
    GotoRow* rows = (GotoRow*)ctx->goto_rows;
    // The loop tests rows as well, so a goto table that was never allocated is passed over without
    // being read.
    for (int i = first; rows && i < ctx->goto_count; i++)
        rows[i].resolved++;
}

// Cuts the code back to the snapshot. With keep_labels the label rows written since then stay in
// the table; without it they are dropped along with the code.
static void snapshot_restore(Block* b, const Snapshot* s, bool keep_labels)
{
    CompileContext* ctx = b->ctx;
    b->ir->length = s->ir_length;
    if (!keep_labels)
        ctx->label_count = s->labels;
    // The goto rows stay in the table and goto_count is not lowered, so they must be marked here;
    // otherwise a later resolution would patch fields in code that has been cut away.
    goto_rows_resolve_from(ctx, s->gotos);
    b->nesting->last_jump_end = s->last_jump_end;
    b->nesting->last_jump_target = s->last_jump_target;
    BreakList* br = innermost(ctx->break_lists, ctx->break_depth);
    BreakList* co = innermost(ctx->continue_lists, ctx->continue_depth);
    // The dropped code's jumps leave the lists too. If they stayed, level_patch would later write
    // a target into positions that by then hold other code. The count is only lowered, so a
    // shorter list is left as it is.
    if (br && br->count > s->breaks)
        br->count = s->breaks;
    if (co && co->count > s->continues)
        co->count = s->continues;
}

// Turns the comparison that ends just before position into its opposite, in place. Returns 1 when
// it was changed, and 0 when position is out of range, the byte before it is no comparison tag, or
// the table has no opposite (entry 0).
int negate_branch_item(ByteBuffer* ir, int position)
{
    if (position <= 0 || position > ir->length)
        return 0;
    unsigned char* p = (unsigned char*)ir->data;
    int tag = p[position - 1];
    if (!zk_ir_is_compare(tag))
        return 0;
    uint8_t n = cond_negate_table[tag - ZK_IR_COMPARE_FIRST];
    if (!n)
        return 0;
    p[position - 1] = n;
    // These two comparisons carry their tag at both ends of a ZK_IR_LEN_WORD item, so the leading
    // byte has to change along with the closing one.
    if ((tag == ZK_IR_OBJECTS_EQUAL || tag == ZK_IR_OBJECTS_DIFFER) && position >= ZK_IR_LEN_WORD)
        p[position - ZK_IR_LEN_WORD] = n;
    return 1;
}

// Accepts a position either just behind a comparison or just behind the branch that follows it. In
// the second case it steps back over the whole branch item first, so that negate_branch_item finds
// the comparison's closing tag.
void negate_last_branch(ByteBuffer* ir, int position)
{
    if (position == 0)
        return;
    if (position > 0 && position <= ir->length && (unsigned char)ir->data[position - 1] == ZK_IR_BRANCH)
        position -= ZK_IR_LEN_WORD;
    if (position < 1)
        return;
    negate_branch_item(ir, position);
}

// Makes room for index depth and returns the array, or NULL with the old array and capacity
// untouched. The new size is the old one plus the step, but at least twice the depth: for depth 30
// it is 60 or more. Entries gained this way hold no defined content until level_clear zeroes them.
static BreakList* stack_grow(void** lists, int depth, int32_t* capacity)
{
    int want = *capacity + ZK_BREAK_STACK_STEP;
    if (want < 2 * depth)
        want = 2 * depth;
    // At depth 0 doubling gives 0; this line guarantees that the entry at depth itself fits.
    if (want <= depth)
        want = depth + 1;
    void* grown = realloc(*lists, (size_t)want * sizeof(BreakList));
    // A failed realloc leaves the old block allocated, and *lists still owns it, so the levels
    // already open stay usable.
    if (!grown)
        return NULL;
    *lists = grown;
    *capacity = want;
    return (BreakList*)grown;
}

// The caller raises break_depth before calling, because the depth is the index that has to fit.
BreakList* break_stack_grow(CompileContext* ctx)
{
    return stack_grow(&ctx->break_lists, ctx->break_depth, &ctx->break_capacity);
}

BreakList* continue_stack_grow(CompileContext* ctx)
{
    return stack_grow(&ctx->continue_lists, ctx->continue_depth, &ctx->continue_capacity);
}

// A level must be cleared each time it opens: realloc leaves new entries undefined, and
// level_close leaves the old count and capacity behind, which would make statement_break believe
// there is room at a NULL pointer.
static void level_clear(void* lists, int depth)
{
    memset(&((BreakList*)lists)[depth], 0, sizeof(BreakList));
}

// Opens a level on the break stack and, for loops, on the continue stack;
// false (reported) when a stack cannot grow.
bool loop_levels_open(CompileContext* ctx, bool with_continue)
{
    // The depth goes up before the check because it is the index about to be written. When the
    // stack cannot grow it is lowered again, so a caller that gets false must not close the
    // levels.
    ctx->break_depth++;
    if ((!ctx->break_lists || ctx->break_depth >= ctx->break_capacity) && !break_stack_grow(ctx)) {
        ctx->break_depth--;
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_BREAK, 0, 0, 0, -1);
        return false;
    }
    // Without a continue level of its own, a continue inside the statement still finds the level
    // of the enclosing loop.
    if (with_continue) {
        ctx->continue_depth++;
        if ((!ctx->continue_lists || ctx->continue_depth >= ctx->continue_capacity) && !continue_stack_grow(ctx)) {
            // Both depths go back, since the break level was already opened; leaving it would make
            // later breaks join a level that no statement closes.
            ctx->continue_depth--;
            ctx->break_depth--;
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_CONTINUE, 0, 0, 0, -1);
            return false;
        }
        level_clear(ctx->continue_lists, ctx->continue_depth);
        ((BreakList*)ctx->continue_lists)[ctx->continue_depth].scope_depth = ctx->scope_depth;
    }
    // The clearing comes before scope_depth is set, as it would wipe it. That depth is what
    // statement_break uses to decide which scopes' objects to destroy before its jump.
    level_clear(ctx->break_lists, ctx->break_depth);
    ((BreakList*)ctx->break_lists)[ctx->break_depth].scope_depth = ctx->scope_depth;
    return true;
}

// Patches the level's pending jumps to target, frees its block; true when it had any.
bool level_patch(Block* b, BreakList* l, int target, int delta)
{
    // A level without a positions block has had no jump recorded, and the false return lets
    // callers leave last_jump_target alone. Each recorded position is that of a jump's four-byte
    // target field, and delta is added for code that moved after it was recorded.
    if (!l || !l->positions)
        return false;
    for (int i = 0; i < l->count; i++)
        block_patch(b, l->positions[i] + delta, target);
    free(l->positions);
    // The level itself stays open after this. With the pointer and both counts at zero,
    // level_close frees nothing twice and a further break or continue allocates a new block.
    l->positions = NULL;
    l->count = l->capacity = 0;
    return true;
}

// Closes the innermost level and frees positions that were not patched, without writing to the
// code. Jumps that need a target must go through level_patch first.
void level_close(void* lists, int32_t* depth)
{
    BreakList* l = innermost(lists, *depth);
    if (l) {
        free(l->positions);
        l->positions = NULL;
    }
    (*depth)--;
}

void statement_body_skip(Block* b)
{
    CompileContext* ctx = b->ctx;
    int report = ctx->report_mode, length = b->ir->length, labels = ctx->label_count, gotos = ctx->goto_count;
    // The frame counter is a copy, so slots taken by the skipped statement are not kept, while
    // b->pos is passed itself and ends up behind the statement.
    int frame = b->frame;
    // A nesting record of its own is needed because one reason for coming here is that
    // nesting_push found b->nesting full.
    StatementNesting scratch;
    memset(&scratch, 0, sizeof scratch);
    ctx->report_mode = ZK_REPORT_NONE;
    compile_block(ctx, b->text, &b->pos, b->end, b->ir, &frame, NULL, b->function, 0, &scratch,
                  ZK_BLOCK_STATEMENT);
    ctx->report_mode = report;
    // Everything the statement appended is undone by hand: code length, label rows and goto rows.
    // The gotos are marked resolved so that none of them is later patched or reported.
    b->ir->length = length;
    ctx->label_count = labels;
    goto_rows_resolve_from(ctx, gotos);
}

// Pushes a nesting entry for a statement body; false (reported) when the record is full.
static bool nesting_push(Block* b, int kind)
{
    StatementNesting* n = b->nesting;
    // The entry is written at depth + 1, so the last usable index is ZK_NEST_MAX - 1 and index 0
    // is not written here. A caller that gets true must lower depth again when the body is done.
    if (n->depth + 1 >= ZK_NEST_MAX) {
        ZK_compile_err(ZK_MSG_STATEMENT_NESTING, b->ctx, 0, ZK_NEST_MAX, ZK_NESTING_OF_STATEMENTS, 0, -1);
        return false;
    }
    n->kinds[++n->depth] = (uint8_t)kind;
    return true;
}

// The compile of a condition and its pending jump-list marks.
struct Condition {
    int level;
    AttrRecord a;
    // The lengths of the context's true and false jump lists before the condition. Entries from
    // these marks up to the current counts belong to this condition, and their jumps still lack a
    // target.
    int true_mark;
    int false_mark;
    int start;
    int scope_mark;          // a declaration's scope opened by the condition, else -1
};

// True when the condition left pending jumps of its own. Such a condition has already branched and
// must have its lists patched; otherwise it left a plain value that still needs a branch.
static bool lists_grew(CompileContext* ctx, const Condition* c)
{
    return ctx->true_count != c->true_mark || ctx->false_count != c->false_mark;
}

// Temporaries made by a condition die before its branch: the truth is kept
// as 0 or 1 in a slot while their destructors run, then read back.
static void condition_temps_close(Block* b, Condition* c)
{
    CompileContext* ctx = b->ctx;
    if (c->level == ZK_LEVEL_ERROR) {
        ir_flush_temp_dtors(ctx, b->ir);
        return;
    }
    // A constant has no value on the stack that could outlive the destructors, so 0 or 1 is
    // written as an int item and then treated like a computed value.
    if (c->level == ZK_LEVEL_CONSTANT) {
        ir_item32(ctx, b->ir, ZK_IR_INT32, const_truth(&c->a) ? 1 : 0);
        c->a.kind = c->a.type_code = ZK_TC_INT;
        c->a.pointer_level = 0;
        c->level = ZK_LEVEL_VALUE;
    }
    // A plain value is first turned into a pending jump taken when it is false. After that both
    // forms of condition are jump lists, and one call can turn them into a stored 0 or 1.
    if (!lists_grew(ctx, c))
        jump_list_add(ctx, 0, ir_branch_on_value(ctx, b->ir, &c->a, 0));
    int32_t slot = jumplists_to_slot(ctx, b->ir, c->false_mark, c->true_mark, &b->frame);
    ir_flush_temp_dtors(ctx, b->ir);
    // The result is now a new four-byte int value, whatever type the condition had, so the record
    // is rebuilt from zero instead of adjusted.
    memset(&c->a, 0, sizeof c->a);
    c->a.kind = c->a.type_code = ZK_TC_INT;
    c->a.size = 4;
    c->level = ZK_LEVEL_VALUE;
    if (slot) {
        ir_push_varref(ctx, b->ir, slot);
        ir_byte(ctx, b->ir, ZK_IR_LOAD32);
    } else {
        // With no slot to read back, a constant 0 is pushed, so that the caller's branch still
        // finds a value to test.
        ir_item32(ctx, b->ir, ZK_IR_INT32, 0);
    }
}

// At from: a type's name followed by '*' or '&', as in "Node* p = head", which only a declaration
// can be.
static bool named_type_declares(Block* b, int from)
{
    CompileContext* ctx = b->ctx;
    // The look ahead works on a copy of the position, but reading tokens can move the current
    // line, so the line is put back before returning.
    int line = ctx->current_line;
    int p = from;
    int c = expr_next(ctx, b->text, &p, b->end);
    bool declares = false;
    // A type that begins with a keyword, such as int, is refused here. condition_compile finds
    // those later, when compiling the text as an expression yields a type name.
    if ((c == ZK_TOK_NAME || c == ZK_TOK_SYMBOL) && keyword_row_at(ctx, b->text, p, b->end) < 0 &&
        starts_type_name(ctx, b->text, p, b->end)) {
        p += ZK_TOK_WORD_SIZE;
        int n = expr_next(ctx, b->text, &p, b->end);
        declares = n == '*' || n == '&';
    }
    ctx->current_line = line;
    return declares;
}

// "T x = e" or "T x{args}" with T a class: read silently, a class type then a name.
bool declares_class_object(CompileContext* ctx, char* text, int pos, int end)
{
    char c = 0;
    int line = ctx->current_line, saved_report = ctx->report_mode;
    // The trial read must leave no trace: messages are silenced and the error count is put back,
    // because a failed trial merely means that the text is not such a declaration.
    uint32_t errors = ctx->error_count;
    int p = ZK_compile_get_nextchar(ctx, text, pos, end, &c);
    ctx->report_mode = ZK_REPORT_NONE;
    AttrRecord t;
    bool typed = starts_type_name(ctx, text, p, end) && read_type_name(ctx, text, &p, end, &t, NULL) &&
                 t.type_code >= ZK_TC_STRUCT && t.type_code <= ZK_TC_CLASS && !t.pointer_level;
    ctx->report_mode = saved_report;
    ctx->error_count = errors;
    bool named = false;
    if (typed) {
        p = ZK_compile_get_nextchar(ctx, text, p, end, &c);
        // What must follow the type is an ordinary name lying wholly inside the text. "T x = e"
        // and "T x{1}" pass, while "T(x)" does not, since a parenthesis follows the type. The
        // initialiser itself is not looked at.
        named = (unsigned char)c == ZK_TOK_NAME && p + ZK_TOK_WORD_SIZE <= end &&
                !expr_keyword_of(ctx, zk_ir_read32(text + p + 1));
    }
    ctx->current_line = line;
    return named;
}

// scoped: the statement opens the scope of a declaration itself; a loop's condition
// declares into a scope of its own inside the loop's, made and left at every round.
static void condition_compile(Block* b, Condition* c, char close, int site, bool scoped = false, bool loop = false)
{
    // Compiles the condition at b->pos and passes the closing character. The code is left at the
    // end of the buffer from c->start on, and the result is a constant, a value, or pending jumps
    // behind the two marks. When scope_mark comes back as 0 or more, the caller has to close that
    // scope.
    CompileContext* ctx = b->ctx;
    memset(c, 0, sizeof *c);
    c->start = b->ir->length;
    c->scope_mark = -1;
    c->true_mark = ctx->true_count;
    c->false_mark = ctx->false_count;
    DeferredMarks marks;
    deferred_mark(ctx, b->ir, &marks);
    uint8_t stop = 0;
    int temps = temp_object_count(ctx);
    int from = b->pos, line = ctx->current_line;
    // In C the statement is a block: tags and enumeration constants of its condition end with it.
    if (scoped && ctx->settings.c_mode_depth) {
        c->scope_mark = ctx->symbol_store_length;
        if (!open_scope(b, ZK_OOM_IF_SCOPE))
            c->scope_mark = -1;
    }
    bool may_declare = close == ')' || loop;
    // Class and pointer declarations are recognised before anything is compiled, so they do not
    // first go through the expression compiler. Others, such as "int x = e", are recognised by the
    // expression coming out as a type name and are then read a second time from the start.
    bool class_declaration = (scoped || loop) && may_declare && !ctx->settings.c_mode_depth &&
                             declares_class_object(ctx, b->text, b->pos, b->end);
    bool pointer_declaration = !class_declaration && may_declare && !ctx->settings.c_mode_depth &&
                               named_type_declares(b, from);
    if (!class_declaration && !pointer_declaration)
        c->level = compile_comma_expr(ctx, b->ir, b->text, &b->pos, b->end, &b->frame, &c->a, &stop, 1);
    bool declaration = class_declaration || pointer_declaration ||
                       (c->level != ZK_LEVEL_ERROR && c->a.kind == ZK_KIND_TYPE_NAME && may_declare);
    if (declaration) {
        // "T x = e": x is declared in the statement's scope and is the condition.
        b->ir->length = c->start;
        // Position and line go back to the start of the condition along with the code, because the
        // expression compiler may already have read the type.
        b->pos = from;
        ctx->current_line = line;
        // In C mode an if has opened its scope above already; the test on scope_mark prevents a
        // second one that nobody would close.
        if ((scoped || loop) && c->scope_mark < 0) {
            c->scope_mark = ctx->symbol_store_length;
            if (!open_scope(b, ZK_OOM_IF_SCOPE))
                c->scope_mark = -1;
        }
        int name = condition_declaration(b, from, close);
        char t[ZK_TOK_WORD_SIZE + ZK_TOKEN_TAIL_ZEROS];
        // The declared name is put into a small token text and compiled as an expression, so "if
        // (T x = e)" is tested exactly as "if (x)" would be. A name of 0 means that nothing was
        // declared, and the condition becomes an error.
        int n = condition_name_text(t, name), p = 0;
        memset(&c->a, 0, sizeof c->a);
        c->level = name ? compile_comma_expr(ctx, b->ir, t, &p, n, &b->frame, &c->a, &stop, 1) : ZK_LEVEL_ERROR;
    } else if (c->level != ZK_LEVEL_ERROR && c->a.kind == ZK_KIND_TYPE_NAME) {
        // A type where the condition's value is wanted: a syntax error at what follows it.
        if (block_next(b) == close)
            ZK_compile_err(ZK_MSG_SYNTAX_ERROR, ctx, 0, 0, (unsigned char)close, site, b->line);
        c->level = ZK_LEVEL_ERROR;
    }
    // condition_declaration has already moved b->pos past the closing character, so a declaration
    // must not look for it again.
    if (!declaration && block_next(b) == close)
        b->pos++;
    else if (!declaration)
        b->pos = error_syntax_at_token(ctx, b->text, b->pos, b->end, close, site);
    // A constant without temporaries needs neither loading nor flushing, and the caller cuts its
    // code. If temporaries were made, their destructors must run, so it goes on and
    // condition_temps_close turns it into a value.
    if (c->level == ZK_LEVEL_CONSTANT && temp_object_count(ctx) == temps)
        return;
    if (c->level == ZK_LEVEL_ADDRESS && user_operator_operand(ctx, &c->a)) {
        // A class object as a condition: its conversion to bool.
        reference_to_object(&c->a, &c->level);
        c->level = class_to_truth(ctx, b->ir, &b->frame, &c->a, c->level);
    }
    if (c->level == ZK_LEVEL_ADDRESS)
        ir_load_value(ctx, &c->a, b->ir);
    deferred_flush_keep_branch(ctx, b->ir, &marks);
    // This comes last, once the condition is a loaded value or a set of pending jumps, because
    // condition_temps_close stores exactly that result before the temporaries are destroyed.
    if (temp_object_count(ctx) > temps)
        condition_temps_close(b, c);
}

int statement_if(Block* b, int keyword)
{
    CompileContext* ctx = b->ctx;
    // A missing parenthesis is reported, but the condition is still compiled from the same
    // position, so the statement's parts are read in step with the text.
    if (block_at(b, '('))
        b->pos++;
    else
        ZK_compile_err(ZK_MSG_NO_PAREN, ctx, keyword, 0, '(', 0, b->line);
    Snapshot s, s2;
    // The snapshot precedes the condition, so that for a false constant the jump and the whole
    // then part can be dropped with one restore.
    snapshot_take(b, &s);
    int frame = b->frame, labels = ctx->label_count, marks = label_mark(ctx);
    Condition c;
    condition_compile(b, &c, ')', ZK_SITE_IF_PAREN, true);
    bool constant = c.level == ZK_LEVEL_CONSTANT, truth = constant && const_truth(&c.a);
    int d = -1;
    // A constant leaves no test in the code. When it is true, control simply falls into the then
    // part; when it is false, an unconditional jump leads over it, and both are removed below
    // unless the part defines a label.
    if (constant) {
        b->ir->length = s.ir_length;
        if (!truth)
            d = block_jump(b);
    } else if (!lists_grew(ctx, &c)) {
        // The branch is taken when the value is false, so the then part follows directly; its
        // target is filled in once the start of the else part is known.
        d = ir_branch_on_value(ctx, b->ir, &c.a, 0);
    } else {
        // Jumps for a true result land here, at the start of the then part. Those for a false one
        // stay pending until the end of that part is known.
        patch_true_list_here(ctx, b->ir, c.true_mark, c.false_mark);
    }
    StatementNesting* n = b->nesting;
    if (!nesting_push(b, ZK_NEST_THEN)) {
        // With the nesting record full, both parts are still read over, so that the else is not
        // met later as one without an if. The condition's scope has to be closed on this path as
        // well.
        statement_body_skip(b);
        if (peek_keyword(ctx, b->text, &b->pos, b->end, ZK_KEYWORD_ID(ZK_KW_ELSE), 0))
            statement_body_skip(b);
        if (c.scope_mark >= 0)
            close_scope(b, c.scope_mark);
        return ZK_GO_ON;
    }
    compile_block(ctx, b->text, &b->pos, b->end, b->ir, &b->frame, NULL, b->function, 0, n, ZK_BLOCK_STATEMENT);
    // The else is taken from the text here, before the jump over it is written, because that jump
    // is needed only when an else part follows.
    bool has_else = peek_keyword(ctx, b->text, &b->pos, b->end, ZK_KEYWORD_ID(ZK_KW_ELSE), 0) != 0;
    bool dropped = false;
    // A dead part that defines a label stays: a goto may enter it.
    if (constant && !truth && label_mark(ctx) == marks) {
        snapshot_restore(b, &s, false);
        // The value -2 says that the jump was dropped together with the part. It matches neither
        // patch below, whereas -1 stands for a condition whose jumps, if it has any, are in the
        // lists.
        d = -2;
        dropped = true;
    }
    // Taken after the then part but before the jump over the else part, so that restoring it
    // removes that jump together with the dead code.
    if (constant && truth)
        snapshot_take(b, &s2);
    int j = -1;
    // A then part that already ends in a jump needs no jump over the else part. In "if (x) return
    // 1; else return 0;" j stays -1.
    if (has_else && !dropped && !block_ends_in_jump(b))
        j = block_jump(b);
    if (d >= 0)
        block_patch(b, d, b->ir->length);
    else if (d == -1)
        patch_jump_lists(ctx, b->ir, c.true_mark, c.false_mark, b->ir->length);
    // Only jumps that were written count as targets: a final "if (x) return 1; else
    // return 0;" has no jump past its end.
    bool branch = !constant || (!truth && !dropped);
    int target = -1;
    int else_marks = label_mark(ctx);
    if (has_else) {
        int else_start = b->ir->length;
        // The else part takes over the entry pushed for the then part, so one pop at the end
        // serves for both.
        n->kinds[n->depth] = ZK_NEST_ELSE;
        compile_block(ctx, b->text, &b->pos, b->end, b->ir, &b->frame, NULL, b->function, 0, n,
                      ZK_BLOCK_STATEMENT);
        block_patch(b, j, b->ir->length);
        // If the jump over the else part exists, or that part wrote no code, something lands at
        // the end. Otherwise only the false branch lands, at the start of the else part: for "if
        // (x) return 1; else return 0;" the target is that start, and the end remains unreached.
        if (j >= 0 || (branch && b->ir->length == else_start))
            target = b->ir->length;
        else if (branch)
            target = else_start;
    } else if (branch) {
        target = b->ir->length;
    }
    // The target only moves forward, so an earlier and further landing place recorded by a nested
    // statement is not lost.
    if (target > n->last_jump_target)
        n->last_jump_target = target;
    // For a true constant the else part goes, unless it defines a label that a goto could enter.
    // The restore also takes back last_jump_target as raised just above, since the jump that led
    // to that place is dropped too.
    if (constant && truth && has_else && label_mark(ctx) == else_marks)
        snapshot_restore(b, &s2, true);
    // The scope closes after the else part because a name declared in the condition is visible in
    // both parts.
    if (c.scope_mark >= 0)
        close_scope(b, c.scope_mark);
    block_release_frame(b, frame, labels);
    n->depth--;
    return ZK_GO_ON;
}

// statement_if takes the else that belongs to it, so an else that reaches the statement loop by
// itself has no if.
int statement_else(Block* b, int keyword)
{
    ZK_compile_err(ZK_MSG_ELSE_NO_IF, b->ctx, keyword, 0, 0, 0, b->line);
    return ZK_GO_ON;
}

// Copies the condition code [from, to) aside; NULL (reported) when memory runs out.
static char* code_aside(Block* b, int from, int to, char* local, int local_size)
{
    int n = to - from;
    // The result is either the caller's buffer or a heap block. The caller has to compare it with
    // its buffer and free it only when the two differ.
    char* copy = n <= local_size ? local : (char*)malloc((size_t)n);
    if (!copy) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, b->ctx, ZK_OOM_CONDITION_COPY, 0, 0, 0, -1);
        return NULL;
    }
    memcpy(copy, b->ir->data + from, (size_t)n);
    return copy;
}

static void patch_list_entry(Block* b, int32_t* entry, int delta, int target)
{
    *entry += delta;
    block_patch(b, *entry, target);
}

// Appends the moved condition behind the body and points its jumps at the loop start h.
static void condition_behind_body(Block* b, Condition* c, const char* code, int length, int h, int j0)
{
    CompileContext* ctx = b->ctx;
    // The jump written ahead of the loop gets its target here, at the moved condition, so the test
    // runs before the first round.
    block_patch(b, j0, b->ir->length);
    // The distance by which the code has moved. If the condition stood at h = 100 and the body now
    // ends at 160, delta is 60, and a jump field recorded at 110 is found at 170.
    int delta = b->ir->length - h;
    if (!block_ir_room(b, length + ZK_IR_ROOM))
        return;
    memcpy(b->ir->data + b->ir->length, code, (size_t)length);
    b->ir->length += length;
    // A condition without pending jumps leaves a value, and one branch taken when it is true leads
    // back to the body.
    if (!lists_grew(ctx, c)) {
        int line = ctx->current_line;
        ctx->current_line = b->line;  // a condition that cannot be tested is told at its statement
        block_patch(b, ir_branch_on_value(ctx, b->ir, &c->a, 1), h);
        ctx->current_line = line;
        return;
    }
    for (int i = c->true_mark; i < ctx->true_count; i++)
        patch_list_entry(b, &ctx->true_list[i], delta, h);
    int falses = ctx->false_count - c->false_mark, trues = ctx->true_count - c->true_mark;
    if (falses == 1) {
        patch_list_entry(b, &ctx->false_list[c->false_mark], delta, b->ir->length);
    } else if (falses > 1) {
        // The true entries were already shifted by the loop above, so delta is added to the last
        // false entry to make the two comparable.
        int last_false = ctx->false_list[ctx->false_count - 1] + delta;
        int last_true = trues ? ctx->true_list[ctx->true_count - 1] : -1;
        // When the last pending jump is a true one, it already leads back to the body, and all the
        // false jumps can leave the loop. Otherwise the last false jump is the one that must be
        // turned round.
        bool all_out = trues > 1 && last_true > last_false;
        for (int i = c->false_mark; i < ctx->false_count; i++) {
            bool last = i == ctx->false_count - 1;
            if (last && !all_out) {
                ctx->false_list[i] += delta;
                // The comparison before the last false jump is negated and its jump sent to h,
                // which saves a separate jump back. With two false jumps and no true one, the
                // first leaves the loop and the second repeats it. The entry is the branch's
                // target field, so one less is the place just behind the comparison.
                negate_last_branch(b->ir, ctx->false_list[i] - 1);
                block_patch(b, ctx->false_list[i], h);
            } else {
                patch_list_entry(b, &ctx->false_list[i], delta, b->ir->length);
            }
        }
    }
    // The entries are used up. Cutting the lists back to the marks leaves the jumps of an
    // enclosing expression pending and untouched.
    ctx->true_count = c->true_mark;
    ctx->false_count = c->false_mark;
}

// A loop's body, compiled, or skipped when the loop's levels could not open.
static void loop_body(Block* b, bool opened, StatementNesting* n)
{
    CompileContext* ctx = b->ctx;
    // The nesting entry is pushed only when the levels are open. In both failing cases the body is
    // still passed over, so that b->pos ends up behind it.
    if (opened && nesting_push(b, ZK_NEST_LOOP)) {
        ctx->loop_body_depth++;
        compile_block(ctx, b->text, &b->pos, b->end, b->ir, &b->frame, NULL, b->function, 0, n,
                      ZK_BLOCK_STATEMENT);
        n->depth--;
        ctx->loop_body_depth--;
    } else {
        statement_body_skip(b);
    }
}

// The end of a for loop: its break jumps land here, its levels, scope and
// frame close, and the enclosing range-for variable comes back.
static int loop_close(Block* b, bool opened, int mark, int frame, int labels, int range_var)
{
    CompileContext* ctx = b->ctx;
    StatementNesting* n = b->nesting;
    // The levels are closed only when loop_levels_open succeeded, as it has already put the depths
    // back when it failed.
    if (opened) {
        if (level_patch(b, innermost(ctx->break_lists, ctx->break_depth), b->ir->length, 0))
            n->last_jump_target = b->ir->length;
        level_close(ctx->break_lists, &ctx->break_depth);
        level_close(ctx->continue_lists, &ctx->continue_depth);
    }
    // The break jumps were patched before this, so any code written when the scope closes is also
    // run after a break.
    close_scope(b, mark);
    block_release_frame(b, frame, labels);
    ctx->range_for_var = range_var;
    // A block compiler call made for a single statement is finished with this loop, whereas a
    // longer block goes on to the next statement.
    return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
}

enum { ZK_RANGE_ARRAY_REFERENCE = 2 };  // range_for_general's array argument: a reference to an array
static int range_for_general(Block* b, int labels, int frame, int saved_range_var, int mark, int init_start,
                             int range_start, int array, int32_t range_name = 0);
static void range_text_compile(Block* b, TokenText* t);

// for (x : {a, b, c}): the list becomes a local array of the first element's type, and the loop goes over it.
static int range_for_list(Block* b, int labels, int frame, int saved_range_var, int mark, int init_start,
                          int range_start)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    int open = b->pos;
    // skip_balanced returns the position behind the brace it matched, so one less is the closing
    // brace itself.
    int close = skip_balanced(ctx, b->text, open + 1, b->end, ZK_SKIP_MATCHING_BRACE) - 1;
    int first_end = brace_element_end(ctx, b->text, open + 1, b->end);
    ctx->current_line = line;
    // Each loop nesting has a name of its own for its array.
    char array_name[16] = "0rli";
    int depth = ctx->loop_body_depth;
    // The digits of the loop depth follow the prefix, lowest first: depth 12 gives "0rli21" and
    // depth 0 leaves "0rli". At most eight digits are written, so the terminating zero stays in
    // place. A name that starts with a digit cannot be spelled in source text.
    for (int k = 4; k < 12 && depth > 0; k++, depth /= 10)
        array_name[k] = (char)('0' + depth % 10);
    int32_t name = ZK_hashAddA(&ctx->name_hash, array_name, (int)strlen(array_name));
    TokenText t;
    memset(&t, 0, sizeof t);
    // For {1, 2, 3} the text built here reads decltype(1) name[] = {1, 2, 3}; where the empty
    // bounds let the list give the array its length.
    tt_name(&t, ZK_KEYWORD_ID(ZK_KW_DECLTYPE));
    tt_char(&t, '(');
    tt_copy(&t, b->text, open + 1, first_end);
    tt_char(&t, ')');
    tt_name(&t, name);
    tt_char(&t, '[');
    tt_char(&t, ']');
    tt_char(&t, '=');
    tt_copy(&t, b->text, open, close + 1);
    tt_char(&t, ';');
    range_text_compile(b, &t);
    tt_free(&t);
    ctx->current_line = line;
    return range_for_general(b, labels, frame, saved_range_var, mark, init_start, range_start, 1, name);
}

// Whether the class range at range_start has begin() and end() that can be called (read silently).
static bool range_members_callable(Block* b, int range_start)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line, mode = ctx->report_mode;
    int close = skip_balanced(ctx, b->text, range_start, b->end, ZK_SKIP_MATCHING_PAREN) - 1;
    bool ok = close > range_start;
    // The first round tries "(range).begin()" and the second "(range).end()"; the second is
    // skipped when the first fails.
    for (int k = 0; k < 2 && ok; k++) {
        TokenText t;
        memset(&t, 0, sizeof t);
        tt_char(&t, '(');
        tt_copy(&t, b->text, range_start, close);
        tt_char(&t, ')');
        tt_char(&t, '.');
        tt_name(&t, ctx->fixed_names[k ? ZK_FN_END_WORD : ZK_FN_BEGIN]);
        tt_char(&t, '(');
        tt_char(&t, ')');
        AttrRecord a;
        memset(&a, 0, sizeof a);
        int32_t p = 0;
        ctx->report_mode = ZK_REPORT_NONE;
        // A call counts as usable when the whole text was read without an error and its result is
        // not void. Text left over would mean that only a part of it formed an expression.
        ok = tt_finish(&t) && ZK_compile_get_const_var(ctx, t.data, &p, t.length, &a, 0) != ZK_LEVEL_ERROR &&
             p == t.length && a.kind <= ZK_TC_CLASS && a.kind != ZK_TC_VOID;
        ctx->report_mode = mode;
        tt_free(&t);
    }
    ctx->current_line = line;
    return ok;
}

// The range-based for over an array: pointers b and e to the first element
// and past the last; the loop variable takes *b, b steps, the loop runs while
// b != e (the test stands behind the body).
static int range_for(Block* b, int labels, int frame, int saved_range_var, int mark, int init_start)
{
    CompileContext* ctx = b->ctx;
    int32_t var = ctx->range_for_var;
    // The variable is taken out of the context, so that a loop met while this one is compiled does
    // not mistake itself for a range-based for.
    ctx->range_for_var = 0;
    int after_colon = b->pos, colon_line = ctx->current_line;
    if (block_next(b) == '{' && init_start >= 0 && filled_brace_list(ctx, b->text, b->pos, b->end)) {
        ctx->range_for_var = var;
        return range_for_list(b, labels, frame, saved_range_var, mark, init_start, after_colon);
    }
    // Looking for the brace moved the position and perhaps the line; both go back so that the
    // range is read from just behind the colon.
    b->pos = after_colon;
    ctx->current_line = colon_line;
    int start = b->ir->length, range_start = b->pos, range_line = ctx->current_line;
    AttrRecord a;
    memset(&a, 0, sizeof a);
    uint8_t stop = 0;
    int level = compile_comma_expr(ctx, b->ir, b->text, &b->pos, b->end, &b->frame, &a, &stop, 1);
    if (block_next(b) == ')')
        b->pos++;
    else
        b->pos = error_syntax_at_token(ctx, b->text, b->pos, b->end, ')', ZK_SITE_RANGE_PAREN);
    AttrRecord v;
    ZK_compile_parapos_to_pattr(ctx, var, &v, 0);
    // A reference to an array ranges over the array.
    bool array_reference = a.type_code == ZK_TC_ARRAY && !(a.flags & ZK_SF_FUNCTION) &&
                           (a.kind == ZK_TC_ARRAY ||
                            ((a.flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) && a.pointer_level == 1));
    if (array_reference)
        a.kind = ZK_TC_ARRAY, a.pointer_level = 0;
    // The direct form needs an array whose elements have exactly the variable's plain arithmetic
    // type. A conversion, a pointer, a reference or a class goes to the general form, which
    // compiles the variable's own declaration for each element.
    bool usable = !array_reference && level != ZK_LEVEL_ERROR && a.kind == ZK_TC_ARRAY && !a.pointer_level && !v.pointer_level &&
                  v.kind == a.type_code && v.kind <= ZK_TC_FLOAT && zk_sym_valid(ctx, var);
    if (!usable && level != ZK_LEVEL_ERROR && init_start >= 0 &&
        (a.kind == ZK_TC_ARRAY ||
         (!a.pointer_level && a.kind >= ZK_TC_STRUCT && a.kind <= ZK_TC_CLASS && range_members_callable(b, range_start)))) {
        // Any other element, a reference variable or a class with begin() and end().
        b->ir->length = start;
        // The general form reads the range from its text again, so the code, position and line of
        // this first reading are all taken back.
        b->pos = range_start;
        ctx->current_line = range_line;
        return range_for_general(b, labels, frame, saved_range_var, mark, init_start, range_start,
                                 array_reference ? ZK_RANGE_ARRAY_REFERENCE : a.kind == ZK_TC_ARRAY);
    }
    if (!usable) {
        // A range that already failed to compile gets no further message. The body is passed over
        // in each of these cases.
        if (level != ZK_LEVEL_ERROR && a.kind == ZK_TC_ARRAY)
            ZK_compile_err(ZK_MSG_INTERNAL, ctx, (int64_t)(intptr_t)"range-based for of this element", 0,
                           (int64_t)(intptr_t)"not built yet", 0, b->line);
        else if (level != ZK_LEVEL_ERROR)
            ZK_compile_err(ZK_MSG_RANGE_NO_BEGIN, ctx, (int64_t)(intptr_t)&a, 0, 0, 0, b->line);
        b->ir->length = start;
        statement_body_skip(b);
        close_scope(b, mark);
        ctx->range_for_var = saved_range_var;
        return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
    }
    int32_t element = array_operand_element_size(ctx, &a);
    // The code for the array's address is needed twice, once for the first pointer and once for
    // the end pointer, so it is copied before more code is written behind it.
    int code_length = b->ir->length - start;
    char* range_code = (char*)malloc((size_t)code_length + 1);
    if (!range_code) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_CONDITION_COPY, 0, 0, 0, -1);
        close_scope(b, mark);
        return ZK_RETURN;
    }
    memcpy(range_code, b->ir->data + start, (size_t)code_length);
    int32_t first = ir_temp_slot(ctx, b->ir, &b->frame);
    if (block_ir_room(b, code_length + ZK_IR_ROOM)) {
        memcpy(b->ir->data + b->ir->length, range_code, (size_t)code_length);
        b->ir->length += code_length;
    }
    free(range_code);
    // The array's size in bytes is added to its address. For int a[3] the end lies 12 bytes past
    // the start, and with an element size of 4 the loop makes three rounds.
    ir_push_add_imm(ctx, b->ir, a.size);
    int32_t last = ir_temp_slot(ctx, b->ir, &b->frame);
    int j0 = block_jump(b);
    block_put8(b, ZK_IR_LOOP_BEGIN);
    // The loop start lies behind the marker, so the jump back does not run into the marker again.
    int h = b->ir->length;
    // The element into the variable, then the step.
    ir_push_varref(ctx, b->ir, first);
    block_put8(b, ctx->target.ir_load_pointer);
    // Loading works on a copy of the variable's record, which keeps v describing the variable for
    // the store below.
    AttrRecord e = v;
    ir_load_value(ctx, &e, b->ir);
    ir_push_varref(ctx, b->ir, zk_sym(ctx, var)->address);
    ir_store_typed(ctx, b->ir, &v, NULL, 0, ZK_OP_ASSIGN);
    block_put8(b, ZK_IR_POP);
    zk_sym(ctx, var)->flags |= ZK_SF_DEFINED;  // stored before each pass of the body
    // The pointer steps before the body runs, so a continue needs no step of its own and can go
    // straight to the test.
    ir_update_var_by_const(ctx, b->ir, first, element, 0);
    StatementNesting* n = b->nesting;
    bool opened = loop_levels_open(ctx, true);
    loop_body(b, opened, n);
    if (opened)
        level_patch(b, innermost(ctx->continue_lists, ctx->continue_depth), b->ir->length, 0);
    block_patch(b, j0, b->ir->length);
    ir_push_varref(ctx, b->ir, first);
    block_put8(b, ctx->target.ir_load_pointer);
    ir_push_varref(ctx, b->ir, last);
    block_put8(b, ctx->target.ir_load_pointer);
    block_put8(b, ctx->target.ir_branch_ne_pointer);
    block_put8(b, ZK_IR_BRANCH);
    // The field's position is recorded before its four bytes are written as zero between the two
    // branch tags; it is then patched to the loop start.
    int field = b->ir->length;
    block_put32(b, 0);
    block_put8(b, ZK_IR_BRANCH);
    block_patch(b, field, h);
    block_put8(b, ZK_IR_LOOP_END);
    return loop_close(b, opened, mark, frame, labels, saved_range_var);
}

// Compiles a token text of declarations or expression statements, each ended by ';'.
static void range_text_compile(Block* b, TokenText* t)
{
    if (!tt_finish(t))
        return;
    StatementNesting scratch;
    int p = 0;
    // Each pass compiles one statement with an empty nesting record. The text still belongs to the
    // caller, which may reuse its buffer by setting the length to 0.
    while (p < t->length && !t->failed) {
        memset(&scratch, 0, sizeof scratch);
        int before = p;
        compile_block(b->ctx, t->data, &p, t->length, b->ir, &b->frame, NULL, 0, 0, &scratch, ZK_BLOCK_FOR_INIT);
        // A statement that did not move the position would be compiled again without end, so the
        // loop stops there.
        if (p <= before)
            break;
    }
}

// The general range-based for, compiled from texts of its own around the body:
//   R r = range; auto b = begin; auto e = end;  (an array: its first element and past its last)
//   loop: { declaration = *b; body }  continue: ++b;  while (b != e)
static int range_for_general(Block* b, int labels, int frame, int saved_range_var, int mark, int init_start,
                             int range_start, int array, int32_t range_name)
{
    CompileContext* ctx = b->ctx;
    int close = skip_balanced(ctx, b->text, range_start, b->end, ZK_SKIP_MATCHING_PAREN) - 1;
    int32_t var = ctx->range_for_var;
    ctx->range_for_var = 0;
    // These names begin with a digit, so no name in the source can collide with them. Nested loops
    // use the same three, and the inner ones hide the outer ones because each loop has its own
    // scope.
    int32_t r_name = ZK_hashAddA(&ctx->name_hash, "0rng", 4), b_name = ZK_hashAddA(&ctx->name_hash, "0rbg", 4);
    int32_t e_name = ZK_hashAddA(&ctx->name_hash, "0ren", 4);
    int auto_id = ZK_KEYWORD_ID(ZK_KW_AUTO);
    TokenText t;
    memset(&t, 0, sizeof t);
    // The range as written, or the array that stands for a brace list.
    auto range_copy = [&]() {
        if (range_name)
            tt_name(&t, range_name);
        else
            tt_copy(&t, b->text, range_start, close);
    };
    // A range with members is bound to a reference first, so that its expression runs once
    // although begin() and end() are both called on it. An array is written out directly instead.
    if (!array) {
        tt_name(&t, auto_id);
        tt_char(&t, '&');
        tt_name(&t, r_name);
        tt_char(&t, '=');
        tt_char(&t, '(');
        range_copy();
        tt_char(&t, ')');
        tt_char(&t, ';');
    }
    tt_name(&t, auto_id);
    tt_name(&t, b_name);
    tt_char(&t, '=');
    if (array) {
        // A reference to an array decays through its first element: &(r)[0].
        if (array == ZK_RANGE_ARRAY_REFERENCE)
            tt_char(&t, '&');
        tt_char(&t, '(');
        range_copy();
        tt_char(&t, ')');
        if (array == ZK_RANGE_ARRAY_REFERENCE) {
            tt_char(&t, '[');
            // The index is an integer token, a tag byte followed by a four-byte value, here zero.
            tt_char(&t, (char)ZK_TOK_INT);
            for (int k = 0; k < 4; k++)
                tt_char(&t, 0);
            tt_char(&t, ']');
        }
    } else {
        tt_name(&t, r_name);
    }
    if (!array) {
        tt_char(&t, '.');
        tt_name(&t, ctx->fixed_names[ZK_FN_BEGIN]);
        tt_char(&t, '(');
        tt_char(&t, ')');
    }
    tt_char(&t, ';');
    tt_name(&t, auto_id);
    tt_name(&t, e_name);
    tt_char(&t, '=');
    if (!array) {
        tt_name(&t, r_name);
        tt_char(&t, '.');
        tt_name(&t, ctx->fixed_names[ZK_FN_END_WORD]);
        tt_char(&t, '(');
        tt_char(&t, ')');
    } else {
        // Past the last element: the array's size in elements added (sizeof reads the range, never runs it).
        tt_name(&t, b_name);
        tt_char(&t, '+');
        tt_name(&t, ZK_KEYWORD_ID(ZK_KW_SIZEOF));
        tt_char(&t, '(');
        range_copy();
        tt_char(&t, ')');
        // For int a[3] this divides 12 by 4, so the end is the begin pointer plus 3.
        tt_char(&t, '/');
        tt_name(&t, ZK_KEYWORD_ID(ZK_KW_SIZEOF));
        tt_char(&t, '(');
        tt_char(&t, '*');
        tt_name(&t, b_name);
        tt_char(&t, ')');
    }
    tt_char(&t, ';');
    int line = ctx->current_line;
    range_text_compile(b, &t);
    ctx->current_line = line;
    b->pos = close + 1;
    // The test comes first even though it stands behind the body, so an empty range runs no round.
    int j0 = block_jump(b);
    block_put8(b, ZK_IR_LOOP_BEGIN);
    int h = b->ir->length;
    StatementNesting* n = b->nesting;
    // The levels open before the variable's scope, so their recorded depth lies outside it: a
    // break or continue destroys the loop variable itself before it jumps.
    bool opened = loop_levels_open(ctx, true);
    int inner = ctx->symbol_store_length;
    bool scoped = open_scope(b, ZK_OOM_LOOP_SCOPE);
    // The loop variable, declared anew from its own text for each element.
    t.length = 0;
    // The copy stops before the colon, so "auto x : v" becomes "auto x = *" followed by the begin
    // name. The declaration is compiled inside the loop, which is why a reference variable binds
    // anew in each round.
    tt_copy(&t, b->text, init_start, range_start - 1);
    tt_char(&t, '=');
    tt_char(&t, '*');
    tt_name(&t, b_name);
    tt_char(&t, ';');
    range_text_compile(b, &t);
    ctx->current_line = line;
    if (zk_sym_valid(ctx, var))
        zk_sym(ctx, var)->flags |= ZK_SF_USED;
    loop_body(b, opened, n);
    if (scoped)
        close_scope(b, inner);
    // The continue jumps land behind the code that closes the variable's scope, as they have
    // destroyed the variable already, and in front of the step.
    if (opened)
        level_patch(b, innermost(ctx->continue_lists, ctx->continue_depth), b->ir->length, 0);
    line = ctx->current_line;
    t.length = 0;
    tt_char(&t, '+');
    tt_char(&t, '+');
    tt_name(&t, b_name);
    tt_char(&t, ';');
    range_text_compile(b, &t);
    block_patch(b, j0, b->ir->length);
    // The test is compiled as an expression rather than a statement, so this text has no semicolon
    // and its result can be branched on.
    t.length = 0;
    tt_name(&t, b_name);
    tt_char(&t, '!');
    tt_char(&t, '=');
    tt_name(&t, e_name);
    if (tt_finish(&t)) {
        AttrRecord a;
        memset(&a, 0, sizeof a);
        uint8_t stop = 0;
        int p = 0, tm = ctx->true_count, fm = ctx->false_count;
        int level = compile_comma_expr(ctx, b->ir, t.data, &p, t.length, &b->frame, &a, &stop, 1);
        if (level == ZK_LEVEL_ADDRESS)
            ir_load_value(ctx, &a, b->ir);
        if (level != ZK_LEVEL_ERROR && ctx->true_count == tm && ctx->false_count == fm) {
            block_patch(b, ir_branch_on_value(ctx, b->ir, &a, 1), h);
        } else if (level != ZK_LEVEL_ERROR) {
            // When the comparison left pending jumps instead of a value, the true ones repeat the
            // loop and the false ones leave it. The lists are then cut back to where they stood.
            for (int i = tm; i < ctx->true_count; i++)
                block_patch(b, ctx->true_list[i], h);
            for (int i = fm; i < ctx->false_count; i++)
                block_patch(b, ctx->false_list[i], b->ir->length);
            ctx->true_count = tm;
            ctx->false_count = fm;
        }
    }
    ctx->current_line = line;
    tt_free(&t);
    block_put8(b, ZK_IR_LOOP_END);
    return loop_close(b, opened, mark, frame, labels, saved_range_var);
}

int statement_loop(Block* b, int keyword)
{
    CompileContext* ctx = b->ctx;
    bool is_for = keyword == ZK_KEYWORD_ID(ZK_KW_FOR);
    if (!block_at(b, '(')) {
        ZK_compile_err(ZK_MSG_NO_PAREN, ctx, keyword, 0, '(', 0, -1);
        return ZK_GO_ON;
    }
    b->pos++;
    // These are the values before the loop, which loop_close needs to release the frame and to
    // give an enclosing range-based for its variable back.
    int labels = ctx->label_count, frame = b->frame, range_var = ctx->range_for_var, marks = label_mark(ctx);
    ctx->range_for_var = 0;
    int mark = ctx->symbol_store_length;
    if (!open_scope(b, ZK_OOM_LOOP_SCOPE))
        return ZK_RETURN;
    StatementNesting scratch;
    int init_start = -1;
    if (is_for) {
        if (block_at(b, ';')) {
            b->pos++;
        } else {
            memset(&scratch, 0, sizeof scratch);
            // The start of the declaration's text is kept because a range-based for may have to
            // compile it once more inside the loop.
            init_start = b->pos;
            compile_block(ctx, b->text, &b->pos, b->end, b->ir, &b->frame, NULL, 0, 0, &scratch, ZK_BLOCK_FOR_INIT);
        }
        // The variable was set to 0 before the initialiser was compiled, so a value here comes
        // from that initialiser and marks a range-based for.
        if (ctx->range_for_var)
            return range_for(b, labels, frame, range_var, mark, init_start);
    }
    int loop_start = b->ir->length;  // the initialiser runs even when the loop is dropped
    Snapshot s3;
    Condition c;
    memset(&c, 0, sizeof c);
    // Zero would pass as an open scope's mark, so a loop without a condition has to start from -1.
    c.scope_mark = -1;
    int j0 = -1, h;
    bool constant = true, truth = true;
    char local[ZK_CONDITION_LOCAL];
    char* moved = NULL;
    int moved_length = 0;
    if (is_for && block_at(b, ';')) {
        block_put8(b, ZK_IR_LOOP_BEGIN);
        h = b->ir->length;
        b->pos++;
    } else {
        // This position lies before the jump to the test. A condition that is constantly true
        // needs neither test nor jump, so the code is cut back to here and begun again with the
        // marker alone.
        int jump_at = b->ir->length;
        j0 = block_jump(b);
        block_put8(b, ZK_IR_LOOP_BEGIN);
        h = b->ir->length;
        condition_compile(b, &c, is_for ? ';' : ')', is_for ? ZK_SITE_FOR_SEMICOLON : ZK_SITE_IF_PAREN, false,
                          true);
        constant = c.level == ZK_LEVEL_CONSTANT;
        truth = constant && const_truth(&c.a);
        if (constant && truth) {
            b->ir->length = jump_at;
            j0 = -1;
            block_put8(b, ZK_IR_LOOP_BEGIN);
            h = b->ir->length;
        } else if (constant) {
            b->ir->length = h;  // no condition code: the body is reached only through a label
            snapshot_take(b, &s3);
        } else {
            // The condition is compiled in its textual order but must stand behind the body, so
            // its code is taken out here and appended later by condition_behind_body.
            moved_length = b->ir->length - h;
            moved = code_aside(b, h, b->ir->length, local, (int)sizeof local);
            if (!moved) {
                close_scope(b, mark);
                return ZK_RETURN;
            }
            b->ir->length = h;
        }
    }
    int step_pos = -1, step_line = 0;
    if (is_for) {
        if (block_at(b, ')')) {
            b->pos++;
        } else {
            // The increment comes before the body in the text and after it in the code. Its
            // position and line are remembered, and its text is skipped for now.
            step_pos = b->pos;
            step_line = ctx->current_line;
            b->pos = skip_balanced(ctx, b->text, b->pos, b->end, ZK_SKIP_MATCHING_PAREN);
        }
    }
    StatementNesting* n = b->nesting;
    bool opened = loop_levels_open(ctx, true);
    if (opened && c.scope_mark >= 0)
        innermost(ctx->break_lists, ctx->break_depth)->scope_depth = ctx->scope_depth - 1;  // break ends it
    loop_body(b, opened, n);
    // The continue jumps land after the body but before the condition object's destruction and the
    // increment, so a continued round does both.
    if (opened)
        level_patch(b, innermost(ctx->continue_lists, ctx->continue_depth), b->ir->length, 0);
    // The condition's object dies at the end of each round, before a for's increment and
    // the next test, and once more when the condition fails.
    if (c.scope_mark >= 0 && moved)
        live_objects_destroy(ctx, b->ir, ctx->scope_depth - 1, false);
    if (step_pos >= 0) {
        int line = ctx->current_line, p = step_pos;
        // The increment is compiled with the line on which it was written, and from a copy of the
        // position, so that b->pos stays behind the body.
        ctx->current_line = step_line;
        memset(&scratch, 0, sizeof scratch);
        compile_block(ctx, b->text, &p, b->end, b->ir, &b->frame, NULL, 0, 0, &scratch, ZK_BLOCK_FOR_STEP);
        ctx->current_line = line;
    }
    if (moved) {
        condition_behind_body(b, &c, moved, moved_length, h, j0);
        if (moved != local)
            free(moved);
    }
    if (c.scope_mark >= 0)
        close_scope(b, c.scope_mark);
    if (constant && !truth && label_mark(ctx) == marks) {
        snapshot_restore(b, &s3, true);
        // The snapshot was taken behind the jump and the loop marker, so the length is set back
        // further to remove those as well.
        b->ir->length = loop_start;
    } else if (constant && !truth) {
        // A label in the body: the loop stays, entered only through a goto.
        block_put8(b, ZK_IR_LOOP_END);
        // The jump ahead of the loop passes over the body, which control then reaches only through
        // its label.
        block_patch(b, j0, b->ir->length);
        if (b->ir->length > n->last_jump_target)
            n->last_jump_target = b->ir->length;
    } else {
        if (!moved)
            block_patch(b, block_jump(b), h);
        block_put8(b, ZK_IR_LOOP_END);
        // A loop with a true constant condition ends in its own jump back, so the code behind it
        // is not reached by falling through. If a break leaves the loop, loop_close records its
        // end as a jump target.
        if (constant)
            n->last_jump_end = b->ir->length;
    }
    return loop_close(b, opened, mark, frame, labels, range_var);
}

// The body is compiled in place and the test follows it, so unlike statement_loop this needs
// neither a jump to the test nor any moved code.
int statement_do(Block* b, int keyword)
{
    (void)keyword;
    CompileContext* ctx = b->ctx;
    int frame = b->frame, h = b->ir->length, labels = ctx->label_count;
    StatementNesting* n = b->nesting;
    int keyword_while = ZK_KEYWORD_ID(ZK_KW_WHILE);
    if (!loop_levels_open(ctx, true)) {
        statement_body_skip(b);
        // After a body that was passed over, the "while (...)" that belongs to it must go too, or
        // it would be read as a loop of its own.
        if (peek_keyword(ctx, b->text, &b->pos, b->end, keyword_while, 0))
            ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
        return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
    }
    if (nesting_push(b, ZK_NEST_DO)) {
        ctx->loop_body_depth++;
        compile_block(ctx, b->text, &b->pos, b->end, b->ir, &b->frame, NULL, b->function, 0, n,
                      ZK_BLOCK_STATEMENT);
        n->depth--;
        ctx->loop_body_depth--;
    } else {
        statement_body_skip(b);
    }
    if (!peek_keyword(ctx, b->text, &b->pos, b->end, keyword_while, 0)) {
        ZK_compile_err(ZK_MSG_DO_NO_WHILE, ctx, keyword_while, 0, 0, 0, b->line);
    } else {
        // The parenthesis is checked but not passed: the condition is read below as a
        // parenthesised primary expression, which takes both parentheses itself.
        if (!block_at(b, '('))
            ZK_compile_err(ZK_MSG_NO_PAREN, ctx, keyword_while, 0, '(', 0, b->line);
        level_patch(b, innermost(ctx->continue_lists, ctx->continue_depth), b->ir->length, 0);
        Condition c;
        memset(&c, 0, sizeof c);
        c.true_mark = ctx->true_count;
        c.false_mark = ctx->false_count;
        int cond_start = b->ir->length;
        DeferredMarks marks;
        deferred_mark(ctx, b->ir, &marks);
        int temps = temp_object_count(ctx);
        // In C the statement is a block: tags and enumeration constants of its condition end with it.
        int scope_mark = ctx->settings.c_mode_depth ? ctx->symbol_store_length : -1;
        if (scope_mark >= 0 && !open_scope(b, ZK_OOM_LOOP_SCOPE))
            scope_mark = -1;
        c.level = compile_unary_primary(ctx, b->ir, b->text, &b->pos, b->end, &b->frame, &c.a);
        reference_to_object(&c.a, &c.level);
        c.level = class_to_truth(ctx, b->ir, &b->frame, &c.a, c.level);
        if (scope_mark >= 0)
            close_scope(b, scope_mark);
        if (c.level == ZK_LEVEL_ADDRESS)
            ir_load_value(ctx, &c.a, b->ir);
        if (c.level == ZK_LEVEL_ERROR)
            ZK_compile_err(ZK_MSG_SYNTAX_ERROR, ctx, 0, 0, block_next(b), ZK_SITE_DO_CONDITION, -1);
        if (c.level != ZK_LEVEL_CONSTANT)
            deferred_flush_keep_branch(ctx, b->ir, &marks);
        if (temp_object_count(ctx) > temps)
            condition_temps_close(b, &c);
        // A constant test leaves no code. When it is true an unconditional jump repeats the body;
        // when it is false the body runs once and control falls through.
        if (c.level == ZK_LEVEL_CONSTANT) {
            b->ir->length = cond_start;
            if (const_truth(&c.a)) {
                block_patch(b, block_jump(b), h);
                n->last_jump_end = b->ir->length;
            }
        } else if (!lists_grew(ctx, &c)) {
            block_patch(b, ir_branch_on_value(ctx, b->ir, &c.a, 1), h);
        } else {
            // With pending jumps, a true result goes back to the start of the body and a false one
            // to the place just behind the test.
            patch_true_list_negate(ctx, b->ir, c.true_mark, c.false_mark, h);
            patch_false_list_to(ctx, b->ir, c.true_mark, c.false_mark, b->ir->length);
        }
        if (level_patch(b, innermost(ctx->break_lists, ctx->break_depth), b->ir->length, 0))
            n->last_jump_target = b->ir->length;
        if (block_at(b, ';')) {
            // The ";" is left to the enclosing statement unless an else follows it.
            int after = b->pos + 1;
            if (peek_keyword(ctx, b->text, &after, b->end, ZK_KEYWORD_ID(ZK_KW_ELSE), 1))
                b->pos++;
        } else {
            ZK_compile_err(ZK_MSG_DO_NO_SEMICOLON, ctx, keyword_while, 0, 0, 0, -1);
        }
    }
    // The levels close on both paths; jumps still pending because the while was missing are freed
    // without a target.
    level_close(ctx->break_lists, &ctx->break_depth);
    level_close(ctx->continue_lists, &ctx->continue_depth);
    block_release_frame(b, frame, labels);
    return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
}

int statement_break(Block* b, int keyword, bool is_continue)
{
    CompileContext* ctx = b->ctx;
    BreakList* l = is_continue ? innermost(ctx->continue_lists, ctx->continue_depth)
                               : innermost(ctx->break_lists, ctx->break_depth);
    if (!l) {
        ZK_compile_err(ZK_MSG_NO_LOOP, ctx, keyword, 0, 0, 0, b->line);
        return semicolon_end(b);
    }
    // Objects in the scopes between this statement and the level are destroyed before the jump,
    // because the jump passes over the code that would do it at the end of those scopes.
    live_objects_destroy(ctx, b->ir, l->scope_depth, false);
    if (!block_ir_room(b, 8))
        return semicolon_end(b);
    block_put8(b, ZK_IR_JUMP);
    if (l->count >= l->capacity &&
        !ZK_growRealloc((void**)&l->positions, l->count, &l->capacity, 1, 4, ZK_BREAK_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, is_continue ? ZK_OOM_CONTINUE : ZK_OOM_BREAK, 0, 0, 0, -1);
        return semicolon_end(b);
    }
    // The position recorded is that of the four-byte target field, written as zero until
    // level_patch fills it in. The jump item is a tag, the field and the tag again, which fits the
    // eight bytes asked for above.
    l->positions[l->count++] = b->ir->length;
    block_put32(b, 0);
    block_put8(b, ZK_IR_JUMP);
    return semicolon_end(b);
}
