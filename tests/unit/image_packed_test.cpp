// The packed-file area changed in place: the source list, the data-file
// list and the embedded module images behind the body move with it, so the
// image stays whole and its module references find their images.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include "image_writer.h"

namespace {

// A packed-file record: {length; hash; short name length; short 0; byte 0; 7 bytes; length; time; name; data}.
Bytes packed_record(const std::string& name, const std::string& data)
{
    // Fields are appended in order, so each offset follows from the sizes before it. No padding is
    // added at the end, which lets records be joined simply by appending one to another.
    Bytes r;
    // The fixed 33 bytes are a 32-byte head and the zero behind the name. For "data.txt" with
    // "hello" the total is 33 + 8 + 5 = 46.
    int32_t total = 33 + (int32_t)name.size() + (int32_t)data.size();
    put32(r, total);
    put32(r, 0);
    put16(r, (int16_t)name.size());
    put16(r, 0);
    // These fill bytes 12 to 19, which puts the data length at offset 20.
    for (int i = 0; i < 8; i++)
        r.push_back(0);
    put32(r, (int32_t)data.size());
    // These fill bytes 24 to 31, so that the name starts at offset 32.
    for (int i = 0; i < 8; i++)
        r.push_back(0);
    r.insert(r.end(), name.begin(), name.end());
    r.push_back(0);
    r.insert(r.end(), data.begin(), data.end());
    return r;
}

TestImage image_with_module()
{
    // The dependency is built first and stored whole inside the reference, so the outer image
    // carries a complete second image. The code bytes are x86 return instructions used as filler:
    // these tests inspect the images and never run them.
    TestImage dep;
    dep.code = Bytes(16, 0xC3);
    dep.exports = export_entry("twice", 0);
    TestImage t;
    t.code = Bytes(32, 0xC3);
    t.refs.push_back({ "lib/dep.c", ZK_SOURCE_ENTERED_TWICE, build_image(dep) });
    return t;
}

// The image is whole and its embedded module is where its reference says.
void expect_whole(char* image, int length, const char* what)
{
    // The result is the offset at which the header was found, so 0 means an image at the very
    // start and a negative value means none.
    EXPECT_EQ(ZK_check_exehead(image, length), 0) << what;
    const ImageHeader* h = ZK_get_exe_head(image, length, NULL);
    ASSERT_NE(h, nullptr) << what;
    EXPECT_EQ(image_layout_check(h, 0, length), nullptr) << what;
    const char* first = NULL;
    // Offsets in the header and in the module references count from the first byte behind the
    // header, not from the start of the image.
    const char* stored = image + ZK_IMAGE_HEADER_SIZE;
    ASSERT_EQ(image_module_refs(h, stored, length - ZK_IMAGE_HEADER_SIZE, &first), nullptr) << what;
    ASSERT_NE(first, nullptr) << what;
    EXPECT_STREQ(first + ZK_SOURCE_RECORD_HEAD, "lib/dep.c") << what;
    int32_t at, n;
    // The two fields are copied out with memcpy because a record that follows names of varying
    // length need not be aligned.
    memcpy(&at, first + ZK_MODULE_REF_IMAGE_OFFSET, 4);
    memcpy(&n, first + ZK_MODULE_REF_IMAGE_LENGTH, 4);
    ASSERT_GT(n, 0) << what;
    EXPECT_EQ(ZK_check_exehead(stored + at, n), 0) << what << ": the embedded image moved with its reference";
}

}  // namespace

