// Sizes and member offsets of the common structures of windows.h, as the
// Windows interface lays them out (the expected numbers are MinGW's).
#include <windows.h>
#include <stddef.h>
#include <stdio.h>

// Prints a table of structure sizes and member offsets, one line per entry, for comparison with
// known numbers. Nothing is checked here: a wrong layout shows only as a different line of output.
// The two macros turn their argument into both the label and the measured expression, so a label
// cannot drift from what it measures. The values depend on the target's pointer size wherever a
// structure holds handles or pointers.
#define SIZE(T) printf("%-28s %3d\n", #T, (int)sizeof(T))
// Two spaces and a 26-wide name fill the same 28 columns as a size line, so the numbers align.
#define AT(T, m) printf("  %-26s %3d\n", #m, (int)offsetof(T, m))

int main(void)
{
    // SIZE(SIZE) works because a function-like macro is expanded only before a parenthesis; the
    // inner name stays the type.
    SIZE(POINT); SIZE(SIZE); SIZE(POINTS);
    SIZE(RECT); AT(RECT, right); AT(RECT, bottom);
    // The anonymous struct and u overlay each other, so both HighPart offsets must be 4.
    SIZE(LARGE_INTEGER); AT(LARGE_INTEGER, HighPart); AT(LARGE_INTEGER, u.HighPart);
    SIZE(ULARGE_INTEGER); AT(ULARGE_INTEGER, HighPart);
    SIZE(FILETIME); AT(FILETIME, dwHighDateTime);
    SIZE(SYSTEMTIME); AT(SYSTEMTIME, wDay); AT(SYSTEMTIME, wMilliseconds);
    SIZE(TIME_ZONE_INFORMATION); AT(TIME_ZONE_INFORMATION, StandardDate); AT(TIME_ZONE_INFORMATION, DaylightBias);
    SIZE(SECURITY_ATTRIBUTES); AT(SECURITY_ATTRIBUTES, lpSecurityDescriptor); AT(SECURITY_ATTRIBUTES, bInheritHandle);
    // Pointer shares a union with Offset and OffsetHigh, so it starts where Offset does.
    SIZE(OVERLAPPED); AT(OVERLAPPED, Offset); AT(OVERLAPPED, OffsetHigh); AT(OVERLAPPED, Pointer); AT(OVERLAPPED, hEvent);
    SIZE(WIN32_FIND_DATAA); AT(WIN32_FIND_DATAA, nFileSizeLow); AT(WIN32_FIND_DATAA, cFileName);
    AT(WIN32_FIND_DATAA, cAlternateFileName);
    // The wide form differs only after cFileName, which holds 260 two-byte units instead of 260
    // bytes.
    SIZE(WIN32_FIND_DATAW); AT(WIN32_FIND_DATAW, cFileName); AT(WIN32_FIND_DATAW, cAlternateFileName);
    SIZE(BY_HANDLE_FILE_INFORMATION); AT(BY_HANDLE_FILE_INFORMATION, nFileIndexLow);
    SIZE(WIN32_FILE_ATTRIBUTE_DATA); AT(WIN32_FILE_ATTRIBUTE_DATA, nFileSizeLow);
    SIZE(STARTUPINFOA); AT(STARTUPINFOA, dwFlags); AT(STARTUPINFOA, wShowWindow); AT(STARTUPINFOA, lpReserved2);
    AT(STARTUPINFOA, hStdError);
    SIZE(PROCESS_INFORMATION); AT(PROCESS_INFORMATION, dwProcessId);
    SIZE(SYSTEM_INFO); AT(SYSTEM_INFO, wProcessorArchitecture); AT(SYSTEM_INFO, dwPageSize);
    AT(SYSTEM_INFO, lpMinimumApplicationAddress); AT(SYSTEM_INFO, dwActiveProcessorMask);
    AT(SYSTEM_INFO, dwNumberOfProcessors); AT(SYSTEM_INFO, wProcessorRevision);
    SIZE(MEMORYSTATUSEX); AT(MEMORYSTATUSEX, ullTotalPhys); AT(MEMORYSTATUSEX, ullAvailExtendedVirtual);
    SIZE(MEMORY_BASIC_INFORMATION); AT(MEMORY_BASIC_INFORMATION, AllocationProtect);
    AT(MEMORY_BASIC_INFORMATION, RegionSize); AT(MEMORY_BASIC_INFORMATION, Type);
    SIZE(OSVERSIONINFOA); AT(OSVERSIONINFOA, szCSDVersion);
    SIZE(CRITICAL_SECTION);
    SIZE(COORD); SIZE(SMALL_RECT);
    SIZE(CONSOLE_SCREEN_BUFFER_INFO); AT(CONSOLE_SCREEN_BUFFER_INFO, wAttributes); AT(CONSOLE_SCREEN_BUFFER_INFO, srWindow);
    AT(CONSOLE_SCREEN_BUFFER_INFO, dwMaximumWindowSize);
    SIZE(CONSOLE_CURSOR_INFO);
    SIZE(KEY_EVENT_RECORD); AT(KEY_EVENT_RECORD, uChar); AT(KEY_EVENT_RECORD, dwControlKeyState);
    SIZE(MOUSE_EVENT_RECORD); AT(MOUSE_EVENT_RECORD, dwEventFlags);
    // Event follows a 2-byte type but starts at 4, since its union holds 4-byte members.
    SIZE(INPUT_RECORD); AT(INPUT_RECORD, Event);
    SIZE(CHAR_INFO); AT(CHAR_INFO, Attributes);
    SIZE(WNDCLASSA); AT(WNDCLASSA, lpfnWndProc); AT(WNDCLASSA, hInstance); AT(WNDCLASSA, lpszClassName);
    SIZE(WNDCLASSEXA); AT(WNDCLASSEXA, lpfnWndProc); AT(WNDCLASSEXA, hbrBackground); AT(WNDCLASSEXA, hIconSm);
    SIZE(MSG); AT(MSG, message); AT(MSG, wParam); AT(MSG, lParam); AT(MSG, time); AT(MSG, pt);
    SIZE(PAINTSTRUCT); AT(PAINTSTRUCT, fErase); AT(PAINTSTRUCT, rcPaint); AT(PAINTSTRUCT, fIncUpdate);
    AT(PAINTSTRUCT, rgbReserved);
    SIZE(CREATESTRUCTA); AT(CREATESTRUCTA, hwndParent); AT(CREATESTRUCTA, cy); AT(CREATESTRUCTA, style);
    AT(CREATESTRUCTA, lpszName); AT(CREATESTRUCTA, dwExStyle);
    SIZE(MINMAXINFO); AT(MINMAXINFO, ptMaxTrackSize);
    SIZE(TEXTMETRICA); AT(TEXTMETRICA, tmFirstChar); AT(TEXTMETRICA, tmCharSet);
    SIZE(LOGFONTA); AT(LOGFONTA, lfItalic); AT(LOGFONTA, lfFaceName);
    SIZE(LOGBRUSH); AT(LOGBRUSH, lbHatch);
    SIZE(BITMAP); AT(BITMAP, bmPlanes); AT(BITMAP, bmBits);
    SIZE(RGBQUAD);
    SIZE(BITMAPINFOHEADER); AT(BITMAPINFOHEADER, biCompression); AT(BITMAPINFOHEADER, biClrImportant);
    SIZE(BITMAPINFO); AT(BITMAPINFO, bmiColors);
    // This header is packed to 2 bytes: bfSize lies at 2 and the total is 14, not 16.
    SIZE(BITMAPFILEHEADER); AT(BITMAPFILEHEADER, bfSize); AT(BITMAPFILEHEADER, bfOffBits);
    // These four are pointer-sized: 4 bytes on 32-bit Windows, 8 on 64-bit.
    printf("%d %d %d %d\n", (int)sizeof(WPARAM), (int)sizeof(LPARAM), (int)sizeof(LRESULT), (int)sizeof(HANDLE));
    // These sizes stay the same on both; LONG remains 4 bytes on 64-bit Windows.
    printf("%d %d %d %d\n", (int)sizeof(DWORD), (int)sizeof(LONG), (int)sizeof(WCHAR), (int)sizeof(BOOL));
    return 0;
}
