// Compressed bodies: a compiled program whose body is compressed runs as the
// plain one does; a body that gzip cannot shrink is stored as it is.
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
