// A small writer of compiled images for tests: code and data pieces, the
// relocation and fixup lists, constant blocks, a source list, an optional
// compressed body and an optional executable stub.
#ifndef ZK_TESTS_IMAGE_WRITER_H
#define ZK_TESTS_IMAGE_WRITER_H

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "zkimage.h"

typedef std::vector<uint8_t> Bytes;

struct TestPiece {
    int offset;
    Bytes bytes;
};

// A module reference: its record, and the image embedded behind the lists
// (none: the module is named only).
struct TestRef {
    std::string name;
    uint8_t flags;
    Bytes image;
};

struct TestImage {
    Bytes code;
    std::vector<TestPiece> data;      // initialised ranges, ascending offsets
    int memory_size = 0;              // 0: up to the end of the last piece
    std::vector<int32_t> relocs;
    std::vector<int32_t> fixups;
    Bytes constants;                  // records; the closing int 0 is added
    Bytes imports;
    Bytes exports;
    Bytes body_text;                  // a script image's body in place of pieces
    int exit_offset = 0;
    int entry_kind = ZK_ENTRY_MAIN;
    int run_mode = ZK_RUN_PLAIN;
    int entry_result = 0;
    int stack_size = ZK_IMAGE_DEFAULT_STACK;
    int cpu_code = ZK_BUILD_CPU;
    int pointer_width = ZK_BUILD_POINTER_WIDTH;
    bool compress = false;
    Bytes module_refs;                // raw module-reference records behind the directory record
    std::vector<TestRef> refs;        // or records built from these, after the raw ones
    int module_count = 0;
    int stub_length = 0;              // a PE stub ahead of the header
};

inline void put32(Bytes& b, int32_t v)
{
    for (int i = 0; i < 4; i++)
        b.push_back((uint8_t)(v >> (8 * i)));
}

