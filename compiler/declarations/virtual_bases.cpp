// Virtual base classes: their numbering in a class's virtual-base table, their
// places in a complete object (behind its members), the subobjects of a
// complete object, and the code that reaches a base through the table.
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "zkexpr.h"

// Works out where the virtual bases of a class lie and emits the IR that reaches them.
// class_layout_virtual_bases runs while a class is being laid out and stores the size without
// virtual bases in its first base record; the later offset queries read that record back. Two
// orders are kept apart: building order decides places in the complete object, table order decides
// slot numbers. Address code first asks virtual_base_index whether a fixed offset is enough, and
// goes through the object's table only when it is not. Recursive walks stop at the depth limit
// given here.
enum { ZK_VBASE_DEPTH_MAX = 100 };

// The flag alone is not enough: the first base record must exist too, because it stores the table
// pointer's offset and the size without virtual bases that the functions below read.
bool class_has_virtual_bases(CompileContext* ctx, int32_t cls)
{
    return zk_sym_valid(ctx, cls) && (zk_sym(ctx, cls)->flags & ZK_CF_VIRTUAL_BASES) &&
           class_base_record(ctx, cls, 0);
}

static bool record_is_virtual(CompileContext* ctx, int32_t b)
{
    return (zk_sym(ctx, b)->flags & ZK_BASE_VIRTUAL) != 0;
}

// Without virtual bases this is the whole size of the class, and 0 for an invalid symbol. With
// them, the value is there only after class_layout_virtual_bases has stored it.
int32_t class_nv_size(CompileContext* ctx, int32_t cls)
{
    if (!class_has_virtual_bases(ctx, cls))
        return zk_sym_valid(ctx, cls) ? zk_sym(ctx, cls)->size : 0;
    return zk_base_nv_size(zk_sym(ctx, class_base_record(ctx, cls, 0)));
}

// A result of 0 does not tell "no table pointer" from "pointer at offset 0", so ask
// class_has_virtual_bases first where that matters.
int32_t class_vbptr_offset(CompileContext* ctx, int32_t cls)
{
    if (!class_has_virtual_bases(ctx, cls))
        return 0;
    return zk_base_vbptr(zk_sym(ctx, class_base_record(ctx, cls, 0)));
}

// Adds c unless its symbol is already listed, so a virtual base reached by several paths counts
// once. A full list stays as it is, and the count returned never passes max.
static int list_add(int32_t* out, int n, int max, int32_t c)
{
    for (int i = 0; i < n; i++)
        if (out[i] == c)
            return n;
    if (n < max)
        out[n++] = c;
    return n;
}

// The virtual bases in building order: a depth-first walk over the bases as
// written, each virtual base after its own virtual bases.
static int built_walk(CompileContext* ctx, int32_t cls, int32_t* out, int n, int max, int depth)
{
    if (depth > ZK_VBASE_DEPTH_MAX || !class_has_virtual_bases(ctx, cls))
        return n;
    for (int k = 0; int32_t b = class_base_written(ctx, cls, k); k++) {
        int32_t base = zk_sym(ctx, b)->type;
        // The recursion comes before the base itself is added, which gives the building order: for
        // D with virtual base B, itself with virtual base A, the list is A, B. A non-virtual base
        // is not added, but its virtual bases are.
        n = built_walk(ctx, base, out, n, max, depth + 1);
        if (record_is_virtual(ctx, b))
            n = list_add(out, n, max, base);
    }
    return n;
}

int class_virtual_bases_built(CompileContext* ctx, int32_t cls, int32_t* out, int max)
{
    return built_walk(ctx, cls, out, 0, max, 0);
}

// The non-virtual base whose virtual-base pointer the class shares, or 0.
static int32_t vbptr_sharing_base(CompileContext* ctx, int32_t cls)
{
    // Goes through the bases in layout order, so the first non-virtual base with virtual bases is
    // the one whose pointer is shared.
    for (int k = 0; int32_t b = class_base_record(ctx, cls, k); k++)
        if (!record_is_virtual(ctx, b) && class_has_virtual_bases(ctx, zk_sym(ctx, b)->type))
            return zk_sym(ctx, b)->type;
    return 0;
}

