// Placing an image in executable memory and binding it: pieces, relocations,
// inner-function and import fixups, constant blocks; unloading dependencies.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zkimage.h"
#include "run_environment.h"

static bool range_in(int64_t offset, int64_t length, int64_t limit)
{
    return offset >= 0 && length >= 0 && offset + length <= limit;
}

static int32_t read32(const char* p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

static void write32(char* p, uint32_t v) { memcpy(p, &v, 4); }
static void write64(char* p, uint64_t v) { memcpy(p, &v, 8); }

// The reporter of an import that no loaded module can give: the binding stops.
static int import_unresolved(const char* source, const char* module, const char* function, int length)
{
    (void)source;
    printf("%s - %d -- %s: %.*s not found\n", ZK_IMAGE_SOURCE_NAME, __LINE__, module && *module ? module : "unknown",
           length, function);
    fflush(stdout);
    return 1;
}

// Reports the ImportRecord at offset of the blob; the reporter's answer.
static int report_import(const char* imports, int imports_length, int32_t offset, ZkMissingReporter reporter)
{
    const char* name = "?";
    int n = 1;
    if (imports && range_in(offset, 12, imports_length)) {
        int16_t r;
        memcpy(&r, imports + offset, 2);
        if (r >= 12 && range_in(offset, r, imports_length)) {
            name = imports + offset + 12;
            n = r - 12;
        }
    }
    return (reporter ? reporter : import_unresolved)(NULL, "unknown", name, n);
}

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

int image_relocate(char* code_base, const char* source, int code_length, int memory_size, const PieceEntry* pieces,
                   int piece_count, const char* piece_bytes, const int32_t* relocs, int reloc_count,
                   int pointer_width, const char* imports, int imports_length, ModuleEntry* list,
                   ZkMissingReporter reporter, intptr_t base)
{
    (void)list;
    if (code_length < 0 || code_length > memory_size)
        return 1;
    if (source)
        memcpy(code_base, source, code_length);
    memset(code_base + code_length, 0, memory_size - code_length);
    const char* from = piece_bytes;
    for (int i = 0; i < piece_count; i++) {
        if (!range_in(pieces[i].offset, pieces[i].length, memory_size))
            return 1;
        memcpy(code_base + pieces[i].offset, from, pieces[i].length);
        from += pieces[i].length;
    }
    if (base == -1)
        base = (intptr_t)code_base;
    int width = pointer_width == 64 ? 8 : 4;
    for (int i = 0; i < reloc_count; i++) {
        int32_t v = relocs[i];
        if (v & ZK_RELOC_RUN) {
            int64_t k = v & ZK_LOW31;
            if (i + 1 >= reloc_count || !range_in(relocs[i + 1], k * width, memory_size))
                return 1;
            char* slot = code_base + relocs[i + 1];
            for (int64_t j = 0; j < k; j++)
                add_base(slot + j * width, base, width);
            i++;
            continue;
        }
        if (!range_in(v, width, memory_size))
            return 1;
        char* slot = code_base + v;
        int32_t content = read32(slot);
        if (content & ZK_RELOC_IMPORT) {
            // Modules that export to this one are not loaded in this form of the loader.
            int answer = report_import(imports, imports_length, content & ZK_LOW31, reporter);
            if (answer)
                return answer;
            continue;
        }
        add_base(slot, base, width);
    }
    return 0;
}

// A constant block as the library loader takes it: {length word; bytes}.
static void* copy_constant_block(int32_t word, const char* bytes)
{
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
    union {
        const char* bytes;
        int64_t pad;
    };
};
static_assert(sizeof(ConstantRecord) == 16, "ConstantRecord size");

static int bind_constants(char* code_base, int memory_size, const char* constants, int constant_count)
{
    if (!constants)
        return 0;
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

static int bind_fixups(char* code_base, int code_length, const int32_t* fixups, int fixup_count,
                       const char* imports, int imports_length)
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
            if (report_import(imports, imports_length, content & ZK_LOW31, NULL))
                return 1;
            continue;
        }
        void* fn = ZK_get_a_innerfunc(content);
        if (!fn) {
            printf("%s - %d -- inner function %d not found\n", ZK_IMAGE_SOURCE_NAME, __LINE__, content);
            fflush(stdout);
            return 1;
        }
#if defined(_WIN64)
        if (!range_in(at, 8, code_length))
            return 1;
        write64(field, (uint64_t)fn);
#else
        if (v & ZK_FIXUP_ABSOLUTE)
            write32(field, (uint32_t)fn);
        else
            write32(field, (uint32_t)fn - (uint32_t)(field + 4));
#endif
    }
    return 0;
}

