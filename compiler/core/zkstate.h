// The saved compiler state of the built-in header.
#ifndef ZK_CORE_ZKSTATE_H
#define ZK_CORE_ZKSTATE_H

#include "zkcompile.h"

#define ZK_STATE_FILE_64 "zka.exp"
#define ZK_STATE_FILE_32 "zka.e32"
#if defined(_WIN64)
#define ZK_STATE_FILE ZK_STATE_FILE_64
#else
#define ZK_STATE_FILE ZK_STATE_FILE_32
#endif
#define ZK_BUILTIN_HEADER "zka.h"
#define ZK_BUILTIN_ERROR_FILE "j.err"

enum {
    // Where the state's own checks live in the header's reserved bytes.
    ZK_STATE_LAYOUT_AT = 0,            // u32 layout identifier of the writing build
    ZK_STATE_CHECKSUM_AT = 4,          // u32 checksum of the bytes behind the header
    ZK_STATE_LAYOUT_REVISION = 1,      // raised whenever the sections change
    ZK_STATE_STRING_RECORD = 20,
    ZK_STATE_LISTING_RECORD = 24,
    ZK_STATE_DEFERRED_RECORD = 128,
    ZK_STATE_DECL_RECORD = 12,
    ZK_STATE_CLASS_BASE_ROW = 24,
    ZK_STATE_NAMESPACE_NODE = 32,
    ZK_STATE_LISTING_ROOM = 32,        // further listing records made room for on loading
};

int compile_builtin_header(CompileContext* ctx, ByteBuffer* ir);
// Builds the block from the context, keeps it as the process-wide block and writes it to the state file.
void state_save(CompileContext* ctx);
// 1 when the block passed every check and was loaded into the context; 0 leaves the context as it was.
int state_load(CompileContext* ctx, const char* block, int64_t length);
// True when a block is whole, of this build's layout and sound in its sections.
bool state_check(const char* block, int64_t length);
// The identifier that this build writes into a saved state.
uint32_t state_layout_id(void);
void state_cache_free(void);
// The loader that compile begin calls: state_load unless a test stands a double in.
typedef int (*ZkStateLoadFn)(CompileContext* ctx, const char* block, int64_t length);
extern ZkStateLoadFn zk_state_loader;
// The process-wide block last saved or read.
extern char* zk_saved_state;
extern int64_t zk_saved_state_length;

#endif
