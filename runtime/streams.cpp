// The library's standard streams, constants of ZK_cio, the on-screen debug
// print and the run's lists freed at shut-down.
#include <windows.h>
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <iostream>
#include <limits>

#include "zkrt.h"
#include "zkinternal.h"
#include "run_environment.h"
#include "shutdown_hooks.h"

// Hands out addresses of the C and C++ standard streams and of floating-point constants, and draws
// a two-row debug print on the desktop. The ppoo functions pick a row and pass their values to
// debug_print, which has zk_debug_line lay out a fixed-width line and then paints it; the wide
// forms convert their text first. Separately, a static initializer puts free_run_lists into the
// shut-down table, where it frees the command line and calls the hook it displaced.
ZKAPI FILE* ZK_stdin(void) { return stdin; }
ZKAPI FILE* ZK_stdout(void) { return stdout; }
ZKAPI FILE* ZK_stderr(void) { return stderr; }
ZKAPI void* ZK_cin(void) { return &std::cin; }
ZKAPI void* ZK_cout(void) { return &std::cout; }
ZKAPI void* ZK_wcin(void) { return &std::wcin; }
ZKAPI void* ZK_wcout(void) { return &std::wcout; }

// Compiled programs' long double is the 8-byte double, so the long double
// constants are doubles.
static void* const zk_stream_pointers[8] = {&std::cin, &std::cout, &std::cerr, &std::clog,
                                            &std::wcin, &std::wcout, &std::wcerr, &std::wclog};
// Named objects rather than plain values, because ZK_cio returns addresses.
static const double quiet_nan = std::numeric_limits<double>::quiet_NaN();
static const float quiet_nan_f = std::numeric_limits<float>::quiet_NaN();
static const double signal_nan = std::numeric_limits<double>::signaling_NaN();
static const float signal_nan_f = std::numeric_limits<float>::signaling_NaN();
static const double denormal_min = std::numeric_limits<double>::denorm_min();
static const float denormal_min_f = std::numeric_limits<float>::denorm_min();
static const double infinity = std::numeric_limits<double>::infinity();
static const float infinity_f = std::numeric_limits<float>::infinity();

enum {
    ZK_CIO_STREAM_POINTERS = 8,
    ZK_CIO_QUIET_NAN = 17,
    ZK_CIO_SIGNAL_NAN = 20,
    ZK_CIO_DENORMAL = 23,
    ZK_CIO_INFINITY = 26,
    ZK_CIO_LAST = 28,
};

ZKAPI void* ZK_cio(int index)
{
    // Three entries per constant: double, float, then the double again for long double.
    static const void* const constants[] = {
        &quiet_nan, &quiet_nan_f, &quiet_nan, &signal_nan, &signal_nan_f, &signal_nan,
        &denormal_min, &denormal_min_f, &denormal_min, &infinity, &infinity_f, &infinity,
    };
    // Indexes 0 to 3 yield the stream itself, while 8 to 15 yield the address of a pointer to a
    // stream.
    switch (index) {
    case 0: return &std::cerr;
    case 1: return &std::clog;
    case 2: return &std::wcerr;
    case 3: return &std::wclog;
    default: break;
    }
    if (index >= ZK_CIO_STREAM_POINTERS && index < ZK_CIO_STREAM_POINTERS + 8)
        return (void*)&zk_stream_pointers[index - ZK_CIO_STREAM_POINTERS];
    // Index 24, for example, picks entry 7, the float denormal.
    if (index >= ZK_CIO_QUIET_NAN && index <= ZK_CIO_LAST)
        return (void*)constants[index - ZK_CIO_QUIET_NAN];
    // Reached by 4 to 7, 16, negative indexes and those above 28.
    return NULL;
}

ZKAPI int getaa(int a, int b)
{
    (void)a;
    (void)b;
    return printf("getaa = %d\n", 104);
}

// Debug print: two lines on the screen, each with its own counter.
static int debug_counter[2];
enum { ZK_DEBUG_BLOCK = 1012, ZK_DEBUG_TEXT_MAX = 511, ZK_DEBUG_LINE = 512, ZK_DEBUG_LINE_HEIGHT = 16 };

