// Reaching inner-function rows by name, as compiled programs reach them by id.
#ifndef ZK_TESTS_INNERFUNC_SUPPORT_H
#define ZK_TESTS_INNERFUNC_SUPPORT_H

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include <map>
#include <string>

#include "zkrt.h"
#include "test_support.h"

enum { INNER_ID_BASE = 0x3FF00000 };
#if defined(_WIN64)
enum { BUILT_IN_ROWS = 1055 };
#else
enum { BUILT_IN_ROWS = 1039 };
#endif

ZKAPI void* ZK_STD ZK_get_a_innerfunc(int id);
ZKAPI const char* ZK_STD ZK_name_of_innerfunc(int id);

// Row number of a name (-1 when no row has it).
inline int inner_row(const char* name)
{
    static std::map<std::string, int> rows;
    if (rows.empty())
        for (int r = 0; const char* n = ZK_name_of_innerfunc(INNER_ID_BASE + r); r++)
            rows.emplace(n, r);
    auto it = rows.find(name);
    return it == rows.end() ? -1 : it->second;
}

// The function of the row with this name, as the given function type.
template <typename F> F inner(const char* name)
{
    int r = inner_row(name);
    return r < 0 ? (F)NULL : (F)ZK_get_a_innerfunc(INNER_ID_BASE + r);
}

// Captures what the library writes to stderr (the box texts) while it runs.
struct StderrCapture {
    std::string path;
    int saved = -1;
    StderrCapture()
    {
        _putenv("ZK_BOX_STDERR=1");
        path = test_bin_dir() + "/stderr_capture_" + std::to_string(GetCurrentProcessId()) + ".txt";
        fflush(stderr);
        saved = _dup(2);
        int fd = _open(path.c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY, 0666);
        _dup2(fd, 2);
        _close(fd);
    }
    std::string finish()
    {
        fflush(stderr);
        _dup2(saved, 2);
        _close(saved);
        std::vector<unsigned char> data;
        read_file(path, data);
        remove(path.c_str());
        return std::string(data.begin(), data.end());
    }
};

#endif
