// The tracking table, guard zones and the memory and resource report z.mem.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "zkrt.h"
#include "zkinternal.h"
#include "memcheck.h"
#include "run_environment.h"
#include "shutdown_hooks.h"

// Keeps a table of live blocks and other resources, plus records of mismatched releases and of
// writes past a block's end, and turns what remains into a text report. Adding fills a record and,
// for sized blocks, a guard zone behind the block; freeing looks the pointer up, checks that zone
// and empties the record, or stores a misuse record when nothing matches. The tables are shared,
// so work on them happens under the process lock. A shutdown hook registered during static
// initialization runs the report, which packs the table, writes the file, shows it and then drops
// both tables.
int (*zk_message_line_hook)(int number, char* buffer, int capacity);
void (*zk_saved_state_release_hook)(void);

// Entries 0 to track_count - 1 are in use or are holes whose pointer is NULL; holes are filled
// again before the table grows.
static TrackRecord* track;
static int track_count, track_capacity;
static OverflowRecord* overflows;
static int overflow_count;

static const char report_file[] = "z.mem";
static const char viewer_file[] = "zk.exe";
static const char viewer_argument[] = " /zkmem ";
enum { ZK_VIEWER_COMMAND_MAX = 387, ZK_REPORT_PATH_MAX = ZK_LONG_PATH_MAX };

// A relative name gets the base directory in front, NULL counts as an empty name, and snprintf
// cuts a result that does not fit while still terminating it.
void memcheck_fill_file(char* out, const char* file)
{
    if (!file)
        file = "";
    if (zk_path_is_absolute(file))
        snprintf(out, ZK_TRACK_FILE_MAX, "%s", file);
    else
        snprintf(out, ZK_TRACK_FILE_MAX, "%s%s", zk_base_dir(), file);
}

// The block must have been allocated with ZK_GUARD_SIZE bytes beyond size, because the zone starts
// right at p + size.
void memcheck_fill_guard(void* p, int size)
{
    memset((char*)p + size, ZK_GUARD_BYTE, ZK_GUARD_SIZE);
}

// May move the whole table through realloc, so a TrackRecord pointer obtained earlier must not be
// used after a record is added. Returns NULL when memory runs out, leaving the old table intact.
static TrackRecord* take_record(void)
{
    for (int i = 0; i < track_count; i++)
        if (!track[i].pointer)
            return &track[i];
    // Grows while one entry is still spare: with a capacity of 4, the request made at a count of 3
    // already enlarges the table.
    if (track_count + 1 >= track_capacity) {
        int cap = track_capacity + ZK_TRACK_GROW;
        TrackRecord* grown = (TrackRecord*)realloc(track, (size_t)cap * sizeof(TrackRecord));
        if (!grown)
            return NULL;
        track = grown;
        track_capacity = cap;
    }
    return &track[track_count++];
}

void memcheck_add_locked(int kind, const void* p, const char* file, int line, int size)
{
    if (!p)
        return;
    TrackRecord* r = take_record();
    if (!r)
        return;
    r->kind = kind;
    r->pointer = p;
    memcheck_fill_file(r->file, file);
    // Callers may pass a negative line; -42 is stored as 42.
    r->line = line < 0 ? -line : line;
    r->size = size;
}

void memcheck_misuse_locked(int kind, const void* p, const char* file, int line)
{
    // A misuse shares the table with live blocks, but its size is negative, so no guard zone is
    // ever looked for behind its pointer.
    memcheck_add_locked(kind, p, file, line, ZK_TRACK_NO_GUARD);
}

void zk_memcheck_add(int kind, void* p, const char* file, int line, int size)
{
    zk_lock();
    memcheck_add_locked(kind, p, file, line, size);
    // A negative size means the block has no guard zone, so nothing may be written behind it.
    if (p && size >= 0)
        memcheck_fill_guard(p, size);
    zk_unlock();
}

