// Compressed bodies: a compiled program whose body is compressed runs as the
// plain one does; a body that gzip cannot shrink is stored as it is. A
// compile at a code base of its own gives a bare block with its addresses
// resolved for that base.
#include <gtest/gtest.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "zklink.h"
#include "test_support.h"

namespace {

// The image of a compile, with the compile's ZKzip setting as given.
std::string image_of(const char* source, bool compress)
{
    CompileContext* ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
    ByteBuffer ir = {NULL, 0, 0};
    std::string text(source);
    ZK_compile_begin(ctx, NULL, &text[0], (int)text.size(), &ir, "link_compress.c", ZK_MODE_QUIET, 0,
                     ZK_BEGIN_MODULE, ZK_BASE_DEFAULT);
    ctx->settings.compress = compress ? 1 : 0;
    int entry_result = 0, exit_offset = 0;
    int kind = ZK_compile_source(ctx, &text[0], (int)text.size(), &ir, 1, &entry_result, &exit_offset);
    std::string image;
    if (!ctx->error_count) {
        CompileOptions request;
        memset(&request, 0, sizeof request);
        request.module_image = 1;
        int n = 0;
        char* p = image_build(ctx, &request, kind, entry_result, exit_offset, &n);
        if (p)
            image.assign(p, (size_t)n);
        free(p);
    }
    free(ir.data);
    ZK_compile_end(ctx, ZK_END_CALLER);
    free(ctx->message_text);
    free(ctx);
    return image;
}

std::string run_output(const std::string& image)
{
    fflush(stdout);
    int saved = _dup(1);
    FILE* f = fopen("link_compress_out.txt", "wb");
    _dup2(_fileno(f), 1);
    int r = ZK_functionRun(image.data(), (int)image.size(), 0, 0, 0, 0, ZK_RUN_RESULT_QUIET, NULL);
    fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    fclose(f);
    std::string out = text_of("link_compress_out.txt");
    remove("link_compress_out.txt");
    return std::to_string(r) + ":" + out;
}

}  // namespace

#if defined(_WIN64)
TEST(LinkCompress, CompressedBodyRunsTheSame)
{
    const char source[] =
        "int square(int x) { return x * x; }\n"
        "int main() { int i; for (i = 1; i < 6; i = i + 1) printf(\"%d \", square(i)); printf(\"\\n\"); return 0; }\n";
    std::string plain = image_of(source, false), packed = image_of(source, true);
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(packed.empty());
    const ImageHeader* hp = (const ImageHeader*)plain.data();
    const ImageHeader* hc = (const ImageHeader*)packed.data();
    EXPECT_EQ(hp->body_compressed, 0);
    ASSERT_EQ(hc->body_compressed, 1);
    EXPECT_LT(hc->body_length, hp->body_length);
    EXPECT_EQ(hc->sources_offset, hc->body_length) << "the trailing lists follow the stored body";
    EXPECT_EQ(hc->sources_length, hp->sources_length);
    EXPECT_EQ(run_output(packed), run_output(plain));
    EXPECT_EQ(run_output(plain), "0:1 4 9 16 25 \n");
}
#endif

// A tiny body does not shrink: it is written uncompressed, the flag clear.
TEST(LinkCompress, BodyThatDoesNotShrinkIsStoredPlain)
{
    std::string image = image_of("int main() { return 0; }\n", true);
    if (image.empty())
        GTEST_SKIP() << "this build generates no code";
    const ImageHeader* h = (const ImageHeader*)image.data();
    EXPECT_EQ(h->body_compressed, 0);
    EXPECT_EQ(ZK_check_exehead(image.data(), (int)image.size()), 0);
}

#if defined(_WIN64)
TEST(LinkBareBlock, AddressesResolvedForItsOwnBase)
{
    const int64_t base = 0x400000;
    const char source[] = "char* text(void) { return \"bare block text\"; }\nint main() { return text() != 0; }\n";
    char* out = NULL;
    int n = ZK_cppCompile(&out, source, (int)strlen(source), ZK_CPU_X64, "link_bare.c", base);
    ASSERT_GT(n, 0) << (out ? out : "");
    EXPECT_EQ(ZK_check_exehead(out, n), -1) << "no header";
    std::string block(out, (size_t)n);
    size_t text = block.find("bare block text");
    ASSERT_NE(text, std::string::npos);
    // The literal's address, as a 64-bit immediate in the code.
    uint64_t address = (uint64_t)base + text;
    std::string field((const char*)&address, 8);
    size_t at = block.find(field);
    EXPECT_NE(at, std::string::npos) << "the code holds the literal's absolute address";
    EXPECT_LT(at, text) << "in the code, in front of the constant data";
    free(out);
}
#endif

