// The life of a compile: begin clears and fills a context, source compiles
// one text from preprocessing to the link step, end empties the context.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "zkcompile.h"
#include "zkinternal.h"
#include "zkstate.h"
#include "zkoptions.h"
#include "zkpreprocess.h"
#include "zkstatements.h"
#include "zklink.h"
#include "libsrc.h"

// A stored-text row; a row whose flag is 0 owns its text.
struct StoredText {
    char* text;
    int32_t length;
    int32_t flag;
};

// One row for each supported bit width; set_target copies the matching row whole into the context.
static const TargetDescription target_64 = { 6, 7, 3, 2, 4, 8, 8, 33, 23, 39, 45, 63, 65, 66, 64, 102, 103 };
static const TargetDescription target_32 = { 4, 5, 3, 2, 4, 4, 4, 30, 22, 36, 44, 48, 50, 51, 49, 92, 93 };
static const TargetDescription target_16 = { 2, 3, 3, 2, 4, 2, 4, 29, 22, 35, 43, 48, 50, 51, 49, 92, 93 };

// The position of a text is its ZK_FN_ index, so order matters. A row too few would leave a NULL
// that strlen in intern_fixed_names cannot take. The entry for ZK_FN_INITIALIZER_LIST itself is
// not a plain text and is built there.
static const char* const fixed_name_texts[ZK_FN_INITIALIZER_LIST] = {
    "this", "main", "wmain", "WinMain", "0npk", "0beg", "0end", "0nar", "final", "sealed", "begin", "end",
    "align", "dup", "malloc", "free", "naked", "noreturn", "const", "operator", "void", "char", "short", "int",
    "long", "_int64", "double", "float", "signed", "volatile", "unsigned", "wchar_t", "bool", "decltype",
    "nullptr",
};

// Operator-function names with the codes stored in their entries.
static const char* const operator_name_texts[ZK_OPERATOR_NAME_COUNT] = {
    NULL, "operator new", "operator delete", "operator new[]", "operator delete[]", "operator+", "operator-",
    "operator*", "operator/", "operator%", "operator<<", "operator>>", "operator&", "operator^", "operator|",
    "operator+=", "operator-=", "operator*=", "operator/=", "operator%=", "operator<<=", "operator>>=",
    "operator&=", "operator^=", "operator|=", "operator<", "operator>", "operator<=", "operator>=",
    "operator&&", "operator||", "operator==", "operator!=", "operator=", "operator ++", "operator --",
    "operator[]", "operator +", "operator -", "operator~", "operator,", "operator!", "operator++",
    "operator--", "operator->", "operator *", "operator &", "operator force", "operator()",
};

// Turns the two special base values into settings and takes any other value as an explicit
// address. Only the default leaves compile_all as it was; a module is based at 0, and an explicit
// address clears module_image.
void set_code_base_option(CompileContext* ctx, int64_t code_base)
{
    if (code_base == ZK_BASE_DEFAULT) {
        ctx->code_base = ZK_BASE_STATE;
    } else if (code_base == ZK_BASE_MODULE) {
        ctx->settings.compile_all = 1;
        ctx->code_base = 0;
        ctx->module_image = 1;
    } else {
        ctx->settings.compile_all = 1;
        ctx->module_image = 0;
        ctx->code_base = code_base;
    }
}

// Returns the index of a file name in the include table, or -1 after reporting an error. A name
// that gets an index below the count leaves the count unchanged; otherwise the count becomes index
// + 1.
int compile_enter_file(CompileContext* ctx, const char* name)
{
    // A local copy of the size is handed over, so that a failed call leaves the context's own size
    // as it was.
    int size = ctx->include_files_size;
    int index = ZK_set_headfile(name ? name : "", &ctx->include_files, &size, NULL);
    if (index == ZK_HEADFILE_FULL) {
        // Positions keep 12 bits of file index: a further file would alias an earlier one.
        ZK_compile_err(ZK_MSG_TOO_MANY_FILES, ctx, (int64_t)(intptr_t)(name ? name : ""), ZK_MAX_FILES, 0, 0, -1);
        return -1;
    }
    if (index < 0) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_MESSAGE_TEXT, 0, 0, 0, -1);
        return -1;
    }
    ctx->include_files_size = size;
    if (index >= ctx->include_file_count)
        ctx->include_file_count = index + 1;
    return index;
}

// Derives the bit width from the target processor and copies the type set for it. An unknown
// processor gives width 0 and an all-zero description. For the vm target the width follows the
// pointer size of this build: 8 * 8 = 64 in a 64-bit one.
static void set_target(CompileContext* ctx)
{
    int cpu = ctx->settings.target_cpu;
    // The vm target takes the type set of the library's own build.
    ctx->settings.bit_width = cpu == ZK_CPU_VM                          ? (int)(8 * sizeof(void*))
                              : (cpu == ZK_CPU_X64 || cpu == ZK_CPU_ARM) ? 64
                              : cpu == ZK_CPU_X16                        ? 16
                              : cpu == ZK_CPU_X32                        ? 32
                                                                         : 0;
    switch (ctx->settings.bit_width) {
    case 64: ctx->target = target_64; break;
    case 32: ctx->target = target_32; break;
    case 16: ctx->target = target_16; break;
    default: memset(&ctx->target, 0, sizeof ctx->target); break;
    }
}

