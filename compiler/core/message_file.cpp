// The message file zk.cmp: read once, indexed by number, and ZK_GetMsgLine.
#include <stdlib.h>
#include <string.h>

#include "zkcompile.h"
#include "zkinternal.h"

#define ZK_MESSAGE_FILE "zk.cmp"

// Process-wide: the file's text and the offset of each number's first entry.
static char* msg_text;
static int64_t msg_length;
static int32_t* msg_index;

void message_file_reset(void)
{
    free(msg_text);
    free(msg_index);
    msg_text = NULL;
    msg_index = NULL;
    msg_length = 0;
}

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads and indexes the file; false when it cannot be had (tried again later).
static bool message_file_load(void)
{
    if (msg_text)
        return true;
    char* text = NULL;
    int64_t n = ZK_readfile(ZK_MESSAGE_FILE, &text, NULL, 0);
    if (n < 0 || !text) {
        free(text);
        return false;
    }
    int32_t* index = (int32_t*)calloc(ZK_MSG_MAX + 1, sizeof(int32_t));
    if (!index) {
        free(text);
        return false;
    }
    for (int64_t i = 0; i + ZK_ENTRY_NAME_LEN <= n; i++) {
        const char* p = text + i;
        if (p[0] != 'C' || !is_digit(p[1]) || !is_digit(p[2]) || !is_digit(p[3]) || !is_digit(p[4]) || p[5] != ':')
            continue;
        int num = (p[1] - '0') * 1000 + (p[2] - '0') * 100 + (p[3] - '0') * 10 + (p[4] - '0');
        if (num >= 1 && !index[num] && i + ZK_ENTRY_NAME_LEN < INT32_MAX)
            index[num] = (int32_t)(i + ZK_ENTRY_NAME_LEN);
    }
    msg_text = text;
    msg_length = n;
    msg_index = index;
    return true;
}

ZKAPI int ZK_STD ZK_GetMsgLine(int n, char* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    buffer[0] = 0;
    if (n < 1 || n > ZK_MSG_MAX || !message_file_load() || !msg_index[n])
        return 0;
    int count = 0;
    if (n < ZK_MSG_NOTE_FIRST && capacity >= ZK_ENTRY_NAME_LEN + 1) {
        memcpy(buffer, msg_text + msg_index[n] - ZK_ENTRY_NAME_LEN, ZK_ENTRY_NAME_LEN);
        buffer[ZK_ENTRY_NAME_LEN] = ' ';
        count = ZK_ENTRY_NAME_LEN + 1;
    }
    int64_t i = msg_index[n];
    while (i < msg_length && (unsigned char)msg_text[i] < 33 && msg_text[i] != '\r' && msg_text[i] != '\n')
        i++;
    while (i < msg_length && count < capacity - 1) {
        char c = msg_text[i];
        if (c == '\r' || c == '\n')
            break;
        if (c == '\\' && i + 1 < msg_length && (msg_text[i + 1] == '\r' || msg_text[i + 1] == '\n')) {
            // A backslash before a line end joins the next line with one blank.
            i++;
            if (msg_text[i] == '\r' && i + 1 < msg_length && msg_text[i + 1] == '\n')
                i++;
            i++;
            buffer[count++] = ' ';
            continue;
        }
        buffer[count++] = c;
        i++;
    }
    buffer[count] = 0;
    return count;
}

// The memory and resource report takes its texts from the same file.
static int message_line_for_report(int n, char* buffer, int capacity)
{
    return ZK_GetMsgLine(n, buffer, capacity);
}
static const bool report_texts_wired = (zk_message_line_hook = message_line_for_report, true);
