// Finding and checking an image's header, and the sanity checks of its
// stored parts and unpacked body that come before anything is placed.
#include <stdio.h>
#include <string.h>

#include "zkimage.h"

// Locates a header inside an image buffer, which may start with the header itself or with a native
// executable stub, and checks the fields that later steps index with. ZK_check_exehead and
// ZK_get_exe_head both test for the magic at fixed stub offsets and compare the stored total
// length with the buffer's. The check functions return NULL when all is well, else a short text
// that image_report_damage can print. image_layout_check needs only the header and works on stored
// bytes, while image_body_check needs the unpacked body and hands over to lists_check once the
// tables are known to be in bounds.
ImageHeader* image_header_init(ImageHeader* header)
{
    // Fields not set below stay 0, so a fresh header has no lists, no modules and no exit routine.
    memset(header, 0, sizeof *header);
    memcpy(header->image_magic, ZK_IMAGE_MAGIC, ZK_IMAGE_MAGIC_LENGTH);
    header->format_version = ZK_IMAGE_VERSION;
    return header;
}

// The 64-bit offset keeps the sum from wrapping near the int limit. A whole header must fit, so a
// caller may read its fields after a true result.
static bool magic_at(const char* image, int length, int64_t offset)
{
    return offset >= 0 && offset + ZK_IMAGE_HEADER_SIZE <= length &&
           memcmp(image + offset, ZK_IMAGE_MAGIC, ZK_IMAGE_MAGIC_LENGTH) == 0;
}

// No bounds test here: call it only for an offset that magic_at has accepted.
static const ImageHeader* header_at(const char* image, int offset)
{
    return (const ImageHeader*)(image + offset);
}

// The length floor is a full header, not n, so a shorter buffer matches no signature even when its
// first bytes agree.
static bool starts_with(const char* image, int length, const char* sig, int n)
{
    return length >= ZK_IMAGE_HEADER_SIZE && memcmp(image, sig, n) == 0;
}

// The signatures hold bytes that a string function would stop at or misread, so they are compared
// by an explicit count of 4.
static const char pe_sig[] = "MZ\x90\x00";
static const char macho_sig[] = "\xcf\xfa\xed\xfe";
// The literal is split because E is a hex digit: written in one piece, the escape would swallow
// it.
static const char elf_sig[] = "\x7f" "ELF";

#if defined(_WIN64)
// Offsets at which a header may follow the stub. In the 32-bit build both are the same, so the
// second probe merely repeats the first.
static const int stub_first = ZK_STUB_CONSOLE_64;
static const int stub_second = ZK_STUB_GUI_64;
#else
static const int stub_first = ZK_STUB_32;
static const int stub_second = ZK_STUB_32;
#endif

// Returns the header's offset, 0 for an image without a stub, or -1 after printing the reason.
// Unlike ZK_get_exe_head it does not ask for a source list.
ZKAPI int ZK_STD ZK_check_exehead(const char* image, int length)
{
    if (!image || length < 0) {
        printf("%s - %d -- exe_len = %d\n", ZK_IMAGE_SOURCE_NAME, __LINE__, length);
        fflush(stdout);
        return -1;
    }
    // The strict comparison asks for at least one byte behind the header. The result is shared by
    // the three stub formats below.
    bool probe = length > stub_first + ZK_IMAGE_HEADER_SIZE && magic_at(image, length, stub_first);
    int offset = -1;
    if (starts_with(image, length, pe_sig, 4)) {
        if (probe)
            offset = stub_first;
        else if (length > stub_second + ZK_IMAGE_HEADER_SIZE && magic_at(image, length, stub_second))
            offset = stub_second;
        else {
            printf("%s - %d -- exe_len = %d   EXE_is_linux = %d\n", ZK_IMAGE_SOURCE_NAME, __LINE__, length, 0);
            fflush(stdout);
            return -1;
        }
    } else if (starts_with(image, length, macho_sig, 4)) {
        if (!probe) {
            printf("%s - %d -- exe_len = %d   EXE_is_linux = %d\n", ZK_IMAGE_SOURCE_NAME, __LINE__, length, 0);
            fflush(stdout);
            return -1;
        }
        offset = stub_first;
    } else if (starts_with(image, length, elf_sig, 4)) {
        if (probe)
            offset = stub_first;
        else if (length > ZK_STUB_ELF_LONG + ZK_IMAGE_HEADER_SIZE && magic_at(image, length, ZK_STUB_ELF_LONG))
            offset = ZK_STUB_ELF_LONG;
        else {
            printf("%s - %d -- exe_len = %d   EXE_is_linux = %d\n", ZK_IMAGE_SOURCE_NAME, __LINE__, length, 1);
            fflush(stdout);
            return -1;
        }
    } else if (magic_at(image, length, 0)) {
        offset = 0;
    } else {
        printf("%s - %d -- exe_len = %d\n", ZK_IMAGE_SOURCE_NAME, __LINE__, length);
        fflush(stdout);
        return -1;
    }
    // The stored total counts the stub too, so it is compared with the whole buffer and not with
    // the part behind offset. A truncated file or one with bytes appended ends here.
    int stored = header_at(image, offset)->total_length;
    if (stored != length) {
        printf("%s - %d -- %d != %d\n", ZK_IMAGE_SOURCE_NAME, __LINE__, length, stored);
        fflush(stdout);
        return -1;
    }
    return offset;
}

