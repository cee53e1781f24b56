/* The declarations from which tools/gen_zka.py writes zka.h: the types and
   the prototype of every inner-function row. The generator checks that every
   row of each build is declared once and marks the rows that are stdcall in
   the 32-bit build. */

/* The other spellings of the compiler's keywords, C99's inline, restrict,
   _Bool and __func__, and C11's _Noreturn and _Static_assert. */
#define inline _inline
/* __inline and __forceinline both shrink to the plain request, so forcing asks for no more than
   inline does. */
#define __inline _inline
#define __forceinline _inline
#define restrict
#define __restrict
/* With bool behind it, a conversion to _Bool tests for nonzero instead of cutting off high bits:
   256 becomes 1, where an unsigned char would hold 0. */
#define _Bool bool
/* The declarations below are written with the single-underscore keywords; these lines let program
   text with two underscores reach the same types. */
#define __int64 _int64
#define __int32 _int32
#define __int16 _int16
#define __int8 _int8
/* The convention matters in the 32-bit build, where a _stdcall callee pops its own arguments and a
   _cdecl caller pops them itself. On 64-bit Windows these words do not change how a call is made. */
#define __stdcall _stdcall
#define __cdecl _cdecl
#define __fastcall _fastcall
#define __declspec _declspec
/* The expansion has to stand in front of the whole declaration, as it does for exit, abort,
   longjmp and _exit below. */
#define _Noreturn _declspec(noreturn)
/* C11 takes a condition and a message in the same order as the C++ form, so a change of name is
   enough. */
#define _Static_assert static_assert
#define __alignof _alignof
#define __w64
#define __ptr64
#define __func__ __FUNCTION__

/* GNU built-ins that are spellings of forms the language has; the built-in
   functions of bit counts and byte swaps the compiler defines at their first call. */
#define __builtin_expect(e, expected) (e)
/* Both hint macros keep e alone. The other arguments disappear unevaluated, so a side effect
   written in them does not happen. The parentheses keep a || b together when the macro is compared
   with 1. */
#define __builtin_expect_with_probability(e, expected, probability) (e)
/* The member's address in a record placed at address 0 is its offset, and nothing is read from
   there. For st_ino of struct stat, which follows a 4-byte st_dev, the result is 4. */
#define __builtin_offsetof(type, member) ((size_t)&((type*)0)->member)
/* Both built-ins become a real call, so a path marked as unreachable ends the program if it is
   ever taken. The expansion relies on the prototype of abort below. */
#define __builtin_unreachable() abort()
#define __builtin_trap() abort()
/* GNU typeof, as gcc and g++ read it by default: decltype, which gives C no references. */
#define __typeof__(e) decltype(e)
#define __typeof(e) decltype(e)
/* For a plain variable the result is its declared type: after int x, typeof(x) y declares another
   int. */
#define typeof(e) decltype(e)

/* Types the rows use. time_t is 64 bits in both builds; long stays 4 bytes. */
typedef char* va_list;
typedef _int64 time_t;
/* Seconds since 1970 in a signed 32-bit count, which runs out in January 2038. The _time32 family,
   struct stat and _finddata_t use it and must not be mixed with time_t, which is twice as wide. */
typedef _int32 __zk_time32;
/* Counts milliseconds on Windows, so the 4-byte value lasts about 24.8 days before it passes
   2147483647. */
typedef long clock_t;
/* At 64 bits, fgetpos and fsetpos can hold positions beyond 2 GB, which the long of ftell and
   fseek cannot. */
typedef _int64 fpos_t;
typedef long _off_t;
typedef unsigned int _dev_t;
typedef unsigned short _ino_t;
/* Unsigned and 4 bytes wide, so the find records can show sizes up to 4 GB less one byte. */
typedef unsigned long _fsize_t;
/* Has no room outside the range of a wide character: the end-of-file value is 0xFFFF. Compare it
   as a wint_t, because an int of -1 is not equal to 65535. */
typedef unsigned short wint_t;
/* The unit types of u"" and U"": those of uint_least16_t and uint_least32_t. */
typedef unsigned short char16_t;
/* One unit holds a whole code point. U+1F600 is a single unit here but the pair D83D DE00 in
   char16_t, so lengths of the two kinds of text differ. */
typedef unsigned int char32_t;
typedef unsigned short wctype_t;
/* Carries an unfinished character between calls of mbrtowc and its relatives. It has to be 0
   before the first call on a new text. */
typedef int mbstate_t;
/* Functions of this type return 0 on success and an error number otherwise, so the result itself
   is tested and not errno. */
typedef int errno_t;
typedef _int64 intmax_t;
typedef unsigned _int64 uintmax_t;

/* msvcrt's stream record: programs reach the streams through pointers only. */
typedef struct __zk_iobuf {
    /* Order and widths have to match the run-time library's own record, since it reads and writes
       these fields. With 8-byte pointers the record takes 48 bytes, including 4 of padding after
       _left; in the 32-bit build it takes 32. */
    char* _next;
    /* Characters still available at _next. When the count runs out, _filbuf refills the buffer for
       reading and _flsbuf empties it for writing. */
    int _left;
    char* _buffer;
    int _flags;
    int _fd;
    int _charbuf;
    int _size;
    char* _tmpname;
} FILE;

/* Filled by gmtime and localtime and read back by mktime, strftime and asctime. The ranges below
   are those of a normalized record; mktime also accepts values outside them. */
struct tm {
    int tm_sec;
    int tm_min;
    int tm_hour;
    int tm_mday;
    /* Months count from 0, so January is 0 and December 11. */
    int tm_mon;
    /* Years count from 1900: 2024 is stored as 124. */
    int tm_year;
    /* Days since Sunday, 0 to 6. mktime ignores what it finds here and in tm_yday and sets both
       itself. */
    int tm_wday;
    /* Days since January 1, so the first day is 0 and the last day of a leap year 365. */
    int tm_yday;
    /* Positive for summer time, 0 for standard time, negative when unknown. Before mktime a
       negative value lets the library decide; a wrong 0 or 1 can shift the result by an hour. */
    int tm_isdst;
};

typedef struct __zk_div { int quot; int rem; } div_t;
/* Division cuts toward zero and the remainder takes the numerator's sign: -7 by 2 gives quot -3
   and rem -1, so that -3 * 2 - 1 is -7 again. */
typedef struct __zk_ldiv { long quot; long rem; } ldiv_t;
typedef struct __zk_lldiv { _int64 quot; _int64 rem; } lldiv_t;

/* ftime, utime and their 64-bit forms. */
struct timeb {
    time_t time;
    /* Milliseconds to add to the whole seconds in time, 0 to 999. */
    unsigned short millitm;
    /* Minutes west of UTC, so zones east of Greenwich are negative: UTC+8 is -480. */
    short timezone;
    short dstflag;
};
struct utimbuf {
    /* Access time comes first and modification time second. Both are seconds since 1970, and
       swapping them compiles without a word. */
    time_t actime;
    time_t modtime;
};

/* The stat records, defined after the functions of their names so that a
   program's struct stat finds the record. */
struct stat;
/* Naming the records at file scope makes the pointers in later prototypes mean these types. A
   struct first named inside a parameter list would in C be a separate type of that prototype
   alone. */
struct _stat64;
struct _stat64i32;

/* Free bytes are avail_clusters * sectors_per_cluster * bytes_per_sector, and the product needs 64
   bits: 2000000 clusters of 8 sectors of 512 bytes are 8192000000 bytes, more than unsigned can
   hold. */
struct _diskfree_t {
    unsigned total_clusters;
    unsigned avail_clusters;
    unsigned sectors_per_cluster;
    unsigned bytes_per_sector;
};
struct _heapinfo {
    /* Serves as the cursor of _heapwalk: it must be null before the first call, and the record is
       then passed back unchanged for each next block. */
    int* _pentry;
    size_t _size;
    int _useflag;
};

/* The locale's number formats, in the order msvcrt fills them. */
struct lconv {
    char* decimal_point;
    char* thousands_sep;
    /* Each char is the size of a digit group counted from the right, and the last one repeats. A
       single 3 writes 1234567 as 1,234,567 when the separator is a comma. */
    char* grouping;
    char* int_curr_symbol;
    char* currency_symbol;
    char* mon_decimal_point;
    char* mon_thousands_sep;
    char* mon_grouping;
    char* positive_sign;
    char* negative_sign;
    /* From here on the fields are small numbers stored as char. CHAR_MAX means that the locale
       gives no value, as in the "C" locale, and must not be used as a count. */
    char int_frac_digits;
    char frac_digits;
    char p_cs_precedes;
    char p_sep_by_space;
    char n_cs_precedes;
    char n_sep_by_space;
    char p_sign_posn;
    char n_sign_posn;
};
/* The record behind the pointer stays undefined here. Handles come from _create_locale or
   _get_current_locale and go back through _free_locale. */
typedef struct __zk_locale* _locale_t;

/* The critical section of the Windows rows, also the pthread mutex. */
struct __zk_critical_section {
    /* The layout has to equal the system's CRITICAL_SECTION, because the system functions work on
       it directly: 40 bytes with 8-byte pointers, 24 in the 32-bit build. Once initialized, the
       record must not be copied or moved. */
    void* debug_info;
    long lock_count;
    /* The owning thread may enter again without blocking; this counts the entries, and each needs
       its own leave before another thread gets in. */
    long recursion_count;
    void* owning_thread;
    void* lock_semaphore;
    uintptr_t spin_count;
};
/* The pthread condition: two semaphores and an event. */
struct __zk_cond {
    void* waiter;
    void* ack;
    void* signal;
};

struct _finddata_t {
    unsigned attrib;
    __zk_time32 time_create;
    __zk_time32 time_access;
    __zk_time32 time_write;
    _fsize_t size;
    /* Holds the file name without its directory. The 260 characters include the closing zero. */
    char name[260];
};
/* Goes with the _findfirst64i32 pair only. Its 64-bit times make it 296 bytes against the 280 of
   _finddata_t, so the smaller record given to these functions would be written past its end. */
struct _finddata64i32_t {
    unsigned attrib;
    time_t time_create;
    time_t time_access;
    time_t time_write;
    _fsize_t size;
    char name[260];
};

/* setjmp's buffer: 256 bytes that msvcrt wants on a 16-byte boundary, so
   the buffer has room to be aligned inside; 16 ints in the 32-bit build. */
#if defined(_WIN64)
typedef _int64 jmp_buf[34];
#else
/* Being an array in both builds, the buffer reaches setjmp and longjmp by address and not as a
   copy. The 64-bit form has 34 * 8 = 272 bytes, which leaves 16 beyond the 256 for moving the
   start to the boundary. */
typedef int jmp_buf[16];
#endif

/* Sockets: SOCKET is uintptr_t. The records are only named here: winsock2.h
   defines them, and a program that does not include it may define its own. */
struct in_addr;
struct in6_addr;
struct sockaddr;
struct sockaddr_in;
struct sockaddr_in6;
struct sockaddr_storage;
struct fd_set;
struct timeval;
struct hostent;
struct servent;
struct protoent;
struct addrinfo;

/* The SSE and MMX values of the intrinsic rows. */
typedef struct __zk_m128 { float m128_f32[4]; } __m128;
typedef struct __zk_m64 { _int64 m64_i64; } __m64;

/* Gets pointers to two elements and returns a negative value, 0 or a positive one. For an array of
   char* each argument is really a char**. The answers must form one consistent order, or sorting
   and searching give unusable results. */
