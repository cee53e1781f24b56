// Extern binding: records of symbols that a system library gives, the
// start-up code that fetches each once into a slot of its own, and the
// global allocation operators turned into calls of the run-time's malloc
// and free.
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "zklink.h"
#include "zkinternal.h"
#include "zkir.h"

enum {
    ZK_ALLOC_TAG_OFFSET = -1,          // the call item's tag, before the callee field
    ZK_ALLOC_LINE_TAG = -23,           // first tag of the two extra arguments
    ZK_ALLOC_ARG_TAG = -2,             // their last tag
    ZK_ALLOC_FILE_PAYLOAD = -11,       // the file name's address payload
    ZK_ALLOC_FN_FIELD = 7,             // u16 after the callee
    ZK_ALLOC_AREA = 9,                 // int32 argument area
    ZK_ALLOC_RESULT = 13,              // result kind
    ZK_ALLOC_STRUCT = 14,              // int32 returned struct size
    ZK_ALLOC_CLOSE = 18,               // closing tag
    ZK_ALLOC_TEST_ARGS = 3,
    ZK_ALLOC_EXTRA_ARGS = 2,
    ZK_IR_TAG_CONSTANT = 4,
    ZK_IR_TAG_WIDE = 6,
    ZK_IR_TAG_STATIC = 3,
    ZK_IR_TAG_FUNC_ADDR = 5,
    ZK_IR_TAG_ARG = 12,
    ZK_IR_TAG_CALL = 10,
    ZK_IR_TAG_OPEN = 122,
    ZK_IR_TAG_POP = 26,
    ZK_RESULT_INT = 4,
    ZK_RESULT_VOID = 11,
    ZK_ARG_POINTER = 10,
    ZK_OOM_ALLOC_DATA_REF = 86,
    ZK_OOM_STARTUP = 2905,
    ZK_OOM_EXTERN_DATA = 2906,
    ZK_NAME_TEXT = 1024,
};

ExternRecord* extern_record_add(CompileContext* ctx, int32_t symbol, int32_t library_slot)
{
    LinkState* link = link_state(ctx);
    if (!link)
        return NULL;
    if (link->extern_count % ZK_EXTERN_STEP == 0) {
        void* grown = realloc(link->externs, ((size_t)link->extern_count + ZK_EXTERN_STEP) * sizeof(ExternRecord));
        if (!grown)
            return NULL;
        link->externs = (ExternRecord*)grown;
    }
    ExternRecord* r = &link->externs[link->extern_count++];
    r->slot = -1;
    r->symbol = symbol;
    r->reserved = 0;
    r->library_slot = library_slot;
    return r;
}



static void put_arg(ByteBuffer* b)
{
    link_put8(b, ZK_IR_TAG_ARG);
    link_put8(b, ZK_ARG_POINTER);
    link_put8(b, 0);
    link_put8(b, 0);
    link_put8(b, ZK_IR_TAG_ARG);
}

// Room in the start-up code for one fetch; false (reported) when it cannot grow.
static bool startup_room(CompileContext* ctx)
{
    ByteBuffer* b = &ctx->startup_ir;
    if (b->capacity - b->length >= ZK_STARTUP_ROOM)
        return true;
    int64_t capacity = (int64_t)b->capacity + ZK_STARTUP_GROW;
    if (capacity < 2 * (int64_t)b->length)
        capacity = 2 * (int64_t)b->length;
    char* grown = capacity <= INT32_MAX ? (char*)realloc(b->data, (size_t)capacity) : NULL;
    if (!grown) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_STARTUP, 0, 0, 0, -1);
        return false;
    }
    b->data = grown;
    b->capacity = (int32_t)capacity;
    return true;
}