// The malloc family counts as one kind only when malloc is expected; a block from calloc may thus
// be released as malloc, while other kinds must match exactly.
static bool kind_matches(int expected, int kind)
{
    if (expected == ZK_TRACK_MALLOC)
        return kind == ZK_TRACK_MALLOC || kind == ZK_TRACK_CALLOC || kind == ZK_TRACK_REALLOC;
    return kind == expected;
}

int memcheck_find_movable(const void* p)
{
    // Searches from the newest record back. Operator new is named separately because kind_matches
    // does not count it among the malloc family.
    for (int i = track_count - 1; i >= 0; i--)
        if (track[i].pointer == p && (kind_matches(ZK_TRACK_MALLOC, track[i].kind) || track[i].kind == ZK_TRACK_NEW))
            return i;
    return -1;
}

// The index is not checked, so a -1 from memcheck_find_movable has to be caught first.
TrackRecord* memcheck_record(int index) { return &track[index]; }

// Reads the memory behind the block, so it must run while the block is still allocated.
void memcheck_guard_check(const TrackRecord* r)
{
    if (r->size < 0)
        return;
    const unsigned char* zone = (const unsigned char*)r->pointer + r->size;
    // Goes from the farthest group to the nearest and stores just the first damaged one it meets,
    // so one check adds at most one record.
    for (int g = ZK_GUARD_SIZE / ZK_GUARD_GROUP - 1; g >= 0; g--) {
        const unsigned char* group = zone + g * ZK_GUARD_GROUP;
        int first = -1;
        for (int i = 0; i < ZK_GUARD_GROUP && first < 0; i++)
            if (group[i] != ZK_GUARD_BYTE)
                first = i;
        if (first < 0)
            continue;
        OverflowRecord* grown = (OverflowRecord*)realloc(overflows, (size_t)(overflow_count + 1) * sizeof(OverflowRecord));
        // Without memory for one more entry, the overflows collected so far are dropped too.
        if (!grown) {
            free(overflows);
            overflows = NULL;
            overflow_count = 0;
            return;
        }
        overflows = grown;
        OverflowRecord* o = &overflows[overflow_count++];
        o->record = *r;
        // For a block of 100 bytes with 8-byte groups, damage at byte 3 of group 1 gives 100 + 8 +
        // 3 = 111.
        o->position = r->size + g * ZK_GUARD_GROUP + first;
        memcpy(&o->found, group, sizeof o->found);
        return;
    }
}

bool zk_memcheck_free(int kind, const void* p, const char* file, int line, int misuse)
{
    if (!p)
        return false;
    zk_lock();
    for (int i = track_count - 1; i >= 0; i--) {
        if (track[i].pointer == p && kind_matches(kind, track[i].kind)) {
            memcheck_guard_check(&track[i]);
            // Clearing the pointer alone turns the record into a hole that take_record can hand
            // out again.
            track[i].pointer = NULL;
            zk_unlock();
            return true;
        }
    }
    // No record fits both pointer and kind, so the release itself is noted. A block held under
    // another kind keeps its record, which other_holder can later find.
    memcheck_misuse_locked(misuse, p, file, line);
    zk_unlock();
    return false;
}

static int message_of_kind(int kind)
{
    static const struct { int kind, message; } rows[] = {
        {ZK_TRACK_MALLOC, 5000}, {ZK_TRACK_CALLOC, 5001}, {ZK_TRACK_REALLOC, 5002}, {ZK_TRACK_STREAM, 5004},
        {ZK_TRACK_NEW, 5007}, {ZK_TRACK_MODULE, 5009}, {ZK_TRACK_HTML, 5011}, {ZK_TRACK_IMAGE, 5013},
        {ZK_TRACK_ALIGNED, 5100}, {ZK_TRACK_EXEC, 5102}, {ZK_MISUSE_MOVE, 5006}, {ZK_MISUSE_FREE, 5003},
        {ZK_MISUSE_FCLOSE, 5005}, {ZK_MISUSE_DELETE, 5008}, {ZK_MISUSE_MODULE, 5010}, {ZK_MISUSE_HTML, 5012},
        {ZK_MISUSE_IMAGE, 5014}, {ZK_MISUSE_ALIGNED, 5101}, {ZK_MISUSE_EXEC, 5103},
    };
    for (auto& r : rows)
        if (r.kind == kind)
            return r.message;
    // An unknown kind gives 0, which message_text prints as "C0" if the hook has no text for it.
    return 0;
}

