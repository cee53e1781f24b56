/* The data library source: the executable stubs of this build (the bare
   console and GUI launchers, which the build writes beside the library) and
   the launchers' own icon images, read from the program directory. */
#include <stdlib.h>
#include <string.h>
#include "zkapi.h"

#define BLOCK_GUI 0
#define BLOCK_CONSOLE 1
#define BLOCK_ICON 2
#define ICON_FILE_HEAD 54 /* the .ico file's head: 6 bytes and three 16-byte entries */

#if defined(_WIN64)
#define GUI_STUB "zkw.exp"
#define CONSOLE_STUB "zkd.exp"
#else
#define GUI_STUB "zkw.e32"
#define CONSOLE_STUB "zkd.e32"
#endif
#define ICON_FILE "zk22.ico"

/* A file of the program directory, read whole; it stays until the module is released. */
static int read_block(const char* name, char** out, int skip)
{
    char path[300];
    const char* dir = ZK_path();
    if (strlen(dir) + strlen(name) >= sizeof path)
        return 0;
    strcpy(path, dir);
    strcat(path, name);
    char* data = 0;
    _int64 n = ZK_readfile(path, &data, 0, 0);
    if (n <= skip) {
        free(data);
        return 0;
    }
    *out = data + skip;
    return (int)(n - skip);
}

static int data(int block, char** out)
{
    *out = 0;
    if (block == BLOCK_GUI)
        return read_block(GUI_STUB, out, 0);
    if (block == BLOCK_CONSOLE)
        return read_block(CONSOLE_STUB, out, 0);
    if (block == BLOCK_ICON)
        return read_block(ICON_FILE, out, ICON_FILE_HEAD);
    return 0;
}

int main(void** publish)
{
    *publish = (void*)data;
    return 0;
}
