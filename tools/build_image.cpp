// Writes a launcher with its image: compiles a C or C++ source with the
// compiler library into an executable (launcher stub and image), the way the
// build makes zk22.exe; or, with --script, appends to a stub the image of
// run mode 2 that names a script file, the way the build makes zk22w.exe.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zkcompile.h"
#include "zkimage.h"

static int write_out(const char* name, const char* data, size_t n)
{
    if (ZK_writefile(name, data, n, 0) != n) {
        fprintf(stderr, "%s: cannot be written\n", name);
        return 1;
    }
    return 0;
}

// The stub, then a header of run mode 2 whose body is the script's name.
static int script_launcher(const char* stub_name, const char* script, const char* output)
{
    char* stub = NULL;
    int64_t stub_length = ZK_readfile(stub_name, &stub, NULL, 0);
    if (stub_length <= 0) {
        fprintf(stderr, "%s: cannot be read\n", stub_name);
        free(stub);
        return 1;
    }
    size_t body = strlen(script) + 1, total = (size_t)stub_length + ZK_IMAGE_HEADER_SIZE + body;
    char* out = (char*)malloc(total);
    if (!out) {
        free(stub);
        return 1;
    }
    memcpy(out, stub, (size_t)stub_length);
    ImageHeader* h = (ImageHeader*)(out + stub_length);
    memset(h, 0, sizeof *h);
    memcpy(h->image_magic, ZK_IMAGE_MAGIC, ZK_IMAGE_MAGIC_LENGTH);
    h->format_version = ZK_IMAGE_VERSION;
    h->body_offset = ZK_IMAGE_HEADER_SIZE;
    h->body_length = (int32_t)body;
    h->cpu_code = ZK_BUILD_CPU;
    h->pointer_width = ZK_BUILD_POINTER_WIDTH;
    h->entry_kind = ZK_ENTRY_WINMAIN;
    h->run_mode = ZK_RUN_SCRIPT;
    h->stack_size = -1;
    h->total_length = (int32_t)total;
    memcpy(out + stub_length + ZK_IMAGE_HEADER_SIZE, script, body);
    int status = write_out(output, out, total);
    free(out);
    free(stub);
    return status;
}

int main(int argc, char** argv)
{
    if (argc == 5 && strcmp(argv[1], "--script") == 0)
        return script_launcher(argv[2], argv[3], argv[4]);
    if (argc != 3) {
        fprintf(stderr, "usage: build_image source output\n       build_image --script stub script output\n");
        return 2;
    }
    char* out = NULL;
    int n = ZK_cppCompile(&out, argv[1], 0, ZK_BUILD_CPU, NULL, ZK_BASE_DEFAULT);
    if (n <= 0) {
        fprintf(stderr, "%s: not compiled\n%s\n", argv[1], out ? out : "");
        free(out);
        return 1;
    }
    int status = write_out(argv[2], out, (size_t)n);
    free(out);
    return status;
}
