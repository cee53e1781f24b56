// Records of the tracking table behind the tracked variants and the memory
// and resource report.
#ifndef ZK_RUNTIME_MEMCHECK_H
#define ZK_RUNTIME_MEMCHECK_H

#include "zkrt.h"

struct TrackRecord {
    int32_t kind;                     // ZK_TRACK_ kind or ZK_MISUSE_ kind
    const void* pointer;              // NULL: a free record
    char file[ZK_TRACK_FILE_MAX];     // the caller's source file
    int32_t line;                     // made positive
    int32_t size;                     // bytes asked for; ZK_TRACK_NO_GUARD without a guard zone
};

struct OverflowRecord {
    TrackRecord record;
    int32_t position;                 // offset from the block's start of the damage
    uint64_t found;                   // the 8 bytes of the damaged group
};

#if defined(_WIN64)
static_assert(sizeof(TrackRecord) == 152, "TrackRecord size");
static_assert(sizeof(OverflowRecord) == 168, "OverflowRecord size");
#else
static_assert(sizeof(TrackRecord) == 144, "TrackRecord size");
static_assert(sizeof(OverflowRecord) == 160, "OverflowRecord size");
#endif

// Message numbers of the report by kind, and the note under a misuse.
enum {
    ZK_MSG_MEMCHECK_NOTE = 6000,
    ZK_MSG_TEXT_MAX = 388,
    ZK_REPORT_WRITTEN = 2,            // the shared report word once written
};

// Table work for the tracked variants; the caller holds the process lock.
// Finds the last record holding p whose kind is a registered block that
// may be moved (malloc family and operator new); -1 when there is none.
int memcheck_find_movable(const void* p);
TrackRecord* memcheck_record(int index);
void memcheck_guard_check(const TrackRecord* r);
void memcheck_add_locked(int kind, const void* p, const char* file, int line, int size);
void memcheck_misuse_locked(int kind, const void* p, const char* file, int line);
void memcheck_fill_file(char* out, const char* file);
// Writes a fresh guard zone behind size bytes of p.
void memcheck_fill_guard(void* p, int size);

#endif
