/* Threads that count with the interlocked functions, a file written and sized, memory and a critical section. */
#include <windows.h>
#include <stdio.h>
/* Four threads run this worker on one shared counter, and main prints the total beside results
   from file, timing, memory and critical section calls. Each worker adds 1000 by atomic
   increments, so no update is lost, and returns 7 as its exit code. */
static DWORD WINAPI worker(LPVOID p) { int* v = (int*)p; for (int i = 0; i < 1000; i++) InterlockedIncrement((LONG*)v); return 7; }
int main(void) {
  char dir[MAX_PATH]; DWORD n = GetCurrentDirectoryA(MAX_PATH, dir); printf("dir ok %d\n", n > 0);
  SYSTEMTIME st; GetSystemTime(&st); printf("year ok %d\n", st.wYear >= 2020);
  int counter = 0; HANDLE th[4]; for (int i = 0; i < 4; i++) th[i] = CreateThread(NULL, 0, worker, &counter, 0, NULL);
  /* Waiting for all four comes first: only then is the counter final at 4 * 1000 = 4000 and the
     exit code 7 available. */
  WaitForMultipleObjects(4, th, TRUE, INFINITE); DWORD code; GetExitCodeThread(th[0], &code);
  for (int i = 0; i < 4; i++) CloseHandle(th[i]);
  printf("counter %d code %lu\n", counter, code);
  /* The process id keeps runs that share a directory from using the same file. */
  char name[64]; sprintf(name, "w_test_%lu.bin", GetCurrentProcessId());
  HANDLE f = CreateFileA(name, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  DWORD wr; WriteFile(f, "hello", 5, &wr, NULL); CloseHandle(f);
  WIN32_FILE_ATTRIBUTE_DATA fa; GetFileAttributesExA(name, GetFileExInfoStandard, &fa); printf("size %lu\n", fa.nFileSizeLow);
  DeleteFileA(name);
  LARGE_INTEGER fq; QueryPerformanceFrequency(&fq); printf("freq ok %d\n", fq.QuadPart > 0);
  void* mem = VirtualAlloc(NULL, 65536, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE); ((char*)mem)[100] = 5; printf("mem %d\n", ((char*)mem)[100]); VirtualFree(mem, 0, MEM_RELEASE);
  CRITICAL_SECTION cs; InitializeCriticalSection(&cs); EnterCriticalSection(&cs); LeaveCriticalSection(&cs); DeleteCriticalSection(&cs);
  printf("len %d\n", lstrlenA("abcdef"));
  return 0;
}
