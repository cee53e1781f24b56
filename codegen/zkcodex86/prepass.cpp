// Before a function is generated: its place in the code buffer, the analysis
// areas, and the pre-pass over its intermediate code (jump chains shortened,
// dead jumps and returns made filler, jump targets marked, call arguments and
// the outgoing argument area counted).
#include <stdlib.h>
#include <string.h>

#include "zkcodegen.h"
#include "zkexpr.h"
#include "zkinternal.h"

static int32_t rd32(const uint8_t* p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

static void wr32(uint8_t* p, int32_t v)
{
    memcpy(p, &v, 4);
}

// The compare item that tests the opposite relation.
static int negate_compare(int item)
{
    if (!zk_ir_is_compare(item))
        return item;
    int n = cond_negate_table[item - ZK_IR_COMPARE_FIRST];
    return n ? n : item;
}

int32_t jump_chain_resolve(uint8_t* ir, uint8_t* field, int32_t end)
{
    int32_t at = (int32_t)(field - ir);
    int32_t target = at + rd32(field);
    for (int step = 0; step < CG_CHAIN_LIMIT; step++) {
        if (target < 0 || target >= end)
            break;
        if (ir[target] == CG_I_RET) {
            target = end - 1;
            break;
        }
        int32_t t = target;
        if (ir[t] == CG_I_LOOP_BEGIN && t + 1 < end)
            t++;
        if (ir[t] != CG_I_JUMP || t + 5 > end)
            break;
        int32_t d = rd32(ir + t + 1);
        if (d == -1)
            break;
        target = t + 1 + d;
        if (target >= 0 && target < end && ir[target] == CG_I_RET) {
            target = end - 1;
            break;
        }
    }
    wr32(field, target - at);
    return target;
}

// True when count switch entries at first (from the function's start) lie
// behind the function's items and inside its table (which ends at end).
static bool switch_entries_inside(int32_t first, int32_t count, int32_t length, int32_t end)
{
    return count > 0 && first >= length && first <= end && (int64_t)first + 4 * (int64_t)count <= end;
}

// Resolves the jump chains that the item at x (of tag t) starts: a jump's
// or branch's own, or those of a switch's entries; marks their targets.
static void mark_item(uint8_t* base, uint8_t* label_marks, int32_t x, int t, int32_t length, int32_t end)
{
    if (t == CG_I_SWITCH && x + 10 <= length) {
        // The entries follow the function's IR; each counts from the item's second field.
        int32_t first = x + 1 + rd32(base + x + 1);
        int32_t count = rd32(base + x + 5);
        for (int32_t k = 0; switch_entries_inside(first, count, length, end) && k < count; k++) {
            uint8_t* e = base + first + 4 * k;
            int32_t target = x + 5 + rd32(e);
            if (target >= 0 && target < length) {
                if (base[target] == CG_I_LOOP_BEGIN && target + 1 < length)
                    target++;
                if (base[target] == CG_I_JUMP && target + 5 <= length)
                    target = jump_chain_resolve(base, base + target + 1, length);
                else if (base[target] == CG_I_RET)
                    target = length - 1;
            }
            wr32(e, target);
            if (label_marks && target >= 0 && target < length)
                label_marks[target] = 1;
        }
    }
    if ((t == CG_I_JUMP || t == CG_I_BRANCH) && x + 5 <= length) {
        int32_t target = jump_chain_resolve(base, base + x + 1, length);
        if (label_marks && target >= 0 && target < length)
            label_marks[target] = 1;
    }
}

// After the walk, every jump chain resolved: the jumps, branches and
// returns that it listed, in their order (triples: the item, the last item
// before it that is none of these nor filler, and the byte before it when
// an argument item ends there, else -1, as a later call rewrites that byte).
// A jump after a jump or return and a return after a jump or before a
// return become filler; a branch over a return or a jump is turned around.
static void rewrite_jumps(uint8_t* ir, int32_t len, const PositionList* held)
{
    int32_t kept = -1;  // the last listed item that stayed what it was
    for (int32_t i = 0; i + 3 <= held->count; i += 3) {
        int32_t x = held->data[i];
        int32_t prev = held->data[i + 1] > kept ? held->data[i + 1] : kept;
        int before = x > 0 ? (held->data[i + 2] >= 0 ? held->data[i + 2] : ir[x - 1]) : -1;
        switch (ir[x]) {
        case CG_I_JUMP:
            if (x > 0 && (before == CG_I_JUMP || (before >= CG_I_RET && before <= CG_I_RETVF))) {
                memset(ir + x, CG_I_FILLER, 6);
                continue;
            }
            break;
        case CG_I_BRANCH: {
            int32_t d = rd32(ir + x + 1);
            int32_t next = x + 6;
            if (prev >= 0 && next < len) {
                int cmp = ir[prev];
                bool object = cmp == CG_I_OBJEQ || cmp == CG_I_OBJNE;
                if (d == 6 && ir[next] == CG_I_RET && next != len - 1) {
                    ir[prev] = (uint8_t)negate_compare(cmp);
                    if (object)
                        ir[prev + 5] = ir[prev];
                    ir[next] = CG_I_FILLER;
                    wr32(ir + x + 1, (len - 1) - (x + 1));
                } else if (d == 11 && ir[next] == CG_I_JUMP && next + 6 <= len) {
                    ir[prev] = (uint8_t)negate_compare(cmp);
                    if (object)
                        ir[prev + 5] = ir[prev];
                    wr32(ir + x + 1, rd32(ir + next + 1) + 6);
                    memset(ir + next, CG_I_FILLER, 6);
                }
            }
            break;
        }
        case CG_I_RET:
            if (x > 0 && before == CG_I_JUMP)
                ir[x] = CG_I_FILLER;  // still the branches' last item before what follows
            else if (x == len - 1)
                continue;
            else if (ir[x + 1] == CG_I_RET)
                ir[x] = CG_I_FILLER;
            break;
        default:
            continue;  // made filler by a branch before it
        }
        kept = x;
    }
}

// An extern reference (bit 30 of the payload) is bound and its payload rewritten.
static void bind_extern(CompileContext* ctx, uint8_t* payload, int32_t base, int flag)
{
    int32_t v = rd32(payload);
    if (v < 0 || !(v & (int32_t)ZK_IR_EXTERN_BIT))
        return;
    ZK_compile_function_set_extern(ctx, &v, flag, base);
    wr32(payload, v);
}

// Type code of a slot's use from the item after the slot item (n) and the
// byte after that (a); 27 when the use rules the slot out of a register.
static int candidate_type(int n, int a, int bits, bool* is_unsigned, int update_type)
{
    bool wide = bits == 64;
    bool kept = a != CG_I_ARG;  // a store whose value is passed on as an argument
    *is_unsigned = false;
    switch (n) {
    case CG_I_LD64: return wide ? 6 : CG_CAND_NONE;
    case CG_I_ST64: return wide && kept ? 6 : CG_CAND_NONE;
    case CG_I_LDD: return wide ? 8 : CG_CAND_NONE;
    case CG_I_STD: return wide && kept ? 8 : CG_CAND_NONE;
    case CG_I_LDF: return wide ? 9 : CG_CAND_NONE;
    case CG_I_STF: return wide && kept ? 9 : CG_CAND_NONE;
    case CG_I_LD32: return 4;
    case CG_I_ST32: return kept ? 4 : CG_CAND_NONE;
    case CG_I_LD16: return 2;
    case CG_I_ST16: return kept ? 2 : CG_CAND_NONE;
    case CG_I_LD8: return 0;
    case CG_I_ST8: return kept ? 0 : CG_CAND_NONE;
    case CG_I_UPDATE:
        if (update_type > 9 || (!wide && update_type > 5))
            return CG_CAND_NONE;
        if (update_type <= 7 && (update_type & 1)) {
            *is_unsigned = true;
            return update_type - 1;
        }
        return update_type;
    default:
        return CG_CAND_NONE;
    }
}

static uint32_t candidate_hash(int kind, int32_t offset, int32_t mask)
{
    return (((uint32_t)offset * 2654435761u) ^ (uint32_t)kind) & (uint32_t)mask;
}

// The hash slot of a candidate's slot kind and offset (empty when it is new).
static int32_t* candidate_slot(CodegenState* g, int kind, int32_t offset)
{
    uint32_t i = candidate_hash(kind, offset, g->candidate_slot_mask);
    for (;;) {
        int32_t* e = &g->candidate_slots[i];
        if (*e == 0)
            return e;
        const RegCandidate* c = &g->candidates[*e - 1];
        if (c->slot_kind == kind && c->slot_offset == offset)
            return e;
        i = (i + 1) & (uint32_t)g->candidate_slot_mask;
    }
}

// Makes the hash hold the table's candidates with room for one more; false
// when it cannot grow.
static bool candidate_hash_ready(CodegenState* g)
{
    int32_t slots = g->candidate_slots ? g->candidate_slot_mask + 1 : 0;
    if (g->candidate_hashed == g->candidate_count && 2 * (g->candidate_count + 1) <= slots)
        return true;
    int32_t want = slots ? slots : CG_CANDIDATE_SLOTS_FIRST;
    while (2 * (g->candidate_count + 1) > want)
        want *= 2;
    if (want != slots) {
        int32_t* p = (int32_t*)zk_realloc(g->candidate_slots, (size_t)want * sizeof(int32_t));
        if (!p)
            return false;
        g->candidate_slots = p;
        g->candidate_slot_mask = want - 1;
    }
    memset(g->candidate_slots, 0, (size_t)want * sizeof(int32_t));
    for (int32_t i = 0; i < g->candidate_count; i++) {
        const RegCandidate* c = &g->candidates[i];
        int32_t* e = candidate_slot(g, c->slot_kind, c->slot_offset);
        if (*e == 0)
            *e = i + 1;
    }
    g->candidate_hashed = g->candidate_count;
    return true;
}

// Notes one use of a slot as a register candidate, weighted by loop depth.
static void candidate_note(CompileContext* ctx, int kind, int32_t offset, int type, bool is_unsigned)
{
    CodegenState* g = ctx->codegen;
    int depth = g->loop_depth;
    int32_t weight = depth <= 0 ? 1 : depth == 1 ? 10 : depth == 2 ? 100 : 1000;
    if (!candidate_hash_ready(g)) {
        codegen_out_of_memory(ctx, __LINE__);
        return;
    }
    int32_t* e = candidate_slot(g, kind, offset);
    if (*e) {
        RegCandidate* c = &g->candidates[*e - 1];
        if (c->type_code == type && c->weight != 0) {
            c->weight += weight;
            if (is_unsigned)
                c->unsigned_flag = 1;
        } else {
            c->weight = 0;  // uses disagree: never a register
        }
        return;
    }
    if (g->candidate_count >= g->candidate_capacity) {
        int want = g->candidate_capacity + CG_STEP_CANDIDATES;
        if (want < 2 * g->candidate_count)
            want = 2 * g->candidate_count;
        RegCandidate* p = (RegCandidate*)cg_realloc(g->candidates, (size_t)want * sizeof(RegCandidate));
        if (!p) {
            codegen_out_of_memory(ctx, __LINE__);
            return;
        }
        g->candidates = p;
        g->candidate_capacity = want;
    }
    RegCandidate* c = &g->candidates[g->candidate_count];
    c->slot_kind = (uint8_t)kind;
    c->first_flag = g->candidate_count == 0;
    c->type_code = (uint8_t)type;
    c->unsigned_flag = is_unsigned;
    c->slot_offset = offset;
    c->weight = type == CG_CAND_NONE ? 0 : weight;
    g->candidate_count++;
    *e = g->candidate_count;
    g->candidate_hashed = g->candidate_count;
}

int reg_candidate_cmp(const void* a, const void* b)
{
    int32_t wa = ((const RegCandidate*)a)->weight, wb = ((const RegCandidate*)b)->weight;
    return wa > wb ? -1 : wa < wb ? 1 : 0;
}

// Appends v to a list of the pre-pass; false (1111) when it cannot grow.
static inline bool list_add(CompileContext* ctx, PositionList* list, int32_t v)
{
    if (list->count < list->capacity) {
        list->data[list->count++] = v;
        return true;
    }
    int32_t before = list->count;
    cg_list_add(ctx, list, v, CG_STEP_JUMP_ITEMS, __LINE__);
    return list->count > before;
}

// The item after the one at x (of length n) in the function's len bytes, or -1.
static int32_t item_after(const uint8_t* ir, int32_t x, int32_t n, int32_t len)
{
    return x + n < len ? x + n : -1;
}

// Notes the slot of the parameter or local item at x (of length n) as having
// its address taken unless it is used in place: the next item loads it, or
// stores or updates it and the one after drops the address or loads the
// value. The register-content cache treats every taken slot at or above the
// lowest one as reachable through pointers.
static void note_slot_taken(CodegenState* g, const uint8_t* ir, int32_t x, int32_t n, int32_t len)
{
    int32_t nx = item_after(ir, x, n, len);
    int next = nx >= 0 ? ir[nx] : -1;
    int32_t ax = nx >= 0 ? item_after(ir, nx, cg_item_length(ir + nx), len) : -1;
    int after = ax >= 0 ? ir[ax] : -1;
    bool in_place = (next >= CG_I_LD8 && next <= CG_I_LD64) ||
                    (((next >= CG_I_ST8 && next <= CG_I_ST64) || next == CG_I_UPDATE || next == CG_I_BSTORE) &&
                     (after == CG_I_POP || (after >= CG_I_LD8 && after <= CG_I_LD64)));
    if (in_place)
        return;
    int64_t off = rd32(ir + x + 1);
    int64_t* min = ir[x] == CG_I_PARAM ? &g->taken_param_min : &g->taken_local_min;
    if (off < *min)
        *min = off;
}

void gen_prepass(CompileContext* ctx, FunctionRecord* f, int32_t data_base, uint8_t* label_marks,
                 RegCandidate** candidates, FrameStats* stats, void* asm_library)
{
    void* encoder = cg_block_encoder(asm_library);
    CodegenState* g = ctx->codegen;
    g->candidate_count = 0;
    g->candidate_hashed = -1;  // the hash is filled again on the first note
    memset(stats, 0, sizeof *stats);
    int bits = ctx->target.pointer_size ? 8 * ctx->target.pointer_size : 64;
    bool narrow = bits == 16 || bits == 32;
    uint8_t* ir = (uint8_t*)ctx->main_ir.data + f->ir_start;
    int32_t len = f->ir_length;
    // The switch tables follow the items, inside the IR buffer.
    int64_t table_end = (int64_t)len + 4 * (int64_t)(f->table_word_count > 0 ? f->table_word_count : 0);
    if (table_end > (int64_t)ctx->main_ir.length - f->ir_start)
        table_end = (int64_t)ctx->main_ir.length - f->ir_start;
    PositionList* jumps = &g->jump_items;
    PositionList* held = &g->held_items;
    jumps->count = held->count = 0;
    bool listed = true;  // the lists hold every item they are meant to
    g->taken_local_min = INT64_MAX;
    g->taken_param_min = INT64_MAX;
    int32_t x = 0, plain = -1;
    int last_tag = -1;
    int int_args = 0, float_args = 0;
    int32_t first_arg = -1;
    // Counts of enclosing calls while an argument makes a call of its own.
    struct { int ints, floats; int32_t first; } open[CG_CALL_NEST_MAX];
    int depth = 0;
    while (x < len) {
        int t = ir[x];
        int n = cg_item_length(ir + x);
        // Targets are marked once the rewriting below has moved them.
        mark_item(ir, NULL, x, t, len, (int32_t)table_end);
        if (label_marks && (t == CG_I_SWITCH || t == CG_I_JUMP || t == CG_I_BRANCH))
            listed = list_add(ctx, jumps, x) && listed;
        if (t == CG_I_PARAM || t == CG_I_LOCAL)
            note_slot_taken(g, ir, x, n, len);
        if (x + n > len)
            break;
        switch (t) {
        case CG_I_PARAM:
        case CG_I_LOCAL:
            if (candidates && x + n < len) {
                int a = x + n + 1 < len ? ir[x + n + 1] : -1;
                int update = x + n + 1 < len ? ir[x + n + 1] : 0;
                bool is_unsigned;
                int type = candidate_type(ir[x + n], a, bits, &is_unsigned, update);
                candidate_note(ctx, t, rd32(ir + x + 1), type, is_unsigned);
            }
            if (narrow && t == CG_I_PARAM) {
                int next = x + n < len ? ir[x + n] : -1;
                if (next >= CG_I_LD8 && next <= CG_I_STRUCT)
                    stats->param_load = 1;
                else
                    stats->needs_frame = 1;
            }
            break;
        case CG_I_DATA:
            if (!label_marks)
                cg_list_add(ctx, &g->data_refs, f->ir_start + x + 1, CG_STEP_DATA_REFS, CG_LINE_DATA_REFS);
            bind_extern(ctx, ir + x + 1, 0, 0);
            if (rd32(ir + x + 1) >= 0)
                wr32(ir + x + 1, rd32(ir + x + 1) + data_base);
            stats->data_refs++;
            break;
        case CG_I_DATAREF:
            if (!label_marks)
                cg_list_add(ctx, &g->data_refs, f->ir_start + x + 1, CG_STEP_DATA_REFS, CG_LINE_DATA_REFS);
            ir[x] = ir[x + 5] = CG_I_DATA;
            stats->data_refs++;
            break;
        case CG_I_SYMBOL:
            bind_extern(ctx, ir + x + 1, data_base, label_marks ? 0 : 1);
            break;
        case CG_I_CALL_PTR:
        case CG_I_CALL: {
            if (t == CG_I_CALL)
                bind_extern(ctx, ir + x + 1, data_base, label_marks ? 0 : 1);
            if (t == CG_I_CALL && is_stack_block_id(rd32(ir + x + 1))) {
                stats->stack_blocks = 1;
                if (narrow)
                    stats->needs_frame = 1;
            }
            const uint8_t* desc = ir + x + (t == CG_I_CALL ? 8 : 1);
            int32_t area = rd32(desc + CG_CALL_AREA);
            int kind = desc[CG_CALL_KIND];
            if (first_arg >= 0) {
                if (kind & CG_CALL_FIRST_ARG)
                    ir[first_arg + 1] |= CG_ARG_DOUBLE_IN_INT;
#if defined(_WIN64)
                if (int_args > CG_ARG_COUNT_MAX || float_args > CG_ARG_COUNT_MAX) {
                    // The written arguments fit, but with `this` or a result pointer the counts pass
                    // a byte: the call is refused, and its counts still add up for the generator.
                    int32_t file = ctx->current_file;
                    ctx->current_file = f->file;
                    ZK_compile_err(ZK_MSG_TOO_MANY_ARGUMENTS, ctx, CG_ARG_COUNT_MAX, 0, 0, 0, f->line);
                    ctx->current_file = file;
                    int total = int_args + float_args;
                    int_args = total < CG_ARG_COUNT_MAX ? total : CG_ARG_COUNT_MAX;
                    float_args = total - int_args < CG_ARG_COUNT_MAX ? total - int_args : CG_ARG_COUNT_MAX;
                }
#endif
                ir[first_arg + 2] = (uint8_t)int_args;
                ir[first_arg + 3] = (uint8_t)float_args;
            }
            if (area > stats->outgoing_area)
                stats->outgoing_area = area;
            stats->makes_calls = 1;
            int_args = float_args = 0;
            first_arg = -1;
            if (depth > 0) {
                depth--;
                int_args = open[depth].ints;
                float_args = open[depth].floats;
                first_arg = open[depth].first;
            }
            break;
        }
        case CG_I_BARRIER:
            if (depth < CG_CALL_NEST_MAX) {
                open[depth].ints = int_args;
                open[depth].floats = float_args;
                open[depth].first = first_arg;
                depth++;
            }
            int_args = float_args = 0;
            first_arg = -1;
            break;
        case CG_I_ARG: {
            int type = ir[x + 1] & CG_ARG_TYPE_MASK;
            if (type == 8 || type == 9)
                float_args++;
            else
                int_args++;
            if (first_arg < 0)
                first_arg = x;
            break;
        }
        case CG_I_JUMP:
        case CG_I_BRANCH:
        case CG_I_RET:
            // What becomes of them waits until every chain is resolved.
            listed = list_add(ctx, held, x) && list_add(ctx, held, plain) &&
                     list_add(ctx, held, last_tag == CG_I_ARG ? ir[x - 1] : -1) && listed;
            break;
        case CG_I_BSTORE:
        case CG_I_STRUCT:
        case CG_I_OBJEQ:
        case CG_I_OBJNE:
            if (narrow)
                stats->needs_frame = 1;
            break;
        case CG_I_CONV:
            if (narrow && ir[x + 1] == 7 && (ir[x + 2] == 8 || ir[x + 2] == 9))
                stats->needs_frame = 1;
            break;
        case CG_I_BLOCK: {
            // Reports of the walk name this function.
            FunctionRecord* was = g->current_function;
            g->current_function = f;
            ir_walk_callback(ctx, ir + x + ZK_IR_LEN_EXTERNAL_HEAD, n - ZK_IR_LEN_EXTERNAL_HEAD, data_base, encoder);
            g->current_function = was;
            if (narrow && f->param_area_size > 0)
                stats->needs_frame = 1;
            break;
        }
        case CG_I_LOOP_BEGIN:
            g->loop_depth++;
            break;
        case CG_I_LOOP_END:
            g->loop_depth--;
            break;
        default:
            break;
        }
        if (t != CG_I_FILLER && t != CG_I_JUMP && t != CG_I_BRANCH && t != CG_I_RET)
            plain = x;
        last_tag = t;
        x += n;
    }
    rewrite_jumps(ir, len, held);
    // Jump targets, now that rewritten branches land elsewhere (the marks
    // come zero). The jumps that the walk listed are met (items keep their
    // places; a jump made filler is passed over).
    if (label_marks && len > 0) {
        int32_t j = 0;
        for (int32_t y = listed ? (jumps->count ? jumps->data[0] : len) : 0; y < len;) {
            int n = cg_item_length(ir + y);
            if ((ir[y] == CG_I_JUMP || ir[y] == CG_I_BRANCH) && y + 5 <= len) {
                int32_t target = y + 1 + rd32(ir + y + 1);
                if (target >= 0 && target < len)
                    label_marks[target] = CG_LABEL_MARK;
            } else if (ir[y] == CG_I_SWITCH && y + 10 <= len) {
                int32_t first = y + 1 + rd32(ir + y + 1);
                int32_t count = rd32(ir + y + 5);
                for (int32_t k = 0; switch_entries_inside(first, count, len, (int32_t)table_end) && k < count; k++) {
                    int32_t target = rd32(ir + first + 4 * k);
                    if (target >= 0 && target < len)
                        label_marks[target] = CG_LABEL_MARK;
                }
            }
            if (listed)
                y = ++j < jumps->count ? jumps->data[j] : len;
            else
                y += n;
        }
    }
    if (candidates)
        *candidates = g->candidates;
}

int32_t listing_record_append(CompileContext* ctx)
{
    if (ZK_CTX_MODE(ctx) <= CG_LISTING_MODE)
        return -1;
    CodegenState* g = ctx->codegen;
    int32_t n = g->listing_count;
    if (n % CG_STEP_LISTINGS == 0) {
        void* p = cg_realloc(g->listings, (size_t)(n + CG_STEP_LISTINGS) * sizeof(ListingRecord));
        if (!p)
            return -1;  // no record: the listing just lacks this function
        g->listings = (ListingRecord*)p;
    }
    memset(g->listings + n, 0, sizeof(ListingRecord));
    g->listing_count = n + 1;
    return n;
}

void regstate_save(CompileContext* ctx, CodeRecord* cr, int32_t index)
{
    CodegenState* g = ctx->codegen;
    if (index < 0 || index >= g->listing_count)
        return;
    ListingRecord* r = g->listings + index;
    r->frame_size = g->frame_total;
    r->outgoing_size = g->outgoing_size;
    for (int i = 0; i < CG_REG_SLOTS; i++) {
        const RegVarEntry* v = &g->reg_vars[i];
        r->frame_offsets[i] = v->slot_kind == 1 ? g->frame_total + 8 + v->slot_offset
                            : v->slot_kind == 2 ? g->outgoing_size + v->slot_offset : 0;
    }
    cr->code_position = index;
}

// Listing records are made per function (gen_function_call); this hands out
// the analysis buffer only.
uint8_t* listing_record_new(CompileContext* ctx, void** listing)
{
    if (listing)
        *listing = NULL;
    int32_t longest = 0;
    for (int i = 0; i < ctx->function_record_count; i++)
        if (ctx->function_records[i].ir_length > longest)
            longest = ctx->function_records[i].ir_length;
    // Zeroed pages from the system: a function's marks are cleared only where
    // an earlier function wrote, and pages never written stay out of the
    // working set.
    ctx->codegen->analysis_dirty = 0;
    return (uint8_t*)calloc((size_t)CG_ANALYSIS_FACTOR * (size_t)longest + 4 + 16, 1);
}

CodeSummary* func_code_record_new(CompileContext* ctx, const FunctionRecord* f, CodeRecord* cr)
{
    CodegenState* g = ctx->codegen;
    if (g->code_record_count >= g->code_record_capacity) {
        int want = g->code_record_capacity + CG_STEP_CODE_RECORDS;
        if (want < 2 * g->code_record_count)
            want = 2 * g->code_record_count;
        CodeSummary* p = (CodeSummary*)cg_realloc(g->code_records, (size_t)want * sizeof(CodeSummary));
        if (!p) {
            codegen_out_of_memory(ctx, __LINE__);
            return NULL;
        }
        g->code_records = p;
        g->code_record_capacity = want;
    }
    *cr = *f;
    cr->code_position = -1;
    CodeSummary* r = &g->code_records[g->code_record_count++];
    code_summary_update(r, cr);
    return r;
}

void code_summary_update(CodeSummary* s, const CodeRecord* cr)
{
    s->code_position = cr->ir_start;
    s->code_length = cr->ir_length;
    s->table_word_count = cr->table_word_count;
    s->listing = cr->code_position;
}

bool cg_code_room(CompileContext* ctx, ByteBuffer* code, int64_t need)
{
    int64_t want = (int64_t)code->length + need;
    if (want <= code->capacity)
        return true;
    int64_t grow = need > CG_CODE_RESERVE_MIN ? need : CG_CODE_RESERVE_MIN;
    int64_t cap = (int64_t)code->capacity + grow;
    if (cap < want)
        cap = want;
    if (cap < 2 * (int64_t)code->length)
        cap = 2 * (int64_t)code->length;
    if (cap > INT32_MAX) {
        codegen_out_of_memory(ctx, __LINE__);
        return false;
    }
    // Only the written code moves: room reserved for a long function was never touched.
    char* p = (char*)cg_realloc_used(code->data, (size_t)cap, (size_t)code->length);
    if (!p) {
        codegen_out_of_memory(ctx, __LINE__);
        return false;
    }
    code->data = p;
    code->capacity = (int32_t)cap;
    return true;
}

RegCandidate* gen_frame_layout(CompileContext* ctx, ByteBuffer* code, FunctionRecord* f, CodeRecord* cr,
                               uint8_t* analysis, uint8_t** jump_marks, int32_t** jump_records,
                               int32_t** code_pos_table, FrameStats* stats, void* asm_library)
{
    int32_t len = f->ir_length;
    // The label and jump marks start at 0; the jump records and the code
    // position table are written before they are read.
    CodegenState* g = ctx->codegen;
    int64_t marks = 2 * (int64_t)len;
    memset(analysis, 0, (size_t)(marks < g->analysis_dirty ? marks : g->analysis_dirty));
    int64_t used = (int64_t)CG_ANALYSIS_FACTOR * len + 4;
    if (used > g->analysis_dirty)
        g->analysis_dirty = used;
    uint8_t* label_marks = analysis;
    *jump_marks = analysis + len;
    *jump_records = (int32_t*)(analysis + 2 * (size_t)len);
    *code_pos_table = (int32_t*)(analysis + 18 * (size_t)len);
    // Register variables only for a function whose inline code claims no register.
    bool want = !f->no_register_variables && f->preserved_register_mask == 0;
    RegCandidate* table = NULL;
    gen_prepass(ctx, f, ctx->data_base, label_marks, want ? &table : NULL, stats, asm_library);
    stats->outgoing_area = (stats->outgoing_area + 15) & ~15;
    if (table)
        reg_candidates_drop_objects(ctx, f);
    if (table && g->candidate_count >= 2)
        qsort(table, (size_t)g->candidate_count, sizeof(RegCandidate), reg_candidate_cmp);
    int64_t start = code->length;
    if (f->position_mark) {
        if ((int64_t)f->position_mark < code->length) {
            int32_t file = ctx->current_file;
            ctx->current_file = f->position_mark_file;
            ZK_compile_err(4617, ctx, code->length, code->length, 0, 0, f->position_mark_line);
            ctx->current_file = file;
        } else {
            start = (int64_t)f->position_mark;
        }
    } else if (f->code_alignment > 1) {
        start = (start + f->code_alignment - 1) / f->code_alignment * f->code_alignment;
    }
    // Room for the padding and the function: every item writes at most a few dozen bytes.
    int64_t need = (start - code->length) + 32 * (int64_t)len + 4096 + 16 * (int64_t)f->table_word_count;
    if (cg_code_room(ctx, code, need) && start > code->length) {
        memset(code->data + code->length, 0, (size_t)(start - code->length));
        code->length = (int32_t)start;
    }
    cr->ir_start = code->length;
    return table && g->candidate_count ? table : NULL;
}

