// Libraries for compiled programs: load, find a function, release, with
// compiled library modules and system libraries behind one interface; the
// pending libraries that compiled code loads on first use; the reporters of
// a missing module or function (a z.mem line and a Yes/No question).
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zklibrary.h"
#include "zkinternal.h"
#include "run_environment.h"
#include "shutdown_hooks.h"
#include "libsrc.h"
#include "zkcompile.h"

// Number of questions answered No. Once it is above zero, declined asks no further question.
int32_t zk_declined_count;

// One entry per compiled library, however often it is loaded, but one per load of a Windows
// library. Entries move on removal, so neither an index nor an entry pointer may be kept across a
// release.
static LibraryEntry* loaded;
static int loaded_count;

bool library_handle_is_module(const void* handle)
{
    // Handles of both kinds are told apart by their first bytes: a LibraryHandle starts with the
    // image magic, while a Windows module handle points at its mapped file, which starts with MZ.
    // The handle must therefore point to readable memory.
    return handle && memcmp(handle, "ZKos", 4) == 0 && memcmp(handle, ZK_IMAGE_MAGIC, ZK_IMAGE_MAGIC_LENGTH) == 0;
}

char* image_copy_exports(const ImageHeader* header, const char* body, int* length)
{
    *length = 0;
    if (header->exports_length <= 0)
        return NULL;
    // The copy belongs to the caller. exports_offset counts in the uncompressed body, so body must
    // already be unpacked.
    char* copy = (char*)malloc((size_t)header->exports_length);
    if (!copy)
        return NULL;
    memcpy(copy, body + header->exports_offset, (size_t)header->exports_length);
    *length = header->exports_length;
    return copy;
}

static void report_line(const char* module, const char* text, const char* source)
{
    char path[ZK_PATH_MAX];
    // Without a usable report path the line is dropped silently.
    if (program_dir_path(path, ZK_REPORT_FILE))
        log_append_line(source, path, text, module);
}

// Asks while no earlier question was answered No; true for a No.
static bool declined(const char* text)
{
    libsrc_web_if_present();
    if (zk_declined_count)
        return false;
    // The box returns 0 for No; any other answer lets later problems ask again.
    if (zk_box(text, ZK_BOX_YESNO) == 0) {
        zk_declined_count++;
        return true;
    }
    return false;
}

int report_missing_function(const char* source, const char* library, const char* function)
{
    // The log line is written each time, even when the question is no longer asked. The result is
    // 1 only for a No given in this very call; later calls return 0 because nothing is asked.
    report_line(library, function, source);
    char text[3 * ZK_PATH_MAX + 80];
    snprintf(text, sizeof text, "function: \"%s\" not found in library: %s.  (source file: %s)", function,
             library ? library : "unknown", source ? source : "unknown");
    return declined(text) ? 1 : 0;
}

void module_load_failed(const char* module, const char* source, int is_source)
{
    const char* src = source ? source : "unknown";
    char text[3 * ZK_PATH_MAX + 80];
    // A missing, unreadable or empty file counts as not found. The other two texts are for files
    // that exist but failed to compile or load.
    if (ZK_readfile(module, NULL, NULL, 0) <= 0)
        snprintf(text, sizeof text, "DLL file: \"%s\" not Found. (source file: %s)", module, src);
    else if (is_source)
        snprintf(text, sizeof text, "%s - there is error(s) in this source file.    %s - SOURCE FILE", module, src);
    else
        snprintf(text, sizeof text, "%s - IT IS NOT A %s DLL file. %s - SOURCE FILE", module, ZK_CPU_TEXT, src);
    report_line(module, module, src);
    declined(text);
}

static bool is_source_name(const char* name)
{
    const char* dot = strrchr(name, '.');
    // Only the first two characters are compared for C, so endings such as .cc and .cxx count as
    // source too.
    return dot && (_strnicmp(dot, ".cpp", 4) == 0 || _strnicmp(dot, ".c", 2) == 0);
}

static char* copy_text(const char* s)
{
    // Gives NULL for a NULL text or when memory runs out, so the names in a list entry may be
    // NULL.
    if (!s)
        return NULL;
    size_t n = strlen(s) + 1;
    char* c = (char*)malloc(n);
    if (c)
        memcpy(c, s, n);
    return c;
}

