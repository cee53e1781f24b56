// Small stand-ins for run-time services of other families that the compiler
// core calls: whole files by the program-directory rule, the inner-function
// names and the code-generator library source.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "zkrt.h"
#include "zkinternal.h"
#include "run_environment.h"

// An empty name counts as relative, and the test of name[0] keeps name[1] from being read past its
// end.
static bool relative_name(const char* name)
{
    return !(name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':'));
}

static void resolve(const char* name, char* path)
{
    // The two parts are joined without a separator, so program_dir has to end in one; a pair too
    // long for the buffer falls back to the bare name.
    if (relative_name(name) && strlen(zk_run_env.program_dir) + strlen(name) < ZK_PATH_MAX)
        snprintf(path, ZK_PATH_MAX, "%s%s", zk_run_env.program_dir, name);
    else
        snprintf(path, ZK_PATH_MAX, "%s", name);
}

ZKAPI int64_t ZK_readfile(const char* name, char** buffer, int64_t* time, int mode)
{
    // Both outputs are cleared first, so a failure leaves no stale pointer or time behind.
    if (buffer)
        *buffer = NULL;
    if (time)
        *time = 0;
    if (!name)
        return -1;
    char path[ZK_PATH_MAX];
    resolve(name, path);
    FILE* f = fopen(path, "rb");
    if (!f)
        return -1;
    struct _stat64 st;
    if (_stat64(path, &st) == 0 && time)
        *time = st.st_mtime;
    _fseeki64(f, 0, SEEK_END);
    int64_t n = _ftelli64(f);
    _fseeki64(f, 0, SEEK_SET);
    // A positive mode caps the bytes read: 100 on a 5000-byte file returns the first 100.
    if (mode > 0 && n > mode)
        n = mode;
    // Without a buffer only the size is reported.
    if (!buffer || n <= 0) {
        fclose(f);
        return n < 0 ? 0 : n;
    }
    // The caller owns this block; the two extra zero bytes end the text.
    char* data = (char*)malloc((size_t)n + 2);
    if (!data || fread(data, 1, (size_t)n, f) != (size_t)n) {
        free(data);
        fclose(f);
        return 0;
    }
    fclose(f);
    data[n] = data[n + 1] = 0;
    *buffer = data;
    return n;
}

ZKAPI size_t ZK_writefile(const char* name, const void* data, size_t len, int64_t time)
{
    (void)time;
    if (!name)
        return 0;
    char path[ZK_PATH_MAX];
    resolve(name, path);
    FILE* f = fopen(path, "wb");
    if (!f)
        return 0;
    size_t n = len ? fwrite(data, 1, len, f) : 0;
    // Buffered bytes may reach the disk only in fclose, so its failure counts as nothing written.
    return fclose(f) == 0 ? n : 0;
}

ZKAPI const char* ZK_STD ZK_name_of_innerfunc(int id)
{
    (void)id;
    return NULL;
}

void libsrc_load_code(int force)
{
    (void)force;
}
