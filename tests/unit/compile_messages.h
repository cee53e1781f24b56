// The messages of a whole-front-end compile, for the message tests.
#ifndef ZK_TESTS_COMPILE_MESSAGES_H
#define ZK_TESTS_COMPILE_MESSAGES_H

#include <stdlib.h>
#include <string.h>
#include <string>

#include "zkcompile.h"

// Compiles source in memory as the file `file`: the message text when the
// compile fails, else "". The compile's result goes to *result when given.
inline std::string compile_messages_of(const char* file, const char* source, int* result = NULL)
{
    char* out = NULL;
    int n = ZK_cppCompile(&out, source, (int)strlen(source), ZK_BUILD_CPU | ZK_CC_MODULE, file, ZK_BASE_DEFAULT);
    std::string text = n <= 0 && out ? std::string(out) : std::string();
    free(out);
    if (result)
        *result = n;
    return text;
}

#endif
