// Whole files: reading from disk, the web and the running image's packed
// files, and writing.
#include <windows.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/utime.h>

#include "zkrt.h"
#include "zkinternal.h"
#include "run_environment.h"
#include "libsrc.h"

// The web engine that fetches http names; tests stand a fake in for it.
void* (*zk_web_hook)(void) = ZK_web;

#if defined(_WIN64)
static const char zk_library_file[] = "zkapi64.dll";
#else
static const char zk_library_file[] = "zkapi32.dll";
#endif
static const char file_scheme[] = "file:///";
enum { FILE_SCHEME_LENGTH = 8, ZK_WRITE_PERMISSION = _S_IREAD | _S_IWRITE };
// Reads of at least this many bytes write their buffer first (see read_disk_file).
enum { ZK_READ_PREWRITE_MIN = 64 * 1024 };

static const char* skip_file_scheme(const char* name)
{
    if (name[0] && name[1] && name[2] && name[3] && name[4] == ':' && strncmp(name, file_scheme, FILE_SCHEME_LENGTH) == 0)
        return name + FILE_SCHEME_LENGTH;
    return name;
}

// dir + name into out; false when the path would not fit (never cut: a cut
// path names another file).
static bool join_path(char* out, const char* dir, const char* name)
{
    int n = snprintf(out, ZK_LONG_PATH_MAX + 1, "%s%s", dir ? dir : "", name);
    return n >= 0 && n <= ZK_LONG_PATH_MAX;
}

// True when path names a regular file (not a directory); fills its time.
static bool stat_file(const char* path, struct _stat64* st)
{
    return _stat64(path, st) == 0 && !(st->st_mode & _S_IFDIR);
}

static void* alloc_with_zeros(size_t n, size_t spare)
{
    char* p = (char*)malloc(n + spare);
    if (p)
        memset(p + n, 0, spare);
    return p;
}

// Reads a found file; the length delivered, 0 on a short read or no memory.
static int64_t read_disk_file(const char* path, int64_t size, char** buffer, int mode)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return 0;
    int64_t length = size;
    if (size > 0 && buffer) {
        if (mode > 0 && mode < size)
            length = mode;
        char* p = (uint64_t)length < (uint64_t)(SIZE_MAX - 2) ? (char*)alloc_with_zeros((size_t)length, 2) : NULL;
        // Written once before the read: the read's check of its buffer then finds every page
        // present instead of mapping each one for a read and again for a write.
        if (p && length >= ZK_READ_PREWRITE_MIN)
            memset(p, 0, (size_t)length);
        if (!p || fread(p, 1, (size_t)length, f) != (size_t)length) {
            free(p);
            fclose(f);
            return 0;
        }
        *buffer = p;
    }
    fclose(f);
    return length;
}

static bool is_web_name(const char* name)
{
    return _strnicmp(name, "http:", 5) == 0 || _strnicmp(name, "https:", 6) == 0;
}

// Fetches a web name through the web engine, when it is loaded.
static int64_t read_web(const char* name, char** buffer, int64_t* time)
{
    void* engine = zk_web_hook ? zk_web_hook() : NULL;
    if (!engine)
        return -1;
    void** slots = *(void***)engine;
    ZkWebFetchFn fetch = (ZkWebFetchFn)slots[ZK_WEB_SLOT_FETCH];
    ZkWebReleaseFn release = (ZkWebReleaseFn)slots[ZK_WEB_SLOT_RELEASE];
    char* data = NULL;
    int64_t n = fetch(engine, name, &data, time);
    if (n > 0 && buffer) {
        char* p = (char*)alloc_with_zeros((size_t)n, 2);
        if (p)
            memcpy(p, data, (size_t)n);
        else
            n = 0;
        *buffer = p;
    }
    if (data)
        release(engine, data);
    return n;
}

// Records of the packed-file area, with every length checked against it.
static const PackedFileRecord* packed_next(const PackedFileRecord* rec)
{
    const char* area = zk_run_env.packed_files;
    const char* end = area + zk_run_env.packed_files_length;
    const char* p = rec ? (const char*)rec + rec->record_length : area;
    if (!area || p < area || end - p < ZK_PACKED_NAME_AT + 1)
        return NULL;
    const PackedFileRecord* r = (const PackedFileRecord*)p;
    if (r->record_length < ZK_PACKED_NAME_AT + 1 || r->record_length > end - p || r->name_length < 0 ||
        r->second_name_length < 0 || ZK_PACKED_NAME_AT + 1 + r->name_length + r->second_name_length > r->record_length)
        return NULL;
    return r;
}