// Places bytes at the end of the static data as an initialised range of
// their own (the highest, so the ranges stay in ascending order); the
// offset, or -1 when memory runs out.
static int32_t data_place(CompileContext* ctx, const char* bytes, int n)
{
    if (ctx->init_data_length + n > ctx->init_data_capacity &&
        !ZK_growRealloc((void**)&ctx->init_data, ctx->init_data_length, &ctx->init_data_capacity, n, 1, ZK_CODE_PAD_STEP))
        return -1;
    if (ctx->init_range_count >= ctx->init_range_capacity &&
        !ZK_growRealloc((void**)&ctx->init_ranges, ctx->init_range_count, &ctx->init_range_capacity, 1,
                        sizeof(InitRange), ZK_LIBRARY_STEP))
        return -1;
    int32_t at = ctx->static_data_size;
    memcpy(ctx->init_data + ctx->init_data_length, bytes, (size_t)n);
    ctx->init_data_length += n;
    ctx->init_ranges[ctx->init_range_count].offset = at;
    ctx->init_ranges[ctx->init_range_count].length = n;
    ctx->init_range_count++;
    ctx->static_data_size += n;
    return at;
}

static int pointer_size(CompileContext* ctx)
{
    return ctx->target.pointer_size > 0 ? ctx->target.pointer_size : (int)sizeof(void*);
}

static void align_data(CompileContext* ctx, int n)
{
    ctx->static_data_size = (ctx->static_data_size + n - 1) / n * n;
}

// The last component of the symbol's name.
static void symbol_short_name(CompileContext* ctx, int32_t symbol, char* out, int capacity)
{
    out[0] = 0;
    if (!zk_sym_valid(ctx, symbol))
        return;
    ZK_compile_get_name_varpos(ctx, zk_sym_name(ctx, symbol), out, capacity, 0);
    const char* last = out;
    for (const char* p = out; (p = strstr(p, "::")) != NULL; p += 2)
        last = p + 2;
    if (last != out)
        memmove(out, last, strlen(last) + 1);
}

// A variable of a library module: the start-up code stores its address, the
// module's export bound as an import, into a pointer slot of its own.
static void bind_module_variable(CompileContext* ctx, ExternRecord* record)
{
    int ps = pointer_size(ctx);
    align_data(ctx, ps);
    int32_t slot = ctx->static_data_size;
    ctx->static_data_size += ps;
    ByteBuffer* b = &ctx->startup_ir;
    link_put_item(b, ZK_IR_TAG_FUNC_ADDR, record->reserved);
    link_put_item(b, ZK_IR_TAG_STATIC, slot);
    link_put8(b, ctx->target.ir_store_pointer);
    link_put8(b, ZK_IR_TAG_POP);
    record->slot = slot;
}

void bind_imported_symbol(CompileContext* ctx, ExternRecord* record)
{
    if (!record || !startup_room(ctx))
        return;
    if (record->library_slot == ZK_EXTERN_MODULE_DATA) {
        bind_module_variable(ctx, record);
        return;
    }
    int ps = pointer_size(ctx);
    char name[ZK_NAME_TEXT];
    symbol_short_name(ctx, record->symbol, name, sizeof name);
    align_data(ctx, ps);
    int32_t name_at = data_place(ctx, name, (int)strlen(name) + 1);
    if (name_at < 0) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_EXTERN_DATA, 0, 0, 0, -1);
        return;
    }
    align_data(ctx, ps);
    int32_t slot = ctx->static_data_size;
    ctx->static_data_size += ps;
    // ZK_GetProcAddress(handle, name), arguments pushed last first; the
    // result stored into the slot.
    ByteBuffer* b = &ctx->startup_ir;
    link_put8(b, ZK_IR_TAG_OPEN);
    link_put_item(b, ZK_IR_TAG_STATIC, name_at);
    put_arg(b);
    link_put_item(b, ZK_IR_TAG_STATIC, record->library_slot);
    link_put8(b, ctx->target.ir_load_pointer);
    put_arg(b);
    link_put8(b, ZK_IR_TAG_CALL);
    link_put32(b, ZK_INNER_GET_PROC);
    link_put8(b, 0), link_put8(b, 0), link_put8(b, 0);
    link_put8(b, 0xFF), link_put8(b, 0xFF);
    link_put32(b, 2 * ps);
    link_put8(b, ZK_CALL_RESULT_POINTER_FLAG);
    link_put32(b, 0);
    link_put8(b, ZK_IR_TAG_CALL);
    link_put8(b, ctx->target.ir_push_pointer_result);
    link_put_item(b, ZK_IR_TAG_STATIC, slot);
    link_put8(b, ctx->target.ir_store_pointer);
    link_put8(b, ZK_IR_TAG_POP);
    record->slot = slot;
}

