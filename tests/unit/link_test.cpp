// The link step and the image writer on generator output made by hand: the
// layout of the code piece, the data fixups, the relocation list and its runs,
// bare blocks at a base of their own, the export table, and images that run.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "zklink.h"
#include "zkpreprocess.h"
#include "image_writer.h"
#include "run_environment.h"

namespace {

const int PS = (int)sizeof(void*);

// What the test's generator double hands the link step.
struct FakeOutput {
    Bytes code;
    std::vector<int32_t> code_positions;   // per function record
    std::vector<int32_t> fixups, relocs, data_refs, code_refs;
};
FakeOutput g_out;

void fake_gen_unit(CompileContext* ctx, ZkStartupBuildFn, ByteBuffer* code, void*)
{
    code->data = (char*)malloc(g_out.code.size() + 1);
    memcpy(code->data, g_out.code.data(), g_out.code.size());
    code->length = code->capacity = (int32_t)g_out.code.size();
    ctx->code_records = (CodeSummary*)calloc(ctx->function_record_count + 1, sizeof(CodeSummary));
    for (int i = 0; i < ctx->function_record_count; i++) {
        ctx->code_records[i].code_position = g_out.code_positions[i];
        ctx->code_records[i].listing = -1;
    }
    ctx->code_record_count = ctx->function_record_count;
    auto fill = [](ZkIntList& l, const std::vector<int32_t>& v) {
        l.data = (int32_t*)malloc(4 * (v.size() + 1));
        memcpy(l.data, v.data(), 4 * v.size());
        l.count = l.capacity = (int32_t)v.size();
    };
    fill(ctx->fixup_list, g_out.fixups);
    fill(ctx->reloc_list, g_out.relocs);
    fill(ctx->data_ref_list, g_out.data_refs);
    fill(ctx->code_ref_list, g_out.code_refs);
}

// A compile context as the front end leaves it before the link step.
struct Unit {
    CompileContext* ctx;
    std::vector<FunctionRecord> records;

