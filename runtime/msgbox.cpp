// The one message-box wrapper of the library and the launchers.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

#include "zkinternal.h"

// A process with a standard error (a console program, or one whose caller
// gave it one) gets the box's text there too: a box alone is easily missed
// and never seen by a script.
static bool stderr_open(void)
{
    HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
    return h != NULL && h != INVALID_HANDLE_VALUE;
}

int zk_box(const char* text, int kind)
{
    if (!text)
        text = "";
    if (getenv(ZK_BOX_STDERR_ENV) || stderr_open()) {
        fprintf(stderr, "%s: %s\n", ZK_BOX_CAPTION, text);
        fflush(stderr);
    }
    bool yes_no = (kind & 0xFF) == ZK_BOX_YESNO;
    UINT style = yes_no ? MB_YESNO | MB_ICONQUESTION : MB_ICONERROR;
    int answer = zk_message_box(!(kind & ZK_BOX_NO_OWNER), text, ZK_BOX_CAPTION, style);
    // Headless, the box answers -1 at once: only an explicit No counts as No.
    return answer == IDNO ? 0 : 1;
}
