// zkdump: prints a compiled image as text: its header fields, pieces,
// relocation and fixup lists, constant blocks, exports, imports, packed
// files and trailing lists (sources, module references, data files).
// Every read is bounded by the buffer, so a damaged image prints what can
// be read and says where it ends.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include "zkdump.h"
#include "zkimage.h"
#include "run_environment.h"

namespace {

// Also the distance from the start of the header to the stored body, which zkdump_image uses to
// place its view of the bytes that follow.
const int header_size = ZK_IMAGE_HEADER_SIZE;
// Tried in this order, so a header at 0 wins over one behind a stub.
const int stub_offsets[] = { 0, ZK_STUB_CONSOLE_64, ZK_STUB_GUI_64, ZK_STUB_32, ZK_STUB_ELF_LONG };

// Set when a part of the image cannot be read whole.
bool damaged;

// A borrowed view: it never frees p, so the buffer must outlive it. The length is 64-bit so that
// offsets built from 32-bit header fields can be summed and compared without wrapping.
struct Bytes {
    const unsigned char* p;
    int64_t n;
};

// With n = 10, four bytes at 6 pass and four bytes at 7 do not. A zero length exactly at the end
// passes.
bool in(const Bytes& b, int64_t at, int64_t len)
{
    return at >= 0 && len >= 0 && at + len <= b.n;
}

// Copies with memcpy because offsets in the image need not be aligned. Out of range gives 0, so a
// caller that must tell a stored zero from a missing word has to ask in() first.
int32_t i32(const Bytes& b, int64_t at)
{
    int32_t v = 0;
    if (in(b, at, 4))
        memcpy(&v, b.p + at, 4);
    return v;
}

// The result is signed: a record length with its top bit set comes out negative, which
// dump_imports and dump_records reject, while dump_exports casts it back to unsigned.
int16_t i16(const Bytes& b, int64_t at)
{
    int16_t v = 0;
    if (in(b, at, 2))
        memcpy(&v, b.p + at, 2);
    return v;
}

int64_t i64(const Bytes& b, int64_t at)
{
    int64_t v = 0;
    if (in(b, at, 8))
        memcpy(&v, b.p + at, 8);
    return v;
}

// Offset of the header: at 0 or behind one of the stubs; -1 when none.
int64_t find_header(const Bytes& b)
{
    // The whole header must fit, not only the magic, before an offset is accepted.
    for (int off : stub_offsets)
        if (in(b, off, header_size) && memcmp(b.p + off, ZK_IMAGE_MAGIC, ZK_IMAGE_MAGIC_LENGTH) == 0)
            return off;
    return -1;
}

// The gzip stream unpacked, or an empty result.
unsigned char* unpack(const unsigned char* data, int64_t n, int64_t* out_length)
{
    *out_length = 0;
    // A gzip stream has at least a 10-byte header and an 8-byte trailer; this also keeps the read
    // of the last four bytes inside the data.
    if (n < 18)
        return NULL;
    uint32_t size;
    // gzip ends with the unpacked length, which lets the output be allocated once at its full
    // size.
    memcpy(&size, data + n - 4, 4);
    // The length comes from the input, so it is capped at 1 GiB before malloc sees it. Zero counts
    // as failure.
    if (size == 0 || size > (1u << 30))
        return NULL;
    unsigned char* out = (unsigned char*)malloc(size);
    if (!out)
        return NULL;
    z_stream z;
    memset(&z, 0, sizeof z);
    // 31 is 15 for the largest window plus 16, which makes zlib accept only a gzip wrapper.
    if (inflateInit2(&z, 31) != Z_OK) {
        free(out);
        return NULL;
    }
    z.next_in = (Bytef*)data;
    z.avail_in = (uInt)n;
    z.next_out = out;
    z.avail_out = size;
    // One call is enough because the output buffer already has the full announced size. The zlib
    // state is released before the result is judged, so both outcomes free it.
    int r = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // The produced size must match the announced one, otherwise the caller would be given a length
    // covering bytes that were never written.
    if (r != Z_STREAM_END || z.total_out != size) {
        free(out);
        return NULL;
    }
    *out_length = size;
    // The caller owns the buffer and must free it.
    return out;
}

// Matched by position with the consecutive int32_t fields of ImageHeader from body_offset on. A
// field added, removed or moved there needs the same change here, or values print under wrong
// names.
const char* const field_names[] = {
    "body_offset", "body_length", "exit_offset", "piece_count", "code_offset", "memory_size",
    "constants_offset", "cpu_code", "reloc_count", "reloc_offset", "fixup_count", "fixup_offset",
    "stack_size", "total_length", "format_version", "datafiles_length", "sources_offset", "sources_length",
    "packed_offset", "packed_length", "exports_offset", "exports_length", "module_count",
    "first_module_offset", "imports_offset", "imports_length",
};
void dump_pieces(FILE* out, const Bytes& body, const ImageHeader& h)
{
    fprintf(out, "pieces %d\n", h.piece_count);
    for (int i = 0; i < h.piece_count; i++) {
        // The table sits at the very start of the body, eight bytes per piece: offset, then
        // length. Piece 2 is read at 16 and 20.
        if (!in(body, 8LL * i, 8)) {
            fprintf(out, "  piece table ends early\n");
            damaged = true;
            return;
        }
        fprintf(out, "  piece %d offset %d length %d\n", i, i32(body, 8LL * i), i32(body, 8LL * i + 4));
    }
}

void dump_relocations(FILE* out, const Bytes& body, const ImageHeader& h)
{
    fprintf(out, "relocations %d\n", h.reloc_count);
    // reloc_count counts words, not entries, since a run takes two of them.
    for (int i = 0; i < h.reloc_count; i++) {
        int64_t at = h.reloc_offset + 4LL * i;
        if (!in(body, at, 4)) {
            fprintf(out, "  relocation list ends early\n");
            damaged = true;
            return;
        }
        int32_t v = i32(body, at);
        // A negative word holds a run's count in its low bits and the next word holds its start.
        // Words 5, sign bit with 4, 100 print as slot 5 and then run 4 from 100; the extra i++
        // keeps 100 from being read as a slot.
        if (v < 0 && i + 1 < h.reloc_count) {
            fprintf(out, "  run %d from %d\n", v & ZK_LOW31, i32(body, at + 4));
            i++;
        } else if (v < 0) {
            fprintf(out, "  run %d without its start\n", v & ZK_LOW31);
            damaged = true;
        } else {
            fprintf(out, "  slot %d\n", v);
        }
    }
}

void dump_fixups(FILE* out, const Bytes& body, const ImageHeader& h)
{
    fprintf(out, "fixups %d\n", h.fixup_count);
    const int32_t code = h.code_offset;
    for (int i = 0; i < h.fixup_count; i++) {
        int64_t at = h.fixup_offset + 4LL * i;
        if (!in(body, at, 4)) {
            fprintf(out, "  fixup list ends early\n");
            damaged = true;
            return;
        }
        int32_t v = i32(body, at);
        int64_t field = code + (int64_t)(v & ZK_LOW31);
        // The word at body offset 4 is the length of piece 0. With length 100, a four-byte field
        // at 96 fits and one at 97 does not.
        if ((v & ZK_LOW31) + 4LL > i32(body, 4) || !in(body, field, 4)) {
            fprintf(out, "  field %d outside the code\n", v & ZK_LOW31);
            damaged = true;
            // Entries have a fixed size, so a bad one can be skipped without losing the place in
            // the list.
            continue;
        }
        int32_t content = i32(body, field);
        // The fixup word only says where the field is; the target is stored in the field itself,
        // with the sign telling an import from an inner id.
        if (content < 0)
            fprintf(out, "  field %d%s import %d\n", v & ZK_LOW31, v < 0 ? " absolute" : "", content & ZK_LOW31);
        else
            fprintf(out, "  field %d%s inner %d\n", v & ZK_LOW31, v < 0 ? " absolute" : "", content - ZK_INNER_ID_BASE);
    }
}

void dump_constants(FILE* out, const Bytes& body, const ImageHeader& h)
{
    int64_t at = h.constants_offset;
    int n = 0;
    // There is no count in the header: a zero word ends the list. Each block is a length word, a
    // slot word and then its data, so a block at 200 with length 12 is followed by one at 220.
    for (;; n++) {
        if (!in(body, at, 4)) {
            fprintf(out, "constant blocks end early\n");
            damaged = true;
            return;
        }
        int32_t word = i32(body, at);
        if (word == 0)
            break;
        int32_t length = word & ZK_LOW31;
        fprintf(out, "  constant block %s length %d slot %d", word < 0 ? "name" : "image", length, i32(body, at + 4));
        // A name that runs past the body is left out here, and the next pass then reports the
        // early end.
        if (word < 0 && in(body, at + 8, length))
            fprintf(out, " \"%.*s\"", (int)strnlen((const char*)body.p + at + 8, (size_t)length),
                    (const char*)body.p + at + 8);
        fprintf(out, "\n");
        at += 8LL + length;
    }
    fprintf(out, "constant blocks %d\n", n);
}

void dump_exports(FILE* out, const Bytes& body, const ImageHeader& h)
{
    if (h.exports_offset <= 0)
        return;
    fprintf(out, "exports %d bytes\n", h.exports_length);
    for (int64_t at = 0; at + 10 <= h.exports_length;) {
        int64_t p = h.exports_offset + at;
        uint16_t e = (uint16_t)i16(body, p);
        // An entry is a 2-byte size, hash at 2, offset at 6 and the name from 10, so size 15
        // leaves 5 name bytes. The minimum of 10 keeps the name width from going negative and
        // makes the loop advance.
        if (e < 10 || !in(body, p, e) || at + e > h.exports_length) {
            fprintf(out, "  export table ends early\n");
            damaged = true;
            return;
        }
        fprintf(out, "  export %.*s offset %d hash %08x\n", e - 10, (const char*)body.p + p + 10, i32(body, p + 6),
                (uint32_t)i32(body, p + 2));
        at += e;
    }
}

void dump_imports(FILE* out, const Bytes& body, const ImageHeader& h)
{
    fprintf(out, "imports %d bytes\n", h.imports_length);
    for (int64_t at = 0; at + 12 <= h.imports_length;) {
        int64_t p = h.imports_offset + at;
        int16_t r = i16(body, p);
        // The fixed part is 12 bytes and the size includes it. A smaller or negative size would
        // stall the loop or move it backwards.
        if (r < 12 || !in(body, p, r) || at + r > h.imports_length) {
            fprintf(out, "  import blob ends early\n");
            damaged = true;
            return;
        }
        fprintf(out, "  import %.*s at %lld module reference %d\n", r - 12, (const char*)body.p + p + 12,
                (long long)at, i32(body, p + 4));
        at += r;
    }
}

void dump_packed(FILE* out, const Bytes& body, const ImageHeader& h)
{
    if (h.packed_length <= 0)
        return;
    fprintf(out, "packed files %d bytes\n", h.packed_length);
    for (int64_t at = 0; at + 33 <= h.packed_length;) {
        int64_t p = h.packed_offset + at;
        int32_t len = i32(body, p);
        // 33 is the 32-byte fixed part plus at least one byte of name.
        if (len < 33 || !in(body, p, len)) {
            fprintf(out, "  packed files end early\n");
            damaged = true;
            return;
        }
        fprintf(out, "  packed %s length %d%s\n", (const char*)body.p + p + 32, i32(body, p + 20),
                body.p[p + 12] ? " compressed" : "");
        at += len;
    }
}

// Records of the trailing lists: {short L; flags; 0; hash; int; int; time; name}.
int64_t dump_records(FILE* out, const Bytes& stored, int64_t at, int64_t end, const char* what)
{
    int n = 0;
    while (in(stored, at, 2) && at + 2 <= end) {
        int16_t len = i16(stored, at);
        // A zero length closes the list; the position returned is just behind it.
        if (len == 0)
            return at + 2;
        // Here the length counts only the name and its terminator, not the 24 bytes before it. A
        // 5-letter name has length 6 and a record of 30 bytes.
        if (len < 1 || at + 24 + len > end || !in(stored, at, 24 + len)) {
            fprintf(out, "  %s list ends early\n", what);
            damaged = true;
            return -1;
        }
        fprintf(out, "  %s %d flags %d image %d length %d time %lld %.*s\n", what, n++, stored.p[at + 2],
                i32(stored, at + 8), i32(stored, at + 12), (long long)i64(stored, at + 16), len - 1,
                (const char*)stored.p + at + 24);
        at += 24 + len;
    }
    return at;
}

void dump_trailing(FILE* out, const Bytes& stored, const ImageHeader& h)
{
    // These offsets count from the stored body, not the unpacked one, so the lists are readable
    // without unpacking.
    int64_t at = h.sources_offset, end = at + h.sources_length;
    fprintf(out, "sources %d bytes\n", h.sources_length);
    if (!in(stored, at, 24)) {
        fprintf(out, "  source list outside the image\n");
        damaged = true;
        return;
    }
    int16_t dir = i16(stored, at);
    if (dir > 0 && in(stored, at + 24, dir))
        fprintf(out, "  directory %.*s\n", dir - 1, (const char*)stored.p + at + 24);
    dump_records(out, stored, at + 24 + (dir > 0 ? dir : 0), end, "source");
    if (h.module_count > 0) {
        // first_module_offset counts from the end of the directory record that opens the source
        // area.
        int64_t first = at + 24 + dir + h.first_module_offset;
        fprintf(out, "module references %d from %d\n", h.module_count, h.first_module_offset);
        for (int i = 0; i < h.module_count; i++) {
            int16_t len = i16(stored, first);
            if (len < 1 || first + 24 + len > end) {
                fprintf(out, "  module references end early\n");
                damaged = true;
                break;
            }
            fprintf(out, "  module %d %.*s%s embedded %d bytes\n", i, len - 1, (const char*)stored.p + first + 24,
                    stored.p[first + 2] & 2 ? " imported" : "", i32(stored, first + 12));
            first += 24 + len;
        }
    }
    if (h.datafiles_length > 0) {
        fprintf(out, "data files %d bytes\n", h.datafiles_length);
        // Data files start right where the source area ends, so their position does not depend on
        // how far the source records could be read.
        dump_records(out, stored, end, end + h.datafiles_length, "data file");
    }
}

}  // namespace

