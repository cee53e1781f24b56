// A window program through windows.h: WinMain registers a class, creates a
// window whose procedure keeps its state in the window, paints it on
// WM_PAINT (BeginPaint, TextOutA, shapes, EndPaint), draws into a memory
// bitmap and reads the pixels back, runs a message loop of posted and sent
// messages, destroys the window and leaves the loop with WM_QUIT's code.
// Without a display only a message-only window can be made: it is painted
// by a WM_PAINT sent to it, a shown window by UpdateWindow.
#include <windows.h>
#include <string.h>
#include "check.h"

// Holds what the window procedure records and WinMain checks afterwards. WinMain passes its
// address at creation, WM_CREATE stores it in the window's user data, and later messages fetch it
// from there. Two paints are provoked first; then a posted user message starts a chain of close,
// destroy and quit that ends the message loop. Drawing into a memory bitmap and rectangle
// arithmetic are checked after the window is gone. The structure must outlive the window, because
// the window keeps only a pointer to it.
struct WindowState {
    int created;
    int paints;
    int user_messages;
    int destroyed;
    LONG text_width;
    WPARAM last_wparam;
    LPARAM last_lparam;
};

static const char g_class_name[] = "ZkPaintTestClass";

// Handles one WM_PAINT between BeginPaint and EndPaint, and leaves the text width and a raised
// paint count for WinMain to check.
static void paint(HWND window, struct WindowState* state)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    CHECK(dc != NULL && ps.hdc == dc);
    RECT client;
    CHECK(GetClientRect(window, &client) && client.right > 0 && client.bottom > 0);
    HBRUSH brush = CreateSolidBrush(RGB(200, 220, 240));
    CHECK(brush != NULL && FillRect(dc, &client, brush));
    CHECK(SetBkMode(dc, TRANSPARENT) != 0);
    SetTextColor(dc, RGB(10, 20, 30));
    CHECK(GetTextColor(dc) == RGB(10, 20, 30));
    const char* text = "painted by WM_PAINT";
    CHECK(TextOutA(dc, 10, 10, text, lstrlenA(text)));
    SIZE extent;
    CHECK(GetTextExtentPoint32A(dc, text, lstrlenA(text), &extent) && extent.cx > 0 && extent.cy > 0);
    state->text_width = extent.cx;
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    // The old pen is kept and selected again before the new one is deleted, because a pen must not
    // be deleted while a device context still uses it.
    HGDIOBJ old_pen = SelectObject(dc, pen);
    CHECK(old_pen != NULL);
    CHECK(MoveToEx(dc, 5, 40, NULL) && LineTo(dc, 60, 40));
    CHECK(Rectangle(dc, 5, 50, 40, 80) && Ellipse(dc, 50, 50, 90, 80));
    SelectObject(dc, old_pen);
    CHECK(DeleteObject(pen) && DeleteObject(brush));
    CHECK(EndPaint(window, &ps));
    state->paints++;
}

// State is null for messages that arrive before WM_CREATE has stored the pointer; those go to
// DefWindowProcA. WM_CLOSE is also left to it, and its default action destroys the window, which
// brings WM_DESTROY here.
static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    struct WindowState* state = (struct WindowState*)GetWindowLongPtrA(window, GWLP_USERDATA);
    switch (message) {
    case WM_CREATE: {
        CREATESTRUCTA* cs = (CREATESTRUCTA*)lparam;
        state = (struct WindowState*)cs->lpCreateParams;
        SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)state);
        state->created++;
        CHECK(strcmp(cs->lpszClass, g_class_name) == 0 && strcmp(cs->lpszName, "ZK window") == 0);
        return 0;
    }
    case WM_PAINT:
        paint(window, state);
        return 0;
    case WM_USER + 1:
        state->user_messages++;
        state->last_wparam = wparam;
        state->last_lparam = lparam;
        // Posting lets this handler return before the close is processed by a later turn of the
        // loop.
        PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_USER + 2:
        // The answer goes straight back to SendMessageA: 4 and 2 give 4 * 10 + 2 = 42.
        return (LRESULT)(wparam * 10 + lparam);
    case WM_DESTROY:
        if (state)
            state->destroyed++;
        // The value travels in WM_QUIT's wParam, where WinMain reads it after the loop.
        PostQuitMessage(42);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// Shapes drawn into a 32-bit bitmap of a memory device context, read back by pixel.