#if defined(_WIN64)
// For the vm target the code piece is the IR itself, padded, followed by the
// constant data; such an image needs the virtual machine of the HTML and
// JavaScript library source, which has no virtual machine here.
TEST(LinkVm, CodePieceIsTheIr)
{
    const char source[] = "int main() { return 7; }\n";
    char* out = NULL;
    int n = ZK_cppCompile(&out, source, (int)strlen(source), ZK_CPU_VM | ZK_CC_MODULE, "link_vm.c", ZK_BASE_DEFAULT);
    ASSERT_GT(n, 0) << (out ? out : "");
    const ImageHeader* h = (const ImageHeader*)out;
    EXPECT_EQ(h->cpu_code, ZK_CPU_VM);
    EXPECT_EQ(h->pointer_width, 64);
    EXPECT_EQ(h->fixup_count, 0);
    int32_t code_length;
    memcpy(&code_length, out + ZK_IMAGE_HEADER_SIZE + 4, 4);
    EXPECT_EQ(code_length % 16, 0) << "padded to the alignment";
    const char* code = out + ZK_IMAGE_HEADER_SIZE + h->code_offset;
    EXPECT_EQ(code[0], 0) << "the IR's first item: the frame of main";
    free(out);
}
#endif

#if defined(_WIN64)
// The option line ZKzip asks for the compressed body.
TEST(LinkCompress, OptionLineAsksForIt)
{
    const char source[] = "#define ZKzip\n"
                          "int square(int x) { return x * x; }\n"
                          "int cube(int x) { return x * x * x; }\n"
                          "int main() { int i; for (i = 1; i < 6; i = i + 1) printf(\"%d \", square(i));\n"
                          "  for (i = 1; i < 6; i = i + 1) printf(\"%d \", cube(i)); return 0; }\n";
    char* out = NULL;
    int n = ZK_cppCompile(&out, source, (int)strlen(source), ZK_CPU_X64 | ZK_CC_MODULE, "link_zip.c", ZK_BASE_DEFAULT);
    ASSERT_GT(n, 0) << (out ? out : "");
    EXPECT_EQ(((const ImageHeader*)out)->body_compressed, 1);
    EXPECT_EQ(run_output(std::string(out, (size_t)n)), "0:1 4 9 16 25 1 8 27 64 125 ");
    free(out);
}

// The target of the header and the stub is the ZKcpu option's, else the
// caller's: both follow the option when they differ.
TEST(LinkTarget, StubAndHeaderFollowTheCpuOption)
{
    // Caller ARM, option x86-64: the console stub of this build, an x86-64 header.
    std::string source = "#define ZKcpu CPU_x64\nint main() { return 0; }\n";
    char* out = NULL;
    int n = ZK_cppCompile(&out, source.c_str(), (int)source.size(), (uint32_t)ZK_CPU_ARM, "link_target.c",
                          ZK_BASE_DEFAULT);
    ASSERT_GT(n, ZK_STUB_CONSOLE_64 + ZK_IMAGE_HEADER_SIZE) << (out ? out : "");
    EXPECT_EQ(memcmp(out, "MZ", 2), 0);
    const ImageHeader* h = (const ImageHeader*)(out + ZK_STUB_CONSOLE_64);
    EXPECT_EQ(memcmp(h->image_magic, "ZKos", 4), 0);
    EXPECT_EQ(h->cpu_code, ZK_CPU_X64);
    free(out);
    // Caller x86-64, option ARM: the ARM stub file, which is not here.
    source = "#define ZKcpu CPU_arm\nint main() { return 0; }\n";
    out = NULL;
    n = ZK_cppCompile(&out, source.c_str(), (int)source.size(), (uint32_t)ZK_CPU_X64, "link_target.c",
                      ZK_BASE_DEFAULT);
    EXPECT_EQ(n, 0);
    std::string messages = out ? out : "";
    EXPECT_NE(messages.find("C4912: 'zksd.arm'"), std::string::npos) << messages;
    free(out);
}
#endif