// Stores the keyword's row number, offset by ZK_NAME_KEYWORD_BASE, in the second value of its name
// entry, so that finding the name also tells the keyword. An id is a byte offset from the start of
// the table, and the add gets the address of the table pointer; the entry's address is therefore
// computed only after the call. An id of 0 means that the add failed and is skipped.
static void intern_keywords(CompileContext* ctx)
{
    for (int row = 0; row < ZK_KEYWORD_COUNT; row++) {
        int len;
        const char* k = keyword_text(row, &len);
        int id = ZK_hashAddA(&ctx->name_hash, k, len);
        if (id)
            *(int32_t*)((char*)ctx->name_hash + id + ZK_HASH_ID_VALUE2) = ZK_NAME_KEYWORD_BASE + row;
    }
}

// Other spellings of the alignment operator read as _alignof; a saved state made
// without them gets them too.
static void intern_alignof_names(CompileContext* ctx)
{
    static const char* const names[] = { "alignof", "_Alignof", "__alignof", "__alignof__" };
    for (const char* k : names) {
        int id = ZK_hashAddA(&ctx->name_hash, k, (int)strlen(k));
        if (id)
            *(int32_t*)((char*)ctx->name_hash + id + ZK_HASH_ID_VALUE2) = ZK_KEYWORD_ALIGNOF;
    }
}

// The names of the forms that no keyword row holds, in ZK_FORM_ order.
static void intern_form_names(CompileContext* ctx)
{
    static const char* const names[ZK_FORM_NAME_COUNT] = { "_Generic", "_Alignas", "alignas", "_Thread_local",
                                                           "thread_local" };
    for (int i = 0; i < ZK_FORM_NAME_COUNT; i++)
        ctx->form_names[i] = ZK_hashAddA(&ctx->name_hash, names[i], (int)strlen(names[i]));
}

// Loads the saved compiler state; false when no block could be loaded.
static bool load_saved_state(CompileContext* ctx)
{
    // A block that loaded once is kept in a global for later compiles. If it no longer loads, it
    // is dropped and this call fails without trying the file; the next call then reads the file.
    if (zk_saved_state) {
        if (zk_state_loader(ctx, zk_saved_state, zk_saved_state_length))
            return true;
        free(zk_saved_state);
        zk_saved_state = NULL;
        zk_saved_state_length = 0;
        return false;
    }
    char path[ZK_PATH_MAX];
    if (!program_dir_path(path, ZK_STATE_FILE))
        return false;
    char* block = NULL;
    int64_t state_time = 0;
    int64_t n = ZK_readfile(path, &block, &state_time, 0);
    if (n <= 0 || !block) {
        free(block);
        return false;
    }
    // A state older than the header it was compiled from is stale: the
    // header is compiled again.
    char header[ZK_PATH_MAX];
    struct __stat64 st;
    // Only a header strictly newer than the state makes it stale; equal times keep the state, and
    // so does a header that cannot be found.
    if (program_dir_path(header, ZK_BUILTIN_HEADER) && _stat64(header, &st) == 0 && (int64_t)st.st_mtime > state_time) {
        free(block);
        return false;
    }
    // After a successful load the global owns the block, so it must not be freed here; a block
    // that fails to load is freed below.
    if (zk_state_loader(ctx, block, n)) {
        zk_saved_state = block;
        zk_saved_state_length = n;
        return true;
    }
    free(block);
    return false;
}

