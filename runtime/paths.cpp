// Paths: tidying, the mangled file names of cached files, the directories
// and command line of the run, and small file helpers.
#include <windows.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "zkrt.h"
#include "zkimage.h"
#include "zkinternal.h"
#include "run_environment.h"

bool zk_path_is_absolute(const char* name)
{
    return name && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')) && name[1] == ':';
}

const char* zk_base_dir(void)
{
    return zk_run_env.work_dir ? zk_run_env.work_dir : zk_run_env.program_dir;
}

static inline char slash_of(char c) { return c == '\\' ? '/' : c; }

// Tidies in place: trims, turns '\' into '/', collapses "//" and "/./",
// resolves "/../" against the component before it, lower-cases a URL's host.
// Stops at the first '=' or '?' and returns the length up to it.
ZKAPI int ZK_tidyPath(char* path)
{
    if (!path)
        return 0;
    const char* s = path;
    while (*s && (unsigned char)*s <= ' ')
        s++;
    if (s[0] == '.' && (s[1] == '/' || s[1] == '\\'))
        s += 2;
    int n = (int)strlen(s);
    while (n > 0 && (unsigned char)s[n - 1] <= ' ')
        n--;
    memmove(path, s, (size_t)n);
    path[n] = 0;

    int w = 0, r = 0;
    int root = 0;       // nothing at or before this position is resolved away
    bool host = false;
    while (r < n) {
        char c = slash_of(path[r]);
        if (c == '=' || c == '?') {
            memmove(path + w, path + r, (size_t)(n - r + 1));
            return w;
        }
        if (host) {
            if (c == '/') {
                host = false;
                root = w;
                continue;   // the slash is examined below like any other
            }
            path[w++] = (c >= 'A' && c <= 'Z') ? (char)(c + 'a' - 'A') : c;
            r++;
            continue;
        }
        if (c != '/') {
            path[w++] = c;
            r++;
            continue;
        }
        char c1 = r + 1 < n ? slash_of(path[r + 1]) : 0;
        char c2 = r + 2 < n ? slash_of(path[r + 2]) : 0;
        char c3 = r + 3 < n ? slash_of(path[r + 3]) : 0;
        if (c1 == '/') {
            if (w >= 3 && path[w - 1] == ':') {
                path[w++] = '/';
                path[w++] = '/';
                r += 2;
                host = true;
                continue;
            }
            r++;    // two slashes become one
            continue;
        }
        if (c1 == '.' && c2 == '/') {
            r += 2;
            continue;
        }
        if (c1 == '.' && c2 == '.' && c3 == '/') {
            int start = w;
            while (start > root && path[start - 1] != '/')
                start--;
            int clen = w - start;
            bool dotdot = clen == 2 && path[start] == '.' && path[start + 1] == '.';
            bool drive = start == 0 && clen == 2 && path[1] == ':';
            if (clen > 0 && !dotdot && !drive) {
                // Drop the component; a leading one takes its slash with it.
                if (start > 0) {
                    w = start - 1;
                    r += 3;
                } else {
                    w = 0;
                    r += 4;
                }
            } else if (dotdot) {
                memcpy(path + w, "/..", 3);
                w += 3;
                r += 3;
            } else {
                r += 3;     // nothing above the root or a drive
            }
            continue;
        }
        path[w++] = '/';
        r++;
    }
    if (host)
        path[w++] = '/';
    path[w] = 0;
    return w;
}

static bool starts_with_nocase(const char* s, const char* prefix)
{
    size_t n = strlen(prefix);
    return n > 0 && _strnicmp(s, prefix, n) == 0;
}

ZKAPI int ZK_STD ZK_changefilename(char* dest, int size, const char* dir, const char* file, const char* ext)
{
    if (!dest || size <= 0)
        return 0;
    dest[0] = 0;
    if (!file)
        return 0;
    char name[ZK_NAME_MAX + 2];
    snprintf(name, ZK_NAME_MAX + 1, "%s", file);
    ZK_tidyPath(name);
    const char* rest = name;
    const char* base = zk_base_dir();
    if (zk_path_is_absolute(name) && starts_with_nocase(name, base))
        rest += strlen(base);
    // '/' becomes '_'; '_', ':' and the escape '%' itself are written as
    // %hh, so that no two paths give one name ("a/b" and "a_b", "c:/x" and
    // "c/x").
    char mangled[3 * ZK_NAME_MAX + 2];
    int m = 0;
    for (const char* p = rest; *p; p++) {
        if (*p == '_' || *p == ':' || *p == '%') {
            snprintf(mangled + m, 4, "%%%02x", (unsigned char)*p);
            m += 3;
        } else {
            mangled[m++] = *p == '/' ? '_' : *p;
        }
    }
    mangled[m] = 0;
    int n = ZK_strcpyn(dest, size, zk_run_env.program_dir, dir, mangled, 0);
    return n + ZK_strcpyn(dest + n, size - n, ext, NULL, NULL, 0);
}

ZKAPI const char* ZK_work(void)
{
    return zk_base_dir();
}

ZKAPI const char* ZK_commandLine(void)
{
    return zk_run_env.command_line ? zk_run_env.command_line : "";
}

ZKAPI int ZK_readlink(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    DWORD n = GetModuleFileNameA(NULL, buffer, (DWORD)size);
    buffer[size - 1] = 0;
    return (int)n;
}

enum { ZK_FILE_PRINT_BUFFER = 2048 };

ZKAPI int ZK_file_print(FILE* stream, const char* format, ...)
{
    if (!stream || !format)
        return 0;
    char text[ZK_FILE_PRINT_BUFFER];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n <= 0 || n > ZK_FILE_PRINT_BUFFER - 1)
        return 0;
    return (int)fwrite(text, 1, (size_t)n, stream);
}

ZKAPI const void* ZK_dLib_file(const void* image_header)
{
    const ImageHeader* h = (const ImageHeader*)image_header;
    if (!h || h->module_count == 0)
        return NULL;
    const char* list = (const char*)h + h->body_offset + h->sources_offset;
    int16_t dir_length;
    memcpy(&dir_length, list, sizeof dir_length);
    return list + ZK_SOURCE_RECORD_HEAD + dir_length + h->first_module_offset;
}
