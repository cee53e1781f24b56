// The image cache: one compiled module image per source in the program
// directory's "www/", used while none of the files listed in it changed.
#include <direct.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zklink.h"
#include "run_environment.h"
#include "zkinternal.h"

#if defined(_WIN64)
#define ZK_CACHE_EXTENSION ".exp"
#else
#define ZK_CACHE_EXTENSION ".e32"
#endif
#define ZK_CACHE_DIR "www/"

enum {
    ZK_RECORD_NAME_AT = 24,
    ZK_RECORD_TIME_AT = 16,
};

static bool starts_with(const char* p, int length, const char* sig, int n)
{
    return length >= n && memcmp(p, sig, (size_t)n) == 0;
}

// A walk over records of the trailing lists inside [p, end): false when one
// is damaged or a listed file's time differs now (names ending in '/' are exempt).
static bool listed_files_unchanged(const char* p, const char* end, bool* damaged)
{
    while (p + 2 <= end) {
        int16_t n;
        memcpy(&n, p, 2);
        if (n == 0)
            return true;
        if (n < 1 || p + ZK_RECORD_NAME_AT + n > end || p[ZK_RECORD_NAME_AT + n - 1] != 0) {
            *damaged = true;
            return false;
        }
        const char* name = p + ZK_RECORD_NAME_AT;
        size_t len = strlen(name);
        if (len && name[len - 1] != '/') {
            int64_t stored, now = 0;
            memcpy(&stored, p + ZK_RECORD_TIME_AT, 8);
            if (ZK_readfile(name, NULL, &now, 0) < 0 || now != stored)
                return false;
        }
        p += ZK_RECORD_NAME_AT + n;
    }
    *damaged = true;
    return false;
}

int image_check_cache(const char* image, int length)
{
    if (length < 0)
        return ZK_CACHE_UNREADABLE_CODE;
    if (!image || length <= ZK_IMAGE_HEADER_SIZE - 1)
        return ZK_CACHE_SHORT;
    int offset = 0;
    const ImageHeader* h = ZK_get_exe_head(image, length, &offset);
    if (!h) {
        static const char pe[] = { 'M', 'Z', (char)0x90, 0 };
        static const char elf[] = { 0x7f, 'E', 'L', 'F' };
        static const char macho[] = { (char)0xcf, (char)0xfa, (char)0xed, (char)0xfe };
        if (starts_with(image, length, pe, 4) || starts_with(image, length, elf, 4) ||
            starts_with(image, length, macho, 4))
            return ZK_CACHE_NATIVE;
        return ZK_CACHE_SHORT;
    }
    if (h->format_version != ZK_IMAGE_VERSION)
        return ZK_CACHE_VERSION;
    if (length < h->total_length)
        return ZK_CACHE_SHORT;
    if (!zk_run_env.time_checks_off) {
        const char* stored = (const char*)h + ZK_IMAGE_HEADER_SIZE;
        int64_t at = (int64_t)ZK_IMAGE_HEADER_SIZE + offset + h->sources_offset;
        bool damaged = false;
        if (h->sources_offset < 0 || h->sources_length < 0 || h->datafiles_length < 0 ||
            at + h->sources_length + h->datafiles_length > length)
            return ZK_CACHE_SHORT;
        const char* sources = stored + h->sources_offset;
        if (!listed_files_unchanged(sources, sources + h->sources_length, &damaged))
            return damaged ? ZK_CACHE_SHORT : ZK_CACHE_CHANGED;
        if (h->datafiles_length && !listed_files_unchanged(sources + h->sources_length,
                                                           sources + h->sources_length + h->datafiles_length,
                                                           &damaged))
            return damaged ? ZK_CACHE_SHORT : ZK_CACHE_CHANGED;
    }
    if (h->exports_offset > 0)
        return ZK_CACHE_LIBRARY;
    return offset == 0 ? ZK_CACHE_BARE : ZK_CACHE_BEHIND_STUB;
}