    explicit Unit(int64_t code_base = ZK_BASE_STATE)
    {
        ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
        ctx->root = ctx;
        ctx->settings.target_cpu = ZK_BUILD_CPU;
        ctx->settings.bit_width = (uint8_t)ZK_BUILD_POINTER_WIDTH;
        ctx->target.pointer_size = PS;
        ctx->code_alignment = 16;
        ctx->stack_size = ZK_IMAGE_DEFAULT_STACK;
        ctx->symbol_store_length = ctx->symbol_store_capacity = ZK_STORE_START;
        ctx->name_hash = ZK_hashInit(ZK_HASH_DEFAULT_BUCKETS);
        set_code_base_option(ctx, code_base);
        zk_gen_unit_hook = fake_gen_unit;
        g_out = FakeOutput();
    }
    ~Unit()
    {
        zk_gen_unit_hook = NULL;
        ZK_compile_end(ctx, ZK_END_FREE);
        free(ctx->message_text);
        free(ctx->import_items);
        free(ctx);
    }
    int32_t symbol(const char* name, uint32_t flags)
    {
        int id = ZK_hashAddA(&ctx->name_hash, name, (int)strlen(name));
        int32_t s = ZK_compile_create_variable(ctx, id, 0, 0, 0);
        zk_sym(ctx, s)->flags = flags;
        return s;
    }
    void function(int32_t ir_start, int32_t s)
    {
        FunctionRecord f;
        memset(&f, 0, sizeof f);
        f.ir_start = ir_start;
        f.function = s;
        records.push_back(f);
    }
    void constants(const char* text, int n)
    {
        ctx->constant_area = (char*)malloc((size_t)n);
        memcpy(ctx->constant_area, text, (size_t)n);
        ctx->constant_area_used = ctx->constant_area_capacity = n;
    }
    // One initialised range per entry {offset, length}, data zeroed.
    void data(std::vector<InitRange> ranges, int static_size)
    {
        int total = 0;
        for (auto& r : ranges)
            total += r.length;
        ctx->init_data = (char*)calloc(1, (size_t)total + 1);
        ctx->init_data_length = total;
        ctx->init_ranges = (InitRange*)malloc(sizeof(InitRange) * (ranges.size() + 1));
        memcpy(ctx->init_ranges, ranges.data(), sizeof(InitRange) * ranges.size());
        ctx->init_range_count = (int32_t)ranges.size();
        ctx->static_data_size = static_size;
    }
    void fixups(std::vector<DataFixup> f)
    {
        ctx->data_fixups = (DataFixup*)malloc(sizeof(DataFixup) * (f.size() + 1));
        memcpy(ctx->data_fixups, f.data(), sizeof(DataFixup) * f.size());
        ctx->data_fixup_count = (int32_t)f.size();
    }
    void link()
    {
        ctx->function_records = (FunctionRecord*)calloc(records.size() + 1, sizeof(FunctionRecord));
        memcpy(ctx->function_records, records.data(), sizeof(FunctionRecord) * records.size());
        ctx->function_record_count = ctx->function_record_capacity = (int32_t)records.size();
        finish_compile_link(ctx);
    }
    char* image(int entry_kind, int* length, bool module = true)
    {
        CompileOptions request;
        memset(&request, 0, sizeof request);
        request.module_image = module ? 1 : 0;
        return image_build(ctx, &request, entry_kind, 0, 0, length);
    }
    std::vector<int32_t> relocs() const
    {
        return std::vector<int32_t>(ctx->reloc_list.data, ctx->reloc_list.data + ctx->reloc_list.count);
    }
};

int64_t slot_value(const char* p, int width)
{
    if (width == 8) {
        int64_t v;
        memcpy(&v, p, 8);
        return v;
    }
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

// Code of n filler bytes with a pointer-sized field at each given position holding its value.
Bytes code_with_fields(int n, std::vector<std::pair<int, int64_t>> fields)
{
    Bytes c((size_t)n, 0x90);
    for (auto& f : fields)
        memcpy(&c[(size_t)f.first], &f.second, (size_t)PS);
    return c;
}

}  // namespace

// Padding, constants, the three data fixup kinds and the order of the relocation list.
TEST(LinkLayout, CodePieceFixupsAndRelocationOrder)
{
    Unit t;
    int32_t f0 = t.symbol("main", ZK_SF_FUNCTION | ZK_SF_DEFINED), f1 = t.symbol("twice", ZK_SF_FUNCTION);
    t.function(0, f0);
    t.function(200, f1);
    t.constants("abc", 4);
    t.data({{0, 3 * PS}}, 4 * PS);
    t.fixups({{0, PS, 0, 0}, {(uint32_t)PS | ZK_DFIX_FUNCTION, PS, 200, 0}, {(uint32_t)(2 * PS) | ZK_DFIX_DATA, PS, 8, 0}});
    memcpy(t.ctx->init_data, "\x02\0\0\0", 4);   // two bytes into the constants
    g_out.code = code_with_fields(37, {{2, 4 + 8}, {12, 30}, {22, 0x1234}});
    g_out.code_positions = {0, 30};
    g_out.data_refs = {2};
    g_out.code_refs = {12};
    g_out.relocs = {22};   // the generator's own entry
    t.link();
    ASSERT_EQ(t.ctx->error_count, 0u);
    const int u = 44;      // 37 code bytes padded so that code and 4 constant bytes end at 48
    EXPECT_EQ(t.ctx->code.length, u);
    EXPECT_EQ(memcmp(t.ctx->code.data + u, "abc", 4), 0);
    for (int i = 37; i < u; i++)
        EXPECT_EQ(t.ctx->code.data[i], 0) << i;
    EXPECT_EQ(slot_value(t.ctx->code.data + 2, PS), u + 4 + 8);   // data address from the code base
    EXPECT_EQ(slot_value(t.ctx->code.data + 12, PS), 30);         // code offsets stay as they are
    EXPECT_EQ(slot_value(t.ctx->init_data, 4), u + 2);
    EXPECT_EQ(slot_value(t.ctx->init_data + PS, 4), 30);
    EXPECT_EQ(slot_value(t.ctx->init_data + 2 * PS, 4), 8 + u + 4);
    int first_slot = u + 4;
    std::vector<int32_t> want = {22, 2, 12, (int32_t)(ZK_RELOC_RUN | 3), first_slot};
    EXPECT_EQ(t.relocs(), want);
}

// Consecutive pointer slots: three or more in one range make a run, fewer or across ranges do not.
TEST(LinkLayout, DataRelocationRuns)
{
    struct Case {
        const char* name;
        std::vector<InitRange> ranges;
        std::vector<int> slots;          // positions in the initialised bytes, in pointer sizes
        std::vector<int32_t> want;       // in pointer sizes from the static data's start; -k: run of k
    } cases[] = {
        {"two slots are two entries", {{0, 4 * PS}}, {0, 1}, {0, 1}},
        {"three slots are one run", {{0, 4 * PS}}, {0, 1, 2}, {-3, 0}},
        {"a gap breaks the run", {{0, 6 * PS}}, {0, 1, 3, 4, 5}, {0, 1, -3, 3}},
        {"a range border breaks the run", {{0, 2 * PS}, {8 * PS, 2 * PS}}, {0, 1, 2, 3}, {0, 1, 8, 9}},
        {"a run in a later range", {{0, PS}, {4 * PS, 3 * PS}}, {0, 1, 2, 3}, {0, -3, 4}},
    };
    for (const Case& c : cases) {
        Unit t;
        t.function(0, t.symbol("main", ZK_SF_FUNCTION));
        t.data(c.ranges, 16 * PS);
        std::vector<DataFixup> f;
        for (int s : c.slots)
            f.push_back({(uint32_t)(s * PS) | ZK_DFIX_DATA, PS, 0, 0});
        t.fixups(f);
        g_out.code = Bytes(16, 0xC3);
        g_out.code_positions = {0};
        t.link();
        std::vector<int32_t> want;
        for (int32_t w : c.want)
            want.push_back(w < 0 ? (int32_t)(ZK_RELOC_RUN | -w) : 16 + w * PS);
        EXPECT_EQ(t.relocs(), want) << c.name;
    }
}

// A code base of its own: every address is absolute in the bare block, which has no header.
TEST(LinkLayout, BareBlockAtOwnBase)
{
    const int64_t base = 0x400000;
    Unit t(base);
    t.function(0, t.symbol("main", ZK_SF_FUNCTION));
    t.function(64, t.symbol("twice", ZK_SF_FUNCTION));
    t.data({{PS, 2 * PS}}, 4 * PS);
    t.fixups({{0, PS, 0, 0}, {(uint32_t)PS | ZK_DFIX_FUNCTION, PS, 64, 0}});
    g_out.code = code_with_fields(32, {{4, 2 * PS}, {16, 20}});
    g_out.code_positions = {0, 20};
    g_out.data_refs = {4};
    g_out.code_refs = {16};
    t.link();
    ASSERT_EQ(t.ctx->error_count, 0u);
    int n = 0;
    char* block = t.image(ZK_ENTRY_MAIN, &n, false);
    ASSERT_TRUE(block);
    const int u = 32;
    EXPECT_EQ(n, u + 4 * PS);
    EXPECT_EQ(slot_value(block + 4, PS), (int64_t)(base + u + 2 * PS));
    EXPECT_EQ(slot_value(block + 16, PS), (int64_t)(base + 20));
    EXPECT_EQ(slot_value(block + u + PS, 4), (int32_t)(base + u));        // the range sits at its offset
    EXPECT_EQ(slot_value(block + u + 2 * PS, 4), (int32_t)(base + 20));
    EXPECT_EQ(slot_value(block + u, PS), 0);                               // uncovered data stays zero
    EXPECT_EQ(ZK_check_exehead(block, n), -1);   // no header
    free(block);
}

// Damaged generator output: a data fixup outside the initialised bytes is reported, not written.
TEST(LinkLayout, DataFixupOutsideTheDataIsReported)
{
    Unit t;
    t.ctx->settings.compile_mode = ZK_MODE_QUIET;
    t.function(0, t.symbol("main", ZK_SF_FUNCTION));
    t.data({{0, PS}}, PS);
    t.fixups({{(uint32_t)(64 * PS) | ZK_DFIX_DATA, PS, 0, 0}});
    g_out.code = Bytes(4, 0xC3);
    g_out.code_positions = {0};
    t.link();
    EXPECT_EQ(t.ctx->error_count, 1u);
}

// A data slot that points to a function without code would point in front
// of the image: message 4901, for a function never generated and for an id
// that names no function.
TEST(LinkLayout, DataPointerToAFunctionWithoutCodeIsReported)
{
    const struct {
        const char* what;
        int32_t id;
        std::vector<int32_t> positions;
    } cases[] = {
        {"never generated", 64, {0, -1}},
        {"no such function", 200, {0, 8}},
    };
    for (auto& c : cases) {
        Unit t;
        t.ctx->settings.compile_mode = ZK_MODE_QUIET;
        t.function(0, t.symbol("main", ZK_SF_FUNCTION));
        t.function(64, t.symbol("unused", ZK_SF_FUNCTION));
        t.data({{0, PS}}, PS);
        t.fixups({{ZK_DFIX_FUNCTION, PS, c.id, 0}});
        g_out.code = Bytes(16, 0xC3);
        g_out.code_positions = c.positions;
        t.link();
        EXPECT_EQ(t.ctx->error_count, 1u) << c.what;
        EXPECT_NE(std::string(t.ctx->message_text ? t.ctx->message_text : "").find("C4901"), std::string::npos)
            << c.what;
    }
}

// ARM code holds data addresses in the immediates of four instruction
// words; the link step adds the end of the code there, word by word.
TEST(LinkLayout, ArmImmediatesGetTheEndOfTheCode)
{
    Unit t;
    t.ctx->settings.target_cpu = ZK_CPU_ARM;
    t.function(0, t.symbol("main", ZK_SF_FUNCTION));
    const uint64_t value = 0x0000123400005678ull;
    Bytes code(32, 0);
    for (int k = 0; k < 4; k++) {
        uint32_t w = 0xD2800000u | (uint32_t)k << 21 | (uint32_t)((value >> (16 * k)) & 0xFFFF) << 5;
        if (k == 0)
            w &= 0x7FFFFFFFu;
        memcpy(&code[4 * k], &w, 4);
    }
    uint32_t marked = 0x80000000u | 0x1234u << 5;
    memcpy(&code[16], &marked, 4);
    g_out.code = code;
    g_out.code_positions = {0};
    g_out.data_refs = {0, 16};
    t.link();
    ASSERT_EQ(t.ctx->error_count, 0u);
    const char* c = t.ctx->code.data;
    uint64_t v = 0;
    for (int k = 0; k < 4; k++) {
        uint32_t w;
        memcpy(&w, c + 4 * k, 4);
        v |= (uint64_t)((w >> 5) & 0xFFFF) << (16 * k);
        EXPECT_EQ(w & ~(0xFFFFu << 5), (0xD2800000u | (uint32_t)k << 21) & (k == 0 ? 0x7FFFFFFFu : ~0u))
            << "the other bits of word " << k << " stay";
    }
    EXPECT_EQ(v, value + 32);
    uint32_t w16;
    memcpy(&w16, c + 16, 4);
    EXPECT_EQ(w16, marked) << "a group whose first word has bit 31 set is left";
}

// Constant blocks: the length word's bit 31 marks a file name and is no part
// of the length, in the image's size as in its bytes; a library loaded by
// handle has no block.
TEST(LinkImage, ConstantBlocksMaskTheirFlag)
{
    Unit t;
    t.function(0, t.symbol("main", ZK_SF_FUNCTION));
    t.data({{0, PS}}, 8 * PS);
    g_out.code = Bytes(16, 0xC3);
    g_out.code_positions = {0};
    static const char name[] = "lib.dll";
    ImportItem* items = (ImportItem*)calloc(8, sizeof(ImportItem));
    char* text = (char*)malloc(sizeof name);
    memcpy(text, name, sizeof name);
    items[0] = {ZK_IMPORT_BY_HANDLE, 0, NULL};
    items[1] = {ZK_IMPORT_BY_HANDLE | (uint32_t)sizeof name, 2 * PS, text};
    t.ctx->import_items = items;
    t.ctx->import_item_count = 2;
    t.link();
    ASSERT_EQ(t.ctx->error_count, 0u);
    int n = 0;
    char* image = t.image(ZK_ENTRY_MAIN, &n);
    ASSERT_NE(image, nullptr) << "sized from the masked length";
    const ImageHeader* h = (const ImageHeader*)image;
    const char* block = image + ZK_IMAGE_HEADER_SIZE + h->constants_offset;
    int32_t word, slot, end;
    memcpy(&word, block, 4);
    memcpy(&slot, block + 4, 4);
    EXPECT_EQ((uint32_t)word, ZK_IMPORT_BY_HANDLE | (uint32_t)sizeof name);
    EXPECT_EQ(slot, 16 + 2 * PS) << "a code offset after the link step";
    EXPECT_STREQ(block + 8, name);
    memcpy(&end, block + 8 + sizeof name, 4);
    EXPECT_EQ(end, 0) << "one block, then the closing 0";
    EXPECT_EQ(h->imports_offset, h->constants_offset + 8 + (int)sizeof name + 4);
    EXPECT_EQ(h->total_length, n);
    free(image);
}

TEST(LinkImage, HeaderPiecesAndTrailingLists)
{
    Unit t;
    t.function(0, t.symbol("main", ZK_SF_FUNCTION));
    t.constants("xy", 3);
    t.data({{0, PS}}, 2 * PS);
    t.fixups({{0, PS, 0, 0}});
    g_out.code = Bytes(10, 0xC3);
    g_out.code_positions = {0};
    g_out.fixups = {2};
    t.link();
    int n = 0;
    char* image = t.image(ZK_ENTRY_MAIN, &n);
    ASSERT_TRUE(image);
    const ImageHeader* h = (const ImageHeader*)image;
    EXPECT_EQ(ZK_check_exehead(image, n), 0);
    EXPECT_EQ(h->total_length, n);
    EXPECT_EQ(h->piece_count, 2);
    EXPECT_EQ(h->code_offset, 16);
    EXPECT_EQ(h->memory_size, 16 + 2 * PS);
    EXPECT_EQ(h->fixup_count, 1);
    EXPECT_EQ(h->reloc_count, 1);
    EXPECT_EQ(h->cpu_code, ZK_BUILD_CPU);
    EXPECT_EQ(h->pointer_width, ZK_BUILD_POINTER_WIDTH);
    EXPECT_EQ(h->entry_kind, ZK_ENTRY_MAIN);
    EXPECT_EQ(h->stack_size, ZK_IMAGE_DEFAULT_STACK);
    EXPECT_EQ(h->exports_offset, 0);
    EXPECT_EQ(h->imports_offset, h->packed_offset);
    EXPECT_EQ(h->packed_offset, h->body_length);
    const char* body = image + ZK_IMAGE_HEADER_SIZE;
    const PieceEntry* pieces = (const PieceEntry*)body;
    EXPECT_EQ(pieces[0].offset, 0);
    EXPECT_EQ(pieces[0].length, 16);
    EXPECT_EQ(pieces[1].offset, 16);              // ranges count from the code base
    EXPECT_EQ(pieces[1].length, PS);
    EXPECT_EQ(memcmp(body + h->code_offset + 10, "\0\0\0xy", 6), 0);
    EXPECT_EQ(slot_value(body + h->constants_offset, 4), 0);   // no constant blocks: the closing 0
    EXPECT_EQ(h->constants_offset + 4, h->imports_offset);
    std::string dir = ZK_path();
    const char* src = body + h->sources_offset;
    EXPECT_EQ(slot_value(src, 4) & 0xFFFF, (int)dir.size() + 1);
    EXPECT_EQ(std::string(src + ZK_SOURCE_RECORD_HEAD), dir);
    EXPECT_EQ(h->sources_length, ZK_SOURCE_RECORD_HEAD + (int)dir.size() + 1 + 2);
    EXPECT_EQ(image_layout_check(h, 0, n), nullptr);
    free(image);
}

// A load of the data library source that publishes nothing.
static void* nothing_published(CompileContext*, int, const void*, int, void**, int)
{
    return NULL;
}

// Links a one-function executable with the data library source's load replaced by
// `load`: no image, and message 4912.
static void expect_no_stub(ZkModuleLoadFn load)
{
    zk_module_load_hook = load;
    Unit t;
    t.ctx->settings.compile_mode = ZK_MODE_QUIET;
    t.function(0, t.symbol("main", ZK_SF_FUNCTION));
    g_out.code = Bytes(4, 0xC3);
    g_out.code_positions = {0};
    t.link();
    int n = 5;
    EXPECT_EQ(t.image(ZK_ENTRY_MAIN, &n, false), nullptr);
    zk_module_load_hook = NULL;
    EXPECT_EQ(n, 0);
    ASSERT_TRUE(t.ctx->message_text);
    EXPECT_NE(std::string(t.ctx->message_text).find("4912"), std::string::npos);
}

// An executable needs its launcher stub: without the stub data there is message 4912 and no image.
TEST(LinkImage, MissingStubGivesMessageAndNoImage)
{
    expect_no_stub(nothing_published);
}

// A stub cut short (a damaged zkd.exp behind the data source) would leave an
// executable with zeros for its launcher code: it is refused as a missing one.
static int short_stub(int, char** data)
{
    static char bytes[64] = {'M', 'Z'};
    *data = bytes;
    return (int)sizeof bytes;
}

static void* short_stub_published(CompileContext*, int, const void*, int, void** out, int)
{
    *out = (void*)short_stub;
    void* module = ZK_execAlloc(256);  // released as a module is
    memset(module, 0, 256);
    return module;
}

TEST(LinkImage, ShortStubGivesMessageAndNoImage)
{
    expect_no_stub(short_stub_published);
}

TEST(LinkImage, NoEntryGivesMessageAndNoImage)
{
    Unit t;
    t.ctx->settings.compile_mode = ZK_MODE_QUIET;
    t.function(0, t.symbol("f", ZK_SF_FUNCTION));
    g_out.code = Bytes(4, 0xC3);
    g_out.code_positions = {0};
    t.link();
    int n = 5;
    EXPECT_EQ(t.image(ZK_ENTRY_NONE, &n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(t.ctx->error_count, 1u);
    ASSERT_TRUE(t.ctx->message_text);
    EXPECT_NE(std::string(t.ctx->message_text).find("4908"), std::string::npos);
}

// Exported: namespace-scope, named, neither static nor inline; functions give their code position.
TEST(LinkImage, ExportTableOfALibraryCompile)
{
    Unit t;
    t.ctx->settings.library_compile = 1;
    t.function(0, t.symbol("main", ZK_SF_FUNCTION));
    t.function(40, t.symbol("twice", ZK_SF_FUNCTION));
    t.function(80, t.symbol("hidden", ZK_SF_FUNCTION | ZK_SF_STATIC));
    t.function(90, t.symbol("quick", ZK_SF_FUNCTION | ZK_SF_INLINE));
    int32_t member = t.symbol("member", ZK_SF_FUNCTION);
    zk_sym(t.ctx, member)->owner = ZK_STORE_START;
    t.function(95, member);
    g_out.code = Bytes(32, 0xC3);
    g_out.code_positions = {0, 16, 20, 24, 28};
    t.link();
    int n = 0;
    char* image = t.image(ZK_ENTRY_MAIN, &n);
    ASSERT_TRUE(image);
    const ImageHeader* h = (const ImageHeader*)image;
    Bytes want = export_entry("main", 0);
    Bytes second = export_entry("twice", 16);
    want.insert(want.end(), second.begin(), second.end());
    ASSERT_EQ(h->exports_length, (int)want.size());
    EXPECT_EQ(memcmp(image + ZK_IMAGE_HEADER_SIZE + h->exports_offset, want.data(), want.size()), 0);
    EXPECT_EQ(h->imports_offset, h->exports_offset + h->exports_length);
    free(image);
}

TEST(LinkImage, CodePositionOfAFunction)
{
    Unit t;
    t.function(0, t.symbol("main", ZK_SF_FUNCTION));
    t.function(50, t.symbol("g", ZK_SF_FUNCTION));
    g_out.code = Bytes(16, 0xC3);
    g_out.code_positions = {0, 8};
    t.link();
    EXPECT_EQ(ZK_compile_get_asmcode_pos_frvmcode(t.ctx, 50), 8);
    EXPECT_EQ(ZK_compile_get_asmcode_pos_frvmcode(t.ctx, 51), -1);
}

namespace {

// What the program below leaves in the caller's record.
struct Results {
    int32_t twice_21;        // through the function pointer in the static data
    int32_t twice_5;         // through a code address in the code
    const char* cpu_name;    // an inner function through the FixupList
    int32_t text;            // the constant text, through a data pointer
    int32_t text_again;      // the same, through a data pointer to that pointer
};

void put64(Bytes& b, int64_t v)
{
    for (int i = 0; i < 8; i++)
        b.push_back((uint8_t)(v >> (8 * i)));
}

}  // namespace

// Two functions, an inner-function call, data and code references and data
// pointers of the three kinds, linked, written as an image and run.
TEST(LinkRun, LinkedImageRuns)
{
#if !defined(_WIN64)
    GTEST_SKIP() << "the test program is x86-64 code";
#else
  for (int compress = 0; compress < 2; compress++) {
    SCOPED_TRACE(compress ? "compressed body" : "plain body");
    Unit t;
    t.ctx->settings.library_compile = 1;
    t.ctx->settings.compress = (uint8_t)compress;
    t.function(0, t.symbol("main", ZK_SF_FUNCTION));
    t.function(300, t.symbol("twice", ZK_SF_FUNCTION));
    t.constants("abc", 4);
    t.data({{0, 24}}, 32);
    t.fixups({{0, 8, 0, 0}, {8 | ZK_DFIX_FUNCTION, 8, 300, 0}, {16 | ZK_DFIX_DATA, 8, 0, 0}});
    const int h = 4;
    Bytes c = {0x53, 0x48, 0x89, 0xCB, 0x48, 0x83, 0xEC, 0x20};   // push rbx; mov rbx, rcx; sub rsp, 32
    c.insert(c.end(), {0xB9, 0x04, 0x00, 0x00, 0x00, 0x48, 0xB8});  // mov ecx, 4; mov rax, imm64
    g_out.fixups.push_back((int32_t)c.size());
    put32(c, ZK_INNER_ID_BASE + 20);                               // ZK_cpuName
    put32(c, 0);
    c.insert(c.end(), {0xFF, 0xD0, 0x48, 0x89, 0x43, 0x08});       // call rax; mov [rbx+8], rax
    c.insert(c.end(), {0x48, 0xB8});
    g_out.data_refs.push_back((int32_t)c.size());
    put64(c, h + 0);
    c.insert(c.end(), {0x48, 0x8B, 0x00, 0x8B, 0x00, 0x89, 0x43, 0x10});   // the text's first 4 bytes
    c.insert(c.end(), {0x48, 0xB8});
    g_out.data_refs.push_back((int32_t)c.size());
    put64(c, h + 8);
    c.insert(c.end(), {0x48, 0x8B, 0x00, 0xB9, 0x15, 0x00, 0x00, 0x00, 0xFF, 0xD0, 0x89, 0x03});
    c.insert(c.end(), {0x48, 0xB8});
    size_t code_field = c.size();
    g_out.code_refs.push_back((int32_t)code_field);
    put64(c, 0);
    c.insert(c.end(), {0xB9, 0x05, 0x00, 0x00, 0x00, 0xFF, 0xD0, 0x89, 0x43, 0x04});
    c.insert(c.end(), {0x48, 0xB8});
    g_out.data_refs.push_back((int32_t)c.size());
    put64(c, h + 16);
    c.insert(c.end(), {0x48, 0x8B, 0x00, 0x48, 0x8B, 0x00, 0x8B, 0x00, 0x89, 0x43, 0x14});
    c.insert(c.end(), {0x48, 0x83, 0xC4, 0x20, 0x5B, 0x31, 0xC0, 0xC3});
    int32_t twice_at = (int32_t)c.size();
    c.insert(c.end(), {0x8D, 0x04, 0x09, 0xC3});                   // lea eax, [rcx+rcx]; ret
    memcpy(&c[code_field], &twice_at, 4);
    g_out.code = c;
    g_out.code_positions = {0, twice_at};
    t.link();
    ASSERT_EQ(t.ctx->error_count, 0u);
    int n = 0;
    char* image = t.image(ZK_ENTRY_MAIN, &n);
    ASSERT_TRUE(image);
    Results r;
    memset(&r, 0, sizeof r);
    EXPECT_EQ(ZK_functionRun(image, n, (intptr_t)&r, 0, 0, 0, ZK_RUN_RESULT_QUIET, NULL), ZK_RUN_OK);
    EXPECT_EQ(r.twice_21, 42);
    EXPECT_EQ(r.twice_5, 10);
    EXPECT_EQ(r.cpu_name, ZK_cpuName(4));
    EXPECT_EQ(memcmp(&r.text, "abc", 4), 0);
    EXPECT_EQ(memcmp(&r.text_again, "abc", 4), 0);
    // The exported function's entry names its code, which the loader can find.
    const ImageHeader* hd = (const ImageHeader*)image;
    Bytes want = export_entry("main", 0);
    Bytes second = export_entry("twice", twice_at);
    want.insert(want.end(), second.begin(), second.end());
    ASSERT_EQ(hd->exports_length, (int)want.size());
    if (!compress) {
        EXPECT_EQ(memcmp(image + ZK_IMAGE_HEADER_SIZE + hd->exports_offset, want.data(), want.size()), 0);
    }
    EXPECT_EQ(hd->body_compressed, compress);
    free(image);
  }
#endif
}

// A compile that names no target compiles for the build's own.
TEST(LinkImage, TargetOfTheBuild)
{
    struct Case {
        int cpu, want_cpu, want_width;
    } cases[] = {
        {0, ZK_BUILD_CPU, ZK_BUILD_POINTER_WIDTH},
        {ZK_CPU_X32, ZK_CPU_X32, 32},
        {ZK_CPU_X64, ZK_CPU_X64, 64},
    };
    for (const Case& c : cases) {
        CompileContext ctx;
        char text[] = "";
        ZK_compile_begin(&ctx, NULL, text, 0, NULL, "t.c", ZK_MODE_SILENT, c.cpu, 0, 0x400000);
        EXPECT_EQ(ctx.settings.target_cpu, c.want_cpu) << c.cpu;
        EXPECT_EQ(ctx.settings.bit_width, c.want_width) << c.cpu;
        EXPECT_EQ(ctx.target.pointer_size, c.want_width / 8) << c.cpu;
        ZK_compile_end(&ctx, ZK_END_FREE);
    }
}
