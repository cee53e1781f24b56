// The run entry point: checks an image, prepares the caller's record and the
// process-wide run environment of a launcher run, and starts the image.
#include <windows.h>
#include <conio.h>
#include <direct.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "zkimage.h"
#include "zkinternal.h"
#include "run_environment.h"
#include "libsrc.h"

// Takes an image from raw bytes to a finished run. ZK_functionRun validates the header and layout
// first, since everything after it follows offsets and lengths stored there. When the caller
// passes paths, run_env_setup then fills the shared zk_run_env with command line, packed files and
// directories before any image code starts. A script image runs on its own thread, other images go
// through image_run. The helpers above build quoted command lines and wide argument arrays for
// these steps.
#define ZK_EXECUTE_MUTEX "zk compiler execute"
enum { ZK_GUI_PATH_BUFFER = 128 };

// An argument that would not read back as itself is quoted, with its quotes
// and the backslashes before them escaped as the C run-time parses them.
static bool needs_quotes(const char* a)
{
    return !*a || strpbrk(a, " \t\"") != NULL;
}

// Writes no terminator and checks no bounds: the caller provides the room and continues at the
// returned end. Backslashes are counted first, because their escaping depends on what follows the
// run.
static char* append_argument(char* out, const char* a)
{
    if (!needs_quotes(a)) {
        size_t n = strlen(a);
        memcpy(out, a, n);
        return out + n;
    }
    *out++ = '"';
    for (;;) {
        size_t slashes = 0;
        while (*a == '\\') {
            a++;
            slashes++;
        }
        if (!*a) {
            for (size_t i = 0; i < 2 * slashes; i++)
                *out++ = '\\';
            break;
        }
        // Doubled backslashes plus one more for the quote itself: one backslash before a quote
        // comes out as three backslashes and the quote. Before other characters backslashes stay
        // single.
        if (*a == '"') {
            for (size_t i = 0; i < 2 * slashes + 1; i++)
                *out++ = '\\';
        } else {
            for (size_t i = 0; i < slashes; i++)
                *out++ = '\\';
        }
        *out++ = *a++;
    }
    *out++ = '"';
    return out;
}

// Takes ownership of text, which must come from malloc or be NULL, as the next replacement frees
// it.
static void replace_command_line(char* text)
{
    free(zk_run_env.command_line);
    zk_run_env.command_line = text;
}

static void build_console_command_line(int argc, char** argv)
{
    size_t need = 1;
    // Worst case for each argument: every character escaped to two, two enclosing quotes and a
    // separating space. The initial 1 is for the terminator.
    for (int i = 0; i < argc; i++)
        need += 2 * strlen(argv[i] ? argv[i] : "") + 3;
    char* text = (char*)malloc(need);
    if (!text) {
        replace_command_line(NULL);
        return;
    }
    char* out = text;
    for (int i = 0; i < argc; i++) {
        out = append_argument(out, argv[i] ? argv[i] : "");
        *out++ = ' ';
    }
    // Drops the space after the last argument; with no arguments there is none to drop.
    if (out > text)
        out--;
    *out = 0;
    replace_command_line(text);
}

static void build_gui_command_line(const char* args)
{
    char exe[ZK_GUI_PATH_BUFFER];
    DWORD n = GetModuleFileNameA(NULL, exe, sizeof exe);
    // On truncation GetModuleFileNameA returns the buffer size, so the terminator then goes into
    // the last byte.
    exe[n < sizeof exe ? n : sizeof exe - 1] = 0;
    size_t need = strlen(exe) + 1 + strlen(args) + 1;
    char* text = (char*)malloc(need);
    if (text)
        snprintf(text, need, "%s %s", exe, args);
    replace_command_line(text);
}

static void copy_text(char* dest, const char* src)
{
    size_t n = strnlen(src, ZK_RUN_PATH_MAX - 1);
    memcpy(dest, src, n);
    dest[n] = 0;
}