int emit_alloc_call(CompileContext* ctx, char* callee, int allocate, int record_flag)
{
    bool test = ctx->settings.test_flag != 0;
    if (test) {
        callee[ZK_ALLOC_LINE_TAG] = ZK_IR_TAG_CONSTANT;
        callee[ZK_ALLOC_ARG_TAG] = ZK_IR_TAG_ARG;
        if (record_flag && ctx->main_ir.data && callee > ctx->main_ir.data &&
            callee < ctx->main_ir.data + ctx->main_ir.length) {
            int32_t at = (int32_t)(callee + ZK_ALLOC_FILE_PAYLOAD - ctx->main_ir.data);
            ZkIntList* l = &ctx->data_ref_list;
            if (l->count >= l->capacity && !ZK_growRealloc((void**)&l->data, l->count, &l->capacity, 1, 4,
                                                           ZK_RELOC_STEP))
                ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_ALLOC_DATA_REF, 0, 0, 0, -1);
            else
                l->data[l->count++] = at;
        }
    }
    int32_t id = allocate ? (test ? ZK_INNER_ZKC_MALLOC : ZK_INNER_MALLOC) : (test ? ZK_INNER_ZKC_FREE : ZK_INNER_FREE);
    int32_t area = pointer_size(ctx) * (test ? ZK_ALLOC_TEST_ARGS : 1);
    int16_t none = -1;
    int32_t zero = 0;
    callee[ZK_ALLOC_TAG_OFFSET] = ZK_IR_TAG_CALL;
    memcpy(callee, &id, 4);
    memcpy(callee + ZK_ALLOC_FN_FIELD, &none, 2);
    memcpy(callee + ZK_ALLOC_AREA, &area, 4);
    callee[ZK_ALLOC_RESULT] = (char)(allocate ? ZK_RESULT_INT : ZK_RESULT_VOID);
    memcpy(callee + ZK_ALLOC_STRUCT, &zero, 4);
    callee[ZK_ALLOC_CLOSE] = ZK_IR_TAG_CALL;
    return test ? ZK_ALLOC_EXTRA_ARGS : 0;
}

// --- Functions of system libraries the sources named -----------------------

enum {
    ZK_MAPPED_FLAT = 1,      // LoadLibraryEx's mark of a library mapped as a plain file
    ZK_MAPPED_MARKS = 3,
    ZK_EXPORT_NAME_MAX = 512,
};

// The bytes at a relative address of a library mapped as an image or as a
// plain file (through its section table); NULL outside the mapping.
static const unsigned char* mapped_at(const unsigned char* base, const IMAGE_SECTION_HEADER* sections, int count,
                                      bool flat, uint32_t image_size, uint32_t rva, uint32_t need)
{
    if (!flat)
        return (uint64_t)rva + need <= image_size ? base + rva : NULL;
    for (int i = 0; i < count; i++) {
        const IMAGE_SECTION_HEADER* s = &sections[i];
        uint32_t size = s->SizeOfRawData > s->Misc.VirtualSize ? s->SizeOfRawData : s->Misc.VirtualSize;
        if (rva >= s->VirtualAddress && (uint64_t)rva + need <= (uint64_t)s->VirtualAddress + size &&
            (uint64_t)rva - s->VirtualAddress + need <= s->SizeOfRawData)
            return base + s->PointerToRawData + (rva - s->VirtualAddress);
    }
    return NULL;
}