// The cache file of a source; false when the path does not fit.
// A name that would be cut is refused: two long names cut to one would share a file.
bool image_cache_path(const char* source, char* out)
{
    char full[2 * ZK_PATH_MAX];
    int n = ZK_changefilename(full, sizeof full, ZK_CACHE_DIR, source, ZK_CACHE_EXTENSION);
    if (n <= 0 || n >= ZK_PATH_MAX - 1 || strlen(full) != (size_t)n)
        return false;
    memcpy(out, full, (size_t)n + 1);
    return true;
}

// A file name as a tidy absolute path: a relative one where a read finds
// it, in the work directory, else in the program directory.
static void resolved_name(const char* name, char* out)
{
    if (zk_path_is_absolute(name)) {
        snprintf(out, ZK_PATH_MAX, "%s", name);
    } else {
        snprintf(out, ZK_PATH_MAX, "%s%s", zk_base_dir(), name);
        if (ZK_readfile(out, NULL, NULL, 0) < 0)
            snprintf(out, ZK_PATH_MAX, "%s%s", zk_run_env.program_dir, name);
    }
    ZK_tidyPath(out);
}

// Sources of one file name in two directories share a cache file (its name
// is taken relative to the work directory): a cached image serves only the
// source it was compiled from, the first file its source list names after
// the directory. An image that names none (only module references) is not
// contradicted.
static bool compiled_from(const char* image, int length, const char* source)
{
    int offset = 0;
    const ImageHeader* h = ZK_get_exe_head(image, length, &offset);
    if (!h || h->sources_offset < 0 || h->sources_length < 0)
        return false;
    const char* list = (const char*)h + ZK_IMAGE_HEADER_SIZE + h->sources_offset;
    const char* end = list + h->sources_length;
    if (end > image + length)
        return false;
    const char* p = list;
    for (int k = 0; k < 2; k++) {
        if (p + 2 > end)
            return false;
        int16_t n;
        memcpy(&n, p, 2);
        if (n == 0)
            return true;
        if (n < 1 || p + ZK_RECORD_NAME_AT + n > end || p[ZK_RECORD_NAME_AT + n - 1] != 0)
            return false;
        if (k == 0) {
            p += ZK_RECORD_NAME_AT + n;  // the directory record
            if (h->module_count > 0 && h->first_module_offset <= 0)
                return true;
            continue;
        }
        char a[ZK_PATH_MAX], b[ZK_PATH_MAX];
        resolved_name(p + ZK_RECORD_NAME_AT, a);
        resolved_name(source, b);
        return _stricmp(a, b) == 0;
    }
    return false;
}

// A cached image of a source when it is usable (*image owned by the caller), else false.
bool image_cache_read(const char* source, char** image, int* length)
{
    char path[ZK_PATH_MAX];
    *image = NULL;
    *length = 0;
    if (!image_cache_path(source, path))
        return false;
    char* bytes = NULL;
    int64_t n = ZK_readfile(path, &bytes, NULL, 0);
    if (n > INT32_MAX || n < 0 || !bytes || image_check_cache(bytes, (int)n) > ZK_CACHE_LIBRARY ||
        !compiled_from(bytes, (int)n, source)) {
        free(bytes);
        return false;
    }
    *image = bytes;
    *length = (int)n;
    return true;
}

void image_cache_write(const char* source, const char* image, int length)
{
    char path[ZK_PATH_MAX];
    if (!image_cache_path(source, path))
        return;
    if (ZK_writefile(path, image, (size_t)length, 0) >= (size_t)length)
        return;
    char dir[ZK_PATH_MAX];
    if (program_dir_path(dir, ZK_CACHE_DIR)) {
        _mkdir(dir);
        ZK_writefile(path, image, (size_t)length, 0);
    }
}

ZKAPI int ZK_STD ZK_compile_get_exeInfo(const char* name_or_image, int length)
{
    if (length != 0)
        return image_check_cache(name_or_image, length);
    char* bytes = NULL;
    int64_t n = name_or_image ? ZK_readfile(name_or_image, &bytes, NULL, 0) : -1;
    int r = n > INT32_MAX ? ZK_CACHE_SHORT : image_check_cache(bytes, (int)n);
    free(bytes);
    return r;
}