// paths holds two strings back to back: the library path, then the launcher's text. The second
// one's place is reused as the working directory buffer, so it must be writable for
// ZK_RUN_PATH_MAX bytes. zk_run_env keeps pointers into both paths and body, which must therefore
// outlive their use.
void run_env_setup(const ImageHeader* header, const char* body, intptr_t a1, intptr_t a2, intptr_t a3,
                   char* paths, int entry_kind)
{
    if ((entry_kind == ZK_ENTRY_MAIN || entry_kind == ZK_ENTRY_WMAIN) && a1 != 0) {
        if (a1 > 0 && a2)
            build_console_command_line((int)a1, (char**)a2);
    }
    else if (entry_kind != ZK_ENTRY_MAIN && entry_kind != ZK_ENTRY_WMAIN && a3)
        build_gui_command_line((const char*)a3);

    zk_run_env.packed_mode = header->library_unpacked ? ZK_PACKED_LIBRARY_UNPACKED
                             : header->packed_length   ? ZK_PACKED_AREA
                                                       : ZK_PACKED_NONE;
    zk_run_env.time_checks_off = header->skip_time_check;
    zk_run_env.packed_files_length = header->packed_length;
    zk_run_env.packed_files = body + header->packed_offset;

    const char* library = paths;
    char* launcher = paths + strlen(paths) + 1;
    copy_text(zk_run_env.program_dir, library);
    char* slash = strrchr(zk_run_env.program_dir, '/');
    if (slash)
        slash[1] = 0;
    zk_run_env.library_path = library;
    // Copied before _getcwd below overwrites the launcher text in place.
    copy_text(zk_run_env.log_base, launcher);
    zk_run_env.log_base_length = (int32_t)strlen(zk_run_env.log_base);

    if (zk_run_env.log_base_length > 0)
        log_run_start();

    zk_run_env.work_dir = launcher;
    if (!_getcwd(launcher, ZK_RUN_PATH_MAX)) {
        zk_run_env.work_dir = NULL;
        return;
    }
    size_t n = strlen(launcher);
    // Adds a separator only where it and the new terminator both fit in ZK_RUN_PATH_MAX.
    if (n < ZK_RUN_PATH_MAX - 1 && (n == 0 || (launcher[n - 1] != '/' && launcher[n - 1] != '\\'))) {
        launcher[n] = '/';
        launcher[n + 1] = 0;
    }
    ZK_tidyPath(launcher);
}

// A negative count means the list ends at a NULL pointer. With a given count, NULL entries are
// counted as empty strings of one byte.
static size_t text_bytes(char** texts, int count, int* n_out)
{
    size_t bytes = 0;
    int n = 0;
    for (; texts && (count < 0 ? texts[n] != NULL : n < count); n++)
        bytes += strlen(texts[n] ? texts[n] : "") + 1;
    *n_out = n;
    return bytes;
}

// Both pointer arrays and all text share one allocation, so the caller frees only the returned
// block. With two arguments and one environment string there are 2 + 1 + 1 + 1 = 5 pointers: the
// environment array starts at block + 3 and the text at block + 5.
void* run_wide_args(int argc, char** argv, char** envp, uint16_t*** wargv, uint16_t*** wenvp)
{
    if (argc < 0)
        argc = 0;
    int n_args, n_env;
    size_t units = text_bytes(argv, argc, &n_args) + text_bytes(envp, -1, &n_env);
    size_t pointers = (size_t)n_args + 1 + (size_t)n_env + 1;
    uint16_t** block = (uint16_t**)malloc(pointers * sizeof(uint16_t*) + units * sizeof(uint16_t));
    if (!block)
        return NULL;
    uint16_t** args = block;
    uint16_t** env = block + n_args + 1;
    uint16_t* text = (uint16_t*)(block + pointers);
    size_t used = 0;
    for (int i = 0; i < n_args + n_env; i++) {
        const char* src = i < n_args ? argv[i] : envp[i - n_args];
        uint16_t** slot = i < n_args ? &args[i] : &env[i - n_args];
        *slot = text + used;
        int written = ZK_strcpywm(text + used, (int)(units - used), src ? src : "", -1);
        used += (size_t)written + 1;
    }
    args[n_args] = NULL;
    env[n_env] = NULL;
    *wargv = args;
    *wenvp = env;
    return block;
}

static void clear_report_word(void)
{
    for (int i = 0; i < 4; i++)
        zk_shared_section[ZK_SHARED_REPORT_STATE + i] = 0;
}