typedef int (*__zk_compare)(const void*, const void*);
typedef void (*__zk_exit_function)(void);
typedef void (*__zk_signal_handler)(int);
/* Returns int where the function type of atexit returns nothing, so the two are not
   interchangeable without a cast. */
typedef int (*_onexit_t)(void);
/* The convention is part of the type. In the 32-bit build a start function without _stdcall would
   leave the stack pointer wrong when it returns. */
typedef unsigned long (_stdcall *__zk_thread_start)(void*);
/* The start functions of _beginthread and _beginthreadex differ: this one uses the default
   convention and returns nothing, the next is _stdcall and returns the thread's exit code. */
typedef void (*__zk_thread_proc)(void*);
typedef unsigned (_stdcall *__zk_thread_procex)(void*);
typedef void* (*__zk_pthread_start)(void*);
/* Stands for a function of unknown signature. Cast the pointer to the real type, including its
   calling convention, before calling through it. */
typedef int (*__zk_dll_proc)(void);

/* Run API reached only by row: modules loaded on first use, blocks that
   last as long as the calling frame. */
void* ZK_LoadLibrary(const char* name, const char* source_name);
int ZK_FreeLibrary(void* handle);
void* ZK_GetProcAddress(void* handle, const char* name);
intptr_t ZK_ExpLoad(intptr_t slot1, intptr_t slot2, intptr_t slot3);
void ZK_ExpFree(intptr_t slot1, intptr_t slot2);
/* Both calls take the address of the caller's list head, so they can change it. No pointer to a
   block may be kept beyond the frame that asked for it. */
void* ZK_alloca(void** head, size_t n);
void ZK_free_alloca(void** head);

/* Memory: the tracked forms carry the caller's file and line. */
void* ZKC_malloc(const char* file, int line, size_t size);
/* File and line stand in front of the arguments of the plain form: free(block) corresponds to
   ZKC_free(file, line, block). */
void ZKC_free(const char* file, int line, void* block);
void* malloc(size_t size);
void free(void* block);

/* The library's services. */
FILE* ZK_stdin(void);
FILE* ZK_stdout(void);
FILE* ZK_stderr(void);
/* The first argument is the address of a pointer that receives the output, not a buffer. The input
   length is an int, so one call covers at most 2147483647 bytes. */
int ZK_compress(char** out, const char* in, int length);
int ZK_uncompress(char** out, const char* in, int length);
void* ZK_web(void);
const char* ZK_path(void);
const char* ZK_work(void);
const char* ZK_commandLine(void);
const char* ZK_cpuName(int cpu);
unsigned int ZK_hash_valueCap(const char* name, int length);
int ZK_getbuf_filename(void* ctx, const char* text, int* position, int end, char* buffer, int capacity, int* length);
int ZK_tidyPath(char* path);
intptr_t ZK_jsRun(intptr_t first, const char* text, int length, _int64* result);
/* The text is a format here: a percent sign in script text has to be doubled, or the script passed
   as the argument of "%s". ZK_jsRun takes plain text with a length instead. */
intptr_t ZK_jsRunf(intptr_t first, const char* format, ...);
intptr_t ZK_jsRunW(intptr_t first, const unsigned short* text, int length, _int64* result);
intptr_t ZK_jsRunfW(intptr_t first, const unsigned short* format, ...);
/* Every argument is a plain pointer-sized integer, so pointers need a cast and the compiler cannot
   notice two that are swapped. */
void* ZK_htmlLoad(intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7,
                  intptr_t a8, intptr_t a9);
intptr_t ZK_htmlFree(void* html, intptr_t a2, intptr_t a3);
int ZK_cppRun(const char* name_or_buffer, int length, int a1, intptr_t a2);
void* ZK_cppLoad(const char* name_or_buffer, int length, void** out, intptr_t value);
void ZK_cppFree(void* module);
int ZK_cppCompile(char** out, const char* source, int length, unsigned int flags, const char* name, _int64 code_base);
size_t ZK_writefile(const char* name, const void* data, size_t length, _int64 time);
_int64 ZK_readfile(const char* name, char** out, _int64* time, int mode);
void* ZK_hashInit(int buckets);
/* Adding takes the address of the table pointer while finding takes the pointer itself. An add may
   therefore store a new pointer, so use the variable as it stands after the call and keep no older
   copy. */
int ZK_hashAddA(void** table, const char* name, int length);
int ZK_hashFindA(void* table, const char* name, int length);
int ZK_hashAddW(void** table, const unsigned short* name, int length);
int ZK_hashFindW(void* table, const unsigned short* name, int length);
/* Takes the address of the caller's pointer, unlike the standard realloc: pass &p, not p. */
void* ZK_realloc(void** block, size_t n);
/* The block and the capacity are passed by address and can be updated by the call; used and need
   are passed by value, so the caller keeps the count of used elements itself. */
void* ZK_growRealloc(void** data, int used, int* capacity, int need, int element_size, int step);
intptr_t ZK_ImageCreate(void* image, int width, int height, int flags);
intptr_t ZK_ImageLoad(void* image, const char* file, int flags);
intptr_t ZK_ImageFree(void* image, intptr_t a2, intptr_t a3);
void ppoo0(const char* text, intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e);
/* Differs from ppoo0 only in d. An integer passed there is converted to floating point, and in the
   32-bit build the argument takes 8 bytes of stack instead of 4. */
void ppoo1(const char* text, intptr_t a, intptr_t b, intptr_t c, double d, intptr_t e);
void wppoo0(const unsigned short* text, intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e);
void wppoo1(const unsigned short* text, intptr_t a, intptr_t b, intptr_t c, double d, intptr_t e);

char* _strdup(const char* s);
/* The copy comes from the heap and belongs to the caller, who releases it with free. The result is
   null when memory runs out. */
wchar_t* _wcsdup(const wchar_t* s);
char* strdup(const char* s);
wchar_t* wcsdup(const wchar_t* s);

/* Conversions between UTF-8 (u), GBK (m) and UTF-16 (w) texts. */
char* ZKC_strdup(const char* file, int line, const char* s);
unsigned short* ZKC_wcsdup(const char* file, int line, const unsigned short* s);
int ZK_strcpyn(char* dest, int size, const char* a, const char* b, const char* c, int count);
int ZK_wcscpyn(unsigned short* dest, int size, const unsigned short* a, const unsigned short* b,
               const unsigned short* c, int count);
/* Of the two closing letters the first names the destination and the second the source: uw writes
   UTF-8 from UTF-16, and wu goes the other way, as the parameter types show. */
int ZK_strcpyuw(char* dest, int size, const unsigned short* src, int length);
int ZK_strcpymw(char* dest, int size, const unsigned short* src, int length);
int ZK_strcpywu(unsigned short* dest, int units, const char* src, int length);
int ZK_strcpywm(unsigned short* dest, int units, const char* src, int length);
/* A text changes its length between the two encodings. U+4E2D takes 2 bytes in GBK and 3 in UTF-8,
   so 100 such characters grow from 200 to 300 bytes. */
int ZK_strcpyum(char* dest, int size, const char* src, int length);
int ZK_strcpymu(char* dest, int size, const char* src, int length);
char* ZK_strdupuw(const unsigned short* src, int length, int* out_length);
char* ZK_strdupmw(const unsigned short* src, int length, int* out_length);
unsigned short* ZK_strdupwu(const char* src, int length, int* out_length);
unsigned short* ZK_strdupwm(const char* src, int length, int* out_length);
char* ZK_strdupum(const char* src, int length, int* out_length);
char* ZK_strdupmu(const char* src, int length, int* out_length);
char* ZKC_strdupuw(const char* file, int line, const unsigned short* src, int length, int* out_length);
char* ZKC_strdupmw(const char* file, int line, const unsigned short* src, int length, int* out_length);
unsigned short* ZKC_strdupwu(const char* file, int line, const char* src, int length, int* out_length);
unsigned short* ZKC_strdupwm(const char* file, int line, const char* src, int length, int* out_length);
char* ZKC_strdupum(const char* file, int line, const char* src, int length, int* out_length);
char* ZKC_strdupmu(const char* file, int line, const char* src, int length, int* out_length);

/* Threads of the library, and the tracked forms of its services. */
void* ZK_thread_create(__zk_thread_start start, void* param, int stack);
int ZK_thread_wait(void* thread, int ms);
int ZK_thread_cancel(void* thread);
int ZK_thread_close(void* thread);
FILE* ZKC_tmpfile(const char* file, int line);
FILE* ZKC_fopen(const char* file, int line, const char* name, const char* mode);
FILE* ZKC_wfopen(const char* file, int line, const unsigned short* name, const unsigned short* mode);
int ZKC_fclose(const char* file, int line, FILE* stream);
void* ZKC_calloc(const char* file, int line, size_t count, size_t size);
/* As with ZK_realloc, the block is given by the address of its pointer, so this is not a drop-in
   form of the standard realloc. */
void* ZKC_realloc(const char* file, int line, void** block, size_t size);
void* ZKC_execAlloc(const char* file, int line, size_t n);
void ZKC_execFree(const char* file, int line, void* block);
void* ZKC_aligned_malloc(const char* file, int line, size_t size, size_t alignment);
void ZKC_aligned_free(const char* file, int line, void* block);
void* ZKC_growRealloc(const char* file, int line, void** data, int used, int* capacity, int need, int element_size,
                      int step);
intptr_t ZKC_ImageCreate(const char* file, int line, void* image, int width, int height, int flags);
intptr_t ZKC_ImageLoad(const char* file, int line, void* image, const char* name, int flags);
intptr_t ZKC_ImageFree(const char* file, int line, void* image, intptr_t a2, intptr_t a3);
_int64 ZKC_readfile(const char* file, int line, const char* name, char** out, _int64* time, int mode);
int ZKC_compress(const char* file, int line, char** out, const char* in, int length);
int ZKC_uncompress(const char* file, int line, char** out, const char* in, int length);
void* ZKC_htmlLoad(const char* file, int line, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5,
                   intptr_t a6, intptr_t a7, intptr_t a8, intptr_t a9);
intptr_t ZKC_htmlFree(const char* file, int line, void* html, intptr_t a2, intptr_t a3);
void* ZKC_cppLoad(const char* file, int line, const char* name_or_buffer, int length, void** out, intptr_t value);
void ZKC_cppFree(const char* file, int line, void* module);
int ZKC_cppCompile(const char* file, int line, char** out, const char* source, int length, unsigned int flags,
                   const char* name, _int64 code_base);
void* ZKC_hashInit(const char* file, int line, int buckets);
int ZKC_hashAddA(const char* file, int line, void** table, const char* name, int length);
int ZKC_hashAddW(const char* file, int line, void** table, const unsigned short* name, int length);
void ZKC_log(const char* log_file, const char* file, int line, const char* text, int length);
/* Builds its text from a format. Text that comes from elsewhere belongs in ZKC_log, or behind
   "%s", because a percent sign in it would be taken as a conversion. */
int ZKCC_log(const char* log_file, const char* file, int line, const char* format, ...);
size_t ZKC_msize(void* block);

/* The compiler's services for library sources. Contexts and records are
   reached through pointers the compiler hands out. */
