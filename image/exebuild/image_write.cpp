// The compile-to-image driver: runs one compile request through compile
// begin, source (which ends in the link step) and end, and lays the result
// out as a compiled image, an executable or a bare code block.
#include <stdlib.h>
#include <string.h>

#include "zklink.h"
#include "zkpreprocess.h"
#include "libsrc.h"

// Offset of the include-file record of file index i (the end's short 0 when past the list).
static int include_record_offset(const CompileContext* ctx, int index)
{
    // Walks the list record by record, since each record's length is its head plus its own size
    // field. The walk ends early at a size of 0 or less, or at a record that would run past the
    // list, so the result stays inside the list even when index is too large.
    int off = 0;
    for (int i = 0; i < index && ctx->include_files; i++) {
        if (off + 2 > ctx->include_files_size)
            break;
        const IncludeFileRecord* r = (const IncludeFileRecord*)(ctx->include_files + off);
        if (r->size <= 0 || off + (int)sizeof *r + r->size > ctx->include_files_size)
            break;
        off += (int)sizeof *r + r->size;
    }
    return off;
}

static int64_t constant_blocks_size(const CompileContext* ctx)
{
    // Must count the same items as the writing loop in image_build: 4 bytes for the closing zero
    // word, then head and data of each item not imported by handle. If the two get out of step,
    // the buffer allocated there no longer fits what is written.
    int64_t n = 4;
    const ImportItem* items = (const ImportItem*)ctx->import_items;
    for (int i = 0; items && i < ctx->import_item_count; i++)
        if (items[i].length_word != ZK_IMPORT_BY_HANDLE)
            n += (items[i].length_word & ZK_LOW31) + ZK_CONSTANT_HEAD;
    return n;
}

static char* put(char* p, const void* src, int64_t n)
{
    // A length of zero or less copies nothing and leaves p where it is, so callers may pass an
    // absent section with length 0. The room left in the buffer is not checked here; image_build
    // has to size it beforehand.
    if (n > 0)
        memcpy(p, src, (size_t)n);
    return p + (n > 0 ? n : 0);
}

static char* put32(char* p, int32_t v) { return put(p, &v, 4); }

// The bare code block: module memory as it stands at the compile's own base.
static char* bare_block(CompileContext* ctx, int l, int* length)
{
    // The sum is made in 64 bits so that two large int values cannot wrap before the range check.
    int64_t n = (int64_t)l + ctx->static_data_size;
    if (n <= 0 || n > INT32_MAX)
        return NULL;
    // Zeroed memory gives static data without an initial value its zeros; only the init ranges are
    // copied over it.
    char* b = (char*)calloc(1, (size_t)n);
    if (!b)
        return NULL;
    memcpy(b, ctx->code.data, (size_t)l);
    int64_t from = 0;
    for (int r = 0; r < ctx->init_range_count; r++) {
        InitRange* g = &ctx->init_ranges[r];
        // Offsets already include l, because image_build shifted them before calling. A range that
        // does not fit is skipped, but from still advances: with lengths 8 and 4, the second range
        // reads at init_data + 8 whether or not the first was copied.
        if (g->offset >= 0 && (int64_t)g->offset + g->length <= n && from + g->length <= ctx->init_data_length)
            memcpy(b + g->offset, ctx->init_data + from, (size_t)g->length);
        from += g->length;
    }
    *length = (int)n;
    return b;
}

// Copies the stub to the start of the buffer; false (reported) when it cannot be had.
static bool write_stub(CompileContext* ctx, char* out, int stub_length, int block, const char* name, int icon_at)
{
    char* stub = NULL;
    // A negative block selects the ARM stub file; otherwise the stub comes from a numbered data
    // block. Either way the buffer is freed here.
    int64_t n = block < 0 ? ZK_readfile(ZK_STUB_ARM_FILE, &stub, NULL, 0) : ZK_getdata(block, &stub, ctx);
    // A stub cut short would leave zeros where its code belongs: the executable could only crash.
    if (n < stub_length || !stub) {
        free(stub);
        ZK_compile_err(ZK_MSG_STUB_MISSING, ctx, (int64_t)(intptr_t)name, ZK_STUB_MISSING_ARG, 0, 0, -1);
        return false;
    }
    // A longer stub is cut at stub_length, because the image header starts exactly there.
    memcpy(out, stub, (size_t)(n < stub_length ? n : stub_length));
    free(stub);
    // icon_at stays 0 for the ARM stub, so no icon is drawn into it. A nonzero result from the
    // drawing counts as failure and ends the build.
    if (icon_at > 0 && libsrc_draw_image(ctx, out, icon_at, ctx->icon_names, ctx->source_name, ctx->module_image)) {
        ZK_compile_err(ZK_MSG_ICON, ctx, (int64_t)(intptr_t)(ctx->icon_names[0] ? ctx->icon_names[0] : ""), 0, 0, 0,
                       1);
        return false;
    }
    return true;
}