// False when the script did not run: the engine is missing or refused it, and has said so.
static bool run_script_thread(const ImageHeader* header, const char* body)
{
    // A negative size selects the image default; zero reaches CreateThread, which then uses the
    // executable's own default.
    size_t stack = header->stack_size < 0 ? (size_t)ZK_IMAGE_DEFAULT_STACK : (size_t)header->stack_size;
    HANDLE thread = CreateThread(NULL, stack, (LPTHREAD_START_ROUTINE)run_thread_main, (void*)body, 0, NULL);
    if (!thread)
        return true;
    // Polled rather than waited for at once, as a script run may keep the
    // caller's thread responsive; the wait itself tells when it has ended.
    while (WaitForSingleObject(thread, 10) == WAIT_TIMEOUT) {
    }
    DWORD code = 0;
    bool ran = !GetExitCodeThread(thread, &code) || code != ZK_SCRIPT_NOT_RUN;
    CloseHandle(thread);
    return ran;
}

// The mutex is only a sign that someone holds it open: it is never waited on, and without it the
// run ends with no pause.
static void key_pause(void)
{
    HANDLE mutex = OpenMutexA(MUTEX_MODIFY_STATE, FALSE, ZK_EXECUTE_MUTEX);
    if (!mutex)
        return;
    CloseHandle(mutex);
    printf("\nPress any key to continue ...");
    fflush(stdout);
    _getch();
}

static void notify_test_build(void* engine)
{
    typedef void (*Notice)(void*);
    ((Notice)(*(void***)engine)[ZK_WEB_SLOT_TEST_NOTICE])(engine);
}

// result selects the kind of run. NULL is a plain run with the test-build notice, wide arguments
// and final key pause; ZK_RUN_RESULT_QUIET is plain without these; any other pointer is a record
// to fill.
ZKAPI int ZK_functionRun(const char* image, int length, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                         RunResult* result, char* paths)
{
    int offset = ZK_check_exehead(image, length);
    if (offset < 0)
        return ZK_RUN_FAILED;
    const ImageHeader* header = (const ImageHeader*)(image + offset);
    RunResult local;
    bool plain = result == NULL || result == ZK_RUN_RESULT_QUIET;
    // Plain runs write to a local record, as neither NULL nor the quiet marker may be written
    // through.
    RunResult* record = plain ? &local : result;
    memset(record, 0, sizeof *record);
    record->pointer_width = header->pointer_width;
    const char* what = image_layout_check(header, offset, length);
    const char* body = (const char*)header + ZK_IMAGE_HEADER_SIZE;
    // The script thread gets body as a bare string with no length, so a terminator must lie within
    // the body.
    if (!what && header->run_mode == ZK_RUN_SCRIPT && !memchr(body, 0, header->body_length))
        what = "script name";
    if (what) {
        image_report_damage(__LINE__, what);
        return ZK_RUN_FAILED;
    }
    clear_report_word();
    if (paths)
        run_env_setup(header, body, a1, a2, a3, paths, header->entry_kind);

    void* wide = NULL;
    if (header->run_mode == ZK_RUN_SCRIPT) {
        if (!run_script_thread(header, body))
            return ZK_RUN_FAILED;
    } else {
        if (result == NULL) {
            if (header->run_mode == ZK_RUN_TEST_BUILD) {
                void* engine = ZK_web();
                if (!engine)
                    return ZK_RUN_FAILED;
                notify_test_build(engine);
            }
            if (header->entry_kind == ZK_ENTRY_WMAIN) {
                uint16_t** wargv;
                uint16_t** wenvp;
                wide = run_wide_args((int)a1, (char**)a2, (char**)a3, &wargv, &wenvp);
                if (wide) {
                    a2 = (intptr_t)wargv;
                    a3 = (intptr_t)wenvp;
                }
            }
        }
        // Receives the original result besides record, which by now no longer shows which kind of
        // run was asked for.
        if (image_run(header, length - offset, a1, a2, a3, a4, wide, result, record, NULL) != ZK_RUN_OK) {
            free(wide);
            return ZK_RUN_FAILED;
        }
    }
    if (result == NULL && (header->entry_kind == ZK_ENTRY_MAIN || header->entry_kind == ZK_ENTRY_WMAIN))
        key_pause();
    free(wide);
    return ZK_RUN_OK;
}
