/* The console: its modes, colours, cursor and screen buffer, and the input
   records that it reads. */
#ifndef __ZK_WINCON_H
#define __ZK_WINCON_H

#include <windef.h>

/* Coordinates count character cells from zero, not pixels. The console calls below take this
   structure by value, so it has to stay two 16-bit fields with X first. */
typedef struct _COORD {
    SHORT X;
    SHORT Y;
} COORD, *PCOORD;
/* The edges are inclusive, so a width is Right - Left + 1: Left 0 and Right 79 span 80 columns. */
typedef struct _SMALL_RECT {
    SHORT Left;
    SHORT Top;
    SHORT Right;
    SHORT Bottom;
} SMALL_RECT, *PSMALL_RECT;
/* dwSize measures the whole buffer, while srWindow is the part on show and can start below row 0
   once the buffer has scrolled. */
typedef struct _CONSOLE_SCREEN_BUFFER_INFO {
    COORD dwSize;
    COORD dwCursorPosition;
    WORD wAttributes;
    SMALL_RECT srWindow;
    COORD dwMaximumWindowSize;
} CONSOLE_SCREEN_BUFFER_INFO, *PCONSOLE_SCREEN_BUFFER_INFO;
typedef struct _CONSOLE_CURSOR_INFO {
    /* The percentage of the character cell that the cursor fills, from 1 to 100. */
    DWORD dwSize;
    BOOL bVisible;
} CONSOLE_CURSOR_INFO, *PCONSOLE_CURSOR_INFO;
typedef struct _KEY_EVENT_RECORD {
    BOOL bKeyDown;
    WORD wRepeatCount;
    WORD wVirtualKeyCode;
    WORD wVirtualScanCode;
    /* Both members share the same storage. ReadConsoleInputA fills AsciiChar, and a key that
       yields no character leaves zero here, so such keys are told apart by wVirtualKeyCode. */
    union {
        wchar_t UnicodeChar;
        char AsciiChar;
    } uChar;
    DWORD dwControlKeyState;
} KEY_EVENT_RECORD, *PKEY_EVENT_RECORD;
typedef struct _MOUSE_EVENT_RECORD {
    COORD dwMousePosition;
    DWORD dwButtonState;
    DWORD dwControlKeyState;
    DWORD dwEventFlags;
} MOUSE_EVENT_RECORD, *PMOUSE_EVENT_RECORD;
typedef struct _WINDOW_BUFFER_SIZE_RECORD {
    COORD dwSize;
} WINDOW_BUFFER_SIZE_RECORD;
typedef struct _MENU_EVENT_RECORD {
    UINT dwCommandId;
} MENU_EVENT_RECORD;
typedef struct _FOCUS_EVENT_RECORD {
    BOOL bSetFocus;
} FOCUS_EVENT_RECORD;
/* EventType must be tested before Event is read, since it alone tells which union member holds
   data; KEY_EVENT, for example, selects KeyEvent. */
typedef struct _INPUT_RECORD {
    WORD EventType;
    union {
        struct _KEY_EVENT_RECORD KeyEvent;
        struct _MOUSE_EVENT_RECORD MouseEvent;
        struct _WINDOW_BUFFER_SIZE_RECORD WindowBufferSizeEvent;
        struct _MENU_EVENT_RECORD MenuEvent;
        struct _FOCUS_EVENT_RECORD FocusEvent;
    } Event;
} INPUT_RECORD, *PINPUT_RECORD;
typedef struct _CHAR_INFO {
    union {
        wchar_t UnicodeChar;
        char AsciiChar;
    } Char;
    WORD Attributes;
} CHAR_INFO, *PCHAR_INFO;
/* The system calls the handler on a separate thread, so data shared with the main program needs
   synchronisation. Returning TRUE ends the handling, and FALSE passes the event to the next
   handler. */
typedef BOOL(WINAPI* PHANDLER_ROUTINE)(DWORD event);

/* Colours are OR-ed together, and each background bit is its foreground bit shifted left by four.
   Bright yellow on blue is 0x4 | 0x2 | 0x8 | 0x10, or 0x1E. */
#define FOREGROUND_BLUE 0x1
#define FOREGROUND_GREEN 0x2
#define FOREGROUND_RED 0x4
#define FOREGROUND_INTENSITY 0x8
#define BACKGROUND_BLUE 0x10
#define BACKGROUND_GREEN 0x20
#define BACKGROUND_RED 0x40
#define BACKGROUND_INTENSITY 0x80
#define ENABLE_PROCESSED_INPUT 0x1
#define ENABLE_LINE_INPUT 0x2
/* Echo takes effect only while ENABLE_LINE_INPUT is also set. */
#define ENABLE_ECHO_INPUT 0x4
#define ENABLE_WINDOW_INPUT 0x8
#define ENABLE_MOUSE_INPUT 0x10
#define ENABLE_INSERT_MODE 0x20
#define ENABLE_QUICK_EDIT_MODE 0x40
/* Output modes reuse the low bits of the input modes, so the meaning of a bit depends on whether
   the handle is for input or a screen buffer. */