// Prepares a context in one or two passes. The second runs only when no saved state could be
// loaded but the built-in header then compiled without errors: the context is ended, its messages
// are carried over, and everything is set up afresh with another try at the state. If that also
// fails, an error is reported and the set-up still completes, so the caller has to look at
// error_count.
ZKAPI void ZK_STD ZK_compile_begin(CompileContext* ctx, CompileContext* parent, char* source, int length,
                                   ByteBuffer* ir, const char* file_name, int mode, int cpu_code, int flags,
                                   int64_t code_base)
{
    if (!ctx)
        return;
    if (mode == ZK_MODE_RECODE)
        libsrc_load_code(ctx, 1);
    char* carried = NULL;  // the banner's text stays across a second pass
    int32_t carried_length = 0;
    OptionLines options;   // read once, kept for the second pass
    memset(&options, 0, sizeof options);
    for (int pass = 0; pass < 2; pass++) {
        // The context is cleared without freeing anything, so one that still owns memory must go
        // through ZK_compile_end before it is used again.
        memset(ctx, 0, sizeof *ctx);
        if (ir)
            memset(ir, 0, sizeof *ir);
        ctx->message_text = carried;
        ctx->message_length = carried_length;
        // The banner is written in the first pass only, because its text is carried into the
        // second and would appear twice. The mode is stored before the first message is made. A
        // quiet compile drops the author line but still names the file; a silent one writes
        // neither.
        if (pass == 0 && mode != ZK_MODE_SILENT) {
            ctx->settings.compile_mode = (uint8_t)mode;
            if (!parent && mode != ZK_MODE_QUIET)
                compile_message(ctx, "%s\n\n", ZK_author());
            compile_message(ctx, "%s\n", file_name ? file_name : "");
        }
        ctx->settings.compile_mode = (uint8_t)mode;
        // A context without a parent is its own root; ZK_compile_end uses this to write the
        // closing summary for the outermost compile only.
        ctx->root = parent ? parent : ctx;
        ctx->symbol_key_hash = ZK_hashInit(ZK_SYMBOL_KEY_BUCKETS);
        ctx->name_hash = ZK_hashInit(ZK_NAME_HASH_BUCKETS);
        ctx->anon_counter = ZK_ANON_START;
        ctx->symbol_store_length = ZK_STORE_START;
        local_index_drop(ctx);
        ctx->symbol_store_capacity = ZK_STORE_START;
        ctx->macro_store_used = ZK_MACRO_STORE_START;
        ctx->break_depth = ctx->continue_depth = ctx->case_depth = -1;
        ctx->break_capacity = ctx->continue_capacity = ctx->case_capacity = -1;
        ctx->source_name = file_name;
        ctx->settings.test_flag = (flags & ZK_BEGIN_TEST) ? 1 : 0;
        ctx->module_image = (flags & ZK_BEGIN_MODULE) ? 1 : 0;
        ctx->settings.library_compile = (flags & ZK_BEGIN_LIBRARY) ? 1 : 0;
        ctx->settings.extern_flag = 1;
        ctx->settings.caller_cpu = cpu_code;
        ctx->stack_size = ZK_STACK_DEFAULT;
        ctx->current_line = 1;
        set_code_base_option(ctx, code_base);
        option_lines_scan(ctx, source, length, &options, pass);
        // Tested after the base has been set and the option lines scanned, so that a library
        // compile ends up as a module image even when an explicit base has just cleared
        // module_image.
        if (ctx->settings.library_compile) {
            ctx->settings.compile_all = 1;
            ctx->module_image = 1;
        }
        // Each of the two processor settings fills in for the other. With cpu_code 0 and no target
        // chosen by now, both become ZK_BUILD_CPU; with only cpu_code given, the target takes that
        // value. set_target reads the result and so has to come after both steps.
        if (!ctx->settings.target_cpu)
            ctx->settings.target_cpu = ctx->settings.caller_cpu ? ctx->settings.caller_cpu : ZK_BUILD_CPU;
        if (!ctx->settings.caller_cpu)
            ctx->settings.caller_cpu = ctx->settings.target_cpu;
        set_target(ctx);
        intern_keywords(ctx);
        // The bases are compared as unsigned numbers, so a negative base ranks above every
        // non-negative one. ZK_BASE_STATE, which set_code_base_option stores for the default,
        // passes the test and asks for the saved state.
        if ((uint64_t)ctx->code_base >= (uint64_t)(int64_t)ZK_BASE_STATE && !load_saved_state(ctx)) {
            if (pass == 0 && compile_builtin_header(ctx, ir) == 0 && !ctx->error_count) {
                // The context's tables are released before the next pass clears the pointers to
                // them. Ending with ZK_END_KEEP leaves the message fields readable, and they are
                // saved here because that clearing would lose them.
                ZK_compile_end(ctx, ZK_END_KEEP);
                carried = ctx->message_text;
                carried_length = ctx->message_length;
                continue;
            }
            char path[ZK_PATH_MAX];
            // The path serves only the error message; the bare file name will do when the
            // program's directory is not known.
            if (!program_dir_path(path, ZK_STATE_FILE))
                strcpy(path, ZK_STATE_FILE);
            ZK_compile_err(ZK_MSG_BUILTIN_HEADER, ctx, (int64_t)(intptr_t)path, 0, 0, 0, 1);
        }
        // Both calls follow the loading of the state, so that the ids they take belong to the name
        // table with which the compile goes on.
        intern_alignof_names(ctx);
        intern_form_names(ctx);
        break;
    }
    ctx->code_alignment = ctx->settings.bit_width == 16 ? 1 : 16;
    size_t n = file_name ? strlen(file_name) : 0;
    // The test is case-sensitive and needs at least one character before the suffix: "a.c" turns C
    // mode on, while "a.C" and a bare ".c" do not.
    if (n > 2 && strcmp(file_name + n - 2, ".c") == 0)
        ctx->settings.c_mode_depth++;
    int index = compile_enter_file(ctx, file_name ? file_name : "");
    if (index >= 0)
        ctx->current_file = index;
    // The files entered before the source are those of the built-in header's state.
    if (index > ctx->builtin_header_files && !ctx->settings.builtin_header_flag)
        ctx->builtin_header_files = index;
    option_lines_finish(ctx, source, length, &options);
    // The settings file is read only when no include paths have been set so far, and only in these
    // three modes. The upper limit on its length keeps the cast to int exact.
    if (!ctx->include_paths && (mode == ZK_MODE_SET || mode == ZK_MODE_RECODE || mode == ZK_MODE_FRONT_ONLY)) {
        char* set = NULL;
        int64_t len = ZK_readfile(ZK_SET_FILE, &set, NULL, 0);
        if (len > 0 && set && len < INT32_MAX)
            ZK_compile_get_env(ctx, set, (int)len);
        free(set);
    }
}

// Fills the id tables that the rest of the compile uses to recognize special names without
// comparing texts. Called at the start of ZK_compile_source, and so after the name table has been
// set up.
static void intern_fixed_names(CompileContext* ctx)
{
    for (int i = 0; i < ZK_FN_INITIALIZER_LIST; i++)
        ctx->fixed_names[i] = ZK_hashAddA(&ctx->name_hash, fixed_name_texts[i], (int)strlen(fixed_name_texts[i]));
    // A qualified name is interned as raw integers: the number of parts, then the id of each part.
    // For std::initializer_list these are 2 and two ids, 3 * 4 = 12 bytes, so the length must be
    // given and strlen would not do.
    int32_t qualified[3] = { 2, ZK_hashAddA(&ctx->name_hash, "std", 3),
                             ZK_hashAddA(&ctx->name_hash, "initializer_list", 16) };
    ctx->fixed_names[ZK_FN_INITIALIZER_LIST] = ZK_hashAddA(&ctx->name_hash, (const char*)qualified, 12);
    // Starts at 1 because row 0 is NULL; a code of 0 in an entry can then mean that the name is no
    // operator function.
    for (int code = 1; code < ZK_OPERATOR_NAME_COUNT; code++) {
        const char* t = operator_name_texts[code];
        int id = ZK_hashAddA(&ctx->name_hash, t, (int)strlen(t));
        if (id)
            *(int32_t*)((char*)ctx->name_hash + id + ZK_HASH_ID_VALUE1) = code;
        ctx->operator_names[code] = id;
    }
}

