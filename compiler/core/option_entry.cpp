// Entry points of the option-line reader; until it is built a source has no
// option lines and the settings keep the caller's values.
#include "zkoptions.h"

void option_lines_scan(CompileContext* ctx, char* source, int length)
{
    (void)source;
    (void)length;
    ctx->option_lines_end = 0;
}

void option_paths_enter_files(CompileContext* ctx, char* source, int length)
{
    (void)ctx;
    (void)source;
    (void)length;
}