int ZK_compile_get_asmcode_pos_frvmcode(void* ctx, int ir_position);
void ZK_compile_close_err(void* ctx);
int ZK_getdata(int block, char** out, void* ctx);
const char* ZK_author(void);
int ZK_readlink(char* buffer, int size);
void* ZK_execAlloc(size_t n);
void ZK_execFree(void* block);
/* The order of counts is uneven: piece_count stands before pieces, while the counts of relocs,
   fixups and constants follow their arrays. Neighbouring ints and char pointers can be swapped
   without a compile error. */
int ZK_run_set_code_ptr(const char* source, int code_length, int memory_size, const char* body, int piece_count,
                        const char* pieces, const int* relocs, int reloc_count, const int* fixups, int fixup_count,
                        const char* constants, int constant_count, const char* first_module_ref,
                        int module_ref_count, const char* imports, int imports_length, const char* embed_body,
                        void* record);
void ZK_compile_begin(void* ctx, void* parent, char* source, int length, void* ir, const char* file_name, int mode,
                      int cpu_code, int flags, _int64 code_base);
int ZK_compile_source(void* ctx, char* source, int length, void* ir, int start_line, int* entry_returns_pointer,
                      int* end_position);
void ZK_compile_end(void* ctx, int end_type);
int ZK_compile_typeStr_from_parapos(void* ctx, int symbol, char* buffer, int capacity, int form);
int ZK_compile_get_exeInfo(const char* name_or_image, int length);
int ZK_check_exehead(const char* image, int length);
int ZK_compile_get_classename_from_para(void* ctx, int symbol, char* buffer, int capacity, int offset);
int ZK_Precompile_get_str_from_buffer(void* ctx, const char* bytes, int length, char** out);
const char* ZK_name_of_innerfunc(int id);
int ZK_compile_get_env(void* ctx, const char* text, int length);
int ZK_compile_get_variablename(void* ctx, int* id, int mode);
int ZK_compile_pre_get_item(void* ctx, char* out, int size, const char* text, int* position, int* word_before,
                            int newline);
const char* ZK_get_name_byval(int row);
void ZK_compile_parapos_to_pattr(void* ctx, int symbol, void* attr, int no_named_type);
int ZK_compile_typeStr_from_pattr(void* ctx, void* attr, char* buffer, int capacity, int form);
int ZK_compile_pre_code(void* ctx, char* out, int size, const char* text, int length, int newline);
int ZK_file_print(FILE* stream, const char* format, ...);
int ZK_compile_get_nsvar(void* ctx, int name, int symbol);
int ZK_compile_function_set_extern(void* ctx, int* payload, int flag, int base);
int ZK_compile_get_nextchar(void* ctx, const char* text, int position, int end, char* ch);
/* The constant travels as its bit pattern. For 1.0 these are 0x3FF0000000000000 as a double and
   0x3F800000 as a float. Passing the floating value itself would compile, but convert it to the
   integer 1. */
int ZK_compile_set_double_GlobalVar(void* ctx, _int64 bits, int alignment);
int ZK_compile_set_float_GlobalVar(void* ctx, int bits, int alignment);
void ZK_compile_set_gotopos(void* ctx, int name, int position, int line);
int ZK_compile_create_variable(void* ctx, int name, int line, int copy_from, int child_length);
void ZK_adjust_address(unsigned int* words, unsigned _int64 address, int add);
void ZK_compile_set_funcpara(void* ctx, int* out, unsigned int flags, const char* name, int name_length,
                             int type_code);
/* The position is passed by address and the end by value, so the call can move the caller's
   reading place but not its limit. */
int ZK_compile_get_const_var(void* ctx, const char* text, int* position, int end, void* attr, int form);
/* The four message values are fixed parameters, not a variable list: a call must supply all of
   them, and a pointer among them needs a cast. */
void ZK_compile_err(int n, void* ctx, _int64 a1, _int64 a2, _int64 a3, _int64 a4, int line);
int ZK_compile_get_defpos(void* ctx, int symbol);
int ZK_compile_skip_source_code(void* ctx, const char* text, int* position, int end, int mode, void* out);
int ZK_compile_get_namespace_element(void* ctx, const char* text, int* position, int end, int first, char* ch,
                                     int report);
void ZK_compile_set_label(void* ctx, int name, void* ir, int line);
int ZK_get_struct_element(void* ctx, int* owner, int name, int structure, int* offset);
int ZK_compile_set_string_position(void* ctx, const char* text, int n);
void ZK_free_cpp(void* record);
int ZK_GetMsgLine(int n, char* buffer, int capacity);
int ZK_compile_get_default_value(void* ctx, int parameter, void* attr);
int ZK_set_headfile(const char* name, char** list, int* size, int* record_offset);
const char* ZK_get_headfile(const char* list, int file);
int ZK_cpp_keyword(const char* text, int length);
int ZK_pre_keyword(const char* text, int length);
int ZK_compile_get_name_parapos(void* ctx, int symbol, char* buffer, int capacity, int offset);
int ZK_compile_get_name_varpos(void* ctx, int id, char* buffer, int capacity, int offset);
int ZK_changefilename(char* dest, int size, const char* dir, const char* file, const char* ext);
int ZK_cppPreCompile(void* ctx, char* source, int length, char** out_data, int* out_length, int* out_capacity);
int ZK_compile_get_temp_pos(void* ctx, int symbol);
void* ZK_get_a_innerfunc(int id);
_int64 ZK_nsecond(void);
volatile void* ZK_syspara(void** instance, void** slot120, void** slot119);
const void* ZK_dLib_file(const void* image_header);
const void* ZK_get_exe_head(const char* image, int length, int* offset);

/* Formatted output. */
int printf(const char* format, ...);
/* No size is passed, so the buffer must hold the longest possible result and its zero. A 32-bit %d
   alone needs 12 bytes: -2147483648 has 11 characters. */
int sprintf(char* out, const char* format, ...);
int snprintf(char* out, size_t size, const char* format, ...);
/* The v forms take a list already started with va_start. After the call the list must not be read
   again; for a second pass make a copy beforehand. */
int vprintf(const char* format, va_list args);
int vsprintf(char* out, const char* format, va_list args);
int vsnprintf(char* out, size_t size, const char* format, va_list args);
int wprintf(const wchar_t* format, ...);
/* The count is in wide characters, not bytes: an array of 64 passes 64, while its sizeof is 128. */
int swprintf(wchar_t* out, size_t count, const wchar_t* format, ...);
int vwprintf(const wchar_t* format, va_list args);
/* Takes no count, unlike swprintf above, so the caller has to make sure that the whole text fits. */
int vswprintf(wchar_t* out, const wchar_t* format, va_list args);
int fprintf(FILE* stream, const char* format, ...);
int vfprintf(FILE* stream, const char* format, va_list args);
int fwprintf(FILE* stream, const wchar_t* format, ...);
int vfwprintf(FILE* stream, const wchar_t* format, va_list args);

/* Memory blocks, wide memory blocks. */
void* memchr(const void* block, int c, size_t n);
/* Copies up to and including the first byte equal to c and returns the place after it, or null
   when c is not among the n bytes. */
void* memccpy(void* to, const void* from, int c, size_t n);
int memicmp(const void* a, const void* b, size_t n);
void* memcpy(void* to, const void* from, size_t n);
/* Works when the two ranges overlap, where memcpy gives no guarantee. Moving bytes one place up
   inside the same buffer needs this one. */
void* memmove(void* to, const void* from, size_t n);
/* Stores the low byte of c in each byte, so only some values suit larger elements: c = 1 turns a
   4-byte int into 0x01010101, not 1. */
void* memset(void* block, int c, size_t n);
int memcmp(const void* a, const void* b, size_t n);
/* The w forms count wide characters: n = 4 moves 8 bytes. */
wchar_t* wmemcpy(wchar_t* to, const wchar_t* from, size_t n);
wchar_t* wmemmove(wchar_t* to, const wchar_t* from, size_t n);
wchar_t* wmemset(wchar_t* block, wchar_t c, size_t n);
int wmemcmp(const wchar_t* a, const wchar_t* b, size_t n);

/* Wide-character input and output. */
wint_t fgetwc(FILE* stream);
wint_t fputwc(wchar_t c, FILE* stream);
wint_t getwc(FILE* stream);
wint_t putwc(wchar_t c, FILE* stream);
wint_t ungetwc(wint_t c, FILE* stream);
/* Reads at most n - 1 characters and adds a zero. A newline that was read stays in the text; its
   absence means a cut line or the last one. */
wchar_t* fgetws(wchar_t* out, int n, FILE* stream);
int fputws(const wchar_t* text, FILE* stream);
wint_t getwchar(void);
wint_t putwchar(wchar_t c);

/* Searching and sorting, environment, program end. */
void* bsearch(const void* key, const void* base, size_t count, size_t size, __zk_compare compare);
/* Equal elements may end up in any order. Where their order matters, the comparison needs a second
   key. bsearch needs the array sorted by the same comparison. */
void qsort(void* base, size_t count, size_t size, __zk_compare compare);
/* Registered functions run in reverse order of registration at a normal end of the program. */
int atexit(__zk_exit_function function);
/* Returns null for an unknown name. The text belongs to the environment, so it is neither freed
   nor changed, and a later putenv can make the pointer stale. */
char* getenv(const char* name);
_Noreturn void exit(int code);
_Noreturn void abort(void);
/* Gives the address of the calling thread's errno, so that *_errno() can be read and assigned.
   Read it right after the failing call, before another call changes it. */
int* _errno(void);

/* Times: time_t is 64 bits, and these rows are the 64-bit forms. */
clock_t clock(void);
time_t time(time_t* t);
/* Takes local time and brings fields into range in place: tm_mon 12 with tm_year 124 becomes month
   0 of year 125. A result of -1 means that the time cannot be expressed. */
time_t mktime(struct tm* t);
/* The result points to a record of the library that the next gmtime or localtime of the thread
   overwrites. Copy it before converting a second time. */
struct tm* gmtime(const time_t* t);
struct tm* localtime(const time_t* t);
/* Returns 0 when the text and its zero do not fit; the contents of the buffer are then not usable. */
size_t strftime(char* out, size_t size, const char* format, const struct tm* t);
size_t wcsftime(wchar_t* out, size_t size, const wchar_t* format, const struct tm* t);

/* Non-local jumps: setjmp is a macro of <setjmp.h> over _setjmp. */
#if defined(_WIN64)
int _setjmp(void* env, void* frame);
#else
/* Returns 0 when called directly and the value given to longjmp when it returns again. The 64-bit
   build passes the frame as a second argument. */
int _setjmp(void* env);
#endif
/* The function that filled env must still be running. A value of 0 arrives as 1, so the two
   returns can be told apart. Locals changed since then are reliable only if they are volatile. */
_Noreturn void longjmp(jmp_buf env, int value);
void _wassert(const wchar_t* message, const wchar_t* file, unsigned int line);

/* Strings. */
size_t strspn(const char* s, const char* accept);
/* Writes zeros into s and remembers its place, so a literal cannot be passed; later calls pass
   null to go on. Neighbouring delimiters count as one: "a,,b" split at commas gives only "a" and
   "b". */
char* strtok(char* s, const char* delimiters);
size_t wcsspn(const wchar_t* s, const wchar_t* accept);
wchar_t* wcstok(wchar_t* s, const wchar_t* delimiters);
double wcstod(const wchar_t* s, wchar_t** end);
char* strcpy(char* to, const char* from);
char* strcat(char* to, const char* from);
int strcmp(const char* a, const char* b);
size_t strlen(const char* s);
/* The closing zero counts as part of the text, so searching for 0 returns the end and not null. */
char* strchr(const char* s, int c);
char* strrchr(const char* s, int c);
char* strstr(const char* s, const char* part);
int stricmp(const char* a, const char* b);
/* Adds no zero when from has n or more characters: "abcd" with n = 3 stores just abc. A shorter
   text is padded with zeros up to n. */