// Returns 0 for an image read whole with a matching length, otherwise 1. The image stays the
// caller's.
int zkdump_image(FILE* out, const unsigned char* image, int64_t length)
{
    Bytes all = { image, length };
    int64_t off = find_header(all);
    if (off < 0) {
        fprintf(out, "no image header\n");
        return 1;
    }
    // The flag is shared by the dump functions and outlives a call, so it is cleared for each
    // image.
    damaged = false;
    ImageHeader h;
    memcpy(&h, image + off, sizeof h);
    fprintf(out, "header at %lld\n", (long long)off);
    const int32_t* fields = &h.body_offset;
    for (int i = 0; i < (int)(sizeof field_names / sizeof *field_names); i++)
        fprintf(out, "  %s %d\n", field_names[i], fields[i]);
    fprintf(out, "  pointer_width %d\n  entry_kind %d\n  run_mode %d\n  entry_result %d\n  body_compressed %d\n"
                 "  library_unpacked %d\n  skip_time_check %d\n",
            h.pointer_width, h.entry_kind, h.run_mode, h.entry_result, h.body_compressed, h.library_unpacked,
            h.skip_time_check);
    int status = 0;
    // A mismatch affects the result but does not stop the dump.
    if (h.total_length != length) {
        fprintf(out, "total length %d differs from the file's %lld\n", h.total_length, (long long)length);
        status = 1;
    }
    Bytes stored = { image + off + header_size, length - off - header_size };
    if (!in(stored, 0, h.body_length)) {
        fprintf(out, "body outside the image\n");
        damaged = true;
        return 1;
    }
    Bytes body = { stored.p, h.body_length };
    unsigned char* unpacked = NULL;
    if (h.body_compressed) {
        int64_t n = 0;
        unpacked = unpack(stored.p, h.body_length, &n);
        if (!unpacked) {
            fprintf(out, "compressed body does not unpack\n");
            return 1;
        }
        // Only body moves to the unpacked bytes; stored keeps pointing into the image for
        // dump_trailing.
        body.p = unpacked;
        body.n = n;
        fprintf(out, "body unpacked %lld bytes\n", (long long)n);
    }
    // A script image's body is printed as text and none of the tables are looked for in it.
    if (h.run_mode != ZK_RUN_SCRIPT) {
        dump_pieces(out, body, h);
        dump_relocations(out, body, h);
        dump_fixups(out, body, h);
        dump_constants(out, body, h);
        dump_exports(out, body, h);
        dump_imports(out, body, h);
        dump_packed(out, body, h);
    } else if (in(body, 0, 1)) {
        fprintf(out, "script %.*s\n", (int)strnlen((const char*)body.p, (size_t)body.n), (const char*)body.p);
    }
    dump_trailing(out, stored, h);
    // Still NULL when the body was not compressed, which free accepts.
    free(unpacked);
    return damaged ? 1 : status;
}

#ifndef ZKDUMP_NO_MAIN
int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: zkdump image-file\n");
        return 2;
    }
    FILE* f = fopen(argv[1], "rb");
    if (!f) {
        fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 2;
    }
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fseek(f, 0, SEEK_SET);
    // An empty file still asks for one byte, because malloc(0) may return NULL and look like a
    // failure. It then ends as an image without a header.
    unsigned char* data = (unsigned char*)malloc(n > 0 ? (size_t)n : 1);
    if (!data || fread(data, 1, (size_t)n, f) != (size_t)n) {
        fprintf(stderr, "%s: cannot be read\n", argv[1]);
        fclose(f);
        free(data);
        return 2;
    }
    fclose(f);
    int r = zkdump_image(stdout, data, n);
    free(data);
    return r;
}
#endif
