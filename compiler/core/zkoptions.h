// Option lines at the head of a source.
#ifndef ZK_CORE_ZKOPTIONS_H
#define ZK_CORE_ZKOPTIONS_H

#include "zkcompile.h"

// Reads the option lines at the head of source and sets option_lines_end.
void option_lines_scan(CompileContext* ctx, char* source, int length);
// Enters the readable files that a ZKpath line names in the include-file list.
void option_paths_enter_files(CompileContext* ctx, char* source, int length);

#endif