// A header that lists its sources and whose total length is the buffer's.
static bool listed_header_at(const char* image, int length, int offset)
{
    if (length <= offset + ZK_IMAGE_HEADER_SIZE || !magic_at(image, length, offset))
        return false;
    const ImageHeader* h = header_at(image, offset);
    return h->sources_offset > 0 && h->total_length == length;
}

// The quiet lookup: nothing is printed, and *offset is written only on success, so a caller's
// initial value survives a NULL result. The pointer returned lies inside image and lives no longer
// than that buffer.
ZKAPI const ImageHeader* ZK_get_exe_head(const char* image, int length, int* offset)
{
    if (!image || length < ZK_IMAGE_HEADER_SIZE)
        return NULL;
    int found = -1;
    if (starts_with(image, length, macho_sig, 4) || starts_with(image, length, elf_sig, 4) ||
        starts_with(image, length, pe_sig, 4)) {
        // Each candidate must pass the length test as well as the magic, so a chance match at one
        // stub offset does not hide the real header at the other.
        if (listed_header_at(image, length, stub_second))
            found = stub_second;
        else if (listed_header_at(image, length, stub_first))
            found = stub_first;
    } else if (listed_header_at(image, length, 0)) {
        found = 0;
    }
    if (found < 0)
        return NULL;
    if (offset)
        *offset = found;
    return header_at(image, found);
}

// line is the caller's own line number, which tells apart failures that share a text.
void image_report_damage(int line, const char* what)
{
    printf("%s - %d -- damaged image: %s\n", ZK_IMAGE_SOURCE_NAME, line, what);
    fflush(stdout);
}

// A range [offset, offset + length) inside [0, limit).
static bool range_in(int64_t offset, int64_t length, int64_t limit)
{
    // An empty range at the very end passes: offset 12, length 0, limit 12. The sum is taken in 64
    // bits, so two large 32-bit fields cannot wrap to a small value.
    return offset >= 0 && length >= 0 && offset + length <= limit;
}

const char* image_layout_check(const ImageHeader* h, int offset, int length)
{
    if (h->format_version != ZK_IMAGE_VERSION)
        return "format version";
    if (h->body_offset != ZK_IMAGE_HEADER_SIZE)
        return "body offset";
    // Despite its name this is where the stored parts begin, directly behind the header; body and
    // source offsets count from here.
    int64_t stored_end = (int64_t)offset + ZK_IMAGE_HEADER_SIZE;
    if (!range_in(stored_end, h->body_length, length))
        return "body length";
    int64_t stored = h->body_length;
    int64_t room = (int64_t)length - stored_end;
    // The data file list has no offset of its own: it starts where the source list ends.
    if (!range_in(h->sources_offset, h->sources_length, room) ||
        !range_in((int64_t)h->sources_offset + h->sources_length, h->datafiles_length, room))
        return "source list";
    if (h->module_count < 0)
        return "module count";
    // Packed files are addressed by offsets into the stored body, which mean nothing once that
    // body is compressed.
    if (h->body_compressed) {
        if (h->packed_length != 0)
            return "packed files in a compressed body";
    } else if (!range_in(h->packed_offset, h->packed_length, stored)) {
        return "packed files";
    }
    return NULL;
}

