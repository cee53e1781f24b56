// The launcher: the program image of every executable the compiler writes.
// It reads its own file, finds the compiler library (beside itself, in a
// parent directory, in the build directory the image names, or packed inside
// the image) and hands the appended image to the library's ZK_functionRun.
// Built four times from this source: console and GUI, x86-64 and x86-32.
#include <windows.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "launcher.h"

static const char box_caption[] = "ZK22.000118";

// Every box of the launcher: no owner, an error icon. The text goes to
// stderr as well when the program has one or ZK_BOX_STDERR is set (headless
// runs answer boxes at once).
static void launcher_box(const char* text)
{
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if ((err != NULL && err != INVALID_HANDLE_VALUE) || GetEnvironmentVariableA("ZK_BOX_STDERR", NULL, 0) > 0) {
        fprintf(stderr, "%s: %s\n", box_caption, text);
        fflush(stderr);
    }
    // user32 is bound here, at the first box: a launcher that shows none never loads it.
    typedef int(WINAPI * BoxFn)(HWND, LPCSTR, LPCSTR, UINT);
    HMODULE user32 = LoadLibraryA("user32.dll");
    BoxFn box = user32 ? (BoxFn)(void*)GetProcAddress(user32, "MessageBoxA") : NULL;
    if (box)
        box(NULL, text, box_caption, MB_ICONERROR);
}

// Reads a whole file; 0 when it cannot be opened, allocated or read, else its
// length (a short read gives the bytes read, and *short_read is set).
static int read_whole(const char* path, char** out, bool* out_of_memory, bool* short_read)
{
    *out = NULL;
    FILE* f = fopen(path, "rb");
    if (!f)
        return 0;
    long length = -1;
    if (fseek(f, 0, SEEK_END) == 0)
        length = ftell(f);
    if (length <= 0 || length > LAUNCHER_MAX_FILE || fseek(f, 0, SEEK_SET) != 0) {
        fclose(f);
        return 0;
    }
    char* data = (char*)malloc((size_t)length);
    if (!data) {
        fclose(f);
        if (out_of_memory)
            *out_of_memory = true;
        return 0;
    }
    size_t got = fread(data, 1, (size_t)length, f);
    fclose(f);
    if (got < (size_t)length && short_read)
        *short_read = true;
    *out = data;
    return (int)got;
}

// A header with the image magic at offset in a buffer of length bytes.
static ImageHead* head_at(char* image, int length, int offset)
{
    if (offset < 0 || length < offset + LAUNCHER_HEADER_SIZE)
        return NULL;
    if (memcmp(image + offset, LAUNCHER_IMAGE_MAGIC, LAUNCHER_MAGIC_LENGTH) != 0)
        return NULL;
    return (ImageHead*)(image + offset);
}

// The header's lists lie inside the buffer, so the launcher's own edits stay
// inside it; a header that fails is left to the library to reject.
static bool head_sane(const ImageHead* h, int offset, int length)
{
    int64_t body = (int64_t)offset + h->body_offset;
    int64_t end = (int64_t)length;
    return h->body_offset == LAUNCHER_HEADER_SIZE && h->body_length >= 0 && body + h->body_length <= end &&
           h->packed_offset >= 0 && h->packed_length >= 0 &&
           (int64_t)h->packed_offset + h->packed_length <= h->body_length && h->sources_offset >= 0 &&
           h->sources_length >= 0 && body + h->sources_offset + h->sources_length <= end &&
           (int64_t)h->total_length == end;
}

// The first packed record names the library of this build (11 bytes) and
// holds its data uncompressed.
static bool packed_library(const ImageHead* h, const char* body, const char* name, const char** data,
                           int* data_length, int* record_length)
{
    if (h->packed_length < LAUNCHER_PACKED_DATA)
        return false;
    const char* rec = body + h->packed_offset;
    int32_t rlen;
    int16_t nlen;
    int32_t ulen;
    memcpy(&rlen, rec + LAUNCHER_PACKED_RECORD_LENGTH, 4);
    memcpy(&nlen, rec + LAUNCHER_PACKED_NAME_LENGTH, 2);
    memcpy(&ulen, rec + LAUNCHER_PACKED_DATA_LENGTH, 4);
    if (nlen != LAUNCHER_LIBRARY_NAME_LENGTH || memcmp(rec + LAUNCHER_PACKED_NAME, name, nlen) != 0)
        return false;
    if (rlen < LAUNCHER_PACKED_DATA || rlen > h->packed_length || ulen < 0 || ulen > rlen - LAUNCHER_PACKED_DATA)
        return false;
    *data = rec + LAUNCHER_PACKED_DATA;
    *data_length = ulen;
    *record_length = rlen;
    return true;
}