// True when a library mapped at compile time (as data, never run) exports the name;
// only libraries of this build's processor count.
static bool mapped_library_exports(void* handle, const char* name)
{
    uintptr_t h = (uintptr_t)handle;
    bool flat = (h & ZK_MAPPED_MARKS) == ZK_MAPPED_FLAT;
    const unsigned char* base = (const unsigned char*)(h & ~(uintptr_t)ZK_MAPPED_MARKS);
    if (!base)
        return false;
    MEMORY_BASIC_INFORMATION mi;
    if (!VirtualQuery(base, &mi, sizeof mi) || mi.RegionSize < sizeof(IMAGE_DOS_HEADER))
        return false;
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)base;
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0 || dos->e_lfanew > 0x10000)
        return false;
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC ||
        nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_EXPORT)
        return false;
    const IMAGE_DATA_DIRECTORY* dir = &nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
    int count = nt->FileHeader.NumberOfSections;
    uint32_t size = nt->OptionalHeader.SizeOfImage;
    const IMAGE_EXPORT_DIRECTORY* ex = (const IMAGE_EXPORT_DIRECTORY*)mapped_at(
        base, sections, count, flat, size, dir->VirtualAddress, sizeof(IMAGE_EXPORT_DIRECTORY));
    if (!dir->VirtualAddress || !ex || ex->NumberOfNames > 0x100000)
        return false;
    const uint32_t* names = (const uint32_t*)mapped_at(base, sections, count, flat, size, ex->AddressOfNames,
                                                       4 * ex->NumberOfNames);
    if (!names)
        return false;
    size_t n = strlen(name);
    for (uint32_t i = 0; i < ex->NumberOfNames; i++) {
        const char* e = (const char*)mapped_at(base, sections, count, flat, size, names[i], (uint32_t)n + 1);
        if (e && memcmp(e, name, n + 1) == 0)
            return true;
    }
    return false;
}

// The extern record made for a symbol before, or NULL.
static ExternRecord* known_extern_record(CompileContext* ctx, int32_t symbol)
{
    LinkState* link = link_state(ctx);
    for (int i = 0; link && i < link->extern_count; i++)
        if (link->externs[i].symbol == symbol)
            return &link->externs[i];
    return NULL;
}

// The extern record of a symbol, made for the library whose handle word is at slot.
static ExternRecord* extern_record_of(CompileContext* ctx, int32_t symbol, int32_t library_slot)
{
    if (!link_state(ctx))
        return NULL;
    if (ExternRecord* r = known_extern_record(ctx, symbol))
        return r;
    return extern_record_add(ctx, symbol, library_slot);
}

// The extern record of the symbol that a definition-reference payload names,
// when no source defines it, it is no inner function and no library module
// gives it, and a system library named by the sources exports it; NULL
// otherwise.
static ExternRecord* system_symbol_record(CompileContext* ctx, int32_t payload, bool function)
{
    if (payload < 0 || !(payload & (int32_t)ZK_DEFPOS_REFERENCE))
        return NULL;
    int32_t at = payload & ~(int32_t)ZK_DEFPOS_REFERENCE;
    if (!ctx->def_refs.data || (int64_t)at + ZK_DEFREF_MIN_SIZE > ctx->def_refs.length)
        return NULL;
    const char* rec = ctx->def_refs.data + at;
    if (rec[ZK_DEFREF_COPY_FLAG] || zk_ir_read32(rec + ZK_DEFREF_ADDEND) != 0)
        return NULL;
    int32_t s = zk_ir_read32(rec + ZK_DEFREF_SYMBOL);
    if (!zk_sym_valid(ctx, s) || zk_sym(ctx, s)->address != -1)
        return NULL;
    if (function != ((zk_sym(ctx, s)->flags & ZK_SF_FUNCTION) != 0))
        return NULL;
    int32_t id = zk_sym_name(ctx, s);
    uint16_t row_plus_one = 0;
    if (name_hash_id(ctx, id))
        memcpy(&row_plus_one, (const char*)ctx->name_hash + id + ZK_HASH_ID_INNER_ROW, 2);
    if (row_plus_one)
        return NULL;  // an inner function of the run-time
    // A library module that exports it comes first: a function is called by its import,
    // a variable is reached through a slot that holds its address.
    if (function) {
        int32_t import = library_import_of_symbol(ctx, s);
        if (import) {
            zk_sym(ctx, s)->address = import;
            return NULL;
        }
    } else if (ExternRecord* known = known_extern_record(ctx, s)) {
        return known;
    } else if (int32_t import = library_import_of_symbol(ctx, s)) {
        ExternRecord* r = extern_record_add(ctx, s, ZK_EXTERN_MODULE_DATA);
        if (r)
            r->reserved = import;
        return r;
    }
    char name[ZK_EXPORT_NAME_MAX];
    symbol_short_name(ctx, s, name, sizeof name);
    LibraryRecord* libs = (LibraryRecord*)ctx->library_records;
    for (int k = 0; k < ctx->library_record_count; k++) {
        LibraryRecord* lib = &libs[k];
        if (!lib->native_handle || lib->handle_slot < 0 || !mapped_library_exports(lib->native_handle, name))
            continue;
        return extern_record_of(ctx, s, lib->handle_slot);
    }
    return NULL;
}