// True when the symbol of a name is a defined function; it is then marked used.
static int32_t entry_candidate(CompileContext* ctx, int name)
{
    // The lookup takes the id by address and reports failure by changing it to ZK_NAME_NOT_FOUND,
    // so a copy is passed. A function that is declared but not defined does not count as an entry.
    int id = name;
    int32_t s = ZK_compile_get_variablename(ctx, &id, 2);
    if (id == ZK_NAME_NOT_FOUND || !zk_sym_valid(ctx, s))
        return 0;
    SymbolRecord* r = zk_sym(ctx, s);
    if (!(r->type_code == ZK_TC_FUNCTION || (r->flags & ZK_SF_FUNCTION)) || !(r->flags & ZK_SF_DEFINED))
        return 0;
    r->flags |= ZK_SF_USED;
    return s;
}

// Picks the entry function in the order wmain, WinMain, main and returns its kind; *entry gets the
// symbol, or 0 when there is none. All three are looked up first, which marks every one that is
// defined as used, not just the chosen one.
static int choose_entry(CompileContext* ctx, int32_t* entry)
{
    int32_t m = entry_candidate(ctx, ctx->fixed_names[ZK_FN_MAIN]);
    int32_t wi = entry_candidate(ctx, ctx->fixed_names[ZK_FN_WINMAIN]);
    int32_t wm = entry_candidate(ctx, ctx->fixed_names[ZK_FN_WMAIN]);
    int kind = wm ? ZK_ENTRY_WMAIN : wi ? ZK_ENTRY_WINMAIN : m ? ZK_ENTRY_MAIN : ZK_ENTRY_NONE;
    int32_t chosen = wm ? wm : wi ? wi : m;
    *entry = chosen;
    if ((m && (wi || wm)) || (wi && wm)) {
        // Names one rival of the chosen function. If main exists, the choice was one of the other
        // two, so main is the rival; otherwise wmain won over WinMain. With all three defined the
        // message names wmain and main.
        int32_t other = m ? m : wi;
        // A symbol's position holds the file index in its low bits and the line above them. The
        // error is reported against the current file, so the entry's file is put in its place for
        // the call and the old one restored afterwards.
        uint32_t pos = zk_sym(ctx, chosen)->file_line;
        int file = ctx->current_file;
        ctx->current_file = (int)(pos & ZK_POS_FILE_MASK);
        ZK_compile_err(ZK_MSG_ENTRY_AMBIGUOUS, ctx, chosen, other, 0, 0, (int)(pos >> ZK_POS_FILE_BITS));
        ctx->current_file = file;
    }
    return kind;
}

// Room for the end function in the main IR buffer; false (reported) when it cannot grow.
static bool end_function_room(CompileContext* ctx)
{
    if (zk_buffer_reserve(&ctx->main_ir, ZK_END_ROOM, ZK_STEP_CODE_BUFFER))
        return true;
    ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_END_FUNCTION, 0, 0, 0, -1);
    return false;
}

enum { ZK_IR_FRAME = 0, ZK_IR_RETURN = 41, ZK_IR_FRAME_SIZE = 5 };

// Appends the function zk_end, which runs the destructors of static objects and unloads imports,
// to the main IR. When there is neither, no function is made and ZK_compile_source reports an end
// position of 0.
static void build_end_function(CompileContext* ctx)
{
    if (!ctx->static_dtor_count && !ctx->import_item_count)
        return;
    if (!end_function_room(ctx))
        return;
    ByteBuffer* b = &ctx->main_ir;
    // Offsets are kept instead of pointers, since the buffer may move while it grows. With start
    // 100 the opcode is at 100, the frame size at 101 to 104 and the first instruction at 105.
    int start = b->length, frame_at = b->length + 1, frame = 0;
    b->data[b->length++] = ZK_IR_FRAME;
    memset(b->data + b->length, 0, 4);
    b->length += 4;
    ir_emit_scope_dtors(ctx, b, ctx->static_dtors, ctx->static_dtor_count, &frame);
    import_emit_unload(ctx, b);
    // The code just written may have used up the room reserved at the top, so the return opcode
    // asks for its own byte.
    if (!zk_buffer_reserve(b, 1, ZK_STEP_CODE_BUFFER)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_END_FUNCTION, 0, 0, 0, -1);
        return;
    }
    // The frame size is known only once the destructor calls have been written, so the four zero
    // bytes from above are filled in now.
    memcpy(b->data + frame_at, &frame, 4);
    b->data[b->length++] = ZK_IR_RETURN;
    int id = ZK_hashAddA(&ctx->name_hash, "zk_end", 6);
    int s = ZK_compile_create_variable(ctx, id, 0, 0, 0);
    if (!s)
        return;
    SymbolRecord* r = zk_sym(ctx, s);
    r->kind = ZK_KIND_END_FUNCTION;
    r->type_code = ZK_TC_VOID;
    r->flags |= ZK_SF_FUNCTION_STATIC;
    r->address = start;  // found by its IR start, as every compiled function is
    add_function_record(ctx, start, b->length - start, 0, s, frame, 0, 0, NULL, 0, 0);
}

