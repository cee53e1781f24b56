// Compiles a C or C++ source with the compiler library into an executable
// (launcher stub and image) and writes it: the build makes zk22.exe this way.
#include <stdio.h>
#include <stdlib.h>

#include "zkcompile.h"
#include "zkimage.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: build_image source output\n");
        return 2;
    }
    char* out = NULL;
    int n = ZK_cppCompile(&out, argv[1], 0, ZK_BUILD_CPU, NULL, ZK_BASE_DEFAULT);
    if (n <= 0) {
        fprintf(stderr, "%s: not compiled\n%s\n", argv[1], out ? out : "");
        free(out);
        return 1;
    }
    size_t written = ZK_writefile(argv[2], out, (size_t)n, 0);
    free(out);
    if (written != (size_t)n) {
        fprintf(stderr, "%s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
