// Placing an image in executable memory and binding it: pieces, relocations,
// inner-function and import fixups, constant blocks; unloading dependencies.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zkimage.h"
#include "run_environment.h"
#include "zklibrary.h"
#include "zkinternal.h"
#include "innerfunc.h"

// Lays a program and the modules it depends on into one executable block and turns stored offsets
// into addresses. ZK_run_set_code_ptr drives this: module_resolve_deps builds the ModuleEntry
// list, the block is divided up, modules are bound and their entry code called, and the program is
// bound last. Program and modules alike pass through image_bind, which places and relocates bytes,
// patches code fields, then attaches constant blocks. Import records carry indexes into the list,
// so it must be complete, with code bases set, before the first binding. module_list_unload later
// runs the modules' exit code and frees the list.
static bool range_in(int64_t offset, int64_t length, int64_t limit)
{
    // The sum is taken in 64 bits, so two 32-bit values cannot wrap past the limit. With a limit
    // of 100, offset 96 and length 4 pass, while offset 97 and length 4 fail.
    return offset >= 0 && length >= 0 && offset + length <= limit;
}

// Goes through memcpy because slots and record fields may lie at any alignment.
static int32_t read32(const char* p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

static void write32(char* p, uint32_t v) { memcpy(p, &v, 4); }
static void write64(char* p, uint64_t v) { memcpy(p, &v, 8); }

// The reporter of an import that no loaded module gives: a z.mem line and
// the question; non-zero when the user declined.
static int import_unresolved(const char* source, const char* module, const char* function, int length)
{
    char name[ZK_PATH_MAX];
    // The record length bounds the name, so the precision cuts it there and makes a terminated
    // string for the messages.
    snprintf(name, sizeof name, "%.*s", length, function);
    printf("%s - %d -- %s: %s not found\n", ZK_IMAGE_SOURCE_NAME, __LINE__, module && *module ? module : "unknown",
           name);
    fflush(stdout);
    return report_missing_function(source, module && *module ? module : "unknown", name);
}

// The ImportRecord at offset of the blob: {short R; short module; int ref; int hash; name}.
static bool import_record(const char* imports, int imports_length, int32_t offset, int16_t* r, int16_t* module,
                          uint32_t* hash)
{
    // On a null blob or a head that does not fit, the outputs stay unset, so callers may use them
    // only after a true result.
    if (!imports || !range_in(offset, ZK_IMPORT_HEAD, imports_length))
        return false;
    memcpy(r, imports + offset, 2);
    memcpy(module, imports + offset + 2, 2);
    memcpy(hash, imports + offset + 8, 4);
    // r counts the whole record, head included. The lower bound keeps r - ZK_IMPORT_HEAD, which
    // callers use as the name length, from going negative.
    return *r >= ZK_IMPORT_HEAD && range_in(offset, *r, imports_length);
}

// Lets a binder that got no address tell a damaged offset, which fails the binding, from a
// well-formed record whose export is absent, which goes to the reporter.
static bool valid_import(const char* imports, int imports_length, int32_t offset)
{
    int16_t r, module;
    uint32_t hash;
    return import_record(imports, imports_length, offset, &r, &module, &hash);
}

// The absolute address of the export that an ImportRecord names, or NULL.
static char* import_address(const char* imports, int imports_length, int32_t offset, ModuleEntry* list, int count)
{
    int16_t r, module;
    uint32_t hash;
    // The index -1 that imports_map_modules writes for an unlisted module ends here as "not
    // found".
    if (!import_record(imports, imports_length, offset, &r, &module, &hash) || module < 0 || module >= count)
        return NULL;
    ModuleEntry* m = &list[module];
    if (!m->export_table || !m->code_base)
        return NULL;
    const char* name = imports + offset + ZK_IMPORT_HEAD;
    int name_length = r - ZK_IMPORT_HEAD;
    // Export records lie back to back, each {short length; int hash; int code offset; name}, and
    // are searched in order.
    for (int64_t at = 0; at + ZK_EXPORT_HEAD <= m->export_table_length;) {
        uint16_t e;
        uint32_t h;
        int32_t code;
        memcpy(&e, m->export_table + at, 2);
        memcpy(&h, m->export_table + at + 2, 4);
        memcpy(&code, m->export_table + at + 6, 4);
        // A length below the head could stall or misalign the walk, and one past the table would
        // read outside it, so either ends the search.
        if (e < ZK_EXPORT_HEAD || at + e > m->export_table_length)
            return NULL;
        // The import head has one more short than the export head, so equal name lengths give
        // lengths that differ by 2: a 5-byte name makes r 17 and e 15. The hash is compared first,
        // and the bytes settle it.
        if (h == hash && e == r - 2 && memcmp(m->export_table + at + ZK_EXPORT_HEAD, name, name_length) == 0)
            return code >= 0 && code < m->header->memory_size ? m->code_base + code : NULL;
        at += e;
    }
    return NULL;
}

// Reports the ImportRecord at offset of the blob; the reporter's answer.
static int report_import(const char* imports, int imports_length, int32_t offset, ModuleEntry* list, int count,
                         ZkMissingReporter reporter)
{
    const char* name = "?";
    int n = 1;
    const char* module = "unknown";
    int16_t r, index;
    uint32_t hash;
    // If the record cannot be read, the placeholders above remain. A readable record with index -1
    // still gives the function name, with the module as "unknown".
    if (import_record(imports, imports_length, offset, &r, &index, &hash)) {
        name = imports + offset + ZK_IMPORT_HEAD;
        n = r - ZK_IMPORT_HEAD;
        if (index >= 0 && index < count)
            module = list[index].name;
    }
    return (reporter ? reporter : import_unresolved)(NULL, module, name, n);
}

// The slot holds an offset from the start of the image; adding the base makes it an address, so
// 0x40 with base 0x10000 becomes 0x10040. Unsigned arithmetic keeps a wrap well defined.
static void add_base(char* slot, intptr_t base, int width)
{
    if (width == 8) {
        uint64_t v;
        memcpy(&v, slot, 8);
        write64(slot, v + (uint64_t)base);
    } else {
        write32(slot, (uint32_t)read32(slot) + (uint32_t)base);
    }
}

// Fills the memory first and then relocates it, since the slots to adjust arrive with the copied
// bytes. Returns 0 on success, 1 for data out of range, or the reporter's own non-zero answer, so
// callers must treat every non-zero value as failure.
int image_relocate(char* code_base, const char* source, int code_length, int memory_size, const PieceEntry* pieces,
                   int piece_count, const char* piece_bytes, const int32_t* relocs, int reloc_count,
                   int pointer_width, const char* imports, int imports_length, ModuleEntry* list,
                   int list_count, ZkMissingReporter reporter, intptr_t base)
{
    if (code_length < 0 || code_length > memory_size)
        return 1;
    // bind_module passes no source: the code of a module comes in with the pieces below.
    if (source)
        memcpy(code_base, source, code_length);
    // Whatever no piece covers beyond the code must read as zero.
    memset(code_base + code_length, 0, memory_size - code_length);
    const char* from = piece_bytes;
    for (int i = 0; i < piece_count; i++) {
        if (!range_in(pieces[i].offset, pieces[i].length, memory_size))
            return 1;
        // The pieces' bytes are packed back to back in piece_bytes, whatever their target offsets:
        // after lengths 100 and 40, the third piece is read from byte 140.
        memcpy(code_base + pieces[i].offset, from, pieces[i].length);
        from += pieces[i].length;
    }
    // A base of -1 means the place where the bytes really are. Another value relocates for that
    // address while still writing at code_base.
    if (base == -1)
        base = (intptr_t)code_base;
    int width = pointer_width == 64 ? 8 : 4;
    for (int i = 0; i < reloc_count; i++) {
        int32_t v = relocs[i];
        // A run takes two entries: the flagged count, then the offset of the first slot. Count 3
        // and offset 0x100 with 8-byte slots adjust 0x100, 0x108 and 0x110. Slots in a run only
        // get the base added; import references are recognised in single entries alone.
        if (v & ZK_RELOC_RUN) {
            int64_t k = v & ZK_LOW31;
            if (i + 1 >= reloc_count || !range_in(relocs[i + 1], k * width, memory_size))
                return 1;
            char* slot = code_base + relocs[i + 1];
            for (int64_t j = 0; j < k; j++)
                add_base(slot + j * width, base, width);
            // Steps over the offset entry, which would otherwise be taken for a relocation of its
            // own.
            i++;
            continue;
        }
        if (!range_in(v, width, memory_size))
            return 1;
        char* slot = code_base + v;
        // The import flag and the record offset sit in the low four bytes, even when the slot is
        // eight bytes wide.
        int32_t content = read32(slot);
        if (content & ZK_RELOC_IMPORT) {
            char* address = import_address(imports, imports_length, content & ZK_LOW31, list, list_count);
            if (address) {
                if (width == 8)
                    write64(slot, (uint64_t)(uintptr_t)address);
                else
                    write32(slot, (uint32_t)(uintptr_t)address);
                continue;
            }
            if (!valid_import(imports, imports_length, content & ZK_LOW31))
                return 1;
            int answer = report_import(imports, imports_length, content & ZK_LOW31, list, list_count, reporter);
            if (answer)
                return answer;
            // Going on without it: the slot holds a null pointer, not an import reference.
            if (width == 8)
                write64(slot, 0);
            else
                write32(slot, 0);
            continue;
        }
        add_base(slot, base, width);
    }
    return 0;
}

// A constant block as the library loader takes it: {length word; bytes}.
static void* copy_constant_block(int32_t word, const char* bytes)
{
    // The mask gives the byte count, while the stored word keeps its remaining bit for whoever
    // reads the block.
    size_t n = (size_t)(word & ZK_LOW31);
    char* copy = (char*)malloc(4 + n);
    if (!copy)
        return NULL;
    memcpy(copy, &word, 4);
    memcpy(copy + 4, bytes, n);
    return copy;
}

// The counted form of the constant blocks.
struct ConstantRecord {
    int32_t word;
    int32_t offset;
    // The 64-bit member keeps the record at 16 bytes when pointers are 32 bits wide;
    // bind_constants reads the caller's array in place and depends on that layout.
    union {
        const char* bytes;
        int64_t pad;
    };
};
static_assert(sizeof(ConstantRecord) == 16, "ConstantRecord size");

// Takes two forms of input: a negative count means a packed stream ended by a zero word, as
// bind_module passes it, and any other count means an array of ConstantRecord. Each block is
// copied to the heap, so the input may be released afterwards.
static int bind_constants(char* code_base, int memory_size, const char* constants, int constant_count)
{
    if (!constants)
        return 0;
    // This is a size in bytes: a constant's slot is three pointers, 24 bytes in a 64-bit build.
    // Only the third pointer is set here, but the whole slot must fit.
    const int slot_words = 3 * (int)sizeof(void*);
    if (constant_count < 0) {
        for (const char* at = constants;; ) {
            int32_t word = read32(at);
            if (word == 0)
                break;
            int32_t offset = read32(at + 4);
            if (!range_in(offset, slot_words, memory_size))
                return 1;
            void* copy = copy_constant_block(word, at + ZK_CONSTANT_HEAD);
            memcpy(code_base + offset + 2 * sizeof(void*), &copy, sizeof copy);
            // The length must be masked as it was for the copy, or the flag bit would throw off
            // the position of the next record.
            at += ZK_CONSTANT_HEAD + (word & ZK_LOW31);
        }
        return 0;
    }
    const ConstantRecord* records = (const ConstantRecord*)constants;
    for (int i = 0; i < constant_count; i++) {
        if (!records[i].bytes)
            continue;
        if (!range_in(records[i].offset, slot_words, memory_size))
            return 1;
        void* copy = copy_constant_block(records[i].word, records[i].bytes);
        memcpy(code_base + records[i].offset + 2 * sizeof(void*), &copy, sizeof copy);
    }
    return 0;
}

// Patches the fields inside the code that refer to exports or inner functions. The content of a
// field says which: with the import flag it is an ImportRecord offset, otherwise an inner function
// number. Bounds are taken against the code length, since these fields belong to instructions.
static int bind_fixups(char* code_base, int code_length, const int32_t* fixups, int fixup_count,
                       const char* imports, int imports_length, ModuleEntry* list, int list_count)
{
    for (int i = 0; i < fixup_count; i++) {
        int32_t v = fixups[i];
#if defined(_WIN64)
        if (v & ZK_FIXUP_ABSOLUTE)
            return 1;
#endif
        int32_t at = v & ZK_LOW31;
        if (!range_in(at, 4, code_length))
            return 1;
        char* field = code_base + at;
        int32_t content = read32(field);
        if (content & ZK_FIXUP_IMPORT) {
            char* address = import_address(imports, imports_length, content & ZK_LOW31, list, list_count);
            if (address) {
                // The displacement counts from the end of the four-byte field: a field at 0x1000
                // with its target at 0x1500 gets 0x4FC. It fits in 32 bits because
                // ZK_run_set_code_ptr keeps program and modules in one block of at most INT32_MAX
                // bytes.
                write32(field, (uint32_t)(address - (field + 4)));
                continue;
            }
            // An offset that names no ImportRecord is damage, not a question.
            if (!valid_import(imports, imports_length, content & ZK_LOW31))
                return 1;
            // A non-zero answer means the user declined, and the whole process ends here instead
            // of returning an error.
            if (report_import(imports, imports_length, content & ZK_LOW31, list, list_count, NULL))
                exit(ZK_EXIT_NOT_STARTED);
            // A call left unbound would jump anywhere: the binding stops.
            return 1;
        }
        void* fn = ZK_get_a_innerfunc(content);
        if (!fn) {
            // Past the built-in rows the function comes from zkfunc.cpp: say so.
            bool second = content >= ZK_INNER_ID_BASE && content - ZK_INNER_ID_BASE >= innerfunc_table.count;
            printf("%s - %d -- inner function %d not found%s\n", ZK_IMAGE_SOURCE_NAME, __LINE__, content,
                   second && !innerfunc_table2 ? " (its library source zkfunc.cpp could not be loaded)" : "");
            fflush(stdout);
            return 1;
        }
#if defined(_WIN64)
        // An inner function takes a full 8-byte address in this build, so the four bytes checked
        // above are not enough.
        if (!range_in(at, 8, code_length))
            return 1;
        write64(field, (uint64_t)fn);
#else
        // The flag selects the plain address; without it the field gets a displacement from its
        // own end, as for an import.
        if (v & ZK_FIXUP_ABSOLUTE)
            write32(field, (uint32_t)fn);
        else
            write32(field, (uint32_t)fn - (uint32_t)(field + 4));
#endif
    }
    return 0;
}

// The order matters: relocation copies the bytes in, so fields patched or constants attached
// earlier would be overwritten. The piece table stands at the very start of body. After a failure
// the memory may be partly bound and must not be run.
int image_bind(char* code_base, const char* source, int code_length, int memory_size, const char* body,
               int piece_count, const char* piece_bytes, const int32_t* relocs, int reloc_count,
               const int32_t* fixups, int fixup_count, const char* constants, int constant_count,
               int pointer_width, const char* imports, int imports_length, ModuleEntry* list, int list_count)
{
    if (image_relocate(code_base, source, code_length, memory_size, (const PieceEntry*)body, piece_count,
                       piece_bytes, relocs, reloc_count, pointer_width, imports, imports_length, list, list_count,
                       NULL, -1))
        return 1;
    if (bind_fixups(code_base, code_length, fixups, fixup_count, imports, imports_length, list, list_count))
        return 1;
    if (bind_constants(code_base, memory_size, constants, constant_count))
        return 1;
    // The code was written as data, so the processor must drop any stale instructions before it is
    // called.
    FlushInstructionCache(GetCurrentProcess(), code_base, memory_size);
    return 0;
}

// Adds the rounding amount and then clears the low bits, which works only while ZK_CODE_BASE_ALIGN
// is a power of two. With an alignment of 16, a sum of 0x1237 gives 0x1230. The space skipped
// comes out of the ZK_MODULE_RESERVE bytes that each image is given.
static char* module_code_base(char* module_memory)
{
    return (char*)(((uintptr_t)module_memory + ZK_MODULE_ROUND) & ~(uintptr_t)(ZK_CODE_BASE_ALIGN - 1));
}

// The line comes from the caller, so the message points to the place that rejected the module.
static void module_left_out(int line, const char* name, const char* why)
{
    printf("%s - %d -- module %s: %s\n", ZK_IMAGE_SOURCE_NAME, line, name, why);
    fflush(stdout);
}

// The unpacked body of a sound image, or NULL after saying what is wrong;
// *owned when it was unpacked into a block of its own.
static const char* sound_body(const ImageHeader* h, int offset, int length, char** owned, int* body_length)
{
    *owned = NULL;
    const char* stored = (const char*)h + ZK_IMAGE_HEADER_SIZE;
    if (h->cpu_code != ZK_BUILD_CPU || h->pointer_width != ZK_BUILD_POINTER_WIDTH)
        return NULL;
    if (image_layout_check(h, offset, length))
        return NULL;
    const char* body = stored;
    *body_length = h->body_length;
    if (h->body_compressed) {
        *body_length = ZK_uncompress(owned, stored, h->body_length);
        if (*body_length <= 0 || !*owned) {
            free(*owned);
            *owned = NULL;
            return NULL;
        }
        body = *owned;
    }
    const char* first;
    // An empty first piece is refused because bind_module takes that piece's length as the code
    // length. The module references are looked up from the stored bytes, not the unpacked body, so
    // they are found the same way in compressed images.
    if (image_body_check(h, body, *body_length) || ((const PieceEntry*)body)[0].length == 0 ||
        image_module_refs(h, stored, (int64_t)length - offset - ZK_IMAGE_HEADER_SIZE, &first)) {
        free(*owned);
        *owned = NULL;
        return NULL;
    }
    return body;
}

// Length and hash weed out most entries cheaply; the comparison without case decides. The length
// excludes the terminator.
static ModuleEntry* find_module(ModuleEntry* list, int count, const char* name, int length, int32_t hash)
{
    for (int i = 0; i < count; i++)
        if (list[i].name_hash == hash && list[i].name_length == length && _strnicmp(list[i].name, name, length) == 0)
            return &list[i];
    return NULL;
}

// The last '/' or '\\' of a path, or NULL.
static const char* last_separator(const char* path)
{
    const char* at = NULL;
    for (const char* p = path; *p; p++)
        if (*p == '/' || *p == '\\')
            at = p;
    return at;
}

// The image of a reference record: embedded in the referring image, or
// loaded by name (owned).
static const char* reference_image(const char* record, const char* name, const char* stored, int* length, bool* owned)
{
    int32_t at, n;
    memcpy(&at, record + ZK_MODULE_REF_IMAGE_OFFSET, 4);
    memcpy(&n, record + ZK_MODULE_REF_IMAGE_LENGTH, 4);
    *owned = false;
    // A non-zero length marks an embedded image, which lives inside the referring one and must not
    // be freed separately.
    if (n != 0) {
        *length = n;
        return stored + at;
    }
    intptr_t loaded_length = 0;
    const char* image = (const char*)module_load(NULL, ZK_MODULE_LOAD_ONLY, name, 0, (void**)&loaded_length, 0);
    // A program shipped away from where it was built finds the module by
    // its file name: in the work directory, then beside the library.
    const char* base = last_separator(name);
    if (!image && base) {
        loaded_length = 0;
        image = (const char*)module_load(NULL, ZK_MODULE_LOAD_ONLY, base + 1, 0, (void**)&loaded_length, 0);
    }
    *length = (int)loaded_length;
    *owned = image != NULL;
    return image;
}

// The length counts the name with its terminator, not the head: an 8-character name has length 9,
// and the next record starts 9 bytes after the head.
static const char* next_reference(const char* record)
{
    int16_t len;
    memcpy(&len, record, 2);
    return record + ZK_SOURCE_RECORD_HEAD + len;
}

// Lists the modules that the reference records name and the program imports
// from, each once (names compared without regard to case, which also stops
// a library that names itself); recurses into each new module's own
// references. -1 when the list cannot grow.
static int module_resolve_deps(ModuleEntry** list, int* count, int64_t* total, const char* first, int ref_count,
                               const char* stored, bool recurse)
{
    const char* record = first;
    for (int i = 0; i < ref_count; i++, record = next_reference(record)) {
        if (!((unsigned char)record[2] & ZK_SOURCE_ENTERED_TWICE))
            continue;
        int16_t len;
        memcpy(&len, record, 2);
        const char* name = record + ZK_SOURCE_RECORD_HEAD;
        int name_length = len - 1;
        int32_t hash = (int32_t)ZK_hash_valueCap(name, name_length);
        if (find_module(*list, *count, name, name_length, hash))
            continue;
        // The list has room for a multiple of the step, so it is full exactly when the count
        // reaches one; the first pass, at count 0, allocates it.
        if (*count % ZK_MODULE_LIST_STEP == 0) {
            void* grown = realloc(*list, (*count + ZK_MODULE_LIST_STEP) * sizeof(ModuleEntry));
            if (!grown)
                return -1;
            *list = (ModuleEntry*)grown;
        }
        int image_length = 0;
        bool owned = false;
        const char* image = reference_image(record, name, stored, &image_length, &owned);
        int offset = 0;
        const ImageHeader* h = image ? ZK_get_exe_head(image, image_length, &offset) : NULL;
        char* unpacked = NULL;
        int body_length = 0;
        const char* body = h ? sound_body(h, offset, image_length, &unpacked, &body_length) : NULL;
        if (!body) {
            if (owned)
                free((void*)image);
            module_left_out(__LINE__, name, image ? "not a sound module image of this processor" : "not found");
            char text[ZK_PATH_MAX];
            snprintf(text, sizeof text, "%.*s", name_length, name);
            module_load_failed(text, "unknown", 1);
            // Without a refusal the module is merely left out, and imports from it are reported
            // one by one during binding.
            if (zk_declined_count)
                exit(ZK_EXIT_NOT_STARTED);
            continue;
        }
        ModuleEntry* m = &(*list)[*count];
        memset(m, 0, sizeof *m);
        m->image = image;
        m->header = h;
        // The name is borrowed from the referring image's record, so that image must outlive the
        // use of the list.
        m->name = name;
        m->image_length = image_length;
        m->flags = owned ? ZK_MODULE_OWNS_IMAGE : 0;
        m->name_hash = hash;
        m->name_length = name_length;
        m->export_table_length = h->exports_length;
        // The exports must stay readable until all modules and the program are bound, but the
        // unpacked body is dropped now, so they are copied out. If there is no copy, the zero
        // length makes the table empty.
        if (unpacked) {
            char* copy = h->exports_length > 0 ? (char*)malloc(h->exports_length) : NULL;
            if (copy) {
                memcpy(copy, body + h->exports_offset, h->exports_length);
                m->flags |= ZK_MODULE_OWNS_EXPORTS;
            } else {
                m->export_table_length = 0;
            }
            m->export_table = copy;
            free(unpacked);
        } else {
            m->export_table = body + h->exports_offset;
        }
        // Offsets count from the start of the modules' area: sizes 0x1000 and 0x2000 give 0 and
        // 0x1000 + ZK_MODULE_RESERVE. The total stays in 64 bits, and ZK_run_set_code_ptr refuses
        // an oversized one before these offsets are used.
        m->memory_offset = (int32_t)*total;
        *total += (int64_t)h->memory_size + ZK_MODULE_RESERVE;
        (*count)++;
        // The entry is already counted, so modules that refer to each other end the recursion. The
        // nested call may move the list, which makes m invalid afterwards; h still holds, as it
        // points into the image.
        if (recurse) {
            const char* own_first;
            const char* own_stored = (const char*)h + ZK_IMAGE_HEADER_SIZE;
            image_module_refs(h, own_stored, (int64_t)image_length - offset - ZK_IMAGE_HEADER_SIZE, &own_first);
            if (module_resolve_deps(list, count, total, own_first, h->module_count, own_stored, true) < 0)
                return -1;
        }
    }
    return 0;
}

// Sets the module index of each ImportRecord from the reference record it
// names; a record whose module is not listed gets -1, which binds to nothing.
static void imports_map_modules(char* imports, int imports_length, ModuleEntry* list, int count, const char* first,
                                int ref_count)
{
    int32_t previous_ref = -1;
    int16_t previous_index = -1;
    for (int64_t at = 0; at + ZK_IMPORT_HEAD <= imports_length;) {
        int16_t r;
        int32_t ref;
        memcpy(&r, imports + at, 2);
        memcpy(&ref, imports + at + 4, 4);
        if (r < ZK_IMPORT_HEAD || at + r > imports_length)
            return;
        int16_t index = -1;
        // Consecutive imports from one module repeat the same reference, so the last answer is
        // reused. The starting pair of -1 and -1 is right too, since no reference lies at offset
        // -1.
        if (ref == previous_ref) {
            index = previous_index;
        } else {
            const char* record = first;
            for (int i = 0; record && i < ref_count; i++, record = next_reference(record)) {
                // ref is a byte offset from the first reference record, not an ordinal.
                if (record - first != ref)
                    continue;
                int16_t len;
                int32_t hash;
                memcpy(&len, record, 2);
                memcpy(&hash, record + 4, 4);
                for (int j = 0; j < count; j++)
                    if (list[j].name_hash == hash && list[j].name_length + 1 == len &&
                        memcmp(list[j].name, record + ZK_SOURCE_RECORD_HEAD, len - 1) == 0)
                        index = (int16_t)j;
                break;
            }
        }
        memcpy(imports + at + 2, &index, 2);
        previous_ref = ref;
        previous_index = index;
        at += r;
    }
}

// A private copy of an import blob with its module indexes set.
static char* mapped_imports(const char* imports, int imports_length, ModuleEntry* list, int count, const char* first,
                            int ref_count)
{
    // An empty blob still gets one byte, so that NULL can only mean a failed allocation.
    char* copy = (char*)malloc(imports_length > 0 ? imports_length : 1);
    if (!copy)
        return NULL;
    memcpy(copy, imports, imports_length);
    imports_map_modules(copy, imports_length, list, count, first, ref_count);
    return copy;
}

// Binds one listed module into the memory already assigned to it; non-zero means failure. A
// compressed body is unpacked again here because module_resolve_deps kept only its exports.
static int bind_module(ModuleEntry* m, ModuleEntry* list, int count, int pointer_width)
{
    const ImageHeader* h = m->header;
    const char* stored = (const char*)h + ZK_IMAGE_HEADER_SIZE;
    char* unpacked = NULL;
    int body_length = h->body_length;
    const char* body = stored;
    if (h->body_compressed) {
        body_length = ZK_uncompress(&unpacked, stored, h->body_length);
        if (body_length <= 0 || !unpacked) {
            free(unpacked);
            return 1;
        }
        body = unpacked;
    }
    const char* first;
    image_module_refs(h, stored, (int64_t)m->image_length - ((const char*)h - m->image) - ZK_IMAGE_HEADER_SIZE, &first);
    char* imports = mapped_imports(body + h->imports_offset, h->imports_length, list, count, first, h->module_count);
    // The first piece's length serves as the code length, and the count of -1 selects the packed
    // constant stream.
    int failed = !imports ||
                 image_bind(m->code_base, NULL, ((const PieceEntry*)body)[0].length, h->memory_size, body,
                            h->piece_count, body + h->code_offset, (const int32_t*)(body + h->reloc_offset),
                            h->reloc_count, (const int32_t*)(body + h->fixup_offset), h->fixup_count,
                            body + h->constants_offset, -1, pointer_width, imports, h->imports_length, list, count);
    // Both can go even after success: code and pieces were copied into place, and constants have
    // heap copies of their own.
    free(imports);
    free(unpacked);
    return failed;
}

// Returns the code length on success, 0 when the list or the block cannot be allocated, and -1 for
// bad arguments or a failed binding. The program is bound but not started; only the modules' entry
// code runs here.
ZKAPI int ZK_run_set_code_ptr(const char* source, int code_length, int memory_size, const char* body,
                              int piece_count, const char* pieces, const int32_t* relocs, int reloc_count,
                              const int32_t* fixups, int fixup_count, const char* constants, int constant_count,
                              const char* first_module_ref, int module_ref_count, const char* imports,
                              int imports_length, const char* embed_body, RunResult* record)
{
    record->dependency_list = NULL;
    record->module_count = 0;
    if (memory_size < 0 || code_length < 0 || code_length > memory_size || piece_count < 0 || reloc_count < 0 ||
        fixup_count < 0 || imports_length < 0)
        return -1;
    ModuleEntry* list = NULL;
    int count = 0;
    int64_t total = 0;
    if (first_module_ref && module_resolve_deps(&list, &count, &total, first_module_ref, module_ref_count, embed_body,
                                                true) < 0) {
        // The record does not hold the list yet, so it is released here. No module has memory at
        // this point, and therefore no exit code is called.
        module_list_unload(list, count);
        return 0;
    }
    record->dependency_list = list;
    record->module_count = count;
    // The block holds the program's reserve and memory first, then the same pair for each module.
    // With program memory of 0x5000, the first module begins at ZK_MODULE_RESERVE + 0x5000.
    int64_t size = total + ZK_MODULE_RESERVE + memory_size;
    char* block = size <= INT32_MAX ? (char*)ZK_execAlloc((size_t)size) : NULL;
    if (!block)
        return 0;
    // Every module header starts cleared, so that a module whose binding
    // never finished has nothing to call at unload.
    memset(block, 0, sizeof(ModuleHeader));
    record->module_memory = block;
    record->code_base = module_code_base(block);
    for (int i = 0; i < count; i++) {
        char* memory = block + ZK_MODULE_RESERVE + memory_size + list[i].memory_offset;
        memset(memory, 0, sizeof(ModuleHeader));
        list[i].module_memory = (ModuleHeader*)memory;
        list[i].code_base = module_code_base(memory);
    }
    // Every code base was set in the loop before, so modules can import from one another in either
    // direction, whatever their order in the list.
    for (int i = 0; i < count; i++)
        if (bind_module(&list[i], list, count, record->pointer_width))
            return -1;
    // A module newly found through another's references stands after it in the list, so going
    // backwards starts it before the one that brought it in.
    for (int i = count - 1; i >= 0; i--) {
        ModuleHeader* previous = module_entry_begin(list[i].module_memory);
        intptr_t value = ((intptr_t (*)(void))list[i].code_base)();
        module_entry_end(previous);
        // The entry's return value is kept as a routine to call at unload only when the header
        // says it yields one. Cleanup and exit offset are set after the entry returns, so a module
        // that was never started leaves both at zero.
        list[i].module_memory->cleanup = list[i].header->entry_result ? (void*)value : NULL;
        list[i].module_memory->exit_offset = list[i].header->exit_offset;
    }
    char* own_imports = mapped_imports(imports, imports_length, list, count, first_module_ref, module_ref_count);
    int failed = !own_imports || image_bind((char*)record->code_base, source, code_length, memory_size, body,
                                            piece_count, pieces, relocs, reloc_count, fixups, fixup_count, constants,
                                            constant_count, record->pointer_width, own_imports, imports_length, list,
                                            count);
    free(own_imports);
    return failed ? -1 : code_length;
}

// Goes forward through the list, the reverse of the starting order. The executable block is not
// released here and must still be in place, because module routines are called from it.
void module_list_unload(ModuleEntry* list, int count)
{
    for (int i = 0; list && i < count; i++) {
        ModuleEntry* m = &list[i];
        if (!m->image)
            continue;
        if (m->flags & ZK_MODULE_OWNS_EXPORTS)
            free((void*)m->export_table);
        // A module whose binding never finished has nothing to call.
        if (m->module_memory) {
            module_run_handlers(m->module_memory);
            if (m->module_memory->cleanup)
                ((ZkRoutineFn)m->module_memory->cleanup)();
            if (m->module_memory->exit_offset)
                ((ZkRoutineFn)(m->code_base + m->module_memory->exit_offset))();
        }
        // Later modules may be embedded in this image, but the rest of the loop does not read
        // through their image pointers, so freeing it now does no harm.
        if (m->flags & ZK_MODULE_OWNS_IMAGE)
            free((void*)m->image);
    }
    free(list);
}