char* strncpy(char* to, const char* from, size_t n);
/* Changes the text in place, so it needs a writable array and not a literal. */
char* strlwr(char* s);
char* strupr(char* s);
/* Here n limits the characters taken from from, not the size of to, and a zero is added after
   them. The room needed is strlen(to) + n + 1. */
char* strncat(char* to, const char* from, size_t n);
int strncmp(const char* a, const char* b, size_t n);
int strnicmp(const char* a, const char* b, size_t n);
/* Returns the index of the first character found in reject, or the whole length when there is
   none. Storing a zero at s[strcspn(s, "\n")] therefore removes a newline and leaves other lines
   as they are. */
size_t strcspn(const char* s, const char* reject);
wchar_t* wcscpy(wchar_t* to, const wchar_t* from);
wchar_t* wcscat(wchar_t* to, const wchar_t* from);
int wcscmp(const wchar_t* a, const wchar_t* b);
/* Counts 16-bit units without the zero, so a copy needs (length + 1) * 2 bytes. */
size_t wcslen(const wchar_t* s);
wchar_t* wcschr(const wchar_t* s, wchar_t c);
wchar_t* wcsrchr(const wchar_t* s, wchar_t c);
wchar_t* wcsstr(const wchar_t* s, const wchar_t* part);
int wcsicmp(const wchar_t* a, const wchar_t* b);
wchar_t* wcsncpy(wchar_t* to, const wchar_t* from, size_t n);
wchar_t* wcslwr(wchar_t* s);
wchar_t* wcsupr(wchar_t* s);
wchar_t* wcsncat(wchar_t* to, const wchar_t* from, size_t n);
int wcsncmp(const wchar_t* a, const wchar_t* b, size_t n);
int wcsnicmp(const wchar_t* a, const wchar_t* b, size_t n);
size_t wcscspn(const wchar_t* s, const wchar_t* reject);

/* Standard input and output. */
double nanl(const char* tag);
void clearerr(FILE* stream);
/* Becomes true only after a read has hit the end, so loops should test the result of the read and
   ask here afterwards for the reason. */
int feof(FILE* stream);
int ferror(FILE* stream);
/* A null stream flushes every open output stream. */
int fflush(FILE* stream);
/* Returns int so that the end-of-file value stays apart from all 256 bytes. Stored in a char, byte
   0xFF could pass for the end. */
int fgetc(FILE* stream);
int fgetpos(FILE* stream, fpos_t* position);
char* fgets(char* out, int n, FILE* stream);
int fputc(int c, FILE* stream);
int fputs(const char* text, FILE* stream);
/* Returns whole elements, not bytes: with 30 bytes left, asking for 10 elements of 4 returns 7. A
   short count means either end of file or an error. */
size_t fread(void* out, size_t size, size_t count, FILE* stream);
FILE* freopen(const char* name, const char* mode, FILE* stream);
int fscanf(FILE* stream, const char* format, ...);
int fsetpos(FILE* stream, const fpos_t* position);
/* On a stream open for both reading and writing, a seek or flush has to stand between a write and
   the next read. */
int fseek(FILE* stream, long offset, int origin);
/* A 4-byte long cannot express positions from 2 GB up; _ftelli64 and _fseeki64 cover those. */
long ftell(FILE* stream);
size_t fwrite(const void* data, size_t size, size_t count, FILE* stream);
int putc(int c, FILE* stream);
void rewind(FILE* stream);
int fwscanf(FILE* stream, const wchar_t* format, ...);
void setbuf(FILE* stream, char* buffer);
/* Must come after opening and before any other operation on the stream. A buffer supplied by the
   caller has to outlive the stream, so a local array needs fclose before its function returns. */
int setvbuf(FILE* stream, char* buffer, int mode, size_t size);
FILE* tmpfile(void);
int ungetc(int c, FILE* stream);
/* Without b in the mode, Windows turns CR LF into LF on reading and back on writing, which damages
   binary data and shifts offsets. */
FILE* fopen(const char* name, const char* mode);
FILE* _wfopen(const wchar_t* name, const wchar_t* mode);
int fclose(FILE* stream);
int getc(FILE* stream);
/* The stream takes over the descriptor: fclose closes both, and fd must not be closed separately. */
FILE* fdopen(int fd, const char* mode);
int fileno(FILE* stream);
void perror(const char* text);
int putchar(int c);
int puts(const char* text);
int remove(const char* name);
/* On Windows the call fails when the new name already exists. */
int rename(const char* from, const char* to);
int scanf(const char* format, ...);
/* Returns the number of items stored, which can be less than asked for, or the end-of-file value
   when the input ends before the first. Unset arguments keep their old contents. */
int sscanf(const char* s, const char* format, ...);
int wscanf(const wchar_t* format, ...);
int swscanf(const wchar_t* s, const wchar_t* format, ...);
int chmod(const char* name, int mode);

/* User ids: there are none to read or change here. */
int getuid(void);
int geteuid(void);
int getgid(void);
int getegid(void);
int setuid(int id);
int seteuid(int id);
int setgid(int id);
int setegid(int id);

/* General services. */
int system(const char* command);
/* The caller supplies the room. In radix 2 a 32-bit value needs 33 characters with its zero, and
   the 64-bit forms need 65. */
char* itoa(int value, char* out, int radix);
char* lltoa(_int64 value, char* out, int radix);
char* ulltoa(unsigned _int64 value, char* out, int radix);
wchar_t* itow(int value, wchar_t* out, int radix);
wchar_t* lltow(_int64 value, wchar_t* out, int radix);
wchar_t* ulltow(unsigned _int64 value, wchar_t* out, int radix);
int wtoi(const wchar_t* s);
_int64 wtoll(const wchar_t* s);
double wtof(const wchar_t* s);
/* Gives 0 for "0" and for text with no number alike. Use strtol and its end pointer where the two
   must be told apart. */
int atoi(const char* s);
_int64 atoll(const char* s);
double atof(const char* s);
ldiv_t ldiv(long numerator, long denominator);
lldiv_t lldiv(_int64 numerator, _int64 denominator);
int mblen(const char* s, size_t n);
int mbtowc(wchar_t* out, const char* s, size_t n);
/* Returns the number of characters without the zero, or (size_t)-1 for an invalid sequence. When n
   characters are filled, no zero follows. */
size_t mbstowcs(wchar_t* out, const char* s, size_t n);
/* msvcrt returns 0 to 32767 only, so larger ranges need several calls combined. */
int rand(void);
void srand(unsigned int seed);
size_t wcstombs(char* out, const wchar_t* s, size_t n);
/* Sets *end to the first unread character; if it equals s, no number was found. Radix 0 reads the
   prefix, so "0x1F" gives 31 and "010" gives 8. Overflow returns the nearest limit and sets errno. */
long strtol(const char* s, char** end, int radix);
_int64 strtoll(const char* s, char** end, int radix);
long double strtold(const char* s, char** end);
/* A minus sign is accepted and the value wraps: "-1" gives 4294967295. */
unsigned long strtoul(const char* s, char** end, int radix);
unsigned _int64 strtoull(const char* s, char** end, int radix);
double strtod(const char* s, char** end);
float strtof(const char* s, char** end);
void* calloc(size_t count, size_t size);
/* On failure the result is null and the old block stays valid. Keep the result in a second
   variable, or the only pointer to the old block is lost. */
void* realloc(void* block, size_t size);
/* Takes blocks of the _aligned functions only; they must not go to free, because the pointer
   handed out need not be the start of the heap block. */
void _aligned_free(void* block);
/* The alignment must be a power of two. */
void* _aligned_malloc(size_t size, size_t alignment);
/* The parts keep their separators, so joining them gives the path again: "C:\\d\\a.txt" splits
   into "C:", "\\d\\", "a" and ".txt". A null pointer skips a part. */
void _splitpath(const char* path, char* drive, char* dir, char* name, char* ext);

/* Low-level input and output, directories. */
int creat(const char* name, int mode);
int dup(int fd);
/* If to is already open, it is closed first and then refers to the same file as fd. */
int dup2(int fd, int to);
/* Replaces the X's at the end of pattern in place, so the text must be writable. It finds a free
   name but creates no file. */
char* mktemp(char* pattern);
long lseek(int fd, long offset, int origin);
/* Has msvcrt's three arguments, not the single one of POSIX. fds[0] is the reading end and fds[1]
   the writing end. */
int pipe(int* fds, unsigned int size, int mode);
int chdir(const char* dir);
/* With a null buffer msvcrt allocates one, which the caller frees. */
char* getcwd(char* out, int size);
int mkdir(const char* dir);
int rmdir(const char* dir);
void tzset(void);
int getch(void);
int getchar(void);
/* When flags ask for creation, the permission mode has to follow as a third argument; left out, an
   undefined value is used. */
int open(const char* name, int flags, ...);
int access(const char* name, int mode);
int umask(int mode);
int write(int fd, const void* data, unsigned int n);
/* Can return fewer bytes than asked; 0 means end of file and -1 an error. In text mode CR LF
   shrinks to LF, so the count can be below the bytes consumed. */
int read(int fd, void* out, unsigned int n);
int close(int fd);
int unlink(const char* name);
int isatty(int fd);
/* Takes one text of the form NAME=value. With nothing after the equals sign, msvcrt removes the
   variable. */
int putenv(const char* setting);
/* Exchanges neighbouring bytes, so "abcd" becomes "badc". The count n should be even. */
void swab(char* from, char* to, int n);
int usleep(unsigned int microseconds);
int utime(const char* name, struct utimbuf* times);
void ftime(struct timeb* out);
/* The text lies in a buffer that the next asctime or ctime overwrites, and it ends with a newline. */
char* asctime(const struct tm* t);
char* ctime(const time_t* t);
double difftime(time_t end, time_t start);
/* Returns the previous handler. msvcrt sets the signal back to its default before calling the
   handler, so one that should run again must install itself anew. */
__zk_signal_handler signal(int sig, __zk_signal_handler handler);
int raise(int sig);
char* strerror(int n);

/* Character classes. */
int isalpha(int c);
/* The argument must be the end-of-file value or 0 to 255. A signed char above 127 is negative and
   needs a cast to unsigned char first. A true result is nonzero, not necessarily 1. */
int isupper(int c);
int islower(int c);
int isdigit(int c);
int isspace(int c);
int ispunct(int c);
int isblank(int c);
int isalnum(int c);
int isprint(int c);
int isgraph(int c);
int iscntrl(int c);
int isascii(int c);
int tolower(int c);
int toupper(int c);
/* Keeps the low 7 bits, which changes other characters instead of rejecting them: 0xE9 becomes
   0x69, the letter i. */
int toascii(int c);
int isxdigit(int c);

/* Windows sockets: SOCKET is uintptr_t. */
uintptr_t accept(uintptr_t s, struct sockaddr* address, int* length);
int bind(uintptr_t s, const struct sockaddr* address, int length);
int connect(uintptr_t s, const struct sockaddr* address, int length);
int getpeername(uintptr_t s, struct sockaddr* address, int* length);
int getsockname(uintptr_t s, struct sockaddr* address, int* length);
/* from_length is read and written: set it to the size of the address buffer before each call,
   since the call replaces it with the size used. */
