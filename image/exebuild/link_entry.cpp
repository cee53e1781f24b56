// Entry points of the link step and the compile-to-image driver that the
// compiler core calls: the link step reports that it is not built yet; the
// driver runs the compile life and builds no image.
#include <stdlib.h>
#include <string.h>

#include "zklink.h"

void merge_into_root_context(CompileContext* ctx, int flag)
{
    CompileContext* root = ctx->root;
    if (!root || root == ctx || (!ctx->error_count && !flag))
        return;
    root->error_count += ctx->error_count;
    root->warning_count += ctx->warning_count;
    if (ctx->message_text && ctx->message_length)
        compile_message_text(root, ctx->message_text, ctx->message_length);
}

void finish_compile_link(CompileContext* ctx)
{
    ZK_compile_err(ZK_MSG_INTERNAL, ctx, (int64_t)(intptr_t)"finish_compile_link", __LINE__,
                   (int64_t)(intptr_t)"not built yet", 0, -1);
}

int ZK_compile_get_asmcode_pos_frvmcode(CompileContext* ctx, int ir_position)
{
    (void)ctx, (void)ir_position;
    return 0;
}

void link_tables_free(CompileContext* ctx)
{
    (void)ctx;
}

int compile_and_build(CompileOptions* request, CompileContext* parent)
{
    CompileContext* ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
    if (!ctx)
        return 1;
    ByteBuffer ir = { NULL, 0, 0 };
    int mode = request->mode1_flag ? ZK_MODE_QUIET : request->mode2_flag ? ZK_MODE_SET : ZK_MODE_PLAIN;
    int flags = (request->test_flag ? ZK_BEGIN_TEST : 0) | (request->library_flag ? ZK_BEGIN_LIBRARY : 0) |
                (request->module_image ? ZK_BEGIN_MODULE : 0);
    ZK_compile_begin(ctx, parent, request->source_text, (int)request->source_length, &ir, request->file_name,
                     mode, request->cpu_code, flags, request->code_base);
    if (!ctx->error_count) {
        int returns_pointer = 0, end_position = 0;
        ZK_compile_source(ctx, request->source_text, (int)request->source_length, &ir, 1, &returns_pointer,
                          &end_position);
    }
    free(ir.data);
    ZK_compile_end(ctx, ZK_END_CALLER);
    int errors = (int)ctx->error_count;
    request->image = NULL;
    request->image_length = 0;
    request->message_text = ctx->message_text;
    request->message_length = ctx->message_length;
    request->success = errors == 0;
    free(ctx);
    return errors;
}