static const char* packed_name(const PackedFileRecord* r) { return (const char*)r + ZK_PACKED_NAME_AT; }

static const PackedFileRecord* packed_find(const char* name, int len)
{
    uint32_t h = ZK_hash_valueCap(name, len);
    for (const PackedFileRecord* r = packed_next(NULL); r; r = packed_next(r))
        if (r->name_hash == h && r->name_length == len && _strnicmp(packed_name(r), name, (size_t)len) == 0)
            return r;
    return NULL;
}

// The record's data, expanded or copied into a new block with `spare`
// bytes behind it; its length, 0 when it cannot be had.
static int64_t packed_data(const PackedFileRecord* r, char** buffer, size_t spare)
{
    const char* data = packed_name(r) + r->name_length + 1 + r->second_name_length;
    int stored = r->record_length - (int)(data - (const char*)r);
    if (r->compressed) {
        char* out = NULL;
        int n = ZK_uncompress(&out, data, stored);
        if (n <= 0 || !out) {
            free(out);
            return 0;
        }
        out[n] = out[n + 1] = 0;
        *buffer = out;
        return n;
    }
    if (r->length < 0 || r->length > stored)
        return 0;
    char* p = (char*)alloc_with_zeros((size_t)r->length, spare);
    if (!p)
        return 0;
    memcpy(p, data, (size_t)r->length);
    *buffer = p;
    return r->length;
}

static int packed_count(void)
{
    int n = 0;
    for (const PackedFileRecord* r = packed_next(NULL); r; r = packed_next(r))
        n++;
    return n;
}

static int64_t read_packed_index(PackedFileIndex* index, char** buffer, int64_t* time)
{
    index->name = NULL;
    index->second_name = NULL;
    if (zk_run_env.packed_mode == ZK_PACKED_NONE)
        return 0;
    if (index->index == ZK_PACKED_INDEX_COUNT)
        return packed_count() + 1;
    if (index->index == 0) {
        index->name = zk_library_file;
        return zk_run_env.library_path ? ZK_readfile(zk_run_env.library_path, buffer, time, 0) : -1;
    }
    const PackedFileRecord* r = packed_next(NULL);
    for (int k = 1; r && k < index->index; k++)
        r = packed_next(r);
    if (!r || index->index < 0)
        return 0;
    index->name = packed_name(r);
    index->second_name = r->second_name_length ? packed_name(r) + r->name_length + 1 : NULL;
    if (time)
        *time = r->time;
    if (!buffer)
        return r->length;
    return packed_data(r, buffer, 4);
}

// Copies a path over the caller's name buffer (259 characters at most).
static void hand_back_path(const char* caller_name, const char* path)
{
    snprintf((char*)caller_name, ZK_NAME_MAX + 1, "%s", path);
}

// Unpack (-98) or remove (-99) the copy of a packed file beside the library.
static int64_t packed_unpack(const PackedFileRecord* r, const char* rel, const char* caller_name, int mode)
{
    if (zk_path_is_absolute(rel))
        return 0;
    // The copy is named by the record, so every spelling of the name finds
    // the same copy; a name that climbs out of the program directory is refused.
    const char* stored = packed_name(r);
    if (zk_path_is_absolute(stored) || strncmp(stored, "../", 3) == 0 || strstr(stored, "/../") ||
        strchr(stored, '\\'))
        return 0;
    char path[ZK_LONG_PATH_MAX + 3];
    if (!join_path(path, zk_run_env.program_dir, stored))
        return 0;
    char* last_slash = strrchr(path, '/');
    char* dot = strrchr(path, '.');
    if (dot && (!last_slash || dot > last_slash)) {
        memmove(dot + 2, dot, strlen(dot) + 1);
        dot[0] = dot[1] = '_';
    }
    struct _stat64 st;
    bool exists = _stat64(path, &st) == 0;
    if (mode == ZK_READ_UNPACK) {
        if (!exists) {
            char* data = NULL;
            int64_t n = packed_data(r, &data, 2);
            if (data)
                ZK_writefile(path, data, (size_t)n, r->time);
            free(data);
        }
        hand_back_path(caller_name, path);
    } else if (exists) {
        remove(path);
    }
    return 0;
}