int extern_operand_bind(CompileContext* ctx, uint8_t* payload, int record_flag, int32_t offset, ExternRecord* record)
{
    (void)record_flag;
    if (!record)
        return 1;
    if (record->slot < 0)
        bind_imported_symbol(ctx, record);
    if (record->slot < 0)
        return 1;
    uint8_t* item = payload - ZK_IR_PAYLOAD;
    if (item[0] == ZK_IR_CALL) {
        // The call item becomes the slot's address, a pointer load and a call through
        // it; the call's tail stays where it is.
        item[0] = ZK_IR_TAG_STATIC;
        memcpy(item + 1, &record->slot, 4);
        item[5] = ZK_IR_TAG_STATIC;
        item[6] = (uint8_t)ctx->target.ir_load_pointer;
        item[7] = ZK_IR_CALL_INDIRECT;
        item[ZK_IR_LEN_CALL - 1] = ZK_IR_CALL_INDIRECT;
        return 0;
    }
    if (item[0] != ZK_IR_FUNC_ADDR && item[0] != ZK_IR_STATIC)
        return 1;
    // An address taken as a value: the value held in the slot, an address item of the
    // static data whose offset is final (item 8) with the load mark.
    int32_t at = ctx->constant_area_used + record->slot + (offset > 0 ? offset : 0);
    int32_t loaded = (int32_t)((uint32_t)at | ZK_IR_ADDRESS_LOAD);
    item[0] = item[ZK_IR_LEN_WORD - 1] = ZK_IR_STRING;
    memcpy(payload, &loaded, 4);
    return 0;
}

// Binds the calls and values of system-library symbols in a stretch of IR.
static void bind_system_items(CompileContext* ctx, uint8_t* ir, int32_t length)
{
    for (int32_t x = 0; x < length;) {
        int32_t n = zk_ir_item_length(ir + x, length - x);
        if (n <= 0)
            break;
        bool call = ir[x] == ZK_IR_CALL && n == ZK_IR_LEN_CALL;
        bool address = (ir[x] == ZK_IR_FUNC_ADDR || ir[x] == ZK_IR_STATIC) && n == ZK_IR_LEN_WORD;
        if (call || address) {
            uint8_t* payload = ir + x + ZK_IR_PAYLOAD;
            int32_t v;
            memcpy(&v, payload, 4);
            ExternRecord* r = system_symbol_record(ctx, v, call || ir[x] == ZK_IR_FUNC_ADDR);
            if (r)
                extern_operand_bind(ctx, payload, 0, -1, r);
        }
        x += n;
    }
}

// The extern record of a library module's variable that a data fixup's value names
// (a definition reference of a symbol that no source defines), with its addend; NULL otherwise.
static ExternRecord* module_variable_of(CompileContext* ctx, int32_t value, int32_t* addend)
{
    if (value < 0 || !(value & (int32_t)ZK_DEFPOS_REFERENCE))
        return NULL;
    int32_t at = value & ~(int32_t)ZK_DEFPOS_REFERENCE;
    if (!ctx->def_refs.data || (int64_t)at + ZK_DEFREF_MIN_SIZE > ctx->def_refs.length)
        return NULL;
    const char* rec = ctx->def_refs.data + at;
    int32_t s = zk_ir_read32(rec + ZK_DEFREF_SYMBOL);
    if (rec[ZK_DEFREF_COPY_FLAG] || !zk_sym_valid(ctx, s) || zk_sym(ctx, s)->address != -1 ||
        (zk_sym(ctx, s)->flags & ZK_SF_FUNCTION))
        return NULL;
    *addend = zk_ir_read32(rec + ZK_DEFREF_ADDEND);
    if (ExternRecord* known = known_extern_record(ctx, s))
        return known->library_slot == ZK_EXTERN_MODULE_DATA ? known : NULL;
    int32_t import = library_import_of_symbol(ctx, s);
    ExternRecord* r = import ? extern_record_add(ctx, s, ZK_EXTERN_MODULE_DATA) : NULL;
    if (r)
        r->reserved = import;
    return r;
}