int image_bind(char* code_base, const char* source, int code_length, int memory_size, const char* body,
               int piece_count, const char* piece_bytes, const int32_t* relocs, int reloc_count,
               const int32_t* fixups, int fixup_count, const char* constants, int constant_count,
               int pointer_width, const char* imports, int imports_length, ModuleEntry* list)
{
    if (image_relocate(code_base, source, code_length, memory_size, (const PieceEntry*)body, piece_count,
                       piece_bytes, relocs, reloc_count, pointer_width, imports, imports_length, list, NULL, -1))
        return 1;
    if (bind_fixups(code_base, code_length, fixups, fixup_count, imports, imports_length))
        return 1;
    if (bind_constants(code_base, memory_size, constants, constant_count))
        return 1;
    FlushInstructionCache(GetCurrentProcess(), code_base, memory_size);
    return 0;
}

static char* module_code_base(char* module_memory)
{
    return (char*)(((uintptr_t)module_memory + ZK_MODULE_ROUND) & ~(uintptr_t)(ZK_CODE_BASE_ALIGN - 1));
}

// Reference records whose libraries the program imports from.
static int count_imported_modules(const char* first, int count)
{
    int n = 0;
    for (int i = 0; first && i < count; i++) {
        int16_t len;
        memcpy(&len, first, 2);
        if ((unsigned char)first[2] & ZK_SOURCE_ENTERED_TWICE) {
            printf("%s - %d -- module %s is not loaded\n", ZK_IMAGE_SOURCE_NAME, __LINE__, first + ZK_SOURCE_RECORD_HEAD);
            fflush(stdout);
            n++;
        }
        first += ZK_SOURCE_RECORD_HEAD + len;
    }
    return n;
}

ZKAPI int ZK_run_set_code_ptr(const char* source, int code_length, int memory_size, const char* body,
                              int piece_count, const char* pieces, const int32_t* relocs, int reloc_count,
                              const int32_t* fixups, int fixup_count, const char* constants, int constant_count,
                              const char* first_module_ref, int module_ref_count, const char* imports,
                              int imports_length, const char* embed_body, RunResult* record)
{
    (void)embed_body;
    record->dependency_list = NULL;
    record->module_count = 0;
    if (memory_size < 0 || code_length < 0 || code_length > memory_size || piece_count < 0 || reloc_count < 0 ||
        fixup_count < 0)
        return -1;
    // Modules this image imports from would be bound and started first;
    // this form of the loader runs images without such dependencies.
    if (count_imported_modules(first_module_ref, module_ref_count))
        return -1;
    char* block = (char*)ZK_execAlloc((size_t)ZK_MODULE_RESERVE + memory_size);
    if (!block)
        return 0;
    memset(block, 0, sizeof(ModuleHeader));
    record->module_memory = block;
    record->code_base = module_code_base(block);
    if (image_bind((char*)record->code_base, source, code_length, memory_size, body, piece_count, pieces, relocs,
                   reloc_count, fixups, fixup_count, constants, constant_count, record->pointer_width, imports,
                   imports_length, NULL))
        return -1;
    return code_length;
}

void module_list_unload(ModuleEntry* list, int count)
{
    for (int i = 0; list && i < count; i++) {
        ModuleEntry* m = &list[i];
        if (!m->image)
            continue;
        if (m->flags & ZK_MODULE_OWNS_EXPORTS)
            free((void*)m->export_table);
        // A module whose binding never finished has nothing to call.
        if (m->module_memory && m->code_base) {
            if (m->module_memory->cleanup)
                ((ZkRoutineFn)m->module_memory->cleanup)();
            if (m->module_memory->exit_offset)
                ((ZkRoutineFn)(m->code_base + m->module_memory->exit_offset))();
        }
        if (m->flags & ZK_MODULE_OWNS_IMAGE)
            free((void*)m->image);
    }
    free(list);
}