int recvfrom(uintptr_t s, char* out, int length, int flags, struct sockaddr* from, int* from_length);
/* The sets are rewritten to hold only the ready sockets, so they have to be filled again before
   each call. A null timeout waits without limit. */
int select(int n, struct fd_set* readable, struct fd_set* writable, struct fd_set* failed,
           const struct timeval* timeout);
int sendto(uintptr_t s, const char* data, int length, int flags, const struct sockaddr* to, int to_length);
struct hostent* gethostbyname(const char* name);
struct hostent* gethostbyaddr(const char* address, int length, int type);
/* The port is in network byte order: port 80 is passed as htons(80), which is 20480 on a
   little-endian machine. */
struct servent* getservbyport(int port, const char* protocol);
struct servent* getservbyname(const char* name, const char* protocol);
struct protoent* getprotobynumber(int number);
struct protoent* getprotobyname(const char* name);
/* Returns 0 on success, and then the list in *result has to be released with freeaddrinfo. */
int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** result);
void freeaddrinfo(struct addrinfo* list);
int getnameinfo(const struct sockaddr* address, int length, char* host, unsigned long host_size, char* service,
                unsigned long service_size, int flags);
/* Takes the record by value, so struct in_addr must be complete where the function is called,
   though not for this prototype. The returned text is overwritten by later calls. */
char* inet_ntoa(struct in_addr address);
int closesocket(uintptr_t s);
int listen(uintptr_t s, int backlog);
/* Returns 0 when the peer has closed the connection and -1 on an error. A stream has no message
   borders, so one send can arrive in several pieces. */
int recv(uintptr_t s, char* out, int length, int flags);
/* May accept fewer bytes than given; the caller sends the rest in a loop. */
int send(uintptr_t s, const char* data, int length, int flags);
int setsockopt(uintptr_t s, int level, int name, const char* value, int length);
/* Failure is the value with all bits set. As the type is unsigned, a test for less than 0 never
   succeeds. */
uintptr_t socket(int family, int type, int protocol);
int getsockopt(uintptr_t s, int level, int name, char* value, int* length);
int gethostname(char* out, int size);
int shutdown(uintptr_t s, int how);
/* Returns 1 for a converted address, 0 for text that is not one, and -1 for an unknown family. */
int inet_pton(int family, const char* text, void* out);
const char* inet_ntop(int family, const void* address, char* out, size_t size);
unsigned long inet_addr(const char* text);
unsigned long ntohl(unsigned long v);
unsigned short ntohs(unsigned short v);
unsigned short htons(unsigned short v);
unsigned long htonl(unsigned long v);

/* Locale, file status. */
char* setlocale(int category, const char* locale);
struct lconv* localeconv(void);
char* tmpnam(char* out);
int strcoll(const char* a, const char* b);
char* strpbrk(const char* s, const char* accept);
size_t _msize(void* block);
int stat(const char* name, struct stat* out);
/* The record must belong to the function: this one fills 56 bytes, more than the 36 of struct
   stat. */
int stat64(const char* name, struct _stat64* out);
int fstat(int fd, struct stat* out);
int fstat64(int fd, struct _stat64* out);
int _stat(const char* name, struct stat* out);
int _stat64(const char* name, struct _stat64* out);
int _fstat(int fd, struct stat* out);
int _fstat64(int fd, struct _stat64* out);

/* Integer and floating-point mathematics: long double is double here. */
int abs(int n);
/* The most negative value has no positive counterpart in its type, so it must be excluded
   beforehand. The same holds for abs and llabs. */
long labs(long n);
_int64 llabs(_int64 n);
double fabs(double x);
float fabsf(float x);
double pow(double x, double y);
float powf(float x, float y);
double acos(double x);
float acosf(float x);
double cos(double x);
float cosf(float x);
double cosh(double x);
double asin(double x);
float asinf(float x);
double sin(double x);
float sinf(float x);
double sinh(double x);
double tan(double x);
long double tanl(long double x);
float tanf(float x);
double tanh(double x);
long double tanhl(long double x);
float tanhf(float x);
double atan(double x);
long double atanl(long double x);
float atanf(float x);
/* Takes y first and uses both signs to find the quadrant: atan2(1, -1) is about 2.356, while
   atan(1 / -1.0) is about -0.785. */
double atan2(double y, double x);
long double atan2l(long double y, long double x);
float atan2f(float y, float x);
double ceil(double x);
float ceilf(float x);
double exp(double x);
long double expl(long double x);
float expf(float x);
/* Splits x into a fraction from 0.5 to below 1 and a power of two: 8 gives 0.5 and exponent 4.
   ldexp joins them again. */
double frexp(double x, int* exponent);
long double frexpl(long double x, int* exponent);
float frexpf(float x, int* exponent);
double ldexp(double x, int exponent);
long double ldexpl(long double x, int exponent);
float ldexpf(float x, int exponent);
double floor(double x);
long double floorl(long double x);
float floorf(float x);
/* The result takes the sign of x, so fmod(-7, 3) is -1. Add y to a negative result where a value
   from 0 to y is wanted. */
double fmod(double x, double y);
/* Both parts keep the sign: -3.25 gives -0.25 and stores -3 in *whole. */
double modf(double x, double* whole);
double hypot(double x, double y);
long double hypotl(long double x, long double y);
float hypotf(float x, float y);
double _hypot(double x, double y);
long double _hypotl(long double x, long double y);
float _hypotf(float x, float y);
double log(double x);
long double logl(long double x);
float logf(float x);
double log10(double x);
long double log10l(long double x);
float log10f(float x);
double sqrt(double x);
long double sqrtl(long double x);
float sqrtf(float x);
double acosh(double x);
long double acoshl(long double x);
double asinh(double x);
long double asinhl(long double x);
double atanh(double x);
long double atanhl(long double x);
/* Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. rint follows the current rounding
   mode and by default gives 2 and -2. */
double round(double x);
long double roundl(long double x);
float roundf(float x);
long lround(double x);
long lroundl(long double x);
long lroundf(float x);
_int64 llround(double x);
_int64 llroundl(long double x);
_int64 llroundf(float x);
double exp2(double x);
long double exp2l(long double x);
float exp2f(float x);
/* Keeps the digits that exp(x) - 1 loses for x near 0; log1p does the same for log(1 + x). */
double expm1(double x);
long double expm1l(long double x);
double log1p(double x);
long double log1pl(long double x);
double log2(double x);
long double log2l(long double x);
double logb(double x);
long double logbl(long double x);
/* Returns the exponent for a fraction from 1 to below 2, one less than frexp: 8 gives 3. */
int ilogb(double x);
int ilogbl(long double x);
double cbrt(double x);
long double cbrtl(long double x);
double _copysign(double x, double sign);
double copysign(double x, double sign);
long double copysignl(long double x, long double sign);
double erf(double x);
long double erfl(long double x);
float erff(float x);
double erfc(double x);
long double erfcl(long double x);
double fdim(double x, double y);
long double fdiml(long double x, long double y);
/* Rounds once, after the addition, so the result can differ in the last digit from x * y + z. */
double fma(double x, double y, double z);
long double fmal(long double x, long double y, long double z);
/* If just one argument is NaN, the other is returned. */
double fmax(double x, double y);
long double fmaxl(long double x, long double y);
double fmin(double x, double y);
long double fminl(long double x, long double y);
double lgamma(double x);
long double lgammal(long double x);
long lrint(double x);
long lrintl(long double x);
_int64 llrint(double x);
_int64 llrintl(long double x);
_int64 llrintf(float x);
double nearbyint(double x);
long double nearbyintl(long double x);
double nextafter(double x, double toward);
long double nextafterl(long double x, long double toward);
double nexttoward(double x, long double toward);
long double nexttowardl(long double x, long double toward);
/* Uses the nearest whole quotient, so the result can be negative: remainder(7, 4) is -1, where
   fmod gives 3. */
double remainder(double x, double y);
long double remainderl(long double x, long double y);
double remquo(double x, double y, int* quotient);
long double remquol(long double x, long double y, int* quotient);
double rint(double x);
long double rintl(long double x);
double scalbln(double x, long exponent);
long double scalblnl(long double x, long exponent);
double scalbn(double x, int exponent);
long double scalbnl(long double x, int exponent);
double tgamma(double x);
long double tgammal(long double x);
double trunc(double x);
long double truncl(long double x);
int _finite(double x);
int _isnan(double x);
long lrintf(float x);
float acoshf(float x);
float asinhf(float x);
float atanhf(float x);
float cbrtf(float x);
float log1pf(float x);
float log2f(float x);
float logbf(float x);
intmax_t strtoimax(const char* s, char** end, int radix);
uintmax_t strtoumax(const char* s, char** end, int radix);
intmax_t wcstoimax(const wchar_t* s, wchar_t** end, int radix);
uintmax_t wcstoumax(const wchar_t* s, wchar_t** end, int radix);
/* The name is allocated and has to be freed by the caller. It is only a name; no file is created. */
char* tempnam(const char* dir, const char* prefix);
float scalbnf(float x, int exponent);
float tgammaf(float x);
float truncf(float x);
float rintf(float x);
float remquof(float x, float y, int* quotient);
float fmodf(float x, float y);
float fmaxf(float x, float y);
float fminf(float x, float y);
int vsscanf(const char* s, const char* format, va_list args);
/* Ends at once, without the atexit functions and without flushing streams; buffered output is lost
   unless fflush came first. */
_Noreturn void _exit(int code);

/* Critical sections, threads, mutexes and conditions. */
void InitializeCriticalSection(struct __zk_critical_section* cs);
/* No thread may own the section or wait for it at this point, and it cannot be entered again
   before a new initialization. */
void DeleteCriticalSection(struct __zk_critical_section* cs);
void EnterCriticalSection(struct __zk_critical_section* cs);
void LeaveCriticalSection(struct __zk_critical_section* cs);
/* The pthread functions return the error number itself, with 0 for success. */
int pthread_create(void** thread, void* attr, __zk_pthread_start start, void* arg);
/* Waits for the end of the thread and stores what its start function returned. A thread may be
   joined only once. */
int pthread_join(void* thread, void** result);
int pthread_mutex_init(struct __zk_critical_section* m, void* attr);
int pthread_mutex_trylock(struct __zk_critical_section* m);
int pthread_mutex_lock(struct __zk_critical_section* m);
int pthread_mutex_unlock(struct __zk_critical_section* m);
int pthread_mutex_destroy(struct __zk_critical_section* m);
int pthread_cond_destroy(struct __zk_cond* c);
int pthread_cond_init(struct __zk_cond* c, void* attr);
int pthread_cond_signal(struct __zk_cond* c);
/* The caller must hold m. It is released while waiting and held again on return. Waits can end
   without a signal, so the condition has to be tested in a loop. */
int pthread_cond_wait(struct __zk_cond* c, struct __zk_critical_section* m);
int pthread_cond_broadcast(struct __zk_cond* c);

/* Libraries loaded by name: a module of this system or a system DLL. */
void* dlopen(const char* name, int flags);
void* dlsym(void* handle, const char* name);
int dlclose(void* handle);
void* LoadLibraryA(const char* name);
void* LoadLibraryW(const wchar_t* name);
/* Returns null for an unknown name. Names are case-sensitive and have no wide form. */
void* GetProcAddress(void* handle, const char* name);
int FreeLibrary(void* handle);