TEST(ImagePacked, AreaReplacedAndRecordCutKeepTheImageWhole)
{
    Bytes built = build_image(image_with_module());
    int length = (int)built.size();
    // The image lives in a malloc block because the packed-area calls take the pointer's address
    // and the test releases whatever block it ends up with by free.
    char* image = (char*)malloc(built.size());
    memcpy(image, built.data(), built.size());
    expect_whole(image, length, "as built");

    Bytes area = packed_record("zkapi64.dll", std::string(40, 'L'));
    Bytes second = packed_record("data.txt", "hello");
    area.insert(area.end(), second.begin(), second.end());
    int before = length;
    ASSERT_TRUE(image_set_packed_area(&image, &length, 0, (const char*)area.data(), (int)area.size()));
    // The image grows by exactly the area's size, here 84 + 46 = 130 bytes, with no padding added.
    EXPECT_EQ(length, before + (int)area.size());
    const ImageHeader* h = (const ImageHeader*)image;
    EXPECT_EQ(h->packed_length, (int)area.size());
    // The packed area is the last part of the body, so the body length has to grow with it.
    EXPECT_EQ(h->body_length, h->packed_offset + h->packed_length);
    EXPECT_EQ(memcmp(image + ZK_IMAGE_HEADER_SIZE + h->packed_offset, area.data(), area.size()), 0);
    expect_whole(image, length, "area set");

    ASSERT_TRUE(image_cut_packed_record(&image, &length, 0));
    // The header pointer is fetched again after each change, since the old one may point into a
    // replaced buffer.
    h = (const ImageHeader*)image;
    // Only the first record, 84 bytes long, is cut; the 46 bytes of the second move to the start
    // of the area.
    EXPECT_EQ(h->packed_length, (int)second.size());
    EXPECT_EQ(memcmp(image + ZK_IMAGE_HEADER_SIZE + h->packed_offset, second.data(), second.size()), 0);
    expect_whole(image, length, "record cut");

    // A null area of length 0 removes what is left. The comparison with the built bytes then
    // covers the header fields too, not just the lists.
    ASSERT_TRUE(image_set_packed_area(&image, &length, 0, NULL, 0));
    EXPECT_EQ(length, before);
    EXPECT_EQ(memcmp(image, built.data(), built.size()), 0) << "back to the image as built";
    free(image);
}

TEST(ImagePacked, DamagedOrCompressedImagesAreLeftAlone)
{
    TestImage t = image_with_module();
    t.compress = true;
    Bytes packed = build_image(t);
    Bytes area = packed_record("x", "y");
    Bytes plain = build_image(image_with_module());
    Bytes short_total = plain;
    // The header is edited in the finished bytes, so the stored total is one less than the buffer
    // while all else stays sound.
    image_header_of(short_total)->total_length--;
    const struct {
        const char* what;
        Bytes image;
    } cases[] = {{"compressed body", packed}, {"wrong total length", short_total}};
    // Each case gets its own heap copy. Both calls have to refuse it and leave the length and
    // every byte as they were.
    for (auto& c : cases) {
        int length = (int)c.image.size();
        char* image = (char*)malloc(c.image.size());
        memcpy(image, c.image.data(), c.image.size());
        EXPECT_FALSE(image_set_packed_area(&image, &length, 0, (const char*)area.data(), (int)area.size())) << c.what;
        EXPECT_FALSE(image_cut_packed_record(&image, &length, 0)) << c.what;
        EXPECT_EQ(length, (int)c.image.size()) << c.what;
        EXPECT_EQ(memcmp(image, c.image.data(), c.image.size()), 0) << c.what;
        free(image);
    }
    // No area, or a record longer than the area: nothing to cut.
    int length = (int)plain.size();
    char* image = (char*)malloc(plain.size());
    memcpy(image, plain.data(), plain.size());
    EXPECT_FALSE(image_cut_packed_record(&image, &length, 0));
    ASSERT_TRUE(image_set_packed_area(&image, &length, 0, (const char*)area.data(), (int)area.size()));
    // A record begins with its own length. The real one is 33 + 1 + 1 = 35, and overwriting it
    // with 1048576 makes the record claim far more than the area holds.
    int32_t huge = 1 << 20;
    memcpy(image + ZK_IMAGE_HEADER_SIZE + ((ImageHeader*)image)->packed_offset, &huge, 4);
    EXPECT_FALSE(image_cut_packed_record(&image, &length, 0));
    free(image);
}