// True when a routine offset (0 none) falls inside a field of n bytes at at.
static bool inside_field(int64_t routine, int64_t at, int64_t n)
{
    // With at 16 and n 4, routines at 16 to 19 are inside and 20 is not.
    return routine != 0 && routine >= at && routine < at + n;
}

// Offsets of the code fixups' fields and the relocation slots, and the
// constant blocks' slots, all inside module memory.
static const char* lists_check(const ImageHeader* h, const char* body, int body_length)
{
    int64_t memory = h->memory_size;
    const PieceEntry* pieces = (const PieceEntry*)body;
    // Reading the first piece relies on image_body_check having proved that the piece table exists
    // and fits.
    int64_t code_length = pieces[0].length;
    int slot = h->pointer_width == 64 ? 8 : 4;
    const int32_t* relocs = (const int32_t*)(body + h->reloc_offset);
    for (int i = 0; i < h->reloc_count; i++) {
        int32_t v = relocs[i];
        // A run takes two entries: the low 31 bits count adjacent slots, and the next entry is the
        // offset of the first. With 8-byte slots, a count of 3 at offset 64 covers bytes 64 to 87.
        if (v & ZK_RELOC_RUN) {
            if (i + 1 >= h->reloc_count)
                return "relocation run";
            int64_t k = v & ZK_LOW31;
            if (!range_in(relocs[i + 1], k * slot, memory))
                return "relocation run";
            // Skips the offset entry, which would otherwise be read as a relocation of its own.
            i++;
        } else if (!range_in(v, slot, memory)) {
            return "relocation";
        } else if (inside_field(h->exit_offset, v, slot)) {
            return "exit routine";
        }
    }
    const int32_t* fixups = (const int32_t*)(body + h->fixup_offset);
    const char* code = body + h->code_offset;
    for (int i = 0; i < h->fixup_count; i++) {
        int32_t v = fixups[i];
        if (h->pointer_width == 64 && (v & ZK_FIXUP_ABSOLUTE))
            return "fixup";
        int64_t at = v & ZK_LOW31;
        if (!range_in(at, 4, code_length))
            return "fixup";
        int32_t content;
        // Copied rather than read through a pointer, since a field within code can lie at any
        // alignment.
        memcpy(&content, code + at, 4);
        // An inner-function field of a 64-bit image is the whole immediate.
        if (h->pointer_width == 64 && content >= 0 && !range_in(at, 8, code_length))
            return "fixup";
        // A patched field is an instruction's operand: no routine starts in it.
        if (inside_field(h->exit_offset, at, h->pointer_width == 64 && content >= 0 ? 8 : 4))
            return "exit routine";
    }
    int64_t at = h->constants_offset;
    // The blocks carry no count, so their start is tied to the end of the fixup list and a zero
    // word ends them.
    if (at != (int64_t)h->fixup_offset + (int64_t)h->fixup_count * ZK_LIST_ENTRY_SIZE)
        return "constant blocks";
    for (;;) {
        if (!range_in(at, 4, body_length))
            return "constant blocks";
        int32_t word;
        memcpy(&word, body + at, 4);
        if (word == 0)
            break;
        int32_t slot_offset;
        if (!range_in(at, ZK_CONSTANT_HEAD, body_length))
            return "constant blocks";
        memcpy(&slot_offset, body + at + 4, 4);
        int64_t n = word & ZK_LOW31;
        // The slot written for a block is three pointers wide: 24 bytes in a 64-bit image, 12
        // otherwise.
        if (!range_in(at + ZK_CONSTANT_HEAD, n, body_length) || !range_in(slot_offset, 3 * slot, memory))
            return "constant blocks";
        at += ZK_CONSTANT_HEAD + n;
    }
    return NULL;
}