// The static-data offset of the initialised byte at p, or -1.
static int32_t init_byte_offset(CompileContext* ctx, uint32_t p)
{
    uint32_t start = 0;
    for (int r = 0; r < ctx->init_range_count; r++) {
        uint32_t n = (uint32_t)ctx->init_ranges[r].length;
        if (p >= start && p < start + n)
            return ctx->init_ranges[r].offset + (int32_t)(p - start);
        start += n;
    }
    return -1;
}

// A static address of a library module's variable (static int *p = &shared;) is not known
// before the module is bound: the start-up code stores it, from the variable's slot, and the
// data fixup is dropped.
static void bind_module_data_fixups(CompileContext* ctx)
{
    int kept = 0;
    for (int i = 0; i < ctx->data_fixup_count; i++) {
        DataFixup d = ctx->data_fixups[i];
        int32_t addend = 0;
        ExternRecord* r = (d.position & ZK_DFIX_DATA) && !(d.position & ZK_DFIX_FUNCTION) &&
                                  d.size == pointer_size(ctx)
                              ? module_variable_of(ctx, d.value, &addend) : NULL;
        int32_t target = r ? init_byte_offset(ctx, d.position & ZK_DFIX_POSITION) : -1;
        if (r && r->slot < 0)
            bind_imported_symbol(ctx, r);
        if (!r || target < 0 || r->slot < 0 || !startup_room(ctx)) {
            ctx->data_fixups[kept++] = d;
            continue;
        }
        ByteBuffer* b = &ctx->startup_ir;
        link_put_item(b, ZK_IR_TAG_STATIC, r->slot);
        link_put8(b, ctx->target.ir_load_pointer);
        if (addend) {
            if (pointer_size(ctx) == 8) {
                link_put8(b, ZK_IR_TAG_WIDE);
                int64_t wide = addend;
                memcpy(b->data + b->length, &wide, 8);
                b->length += 8;
                link_put8(b, ZK_IR_TAG_WIDE);
            } else {
                link_put_item(b, ZK_IR_TAG_CONSTANT, addend);
            }
            link_put8(b, ctx->target.ir_add_pointer);
        }
        link_put_item(b, ZK_IR_TAG_STATIC, target);
        link_put8(b, ctx->target.ir_store_pointer);
        link_put8(b, ZK_IR_TAG_POP);
    }
    ctx->data_fixup_count = kept;
}

void extern_bind_system_calls(CompileContext* ctx)
{
    bind_module_data_fixups(ctx);
    bool any = false;
    LibraryRecord* libs = (LibraryRecord*)ctx->library_records;
    for (int k = 0; k < ctx->library_record_count; k++)
        any = any || libs[k].native_handle || libs[k].exports;
    if (!any || !ctx->main_ir.data)
        return;
    for (int i = 0; i < ctx->function_record_count; i++) {
        FunctionRecord* f = &ctx->function_records[i];
        if (f->ir_start < 0 || (int64_t)f->ir_start + f->ir_length > ctx->main_ir.length)
            continue;
        bind_system_items(ctx, (uint8_t*)ctx->main_ir.data + f->ir_start, f->ir_length);
    }
    // Static initialisers run in the start-up function after the fetches.
    if (ctx->static_init_ir.data)
        bind_system_items(ctx, (uint8_t*)ctx->static_init_ir.data, ctx->static_init_ir.length);
}