// A compiled library in library mode with a handle; NULL when it is not
// such an image of this processor or cannot be run.
static void* run_library_image(const char* image, int length)
{
    int offset = 0;
    // offset is where the header starts behind a stub, so the image proper has length - offset
    // bytes.
    const ImageHeader* h = ZK_get_exe_head(image, length, &offset);
    if (!h || h->cpu_code != ZK_BUILD_CPU || image_layout_check(h, offset, length))
        return NULL;
    RunResult record;
    memset(&record, 0, sizeof record);
    record.pointer_width = h->pointer_width;
    LibraryHandle* handle = NULL;
    // Passing the address of handle asks for a library-mode run. handle stays NULL if the run does
    // not set it, which the caller takes as a failed load. The caller frees the image right
    // afterwards, so the handle must not depend on it.
    image_run(h, length - offset, 0, 0, 0, 0, NULL, &record, &record, &handle);
    return handle;
}

static void module_release(ModuleHeader* m);

int module_library_entries(void)
{
    return loaded_count;
}

// Takes the first entry of the handle out of the loaded-library list.
static void remove_entry(void* handle)
{
    for (int i = 0; i < loaded_count; i++)
        if (loaded[i].handle == handle) {
            free(loaded[i].file_name);
            free(loaded[i].source);
            // The last entry fills the gap, so the order is not kept. The handle itself is not
            // released here.
            loaded[i] = loaded[--loaded_count];
            return;
        }
}

// Frees a loaded library that no entry names.
static void release_handle(void* handle)
{
    if (!library_handle_is_module(handle)) {
        FreeLibrary((HMODULE)handle);
        return;
    }
    LibraryHandle* h = (LibraryHandle*)handle;
    // The module goes first, because its memory is reached only through the handle.
    module_release((ModuleHeader*)h->module_memory);
    free(h->export_table);
    memset(h, 0, sizeof *h);
    free(h);
}

void* module_load_library(const char* name, const char* source, int report)
{
    if (!name)
        return NULL;
    char tidy[ZK_PATH_MAX];
    snprintf(tidy, sizeof tidy, "%s", name);
    // The tidied name is the one hashed, compared and stored, so different spellings of a path
    // that tidy to the same text find the same entry.
    ZK_tidyPath(tidy);
    int32_t hash = (int32_t)ZK_hash_valueCap(tidy, (int)strlen(tidy));
    bool source_file = is_source_name(tidy);
    for (int i = 0; i < loaded_count; i++) {
        LibraryEntry* e = &loaded[i];
        // The hash is a quick filter and the name comparison decides. Only compiled libraries are
        // shared this way; a Windows library is loaded again, so that each load is matched by one
        // FreeLibrary.
        if (e->name_hash == hash && e->file_name && _stricmp(e->file_name, tidy) == 0 &&
            library_handle_is_module(e->handle)) {
            ((LibraryHandle*)e->handle)->references++;
            return e->handle;
        }
    }
    void* handle = NULL;
    char* image = NULL;
    int length = 0;
    if (source_file) {
        intptr_t n = 0;
        // Compiles the source file into an image without running it; the length comes back through
        // n.
        image = (char*)module_load(NULL, ZK_MODULE_LOAD_ONLY, tidy, 0, (void**)&n, 0);
        length = (int)n;
        if (!image) {
            if (report)
                module_load_failed(tidy, source, 1);
            return NULL;
        }
    } else {
        int64_t n = ZK_readfile(tidy, &image, NULL, 0);
        // A file with an image header is run as a compiled library. Anything else, a missing file
        // included, goes to the system library search.
        if (n > 0 && n <= INT32_MAX && image && ZK_get_exe_head(image, (int)n, NULL)) {
            length = (int)n;
        } else {
            free(image);
            image = NULL;
            char path[ZK_PATH_MAX];
            // A separate copy, so tidy keeps the name for the entry and the messages whatever the
            // calls below do with path.
            snprintf(path, sizeof path, "%s", tidy);
            if (source)
                ZK_readfile(path, NULL, NULL, ZK_READ_UNPACK);
            handle = dll_load_search(path);
            // Windows libraries are not looked up by name, so their entries carry no name hash.
            hash = 0;
        }
    }
    if (image) {
        handle = run_library_image(image, length);
        free(image);
    }
    if (!handle) {
        if (report)
            module_load_failed(tidy, source, source_file ? 1 : 0);
        return NULL;
    }
    // The array grows when the count reaches a multiple of the step, 0 included, which also makes
    // the first allocation. After removals the same multiple can come round again; realloc then
    // simply sets the room to count plus one step.
    if (loaded_count % ZK_LIBRARY_LIST_STEP == 0) {
        void* grown = realloc(loaded, ((size_t)loaded_count + ZK_LIBRARY_LIST_STEP) * sizeof *loaded);
        if (!grown) {
            // The list keeps the entries it has; the library just loaded goes again.
            release_handle(handle);
            return NULL;
        }
        loaded = (LibraryEntry*)grown;
    }
    LibraryEntry* e = &loaded[loaded_count++];
    e->handle = handle;
    e->file_name = copy_text(tidy);
    e->source = copy_text(source);
    e->name_hash = hash;
    return handle;
}

