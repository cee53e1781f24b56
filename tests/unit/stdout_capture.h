// Catching what a call writes to stdout, for tests that run compiled programs.
#ifndef ZK_TESTS_STDOUT_CAPTURE_H
#define ZK_TESTS_STDOUT_CAPTURE_H

#include <io.h>
#include <stdio.h>
#include <string>

#include "test_support.h"

// Runs `run` with stdout sent to the file `path` and returns what was written
// there, without carriage returns.
template <typename Run>
static std::string stdout_of(const char* path, Run run)
{
    fflush(stdout);
    int saved = _dup(1);
    FILE* f = fopen(path, "wb");
    _dup2(_fileno(f), 1);
    run();
    fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    fclose(f);
    std::string out = text_of(path);
    std::string folded;
    for (char c : out)
        if (c != '\r')
            folded += c;
    return folded;
}

#endif
