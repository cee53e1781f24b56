// Gzip members in memory: the writer and reader over zlib's deflate and inflate.
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include "zkrt.h"

enum {
    GZ_ID1 = 0x1F,
    GZ_ID2 = 0x8B,
    GZ_METHOD_DEFLATE = 8,
    GZ_FLAG_HCRC = 0x02,
    GZ_FLAG_EXTRA = 0x04,
    GZ_FLAG_NAME = 0x08,
    GZ_FLAG_COMMENT = 0x10,
    GZ_FLAGS_LIMIT = 32,       // flags at or above this are reserved
    GZ_FIXED_HEADER = 10,
    GZ_TRAILER = 8,
    GZ_MIN_MEMBER = GZ_FIXED_HEADER + 2 + GZ_TRAILER,
    GZ_WINDOW_BITS = 31,       // deflate with the gzip wrapper
    GZ_RAW_BITS = -15,
    GZ_MEM_LEVEL = 8,
    GZ_SPARE = 4,              // bytes behind the expanded data
    GZ_OUT_EXTRA = 1024,
    GZ_MAX_RATIO = 1032,       // deflate never expands more than this
};

ZKAPI int ZK_compress(char** out, const char* in, int len)
{
    // A negative length gives a null block and 0, before it can reach the size sum or the unsigned
    // avail_in.
    if (len < 0) {
        *out = NULL;
        return 0;
    }
    // Room for data that does not shrink: 100 bytes get 10 + 100 + 1024 = 1134.
    size_t cap = (size_t)(len * 0.1 + len + GZ_OUT_EXTRA);
    // The block is handed over through *out before deflate runs, so the caller owns it and must
    // free it even when the result is 0 or -2.
    char* block = (char*)malloc(cap);
    *out = block;
    if (!block)
        return 0;
    z_stream zs;
    // The zeroed allocator fields make zlib use its own allocator.
    memset(&zs, 0, sizeof zs);
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GZ_WINDOW_BITS, GZ_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
        return -2;
    zs.next_in = (Bytef*)in;
    zs.avail_in = (uInt)len;
    zs.next_out = (Bytef*)block;
    zs.avail_out = (uInt)cap;
    int rc = deflate(&zs, Z_FINISH);
    int produced = (int)zs.total_out;
    deflateEnd(&zs);
    // Not finished means the member would pass the block's end.
    return rc == Z_STREAM_END ? produced : 0;
}

static uint32_t read_le32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Length of the member's header, or -1 when it is malformed.
static int gzip_header_length(const unsigned char* p, int len)
{
    // The length test comes first: it guarantees the ten fixed bytes that this function reads
    // without further checks.
    if (len < GZ_MIN_MEMBER || p[2] != GZ_METHOD_DEFLATE || p[3] >= GZ_FLAGS_LIMIT)
        return -1;
    int flags = p[3];
    int pos = GZ_FIXED_HEADER;
    int body_end = len - GZ_TRAILER;
    if (flags & GZ_FLAG_EXTRA) {
        if (pos + 2 > body_end)
            return -1;
        // The field's own length may carry pos past body_end; the loops below then read nothing
        // and the last test refuses the member.
        pos += 2 + (p[pos] | (p[pos + 1] << 8));
    }
    for (int f = GZ_FLAG_NAME; f <= GZ_FLAG_COMMENT; f <<= 1) {
        if (!(flags & f))
            continue;
        while (pos < body_end && p[pos])
            pos++;
        // Steps over the terminating zero. An unterminated name stops at body_end, so this step
        // makes pos too large and the member is refused. With the name "a.txt" alone, pos goes
        // from 10 to 15, then 16.
        pos++;
    }
    if (flags & GZ_FLAG_HCRC)
        pos += 2;
    return pos <= body_end ? pos : -1;
}

ZKAPI int ZK_uncompress(char** out, const char* in, int len)
{
    *out = NULL;
    const unsigned char* p = (const unsigned char*)in;
    // Data without the gzip mark answers 0, as an empty text does; -1 is kept for a damaged
    // member.
    if (!in || len < 2 || p[0] != GZ_ID1 || p[1] != GZ_ID2)
        return 0;
    int head = gzip_header_length(p, len);
    if (head < 0)
        return -1;
    uint32_t expected = read_le32(p + len - 4);
    if (expected == 0)
        return 0;
    // A trailer that claims more than deflate can expand to is a lie.
    if (expected > (uint32_t)INT32_MAX - GZ_SPARE || expected / GZ_MAX_RATIO > (uint32_t)len)
        return -1;
    // The spare bytes are left unset here; packed_data in files.cpp writes its two closing zeros
    // into them.
    char* block = (char*)malloc(expected + GZ_SPARE);
    if (!block)
        return 0;
    z_stream zs;
    memset(&zs, 0, sizeof zs);
    if (inflateInit2(&zs, GZ_RAW_BITS) != Z_OK) {
        free(block);
        return 0;
    }
    zs.next_in = (Bytef*)(p + head);
    zs.avail_in = (uInt)(len - head);
    zs.next_out = (Bytef*)block;
    // Output is bounded by the claimed length, so a stream that holds more cannot reach
    // Z_STREAM_END.
    zs.avail_out = expected;
    int rc = inflate(&zs, Z_FINISH);
    uint32_t produced = (uint32_t)zs.total_out;
    size_t consumed = (size_t)head + zs.total_in;
    inflateEnd(&zs);
    // The trailer is looked for where the deflate stream ended, and must still lie inside the
    // input before it is read.
    bool ok = rc == Z_STREAM_END && consumed + GZ_TRAILER <= (size_t)len && produced == expected;
    if (ok) {
        const unsigned char* trailer = p + consumed;
        ok = read_le32(trailer) == (uint32_t)crc32(0, (const Bytef*)block, produced) &&
             read_le32(trailer + 4) == produced;
    }
    if (!ok) {
        free(block);
        return -1;
    }
    *out = block;
    return (int)produced;
}