// Compiles the body of every function on a needed list that has no code yet;
// an entry below 0 names its function by name id. The list is freed.
static void needed_list_compile(CompileContext* ctx, char* stream, ByteBuffer* ir, int32_t* list, int count)
{
    // Walks the list in order and compiles a body only while the function's address is still -1. A
    // second entry for a function that already has an address therefore does nothing. A name that
    // cannot be resolved is passed over without a message.
    for (int k = 0; k < count; k++) {
        int32_t s = list[k];
        if (s < 0) {
            int id = -s;
            s = ZK_compile_get_variablename(ctx, &id, 2);
            if ((uint32_t)id >= ZK_NAME_NOT_FOUND)
                continue;
        }
        if (zk_sym_valid(ctx, s) && zk_sym(ctx, s)->address == -1)
            compile_deferred_bodies(ctx, stream, s, ir);
    }
    free(list);
}

// Compiles the bodies that the compiled bodies need, until none is left.
void compile_needed_bodies(CompileContext* ctx, char* stream, ByteBuffer* ir)
{
    // The count is read again in each round because compiling a body can add records, and their
    // needs must be followed too. The loop runs one round past the last record: with no records at
    // all it still runs once and empties the global list.
    for (int i = 0; i <= ctx->function_record_count; i++) {
        // A static object placed from this list may need more: drained until empty.
        while (ctx->global_needed_count) {
            // The list is taken off the context before its bodies are compiled, so that needs
            // found meanwhile start a new list instead of changing the one being walked.
            // needed_list_compile frees it.
            int32_t* list = ctx->global_needed;
            int count = ctx->global_needed_count;
            ctx->global_needed = NULL;
            ctx->global_needed_count = 0;
            needed_list_compile(ctx, stream, ir, list, count);
        }
        // In the extra round the global list may just have brought new records; then i is below
        // the count again and record i is handled like any other.
        if (i >= ctx->function_record_count)
            continue;
        int count = 0;
        int32_t* list = function_record_take_needed(ctx, i, &count);
        needed_list_compile(ctx, stream, ir, list, count);
    }
}

// Room for a function record of every body still to be compiled (and of the
// end and start-up functions), taken once the unit's own pass has counted
// them: grown by doubling, the table was copied while the IR of half the
// bodies was live. Room not taken here is asked for again record by record.
static void function_records_reserve(CompileContext* ctx, int first_record)
{
    if (ctx->settings.builtin_header_flag)
        return;
    // Two places are for the end and start-up functions. With 10 records and 5 deferred bodies,
    // one of them done, this asks for 10 + 2 + 4 = 16.
    int64_t want = (int64_t)ctx->function_record_count + 2;
    for (int i = first_record > 0 ? first_record : 0; i < ctx->deferred_body_count; i++)
        want += ctx->deferred_bodies[i].state != ZK_BODY_DONE;
    if (want <= ctx->function_record_capacity || want * (int64_t)sizeof(FunctionRecord) > INT32_MAX)
        return;
    FunctionRecord* p = (FunctionRecord*)zk_realloc(ctx->function_records, (size_t)want * sizeof(FunctionRecord));
    // Not reported as an error: the table and its capacity stay as they were, and the compile goes
    // on.
    if (!p)
        return;
    ctx->function_records = p;
    ctx->function_record_capacity = (int32_t)want;
}

// Every body is compiled once the link step starts: the preprocessed text,
// the deferred-body records, the statement tables and the expression
// compiler's spare buffers are no longer used and their room goes back before
// the code is generated.
static void front_end_drop(CompileContext* ctx)
{
    // A compile of the built-in header keeps all of these tables.
    if (ctx->settings.builtin_header_flag)
        return;
    stream_release_free(ctx);
    ZK_FREE(ctx->token_stream.data);
    ctx->token_stream.length = ctx->token_stream.capacity = 0;
    statement_tables_free(ctx);
    zk_spare_buffers_free(ctx);
    // The bodies' scopes are closed: their records in the store and the index of their names are done with.
    local_index_free(ctx);
    symbol_store_release_above(ctx);
}

// Room for the symbol store of a unit of that much preprocessed text, taken
// once: grown by doubling, the store was copied at each step (a 100,000-line
// unit copied 5 MB into fresh pages). Pages of the room that the store never
// reaches are never touched. Room not taken here is asked for again where a
// record is made.
static void symbol_store_reserve(CompileContext* ctx, int64_t text_length)
{
    int64_t want = ZK_STORE_PER_TEXT * text_length;
    if (want > ZK_STORE_RESERVE_MAX)
        want = ZK_STORE_RESERVE_MAX;
    // Nothing is done when the store already has this capacity, or when the estimate would not
    // leave at least ZK_STORE_START bytes beyond what is in use.
    if (want <= ctx->symbol_store_capacity || want < (int64_t)ctx->symbol_store_length + ZK_STORE_START)
        return;
    char* grown = (char*)zk_realloc(ctx->symbol_store, (size_t)want);
    if (!grown)
        return;
    // ZK_compile_begin counts the first ZK_STORE_START bytes as used although no block exists yet.
    // No record will ever be written there, so they are cleared when the block is first made.
    if (!ctx->symbol_store)
        memset(grown, 0, ZK_STORE_START);
    ctx->symbol_store = grown;
    ctx->symbol_store_capacity = (int32_t)want;
}

