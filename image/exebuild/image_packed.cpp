// The packed-file area of an image changed in place (a launcher copying the
// area of its build's launcher, or cutting its library's record out once it
// is loaded): the trailing lists and embedded module images behind the body
// move with the area's end, and every offset that counts past it follows.
// It needs only image_header.cpp and the C library, so a launcher can build
// both into itself.
#include <stdlib.h>
#include <string.h>

#include "zkimage.h"

static int32_t read32(const char* p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

// The header at offset when the image is whole and its body ends with the
// packed-file area uncompressed; else NULL.
static ImageHeader* packed_header(char* image, int length, int offset)
{
    if (!image || offset < 0 || (int64_t)offset + ZK_IMAGE_HEADER_SIZE > length)
        return NULL;
    ImageHeader* h = (ImageHeader*)(image + offset);
    if (memcmp(h->image_magic, ZK_IMAGE_MAGIC, ZK_IMAGE_MAGIC_LENGTH) != 0 || h->total_length != length ||
        h->body_compressed || h->packed_offset < 0 || h->packed_length < 0 ||
        (int64_t)h->packed_offset + h->packed_length != h->body_length || h->sources_offset != h->body_length)
        return NULL;
    if (image_layout_check(h, offset, length))
        return NULL;
    return h;
}

// Moves the embedded-image offsets of the module references by delta.
static void move_module_refs(ImageHeader* h, int length, int offset, int delta)
{
    const char* first = NULL;
    char* stored = (char*)h + ZK_IMAGE_HEADER_SIZE;
    if (image_module_refs(h, stored, (int64_t)length - offset - ZK_IMAGE_HEADER_SIZE, &first) || !first)
        return;
    char* r = (char*)first;
    for (int i = 0; i < h->module_count; i++) {
        int16_t n;
        memcpy(&n, r, 2);
        if (read32(r + ZK_MODULE_REF_IMAGE_LENGTH) != 0) {
            int32_t at = read32(r + ZK_MODULE_REF_IMAGE_OFFSET) + delta;
            memcpy(r + ZK_MODULE_REF_IMAGE_OFFSET, &at, 4);
        }
        r += ZK_SOURCE_RECORD_HEAD + n;
    }
}

// Makes room (delta > 0) or closes a gap (delta < 0) at the end of the
// packed-file area at position `at` of the buffer, moving what follows.
static bool shift_tail(char** image, int* length, int64_t at, int delta)
{
    int64_t n = (int64_t)*length + delta;
    if (n < 0 || n > INT32_MAX)
        return false;
    if (delta > 0) {
        char* grown = (char*)realloc(*image, (size_t)n);
        if (!grown)
            return false;
        *image = grown;
    }
    memmove(*image + at + delta, *image + at, (size_t)(*length - at));
    if (delta < 0) {
        char* shrunk = (char*)realloc(*image, (size_t)(n > 0 ? n : 1));
        if (shrunk)
            *image = shrunk;
    }
    *length = (int)n;
    return true;
}

static void header_follows(ImageHeader* h, int delta)
{
    h->packed_length += delta;
    h->body_length += delta;
    h->sources_offset += delta;
    h->total_length += delta;
}

bool image_set_packed_area(char** image, int* length, int offset, const char* area, int area_length)
{
    ImageHeader* h = packed_header(*image, *length, offset);
    if (!h || area_length < 0)
        return false;
    int delta = area_length - h->packed_length;
    int64_t area_at = (int64_t)offset + ZK_IMAGE_HEADER_SIZE + h->packed_offset;
    move_module_refs(h, *length, offset, delta);
    if (!shift_tail(image, length, area_at + h->packed_length, delta)) {
        move_module_refs((ImageHeader*)(*image + offset), *length, offset, -delta);
        return false;
    }
    h = (ImageHeader*)(*image + offset);
    if (area_length)
        memcpy(*image + area_at, area, (size_t)area_length);
    header_follows(h, delta);
    return true;
}

bool image_cut_packed_record(char** image, int* length, int offset)
{
    ImageHeader* h = packed_header(*image, *length, offset);
    if (!h || h->packed_length < 4)
        return false;
    int64_t area_at = (int64_t)offset + ZK_IMAGE_HEADER_SIZE + h->packed_offset;
    int32_t record = read32(*image + area_at);
    if (record <= 0 || record > h->packed_length)
        return false;
    move_module_refs(h, *length, offset, -record);
    memmove(*image + area_at, *image + area_at + record, (size_t)(*length - area_at - record));
    header_follows(h, -record);
    int n = *length - record;
    char* shrunk = (char*)realloc(*image, (size_t)(n > 0 ? n : 1));
    if (shrunk)
        *image = shrunk;
    *length = n;
    return true;
}