// The module references of the libraries that the compile named: where each
// embedded image lies and whether the program imports from it; the images
// of 'static' libraries follow the data-file list.
static char* place_libraries(CompileContext* ctx, ImageHeader* hd, char* sources, int dir_length, char* p)
{
    const LibraryRecord* libs = (const LibraryRecord*)ctx->library_records;
    if (!libs || !ctx->library_record_count)
        return p;
    hd->module_count = ctx->library_record_count;
    hd->first_module_offset = libs[0].first_offset;
    // Image offsets are counted from the end of the header, not from the start of the file, so the
    // stub length does not enter into them.
    char* stored = (char*)hd + ZK_IMAGE_HEADER_SIZE;
    // Skips the directory record that image_build puts first (head, text and closing zero). Record
    // offsets then count from the first module's record.
    char* first = sources + ZK_SOURCE_RECORD_HEAD + dir_length + 1 + hd->first_module_offset;
    char* list_end = sources + hd->sources_length;
    for (int k = 0; k < ctx->library_record_count; k++) {
        char* r = first + libs[k].record_offset;
        // A record outside the written source list is left alone and its image is not appended.
        if (r < first || r + ZK_SOURCE_RECORD_HEAD > list_end)
            continue;
        // A system library has no embedded image; only its mark is cleared.
        if (libs[k].native_handle) {
            r[2] &= (char)~ZK_SOURCE_ENTERED_TWICE;
            continue;
        }
        // The offset is taken before the image is appended, so it names the place where put is
        // about to write. Without an image the length is 0 and p does not move. memcpy is used
        // because records of varying length need not be aligned.
        int32_t at = (int32_t)(p - stored), n = libs[k].image ? libs[k].image_length : 0;
        memcpy(r + ZK_MODULE_REF_IMAGE_OFFSET, &at, 4);
        memcpy(r + ZK_MODULE_REF_IMAGE_LENGTH, &n, 4);
        if (libs[k].used)
            r[2] |= ZK_SOURCE_ENTERED_TWICE;
        else
            r[2] &= (char)~ZK_SOURCE_ENTERED_TWICE;
        p = put(p, libs[k].image, n);
    }
    return p;
}