/* Intrinsics of the 64-bit build. */
#if defined(_WIN64)
unsigned _int64 _tzcnt_u64(unsigned _int64 v);
/* Gives 64 for 0. The instruction needs processor support: older processors run it as a bit scan
   and return a different number, so check with __cpuid first. */
unsigned _int64 _lzcnt_u64(unsigned _int64 v);
/* Returns the value from before the addition, while the increment and decrement forms return the
   new one: from 5, adding 1 returns 5 here and 6 from _InterlockedIncrement64. */
_int64 _InterlockedExchangeAdd64(volatile _int64* p, _int64 v);
_int64 _InterlockedIncrement64(volatile _int64* p);
_int64 _InterlockedDecrement64(volatile _int64* p);
_int64 _InterlockedExchange64(volatile _int64* p, _int64 v);
_int64 _InterlockedAnd64(volatile _int64* p, _int64 v);
_int64 _InterlockedOr64(volatile _int64* p, _int64 v);
_int64 _InterlockedXor64(volatile _int64* p, _int64 v);
void __faststorefence(void);
_int64 _mul128(_int64 a, _int64 b, _int64* high);
/* Returns the low 64 bits and stores the high ones in *high: 2^32 times 2^32 returns 0 and stores
   1. */
unsigned _int64 _umul128(unsigned _int64 a, unsigned _int64 b, unsigned _int64* high);
/* Shifts the 128-bit value high:low right and returns its low half: high 1, low 0 and shift 4 give
   2^60. Only the low 6 bits of shift count. */
unsigned _int64 __shiftright128(unsigned _int64 low, unsigned _int64 high, unsigned char shift);
unsigned _int64 __readgsqword(unsigned long offset);
void __stosb(unsigned char* dest, unsigned char value, size_t count);
errno_t wcscpy_s(wchar_t* to, size_t size, const wchar_t* from);
#endif

/* Pipes to and from a command. */
FILE* _wpopen(const wchar_t* command, const wchar_t* mode);
FILE* _popen(const char* command, const char* mode);
/* Waits for the command to end and returns its exit status. Streams of _popen are closed with this
   and not with fclose. */
int _pclose(FILE* stream);

/* Intrinsics of both builds. */
void _ReadWriteBarrier(void);
/* Stores exchange only if *p equals comparand, and returns the old value either way. The exchange
   took place exactly when the result equals comparand; otherwise a loop retries with the returned
   value. */
long _InterlockedCompareExchange(volatile long* p, long exchange, long comparand);
long _InterlockedIncrement(volatile long* p);
long _InterlockedDecrement(volatile long* p);
void* _InterlockedExchangePointer(void* volatile* p, void* v);
long _InterlockedExchange(volatile long* p, long v);
long _InterlockedExchangeAdd(volatile long* p, long v);
_int64 _InterlockedCompareExchange64(volatile _int64* p, _int64 exchange, _int64 comparand);
long _InterlockedOr(volatile long* p, long v);
/* Returns 0 for v = 0 and leaves no usable index, so test the result first. For v = 24, binary
   11000, the forward scan stores 3 and the reverse scan 4. */
unsigned char _BitScanForward(unsigned long* index, unsigned long v);
unsigned char _BitScanReverse(unsigned long* index, unsigned long v);
unsigned char _BitScanForward64(unsigned long* index, unsigned _int64 v);
unsigned char _BitScanReverse64(unsigned long* index, unsigned _int64 v);
void* _InterlockedCompareExchangePointer(void* volatile* p, void* exchange, void* comparand);
unsigned long _byteswap_ulong(unsigned long v);
unsigned short _byteswap_ushort(unsigned short v);
void __debugbreak(void);
unsigned long __readfsdword(unsigned long offset);

/* Files, directories, heap and threads of the C run-time. */
int _chmod(const char* name, int mode);
/* Returns a search handle, or -1 when nothing matches; the first match is already in *out.
   _findnext64i32 delivers the others and returns 0 for each one found. */
intptr_t _findfirst64i32(const char* pattern, struct _finddata64i32_t* out);
int _findnext64i32(intptr_t handle, struct _finddata64i32_t* out);
intptr_t _findfirst(const char* pattern, struct _finddata_t* out);
int _findnext(intptr_t handle, struct _finddata_t* out);
int _fseeki64(FILE* stream, _int64 offset, int origin);
_int64 _ftelli64(FILE* stream);
void _invoke_watson(const wchar_t* expression, const wchar_t* function, const wchar_t* file, unsigned int line,
                    uintptr_t reserved);
int* __sys_nerr(void);
const unsigned short* __pctype_func(void);
const unsigned short* __pwctype_func(void);
wchar_t* wcsnset(wchar_t* s, wchar_t c, size_t n);
wchar_t* wcsrev(wchar_t* s);
wchar_t* wcsset(wchar_t* s, wchar_t c);
int wcsicoll(const wchar_t* a, const wchar_t* b);
void _vacopy(va_list* to, va_list from);
/* Every lock needs its unlock on each way out, or other threads stay blocked at the stream. */
void _lock_file(FILE* stream);
void _unlock_file(FILE* stream);
int _filbuf(FILE* stream);
int _flsbuf(int c, FILE* stream);
FILE* _fsopen(const char* name, const char* mode, int share);
int _getw(FILE* stream);
int _putw(int value, FILE* stream);
FILE* _wfsopen(const wchar_t* name, const wchar_t* mode, int share);
FILE* _wfdopen(int fd, const wchar_t* mode);
FILE* _wfreopen(const wchar_t* name, const wchar_t* mode, FILE* stream);
FILE* _fdopen(int fd, const char* mode);
int _fcloseall(void);
int _fgetchar(void);
int _fputchar(int c);
int _getmaxstdio(void);
/* Passes no size, so the buffer must be larger than any line that can arrive. The newline is
   dropped, unlike with fgets. */
char* gets(char* out);
int _unlink(const char* name);
int _rmtmp(void);
int _setmaxstdio(int n);
int _swprintf(wchar_t* out, const wchar_t* format, ...);
int _vswprintf(wchar_t* out, const wchar_t* format, va_list args);
int _vswprintf_c_l(wchar_t* out, size_t count, const wchar_t* format, _locale_t locale, va_list args);
wchar_t* _getws(wchar_t* out);
int _putws(const wchar_t* text);
wchar_t* _wtempnam(const wchar_t* dir, const wchar_t* prefix);
int _wremove(const wchar_t* name);
_int64 _strtoi64(const char* s, char** end, int radix);
unsigned _int64 _strtoui64(const char* s, char** end, int radix);
_int64 _strtoi64_l(const char* s, char** end, int radix, _locale_t locale);
unsigned _int64 _strtoui64_l(const char* s, char** end, int radix, _locale_t locale);
int _mblen_l(const char* s, size_t n, _locale_t locale);
size_t _mbstrlen_l(const char* s, _locale_t locale);
size_t _mbstrnlen_l(const char* s, size_t max, _locale_t locale);
int _mbtowc_l(wchar_t* out, const char* s, size_t n, _locale_t locale);
size_t _mbstowcs_l(wchar_t* out, const char* s, size_t n, _locale_t locale);
size_t _mbstrlen(const char* s);
size_t _mbstrnlen(const char* s, size_t max);
int _set_error_mode(int mode);
/* Aligns the address offset bytes into the block, not its start: with alignment 16 and offset 4,
   the result plus 4 is a multiple of 16. */
void* _aligned_offset_malloc(size_t size, size_t alignment, size_t offset);
void* _aligned_realloc(void* block, size_t size, size_t alignment);
void* _aligned_offset_realloc(void* block, size_t size, size_t alignment, size_t offset);
/* A null out makes the function allocate the result, which the caller then frees. */
char* _fullpath(char* out, const char* path, size_t size);
/* Returns digits only, in a buffer reused by later calls; sign and decimal point come back
   separately. 3.14159 with 3 digits gives "314" and *point 1. For _fcvt, digits counts the places
   after the point. */
char* _ecvt(double value, int digits, int* point, int* sign);
char* _fcvt(double value, int digits, int* point, int* sign);
char* _gcvt(double value, int digits, char* out);
/* Resizes the block where it stands and never moves it. Null means that it could not grow, and the
   block remains valid. */
void* _expand(void* block, size_t size);
int _heapwalk(struct _heapinfo* entry);
int _heapadd(void* block, size_t size);
int _heapchk(void);
int _heapmin(void);
int _heapset(unsigned int fill);
size_t _heapused(size_t* used, size_t* committed);
int _access(const char* name, int mode);
int _chsize(int fd, long size);
int _close(int fd);
int _commit(int fd);
int eof(int fd);
long _filelength(int fd);
_int64 _filelengthi64(int fd);
int _isatty(int fd);
/* Locks n bytes from the current file position, so seek to the same place before unlocking. */
int _locking(int fd, int mode, long n);
long _lseek(int fd, long offset, int origin);
_int64 _lseeki64(int fd, _int64 offset, int origin);
int _open(const char* name, int flags, ...);
int _read(int fd, void* out, unsigned int n);
/* Returns the previous mode, which allows it to be restored. Flush a stream over the descriptor
   before switching. */
int _setmode(int fd, int mode);
int _sopen(const char* name, int flags, int share, ...);
long _tell(int fd);
int _umask(int mode);
int _write(int fd, const void* data, unsigned int n);
int _waccess(const wchar_t* name, int mode);
int _wcreat(const wchar_t* name, int mode);
int _wunlink(const wchar_t* name);
int _wrename(const wchar_t* from, const wchar_t* to);
int _wopen(const wchar_t* name, int flags, ...);
int _wsopen(const wchar_t* name, int flags, int share, ...);
wchar_t* _wmktemp(wchar_t* pattern);
intptr_t _get_osfhandle(int fd);
/* The descriptor takes over the handle: _close closes both. With _get_osfhandle the handle still
   belongs to the descriptor and must not be closed by itself. */
int _open_osfhandle(intptr_t handle, int flags);
int _dup2(int fd, int to);
int _dup(int fd);
_int64 _atoi64_l(const char* s, _locale_t locale);
errno_t _i64toa_s(_int64 value, char* out, size_t size, int radix);
errno_t _ui64toa_s(unsigned _int64 value, char* out, size_t size, int radix);
int _snscanf(const char* s, size_t n, const char* format, ...);
int _snwscanf(const wchar_t* s, size_t n, const wchar_t* format, ...);
long filelength(int fd);
int chsize(int fd, long size);
int flushall(void);
_onexit_t onexit(_onexit_t function);
char* strrev(char* s);
char* strset(char* s, int c);
int setmode(int fd, int mode);
/* The result record comes first and the time second, and the return value is an error number, not
   a pointer. */
errno_t localtime_s(struct tm* out, const time_t* t);
/* Returns -1 on failure. The thread closes its own handle when it ends, so the result may already
   be stale and is not suited for waiting. */
uintptr_t _beginthread(__zk_thread_proc start, unsigned int stack, void* arg);
/* Returns 0 on failure, not -1. The handle stays open after the thread ends, so the caller can
   wait on it and must close it. */
uintptr_t _beginthreadex(void* security, unsigned int stack, __zk_thread_procex start, void* arg,
                         unsigned int flags, unsigned int* id);
void _endthread(void);
void _endthreadex(unsigned int code);

/* SSE and MMX intrinsics. */
void _mm_pause(void);
/* Fills four ints, in the order EAX, EBX, ECX, EDX. */
void __cpuidex(int* info, int leaf, int subleaf);
void __cpuid(int* info, int leaf);
/* dest must lie on a 16-byte boundary. The write bypasses the caches and is weakly ordered, so a
   store fence is needed before another thread relies on it. */