// Enforces one gapless order: piece table, piece bytes, relocations, fixups, constant blocks. The
// order of tests matters, as each later one uses counts and offsets proved earlier.
const char* image_body_check(const ImageHeader* h, const char* body, int body_length)
{
    if (h->piece_count < 1 || !range_in(0, (int64_t)h->piece_count * ZK_PIECE_ENTRY_SIZE, body_length))
        return "piece table";
    if (h->code_offset != (int64_t)h->piece_count * ZK_PIECE_ENTRY_SIZE || h->code_offset > body_length)
        return "piece table";
    if (h->memory_size < 0)
        return "memory size";
    const PieceEntry* pieces = (const PieceEntry*)body;
    if (pieces[0].offset != 0)
        return "code piece";
    int64_t bytes = 0;
    for (int i = 0; i < h->piece_count; i++) {
        if (!range_in(pieces[i].offset, pieces[i].length, h->memory_size))
            return "piece";
        // The data ranges lie behind the code piece: none is written over the code.
        if (i > 0 && pieces[i].offset < pieces[0].length)
            return "piece";
        // Lengths are known to be non-negative here, so the sum only grows. Pieces of 100 and 20
        // bytes put the relocation list at code_offset + 120.
        bytes += pieces[i].length;
    }
    if (!range_in(h->code_offset, bytes, body_length))
        return "pieces past the body";
    if (h->exit_offset < 0 || (h->exit_offset != 0 && h->exit_offset >= pieces[0].length))
        return "exit routine";
    if (h->reloc_count < 0 || !range_in(h->reloc_offset, (int64_t)h->reloc_count * ZK_LIST_ENTRY_SIZE, body_length) ||
        h->reloc_offset != h->code_offset + bytes)
        return "relocation list";
    if (h->fixup_count < 0 || !range_in(h->fixup_offset, (int64_t)h->fixup_count * ZK_LIST_ENTRY_SIZE, body_length) ||
        h->fixup_offset != (int64_t)h->reloc_offset + (int64_t)h->reloc_count * ZK_LIST_ENTRY_SIZE)
        return "fixup list";
    if (!range_in(h->exports_offset, h->exports_length, body_length))
        return "export table";
    if (!range_in(h->imports_offset, h->imports_length, body_length))
        return "import blob";
    // A width of 16 passes too, and lists_check then uses 4-byte slots for it.
    if (h->pointer_width != 64 && h->pointer_width != 32 && h->pointer_width != 16)
        return "pointer width";
    return lists_check(h, body, body_length);
}

// Walks the module references in the source list and sets *first to the first one only after all
// have passed; it stays NULL on failure and when there are none. The list itself must already lie
// within the stored parts, as image_layout_check establishes.
const char* image_module_refs(const ImageHeader* h, const char* stored, int64_t room, const char** first)
{
    *first = NULL;
    if (h->module_count == 0)
        return NULL;
    const char* list = stored + h->sources_offset;
    int64_t limit = h->sources_length;
    int16_t n;
    if (limit < 2 || (memcpy(&n, list, 2), n < 0))
        return "module references";
    // The first record of the list is stepped over, and first_module_offset counts from its end:
    // with n 10 and an offset of 40, the references start 50 bytes past one record head.
    int64_t at = (int64_t)ZK_SOURCE_RECORD_HEAD + n + h->first_module_offset;
    for (int i = 0; i < h->module_count; i++) {
        int16_t len;
        if (!range_in(at, ZK_SOURCE_RECORD_HEAD, limit))
            return "module references";
        memcpy(&len, list + at, 2);
        // The length includes the terminating zero, so the shortest valid name is a lone zero byte
        // and a reader can treat it as a C string.
        if (len < 1 || !range_in(at, ZK_SOURCE_RECORD_HEAD + (int64_t)len, limit) ||
            list[at + ZK_SOURCE_RECORD_HEAD + len - 1] != 0)
            return "module references";
        int32_t image_offset, image_length;
        memcpy(&image_offset, list + at + ZK_MODULE_REF_IMAGE_OFFSET, 4);
        memcpy(&image_length, list + at + ZK_MODULE_REF_IMAGE_LENGTH, 4);
        // A length of 0 means that no image is embedded, and the offset is then ignored.
        if (image_length != 0 && !range_in(image_offset, image_length, room))
            return "embedded module";
        at += ZK_SOURCE_RECORD_HEAD + len;
    }
    *first = list + (ZK_SOURCE_RECORD_HEAD + n + h->first_module_offset);
    return NULL;
}
