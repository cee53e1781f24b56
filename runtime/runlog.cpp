// The dated run log of launcher runs: begin, crash, step and closing lines.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "zkrt.h"
#include "zkinternal.h"
#include "run_environment.h"
#include "shutdown_hooks.h"

// Appends run events to a text file named after the log base plus today's date. The flag below
// records that the begin line has been dealt with: log_begin_run sets it, and closing or stepping
// to a new day's file clears it. The closing line ends in a mark that the next begin looks for;
// without it, a long enough file is taken as left by a crash. ZKC_log writes the text lines and,
// given a negative length, does the close, which is how the shut-down hook ends the log.
int32_t zk_log_begin_written;

enum {
    LOG_DATE_DIGITS = 8,
    LOG_CRASH_WINDOW = 50,       // the closing mark must lie in the last 50 bytes
    LOG_CRASH_MARKS = 101,
    LOG_BEGIN_DOTS = 50,
    LOG_FORMAT_BUFFER = 4096,
};
// The log is read and appended in binary mode, so the newline stays one byte and the mark is 9
// bytes without its terminator.
static const char log_end_mark[] = "EndofLog\n";

static void local_now(struct tm* now)
{
    time_t t = time(NULL);
    struct tm* lt = localtime(&t);
    // A zeroed time still formats: the date digits become 19000100.
    if (lt)
        *now = *lt;
    else
        memset(now, 0, sizeof *now);
}