static int numbered_walk(CompileContext* ctx, int32_t cls, int32_t* out, int max, int depth)
{
    if (depth > ZK_VBASE_DEPTH_MAX || !class_has_virtual_bases(ctx, cls))
        return 0;
    // The base whose pointer is shared keeps its numbers: its table is the front of this one.
    int32_t shared = vbptr_sharing_base(ctx, cls);
    // Slot numbers of the shared base must stay valid in the derived table, as code compiled for
    // that base uses them. With shared numbers A, B and building order C, A, B, list_add skips the
    // known ones and the result is A, B, C.
    int n = shared ? numbered_walk(ctx, shared, out, max, depth + 1) : 0;
    int32_t built[ZK_VBASES_MAX];
    int m = class_virtual_bases_built(ctx, cls, built, ZK_VBASES_MAX);
    for (int i = 0; i < m; i++)
        n = list_add(out, n, max, built[i]);
    return n;
}

int class_virtual_bases(CompileContext* ctx, int32_t cls, int32_t* out, int max)
{
    return numbered_walk(ctx, cls, out, max, 0);
}

// The offset of base within cls along non-virtual bases only; false when there is no such path.
static bool fixed_offset(CompileContext* ctx, int32_t cls, int32_t base, int32_t* offset, int depth)
{
    // Two records can stand for one class, so equal symbols are only the quick test.
    if (cls == base || same_class(ctx, cls, base)) {
        *offset = 0;
        return true;
    }
    if (depth > ZK_VBASE_DEPTH_MAX)
        return false;
    for (int k = 0; int32_t b = class_base_record(ctx, cls, k); k++) {
        if (record_is_virtual(ctx, b))
            continue;
        int32_t inner = 0;
        // Offsets add up along the path: a base at 8 that holds the target at 4 gives 12. The
        // first path found in layout order wins, and *offset is not written when there is none.
        if (fixed_offset(ctx, zk_sym(ctx, b)->type, base, &inner, depth + 1)) {
            *offset = zk_sym(ctx, b)->address + inner;
            return true;
        }
    }
    return false;
}

// Gives the table slot, counted from 1, through which base is reached; 0 means that no table is
// needed or that no path exists.
int virtual_base_index(CompileContext* ctx, int32_t cls, int32_t base)
{
    if (!base || cls == base || !class_has_virtual_bases(ctx, cls))
        return 0;
    int32_t off = 0;
    // A path along non-virtual bases wins even if base can also be reached through a virtual one.
    if (fixed_offset(ctx, cls, base, &off, 0))
        return 0;
    int32_t list[ZK_VBASES_MAX];
    int n = class_virtual_bases(ctx, cls, list, ZK_VBASES_MAX);
    // The base sought may be a non-virtual part of a virtual base; the index is then that of the
    // virtual base which holds it, and callers add the remaining fixed offset.
    for (int i = 0; i < n; i++)
        if (fixed_offset(ctx, list[i], base, &off, 0))
            return i + 1;
    return 0;
}

bool base_is_virtual_route(CompileContext* ctx, int32_t from, int32_t to)
{
    return virtual_base_index(ctx, from, to) != 0;
}

// Replays the placement of class_layout_virtual_bases, so alignment and empty-class handling must
// stay the same in both. With a size of 12 without virtual bases, a first one of alignment 8 and
// size 16 lies at 16, and a next one of alignment 4 at 32. Gives -1 when vbase is not a virtual
// base of cls.
int32_t virtual_base_complete_offset(CompileContext* ctx, int32_t cls, int32_t vbase)
{
    int32_t list[ZK_VBASES_MAX];
    int n = class_virtual_bases_built(ctx, cls, list, ZK_VBASES_MAX);
    int32_t at = class_nv_size(ctx, cls);
    for (int i = 0; i < n; i++) {
        SymbolRecord* v = zk_sym(ctx, list[i]);
        int align = zk_class_align(v) > 0 ? zk_class_align(v) : 1;
        at = (at + align - 1) / align * align;
        if (list[i] == vbase)
            return at;
        // An empty base takes no room, so the next one may get the same offset.
        if (!(v->flags & ZK_CF_EMPTY))
            at += class_nv_size(ctx, list[i]);
    }
    return -1;
}