// Writes the packed library to path, creating the file anew so that only
// what this run wrote whole is ever loaded. A stale copy of an earlier run
// is removed first; one still in use stays, and the step is skipped.
static bool write_copy(const char* path, const char* data, int length)
{
    HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS && DeleteFileA(path))
        f = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD done = 0;
    BOOL ok = WriteFile(f, data, (DWORD)length, &done, NULL) && done == (DWORD)length;
    ok = CloseHandle(f) && ok;
    if (!ok)
        DeleteFileA(path);
    return ok != 0;
}

static HMODULE load_library(const char* path)
{
    return LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Joins a directory (with its trailing '/') and a name into a 260-byte
// buffer; false when it does not fit, so no shorter name is ever tried.
static bool join_path(char* out, const char* dir, int dir_length, const char* name)
{
    size_t n = strlen(name);
    if (dir_length < 0 || (size_t)dir_length + n + 1 > LAUNCHER_PATH_SIZE)
        return false;
    memcpy(out, dir, (size_t)dir_length);
    memcpy(out + dir_length, name, n + 1);
    return true;
}

// Normalises a path in place: from the second character on every separator
// becomes '/', and "/./" becomes "/". Returns the directory length.
int launcher_normalise(char* path)
{
    int w = 0;
    for (int r = 0; path[r]; r++) {
        char c = path[r];
        if (r > 0 && (c == '\\' || c == '/'))
            c = '/';
        if (c == '.' && w > 0 && path[w - 1] == '/' && (path[r + 1] == '/' || path[r + 1] == '\\')) {
            r++;
            continue;
        }
        path[w++] = c;
    }
    path[w] = 0;
    int dir = 0;
    for (int i = 0; i < w; i++)
        if (path[i] == '/' || (i == 0 && path[i] == '\\'))
            dir = i + 1;
    return dir;
}

// The embedded module images behind the lists move with them: their
// offsets in the module references (from the stored body) follow by delta.
static void shift_module_images(ImageHead* h, const char* end, int delta)
{
    if (h->module_count <= 0)
        return;
    char* list = (char*)h + h->body_offset + h->sources_offset;
    char* list_end = list + h->sources_length;
    if (list_end > end || h->sources_length < 2)
        return;
    int16_t n;
    memcpy(&n, list, 2);
    char* r = list + LAUNCHER_SOURCE_HEAD + n + h->first_module_offset;
    for (int i = 0; i < h->module_count && r >= list && r + LAUNCHER_SOURCE_HEAD <= list_end; i++) {
        int16_t len;
        int32_t at, size;
        memcpy(&len, r, 2);
        memcpy(&at, r + ZK_MODULE_REF_IMAGE_OFFSET, 4);
        memcpy(&size, r + ZK_MODULE_REF_IMAGE_LENGTH, 4);
        if (len < 1)
            return;
        if (size != 0) {
            at += delta;
            memcpy(r + ZK_MODULE_REF_IMAGE_OFFSET, &at, 4);
        }
        r += LAUNCHER_SOURCE_HEAD + len;
    }
}

// Cuts the packed library record out of the image: everything behind it
// moves down, the lists behind the source list included.
static void cut_record(char** image, int* length, int offset, int record_length)
{
    ImageHead* h = (ImageHead*)(*image + offset);
    char* body = (char*)h + h->body_offset;
    char* rec = body + h->packed_offset;
    char* end = *image + *length;
    memmove(rec, rec + record_length, (size_t)(end - (rec + record_length)));
    h->packed_length -= record_length;
    h->body_length -= record_length;
    h->sources_offset -= record_length;
    *length -= record_length;
    shift_module_images(h, *image + *length, -record_length);
    h->total_length = *length;
    char* shrunk = (char*)realloc(*image, (size_t)*length);
    if (shrunk)
        *image = shrunk;
}

// Takes the packed-file area of the build directory's zk22.exe into the own
// image, in front of the own packed files; the lists behind the area move up.
static bool graft_packed_area(char** image, int* length, int offset, const char* build_dir, int build_dir_length)
{
    char path[LAUNCHER_PATH_SIZE];
    if (!join_path(path, build_dir, build_dir_length, LAUNCHER_COMPILER_FILE))
        return false;
    char* other = NULL;
    bool short_read = false;
    int olen = read_whole(path, &other, NULL, &short_read);
    if (!other || short_read) {
        free(other);
        return false;
    }
    int probe = LAUNCHER_PROBE_FIRST;
    if (LAUNCHER_PROBE_SECOND != LAUNCHER_PROBE_FIRST && olen >= LAUNCHER_PROBE_SECOND + 4 &&
        memcmp(other + LAUNCHER_PROBE_SECOND, "ZKos", 4) == 0)
        probe = LAUNCHER_PROBE_SECOND;
    ImageHead* oh = head_at(other, olen, probe);
    ImageHead* h = (ImageHead*)(*image + offset);
    bool taken = false;
    if (oh && head_sane(oh, probe, olen) && !oh->body_compressed && oh->format_version == h->format_version &&
        oh->packed_length > 0 && *length <= INT32_MAX - oh->packed_length) {
        int delta = oh->packed_length;
        char* grown = (char*)realloc(*image, (size_t)*length + (size_t)delta);
        if (grown) {
            *image = grown;
            h = (ImageHead*)(*image + offset);
            char* at = (char*)h + h->body_offset + h->packed_offset;
            char* end = *image + *length;
            memmove(at + delta, at, (size_t)(end - at));
            memcpy(at, (char*)oh + oh->body_offset + oh->packed_offset, (size_t)delta);
            h->packed_length += delta;
            h->body_length += delta;
            h->sources_offset += delta;
            *length += delta;
            shift_module_images(h, *image + *length, delta);
            h->total_length = *length;
            taken = true;
        }
    }
    free(other);
    return taken;
}

// The exit status of the program's entry, when the library tells it.
static int program_status(HMODULE lib, int fallback)
{
    typedef int (*StatusFn)(void);
    StatusFn status = (StatusFn)(void*)GetProcAddress(lib, "ZK_run_exit_status");
    return status ? status() : fallback;
}

int launcher_run(intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, int normal_result)
{
    char own[LAUNCHER_PATH_SIZE];
    DWORD n = GetModuleFileNameA(NULL, own, sizeof own);
    if (n == 0 || n >= sizeof own) {
        launcher_box("read Error.");
        return LAUNCHER_FAILED_STATUS;
    }
    char* image = NULL;
    bool out_of_memory = false;
    bool short_read = false;
    int length = read_whole(own, &image, &out_of_memory, &short_read);
    if (out_of_memory) {
        launcher_box("Out of memory.");
        return LAUNCHER_FAILED_STATUS;
    }
    if (!image || short_read)
        launcher_box("read Error.");
    int dir_length = launcher_normalise(own);

    ImageHead* h = image ? head_at(image, length, LAUNCHER_OWN_OFFSET) : NULL;
    if (h && !head_sane(h, LAUNCHER_OWN_OFFSET, length))
        h = NULL;

    char lib_path[2 * LAUNCHER_PATH_SIZE];
    char written[LAUNCHER_PATH_SIZE];
    written[0] = 0;
    HMODULE lib = NULL;

    // 1. The library packed inside the own image.
    const char* data;
    int data_length;
    int record_length;
    if (h && packed_library(h, (char*)h + h->body_offset, LAUNCHER_LIBRARY_FILE, &data, &data_length,
                            &record_length) &&
        join_path(lib_path, own, dir_length, LAUNCHER_UNPACKED_FILE)) {
        if (write_copy(lib_path, data, data_length)) {
            strcpy(written, lib_path);
            lib = load_library(lib_path);
        }
        if (lib) {
            cut_record(&image, &length, LAUNCHER_OWN_OFFSET, record_length);
            h = (ImageHead*)(image + LAUNCHER_OWN_OFFSET);
            h->library_unpacked = 1;
        }
    }
    // 2. Beside the launcher.
    if (!lib && join_path(lib_path, own, dir_length, LAUNCHER_LIBRARY_FILE))
        lib = load_library(lib_path);
    // 3. Each parent directory, nearest first, never the drive root.
    for (int i = dir_length - 2; !lib && i >= 3; i--) {
        if (own[i] != '/')
            continue;
        if (join_path(lib_path, own, i + 1, LAUNCHER_LIBRARY_FILE) && (lib = load_library(lib_path)) != NULL)
            dir_length = i + 1;
    }
    // 4. The build directory the image names; 5. the packed area of the
    // compiler's own launcher there.
    if (!lib && h && h->sources_length > LAUNCHER_SOURCE_HEAD) {
        const char* build_dir = (char*)h + h->body_offset + h->sources_offset + LAUNCHER_SOURCE_HEAD;
        int build_dir_length = (int)strnlen(build_dir, (size_t)(image + length - build_dir));
        if (build_dir_length > 0 && join_path(lib_path, build_dir, build_dir_length, LAUNCHER_LIBRARY_FILE))
            lib = load_library(lib_path);
        if (!lib && build_dir_length > 0) {
            char dir_copy[LAUNCHER_PATH_SIZE];
            if ((size_t)build_dir_length < sizeof dir_copy) {
                memcpy(dir_copy, build_dir, (size_t)build_dir_length + 1);
                if (graft_packed_area(&image, &length, LAUNCHER_OWN_OFFSET, dir_copy, build_dir_length)) {
                    h = (ImageHead*)(image + LAUNCHER_OWN_OFFSET);
                    if (packed_library(h, (char*)h + h->body_offset, LAUNCHER_LIBRARY_FILE, &data, &data_length,
                                       &record_length) &&
                        join_path(lib_path, dir_copy, build_dir_length, LAUNCHER_UNPACKED_FILE) &&
                        write_copy(lib_path, data, data_length)) {
                        strcpy(written, lib_path);
                        lib = load_library(lib_path);
                        if (lib) {
                            cut_record(&image, &length, LAUNCHER_OWN_OFFSET, record_length);
                            h = (ImageHead*)(image + LAUNCHER_OWN_OFFSET);
                            h->library_unpacked = 0;
                        }
                    }
                }
            }
        }
    }
    if (!lib) {
        char text[LAUNCHER_PATH_SIZE + 64];
        snprintf(text, sizeof text, "Cannot Find DLL File:   %.*s%s", dir_length, own, LAUNCHER_LIBRARY_FILE);
        launcher_box(text);
        free(image);
        if (written[0])
            DeleteFileA(written);
        return LAUNCHER_FAILED_STATUS;
    }

    int result = LAUNCHER_FAILED_STATUS;
    ZkFunctionRun run = (ZkFunctionRun)(void*)GetProcAddress(lib, "ZK_functionRun");
    if (!run) {
        char text[LAUNCHER_PATH_SIZE + 64];
        snprintf(text, sizeof text, "Cannot Find Function 'ZK_functionRun' in DLL file: \n%s", lib_path);
        launcher_box(text);
    } else {
        // The path block: the loaded library's path, then the own path, with
        // 260 bytes free from the start of the second text.
        size_t lib_len = strlen(lib_path);
        size_t own_len = strlen(own);
        static char paths[3 * LAUNCHER_PATH_SIZE];
        memcpy(paths, lib_path, lib_len + 1);
        memcpy(paths + lib_len + 1, own, own_len + 1);
        int r = run(image, length, a1, a2, a3, a4, NULL, paths);
        // A script image that was not run is no damaged file: the library has said why.
        bool script = h && h->run_mode == ZK_RUN_SCRIPT;
        if (r != LAUNCHER_RUN_BAD_IMAGE)
            result = program_status(lib, normal_result);
        else if (!script)
            launcher_box("This is a Invalidate EXE file.");
    }
    FreeLibrary(lib);
    free(image);
    if (written[0])
        DeleteFileA(written);
    return result;
}
