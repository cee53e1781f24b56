// Times ZK_cppPreCompile on a generated source: 10,000 lines that use 1,000
// macros (object-like, function-like, pasting and stringizing), with three
// levels of nested include files and conditional groups. Prints the time.
#include <windows.h>
#include <direct.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "zkrt.h"
#include "zkcompile.h"
#include "zkpreprocess.h"

// Generates a synthetic source in memory and a chain of headers on disk, then measures one
// preprocessing call on them. The headers must exist before the first run, because the source
// starts by including bench_level0.h. Each run opens a new context, preprocesses a copy of the
// text, then frees the output and ends the context; only the preprocessing call lies between the
// two counter readings. The exit code is 1 for a setup failure, 2 when the last run reported
// errors and 0 otherwise.
enum { SOURCE_LINES = 10000, MACROS = 1000, INCLUDE_LEVELS = 3, RUNS = 5, OWN_BASE = 0x10000 };

static bool write_text(const std::string& path, const std::string& text)
{
    // Binary mode keeps each \n as one byte; text mode on Windows would write \r\n.
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    return true;
}

// The headers: level k defines its share of the macros and includes level k + 1.
static bool write_headers(const std::string& dir)
{
    // The division drops a remainder, which the last level takes: 1000 / 3 = 333, so the levels
    // define M0 to M332, M333 to M665 and M666 to M999.
    int per = MACROS / INCLUDE_LEVELS;
    for (int level = 0; level < INCLUDE_LEVELS; level++) {
        std::string h = "#pragma once\n";
        if (level + 1 < INCLUDE_LEVELS)
            h += "#include \"bench_level" + std::to_string(level + 1) + ".h\"\n";
        int from = level * per, to = level + 1 == INCLUDE_LEVELS ? MACROS : from + per;
        for (int i = from; i < to; i++) {
            std::string n = std::to_string(i);
            switch (i % 4) {
            case 0: h += "#define M" + n + " (" + n + " + 1)\n"; break;
            case 1: h += "#define M" + n + "(a, b) ((a) * (b) + " + n + ")\n"; break;
            case 2: h += "#define M" + n + "(x) name_##x##_" + n + "\n"; break;
            default: h += "#define M" + n + "(x) #x \"" + n + "\"\n"; break;
            }
        }
        if (!write_text(dir + "bench_level" + std::to_string(level) + ".h", h))
            return false;
    }
    return true;
}

static std::string make_source()
{
    std::string s = "#include \"bench_level0.h\"\n";
    // Counts the lines written so far, the include being the first, so the loop ends with exactly
    // SOURCE_LINES lines.
    int line = 1;
    while (line < SOURCE_LINES) {
        int i = line % MACROS;
        std::string n = std::to_string(i);
        if (line % 50 == 0) {
            // M0 expands to (0 + 1) and the headers define M0 to M999, so the condition holds and
            // the group's lines stay in the work being timed.
            s += "#if M0 > 0 && defined(M" + n + ")\n";
            line++;
            continue;
        }
        if (line % 50 == 10 && line > 50) {
            s += "#endif\n";
            line++;
            continue;
        }
        switch (i % 4) {
        case 0: s += "int v" + std::to_string(line) + " = M" + n + " * 2; // object-like\n"; break;
        case 1: s += "int v" + std::to_string(line) + " = M" + n + "(v1, 0x10) + 'c';\n"; break;
        // The argument is pasted into an identifier: M2(id) becomes name_id_2.
        case 2: s += "int M" + n + "(id) = 3.5e1;\n"; break;
        default: s += "const char* s" + std::to_string(line) + " = M" + n + "(text here) \"tail\";\n"; break;
        }
        line++;
    }
    return s;
}

int main()
{
    char cwd[MAX_PATH];
    if (!_getcwd(cwd, sizeof cwd))
        return 1;
    std::string dir = std::string(cwd) + "/bench_pp/";
    _mkdir(dir.c_str());
    if (!write_headers(dir)) {
        printf("cannot write the headers in %s\n", dir.c_str());
        return 1;
    }
    std::string source = make_source();
    // Only a name for the in-memory text; no file is written under it.
    std::string name = dir + "bench_main.cpp";
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    double best = 1e30;
    int stream = 0, errors = 0;
    for (int run = 0; run < RUNS; run++) {
        CompileContext ctx;
        ByteBuffer ir = { 0, 0, 0 };
        static char empty[1] = { 0 };
        ZK_compile_begin(&ctx, NULL, empty, 0, &ir, name.c_str(), 3, ZK_CPU_X64, 0, OWN_BASE);
        free(ir.data);
        // The call gets a writable pointer, so each run works on its own copy and starts from the
        // same input.
        std::string text = source;
        char* data = NULL;
        int len = 0, cap = 0;
        QueryPerformanceCounter(&t0);
        ZK_cppPreCompile(&ctx, &text[0], (int)text.size(), &data, &len, &cap);
        QueryPerformanceCounter(&t1);
        double ms = (double)(t1.QuadPart - t0.QuadPart) * 1000.0 / (double)freq.QuadPart;
        // The minimum is the run least disturbed by other activity on the machine.
        if (ms < best)
            best = ms;
        stream = len;
        errors = (int)ctx.error_count;
        if (errors && run == 0 && ctx.message_text)
            printf("%.*s\n", ctx.message_length < 2000 ? ctx.message_length : 2000, ctx.message_text);
        free(data);
        ZK_compile_end(&ctx, ZK_END_FREE);
    }
    printf("preprocess: %d lines, %d macros, %d include levels: %.1f ms (best of %d), stream %d bytes, %d errors\n",
           SOURCE_LINES, MACROS, INCLUDE_LEVELS, best, RUNS, stream, errors);
    return errors ? 2 : 0;
}