int32_t class_layout_virtual_bases(CompileContext* ctx, int32_t cls, int32_t frame, int32_t* max_alignment)
{
    if (!class_has_virtual_bases(ctx, cls))
        return frame;
    // Stored before any virtual base is placed: class_nv_size reads it from here, and
    // virtual_base_complete_offset starts from it.
    zk_base_nv_size(zk_sym(ctx, class_base_record(ctx, cls, 0))) = frame;
    int32_t list[ZK_VBASES_MAX];
    int n = class_virtual_bases_built(ctx, cls, list, ZK_VBASES_MAX);
    int32_t at = frame;
    for (int i = 0; i < n; i++) {
        SymbolRecord* v = zk_sym(ctx, list[i]);
        int align = zk_class_align(v) > 0 ? zk_class_align(v) : 1;
        if (align > *max_alignment)
            *max_alignment = align;
        at = (at + align - 1) / align * align;
        // Only the part without its own virtual bases is counted, since those have entries of
        // their own in the list.
        if (!(v->flags & ZK_CF_EMPTY))
            at += class_nv_size(ctx, list[i]);
    }
    // The size is not rounded up to *max_alignment here; the caller gets both values.
    return at;
}

// The subobjects of a `cls` part at `offset` without those of virtual bases, cls's own first.
static int nv_subobjects(CompileContext* ctx, int32_t cls, int32_t offset, SubObject* out, int n, int max, int depth)
{
    // A full array ends the walk, so the count is capped at max and does not show that parts were
    // left out.
    if (n >= max || depth > ZK_VBASE_DEPTH_MAX)
        return n;
    out[n].cls = cls;
    out[n].offset = offset;
    n++;
    for (int k = 0; int32_t b = class_base_record(ctx, cls, k); k++)
        if (!record_is_virtual(ctx, b))
            n = nv_subobjects(ctx, zk_sym(ctx, b)->type, offset + zk_sym(ctx, b)->address, out, n, max, depth + 1);
    return n;
}

int class_subobjects(CompileContext* ctx, int32_t cls, SubObject* out, int max)
{
    int n = nv_subobjects(ctx, cls, 0, out, 0, max, 0);
    int32_t list[ZK_VBASES_MAX];
    int m = class_virtual_bases_built(ctx, cls, list, ZK_VBASES_MAX);
    // Each virtual base is added once, with its non-virtual parts, at its place in the complete
    // object, however many paths lead to it.
    for (int i = 0; i < m; i++)
        n = nv_subobjects(ctx, list[i], virtual_base_complete_offset(ctx, cls, list[i]), out, n, max, 0);
    return n;
}

// Appends a copy of finished code; nothing is added when the code is empty or the room cannot be
// had.
static void put_code(CompileContext* ctx, ByteBuffer* ir, const ByteBuffer* code)
{
    if (code->length > 0 && ir_room(ctx, ir, code->length + ZK_IR_ROOM)) {
        memcpy(ir->data + ir->length, code->data, (size_t)code->length);
        ir->length += code->length;
    }
}

// The address of virtual base number `index` of the `from` object at `object`:
// the pointer's place plus the distance its table holds for that base.
static void push_virtual_base(CompileContext* ctx, ByteBuffer* ir, const ByteBuffer* object, int32_t from, int index)
{
    int32_t d = class_vbptr_offset(ctx, from);
    // The object code is emitted twice, once for the final sum and once to load the table pointer,
    // so it must have no side effects. For an object at 1000 with its pointer at offset 8, index 2
    // reads the distance at table + 8; a distance of 24 gives 1000 + 8 + 24 = 1032.
    put_code(ctx, ir, object);
    ir_push_add_imm(ctx, ir, d);
    put_code(ctx, ir, object);
    ir_push_add_imm(ctx, ir, d);
    ir_byte(ctx, ir, ctx->target.ir_load_pointer);
    ir_push_add_imm(ctx, ir, (int64_t)index * ZK_VBASE_SLOT_SIZE);
    ir_byte(ctx, ir, ZK_IR_LOAD32);
    // The distance is a 32-bit int and has to reach pointer width before the pointer addition.
    ir_convert(ctx, ir, ZK_TC_INT, ctx->target.intptr_code);
    ir_byte(ctx, ir, ctx->target.ir_add_pointer);
}