void* module_get_proc(void* handle, const char* name, int report)
{
    if (!handle || !name)
        return NULL;
    // A name missing from a Windows library returns NULL without a report, even when report is
    // set.
    if (!library_handle_is_module(handle))
        return (void*)GetProcAddress((HMODULE)handle, name);
    LibraryHandle* h = (LibraryHandle*)handle;
    // This must be the same hash that the export table stores. For "ab" it is 97 * 33 + 98 = 3299.
    uint32_t hash = 0;
    size_t n = strlen(name);
    for (size_t i = 0; i < n; i++)
        hash = hash * 33 + (unsigned char)name[i];
    for (int at = 0; at + ZK_EXPORT_HEAD <= h->export_table_length;) {
        // An entry holds its total length (2 bytes), the name hash (4) and the code offset (4),
        // with the name at ZK_EXPORT_HEAD. Entries vary in length and may be unaligned, hence
        // memcpy.
        uint16_t e;
        uint32_t eh;
        int32_t code;
        memcpy(&e, h->export_table + at, 2);
        memcpy(&eh, h->export_table + at + 2, 4);
        memcpy(&code, h->export_table + at + 6, 4);
        // A length below the head could keep the loop in place, and one past the table would read
        // beyond it; both end the search.
        if (e < ZK_EXPORT_HEAD || at + e > h->export_table_length)
            break;
        // Names are stored without a closing zero, so the entry length must match as well: "add"
        // does not find "addition".
        if (eh == hash && e == n + ZK_EXPORT_HEAD && memcmp(h->export_table + at + ZK_EXPORT_HEAD, name, n) == 0)
            return (char*)h->code_base + code;
        at += e;
    }
    if (report) {
        // The entry supplies the source and file names for the report; a handle without an entry
        // is not reported.
        for (int i = 0; i < loaded_count; i++)
            if (loaded[i].handle == handle) {
                report_missing_function(loaded[i].source, loaded[i].file_name, name);
                break;
            }
    }
    return NULL;
}

// Unloads a module of a library-mode run: its dependencies, its clean-up and
// exit routines, its memory.
static void module_release(ModuleHeader* m)
{
    // The order matters: the exit routine is found by its offset in the module's memory, so that
    // memory is freed last. Clearing the dependency list keeps the later routines from meeting
    // entries already unloaded.
    module_run_handlers(m);
    module_list_unload((ModuleEntry*)m->dependency_list, m->module_count);
    m->dependency_list = NULL;
    m->module_count = 0;
    if (m->cleanup)
        ((ZkRoutineFn)m->cleanup)();
    call_module_exit(m, m->exit_offset, 0);
    module_block_free(m);
}

ZKAPI void* ZK_LoadLibrary(const char* name, const char* source)
{
    return module_load_library(name, source, 1);
}

ZKAPI void* ZK_GetProcAddress(void* handle, const char* name)
{
    return module_get_proc(handle, name, 1);
}

ZKAPI int ZK_FreeLibrary(void* handle)
{
    if (!handle)
        return 0;
    if (!library_handle_is_module(handle)) {
        // Each load of a Windows library made one entry: its release takes one away.
        int ok = FreeLibrary((HMODULE)handle);
        // The entry stays when Windows refuses the release.
        if (ok)
            remove_entry(handle);
        return ok;
    }
    LibraryHandle* h = (LibraryHandle*)handle;
    // references counts the holders beyond the first. After two loads it is one higher than after
    // the first, so the first release only lowers it and the second unloads the library.
    if (h->references > 0) {
        h->references--;
        return 1;
    }
    // The last release: no entry is left that a later load could find or read.
    remove_entry(handle);
    release_handle(handle);
    return 1;
}

