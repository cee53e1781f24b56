// The one message-box wrapper of the library and the launchers.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

#include "zkinternal.h"

int zk_box(const char* text, int kind)
{
    if (!text)
        text = "";
    if (getenv(ZK_BOX_STDERR_ENV)) {
        fprintf(stderr, "%s: %s\n", ZK_BOX_CAPTION, text);
        fflush(stderr);
    }
    bool yes_no = (kind & 0xFF) == ZK_BOX_YESNO;
    UINT style = yes_no ? MB_YESNO | MB_ICONQUESTION : MB_ICONERROR;
    HWND owner = (kind & ZK_BOX_NO_OWNER) ? NULL : GetActiveWindow();
    int answer = MessageBoxA(owner, text, ZK_BOX_CAPTION, style);
    // Headless, the box answers -1 at once: only an explicit No counts as No.
    return answer == IDNO ? 0 : 1;
}