char* image_build(CompileContext* ctx, const CompileOptions* request, int entry_kind, int entry_result,
                  int exit_offset, int* length)
{
    *length = 0;
    // l is the code plus the constant area behind it; both are copied as one piece from code.data.
    int u = ctx->code.length, h = ctx->constant_area_used;
    int l = u + h;
    // Range offsets arrive relative to the static data, which follows the code in memory, so l is
    // added: with l = 100, offset 8 becomes 108. This changes ctx in place, so a second call for
    // the same compile would shift them twice.
    for (int r = 0; r < ctx->init_range_count; r++)
        ctx->init_ranges[r].offset += l;
    // A code base outside the reserved values is a real address chosen by the request. Unless a
    // module image is wanted, such a compile gets only its memory block, without header or stub,
    // and needs no entry function.
    bool own_base = !(ctx->code_base >= ZK_BASE_STATE && ctx->code_base <= ZK_BASE_MODULE);
    if (own_base && !request->module_image && !ctx->module_image)
        return bare_block(ctx, l, length);
    if (entry_kind == ZK_ENTRY_NONE) {
        ZK_compile_err(ZK_MSG_NO_ENTRY, ctx, 0, 0, 0, 0, -1);
        return NULL;
    }
    int cpu = ctx->settings.target_cpu ? ctx->settings.target_cpu : ZK_BUILD_CPU;
    int stub_length = 0, icon_at = 0, block = 0;
    const char* stub_name = NULL;
    // A module image has no stub, so its header lies at offset 0.
    if (request->module_image || ctx->module_image) {
        stub_length = 0;
    } else if (cpu == ZK_CPU_ARM) {
        // This call only asks for the length, which is needed to size the buffer; write_stub reads
        // the file again for its content.
        int64_t n = ZK_readfile(ZK_STUB_ARM_FILE, NULL, NULL, 0);
        stub_length = n > 0 && n < INT32_MAX / 2 ? (int)n : 0;
        block = -1;
        stub_name = ZK_STUB_ARM_FILE;
        if (!stub_length) {
            ZK_compile_err(ZK_MSG_STUB_MISSING, ctx, (int64_t)(intptr_t)stub_name, ZK_STUB_MISSING_ARG, 0, 0, -1);
            return NULL;
        }
    } else if (entry_kind == ZK_ENTRY_MAIN || entry_kind == ZK_ENTRY_WMAIN) {
#if defined(_WIN64)
        stub_length = ZK_STUB_CONSOLE_64, icon_at = ZK_ICON_CONSOLE_64;
#else
        stub_length = ZK_STUB_32, icon_at = ZK_ICON_32;
#endif
        block = ZK_DATA_BLOCK_CONSOLE;
        stub_name = ZK_STUB_CONSOLE_NAME;
    } else {
#if defined(_WIN64)
        stub_length = ZK_STUB_GUI_64, icon_at = ZK_ICON_GUI_64;
#else
        stub_length = ZK_STUB_32, icon_at = ZK_ICON_32;
#endif
        block = ZK_DATA_BLOCK_GUI;
        stub_name = ZK_STUB_GUI_NAME;
    }
    // The program directory is stored as the first source record. A null path counts as an empty
    // text.
    const char* dir = ZK_path();
    int dir_length = dir ? (int)strlen(dir) : 0;
    // Records before the first own file are left out of the image. A remainder under 2 bytes
    // cannot even hold the list's closing short, so it counts as empty and 2 bytes are reserved
    // instead.
    int user_from = include_record_offset(ctx, ctx->first_own_file);
    int user_part = ctx->include_files ? ctx->include_files_size - user_from : 0;
    if (user_part < 2)
        user_part = 0;
    bool library = ctx->settings.library_compile != 0;
    int exports_size = 0;
    if (library)
        exports_size = export_table_size(ctx, ctx->function_records, ctx->function_record_count, 0) +
                       export_table_size(ctx, ctx->export_vars, ctx->export_var_count, l);
    // Uses the same condition as place_libraries, which appends these images at the very end.
    int64_t library_images = 0;
    const LibraryRecord* libs = (const LibraryRecord*)ctx->library_records;
    for (int k = 0; libs && k < ctx->library_record_count; k++)
        if (!libs[k].native_handle && libs[k].image)
            library_images += libs[k].image_length;
    // Upper bound for everything written below. Since put does not check for room, a new section
    // must be added to this sum too. The piece table takes 8 bytes per piece, the code being one
    // of them: 2 init ranges need 8 * 3 = 24 bytes.
    int64_t size = library_images + (int64_t)stub_length + ZK_IMAGE_HEADER_SIZE + 8 * ((int64_t)ctx->init_range_count + 1) + l +
                   ctx->init_data_length + 4 * (int64_t)ctx->reloc_list.count + 4 * (int64_t)ctx->fixup_list.count +
                   constant_blocks_size(ctx) + exports_size + ctx->import_blob_length + ctx->packed_files_length +
                   ctx->datafile_list_length + (user_part ? user_part : 2) + dir_length + ZK_DIRECTORY_RECORD_EXTRA;
    if (size > INT32_MAX)
        return NULL;
    char* out = (char*)calloc(1, (size_t)size);
    if (!out)
        return NULL;
    if (stub_length && !write_stub(ctx, out, stub_length, block, stub_name, icon_at)) {
        free(out);
        return NULL;
    }
    ImageHeader* hd = image_header_init((ImageHeader*)(out + stub_length));
    hd->cpu_code = cpu;
    hd->pointer_width = ctx->settings.bit_width;
    hd->entry_kind = (uint8_t)entry_kind;
    hd->run_mode = ctx->settings.test_flag ? ZK_RUN_TEST_BUILD : ZK_RUN_PLAIN;
    // The code with its constants is the first piece, each init range a further one.
    hd->piece_count = ctx->init_range_count + 1;
    hd->exit_offset = exit_offset > 0 ? exit_offset : 0;
    // Memory needed at run time, which covers the whole static data, while the image stores only
    // its initialised ranges.
    hd->memory_size = l + ctx->static_data_size;
    hd->entry_result = (uint8_t)(entry_result ? 1 : 0);
    hd->stack_size = ctx->stack_size;
    hd->body_offset = ZK_IMAGE_HEADER_SIZE;

    char* body = (char*)(hd + 1);
    // From here on p is the write position and each section offset is p - body, so every offset
    // must be taken just before its section is written.
    char* p = body;
    // Piece table of offset and length pairs: the code piece is 0 and l, then come the init
    // ranges. Their bytes are stored without gaps in the same order after the code, so the table's
    // order must match init_data.
    p = put32(p, 0);
    p = put32(p, l);
    for (int r = 0; r < ctx->init_range_count; r++) {
        p = put32(p, ctx->init_ranges[r].offset);
        p = put32(p, ctx->init_ranges[r].length);
    }
    hd->code_offset = (int32_t)(p - body);
    p = put(p, ctx->code.data, l);
    p = put(p, ctx->init_data, ctx->init_data_length);
    hd->reloc_offset = (int32_t)(p - body);
    hd->reloc_count = ctx->reloc_list.count;
    p = put(p, ctx->reloc_list.data, 4 * (int64_t)ctx->reloc_list.count);
    hd->fixup_offset = (int32_t)(p - body);
    hd->fixup_count = ctx->fixup_list.count;
    p = put(p, ctx->fixup_list.data, 4 * (int64_t)ctx->fixup_list.count);
    hd->constants_offset = (int32_t)(p - body);
    const ImportItem* items = (const ImportItem*)ctx->import_items;
    for (int i = 0; items && i < ctx->import_item_count; i++) {
        // Items bound by handle have no bytes to store; constant_blocks_size leaves them out as
        // well.
        if (items[i].length_word == ZK_IMPORT_BY_HANDLE)
            continue;
        // The length word is stored whole, with any bit outside ZK_LOW31, but only the masked part
        // counts as the number of data bytes.
        p = put32(p, (int32_t)items[i].length_word);
        p = put32(p, items[i].slot);
        p = put(p, items[i].data, items[i].length_word & ZK_LOW31);
    }
    // A zero length word ends the constant list.
    p = put32(p, 0);
    if (library) {
        hd->exports_offset = (int32_t)(p - body);
        // The table builder works with offsets from body instead of p. The variables continue
        // where the functions ended, and p is set again from the final offset.
        int end = build_export_table(ctx, ctx->function_records, ctx->function_record_count, body,
                                     hd->exports_offset);
        end = build_export_table(ctx, ctx->export_vars, ctx->export_var_count, body, end);
        hd->exports_length = end - hd->exports_offset;
        p = body + end;
    }
    hd->imports_offset = (int32_t)(p - body);
    hd->imports_length = ctx->import_blob_length;
    p = put(p, ctx->import_blob, ctx->import_blob_length);
    hd->packed_offset = (int32_t)(p - body);
    hd->packed_length = ctx->packed_files_length;
    p = put(p, ctx->packed_files, ctx->packed_files_length);
    // The body ends here: sources, data files and library images come after it and are never
    // compressed.
    hd->body_length = (int32_t)(p - body);
    // Compression is skipped when packed files are present, and its result is used only when
    // smaller. If 1000 bytes become 600, body_length is 600 and writing goes on at body + 600. The
    // section offsets set above still count in the uncompressed body, while sources_offset follows
    // the stored length.
    if (!ctx->packed_files_length && ctx->settings.compress && hd->body_length > 0) {
        char* packed = NULL;
        int n = ZK_compress(&packed, body, hd->body_length);
        if (n > 0 && n < hd->body_length) {
            memcpy(body, packed, (size_t)n);
            hd->body_length = n;
            hd->body_compressed = 1;
            p = body + n;
        }
        free(packed);
    }
    hd->sources_offset = hd->body_length;
    char* sources = p;
    // The record size includes the closing zero: a directory of 5 characters gives 6. With the 22
    // bytes skipped next, the head takes 24 bytes.
    int16_t n16 = (int16_t)(dir_length + 1);
    p = put(p, &n16, 2);
    p += 22;
    p = put(p, dir, dir_length);
    *p++ = 0;
    if (user_part)
        p = put(p, ctx->include_files + user_from, user_part);
    else
        p += 2;
    // Must be set before place_libraries, which uses it as the end of the record list.
    hd->sources_length = (int32_t)(p - sources);
    hd->datafiles_length = ctx->datafile_list_length;
    p = put(p, ctx->datafile_list, ctx->datafile_list_length);
    p = place_libraries(ctx, hd, sources, dir_length, p);
    // The total counts the stub too, and can be less than the allocated size when the body was
    // compressed.
    hd->total_length = (int32_t)(p - out);
    *length = hd->total_length;
    return out;
}

