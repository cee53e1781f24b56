// GNU built-in functions called by name (__builtin_popcount, __builtin_clz, ...):
// the first call of one that no declaration names defines it at file scope from
// a short source of the compiler's own, and the call then finds that function.
#include <stdlib.h>
#include <string.h>

#include "zkexpr.h"
#include "zkpreprocess.h"
#include "text_compile.h"

enum { ZK_BUILTIN_NAME_TEXT = 64 };

struct BuiltinSource {
    const char* name;
    const char* source;
};

// The names of the parameters and locals begin with __zk_, so no macro of the program meets them.
#define ZK_COUNT_BITS(name, type)                                                                 \
    { name, "static int " name "(" type " __zk_v){int __zk_n=0;for(;__zk_v;__zk_v&=__zk_v-1)"    \
            "__zk_n++;return __zk_n;}" }
// Leading and trailing zero bits; like gcc's, the count for 0 is not one to rely on (the width here).
#define ZK_LEADING_ZEROS(name, type, top, width)                                                  \
    { name, "static int " name "(" type " __zk_v){int __zk_n=0;if(!__zk_v)return " width ";"     \
            "for(;!(__zk_v&" top ");__zk_v<<=1)__zk_n++;return __zk_n;}" }
#define ZK_TRAILING_ZEROS(name, type, width)                                                      \
    { name, "static int " name "(" type " __zk_v){int __zk_n=0;if(!__zk_v)return " width ";"     \
            "for(;!(__zk_v&1);__zk_v>>=1)__zk_n++;return __zk_n;}" }

static const BuiltinSource builtin_sources[] = {
    ZK_COUNT_BITS("__builtin_popcount", "unsigned int"),
    ZK_COUNT_BITS("__builtin_popcountl", "unsigned long"),
    ZK_COUNT_BITS("__builtin_popcountll", "unsigned _int64"),
    ZK_LEADING_ZEROS("__builtin_clz", "unsigned int", "0x80000000u", "32"),
    ZK_LEADING_ZEROS("__builtin_clzl", "unsigned long", "0x80000000u", "32"),
    ZK_LEADING_ZEROS("__builtin_clzll", "unsigned _int64", "0x8000000000000000ull", "64"),
    ZK_TRAILING_ZEROS("__builtin_ctz", "unsigned int", "32"),
    ZK_TRAILING_ZEROS("__builtin_ctzl", "unsigned long", "32"),
    ZK_TRAILING_ZEROS("__builtin_ctzll", "unsigned _int64", "64"),
    { "__builtin_bswap16", "static unsigned short __builtin_bswap16(unsigned short __zk_v)"
                           "{return (unsigned short)((__zk_v>>8)|(__zk_v<<8));}" },
    { "__builtin_bswap32", "static unsigned int __builtin_bswap32(unsigned int __zk_v){return (__zk_v>>24)|"
                           "((__zk_v>>8)&0xFF00u)|((__zk_v<<8)&0xFF0000u)|(__zk_v<<24);}" },
    { "__builtin_bswap64", "static unsigned _int64 __builtin_bswap64(unsigned _int64 __zk_v){unsigned int "
                           "__zk_h=(unsigned int)(__zk_v>>32),__zk_l=(unsigned int)__zk_v;"
                           "__zk_h=(__zk_h>>24)|((__zk_h>>8)&0xFF00u)|((__zk_h<<8)&0xFF0000u)|(__zk_h<<24);"
                           "__zk_l=(__zk_l>>24)|((__zk_l>>8)&0xFF00u)|((__zk_l<<8)&0xFF0000u)|(__zk_l<<24);"
                           "return ((unsigned _int64)__zk_l<<32)|__zk_h;}" },
    { "__builtin_parity", "static int __builtin_parity(unsigned int __zk_v){int __zk_n=0;"
                          "for(;__zk_v;__zk_v&=__zk_v-1)__zk_n^=1;return __zk_n;}" },
    { "__builtin_ffs", "static int __builtin_ffs(int __zk_v){unsigned int __zk_u=(unsigned int)__zk_v;int __zk_n=1;"
                       "if(!__zk_u)return 0;for(;!(__zk_u&1);__zk_u>>=1)__zk_n++;return __zk_n;}" },
};

bool builtin_function_define(CompileContext* ctx, int32_t name)
{
    char text[ZK_BUILTIN_NAME_TEXT];
    int n = ZK_compile_get_name_varpos(ctx, name, text, (int)sizeof text, 0);
    static const char prefix[] = "__builtin_";
    if (n <= (int)sizeof prefix - 1 || n >= (int)sizeof text || memcmp(text, prefix, sizeof prefix - 1) != 0)
        return false;
    text[n] = 0;
    for (const BuiltinSource& b : builtin_sources) {
        if (strcmp(b.name, text) != 0)
            continue;
        ByteBuffer tokens = { NULL, 0, 0 };
        bool made = pp_text_tokens(ctx, b.source, &tokens) &&
                    compile_text_copy(ctx, tokens.data, tokens.length, ctx->current_file, ctx->current_line, 0);
        free(tokens.data);
        return made;
    }
    return false;
}