#define ENABLE_PROCESSED_OUTPUT 0x1
#define ENABLE_WRAP_AT_EOL_OUTPUT 0x2
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x4
#define KEY_EVENT 0x1
#define MOUSE_EVENT 0x2
#define WINDOW_BUFFER_SIZE_EVENT 0x4
#define MENU_EVENT 0x8
#define FOCUS_EVENT 0x10
/* These are plain codes rather than bits, so a handler compares them for equality. */
#define CTRL_C_EVENT 0
#define CTRL_BREAK_EVENT 1
#define CTRL_CLOSE_EVENT 2
#define CTRL_LOGOFF_EVENT 5
#define CTRL_SHUTDOWN_EVENT 6
/* These bits combine in dwControlKeyState: left Ctrl with Shift gives 0x8 | 0x10, or 0x18. */
#define RIGHT_ALT_PRESSED 0x1
#define LEFT_ALT_PRESSED 0x2
#define RIGHT_CTRL_PRESSED 0x4
#define LEFT_CTRL_PRESSED 0x8
#define SHIFT_PRESSED 0x10
#define ATTACH_PARENT_PROCESS ((DWORD)-1)

BOOL WINAPI AllocConsole(void);
BOOL WINAPI FreeConsole(void);
BOOL WINAPI AttachConsole(DWORD process);
HWND WINAPI GetConsoleWindow(void);
BOOL WINAPI GetConsoleMode(HANDLE console, LPDWORD mode);
/* This replaces the whole mode, so read it with GetConsoleMode first and change only the bits
   wanted: clearing echo from 0x7 leaves 0x3. */
BOOL WINAPI SetConsoleMode(HANDLE console, DWORD mode);
/* The count is in characters, and reserved must be NULL. */
BOOL WINAPI WriteConsoleA(HANDLE console, const void* text, DWORD count, LPDWORD written, LPVOID reserved);
BOOL WINAPI WriteConsoleW(HANDLE console, const void* text, DWORD count, LPDWORD written, LPVOID reserved);
BOOL WINAPI ReadConsoleA(HANDLE console, LPVOID buffer, DWORD count, LPDWORD read, LPVOID control);
BOOL WINAPI ReadConsoleW(HANDLE console, LPVOID buffer, DWORD count, LPDWORD read, LPVOID control);
BOOL WINAPI SetConsoleTitleA(LPCSTR title);
DWORD WINAPI GetConsoleTitleA(LPSTR buffer, DWORD size);
BOOL WINAPI SetConsoleTextAttribute(HANDLE console, WORD attributes);
BOOL WINAPI GetConsoleScreenBufferInfo(HANDLE console, PCONSOLE_SCREEN_BUFFER_INFO info);
BOOL WINAPI SetConsoleCursorPosition(HANDLE console, COORD position);
BOOL WINAPI GetConsoleCursorInfo(HANDLE console, PCONSOLE_CURSOR_INFO info);
BOOL WINAPI SetConsoleCursorInfo(HANDLE console, const CONSOLE_CURSOR_INFO* info);
/* Filling starts at the given cell, runs on into following rows and leaves the cursor where it
   was. Clearing an 80 by 25 buffer takes 2000 cells from (0, 0), plus an attribute fill for the
   colours. */
BOOL WINAPI FillConsoleOutputCharacterA(HANDLE console, CHAR c, DWORD count, COORD at, LPDWORD written);
BOOL WINAPI FillConsoleOutputAttribute(HANDLE console, WORD attribute, DWORD count, COORD at, LPDWORD written);
BOOL WINAPI WriteConsoleOutputCharacterA(HANDLE console, LPCSTR text, DWORD count, COORD at, LPDWORD written);
UINT WINAPI GetConsoleCP(void);
UINT WINAPI GetConsoleOutputCP(void);
BOOL WINAPI SetConsoleCP(UINT code_page);
BOOL WINAPI SetConsoleOutputCP(UINT code_page);
BOOL WINAPI FlushConsoleInputBuffer(HANDLE console);
BOOL WINAPI GetNumberOfConsoleInputEvents(HANDLE console, LPDWORD count);
/* Waits until at least one record is available and removes what it reads; PeekConsoleInputA
   returns at once and leaves the records queued. */
BOOL WINAPI ReadConsoleInputA(HANDLE console, PINPUT_RECORD records, DWORD count, LPDWORD read);
BOOL WINAPI PeekConsoleInputA(HANDLE console, PINPUT_RECORD records, DWORD count, LPDWORD read);
BOOL WINAPI SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add);


#ifdef UNICODE
#define WriteConsole WriteConsoleW
#define ReadConsole ReadConsoleW
#else
#define WriteConsole WriteConsoleA
#define ReadConsole ReadConsoleA
#define SetConsoleTitle SetConsoleTitleA
#define GetConsoleTitle GetConsoleTitleA
#define FillConsoleOutputCharacter FillConsoleOutputCharacterA
#define ReadConsoleInput ReadConsoleInputA
#define PeekConsoleInput PeekConsoleInputA
#endif

#endif