// The object must not be null when a virtual base is on the way, as the emitted code loads the
// table pointer from it. If neither kind of path exists, the address is pushed unchanged.
void ir_push_base_address(CompileContext* ctx, ByteBuffer* ir, const ByteBuffer* object, int32_t from, int32_t to)
{
    int index = virtual_base_index(ctx, from, to);
    if (!index) {
        put_code(ctx, ir, object);
        int32_t off = 0;
        if (from != to && fixed_offset(ctx, from, to, &off, 0) && off)
            ir_push_add_imm(ctx, ir, off);
        return;
    }
    int32_t list[ZK_VBASES_MAX];
    int n = class_virtual_bases(ctx, from, list, ZK_VBASES_MAX);
    push_virtual_base(ctx, ir, object, from, index);
    int32_t inner = 0;
    // The table leads to the virtual base only; this adds the place of `to` inside it.
    if (index <= n && fixed_offset(ctx, list[index - 1], to, &inner, 0) && inner)
        ir_push_add_imm(ctx, ir, inner);
}

void ir_rebase_tail(CompileContext* ctx, ByteBuffer* code, int32_t start, int32_t* frame, int32_t from, int32_t to)
{
    if (start < 0 || start > code->length)
        return;
    ByteBuffer object = { NULL, 0, 0 };
    int32_t n = code->length - start;
    if (!ir_room(ctx, &object, n + ZK_IR_ROOM))
        return;
    // The tail is copied aside and cut off because the new code is appended to the same buffer and
    // may repeat the object code.
    memcpy(object.data, code->data + start, (size_t)n);
    object.length = n;
    code->length = start;
    if (frame && ir_has_effects(&object, 0, object.length)) {
        // An object computed with effects is computed once, into a temporary.
        put_code(ctx, code, &object);
        int32_t slot = ir_temp_slot(ctx, code, frame);
        // From here on the object is just a load from the temporary, which can be repeated without
        // running the effects again. Without a frame there is no temporary, and the code is used
        // as it stands.
        object.length = 0;
        ir_push_varref(ctx, &object, slot);
        ir_byte(ctx, &object, ctx->target.ir_load_pointer);
    }
    ir_push_base_address(ctx, code, &object, from, to);
    free(object.data);
}

bool ir_push_virtual_member(CompileContext* ctx, ByteBuffer* code, int32_t self, int32_t member)
{
    if (!class_has_virtual_bases(ctx, self) || !zk_sym_valid(ctx, member))
        return false;
    int holder = self;
    // The lookup by name also sets holder to the class where the member was found. If it finds
    // another member, or holder lies at a fixed offset, nothing is pushed and the caller has to
    // form the address.
    if (class_member_lookup(ctx, &holder, zk_sym_name(ctx, member), ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS) != member ||
        !base_is_virtual_route(ctx, self, holder))
        return false;
    ByteBuffer object = { NULL, 0, 0 };
    ir_push_object_ptr(ctx, &object, 0);
    ir_push_base_address(ctx, code, &object, self, holder);
    free(object.data);
    ir_push_add_imm(ctx, code, zk_sym(ctx, member)->address);
    return true;
}

// Needs no table, because in a complete object the places of virtual bases are constants: a
// virtual base at 16 holding `to` at 4 gives 20. Without any path the result is 0.
int32_t complete_base_offset(CompileContext* ctx, int32_t cls, int32_t to)
{
    int32_t off = 0;
    int index = virtual_base_index(ctx, cls, to);
    if (!index)
        return fixed_offset(ctx, cls, to, &off, 0) ? off : 0;
    int32_t list[ZK_VBASES_MAX];
    int n = class_virtual_bases(ctx, cls, list, ZK_VBASES_MAX);
    if (index > n)
        return 0;
    fixed_offset(ctx, list[index - 1], to, &off, 0);
    return virtual_base_complete_offset(ctx, cls, list[index - 1]) + off;
}

