/* The part of the Windows interface that the library hands to programs:
   critical sections and libraries loaded by name. */
#ifndef __ZK_WINDOWS_H
#define __ZK_WINDOWS_H

#define WINAPI _stdcall
#define CALLBACK _stdcall
#define APIENTRY _stdcall
#define TRUE 1
#define FALSE 0
#define MAX_PATH 260
#ifndef NULL
#ifdef __cplusplus
#define NULL 0
#else
#define NULL ((void*)0)
#endif
#endif

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned long DWORD;
typedef unsigned int UINT;
typedef long LONG;
typedef unsigned long ULONG;
typedef _int64 LONGLONG;
typedef unsigned _int64 ULONGLONG;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef char CHAR;
typedef wchar_t WCHAR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef wchar_t* LPWSTR;
typedef const wchar_t* LPCWSTR;
typedef void* HANDLE;
typedef void* HMODULE;
typedef void* HINSTANCE;
typedef void* FARPROC;
typedef struct __zk_critical_section CRITICAL_SECTION;
typedef struct __zk_critical_section* LPCRITICAL_SECTION;

#define MAKEWORD(low, high) ((WORD)(((BYTE)(low)) | ((WORD)((BYTE)(high))) << 8))
#define LOWORD(v) ((WORD)((DWORD_PTR)(v) & 0xffff))
#define HIWORD(v) ((WORD)(((DWORD_PTR)(v) >> 16) & 0xffff))
#define Sleep(ms) _sleep(ms)

#endif