static void check_memory_drawing(void)
{
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    CHECK(dc != NULL);
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 32;
    // A negative height makes the bitmap top-down, so row 0 is first in memory and the row
    // arithmetic below holds.
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    CHECK(bitmap != NULL && bits != NULL);
    HGDIOBJ old = SelectObject(dc, bitmap);
    CHECK(PatBlt(dc, 0, 0, 32, 16, WHITENESS));
    CHECK(GetPixel(dc, 3, 3) == RGB(255, 255, 255));
    RECT r;
    SetRect(&r, 4, 2, 12, 10);
    HBRUSH brush = CreateSolidBrush(RGB(0, 128, 255));
    CHECK(FillRect(dc, &r, brush));
    // FillRect leaves out the right and bottom edges: columns 4 to 11 and rows 2 to 9 are filled,
    // and (12, 10) stays white.
    CHECK(GetPixel(dc, 4, 2) == RGB(0, 128, 255) && GetPixel(dc, 11, 9) == RGB(0, 128, 255));
    CHECK(GetPixel(dc, 12, 10) == RGB(255, 255, 255));
    // GDI may batch drawing calls, so they are flushed before the pixels are read directly from
    // memory.
    CHECK(GdiFlush());
    // Row 5 starts after 5 * 32 pixels; at 32 bits a pixel the rows need no padding.
    DWORD* row = (DWORD*)bits + 5 * 32;
    // The bitmap stores blue in the lowest byte, the reverse of RGB(), so RGB(0, 128, 255) reads
    // as 0x0080FF. The mask drops the unused top byte.
    CHECK((row[6] & 0xFFFFFF) == 0x0080FF && (row[20] & 0xFFFFFF) == 0xFFFFFF);
    CHECK(SetPixel(dc, 20, 12, RGB(1, 2, 3)) == RGB(1, 2, 3) && GetPixel(dc, 20, 12) == RGB(1, 2, 3));
    BITMAP about;
    CHECK(GetObjectA(bitmap, sizeof about, &about) == sizeof about);
    CHECK(about.bmWidth == 32 && about.bmHeight == 16 && about.bmBitsPixel == 32);
    HDC copy_dc = CreateCompatibleDC(screen);
    // Made compatible with dc, which holds the 32-bit bitmap; a new memory context starts with a
    // monochrome one and would give a bitmap without colors.
    HBITMAP copy = CreateCompatibleBitmap(dc, 32, 16);
    HGDIOBJ old_copy = SelectObject(copy_dc, copy);
    CHECK(BitBlt(copy_dc, 0, 0, 32, 16, dc, 0, 0, SRCCOPY));
    CHECK(GetPixel(copy_dc, 5, 5) == RGB(0, 128, 255));
    // Each bitmap is deselected before it is deleted, and the contexts are deleted afterwards.
    SelectObject(copy_dc, old_copy);
    DeleteObject(copy);
    DeleteDC(copy_dc);
    SelectObject(dc, old);
    CHECK(DeleteObject(brush) && DeleteObject(bitmap) && DeleteDC(dc));
    ReleaseDC(NULL, screen);
    CHECK(GetStockObject(WHITE_BRUSH) != NULL && GetStockObject(BLACK_PEN) != NULL);
}

static void check_rectangles(void)
{
    RECT a, b, c;
    SetRect(&a, 0, 0, 10, 10);
    SetRect(&b, 5, 5, 20, 20);
    CHECK(IntersectRect(&c, &a, &b) && c.left == 5 && c.top == 5 && c.right == 10 && c.bottom == 10);
    CHECK(UnionRect(&c, &a, &b) && c.left == 0 && c.right == 20);
    // Moves the union (0, 0, 20, 20) by 3 and 4; the negative inflation below then pulls each side
    // in, by 1 across and by 2 down.
    CHECK(OffsetRect(&c, 3, 4) && c.left == 3 && c.top == 4 && c.right == 23 && c.bottom == 24);
    CHECK(InflateRect(&c, -1, -2) && c.left == 4 && c.top == 6 && c.right == 22 && c.bottom == 22);
    POINT inside = { 7, 7 }, outside = { 30, 1 };
    CHECK(PtInRect(&a, inside) && !PtInRect(&a, outside));
    CHECK(CopyRect(&c, &a) && EqualRect(&c, &a) && SetRectEmpty(&c) && IsRectEmpty(&c));
}