static int build_request(CompileOptions* request, CompileContext* parent, bool take_source)
{
    CompileContext* ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
    // The results are cleared before the allocation is checked, so the caller finds defined values
    // even when no context could be made.
    request->image = NULL;
    request->image_length = 0;
    request->message_text = NULL;
    request->message_length = 0;
    request->success = 0;
    if (!ctx)
        return 1;
    ByteBuffer ir = { NULL, 0, 0 };
    int mode = request->mode1_flag ? ZK_MODE_QUIET : request->mode2_flag ? ZK_MODE_SET : ZK_MODE_PLAIN;
    // A quiet compile started while libsrc_compiling is above zero is turned into a silent one.
    if (libsrc_compiling > 0 && mode == ZK_MODE_QUIET)
        mode = ZK_MODE_SILENT;
    int flags = (request->test_flag ? ZK_BEGIN_TEST : 0) | (request->library_flag ? ZK_BEGIN_LIBRARY : 0) |
                (request->module_image ? ZK_BEGIN_MODULE : 0);
    ZK_compile_begin(ctx, parent, request->source_text, (int)request->source_length, &ir, request->file_name,
                     mode, request->cpu_code, flags, request->code_base);
    char* image = NULL;
    int image_length = 0;
    if (take_source) {
        // The context now owns the text and the request's pointer is cleared, so it is freed only
        // once, below. If the context allocation failed, this point is not reached and the request
        // still holds its source.
        ctx->owned_source = request->source_text;
        request->source_text = NULL;
    }
    if (!ctx->error_count) {
        if (request->load_codegen && !libsrc_code_library)
            libsrc_load_code(ctx, 0);
        int entry_result = 0, exit_offset = 0;
        char* source = ctx->owned_source ? ctx->owned_source : request->source_text;
        int kind = ZK_compile_source(ctx, source, (int)request->source_length, &ir, 1, &entry_result,
                                     &exit_offset);
        // Errors counted in the root context also prevent the image, even when this compile has
        // none of its own.
        if (!ctx->error_count && !ctx->root->error_count)
            image = image_build(ctx, request, kind, entry_result, exit_offset, &image_length);
    }
    free(ir.data);
    free(ctx->owned_source);
    ZK_compile_end(ctx, ZK_END_CALLER);
    // Read after ZK_compile_end, so errors added while ending still count and an image already
    // built is thrown away.
    int errors = (int)ctx->error_count;
    if (errors) {
        free(image);
        image = NULL;
        image_length = 0;
    }
    request->image = image;
    request->image_length = image_length;
    // The message text and the image pass to the request; freeing ctx releases only the structure
    // itself.
    request->message_text = ctx->message_text;
    request->message_length = ctx->message_length;
    request->success = errors == 0;
    free(ctx);
    return errors;
}

int compile_and_build(CompileOptions* request, CompileContext* parent)
{
    // The caller keeps its source text.
    return build_request(request, parent, false);
}

int compile_and_build_taking_source(CompileOptions* request, CompileContext* parent)
{
    // The source text is released with the compile, whether it succeeds or fails, so the caller
    // must not use its own copy of the pointer afterwards.
    return build_request(request, parent, true);
}
