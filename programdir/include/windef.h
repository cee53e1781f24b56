/* The base types of the Windows interface: integers of fixed meaning, text
   pointers, handles, points and rectangles, and the macros that pack and
   unpack words and colours. */
#ifndef __ZK_WINDEF_H
#define __ZK_WINDEF_H

/* On 32-bit x86 the called function pops its arguments, so a callback declared without the
   matching convention unbalances the stack. */
#define WINAPI _stdcall
#define CALLBACK _stdcall
#define APIENTRY _stdcall
/* Variable argument lists need this convention, because only the caller knows how much to pop. */
#define WINAPIV _cdecl
#define CONST const
#define VOID void
#define TRUE 1
#define FALSE 0
/* The count includes the terminating null, which leaves 259 characters for the path. */
#define MAX_PATH 260
#ifndef NULL
#ifdef __cplusplus
/* C++ does not convert void* to other pointer types implicitly, so the C form would fail there. */
#define NULL 0
#else
#define NULL ((void*)0)
#endif
#endif
#define IN
#define OUT
#define OPTIONAL

/* An int, so success may be any nonzero value; test against FALSE rather than for equality with
   TRUE. */
typedef int BOOL;
typedef BOOL* PBOOL;
typedef BOOL* LPBOOL;
typedef unsigned char BYTE;
typedef BYTE* PBYTE;
typedef BYTE* LPBYTE;
/* One byte wide, unlike the four-byte BOOL, so the two cannot be swapped in a structure or behind
   a pointer. */
typedef BYTE BOOLEAN;
typedef unsigned char UCHAR;
typedef unsigned short WORD;
typedef WORD* PWORD;
typedef WORD* LPWORD;
typedef unsigned short USHORT;
typedef short SHORT;
/* long stays 32 bits wide on 64-bit Windows, so a pointer does not fit here; DWORD_PTR is for
   that. */
typedef unsigned long DWORD;
typedef DWORD* PDWORD;
typedef DWORD* LPDWORD;
typedef int INT;
typedef int* PINT;
typedef int* LPINT;
typedef unsigned int UINT;
typedef unsigned int* PUINT;
typedef long LONG;
typedef long* PLONG;
typedef long* LPLONG;
typedef unsigned long ULONG;
typedef ULONG* PULONG;
typedef float FLOAT;
typedef _int64 LONGLONG;
typedef unsigned _int64 ULONGLONG;
typedef unsigned _int64 DWORDLONG;
typedef unsigned _int64 DWORD64;
typedef _int64 INT64;
typedef unsigned _int64 UINT64;
typedef int INT32;
typedef unsigned int UINT32;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef LONG_PTR SSIZE_T;
typedef ULONG_PTR* PULONG_PTR;
typedef SIZE_T* PSIZE_T;
typedef char CHAR;
typedef wchar_t WCHAR;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* PSTR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef const char* PCSTR;
typedef wchar_t* PWSTR;
typedef wchar_t* LPWSTR;
typedef const wchar_t* LPCWSTR;
typedef const wchar_t* PCWSTR;
#ifdef UNICODE
typedef WCHAR TCHAR;
typedef LPWSTR LPTSTR;
typedef LPCWSTR LPCTSTR;
#define TEXT(s) L##s
#else
typedef char TCHAR;
typedef LPSTR LPTSTR;
typedef LPCSTR LPCTSTR;
#define TEXT(s) s
#endif
/* The extra step expands a macro argument before TEXT pastes L onto it. With NAME defined as "a",
   TEXT(NAME) gives LNAME but _TEXT(NAME) gives L"a" under UNICODE. */
#define _TEXT(s) TEXT(s)

typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;
typedef void* HMODULE;
typedef void* HINSTANCE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HANDLE HGDIOBJ;
typedef void* FARPROC;
/* Signed, so that failure codes are negative and success codes are zero or more. */
typedef LONG HRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef DWORD* LPCOLORREF;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

/* Handles of windows, drawing and resources: each a type of its own. */
#define DECLARE_HANDLE(name) typedef struct name##__ { int unused; } * name
/* A pointer to its own structure type lets the compiler notice an HDC passed as an HWND, which
   void* would hide. */
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HPALETTE);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HKEY);
DECLARE_HANDLE(HMONITOR);
typedef HICON HCURSOR;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *PPOINT, *LPPOINT;
typedef struct _POINTL {
    LONG x;
    LONG y;
} POINTL, *PPOINTL;
typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *PSIZE, *LPSIZE;
/* By convention right and bottom lie just outside, so the width is right - left, without the extra
   1 that SMALL_RECT needs. */
typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;
typedef struct tagPOINTS {
    SHORT x;
    SHORT y;
} POINTS, *PPOINTS;

#define MAKEWORD(low, high) ((WORD)(((BYTE)(((DWORD_PTR)(low)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(high)) & 0xff))) << 8))
/* The high half becomes a DWORD before the shift, so its top bit never lands in a signed int.
   MAKELONG(0x5678, 0x1234) gives 0x12345678. */
#define MAKELONG(low, high) ((LONG)(((WORD)(((DWORD_PTR)(low)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(high)) & 0xffff))) << 16))
/* The result is unsigned: a packed coordinate of -1 comes back as 65535 until it is cast to SHORT. */
#define LOWORD(v) ((WORD)(((DWORD_PTR)(v)) & 0xffff))
#define HIWORD(v) ((WORD)((((DWORD_PTR)(v)) >> 16) & 0xffff))
#define LOBYTE(v) ((BYTE)(((DWORD_PTR)(v)) & 0xff))
#define HIBYTE(v) ((BYTE)((((DWORD_PTR)(v)) >> 8) & 0xff))
/* The DWORD cast stops sign extension: on 64-bit, a high word of 0x8000 would otherwise fill the
   upper 32 bits with ones. */
#define MAKEWPARAM(low, high) ((WPARAM)(DWORD)MAKELONG(low, high))
#define MAKELPARAM(low, high) ((LPARAM)(DWORD)MAKELONG(low, high))
#define MAKELRESULT(low, high) ((LRESULT)(DWORD)MAKELONG(low, high))
/* Red takes the lowest byte, so RGB(255, 128, 0) is 0x000080FF. */
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) (LOBYTE(c))
#define GetGValue(c) (LOBYTE(((WORD)(c)) >> 8))
#define GetBValue(c) (LOBYTE((c) >> 16))

#endif
