// Compiles a C or C++ source with the compiler library and runs the image in
// this process; exits 2 when the compile fails (its messages are printed).
//   program_runner [-DOPTION]... source [arguments]
// Each -DOPTION (for example -DZKnr, -DZKstack=4) compiles the source with the
// option line "#define OPTION" added at its head; line numbers stay the same.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "program_source.h"
#include "zkcompile.h"
#include "zkimage.h"

enum { RUNNER_OPTIONS_MAX = 8 };

int main(int argc, char** argv, char** envp)
{
    const char* options[RUNNER_OPTIONS_MAX];
    int count = 0, at = 1;
    while (at < argc && strncmp(argv[at], "-D", 2) == 0 && argv[at][2] && count < RUNNER_OPTIONS_MAX)
        options[count++] = argv[at++] + 2;
    if (at >= argc) {
        fprintf(stderr, "usage: program_runner [-DOPTION]... source [arguments]\n");
        return 2;
    }
    const char* source = argv[at];
    char* out = NULL;
    int n;
    if (count) {
        size_t length = 0, with_length = 0;
        char* text = program_source_read(source, &length);
        char* with = text ? program_source_with_options(text, length, options, count, &with_length) : NULL;
        free(text);
        if (!with) {
            fprintf(stderr, "cannot read %s\n", source);
            return 2;
        }
        // The file's name serves for its messages, __FILE__ and its includes.
        n = ZK_cppCompile(&out, with, (int)with_length, ZK_BUILD_CPU | ZK_CC_MODULE, source, ZK_BASE_DEFAULT);
        free(with);
    } else {
        n = ZK_cppCompile(&out, source, 0, ZK_BUILD_CPU | ZK_CC_MODULE, NULL, ZK_BASE_DEFAULT);
    }
    if (n <= 0) {
        // The compile has printed its messages already.
        free(out);
        return 2;
    }
    // A plain run without the extras of a launcher run.
    int rc = ZK_functionRun(out, n, argc - at, (intptr_t)(argv + at), (intptr_t)envp, 0, (RunResult*)(intptr_t)-1,
                            NULL);
    fflush(stdout);
    free(out);
    return rc;
}
