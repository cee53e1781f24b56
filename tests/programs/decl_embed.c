// <file> in a brace list embeds the file's bytes in a static array, sizing an open array;
// as a primary it is the file's size.
#include <stdio.h>
static const unsigned char data[] = { <decl_embed.bin> };
static char framed[16] = { '[', <decl_embed.bin>, ']' };
static int words[] = { <decl_embed.bin> };
static const char after[] = { <decl_embed.bin>, 'K', 0 };
int main(void) {
    printf("%d %d %d\n", (int)sizeof data, (int)sizeof words, (int)sizeof after);
    printf("%.*s\n", (int)sizeof data, (const char*)data);
    printf("%s\n", framed);
    printf("%s\n", after);
    printf("%d %d\n", <decl_embed.bin>, (int)sizeof <decl_embed.bin>);
    printf("%08x %08x %08x\n", words[0], words[1], words[2]);
    return 0;
}