static bool is_date(const char* s)
{
    for (int i = 0; i < LOG_DATE_DIGITS; i++)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// Today's log file name, built behind the log base; `previous` receives the
// name as it was when the date changed since it was last built, else "".
const char* log_file_name(struct tm* now, char* previous)
{
    local_now(now);
    if (previous)
        previous[0] = 0;
    int base = zk_run_env.log_base_length;
    // The dot, 8 digits and terminator must fit in 260 bytes: a base length of 250 puts the
    // terminator at index 259, and 251 is refused.
    if (base <= 0 || base + 1 + LOG_DATE_DIGITS >= ZK_RUN_PATH_MAX)
        return NULL;
    char* name = zk_run_env.log_base;
    char digits[LOG_DATE_DIGITS + 1];
    snprintf(digits, sizeof digits, "%04d%02d%02d", now->tm_year + 1900, now->tm_mon + 1, now->tm_mday);
    // On the first build no date follows the base yet, so no change is reported.
    bool had_date = name[base] == '.' && is_date(name + base + 1);
    if (had_date && memcmp(name + base + 1, digits, LOG_DATE_DIGITS) != 0 && previous)
        snprintf(previous, ZK_RUN_PATH_MAX, "%.*s", base + 1 + LOG_DATE_DIGITS, name);
    name[base] = '.';
    // Copies the terminator too. The result lies in zk_run_env itself, so the next call rewrites
    // the name a caller still holds.
    memcpy(name + base + 1, digits, LOG_DATE_DIGITS + 1);
    return name;
}

// Bytes of the file after its leading blanks and control characters, and
// whether its last 50 bytes hold the closing mark.
static int64_t log_content(const char* name, bool* closed)
{
    *closed = false;
    FILE* f = fopen(name, "rb");
    if (!f)
        return 0;
    int64_t leading = 0;
    int c;
    // A file of blanks alone ends with `leading` equal to its size, so it counts as empty, as does
    // one that cannot be opened.
    while ((c = fgetc(f)) != EOF && c <= ' ')
        leading++;
    _fseeki64(f, 0, SEEK_END);
    int64_t size = _ftelli64(f);
    int64_t n = size - leading;
    if (n >= LOG_CRASH_WINDOW) {
        char tail[LOG_CRASH_WINDOW + 1];
        _fseeki64(f, size - LOG_CRASH_WINDOW, SEEK_SET);
        size_t got = fread(tail, 1, LOG_CRASH_WINDOW, f);
        tail[got] = 0;
        for (size_t i = 0; i + sizeof log_end_mark - 1 <= got && !*closed; i++)
            *closed = memcmp(tail + i, log_end_mark, sizeof log_end_mark - 1) == 0;
    }
    fclose(f);
    return n;
}

static void put_repeated(FILE* f, char c, int n)
{
    for (int i = 0; i < n; i++)
        fputc(c, f);
}

void log_begin_run(const char* log_name, const struct tm* now)
{
    if (!log_name)
        return;
    // ZKC_log comes here with the lock held; a critical section lets its owner enter again.
    zk_lock();
    bool closed;
    int64_t n = log_content(log_name, &closed);
    if (n > 0) {
        FILE* f = fopen(log_name, "ab");
        if (f) {
            // Content under 50 bytes is too short to judge, so it gets no crash line.
            if (n >= LOG_CRASH_WINDOW && !closed) {
                fputs("Program Crashed Here ", f);
                put_repeated(f, 'X', LOG_CRASH_MARKS);
                fputs("\n", f);
            }
            fputs("Program begin running ", f);
            put_repeated(f, '.', LOG_BEGIN_DOTS);
            fprintf(f, " %04d-%02d-%02d %02d:%02d:%02d  %s\n", now->tm_year + 1900, now->tm_mon + 1, now->tm_mday,
                    now->tm_hour, now->tm_min, now->tm_sec, log_name);
            fclose(f);
        }
    }
    // Set even when the file is missing or empty and nothing was written, so later lines do not
    // try again.
    zk_log_begin_written = 1;
    zk_unlock();
}

void log_run_start(void)
{
    struct tm now;
    char previous[ZK_RUN_PATH_MAX];
    zk_log_begin_written = 0;
    const char* name = log_file_name(&now, previous);
    FILE* f = name ? fopen(name, "rb") : NULL;
    if (f) {
        fclose(f);
        log_begin_run(name, &now);
    }
}

static void log_close(const char* log_file)
{
    if (!zk_log_begin_written)
        return;
    struct tm now;
    // Called even when log_file replaces the name, because it also fills `now`.
    const char* name = log_file_name(&now, NULL);
    if (log_file)
        name = log_file;
    zk_log_begin_written = 0;
    bool closed;
    if (!name || log_content(name, &closed) <= 0)
        return;
    FILE* f = fopen(name, "ab");
    if (!f)
        return;
    fprintf(f, "//%s  Program normally exit.  %04d-%02d-%02d %02d:%02d:%02d    ------------------------------EndofLog\n",
            name, now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    fclose(f);
}

static void log_step_over(const char* previous, const char* name)
{
    FILE* f = fopen(previous, "ab");
    if (f) {
        fprintf(f, "//Step to next log file: %s", name);
        fclose(f);
    }
    // The mark at the end of this line keeps log_begin_run from reporting a crash in the new file;
    // the flag cleared below makes ZKC_log go through that function again.
    f = fopen(name, "ab");
    if (f) {
        fprintf(f, "//Continue from last log file: %s    EndofLog\n", previous);
        fclose(f);
    }
    zk_log_begin_written = 0;
}

ZKAPI void ZKC_log(const char* log_file, const char* file, int line, const char* text, int len)
{
    if (!zk_run_env.log_base[0] || zk_run_env.log_base_length <= 0)
        return;
    zk_lock();
    if (len < 0) {
        log_close(log_file);
        zk_unlock();
        return;
    }
    struct tm now;
    char previous[ZK_RUN_PATH_MAX];
    const char* name = log_file_name(&now, previous);
    if (log_file)
        name = log_file;
    if (!name) {
        zk_unlock();
        return;
    }
    if (previous[0])
        log_step_over(previous, name);
    if (!zk_log_begin_written)
        log_begin_run(name, &now);
    FILE* f = fopen(name, "ab");
    if (f) {
        if (!file)
            file = "";
        fputs("    ", f);
        if (!zk_path_is_absolute(file)) {
            if (strncmp(file, "file:///", 8) == 0)
                file += 8;
            if (!zk_path_is_absolute(file))
                fputs(zk_run_env.program_dir, f);
        }
        fputs(file, f);
        fprintf(f, "(%d) %02d:%02d:%02d - ", line, now.tm_hour, now.tm_min, now.tm_sec);
        if (text && len > 0)
            fwrite(text, 1, (size_t)len, f);
        fputs("\n", f);
        fclose(f);
    }
    zk_unlock();
}

ZKAPI int ZKCC_log(const char* log_file, const char* file, int line, const char* format, ...)
{
    if (!format)
        return 0;
    char text[LOG_FORMAT_BUFFER];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf returns the full length wanted, so 4096 or more means cut text, which is dropped
    // with -1; 4095 still fits.
    if (n >= LOG_FORMAT_BUFFER)
        n = -1;
    if (n <= 0)
        return n;
    // n is positive here; a negative length would close the log instead.
    ZKC_log(log_file, file, line, text, n);
    return 0;
}

static void log_shutdown(void)
{
    ZKC_log(NULL, NULL, 0, NULL, -1);
}

static int register_log_step(void)
{
    zk_shutdown_hooks[ZK_SHUTDOWN_LOG] = log_shutdown;
    return 1;
}
// Runs during static initialization. The hook table is zeroed before any initializer runs, so the
// order of the files does not matter.
static int zk_log_step_registered = register_log_step();
