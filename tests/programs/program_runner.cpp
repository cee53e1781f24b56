// Compiles a C or C++ source with the compiler library and runs the image in
// this process; exits 2 when the compile fails (its messages are printed).
#include <stdio.h>
#include <stdlib.h>

#include "zkcompile.h"
#include "zkimage.h"

int main(int argc, char** argv, char** envp)
{
    if (argc < 2) {
        fprintf(stderr, "usage: program_runner source [arguments]\n");
        return 2;
    }
    char* out = NULL;
    int n = ZK_cppCompile(&out, argv[1], 0, ZK_BUILD_CPU | ZK_CC_MODULE, NULL, ZK_BASE_DEFAULT);
    if (n <= 0) {
        // The compile has printed its messages already.
        free(out);
        return 2;
    }
    // A plain run without the extras of a launcher run.
    int rc = ZK_functionRun(out, n, argc - 1, (intptr_t)(argv + 1), (intptr_t)envp, 0, (RunResult*)(intptr_t)-1,
                            NULL);
    fflush(stdout);
    free(out);
    return rc;
}