// A message's text from the message file, or "C" and its number.
static void message_text(int number, char* out, int capacity)
{
    out[0] = 0;
    if (zk_message_line_hook && zk_message_line_hook(number, out, capacity) > 0)
        return;
    snprintf(out, (size_t)capacity, "C%d", number);
}

// Formats a message text that is used as a format with (file, line, what):
// only %s, %d and %% are read, each taking the next value in order, so a
// message text never reaches printf as a format.
static void format_note(FILE* f, const char* format, const char* file, int line, const char* what)
{
    int next = 0;
    for (const char* p = format; *p; p++) {
        if (*p != '%' || (p[1] != 's' && p[1] != 'd' && p[1] != '%')) {
            fputc(*p, f);
            continue;
        }
        p++;
        if (*p == '%') {
            fputc('%', f);
            continue;
        }
        // The position decides the value, not the letter: "%s(%d): %s" with a.cpp, 12 and new
        // gives "a.cpp(12): new". A fourth specifier prints nothing, and %% uses up no value.
        switch (next++) {
        case 0: fputs(file, f); break;
        case 1: fprintf(f, "%d", line); break;
        case 2: fputs(what, f); break;
        default: break;
        }
    }
}

// Relies on holes having been packed away. A leak repeated 1000 times from the same line and kind
// is therefore listed and counted once.
static bool is_repeat(int i)
{
    for (int j = 0; j < i; j++)
        if (track[j].line == track[i].line && track[j].kind == track[i].kind && strcmp(track[j].file, track[i].file) == 0)
            return true;
    return false;
}

static const TrackRecord* other_holder(const TrackRecord* r)
{
    // Kinds below ZK_MISUSE_MOVE are taken as registered resources, so another misuse of the same
    // pointer is never named as its holder.
    for (int j = 0; j < track_count; j++)
        if (&track[j] != r && track[j].pointer == r->pointer && track[j].kind != r->kind && track[j].kind < ZK_MISUSE_MOVE)
            return &track[j];
    return NULL;
}

static void write_report(FILE* f, const char* path)
{
    char text[ZK_MSG_TEXT_MAX + 1];
    fputs("Memory or Resource allocate Errors:\n", f);
    fputs("\n", f);
    int written = 0;
    for (int i = 0; i < track_count; i++) {
        const TrackRecord* r = &track[i];
        if (is_repeat(i))
            continue;
        fprintf(f, "%s(%d) : RunErr ", r->file, r->line);
        message_text(message_of_kind(r->kind), text, sizeof text);
        fputs(text, f);
        fputs("\n", f);
        if (r->kind >= ZK_MISUSE_RELEASES) {
            const TrackRecord* other = other_holder(r);
            if (other) {
                fputs("\t\t", f);
                message_text(ZK_MSG_MEMCHECK_NOTE, text, sizeof text);
                format_note(f, text, other->file, other->line, other->kind == ZK_TRACK_NEW ? "new" : "malloc");
                fputs("\n", f);
            }
        }
        written++;
    }
    for (int i = 0; i < overflow_count; i++) {
        const OverflowRecord* o = &overflows[i];
        fprintf(f, "%s(%d) errdata=%p  overPos=%d memLen=%d : RunErr ", o->record.file, o->record.line,
                (void*)(uintptr_t)o->found, o->position, o->record.size);
        fputs("alocated memory has been written overflow.", f);
        fputs("\n", f);
    }
    // Repeats skipped above are not in the total, while each overflow record counts.
    fprintf(f, "\n%d errors\nsee errors in file - \"%s\"", written + overflow_count, path);
}