void _mm_stream_ps(float* dest, __m128 v);
__m128 _mm_setzero_ps(void);
/* Joins the low halves: a = 1 2 3 4 and b = 5 6 7 8 give 1 2 5 6. _mm_movehl_ps joins the high
   halves with b's first: 7 8 3 4. */
__m128 _mm_movelh_ps(__m128 a, __m128 b);
__m128 _mm_movehl_ps(__m128 a, __m128 b);
__m64 _mm_setzero_si64(void);
__m64 _m_pcmpgtw(__m64 a, __m64 b);
__m64 _m_punpckhwd(__m64 a, __m64 b);
/* Interleaves the low four bytes as a0 b0 a1 b1 and so on. With b = 0 this widens unsigned bytes
   to 16 bits. */
__m64 _m_punpcklbw(__m64 a, __m64 b);
__m64 _m_punpcklwd(__m64 a, __m64 b);
/* Narrows with signed saturation instead of cutting: 70000 becomes 32767. _m_packsswb does so from
   16 to 8 bits, where 300 becomes 127. */
__m64 _m_packssdw(__m64 a, __m64 b);
__m64 _m_pcmpgtb(__m64 a, __m64 b);
__m64 _m_packsswb(__m64 a, __m64 b);
/* Converts the two ints of b into the low two floats and takes the upper two from a. */
__m128 _mm_cvt_pi2ps(__m128 a, __m64 b);
__m64 _mm_cvt_ps2pi(__m128 a);
unsigned _int64 _byteswap_uint64(unsigned _int64 v);
unsigned int _tzcnt_u32(unsigned int v);
unsigned int _lzcnt_u32(unsigned int v);

/* File status in its several widths. */
int _stat32(const char* name, struct stat* out);
int _stat64i32(const char* name, struct _stat64i32* out);
int _fstat32(int fd, struct stat* out);
int _fstat64i32(int fd, struct _stat64i32* out);
int _wstat32(const wchar_t* name, struct stat* out);
int _wstat64(const wchar_t* name, struct _stat64* out);
int _wstat64i32(const wchar_t* name, struct _stat64i32* out);

/* The stat records: stat, _stat and _stat32 carry 32-bit times, the others
   as their names say. */
struct stat {
    /* With 2 bytes of padding before st_rdev, the fields end at 36 bytes. Their order and widths
       have to match what the run-time functions write. */
    _dev_t st_dev;
    _ino_t st_ino;
    unsigned short st_mode;
    short st_nlink;
    short st_uid;
    short st_gid;
    _dev_t st_rdev;
    _off_t st_size;
    __zk_time32 st_atime;
    __zk_time32 st_mtime;
    /* On Windows this is the time of creation, not of the last status change as on Unix. */
    __zk_time32 st_ctime;
};
struct _stat64 {
    _dev_t st_dev;
    _ino_t st_ino;
    unsigned short st_mode;
    short st_nlink;
    short st_uid;
    short st_gid;
    _dev_t st_rdev;
    /* The 8-byte size starts at offset 24 after 4 bytes of padding, which makes the record 56
       bytes. */
    _int64 st_size;
    time_t st_atime;
    time_t st_mtime;
    time_t st_ctime;
};
struct _stat64i32 {
    _dev_t st_dev;
    _ino_t st_ino;
    unsigned short st_mode;
    short st_nlink;
    short st_uid;
    short st_gid;
    _dev_t st_rdev;
    /* A 4-byte size beside 8-byte times: it sits at offset 20, the times start at 24, and the
       record has 48 bytes. */
    _off_t st_size;
    time_t st_atime;
    time_t st_mtime;
    time_t st_ctime;
};

/* Floating-point internals: classes, signs, comparisons, scaling. */
void _fperrraise(int exceptions);
/* The letters after the underscore give the argument type throughout this group: d for double, ld
   for long double, fd for float. */
short _dclass(double x);
short _ldclass(long double x);
short _fdclass(float x);
/* Looks at the sign bit, so -0.0 counts as negative although -0.0 < 0 is false. */
int _dsign(double x);
int _ldsign(long double x);
int _fdsign(float x);
int _dpcomp(double x, double y);
int _ldpcomp(long double x, long double y);
int _fdpcomp(float x, float y);
short _dtest(double* x);
short _ldtest(long double* x);
short _fdtest(float* x);
short _d_int(double* x, short exponent);
short _ld_int(long double* x, short exponent);
short _fd_int(float* x, short exponent);
short _dscale(double* x, long exponent);
short _ldscale(long double* x, long exponent);
short _fdscale(float* x, long exponent);
/* The exponent's address comes first and the value second, the reverse of the order in _dscale. */
short _dunscale(short* exponent, double* x);
short _ldunscale(short* exponent, long double* x);
short _fdunscale(short* exponent, float* x);
short _dexp(double* x, double y, long exponent);
short _ldexp(long double* x, long double y, long exponent);
short _fdexp(float* x, float y, long exponent);
short _dnorm(unsigned short* words);
short _fdnorm(unsigned short* words);
double _dpoly(double x, const double* table, int n);
long double _ldpoly(long double x, const long double* table, int n);
float _fdpoly(float x, const float* table, int n);
double _dlog(double x, int base10);
long double _ldlog(long double x, int base10);
float _fdlog(float x, int base10);
double _dsin(double x, unsigned int quadrant);
long double _ldsin(long double x, unsigned int quadrant);
float _fdsin(float x, unsigned int quadrant);

/* Times in their explicit widths, wide strings. */
struct tm* _localtime64(const time_t* t);
time_t _mktime64(struct tm* t);
struct tm* _gmtime64(const time_t* t);
void _ftime64(struct timeb* out);
wchar_t* _wasctime(const struct tm* t);
int _utime64(const char* name, struct utimbuf* times);
int _wutime64(const wchar_t* name, struct utimbuf* times);
int _futime(int fd, struct utimbuf* times);
int _wcsicmp(const wchar_t* a, const wchar_t* b);
int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t n);
wchar_t* _wcsnset(wchar_t* s, wchar_t c, size_t n);
wchar_t* _wcsrev(wchar_t* s);
wchar_t* _wcsset(wchar_t* s, wchar_t c);
wchar_t* _wcslwr(wchar_t* s);
wchar_t* _wcsupr(wchar_t* s);
/* Comparing two transformed texts with wcscmp gives the order of wcscoll on the originals, which
   pays when each is compared often. A result of n or more means that out was too small. */
size_t wcsxfrm(wchar_t* out, const wchar_t* s, size_t n);
int wcscoll(const wchar_t* a, const wchar_t* b);
int _wcsicoll(const wchar_t* a, const wchar_t* b);
int _wcsncoll(const wchar_t* a, const wchar_t* b, size_t n);
int _wcsnicoll(const wchar_t* a, const wchar_t* b, size_t n);
time_t _time64(time_t* t);
double _difftime64(time_t end, time_t start);
/* Needs 9 bytes: eight characters of the form mm/dd/yy and the zero. _strtime needs the same for
   hh:mm:ss. */
char* _strdate(char* out);
char* _strtime(char* out);
void _tzset(void);
unsigned int _getsystime(struct tm* out);
unsigned int _setsystime(struct tm* t, unsigned int milliseconds);
wchar_t* _wctime(const time_t* t);
wchar_t* _wstrdate(wchar_t* out);
wchar_t* _wstrtime(wchar_t* out);

/* Formatting with sizes. */
int vfprintf_s(FILE* stream, const char* format, va_list args);
int _fileno(FILE* stream);
int vprintf_s(const char* format, va_list args);
/* size is the room in out and count the most characters to write, without the zero. */
int vsnprintf_s(char* out, size_t size, size_t count, const char* format, va_list args);
/* A text that does not fit is treated as an invalid argument and not shortened, so size must cover
   the longest result. */
int sprintf_s(char* out, size_t size, const char* format, ...);
int vsprintf_s(char* out, size_t size, const char* format, va_list args);
int _flushall(void);
int _mkdir(const char* dir);
int _rmdir(const char* dir);
char* _strset(char* s, int c);
int _chdir(const char* dir);
char* _getcwd(char* out, int size);
errno_t _localtime64_s(struct tm* out, const time_t* t);
int getche(void);
char* strnset(char* s, int c, size_t n);
int _wmkdir(const wchar_t* dir);
int _wrmdir(const wchar_t* dir);
/* Only the bits set in mask change: the new word is (old & ~mask) | (value & mask). A mask of 0
   just reads the current word. */
errno_t _controlfp_s(unsigned int* current, unsigned int value, unsigned int mask);
void* _memccpy(void* to, const void* from, int c, size_t n);
int _memicmp(const void* a, const void* b, size_t n);
int _strcmpi(const char* a, const char* b);
int _stricmp(const char* a, const char* b);
int _stricoll(const char* a, const char* b);
int _strncoll(const char* a, const char* b, size_t n);
int _strnicoll(const char* a, const char* b, size_t n);
char* _strerror(const char* text);
char* _strlwr(char* s);
int _strnicmp(const char* a, const char* b, size_t n);
char* _strnset(char* s, int c, size_t n);
char* _strrev(char* s);
char* _strupr(char* s);
/* Returns a negative value when the text is longer than count. At exactly count characters no zero
   is written, so leave a place and set it yourself. */
int _vsnprintf(char* out, size_t count, const char* format, va_list args);
int _pipe(int* fds, unsigned int size, int mode);
void _cexit(void);
int _getpid(void);

/* Processes: exec replaces this program, spawn starts another. */
intptr_t _cwait(int* status, intptr_t process, int action);
/* The list starts with the program's own name and must end with a null pointer. The call returns
   only if it fails. */
intptr_t _execl(const char* path, const char* arg0, ...);
/* The environment array follows after the null pointer that ends the arguments. The p forms search
   PATH for the file. */
intptr_t _execle(const char* path, const char* arg0, ...);
intptr_t _execlp(const char* file, const char* arg0, ...);
intptr_t _execlpe(const char* file, const char* arg0, ...);
/* The last element of argv must be a null pointer, since no count is passed. */
intptr_t _execv(const char* path, const char* const* argv);
intptr_t _execve(const char* path, const char* const* argv, const char* const* envp);
intptr_t _execvp(const char* file, const char* const* argv);
intptr_t _execvpe(const char* file, const char* const* argv, const char* const* envp);
/* The mode decides what the result means: the exit code when waiting for the program, a process
   handle when not. -1 reports a failed start. */