// Room for the deferred-body records of a unit of that much preprocessed
// text (a body takes more text than ZK_TEXT_PER_DEFERRED bytes but the
// shortest), taken once for the same reason.
static void deferred_bodies_reserve(CompileContext* ctx, int64_t text_length)
{
    int64_t want = text_length / ZK_TEXT_PER_DEFERRED;
    if (want > ZK_DEFERRED_RESERVE_MAX)
        want = ZK_DEFERRED_RESERVE_MAX;
    // An estimate that does not exceed both the capacity and the number of records in use is
    // ignored, so the table is never made smaller here.
    if (want <= ctx->deferred_body_capacity || want <= ctx->deferred_body_count)
        return;
    void* grown = zk_realloc(ctx->deferred_bodies, (size_t)want * sizeof(DeferredBodyRecord));
    if (!grown)
        return;
    ctx->deferred_bodies = (DeferredBodyRecord*)grown;
    ctx->deferred_body_capacity = (int32_t)want;
}

// Compiles one text in a context prepared by ZK_compile_begin and returns the kind of entry
// function. The text is preprocessed, a unit pass collects declarations and defers bodies, the
// bodies are compiled, and the link step follows if there are no errors. The caller's ir buffer is
// freed and cleared on the way out, and so are the working tables, whether or not the link step
// ran. The two output values are written only after the link step, so the caller has to preset
// them.
ZKAPI int ZK_STD ZK_compile_source(CompileContext* ctx, char* source, int length, ByteBuffer* ir,
                                   int start_line, int* entry_returns_pointer, int* end_position)
{
    if (!ctx)
        return 0;
    ctx->body_text_used = 1;
    intern_fixed_names(ctx);
    ctx->current_line = start_line;
    int kind = ZK_ENTRY_NONE;
    char* data = NULL;
    int len = 0, cap = 0;
    ZK_cppPreCompile(ctx, source, length, &data, &len, &cap);
    // Freed only when the text passed in is the very block the context owns; any other source
    // stays with the caller.
    if (ctx->owned_source && ctx->owned_source == source) {
        // Nothing reads the source text once it is preprocessed.
        free(ctx->owned_source);
        ctx->owned_source = NULL;
    }
    if (data) {
        // The IR of the bodies comes to about the size of their text: its room is taken at once,
        // so the buffer is not copied while every earlier body's IR is live. Room not taken here
        // is asked for again, and reported, where the IR is written.
        if (!ctx->main_ir.length)
            zk_buffer_reserve(&ctx->main_ir, len, ZK_STEP_CODE_BUFFER);
        if (!ctx->settings.builtin_header_flag) {
            symbol_store_reserve(ctx, len);
            deferred_bodies_reserve(ctx, len);
        }
        // The context owns the preprocessed text from here on; it is freed with the token stream.
        ctx->token_stream.data = data;
        ctx->token_stream.length = len;
        ctx->token_stream.capacity = cap;
        ctx->saved_data_length = ctx->static_data_size;
        ctx->current_ir = ir;
        StatementNesting nesting;
        memset(&nesting, 0, sizeof nesting);
        // Deferred bodies already present before this unit lie below first_record; releasing the
        // text and counting new records both start from here.
        int pos = 0, first_record = ctx->deferred_body_count;
        compile_block(ctx, data, &pos, len, ir, &ctx->frame_size_counter, NULL, 0, 0, &nesting, ZK_BLOCK_UNIT);
        if (ctx->current_namespace) {
            NamespaceNode* root = ctx->namespace_root;
            NamespaceNode* open = root && root->children
                                      ? name_tree_find(root->children, root->children + root->child_count,
                                                       (int)ctx->current_namespace)
                                      : NULL;
            ZK_compile_err(ZK_MSG_OPEN_NAMESPACE, ctx, open ? open->namespace_symbol : 0, 0, 0, 0, -1);
        }
        int file = ctx->current_file;
        // When everything is compiled and no entry function was found, a default main is added
        // behind the existing text. Only the part from the old length on is compiled, with fresh
        // nesting, and the text pointer is read again because adding to the stream may have moved
        // it.
        if (ctx->settings.compile_all && !ctx->entry_function) {
            int from = ctx->token_stream.length;
            pp_default_main(ctx);
            memset(&nesting, 0, sizeof nesting);
            compile_block(ctx, ctx->token_stream.data, &from, ctx->token_stream.length, ir,
                          &ctx->frame_size_counter, NULL, 0, 0, &nesting, ZK_BLOCK_UNIT);
        }
        char* stream = ctx->token_stream.data;
        stream_release_begin(ctx, first_record);
        function_records_reserve(ctx, first_record);
        function_records_compact_begin(ctx);
        if (ctx->entry_function)
            compile_deferred_bodies(ctx, stream, ctx->entry_function, ir);
        // A whole compile takes all the deferred bodies at once, so the lists of needed functions
        // have no further use and are just freed. Otherwise only what is reachable from the bodies
        // compiled so far is followed.
        if (ctx->settings.compile_all) {
            compile_deferred_bodies(ctx, stream, 0, ir);
            for (int i = 0; i < ctx->function_record_count; i++) {
                int count = 0;
                free(function_record_take_needed(ctx, i, &count));
            }
        } else {
            compile_needed_bodies(ctx, stream, ir);
        }
        // These are built before the diagnostics pass below records its lengths; built later, they
        // would be cut off when the lengths are put back.
        static_exits_build(ctx);
        build_end_function(ctx);
        if (!ctx->settings.compile_all) {
            // Bodies that nothing needs are still compiled for the sake of their messages, but
            // must leave no trace in the output. The lengths are noted, the bodies compiled, and
            // the lengths put back: if main_ir grows from 5000 to 7200 bytes, it goes back to 5000
            // and the rest is overwritten later. Any new output buffer that a body can write to
            // has to be noted and restored here as well.
            int ir_len = ctx->main_ir.length, const_len = ctx->constant_area_used;
            int strings = ctx->string_record_count, data_len = ctx->static_data_size;
            int own_len = ir ? ir->length : 0;
            // The static data image, its ranges and fixups and the start-up code stay as they were too.
            int image_len = ctx->init_data_length, ranges = ctx->init_range_count;
            int fixups = ctx->data_fixup_count, startup = ctx->startup_ir.length;
            int static_init = ctx->static_init_ir.length;
            ctx->settings.drop_ir++;
            compile_deferred_bodies(ctx, stream, 0, ir);
            ctx->settings.drop_ir--;
            ctx->init_data_length = image_len;
            ctx->init_range_count = ranges;
            ctx->data_fixup_count = fixups;
            ctx->startup_ir.length = startup;
            ctx->static_init_ir.length = static_init;
            ctx->main_ir.length = ir_len;
            ctx->constant_area_used = const_len;
            ctx->string_record_count = strings;
            // Goes into static_data_size a few lines below, which gives up the static data placed
            // by the diagnostics pass.
            ctx->saved_data_length = data_len;
            if (ir)
                ir->length = own_len;
        }
        ctx->current_file = file;
        if (!ctx->settings.compile_all)
            ctx->static_data_size = ctx->saved_data_length;  // the diagnostics pass places nothing
        ctx->true_count = ctx->false_count = 0;
        int32_t entry = 0;
        // Must precede the check for unused symbols, because it is what marks the entry functions
        // as used.
        kind = choose_entry(ctx, &entry);
        if (ctx->settings.warning_level >= 1)
            check_unused_symbols(ctx);
        merge_into_root_context(ctx, 1);
        // The root's count is tested, so errors of the parent context also stop the link step of a
        // nested compile.
        if (!ctx->root->error_count && ctx->settings.compile_mode < ZK_MODE_FRONT_ONLY) {
            report_undefined_functions(ctx);
            // Undefined functions may just have added errors, so the count is tested a second time
            // before the front end's tables are given up.
            if (!ctx->error_count) {
                front_end_drop(ctx);
                function_records_expand(ctx);
                finish_compile_link(ctx);
                if (entry_returns_pointer)
                    *entry_returns_pointer = zk_sym_valid(ctx, entry) && zk_sym(ctx, entry)->kind == ZK_TC_POINTER;
                if (end_position) {
                    // The name is looked up without being added. The address of zk_end is its IR
                    // start, which is translated into a position in the machine code; without an
                    // end function the result is 0.
                    int id = ZK_hashFindA(ctx->name_hash, "zk_end", 6), s = 0;
                    if (id) {
                        int k = id;
                        s = ZK_compile_get_variablename(ctx, &k, 2);
                        if (k == ZK_NAME_NOT_FOUND)
                            s = 0;
                    }
                    *end_position =
                        zk_sym_valid(ctx, s) ? ZK_compile_get_asmcode_pos_frvmcode(ctx, zk_sym(ctx, s)->address) : 0;
                }
            }
        }
    }
    // From here on everything also runs when preprocessing gave no text or errors stopped the link
    // step. The frees are harmless after a link step that released the same tables, since pointers
    // are set to NULL once freed.
    function_records_expand(ctx);
    stream_release_free(ctx);
    statement_tables_free(ctx);
    free(ctx->function_needed);
    ctx->function_needed = NULL;
    ctx->function_needed_count = 0;
    free(ctx->global_needed);
    ctx->global_needed = NULL;
    ctx->global_needed_count = 0;
    free(ctx->true_list);
    free(ctx->false_list);
    ctx->true_list = ctx->false_list = NULL;
    ctx->true_count = ctx->false_count = ctx->true_capacity = ctx->false_capacity = 0;
    for (ByteBuffer& b : ctx->deferred) {
        free(b.data);
        b = ByteBuffer{ NULL, 0, 0 };
    }
    ctx->true_count = ctx->false_count = 0;
    if (ir) {
        free(ir->data);
        memset(ir, 0, sizeof *ir);
    }
    return kind;
}

