// Helpers shared by the unit tests: file access and the test program directory.
#ifndef ZK_TESTS_TEST_SUPPORT_H
#define ZK_TESTS_TEST_SUPPORT_H

#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

// Directory of the test programs and the built library, from ctest.
inline std::string test_bin_dir()
{
    const char* d = getenv("ZK_TEST_BIN");
    return d ? std::string(d) : std::string(".");
}

inline bool read_file(const std::string& path, std::vector<unsigned char>& out)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    out.clear();
    unsigned char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    fclose(f);
    return true;
}

inline bool write_file(const std::string& path, const void* data, size_t len)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(data, 1, len, f) == len;
    return fclose(f) == 0 && ok;
}

// A whole file as text, or "<missing>".
inline std::string text_of(const std::string& path)
{
    std::vector<unsigned char> d;
    if (!read_file(path, d))
        return "<missing>";
    return std::string(d.begin(), d.end());
}

// How often `what` stands in `text`.
inline int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

#endif