// Starts the viewer on the report; false when it cannot be started.
static bool start_viewer(const char* viewer, const char* path)
{
    char command[ZK_VIEWER_COMMAND_MAX + 1];
    // The quotes keep paths with spaces in one piece; a command that would be cut is refused, and
    // the caller prints the report instead.
    int n = snprintf(command, sizeof command, "\"%s\"%s\"%s\"", viewer, viewer_argument, path);
    if (n < 0 || n > ZK_VIEWER_COMMAND_MAX)
        return false;
    STARTUPINFOA si;
    PROCESS_INFORMATION pi;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOW;
    if (!CreateProcessA(viewer, command, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return false;
    // Closing both handles does not end the viewer; it runs on without being waited for.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

static void print_report(const char* path)
{
    char* text = NULL;
    int64_t n = ZK_readfile(path, &text, NULL, 0);
    if (n > 0 && text)
        fwrite(text, 1, (size_t)n, stdout);
    fputs("\n", stdout);
    fflush(stdout);
    free(text);
}

// A report written in this process leaves a named object behind, so that a
// library loaded again in the same process writes no second report, while
// other processes that share the library's data still write their own.
static void report_marker_name(char* out, size_t size)
{
    snprintf(out, size, "zk memory report %lu", (unsigned long)GetCurrentProcessId());
}

static bool report_already_written(void)
{
    char name[64];
    report_marker_name(name, sizeof name);
    HANDLE h = OpenMutexA(SYNCHRONIZE, FALSE, name);
    if (!h)
        return false;
    // Closes only the handle opened here; the one from mark_report_written keeps the object alive.
    CloseHandle(h);
    return true;
}

static void mark_report_written(void)
{
    char name[64];
    report_marker_name(name, sizeof name);
    CreateMutexA(NULL, FALSE, name);   // kept open until the process ends
    *(volatile int32_t*)(zk_shared_section + ZK_SHARED_REPORT_STATE) = ZK_REPORT_WRITTEN;
}

void zk_memcheck_report(void)
{
    // Runs before the lock is taken and the table is packed, so records it causes to be released
    // are not reported as leaks.
    if (zk_saved_state_release_hook)
        zk_saved_state_release_hook();
    zk_lock();
    int kept = 0;
    // Packs in place, which works because kept never passes i: A, hole, C becomes A, C with a
    // count of 2.
    for (int i = 0; i < track_count; i++)
        if (track[i].pointer)
            track[kept++] = track[i];
    track_count = kept;
    if ((track_count || overflow_count) && !report_already_written()) {
        char path[ZK_REPORT_PATH_MAX + 1];
        // No separator is added, so program_dir has to end with one.
        snprintf(path, sizeof path, "%s%s", zk_run_env.program_dir, report_file);
        FILE* f = fopen(path, "wb");
        if (!f) {
            printf("ERROR. cannot open file: %s\n", path);
            fflush(stdout);
        } else {
            write_report(f, path);
            fclose(f);
            char viewer[ZK_REPORT_PATH_MAX + 1];
            snprintf(viewer, sizeof viewer, "%s%s", zk_run_env.program_dir, viewer_file);
            struct _stat64 st;
            // A directory or an empty file under the viewer's name does not count as a viewer.
            bool has_viewer = _stat64(viewer, &st) == 0 && !(st.st_mode & _S_IFDIR) && st.st_size > 0;
            if (!has_viewer || !start_viewer(viewer, path))
                print_report(path);
        }
        // Also reached when the file could not be opened, so that failure is not retried in this
        // process.
        mark_report_written();
    }
    // Counts and pointers are reset together, so a later add starts again from an empty table.
    free(track);
    track = NULL;
    track_count = track_capacity = 0;
    free(overflows);
    overflows = NULL;
    overflow_count = 0;
    zk_unlock();
}

static int register_report_step(void)
{
    zk_shutdown_hooks[ZK_SHUTDOWN_REPORT] = zk_memcheck_report;
    return 1;
}
// The variable exists for its initializer, which installs the hook without any explicit call.
static int zk_report_step_registered = register_report_step();