// Cuts a block down to the used size, but to no less than one byte, because realloc with size 0
// may free the block. If realloc fails, the old block stays in place.
static void shrink(char** block, int used)
{
    if (!*block)
        return;
    char* p = (char*)realloc(*block, (size_t)(used > 0 ? used : 1));
    if (p)
        *block = p;
}


// Frees what only the compile itself needs and trims the stores that stay readable afterwards,
// such as symbols, macros and body texts. ZK_compile_end runs this too, unless it is told with
// ZK_END_CLOSED that it has already been done.
ZKAPI void ZK_STD ZK_compile_close_err(CompileContext* ctx)
{
    if (!ctx)
        return;
    shrink(&ctx->symbol_store, ctx->symbol_store_length);
    // The capacity has to follow the trimmed block; with the old value a later record would be
    // written past its end.
    if (ctx->symbol_store)
        ctx->symbol_store_capacity = ctx->symbol_store_length > 0 ? ctx->symbol_store_length : 1;
    shrink(&ctx->macro_store, ctx->macro_store_used);
    if (ctx->macro_store)
        ctx->macro_store_capacity = ctx->macro_store_used > 0 ? ctx->macro_store_used : 1;
    shrink(&ctx->body_texts, ctx->body_text_used);
    if (ctx->body_texts)
        ctx->body_text_capacity = ctx->body_text_used > 0 ? ctx->body_text_used : 1;
    StoredText* rows = (StoredText*)ctx->text_list;
    for (int i = 0; rows && i < ctx->text_list_count; i++)
        if (rows[i].flag == 0)
            free(rows[i].text);
    ZK_FREE(ctx->text_list);
    ctx->text_list_count = 0;
    ZK_FREE(ctx->lambda_table);
    ctx->lambda_count = ctx->lambda_capacity = 0;
    stream_release_free(ctx);
    ZK_FREE(ctx->token_stream.data);
    ctx->token_stream.length = ctx->token_stream.capacity = 0;
    for (int i = 0; i < 3; i++)
        ZK_FREE(ctx->icon_names[i]);
    ZK_FREE(ctx->break_lists);
    ZK_FREE(ctx->continue_lists);
    ZK_FREE(ctx->case_tables);
    ZK_FREE(ctx->label_rows);
    ZK_FREE(ctx->goto_rows);
    ctx->label_count = ctx->goto_count = 0;
    ZK_FREE(ctx->listing_records);
    ctx->listing_record_count = 0;
    ZK_FREE(ctx->symbol_key_hash);
    ZK_FREE(ctx->pack_stack);
    ctx->pack_count = ctx->pack_capacity = 0;
    ZK_FREE(ctx->def_refs.data);
    ctx->def_refs.length = ctx->def_refs.capacity = 0;
    ZK_FREE(ctx->owner_list);
    ctx->owner_count = ctx->owner_capacity = 0;
    ZK_FREE(ctx->declared_functions);
    ctx->declared_function_count = 0;
    statement_tables_free(ctx);
}