// Emits a block copy of size bytes at the same offset in both objects; the final pop drops the
// value the store leaves on the IR stack.
static void copy_bytes(CompileContext* ctx, ByteBuffer* ir, const ByteBuffer* from, const ByteBuffer* to, int32_t at,
                       int32_t size)
{
    put_code(ctx, ir, from);
    ir_push_add_imm(ctx, ir, at);
    ir_item32(ctx, ir, ZK_IR_STRUCT_VALUE, size);
    put_code(ctx, ir, to);
    ir_push_add_imm(ctx, ir, at);
    ir_item32(ctx, ir, ZK_IR_BLOCK_STORE, size);
    ir_byte(ctx, ir, ZK_IR_POP);
}

// The data members of the `cls` part at `at` of both objects, and those of its
// non-virtual bases, copied one by one: the table pointers stay the target's.
static void copy_fields(CompileContext* ctx, ByteBuffer* ir, int32_t cls, const ByteBuffer* from, const ByteBuffer* to,
                        int32_t at, int depth)
{
    if (!zk_sym_valid(ctx, cls) || depth > ZK_VBASE_DEPTH_MAX)
        return;
    SymbolRecord* c = zk_sym(ctx, cls);
    int32_t p = cls + ZK_SYMBOL_HEAD, stop = p + c->children_length;
    // Child records lie one after another, each as long as its children plus the fixed overhead. A
    // negative length or one that runs past the end stops the walk, and the guard bounds the
    // number of steps.
    for (int guard = 0; p + ZK_SYMBOL_OVERHEAD <= stop && guard < (1 << 20); guard++) {
        SymbolRecord* m = zk_sym(ctx, p);
        int32_t len = m->children_length + ZK_SYMBOL_OVERHEAD;
        if (m->children_length < 0 || p + len > stop)
            break;
        // Virtual bases are passed over here, since their offset depends on the complete object;
        // ir_assign_shared_object copies each of them once. Functions, static members and members
        // of size 0 are not copied either.
        if (m->kind == ZK_KIND_CLASS_BASE && !(m->flags & ZK_BASE_VIRTUAL))
            copy_fields(ctx, ir, m->type, from, to, at + m->address, depth + 1);
        else if (m->kind < ZK_KIND_CLASS_BASE && !(m->flags & (ZK_SF_FUNCTION | ZK_SF_STATIC)) && m->size > 0)
            copy_bytes(ctx, ir, from, to, at + m->address, m->size);
        p += len;
    }
}

void ir_assign_shared_object(CompileContext* ctx, ByteBuffer* ir, int32_t cls, int32_t source, int32_t target)
{
    ByteBuffer from = { NULL, 0, 0 }, to = { NULL, 0, 0 }, vfrom = { NULL, 0, 0 }, vto = { NULL, 0, 0 };
    ir_push_varref(ctx, &from, source);
    ir_byte(ctx, &from, ctx->target.ir_load_pointer);
    ir_push_varref(ctx, &to, target);
    ir_byte(ctx, &to, ctx->target.ir_load_pointer);
    copy_fields(ctx, ir, cls, &from, &to, 0, 0);
    int32_t list[ZK_VBASES_MAX];
    int n = class_virtual_bases(ctx, cls, list, ZK_VBASES_MAX);
    for (int i = 0; i < n; i++) {
        // The two buffers are reused for each virtual base, so their lengths go back to 0 first;
        // otherwise the address code of the previous base would be emitted again.
        vfrom.length = vto.length = 0;
        ir_push_base_address(ctx, &vfrom, &from, cls, list[i]);
        ir_push_base_address(ctx, &vto, &to, cls, list[i]);
        copy_fields(ctx, ir, list[i], &vfrom, &vto, 0, 0);
    }
    free(from.data);
    free(to.data);
    free(vfrom.data);
    free(vto.data);
}
