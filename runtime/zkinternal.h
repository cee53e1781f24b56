// Services of the run-time shared inside the library (not exported).
#ifndef ZK_RUNTIME_ZKINTERNAL_H
#define ZK_RUNTIME_ZKINTERNAL_H

#include <windows.h>
#include "zkrt.h"

// Growth rule of every table in 64-bit arithmetic; -1 past the 32-bit bound.
int64_t zk_grow_capacity(int64_t used, int64_t capacity, int64_t need, int64_t step, int64_t elemsize);
// Makes room for k more bytes in a buffer, growing by step; false when it cannot.
// The test for room is inline: most calls find it.
bool zk_buffer_grow(ByteBuffer* buf, int k, int step);
// realloc, with a large block moved by one fast copy; null (the block left as
// it was) when there is no room.
void* zk_realloc(void* block, size_t size);
// zk_realloc of a block of which only the first `used` bytes hold anything:
// a move copies those alone, so that room never written stays untouched.
void* zk_realloc_used(void* block, size_t size, size_t used);
static inline bool zk_buffer_reserve(ByteBuffer* buf, int k, int step)
{
    if (k >= 0 && (int64_t)buf->length + k <= buf->capacity)
        return true;
    return zk_buffer_grow(buf, k, step);
}

// The hash of names (h = h * 33 + unit), as used for buckets.
uint32_t zk_hash_bytes(const char* name, int len);

// Process-wide lock of the tracking table and the log.
extern CRITICAL_SECTION zk_process_lock;
void zk_lock(void);
void zk_unlock(void);

// The program directory is zk_run_env.program_dir (run_environment.h):
// lower-case, '/' separators, trailing '/'.
enum { ZK_PATH_MAX = 260 };
extern HINSTANCE zk_instance;

// Start-up and shut-down of the library.
void dll_startup(void);
void dll_shutdown(void);

// Shared section between the processes that hold the library.
#if defined(_WIN64)
enum { ZK_SHARED_SIZE = 40 };
#else
enum { ZK_SHARED_SIZE = 20 };
#endif
enum { ZK_SHARED_REPORT_STATE = 0x10 };
extern volatile unsigned char zk_shared_section[ZK_SHARED_SIZE];

// Message boxes: every box of the library and the launchers goes through here.
enum {
    ZK_BOX_ERROR = 0,          // MB_ICONERROR, owned by the active window
    ZK_BOX_YESNO = 1,          // MB_YESNO | MB_ICONQUESTION
    ZK_BOX_NO_OWNER = 0x100,   // the launcher's boxes have no owner window
};
#define ZK_BOX_CAPTION ZK_VERSION_TEXT
#define ZK_BOX_STDERR_ENV "ZK_BOX_STDERR"
// Shows a box; returns 0 when the user answered No, 1 otherwise.
int zk_box(const char* text, int kind);
// MessageBoxA, owned by the active window when asked; -1 without user32.
int zk_message_box(bool owned, const char* text, const char* caption, unsigned style);
// A line of text painted on the desktop at (x, y).
void zk_desktop_text(int x, int y, const char* text, int length);

// GBK tables, generated from the code page 936 table at build time:
// zk_gbk_to_utf16[trail * 256 + lead]; zk_utf16_to_gbk[unit] holds lead
// in the low 8 bits and trail in the high 8 bits (0 for one byte).
extern const uint16_t zk_gbk_to_utf16[65536];
extern const uint16_t zk_utf16_to_gbk[65536];
enum {
    ZK_GBK_LOOKUP_FROM = 0x100,   // lower units are written as one byte
    ZK_UTF8_UNENCODED = 0x01,     // the byte that stands for units 0x80 to 0x100
};

// Path buffers of the file services (characters, without the terminator).
enum { ZK_NAME_MAX = 259, ZK_LONG_PATH_MAX = 519 };
// True when a name begins with a letter and ':'.
bool zk_path_is_absolute(const char* name);
// The work directory of a launcher run, else the program directory.
const char* zk_base_dir(void);

// Tracking table of the tracked variants, for the modules that own a
// tracked release (modules, HTML objects, images): register after the plain
// call; check before it. zk_memcheck_free returns false (and records
// `misuse`) when no record of `kind` holds the pointer.
void zk_memcheck_add(int kind, void* p, const char* file, int line, int size);
bool zk_memcheck_free(int kind, const void* p, const char* file, int line, int misuse);
// Writes the memory and resource report (once per process).
void zk_memcheck_report(void);

// Seams filled by the modules that own them; NULL until they are linked in.
// The web engine of zkweb.cpp (loaded on demand) or NULL.
extern void* (*zk_web_hook)(void);
// The text of a numbered message from the message file; 0 when it has none.
extern int (*zk_message_line_hook)(int number, char* buffer, int capacity);
// Releases the saved compiler state held in memory.
extern void (*zk_saved_state_release_hook)(void);

// Slots of the web engine used by the file services.
enum { ZK_WEB_SLOT_FETCH = 98, ZK_WEB_SLOT_RELEASE = 99 };
typedef int64_t (*ZkWebFetchFn)(void* engine, const char* url, char** data, int64_t* time);
typedef void (*ZkWebReleaseFn)(void* engine, char* data);

// The 512-character line of the debug print (out holds 513 bytes).
int zk_debug_line(char* line, const char* text, intptr_t a, intptr_t b, intptr_t c, bool fourth_double,
                  intptr_t d, double dd, intptr_t e, int counter);

// POSIX-style thread rows of the inner-function table (C names: the table
// refers to them by symbol).
extern "C" {
int zk_pthread_create(void** thread, void* attr, void* (*start)(void*), void* arg);
int zk_pthread_join(void* thread, void** result);
int zk_pthread_mutex_init(CRITICAL_SECTION* m, void* attr);
int zk_pthread_mutex_trylock(CRITICAL_SECTION* m);
int zk_pthread_mutex_lock(CRITICAL_SECTION* m);
int zk_pthread_mutex_unlock(CRITICAL_SECTION* m);
int zk_pthread_mutex_destroy(CRITICAL_SECTION* m);
int zk_pthread_cond_init(ZkCondVar* c, void* attr);
int zk_pthread_cond_destroy(ZkCondVar* c);
int zk_pthread_cond_signal(ZkCondVar* c);
int zk_pthread_cond_wait(ZkCondVar* c, CRITICAL_SECTION* m);
int zk_pthread_cond_broadcast(ZkCondVar* c);
}

#endif