inline void put16(Bytes& b, int16_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

inline void put_ptr(Bytes& b, uint64_t v)
{
    for (int i = 0; i < (int)sizeof(void*); i++)
        b.push_back((uint8_t)(v >> (8 * i)));
}

inline void set32(Bytes& b, size_t at, int32_t v)
{
    memcpy(&b[at], &v, 4);
}

// A record of the trailing source list: {short L; flags; 0; hash; int; int; time; name}.
inline Bytes source_record(const std::string& name, uint8_t flags, int32_t image_offset = 0, int32_t image_length = 0)
{
    Bytes r;
    put16(r, (int16_t)(name.size() + 1));
    r.push_back(flags);
    r.push_back(0);
    uint32_t folded = 0;
    for (unsigned char c : name)
        folded = folded * 33 + (c >= 'A' && c <= 'Z' ? c + 32 : c);
    put32(r, (int32_t)folded);
    put32(r, image_offset);
    put32(r, image_length);
    for (int i = 0; i < 8; i++)
        r.push_back(0);
    r.insert(r.end(), name.begin(), name.end());
    r.push_back(0);
    return r;
}

// A constant block record {length word; slot offset; bytes}.
inline Bytes constant_block(int32_t word, int32_t slot, const Bytes& bytes)
{
    Bytes r;
    put32(r, word);
    put32(r, slot);
    r.insert(r.end(), bytes.begin(), bytes.end());
    return r;
}

inline uint32_t name_hash(const std::string& name)
{
    uint32_t h = 0;
    for (unsigned char c : name)
        h = h * 33 + c;
    return h;
}

// An ImportRecord: {short R; short module; int reference offset; int hash; name}.
inline Bytes import_record(const std::string& name, int32_t ref_offset)
{
    Bytes r;
    put16(r, (int16_t)(name.size() + ZK_IMPORT_HEAD));
    put16(r, 0);
    put32(r, ref_offset);
    put32(r, (int32_t)name_hash(name));
    r.insert(r.end(), name.begin(), name.end());
    return r;
}

// An ExportEntry: {u16 E; hash; code offset; name}.
inline Bytes export_entry(const std::string& name, int32_t offset)
{
    Bytes r;
    put16(r, (int16_t)(name.size() + ZK_EXPORT_HEAD));
    put32(r, (int32_t)name_hash(name));
    put32(r, offset);
    r.insert(r.end(), name.begin(), name.end());
    return r;
}

inline Bytes build_image(const TestImage& t)
{
    Bytes body;
    ImageHeader h;
    memset(&h, 0, sizeof h);
    memcpy(h.image_magic, ZK_IMAGE_MAGIC, ZK_IMAGE_MAGIC_LENGTH);
    h.format_version = ZK_IMAGE_VERSION;
    h.body_offset = ZK_IMAGE_HEADER_SIZE;
    h.exit_offset = t.exit_offset;
    h.cpu_code = t.cpu_code;
    h.stack_size = t.stack_size;
    h.pointer_width = (uint8_t)t.pointer_width;
    h.entry_kind = (uint8_t)t.entry_kind;
    h.run_mode = (uint8_t)t.run_mode;
    h.entry_result = (uint8_t)t.entry_result;
    if (!t.body_text.empty()) {
        body = t.body_text;
        h.code_offset = h.packed_offset = (int32_t)body.size();
    } else {
        h.piece_count = 1 + (int)t.data.size();
        h.code_offset = 8 * h.piece_count;
        put32(body, 0);
        put32(body, (int32_t)t.code.size());
        int end = (int)t.code.size();
        for (auto& p : t.data) {
            put32(body, p.offset);
            put32(body, (int32_t)p.bytes.size());
            if (p.offset + (int)p.bytes.size() > end)
                end = p.offset + (int)p.bytes.size();
        }
        h.memory_size = t.memory_size ? t.memory_size : end;
        body.insert(body.end(), t.code.begin(), t.code.end());
        for (auto& p : t.data)
            body.insert(body.end(), p.bytes.begin(), p.bytes.end());
        h.reloc_offset = (int32_t)body.size();
        h.reloc_count = (int32_t)t.relocs.size();
        for (int32_t v : t.relocs)
            put32(body, v);
        h.fixup_offset = (int32_t)body.size();
        h.fixup_count = (int32_t)t.fixups.size();
        for (int32_t v : t.fixups)
            put32(body, v);
        h.constants_offset = (int32_t)body.size();
        body.insert(body.end(), t.constants.begin(), t.constants.end());
        put32(body, 0);
        if (!t.exports.empty()) {
            h.exports_offset = (int32_t)body.size();
            h.exports_length = (int32_t)t.exports.size();
            body.insert(body.end(), t.exports.begin(), t.exports.end());
        }
        h.imports_offset = (int32_t)body.size();
        h.imports_length = (int32_t)t.imports.size();
        body.insert(body.end(), t.imports.begin(), t.imports.end());
        h.packed_offset = (int32_t)body.size();
    }
    if (t.compress) {
        char* packed = NULL;
        int n = ZK_compress(&packed, (const char*)body.data(), (int)body.size());
        if (n > 0) {
            body.assign(packed, packed + n);
            h.body_compressed = 1;
        }
        free(packed);
    }
    h.body_length = (int32_t)body.size();
    // Trailing lists: the directory record, the module references, the short 0.
    Bytes sources;
    std::string dir = "c:/zk/";
    put16(sources, (int16_t)(dir.size() + 1));
    for (int i = 0; i < 22; i++)
        sources.push_back(0);
    sources.insert(sources.end(), dir.begin(), dir.end());
    sources.push_back(0);
    sources.insert(sources.end(), t.module_refs.begin(), t.module_refs.end());
    std::vector<size_t> ref_at;
    for (auto& r : t.refs) {
        ref_at.push_back(sources.size());
        Bytes rec = source_record(r.name, r.flags, 0, (int32_t)r.image.size());
        sources.insert(sources.end(), rec.begin(), rec.end());
    }
    put16(sources, 0);
    Bytes embedded;
    for (size_t i = 0; i < t.refs.size(); i++) {
        if (t.refs[i].image.empty())
            continue;
        set32(sources, ref_at[i] + ZK_MODULE_REF_IMAGE_OFFSET, (int32_t)(body.size() + sources.size() + embedded.size()));
        embedded.insert(embedded.end(), t.refs[i].image.begin(), t.refs[i].image.end());
    }
    h.sources_offset = h.body_length;
    h.sources_length = (int32_t)sources.size();
    h.module_count = t.module_count ? t.module_count : (int)t.refs.size();
    h.first_module_offset = 0;

    Bytes image((size_t)t.stub_length, 0);
    if (t.stub_length) {
        image[0] = 'M';
        image[1] = 'Z';
        image[2] = 0x90;
    }
    h.total_length = (int32_t)(t.stub_length + sizeof h + body.size() + sources.size() + embedded.size());
    const uint8_t* hp = (const uint8_t*)&h;
    image.insert(image.end(), hp, hp + sizeof h);
    image.insert(image.end(), body.begin(), body.end());
    image.insert(image.end(), sources.begin(), sources.end());
    image.insert(image.end(), embedded.begin(), embedded.end());
    return image;
}

// The header inside a built image.
inline ImageHeader* image_header_of(Bytes& image, int stub_length = 0)
{
    return (ImageHeader*)&image[stub_length];
}

#endif
