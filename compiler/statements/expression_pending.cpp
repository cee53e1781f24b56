// Stand-ins for the expression compiler's entry points and writers that the
// statement compiler calls, until the expression compiler is linked in: each
// reports that it is not built yet and answers as a failure.
#include "zkir.h"

// Functions that would compile an expression or write a value's code go through one reporter,
// which raises an internal error carrying the function's name. The jump-list, deferred-mark and
// discard functions stay silent, and so does the constant test.
static void pending(CompileContext* ctx, const char* name)
{
    // Both strings travel as pointers inside integer arguments; being literals, they stay valid
    // after the call returns.
    if (ctx)
        ZK_compile_err(ZK_MSG_INTERNAL, ctx, (int64_t)(intptr_t)name, 0, (int64_t)(intptr_t)"not built yet", 0, -1);
}

// The position, the result record and the buffer stay untouched, so the return value must be
// tested before any of them is used.
int compile_comma_expr(CompileContext* ctx, ByteBuffer*, char*, int32_t*, int32_t, int32_t*, AttrRecord*,
                       uint8_t*, int32_t)
{
    pending(ctx, "compile_comma_expr");
    return ZK_LEVEL_ERROR;
}

int compile_assignment_expr(CompileContext* ctx, ByteBuffer*, char*, int32_t*, int32_t, int32_t*, AttrRecord*,
                            uint8_t*, int32_t)
{
    pending(ctx, "compile_assignment_expr");
    return ZK_LEVEL_ERROR;
}

int compile_unary_primary(CompileContext* ctx, ByteBuffer*, char*, int32_t*, int32_t, int32_t*, AttrRecord*)
{
    pending(ctx, "compile_unary_primary");
    return ZK_LEVEL_ERROR;
}

int32_t ir_branch_on_value(CompileContext* ctx, ByteBuffer*, AttrRecord*, int)
{
    pending(ctx, "ir_branch_on_value");
    return -1;
}

// ir_branch_on_value writes no jump here, so it leaves these nothing to patch.
void patch_true_list_here(CompileContext*, ByteBuffer*, int32_t, int32_t) {}
void patch_jump_lists(CompileContext*, ByteBuffer*, int32_t, int32_t, int32_t) {}
void patch_true_list_negate(CompileContext*, ByteBuffer*, int32_t, int32_t, int32_t) {}
void patch_false_list_to(CompileContext*, ByteBuffer*, int32_t, int32_t, int32_t) {}
void deferred_mark(CompileContext*, ByteBuffer*, DeferredMarks* marks)
{
    // compile_function_definition passes an uninitialised local and later hands it to
    // deferred_flush, so it must be filled here.
    memset(marks, 0, sizeof *marks);
}
void deferred_flush(CompileContext*, ByteBuffer*, const DeferredMarks*, int) {}
void deferred_flush_keep_branch(CompileContext*, ByteBuffer*, const DeferredMarks*) {}
void ir_discard_result(CompileContext*, ByteBuffer*, AttrRecord*, int) {}
void ir_load_value(CompileContext* ctx, AttrRecord*, ByteBuffer*)
{
    pending(ctx, "ir_load_value");
}
void ir_convert(CompileContext* ctx, ByteBuffer*, int, int)
{
    pending(ctx, "ir_convert");
}
void ir_push_operand(CompileContext* ctx, AttrRecord*, const AttrRecord*, ByteBuffer*)
{
    pending(ctx, "ir_push_operand");
}
int const_truth(const AttrRecord*)
{
    // Without a context parameter there is nothing to report through; every record gets 0.
    return 0;
}