int WINAPI WinMain(HINSTANCE given, HINSTANCE previous, LPSTR command_line, int show)
{
    (void)given;
    (void)previous;
    (void)command_line;
    (void)show;
    // The process's own instance: a console run hands WinMain its own entry values.
    HINSTANCE instance = GetModuleHandleA(NULL);
    struct WindowState state;
    memset(&state, 0, sizeof state);
    CHECK(instance != NULL);

    WNDCLASSEXA wc;
    memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = window_procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.hIcon = LoadIconA(NULL, IDI_APPLICATION);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = g_class_name;
    ATOM atom = RegisterClassExA(&wc);
    CHECK(atom != 0);
    CHECK(RegisterClassExA(&wc) == 0 && GetLastError() == ERROR_CLASS_ALREADY_EXISTS);

    RECT frame = { 0, 0, 200, 100 };
    // Turns a wanted client area of 200 by 100 into the outer size, which is larger by borders and
    // caption.
    CHECK(AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE) && frame.right - frame.left > 200);
    // WM_CREATE is sent before this call returns, so state.created is already set when it is
    // checked below.
    HWND window = CreateWindowExA(0, g_class_name, "ZK window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  frame.right - frame.left, frame.bottom - frame.top, NULL, NULL, instance, &state);
    int shown = window != NULL;
    if (!shown) {
        // A failed first attempt may already have counted a creation, so the count restarts for
        // the message-only window.
        state.created = 0;
        window = CreateWindowExA(0, g_class_name, "ZK window", WS_OVERLAPPEDWINDOW, 0, 0, frame.right - frame.left,
                                 frame.bottom - frame.top, HWND_MESSAGE, NULL, instance, &state);
    }
    CHECK(window != NULL && IsWindow(window) && state.created == 1);
    char name[64];
    CHECK(GetClassNameA(window, name, sizeof name) == lstrlenA(g_class_name) && strcmp(name, g_class_name) == 0);
    CHECK(GetWindowTextA(window, name, sizeof name) == 9 && strcmp(name, "ZK window") == 0);
    CHECK(SetWindowTextA(window, "renamed") && GetWindowTextLengthA(window) == 7);
    CHECK(SendMessageA(window, WM_USER + 2, 4, 2) == 42);
    CHECK((struct WindowState*)GetWindowLongPtrA(window, GWLP_USERDATA) == &state);
    CHECK(GetWindowThreadProcessId(window, NULL) == GetCurrentThreadId());

    ShowWindow(window, SW_SHOWNORMAL);
    CHECK(UpdateWindow(window));
    // A message-only window is never visible and gets no paint from UpdateWindow, so WM_PAINT is
    // sent by hand.
    if (!shown)
        SendMessageA(window, WM_PAINT, 0, 0);
    CHECK(state.paints == 1 && state.text_width > 0);
    CHECK(SetWindowPos(window, NULL, 10, 20, 300, 150, SWP_NOZORDER | SWP_NOACTIVATE));
    RECT placed;
    CHECK(GetWindowRect(window, &placed) && placed.right - placed.left == 300 && placed.bottom - placed.top == 150);
    CHECK(InvalidateRect(window, NULL, TRUE) && UpdateWindow(window));
    if (!shown)
        SendMessageA(window, WM_PAINT, 0, 0);
    CHECK(state.paints == 2);
    // Posted, not sent: nothing happens until the loop below takes it from the queue.
    CHECK(PostMessageA(window, WM_USER + 1, 5, 6));

    MSG message;
    int loops = 0;
    BOOL got;
    while ((got = GetMessageA(&message, NULL, 0, 0)) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        loops++;
    }
    // GetMessageA returns 0 for WM_QUIT and -1 on error. At least the user message and WM_CLOSE
    // must have been dispatched.
    CHECK(got == 0 && message.message == WM_QUIT && loops >= 2);
    CHECK(state.user_messages == 1 && state.last_wparam == 5 && state.last_lparam == 6);
    CHECK(state.destroyed == 1 && !IsWindow(window));
    CHECK(UnregisterClassA(g_class_name, instance));
    CHECK(!PeekMessageA(&message, NULL, 0, 0, PM_REMOVE));

    check_memory_drawing();
    check_rectangles();
    int answer = MessageBoxA(NULL, "a box of the window test", "windows.h", MB_OKCANCEL);
    CHECK(answer == -1 || answer == IDOK || answer == IDCANCEL);
    printf("quit code %d, %d paints\n", (int)message.wParam, state.paints);
    printf("%d failures\n", failures);
    // The expected quit code 42 becomes exit code 0.
    return (int)message.wParam - 42;
}