static int64_t read_packed_name(const char* name, const char* caller_name, char** buffer, int64_t* time, int mode)
{
    char tidy[ZK_LONG_PATH_MAX + 2];
    bool relative = !zk_path_is_absolute(name);
    const char* tried = name;
    char second[ZK_LONG_PATH_MAX + 1];
    for (int attempt = 0; attempt < 2; attempt++) {
        snprintf(tidy, ZK_LONG_PATH_MAX + 1, "%s", tried);
        int len = ZK_tidyPath(tidy);
        const char* rel = tidy;
        size_t dir_len = strlen(zk_run_env.program_dir);
        if (zk_path_is_absolute(tidy) && dir_len && _strnicmp(tidy, zk_run_env.program_dir, dir_len) == 0) {
            rel += dir_len;
            len -= (int)dir_len;
        }
        if (attempt == 0 && mode == ZK_READ_UNPACK && zk_run_env.packed_mode == ZK_PACKED_LIBRARY_UNPACKED &&
            _stricmp(rel, zk_library_file) == 0 && !packed_find(rel, len)) {
            if (zk_run_env.library_path)
                hand_back_path(caller_name, zk_run_env.library_path);
            return 0;
        }
        const PackedFileRecord* r = len >= 0 ? packed_find(rel, len) : NULL;
        if (r) {
            if (mode == ZK_READ_UNPACK || mode == ZK_READ_REMOVE)
                return packed_unpack(r, rel, caller_name, mode);
            if (time)
                *time = r->time;
            if (!buffer)
                return r->length;
            return packed_data(r, buffer, 2);
        }
        if (!relative || !join_path(second, zk_base_dir(), name))
            break;
        tried = second;
    }
    return -1;
}

ZKAPI int64_t ZK_readfile(const char* name, char** buffer, int64_t* time, int mode)
{
    if (buffer)
        *buffer = NULL;
    if (time)
        *time = 0;
    if (!name)
        return -1;
    if (name[0] == '*' && name[1] == 0 && name[2] == 0 && name[3] == 0)
        return read_packed_index((PackedFileIndex*)name, buffer, time);
    const char* caller_name = name;
    name = skip_file_scheme(name);
    if (!name[0])
        return -1;
    int64_t result = -1;
    if (mode != ZK_READ_UNPACK && mode != ZK_READ_REMOVE) {
        char path[ZK_LONG_PATH_MAX + 1];
        struct _stat64 st;
        bool found = false;
        if (zk_path_is_absolute(name)) {
            found = stat_file(name, &st);
            snprintf(path, sizeof path, "%s", name);
        } else {
            found = join_path(path, zk_base_dir(), name) && stat_file(path, &st);
            // The program directory is asked only when it is another one: a missing file
            // (zkcode.cpp is missing in the normal case) costs the system a directory walk.
            if (!found && zk_base_dir() != zk_run_env.program_dir)
                found = join_path(path, zk_run_env.program_dir, name) && stat_file(path, &st);
        }
        if (found) {
            if (time)
                *time = st.st_mtime;
            return read_disk_file(path, st.st_size, buffer, mode);
        }
        if (is_web_name(name)) {
            int64_t n = read_web(name, buffer, time);
            if (n >= 0)
                return n;
        }
    }
    if (zk_run_env.packed_mode == ZK_PACKED_NONE)
        return result;
    return read_packed_name(name, caller_name, buffer, time, mode);
}

ZKAPI size_t ZK_writefile(const char* name, const void* data, size_t len, int64_t time)
{
    if (!name)
        return 0;
    name = skip_file_scheme(name);
    if (!name[0])
        return 0;
    char path[ZK_LONG_PATH_MAX + 1];
    if (zk_path_is_absolute(name))
        snprintf(path, sizeof path, "%s", name);
    else if (!join_path(path, zk_base_dir(), name))
        return 0;
    FILE* f = fopen(path, "wb");
    if (!f) {
        // A read-only file is made writable and tried once more.
        _chmod(path, ZK_WRITE_PERMISSION);
        f = fopen(path, "wb");
        if (!f)
            return 0;
    }
    size_t written = data ? fwrite(data, 1, len, f) : 0;
    fflush(f);
    fclose(f);
    _chmod(path, ZK_WRITE_PERMISSION);
    if (time) {
        struct __utimbuf64 t;
        t.actime = 0;
        t.modtime = time;
        _utime64(path, &t);
    }
    return written;
}