// `line` must hold 513 bytes: 512 characters and a terminator. The values are turned to text
// first, so the two formats differ just in the fourth.
int zk_debug_line(char* line, const char* text, intptr_t a, intptr_t b, intptr_t c, bool fourth_double,
                  intptr_t d, double dd, intptr_t e, int counter)
{
    char va[24], vb[24], vc[24], vd[24], ve[24];
    snprintf(va, sizeof va, "%lld", (long long)a);
    snprintf(vb, sizeof vb, "%lld", (long long)b);
    snprintf(vc, sizeof vc, "%lld", (long long)c);
    snprintf(vd, sizeof vd, "%lld", (long long)d);
    snprintf(ve, sizeof ve, "%llx", (unsigned long long)(uintptr_t)e);
    int n = snprintf(line, ZK_DEBUG_TEXT_MAX + 1, "%.511s", text ? text : "null");
    if (n > ZK_DEBUG_TEXT_MAX)
        n = ZK_DEBUG_TEXT_MAX;
    // At least 1, as n is at most 511. A text of 500 bytes leaves 12: 11 characters of the values
    // and a terminator.
    int room = ZK_DEBUG_TEXT_MAX + 1 - n;
    int m = fourth_double
                ? snprintf(line + n, (size_t)room, "    %s   %s   %s   %f   %s --------------- %d", va, vb, vc, dd, ve, counter)
                : snprintf(line + n, (size_t)room, "    %s   %s   %s   %s   %s --------------- %d", va, vb, vc, vd, ve, counter);
    // snprintf returns the length wanted, not written; with room 12 and 40 wanted, n grows by 11
    // to 511.
    n += m < 0 ? 0 : (m >= room ? room - 1 : m);
    // Blanks overwrite the terminator and fill the rest, because the painter is given the full 512
    // characters whatever the text's length.
    while (n < ZK_DEBUG_LINE)
        line[n++] = ' ';
    line[ZK_DEBUG_LINE] = 0;
    return ZK_DEBUG_LINE;
}

static void debug_paint_line(const char* line, int y)
{
    zk_desktop_text(0, y, line, ZK_DEBUG_LINE);
}

static void debug_print(int which, const char* text, intptr_t a, intptr_t b, intptr_t c, bool fourth_double,
                        intptr_t d, double dd, intptr_t e)
{
    // Counts the call even when the line cannot be allocated. `which` selects both counter and
    // row: 0 paints at y 0, 1 at y 16.
    int counter = debug_counter[which]++;
    char* line = (char*)malloc(ZK_DEBUG_BLOCK);
    if (!line)
        return;
    zk_debug_line(line, text, a, b, c, fourth_double, d, dd, e, counter);
    debug_paint_line(line, which * ZK_DEBUG_LINE_HEIGHT);
    free(line);
}

// The GBK form of a wide debug text, or NULL for NULL.
static const char* debug_text_of(const uint16_t* text, char* out)
{
    // NULL is passed on so that the line shows "null".
    if (!text)
        return NULL;
    ZK_strcpymw(out, ZK_DEBUG_TEXT_MAX + 1, text, -1);
    return out;
}

ZKAPI void ppoo0(const char* text, intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e)
{
    debug_print(0, text, a, b, c, false, d, 0, e);
}

ZKAPI void ppoo1(const char* text, intptr_t a, intptr_t b, intptr_t c, double d, intptr_t e)
{
    debug_print(1, text, a, b, c, true, 0, d, e);
}

ZKAPI void wppoo0(const uint16_t* text, intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e)
{
    // Needed just until debug_print returns, which formats the text into its own block.
    char gbk[ZK_DEBUG_TEXT_MAX + 1];
    debug_print(0, debug_text_of(text, gbk), a, b, c, false, d, 0, e);
}

ZKAPI void wppoo1(const uint16_t* text, intptr_t a, intptr_t b, intptr_t c, double d, intptr_t e)
{
    char gbk[ZK_DEBUG_TEXT_MAX + 1];
    debug_print(1, debug_text_of(text, gbk), a, b, c, true, 0, d, e);
}

// Shut-down: the run's command line goes with the lists. Other modules free
// their lists in the same step, so the step chains to what was there before.
static ZkShutdownHook zk_lists_step_before;

static void free_run_lists(void)
{
    free(zk_run_env.command_line);
    // Reset so that ZK_commandLine falls back to "" after the free.
    zk_run_env.command_line = NULL;
    if (zk_lists_step_before)
        zk_lists_step_before();
}

static int register_lists_step(void)
{
    // Saved before the overwrite. The order of static initializers across files is not fixed, so a
    // module that registers later must chain in the same way or this step is lost.
    zk_lists_step_before = zk_shutdown_hooks[ZK_SHUTDOWN_LISTS];
    zk_shutdown_hooks[ZK_SHUTDOWN_LISTS] = free_run_lists;
    return 1;
}
static int zk_lists_step_registered = register_lists_step();
