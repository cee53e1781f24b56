// The kernel's interface through windows.h: files, directories, tick counts
// and time, memory, modules, threads and events, errors, text conversion,
// the standard handles, and a message box (headless: it returns at once).
#include <windows.h>
#include <string.h>
#include "check.h"

// Calls groups of kernel functions in turn and checks their results, last-error codes and output
// values against what Windows documents. Each group makes its own objects and releases them, so
// the groups depend little on one another; main runs them in a fixed order and prints the failure
// count last. This path is filled by the file checks, which also derive from it the names of a
// moved copy and a directory.
static char g_path[MAX_PATH];

// Takes one temporary file through writing, reading, seeking, attribute queries, copying, moving
// and deletion. The order matters: each step relies on the file state left by the one before.
static void check_files(void)
{
    char dir[MAX_PATH];
    DWORD n = GetTempPathA(sizeof dir, dir);
    CHECK(n > 0 && n < sizeof dir);
    // A unique number of 0 makes Windows choose the name and create an empty file, which is why
    // the open below uses CREATE_ALWAYS and not CREATE_NEW.
    CHECK(GetTempFileNameA(dir, "zkw", 0, g_path) != 0);
    HANDLE f = CreateFileA(g_path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    CHECK(f != INVALID_HANDLE_VALUE);
    DWORD written = 0;
    const char text[] = "windows file text\n";
    CHECK(WriteFile(f, text, (DWORD)strlen(text), &written, NULL) && written == strlen(text));
    CHECK(GetFileType(f) == FILE_TYPE_DISK);
    CHECK(GetFileSize(f, NULL) == strlen(text));
    CHECK(FlushFileBuffers(f));
    CHECK(CloseHandle(f));

    f = CreateFileA(g_path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    CHECK(f != INVALID_HANDLE_VALUE);
    char back[64];
    DWORD got = 0;
    memset(back, 0, sizeof back);
    // One byte is held back so that the zero from memset still ends the text for strcmp.
    CHECK(ReadFile(f, back, sizeof back - 1, &got, NULL) && got == strlen(text));
    CHECK(strcmp(back, text) == 0);
    // At the end of a disk file ReadFile succeeds and reports zero bytes; it does not fail.
    CHECK(ReadFile(f, back, sizeof back, &got, NULL) && got == 0);
    // Offset 8 skips "windows " so that the next four bytes are "file".
    CHECK(SetFilePointer(f, 8, NULL, FILE_BEGIN) == 8);
    CHECK(ReadFile(f, back, 4, &got, NULL) && got == 4 && memcmp(back, "file", 4) == 0);
    LARGE_INTEGER size, to, at;
    CHECK(GetFileSizeEx(f, &size) && size.QuadPart == (LONGLONG)strlen(text) && size.HighPart == 0);
    // Counted from the end, -3 lands on byte 15 of the 18-byte text.
    to.QuadPart = -3;
    CHECK(SetFilePointerEx(f, to, &at, FILE_END) && at.QuadPart == (LONGLONG)strlen(text) - 3);
    BY_HANDLE_FILE_INFORMATION info;
    CHECK(GetFileInformationByHandle(f, &info) && info.nFileSizeLow == strlen(text) && info.nFileSizeHigh == 0);
    FILETIME created, accessed, modified;
    CHECK(GetFileTime(f, &created, &accessed, &modified));
    CHECK(CompareFileTime(&created, &created) == 0);
    CHECK(CloseHandle(f));

    DWORD attributes = GetFileAttributesA(g_path);
    CHECK(attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY));
    WIN32_FILE_ATTRIBUTE_DATA data;
    CHECK(GetFileAttributesExA(g_path, GetFileExInfoStandard, &data) && data.nFileSizeLow == strlen(text));
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(g_path, &found);
    CHECK(find != INVALID_HANDLE_VALUE);
    // cFileName holds just the last path component, so it is looked for inside the full path.
    CHECK(found.nFileSizeLow == strlen(text) && strstr(g_path, found.cFileName) != NULL);
    // The path has no wildcard, so there is one match and the next search must end the listing.
    CHECK(!FindNextFileA(find, &found) && GetLastError() == ERROR_NO_MORE_FILES);
    CHECK(FindClose(find));
    CHECK(GetFileAttributesA(dir) & FILE_ATTRIBUTE_DIRECTORY);

    char moved[MAX_PATH];
    strcpy(moved, g_path);
    strcat(moved, ".moved");
    // TRUE forbids overwriting: the first copy succeeds and the second fails because the target
    // now exists.
    CHECK(CopyFileA(g_path, moved, TRUE) && !CopyFileA(g_path, moved, TRUE));
    CHECK(DeleteFileA(moved));
    CHECK(MoveFileA(g_path, moved) && GetFileAttributesA(g_path) == INVALID_FILE_ATTRIBUTES);
    CHECK(DeleteFileA(moved));
    CHECK(!DeleteFileA(moved) && GetLastError() == ERROR_FILE_NOT_FOUND);
    // Clearing the last error proves that the code checked below was set by this open and not left
    // by the failed delete.
    SetLastError(0);
    f = CreateFileA(moved, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    CHECK(f == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND);

    char sub[MAX_PATH], here[MAX_PATH];
    strcpy(sub, g_path);
    strcat(sub, ".dir");
    CHECK(CreateDirectoryA(sub, NULL) && !CreateDirectoryA(sub, NULL) && GetLastError() == ERROR_ALREADY_EXISTS);
    CHECK(GetCurrentDirectoryA(sizeof here, here) > 0);
    // The directory is left again before it is removed, since Windows will not remove a process's
    // current directory.
    CHECK(SetCurrentDirectoryA(sub) && SetCurrentDirectoryA(here));
    CHECK(RemoveDirectoryA(sub));
    char full[MAX_PATH];
    char* part = NULL;
    // The name is resolved against the current directory without the file having to exist; part
    // points at the last component inside full.
    CHECK(GetFullPathNameA("name.txt", sizeof full, full, &part) > 0 && part && strcmp(part, "name.txt") == 0);
}

static void check_time(void)
{
    DWORD t0 = GetTickCount();
    ULONGLONG t64 = GetTickCount64();
    CHECK(t0 > 0 && t64 >= t0 - 1000);
    // A sleep is timed by the performance counter. The tick count moves in steps of the system's
    // clock, and under Wine only when its server updates it, which may lag a busy machine by more
    // than a sleep: it is waited for (a few seconds at most) and must move forward.
    LARGE_INTEGER frequency, c0, c1;
    CHECK(QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0);
    CHECK(QueryPerformanceCounter(&c0));
    Sleep(20);
    // Multiplying by 1000 before dividing keeps whole milliseconds. Half of the requested 20 ms is
    // enough to pass.
    CHECK(QueryPerformanceCounter(&c1) && (c1.QuadPart - c0.QuadPart) * 1000 / frequency.QuadPart >= 10);
    DWORD t1 = GetTickCount();
    for (int i = 0; i < 1000 && t1 == t0; i++) {
        Sleep(5);
        t1 = GetTickCount();
    }
    // Unsigned subtraction gives the right distance even if the 32-bit tick count wraps between
    // the two readings.
    CHECK(t1 != t0 && t1 - t0 < 600000);
    CHECK(QueryPerformanceCounter(&c0));
    SleepEx(5, FALSE);
    CHECK(QueryPerformanceCounter(&c1) && c1.QuadPart > c0.QuadPart);

    SYSTEMTIME st, back, local;
    FILETIME ft;
    GetSystemTime(&st);
    CHECK(st.wYear >= 2020 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 && st.wDay <= 31);
    CHECK(SystemTimeToFileTime(&st, &ft) && FileTimeToSystemTime(&ft, &back));
    // The whole structures can be compared because FILETIME's 100 ns units keep the milliseconds,
    // and the conversion back fills in the day of the week as well.
    CHECK(memcmp(&st, &back, sizeof st) == 0);
    GetLocalTime(&local);
    CHECK(local.wYear >= 2020 && local.wHour < 24);
    // The third member is the day of the week, so this is Monday, 1 January 1601, where FILETIME
    // counts from zero.
    SYSTEMTIME epoch = { 1601, 1, 1, 1, 0, 0, 0, 0 };
    CHECK(SystemTimeToFileTime(&epoch, &ft) && ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0);
    SYSTEMTIME later = { 1970, 1, 4, 1, 0, 0, 0, 0 };
    CHECK(SystemTimeToFileTime(&later, &ft));
    ULARGE_INTEGER u;
    // The halves are copied one by one because FILETIME is not guaranteed the alignment of a
    // 64-bit integer.
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    // From 1601 to 1970 there are 134774 days, or 11644473600 seconds, times 10000000 units of 100
    // ns.
    CHECK(u.QuadPart == 116444736000000000ULL);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    CHECK(CompareFileTime(&now, &ft) == 1 && CompareFileTime(&ft, &now) == -1);
    TIME_ZONE_INFORMATION zone;
    CHECK(GetTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID);
}

static void check_memory(void)
{
    char* p = (char*)VirtualAlloc(NULL, 65536, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    CHECK(p != NULL);
    p[0] = 1;
    p[65535] = 2;
    MEMORY_BASIC_INFORMATION mi;
    CHECK(VirtualQuery(p, &mi, sizeof mi) == sizeof mi);
    CHECK(mi.BaseAddress == p && mi.State == MEM_COMMIT && mi.Protect == PAGE_READWRITE && mi.RegionSize >= 65536);
    DWORD old = 0;
    // Protection changes for one 4096-byte page only, which would split the region; the query
    // above therefore comes first and sees all 65536 bytes.
    CHECK(VirtualProtect(p, 4096, PAGE_READONLY, &old) && old == PAGE_READWRITE);
    // MEM_RELEASE requires size 0 and the base address that VirtualAlloc returned.
    CHECK(VirtualFree(p, 0, MEM_RELEASE));

    HANDLE heap = GetProcessHeap();
    int* q = (int*)HeapAlloc(heap, HEAP_ZERO_MEMORY, 40 * sizeof(int));
    CHECK(q != NULL && q[0] == 0 && q[39] == 0);
    CHECK(HeapSize(heap, 0, q) == 40 * sizeof(int));
    // With HEAP_ZERO_MEMORY the added part is zeroed too, so the new last element, 79, must read
    // 0.
    q = (int*)HeapReAlloc(heap, HEAP_ZERO_MEMORY, q, 80 * sizeof(int));
    CHECK(q != NULL && q[79] == 0 && HeapFree(heap, 0, q));
    HANDLE own = HeapCreate(0, 0, 0);
    // The block is not freed singly: destroying a private heap releases everything allocated from
    // it.
    CHECK(own != NULL && HeapAlloc(own, 0, 100) != NULL && HeapDestroy(own));

    // GHND asks for movable, zeroed memory, so the handle must be locked to get a pointer.
    // GlobalFree and LocalFree return NULL on success.
    HGLOBAL g = GlobalAlloc(GHND, 64);
    char* locked = (char*)GlobalLock(g);
    CHECK(locked != NULL && locked[10] == 0 && GlobalSize(g) >= 64);
    GlobalUnlock(g);
    CHECK(GlobalFree(g) == NULL);
    HLOCAL l = LocalAlloc(LPTR, 16);
    CHECK(l != NULL && LocalFree(l) == NULL);

    MEMORYSTATUSEX status;
    // The call fails unless the structure's size is filled in beforehand.
    status.dwLength = sizeof status;
    CHECK(GlobalMemoryStatusEx(&status) && status.ullTotalPhys > 0 && status.dwMemoryLoad <= 100);
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    CHECK(si.dwPageSize == 4096 && si.dwNumberOfProcessors >= 1 && si.dwAllocationGranularity == 65536);
}

// Reads its input from box[0], stores the tripled value in box[1] and signals the event whose
// handle lies from box[2] on. The result is written before SetEvent, so a thread that waited on
// the event can read it. With 14 it stores 42 and exits with 114.
static DWORD WINAPI worker(LPVOID parameter)
{
    int* box = (int*)parameter;
    box[1] = box[0] * 3;
    SetEvent(*(HANDLE*)(box + 2));
    return (DWORD)box[0] + 100;
}

static void check_threads(void)
{
    // A manual-reset event stays signaled after a successful wait, so it needs ResetEvent below
    // before a wait can time out again.
    HANDLE event = CreateEventA(NULL, TRUE, FALSE, NULL);
    CHECK(event != NULL && WaitForSingleObject(event, 0) == WAIT_TIMEOUT);
    int box[6];
    box[0] = 14;
    box[1] = 0;
    // The handle's bytes are copied into the int array; on a 64-bit target they fill two elements.
    memcpy(box + 2, &event, sizeof event);
    DWORD id = 0;
    // The thread works on this function's stack array, so it must have ended before the function
    // returns.
    HANDLE thread = CreateThread(NULL, 0, worker, box, 0, &id);
    CHECK(thread != NULL && id != 0 && id != GetCurrentThreadId());
    CHECK(WaitForSingleObject(event, 5000) == WAIT_OBJECT_0);
    CHECK(WaitForSingleObject(thread, 5000) == WAIT_OBJECT_0);
    DWORD code = 0;
    CHECK(GetExitCodeThread(thread, &code) && code == 114 && box[1] == 42);
    CHECK(CloseHandle(thread));
    CHECK(ResetEvent(event) && WaitForSingleObject(event, 0) == WAIT_TIMEOUT && CloseHandle(event));

    HANDLE mutex = CreateMutexA(NULL, TRUE, NULL);
    // The mutex is created already owned by this thread, so one release succeeds and a second,
    // without ownership, fails.
    CHECK(mutex != NULL && ReleaseMutex(mutex) && !ReleaseMutex(mutex) && CloseHandle(mutex));
    HANDLE semaphore = CreateSemaphoreA(NULL, 1, 2, NULL);
    LONG previous = -1;
    // The count starts at 1: the first wait takes it to 0 and the second times out. Releasing 2
    // then reports the previous count 0 and reaches the maximum.
    CHECK(WaitForSingleObject(semaphore, 0) == WAIT_OBJECT_0 && WaitForSingleObject(semaphore, 0) == WAIT_TIMEOUT);
    CHECK(ReleaseSemaphore(semaphore, 2, &previous) && previous == 0 && CloseHandle(semaphore));
    HANDLE both[2];
    both[0] = CreateEventA(NULL, TRUE, TRUE, NULL);
    both[1] = CreateEventA(NULL, TRUE, FALSE, NULL);
    // Only the first event is set, so waiting for either succeeds at index 0 while waiting for
    // both times out.
    CHECK(WaitForMultipleObjects(2, both, FALSE, 0) == WAIT_OBJECT_0);
    CHECK(WaitForMultipleObjects(2, both, TRUE, 0) == WAIT_TIMEOUT);
    CloseHandle(both[0]);
    CloseHandle(both[1]);

    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    CHECK(TryEnterCriticalSection(&cs));
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
    DWORD slot = TlsAlloc();
    CHECK(slot != TLS_OUT_OF_INDEXES && TlsSetValue(slot, box) && TlsGetValue(slot) == box && TlsFree(slot));
    // GetCurrentProcess returns the constant pseudo-handle -1, which needs no closing.
    CHECK(GetCurrentProcessId() != 0 && GetCurrentProcess() == (HANDLE)(LONG_PTR)-1);
    int priority = GetThreadPriority(GetCurrentThread());
    CHECK(priority == THREAD_PRIORITY_NORMAL);
}

static void check_modules_and_system(void)
{
    HMODULE self = GetModuleHandleA(NULL);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    CHECK(self != NULL && kernel != NULL && self != kernel);
    CHECK(GetModuleHandleW(L"kernel32.dll") == kernel);
    CHECK(GetModuleHandleA("no_such_module_here.dll") == NULL && GetLastError() == ERROR_MOD_NOT_FOUND);
    char name[MAX_PATH];
    DWORD n = GetModuleFileNameA(kernel, name, sizeof name);
    CHECK(n > 0 && n == strlen(name));
    CHECK(GetProcAddress(kernel, "GetTickCount") != NULL);
    HMODULE data = LoadLibraryExA("kernel32.dll", NULL, 0);
    // Loading a module that is already present returns the same handle and adds a reference, which
    // FreeLibrary gives back.
    CHECK(data == kernel && FreeLibrary(data));

    char value[64];
    CHECK(SetEnvironmentVariableA("ZK_WINDOWS_TEST", "seven"));
    // On success the returned length leaves out the terminator, hence 5 for "seven".
    CHECK(GetEnvironmentVariableA("ZK_WINDOWS_TEST", value, sizeof value) == 5 && strcmp(value, "seven") == 0);
    CHECK(GetEnvironmentVariableA("ZK_NO_SUCH_VARIABLE", value, sizeof value) == 0);
    CHECK(GetLastError() == ERROR_ENVVAR_NOT_FOUND);
    CHECK(GetCommandLineA() != NULL && GetCommandLineW() != NULL);
    CHECK(GetSystemDirectoryA(name, sizeof name) > 0 && GetWindowsDirectoryA(name, sizeof name) > 0);
    // Goes in as the buffer's capacity and comes back as the name's length without the terminator.
    DWORD size = sizeof name;
    CHECK(GetComputerNameA(name, &size) && size == strlen(name));
    CHECK(GetVersion() != 0);
    char message[256];
    // Inserts are ignored because no arguments are passed for placeholders in the system's text.
    n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, ERROR_FILE_NOT_FOUND,
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), message, sizeof message, NULL);
    CHECK(n > 0);

    CHECK(MulDiv(10, 6, 4) == 15 && lstrlenA("abcd") == 4 && lstrlenW(L"ab") == 2);
    char copy[16];
    CHECK(lstrcpyA(copy, "ab") == copy && lstrcatA(copy, "cd") == copy && lstrcmpA(copy, "abcd") == 0);
    // The limit of 3 includes the terminator, so only "xy" is copied.
    CHECK(lstrcmpiA("ABCD", copy) == 0 && lstrcpynA(copy, "xyz", 3) == copy && strcmp(copy, "xy") == 0);
    WCHAR wide[16];
    // A length of -1 converts up to and including the terminator: 4 + 1 = 5 characters.
    CHECK(MultiByteToWideChar(CP_ACP, 0, "wide", -1, wide, 16) == 5 && wide[0] == L'w' && wide[4] == 0);
    char narrow[16];
    // U+00E9 takes two bytes in UTF-8, C3 A9, so the count is 2 + 1 + 2 and the terminator, 6.
    CHECK(WideCharToMultiByte(CP_UTF8, 0, L"\x00e9t\x00e9", -1, narrow, sizeof narrow, NULL, NULL) == 6);
    CHECK((unsigned char)narrow[0] == 0xC3 && (unsigned char)narrow[1] == 0xA9 && narrow[2] == 't');
    CHECK(GetACP() != 0 && GetOEMCP() != 0);
}

static void check_console_and_box(void)
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    CHECK(out != NULL && out != INVALID_HANDLE_VALUE);
    // WriteFile bypasses the buffer of stdout, so text still held there must go out first to keep
    // the output in order.
    fflush(stdout);
    DWORD written = 0;
    CHECK(WriteFile(out, "through WriteFile\n", 18, &written, NULL) && written == 18);
    int answer = MessageBoxA(NULL, "a box of the kernel test", "windows.h", MB_OK | MB_ICONINFORMATION);
    CHECK(answer == -1 || answer == IDOK);
}

int main(void)
{
    check_files();
    check_time();
    check_memory();
    check_threads();
    check_modules_and_system();
    check_console_and_box();
    printf("%d failures\n", failures);
    return 0;
}