// Frees the tables of a context, adds the closing summary and hands the messages on according to
// end_type. Pointers and counts are cleared along with the blocks, but settings, source name and
// error counts stay, as the summary needs them.
ZKAPI void ZK_STD ZK_compile_end(CompileContext* ctx, int end_type)
{
    if (!ctx)
        return;
    if (end_type != ZK_END_CLOSED)
        ZK_compile_close_err(ctx);
    stream_release_free(ctx);
    // name_tree_free does not release the root block itself, so that is freed separately
    // afterwards.
    if (ctx->namespace_root) {
        name_tree_free(ctx->namespace_root);
        ZK_FREE(ctx->namespace_root);
    }
    ZK_FREE(ctx->namespace_path);
    ZK_FREE(ctx->extern_markers);
    ctx->extern_marker_capacity = 0;
    link_tables_free(ctx);
    codegen_tables_free(ctx);
    free(ctx->frame_objects);
    ctx->frame_objects = NULL;
    ctx->frame_object_count = ctx->frame_object_capacity = 0;
    decl_state_free(ctx);
    // Must come before the loop, which reads each record as a full row to free the two blocks it
    // owns; freeing the table first would lose them.
    function_records_expand(ctx);
    for (int i = 0; i < ctx->function_record_count; i++) {
        free(ctx->function_records[i].position_records);
        free(ctx->function_records[i].needed);
    }
    ZK_FREE(ctx->function_records);
    ctx->function_record_count = ctx->function_record_capacity = 0;
    ZK_FREE(ctx->packed_files);
    ZK_FREE(ctx->macro_store);
    ZK_FREE(ctx->include_files);
    ctx->include_files_size = ctx->include_file_count = 0;
    ZK_FREE(ctx->pp_include_counts);
    ctx->pp_include_count_capacity = 0;
    ctx->pp_include_depth_told = 0;
    ctx->block_depth_told = 0;
    ctx->expression_depth_told = 0;
    ZK_FREE(ctx->body_texts);
    ZK_FREE(ctx->name_hash);
    ZK_FREE(ctx->symbol_store);
    local_index_free(ctx);
    zk_spare_buffers_free(ctx);
    ctx->symbol_store_length = ctx->symbol_store_capacity = 0;
    ZK_FREE(ctx->string_pool);
    ZK_FREE(ctx->include_paths);
    ZK_FREE(ctx->main_ir.data);
    ctx->main_ir.length = ctx->main_ir.capacity = 0;
    ZK_FREE(ctx->constant_area);
    ZK_FREE(ctx->string_records);
    string_record_index_free(ctx);
    pp_free_buffer_pool(ctx);
    if ((end_type == ZK_END_WRITE || end_type == ZK_END_CALLER) && ctx->root == ctx &&
        ctx->settings.compile_mode != ZK_MODE_QUIET) {
        const char* name = ctx->source_name ? ctx->source_name : "";
        // With 3 errors and no warnings only the errors are counted; with 0 errors and 2 warnings
        // both numbers are shown and the "compiled OK" line follows as well.
        if (ctx->error_count || ctx->warning_count) {
            if (!ctx->warning_count)
                compile_message(ctx, "\n%s - %d error(s)\n", name, (int)ctx->error_count);
            else
                compile_message(ctx, "\n%s - %d error(s), %d warning(s)\n", name, (int)ctx->error_count,
                                ctx->warning_count);
        }
        if (!ctx->error_count && *name)
            compile_message(ctx, "%s - compiled OK.\n", name);
    }
    // Comes last because the summary above still adds to the message text. The fields are passed
    // by address, so the call can change the text and its length in the context.
    compile_end_write_errors(&ctx->message_text, &ctx->message_length, ctx->error_count, end_type);
}