intptr_t _spawnl(int mode, const char* path, const char* arg0, ...);
intptr_t _spawnle(int mode, const char* path, const char* arg0, ...);
intptr_t _spawnlp(int mode, const char* file, const char* arg0, ...);
intptr_t _spawnlpe(int mode, const char* file, const char* arg0, ...);
intptr_t _spawnv(int mode, const char* path, const char* const* argv);
intptr_t _spawnve(int mode, const char* path, const char* const* argv, const char* const* envp);
intptr_t _spawnvp(int mode, const char* file, const char* const* argv);
intptr_t _spawnvpe(int mode, const char* file, const char* const* argv, const char* const* envp);
intptr_t _wexecl(const wchar_t* path, const wchar_t* arg0, ...);
intptr_t _wexecle(const wchar_t* path, const wchar_t* arg0, ...);
intptr_t _wexeclp(const wchar_t* file, const wchar_t* arg0, ...);
intptr_t _wexeclpe(const wchar_t* file, const wchar_t* arg0, ...);
intptr_t _wexecv(const wchar_t* path, const wchar_t* const* argv);
intptr_t _wexecve(const wchar_t* path, const wchar_t* const* argv, const wchar_t* const* envp);
intptr_t _wexecvp(const wchar_t* file, const wchar_t* const* argv);
intptr_t _wexecvpe(const wchar_t* file, const wchar_t* const* argv, const wchar_t* const* envp);
intptr_t _wspawnl(int mode, const wchar_t* path, const wchar_t* arg0, ...);
intptr_t _wspawnle(int mode, const wchar_t* path, const wchar_t* arg0, ...);
intptr_t _wspawnlp(int mode, const wchar_t* file, const wchar_t* arg0, ...);
intptr_t _wspawnlpe(int mode, const wchar_t* file, const wchar_t* arg0, ...);
intptr_t _wspawnv(int mode, const wchar_t* path, const wchar_t* const* argv);
intptr_t _wspawnve(int mode, const wchar_t* path, const wchar_t* const* argv, const wchar_t* const* envp);
intptr_t _wspawnvp(int mode, const wchar_t* file, const wchar_t* const* argv);
intptr_t _wspawnvpe(int mode, const wchar_t* file, const wchar_t* const* argv, const wchar_t* const* envp);
int _wsystem(const wchar_t* command);
intptr_t _loaddll(char* name);
int _unloaddll(intptr_t handle);
__zk_dll_proc _getdllprocaddr(intptr_t handle, char* name, intptr_t ordinal);

/* The console. */
char* _cgets(char* buffer);
int _cprintf(const char* format, ...);
int _cputs(const char* text);
int _cscanf(const char* format, ...);
/* Function and arrow keys arrive as two calls: first 0 or 0xE0, then the key's code. */
int _getch(void);
int _getche(void);
int _putch(int c);
/* Only one character can be pushed back before the next read. */
int _ungetch(int c);

/* Times of 32 bits, drives and directories. */
char* _ctime64(const time_t* t);
__zk_time32 _time32(__zk_time32* t);
void _ftime32(struct timeb* out);
__zk_time32 _mktime32(struct tm* t);
struct tm* _localtime32(const __zk_time32* t);
struct tm* _gmtime32(const __zk_time32* t);
double _difftime32(__zk_time32 end, __zk_time32 start);
int _kbhit(void);
/* Drives count from 1: A is 1 and C is 3. */
int _chdrive(int drive);
char* _getdcwd(int drive, char* out, int size);
int _getdrive(void);
/* One bit for each drive, with A in bit 0: a system with only C and D gives 4 + 8 = 12. */
unsigned long _getdrives(void);
/* Drive 0 means the current one. The result is 0 on success and otherwise a system error code. */
unsigned int _getdiskfree(unsigned int drive, struct _diskfree_t* out);
int _wchdir(const wchar_t* dir);
wchar_t* _wgetcwd(wchar_t* out, int size);
wchar_t* _wgetdcwd(int drive, wchar_t* out, int size);
_locale_t _get_current_locale(void);
_locale_t _create_locale(int category, const char* locale);
void _free_locale(_locale_t locale);
wchar_t* _wsetlocale(int category, const wchar_t* locale);

/* Floating-point control. */
unsigned int _clearfp(void);
unsigned int _controlfp(unsigned int value, unsigned int mask);
unsigned int _statusfp(void);
void _fpreset(void);
/* Works like _controlfp, except that _controlfp leaves the denormal exception mask unchanged. */
unsigned int _control87(unsigned int value, unsigned int mask);
int* __fpecode(void);
double _chgsign(double x);
double _scalb(double x, long exponent);
int _fpclass(double x);
int _atodbl_l(double* out, char* s, _locale_t locale);
int _atoldbl_l(long double* out, char* s, _locale_t locale);
int _atoflt_l(float* out, const char* s, _locale_t locale);

/* Bits, paths, the environment. */
unsigned long _lrotl(unsigned long v, int shift);
unsigned long _lrotr(unsigned long v, int shift);
/* Adds a missing colon, closing backslash or dot between the parts. No size is passed, so out must
   hold the whole path. */
void _makepath(char* out, const char* drive, const char* dir, const char* name, const char* ext);
_onexit_t _onexit(_onexit_t function);
int _putenv(const char* setting);
/* Bits leaving at the top return at the bottom: 0x80000001 rotated left by 1 is 3. */
unsigned int _rotl(unsigned int v, int shift);
unsigned _int64 _rotl64(unsigned _int64 v, int shift);
unsigned int _rotr(unsigned int v, int shift);
unsigned _int64 _rotr64(unsigned _int64 v, int shift);
/* Stores an empty text in out when the file is not found, so test the first character. */
void _searchenv(const char* name, const char* variable, char* out);
void _swab(char* from, char* to, int n);
void _seterrormode(int mode);
void _beep(unsigned int frequency, unsigned int duration);
void _sleep(unsigned long milliseconds);
int _resetstkoflw(void);

/* Multibyte strings of the code page. */
unsigned int _mbbtombc(unsigned int c);
int _mbbtype(unsigned char c, int type);
unsigned int _mbctombb(unsigned int c);
int _mbsbtype(const unsigned char* s, size_t n);
unsigned char* _mbscat(unsigned char* to, const unsigned char* from);
unsigned char* _mbschr(const unsigned char* s, unsigned int c);
int _mbscmp(const unsigned char* a, const unsigned char* b);
int _mbscoll(const unsigned char* a, const unsigned char* b);
unsigned char* _mbscpy(unsigned char* to, const unsigned char* from);
size_t _mbscspn(const unsigned char* s, const unsigned char* reject);
/* Steps back one character and needs the start of the text, because a trail byte cannot be
   recognized from its value alone. Returns null when s is already at the start. */
unsigned char* _mbsdec(const unsigned char* start, const unsigned char* s);
unsigned char* _mbsdup(const unsigned char* s);
int _mbsicmp(const unsigned char* a, const unsigned char* b);
int _mbsicoll(const unsigned char* a, const unsigned char* b);
unsigned char* _mbsinc(const unsigned char* s);
size_t _mbslen(const unsigned char* s);
unsigned char* _mbslwr(unsigned char* s);
/* The nb forms count bytes, while the plain n forms such as _mbsncat count characters; with
   two-byte characters the same n covers different lengths. */
unsigned char* _mbsnbcat(unsigned char* to, const unsigned char* from, size_t n);
int _mbsnbcmp(const unsigned char* a, const unsigned char* b, size_t n);
int _mbsnbcoll(const unsigned char* a, const unsigned char* b, size_t n);
/* Answers how many bytes the first n characters take; _mbsnccnt answers how many characters lie in
   the first n bytes. */
size_t _mbsnbcnt(const unsigned char* s, size_t n);
unsigned char* _mbsnbcpy(unsigned char* to, const unsigned char* from, size_t n);
int _mbsnbicmp(const unsigned char* a, const unsigned char* b, size_t n);
int _mbsnbicoll(const unsigned char* a, const unsigned char* b, size_t n);
unsigned char* _mbsnbset(unsigned char* s, unsigned int c, size_t n);
unsigned char* _mbsncat(unsigned char* to, const unsigned char* from, size_t n);
size_t _mbsnccnt(const unsigned char* s, size_t n);
int _mbsncmp(const unsigned char* a, const unsigned char* b, size_t n);
int _mbsncoll(const unsigned char* a, const unsigned char* b, size_t n);
unsigned char* _mbsncpy(unsigned char* to, const unsigned char* from, size_t n);
/* Returns a two-byte character with its lead byte on top: the bytes D6 D0 give 0xD6D0. */
unsigned int _mbsnextc(const unsigned char* s);
int _mbsnicmp(const unsigned char* a, const unsigned char* b, size_t n);
int _mbsnicoll(const unsigned char* a, const unsigned char* b, size_t n);
unsigned char* _mbsninc(const unsigned char* s, size_t n);
unsigned char* _mbsnset(unsigned char* s, unsigned int c, size_t n);
unsigned char* _mbspbrk(const unsigned char* s, const unsigned char* accept);
unsigned char* _mbsrchr(const unsigned char* s, unsigned int c);
unsigned char* _mbsrev(unsigned char* s);
unsigned char* _mbsset(unsigned char* s, unsigned int c);
size_t _mbsspn(const unsigned char* s, const unsigned char* accept);
unsigned char* _mbsspnp(const unsigned char* s, const unsigned char* accept);
unsigned char* _mbsstr(const unsigned char* s, const unsigned char* part);
unsigned char* _mbstok(unsigned char* s, const unsigned char* delimiters);
unsigned char* _mbsupr(unsigned char* s);
size_t _mbclen(const unsigned char* s);
/* Copies one character of one or two bytes and adds no zero. */
void _mbccpy(unsigned char* to, const unsigned char* from);
unsigned long* __doserrno(void);

/* Wide conversions and the wide environment. */
long wcstol(const wchar_t* s, wchar_t** end, int radix);
unsigned long wcstoul(const wchar_t* s, wchar_t** end, int radix);
wchar_t* _wgetenv(const wchar_t* name);
wchar_t* _wfullpath(wchar_t* out, const wchar_t* path, size_t size);
void _wmakepath(wchar_t* out, const wchar_t* drive, const wchar_t* dir, const wchar_t* name, const wchar_t* ext);
void _wperror(const wchar_t* text);
int _wputenv(const wchar_t* setting);
void _wsearchenv(const wchar_t* name, const wchar_t* variable, wchar_t* out);
void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* name, wchar_t* ext);
wint_t btowc(int c);
size_t mbrlen(const char* s, size_t n, mbstate_t* state);
/* Returns (size_t)-1 for an invalid sequence and (size_t)-2 for one still incomplete after n
   bytes. Both are huge unsigned values, so test for them before adding the result to a pointer. */
size_t mbrtowc(wchar_t* out, const char* s, size_t n, mbstate_t* state);
/* Moves *s along and sets it to null once the closing zero is converted, so keep a separate
   pointer to the start. */
size_t mbsrtowcs(wchar_t* out, const char** s, size_t n, mbstate_t* state);
size_t wcrtomb(char* out, wchar_t c, mbstate_t* state);
size_t wcsrtombs(char* out, const wchar_t** s, size_t n, mbstate_t* state);
int wctob(wint_t c);
/* Both counts are in wide characters, while those of memcpy_s are in bytes. */
errno_t wmemcpy_s(wchar_t* to, size_t size, const wchar_t* from, size_t n);
errno_t memcpy_s(void* to, size_t size, const void* from, size_t n);
_int64 _wcstoi64(const wchar_t* s, wchar_t** end, int radix);
unsigned _int64 _wcstoui64(const wchar_t* s, wchar_t** end, int radix);
wchar_t* _wctime64(const time_t* t);
int _futime64(int fd, struct utimbuf* times);
/* Returns the length without the zero and writes nothing: "abc%d" with 42 gives 5, so the buffer
   needs 6. Formatting afterwards needs a fresh argument list. */
int _vscprintf(const char* format, va_list args);
/* Ends the result with a zero, unlike strncpy, so size must leave room for it beside the
   characters copied. */
errno_t strncpy_s(char* to, size_t size, const char* from, size_t n);
int _snprintf_s(char* out, size_t size, size_t count, const char* format, ...);
