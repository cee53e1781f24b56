/* Further inner functions for compiled programs: string helpers of POSIX
   and the BSDs that the C run-time lacks. The library reaches them as rows
   of its second inner-function table, which this source publishes. */
#include <stdlib.h>
#include <string.h>

typedef struct InnerRow {
    const char* name;
    void* function;
} InnerRow;

static char* zk_strndup(const char* s, size_t n)
{
    size_t len = 0;
    while (len < n && s[len])
        len++;
    char* copy = (char*)malloc(len + 1);
    if (!copy)
        return 0;
    memcpy(copy, s, len);
    copy[len] = 0;
    return copy;
}

static char* zk_stpcpy(char* dst, const char* src)
{
    size_t len = strlen(src);
    memcpy(dst, src, len + 1);
    return dst + len;
}

static size_t zk_strlcpy(char* dst, const char* src, size_t size)
{
    size_t len = strlen(src);
    if (size > 0) {
        size_t n = len < size - 1 ? len : size - 1;
        memcpy(dst, src, n);
        dst[n] = 0;
    }
    return len;
}

static size_t zk_strlcat(char* dst, const char* src, size_t size)
{
    size_t used = 0;
    while (used < size && dst[used])
        used++;
    if (used == size)
        return size + strlen(src);
    return used + zk_strlcpy(dst + used, src, size - used);
}

#define ROW_COUNT 4
static InnerRow rows[ROW_COUNT];

static void publish_table(InnerRow** table, int* count, InnerRow* built_in, int built_in_count)
{
    rows[0].name = "strndup";
    rows[0].function = (void*)zk_strndup;
    rows[1].name = "stpcpy";
    rows[1].function = (void*)zk_stpcpy;
    rows[2].name = "strlcpy";
    rows[2].function = (void*)zk_strlcpy;
    rows[3].name = "strlcat";
    rows[3].function = (void*)zk_strlcat;
    *table = rows;
    *count = ROW_COUNT;
}

int main(void** publish)
{
    *publish = (void*)publish_table;
    return 0;
}
