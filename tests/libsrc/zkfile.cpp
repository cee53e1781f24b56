/* Stand-in for the file-statement handler's library source, written for the
   tests. It takes the statement handed to it up to and including its ';' and
   moves the position past it. Called with no source it answers the record
   of its calls (the system uses nothing that the handler returns). */
#include <stdint.h>

#include "seam_log.h"

static SeamLog file_log;

/* Bytes of the token that starts with c (a marker, or one character). */
static int token_size(char c)
{
    if ((c >= 9 && c <= 12) || (c >= 15 && c <= 17))
        return 5;
    if (c >= 18 && c <= 20)
        return 9;
    if (c == 13 || c == 21 || c == 22)
        return 2;
    return c == 14 ? 3 : 1;
}

static SeamLog* handle_statement(void* ctx, char* source, int* pos, int end, int packed_mode)
{
    if (!source)
        return &file_log;
    intptr_t arg[5];
    arg[0] = (intptr_t)ctx;
    arg[1] = (intptr_t)source;
    arg[2] = *pos;
    arg[3] = end;
    arg[4] = packed_mode;
    seam_note(&file_log, 0, 5, arg);
    char c = 0;
    int p = *pos;
    for (;;) {
        p = ZK_compile_get_nextchar(ctx, source, p, end, &c);
        if (p >= end || c == '}')
            break;
        p += token_size(c);
        if (c == ';')
            break;
    }
    *pos = p;
    return &file_log;
}

int main(void** publish)
{
    *publish = (void*)handle_statement;
    return 0;
}