extern "C" void* zk_dlopen(const char* name)
{
    // Failure is returned silently as NULL, with no log line or question, unlike ZK_LoadLibrary.
    return module_load_library(name, NULL, 0);
}

extern "C" void* zk_dlopenw(const uint16_t* name)
{
    if (!name)
        return NULL;
    char text[ZK_PATH_MAX];
    int n = ZK_strcpymw(text, ZK_PATH_MAX - 1, name, -1);
    // Closes the text even if the conversion returns a length outside the buffer.
    text[n >= 0 && n < ZK_PATH_MAX ? n : ZK_PATH_MAX - 1] = 0;
    return zk_dlopen(text);
}

extern "C" void* zk_dlsym(void* handle, const char* name)
{
    return module_get_proc(handle, name, 0);
}

ZKAPI void ZK_ExpLoad(void** pending, void** module, void** out)
{
    // Does nothing when the module is already loaded or no record is pending, so compiled code may
    // call it before each use.
    if (!pending || !module || *module || !*pending)
        return;
    // The record is taken out of *pending before loading, so it is tried only once; after a
    // failure *module stays NULL and later calls return at once.
    char* record = (char*)*pending;
    *pending = NULL;
    int32_t word;
    memcpy(&word, record, 4);
    // The record starts with a 4-byte word, followed by either a file name or n bytes of image.
    // For a name, length 0 is passed to module_load.
    bool by_name = (word & ZK_PENDING_BY_NAME) != 0;
    int n = word & ZK_LOW31;
    const char* bytes = record + 4;
    *module = module_load(NULL, ZK_LOAD_LIBRARY_MODE, bytes, by_name ? 0 : n, out, 0);
    // Only a library given by name shows a message box; a failed embedded image just leaves
    // *module NULL.
    if (!*module && by_name) {
        char text[ZK_PATH_MAX + 40];
        snprintf(text, sizeof text, "< %.*s >  %s", ZK_PATH_MAX - 1, bytes,
                 ZK_readfile(bytes, NULL, NULL, 0) >= 0 ? "File has Error(s)." : "File Not Found.");
        libsrc_web_if_present();
        zk_box(text, ZK_BOX_ERROR);
    }
    // Freed last, because bytes points into the record and the message still uses it.
    free(record);
}

ZKAPI void ZK_ExpFree(void** pending, void** module)
{
    // A library never used still has its pending record, a loaded one has its module. Both
    // pointers are cleared, so a repeated call does nothing.
    if (pending && *pending) {
        free(*pending);
        *pending = NULL;
    }
    if (module && *module) {
        module_release((ModuleHeader*)*module);
        *module = NULL;
    }
}

ZKAPI void ZK_free_cpp(RunResult* record)
{
    if (!record)
        return;
    // Follows the same order as module_release, with the memory last, but takes its data from the
    // run record. The handlers are skipped for a VM run. The record itself remains the caller's.
    if (record->module_memory && record->cpu_kind != ZK_CPU_KIND_VM)
        module_run_handlers((ModuleHeader*)record->module_memory);
    module_list_unload((ModuleEntry*)record->dependency_list, record->module_count);
    record->dependency_list = NULL;
    record->module_count = 0;
    call_record_cleanup(record->cleanup, record->cpu_kind, record);
    call_module_exit(record->module_memory, record->exit_offset, record->cpu_kind);
    if (record->module_memory)
        module_block_free(record->module_memory);
    record->module_memory = NULL;
}

void library_list_free(void)
{
    // Frees only the list and its texts; the libraries stay loaded. With the count back at 0, a
    // later load would start a new list.
    for (int i = 0; i < loaded_count; i++) {
        free(loaded[i].file_name);
        free(loaded[i].source);
    }
    free(loaded);
    loaded = NULL;
    loaded_count = 0;
}

static int register_library_list(void)
{
    // A hook that is already set is kept.
    if (!zk_shutdown_hooks[ZK_SHUTDOWN_LIBRARIES])
        zk_shutdown_hooks[ZK_SHUTDOWN_LIBRARIES] = library_list_free;
    return 1;
}
// Exists only for its initialiser, which registers the clean-up during static initialisation.
static int library_list_registered = register_library_list();
