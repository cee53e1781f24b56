// The preprocessor's entry: the predefined macros, the prelude and the
// source into one token stream; the text buffer pool; the include-file list.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zkpreprocess.h"
#include "zkinternal.h"
#include "run_environment.h"
#include "zkoptions.h"

// Turns source text into a token stream by normalising its white space in place and running
// preprocess_block over it, with predefined macros and typedefs put in first. ZK_cppPreCompile
// feeds option lines, prelude and source in that order into one output, sharing a conditional
// stack and last-literal position, then releases the working state held in the context. Smaller
// entries do the same for short built-in texts. Scratch buffers come from a pool in the context
// that is lent in stack order, and appends go through pp_reserve. The include-file list is one
// packed block whose record order gives files their numbers.
ByteBuffer* textbuf_new(void)
{
    ByteBuffer* b = (ByteBuffer*)calloc(1, sizeof(ByteBuffer));
    if (!b)
        return NULL;
    b->data = (char*)malloc(ZK_TEXTBUF_SIZE);
    if (!b->data) {
        free(b);
        return NULL;
    }
    b->capacity = ZK_TEXTBUF_SIZE;
    return b;
}

// Adds empty slots to the pool. Only the pointer array may move, so buffers already lent stay
// where they are; on failure the old array and its count are untouched.
int textbuf_pool_grow(CompileContext* ctx)
{
    int slots = ctx->pp_pool_slots + ZK_TEXTBUF_POOL_STEP;
    ByteBuffer** p = (ByteBuffer**)realloc(ctx->pp_pool, (size_t)slots * sizeof(ByteBuffer*));
    if (!p)
        return 0;
    // The new slots must be null, since pp_borrow takes a null slot to mean that its buffer is
    // still to be made.
    memset(p + ctx->pp_pool_slots, 0, ZK_TEXTBUF_POOL_STEP * sizeof(ByteBuffer*));
    ctx->pp_pool = p;
    ctx->pp_pool_slots = slots;
    return 1;
}

// Lends the buffer at the slot numbered pp_pool_used, empty but with whatever capacity it grew to
// earlier. The count rises only on success, so a failed borrow leaves nothing to give back.
ByteBuffer* pp_borrow(CompileContext* ctx)
{
    if (ctx->pp_pool_used >= ctx->pp_pool_slots && !textbuf_pool_grow(ctx)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return NULL;
    }
    ByteBuffer** slot = &ctx->pp_pool[ctx->pp_pool_used];
    if (!*slot && !(*slot = textbuf_new())) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return NULL;
    }
    ctx->pp_pool_used++;
    (*slot)->length = 0;
    return *slot;
}

// Walks the slots and not the used count, because buffers that were given back still sit in slots
// above it. Everything ends up null or zero, so the next borrow builds the pool anew; the
// expansion stack is empty at -1.
void pp_free_buffer_pool(CompileContext* ctx)
{
    for (int i = 0; ctx->pp_pool && i < ctx->pp_pool_slots; i++) {
        if (ctx->pp_pool[i]) {
            free(ctx->pp_pool[i]->data);
            free(ctx->pp_pool[i]);
        }
    }
    free(ctx->pp_pool);
    ctx->pp_pool = NULL;
    ZK_FREE(ctx->pp_name_cache);
    string_pool_index_free(ctx);
    ctx->pp_pool_slots = ctx->pp_pool_used = 0;
    ZK_FREE(ctx->pp_expansion_stack);
    ctx->pp_expansion_capacity = 0;
    ctx->pp_expansion_top = -1;
}

// After success, k bytes can be written at b->length with no further check. Growing may move the
// data, so an address inside the buffer has to be taken after this call.
bool pp_reserve(CompileContext* ctx, ByteBuffer* b, int k)
{
    // Room for the four zero bytes that end a finished text, too.
    if (zk_buffer_reserve(b, k + ZK_TOKEN_TAIL_ZEROS, ZK_STEP_PRE_BUFFER))
        return true;
    ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
    return false;
}

// Copies k bytes; the short copies of names and markers are done in place, without a call.
static inline void put_bytes(char* d, const void* p, int k)
{
    const char* s = (const char*)p;
    if (k > 16) {
        memcpy(d, s, (size_t)k);
    } else if (k >= 8) {
        // Two copies that may overlap cover every length from 8 to 16: for 11 they take bytes 0 to
        // 7 and 3 to 10. The branch below does the same with 4 bytes, so 6 takes 0 to 3 and 2 to
        // 5.
        memcpy(d, s, 8);
        memcpy(d + k - 8, s + k - 8, 8);
    } else if (k >= 4) {
        memcpy(d, s, 4);
        memcpy(d + k - 4, s + k - 4, 4);
    } else {
        for (int i = 0; i < k; i++)
            d[i] = s[i];
    }
}

// Appends k bytes. Zero bytes count as success and a negative count as failure, and neither
// touches the buffer.
bool pp_put(CompileContext* ctx, ByteBuffer* b, const void* p, int k)
{
    if (k <= 0)
        return k == 0;
    if (!pp_reserve(ctx, b, k))
        return false;
    put_bytes(b->data + b->length, p, k);
    b->length += k;
    return true;
}

bool pp_put_marker(CompileContext* ctx, ByteBuffer* b, int marker, const void* payload, int k)
{
    // Marker and payload are reserved together, so a failure cannot leave a marker without its
    // payload in the stream.
    if (!pp_reserve(ctx, b, k + 1))
        return false;
    b->data[b->length] = (char)marker;
    put_bytes(b->data + b->length + 1, payload, k);
    b->length += k + 1;
    return true;
}

// The zeros are not counted in the length, so a later append writes over them and the output has
// to be finished again.
void pp_finish_output(CompileContext* ctx, ByteBuffer* out)
{
    if (pp_reserve(ctx, out, 0))
        memset(out->data + out->length, 0, ZK_TOKEN_TAIL_ZEROS);
}

// What normalising makes of a byte up to ' ' (CR before LF aside): newline,
// tab and blank markers; bytes above ' ' stay.
struct NormaliseTable {
    uint8_t to[ZK_NORMALISE_BYTES];
};
static constexpr NormaliseTable normalise_table()
{
    NormaliseTable t = {};
    for (int c = 0; c < ZK_NORMALISE_BYTES; c++)
        t.to[c] = (uint8_t)c;
    // Bytes 0 to 5, 25 and 27 to 31 keep their value. A CR falls in the range 11 to 24 and becomes
    // a blank when no LF follows it.
    t.to['\n'] = ZK_TOK_NEWLINE;
    t.to['\t'] = ZK_TOK_TAB;
    for (int c = 6; c <= 8; c++)
        t.to[c] = ZK_TOK_BLANK;
    for (int c = 11; c <= 24; c++)
        t.to[c] = ZK_TOK_BLANK;
    t.to[26] = t.to[' '] = ZK_TOK_BLANK;
    return t;
}
static constexpr NormaliseTable normalised = normalise_table();

// Normalises the byte at i; the index of the next byte to look at.
static inline int normalise_byte(char* text, int i, int length)
{
    unsigned char c = (unsigned char)text[i];
    if (c >= ZK_NORMALISE_BYTES)
        return i + 1;
    // Both bytes of a CR LF pair are replaced, so the text keeps its length and offsets into it
    // stay valid. A CR as the very last byte goes through the table instead.
    if (c == '\r' && i + 1 < length && text[i + 1] == '\n') {
        text[i] = ZK_TOK_NEWLINE;
        text[i + 1] = ZK_TOK_CRLF;
        return i + 2;
    }
    text[i] = (char)normalised.to[c];
    return i + 1;
}

// Rewrites the text in place without changing its length. The block path and the table must mark
// the same bytes the same way, as the tail of a text, and blocks holding a CR, go through the
// table.
void pp_normalise_text(char* text, int length)
{
    int i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: most blocks have only blanks and newlines to mark, and none
    // has anything to mark in a long run of text; a block with a CR goes byte by byte.
    const __m128i space = _mm_set1_epi8(' ');
    while (i + 16 <= length) {
        __m128i v = _mm_loadu_si128((const __m128i*)(text + i));
        // The unsigned minimum with ' ' equals the byte just when it is 32 or less, so bytes from
        // 0x80 up count as text.
        __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, space), v);
        if (!_mm_movemask_epi8(low)) {
            i += 16;
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')))) {
            // A CR at the end of the block can pair with an LF in the next one; the index then
            // ends at stop + 1, and that LF is not marked a second time.
            for (int stop = i + 16; i < stop;)
                i = normalise_byte(text, i, length);
            continue;
        }
        __m128i nl = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
        __m128i tab = _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'));
        // Subtracting the start of a range wraps smaller bytes round to large ones, so one
        // unsigned comparison tests both ends: 7 gives 1, within 2, while 5 gives 255 and fails.
        __m128i from6 = _mm_sub_epi8(v, _mm_set1_epi8(6));
        __m128i from11 = _mm_sub_epi8(v, _mm_set1_epi8(11));
        __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, _mm_set1_epi8(26)));
        blank = _mm_or_si128(blank, _mm_cmpeq_epi8(_mm_min_epu8(from6, _mm_set1_epi8(8 - 6)), from6));
        blank = _mm_or_si128(blank, _mm_cmpeq_epi8(_mm_min_epu8(from11, _mm_set1_epi8(24 - 11)), from11));
        __m128i marks = _mm_or_si128(_mm_and_si128(nl, _mm_set1_epi8(ZK_TOK_NEWLINE)),
                                     _mm_or_si128(_mm_and_si128(tab, _mm_set1_epi8(ZK_TOK_TAB)),
                                                  _mm_and_si128(blank, _mm_set1_epi8(ZK_TOK_BLANK))));
        __m128i marked = _mm_or_si128(nl, _mm_or_si128(tab, blank));
        // Marked bytes are cleared first and then filled from the masks; the others pass through
        // as they were.
        v = _mm_or_si128(_mm_andnot_si128(marked, v), marks);
        _mm_storeu_si128((__m128i*)(text + i), v);
        i += 16;
    }
#endif
    while (i < length)
        i = normalise_byte(text, i, length);
}

// Preprocesses one text into the output with the current line kept.
static void prelude_text(CompileContext* ctx, const char* text, ByteBuffer* out, int* last_literal, uint8_t* cond)
{
    // Normalising writes into its text, so a constant string is copied first. Text beyond
    // ZK_DEFINE_TEXT_MAX bytes is cut off.
    char copy[ZK_DEFINE_TEXT_MAX + 1];
    int n = (int)strlen(text);
    if (n > ZK_DEFINE_TEXT_MAX)
        n = ZK_DEFINE_TEXT_MAX;
    memcpy(copy, text, (size_t)n);
    copy[n] = 0;
    pp_normalise_text(copy, n);
    // Prelude lines are not source lines, so the line number is put back afterwards.
    int line = ctx->current_line, pos = 0;
    preprocess_block(ctx, copy, &pos, n, out, last_literal, NULL, cond, 0, 0);
    ctx->current_line = line;
}

// Room for the text of the pointer-width typedefs.
enum { ZK_POINTER_TYPEDEF_TEXT = 128 };

// The \5 between the words passes through normalising unchanged. As an octal escape it ends before
// the next letter, where a hexadecimal one would take in the c of char.
static const char* const prelude_typedefs[] = {
    "typedef\5char\5_int8;", "typedef\5short\5_int16;", "typedef\5int\5_int32;",
    "typedef\5unsigned\5char\5_uint8;", "typedef\5unsigned\5short\5_uint16;",
    "typedef\5unsigned\5int\5_uint32;", "typedef\5unsigned\5_int64\5_uint64;",
};

// Makes the definitions that depend on pointer width and processor. It has to run after the
// typedefs above have been preprocessed, since its own text uses _uint16, _uint32 and their like.
static void define_target_macros(CompileContext* ctx, ByteBuffer* out, int* literal, uint8_t* cond)
{
    static const char* const pointer_names[] = { "size_t", "uintptr_t", "intptr_t" };
    // A macro of the same name would be expanded inside the typedef text below, so it is removed
    // first.
    for (const char* name : pointer_names)
        pp_remove_macro(ctx, name);
    int width = ctx->settings.bit_width;
    if (width == 16 || width == 32 || width == 64) {
        const char* u = width == 16 ? "_uint16" : width == 32 ? "_uint32" : "_uint64";
        const char* i = width == 16 ? "_int16" : width == 32 ? "_int32" : "_int64";
        // Typedefs, not macros: a program may shadow them and #ifdef does not see them.
        char text[ZK_POINTER_TYPEDEF_TEXT];
        // The longest result, for width 64, has 73 characters. Width 32 makes size_t and uintptr_t
        // of _uint32 and intptr_t of _int32.
        snprintf(text, sizeof text, "typedef\5%s\5size_t;typedef\5%s\5uintptr_t;typedef\5%s\5intptr_t;", u, u, i);
        prelude_text(ctx, text, out, literal, cond);
    }
    static const char* const cpu_names[] = { "CPU_vm", "CPU_x16", "CPU_x32", "CPU_x64", "CPU_arm" };
    // The names are numbered from 1 in the order of the array: CPU_vm is 1 and CPU_arm is 5.
    for (int i = 0; i < 5; i++)
        pp_define_number(ctx, cpu_names[i], NULL, i + 1);
    static const char* const zk_names[] = { "_ZK16", "_ZK32", "_ZK64" };
    for (const char* name : zk_names)
        pp_remove_macro(ctx, name);
    // The caller's processor decides first; the bit width counts only when that is none of the
    // four listed.
    int cpu = ctx->settings.caller_cpu, target = -1;
    if (cpu == ZK_CPU_X16)
        target = 0;
    else if (cpu == ZK_CPU_X32)
        target = 1;
    else if (cpu == ZK_CPU_X64 || cpu == ZK_CPU_ARM)
        target = 2;
    else if (cpu == ZK_CPU_VM)
        target = sizeof(void*) == 8 ? 2 : 1;  // the type set of the library's own build
    else
        target = width == 16 ? 0 : width == 32 ? 1 : width == 64 ? 2 : -1;
    // One of the three names becomes 1 and the other two 0, so a caller on ZK_CPU_X32 gets 0, 1,
    // 0. With no target found, all three stay undefined.
    if (target >= 0)
        for (int i = 0; i < 3; i++)
            pp_define_number(ctx, zk_names[i], i == target ? "1" : "0", 0);
}

// Changes source in place and returns the line number in force on entry, or 0 without a context.
// The caller owns *out_data. A null source or negative length still yields the stream of the
// prelude.
ZKAPI int ZK_STD ZK_cppPreCompile(CompileContext* ctx, char* source, int length, char** out_data,
                                  int* out_length, int* out_capacity)
{
    // Results are cleared before the first return, so a caller never reads stale ones.
    if (out_data)
        *out_data = NULL;
    if (out_length)
        *out_length = 0;
    if (out_capacity)
        *out_capacity = 0;
    if (!ctx)
        return 0;
    int entry_line = ctx->current_line;
    if (!source || length < 0)
        length = 0;
    ctx->settings.preprocessing = 1;
    ctx->pp_expansion_top = -1;
    ctx->pp_line_file[0] = 0;
    pp_normalise_text(source, length);
    // Depth 1 with its state active: text outside any #if is compiled. The same stack serves each
    // block below, so a conditional left open in one is still open in the next.
    uint8_t cond[ZK_COND_MAX + 2] = { 1, ZK_COND_ACTIVE };
    ByteBuffer out = { NULL, 0, 0 };
    zk_preprocessed_room(&out, length);
    int literal = ZK_NO_LITERAL, pos = 0;
    // An option end outside 1 to length counts as no option lines.
    int option_end = ctx->option_lines_end > 0 && ctx->option_lines_end <= length ? ctx->option_lines_end : 0;
    bool header = ctx->settings.builtin_header_flag != 0;
    if (!header) {
        pp_remove_macro(ctx, "ZKcpu");
        preprocess_block(ctx, source, &pos, option_end, &out, &literal, NULL, cond, 0, 0);
        pp_define_number(ctx, "ZKtest", NULL, ctx->settings.test_flag ? 1 : 0);
        if (ctx->code_base >= -16 && ctx->code_base <= -1) {
            if (ctx->code_base == -15)
                pp_define_number(ctx, "ZKAPI_H", "", 0);
            // The option lines may have defined ZKcpu; zkapi.h is read without it, and the final
            // value is set only further down.
            pp_remove_macro(ctx, "ZKcpu");
            prelude_text(ctx, "#include \"zkapi.h\"", &out, &literal, cond);
        }
    } else {
        // In this mode the option lines are not run on their own, so the main pass has to start at
        // the first byte.
        option_end = 0;
    }
#if defined(_WIN64)
    pp_define_number(ctx, "_WIN64", "1", 0);
#endif
    pp_define_number(ctx, "_WIN32", "1", 0);
    pp_remove_macro(ctx, "ZKcpu");
    // The target processor wins over the caller's, and the default serves only when both are zero.
    int cpu_value = ctx->settings.target_cpu ? ctx->settings.target_cpu
                    : ctx->settings.caller_cpu ? ctx->settings.caller_cpu : ZK_PP_CPU_DEFAULT;
    pp_define_number(ctx, "ZKcpu", NULL, cpu_value);
    pp_define_number(ctx, "ZKC", "22000118", 0);
    const char* file = current_file_name(ctx);
    size_t fn = strlen(file);
    // A name ending in .c or .C is compiled as C. Other names, an empty one included, get the C++
    // macros. The option lines and zkapi.h were read before this choice.
    if (fn >= 2 && file[fn - 2] == '.' && (file[fn - 1] == 'c' || file[fn - 1] == 'C'))
        pp_remove_macro(ctx, "__cplusplus");
    else {
        pp_define_number(ctx, "__cplusplus", "201103", 0);
        // A constexpr object is a const one whose value the compiler knows; a constexpr
        // function is an ordinary one.
        pp_define_number(ctx, "constexpr", "const", 0);
    }
    for (const char* t : prelude_typedefs)
        prelude_text(ctx, t, &out, &literal, cond);
    define_target_macros(ctx, &out, &literal, cond);
    int mode = ctx->settings.compile_mode;
    // Reading with no buffer only asks for the size, so a missing or empty settings file is not
    // included.
    if ((mode == ZK_MODE_SET || mode == ZK_MODE_RECODE || mode == ZK_MODE_FRONT_ONLY) &&
        ZK_readfile(ZK_SET_FILE, NULL, NULL, 0) > 0)
        prelude_text(ctx, "#include \"" ZK_SET_FILE "\"", &out, &literal, cond);
    // The option lines have already been processed, so the source goes on right after them.
    pos = option_end;
    preprocess_block(ctx, source, &pos, length, &out, &literal, NULL, cond, 0, 0);
    // A region still open at the end of the source is closed here, while the log needed to undo
    // its macros still exists.
    pp_private_include_end(ctx, &out, true);
    pp_finish_output(ctx, &out);
    // A comment left open at the end (reported) does not swallow text appended later.
    ctx->pp_line_comment = ctx->pp_block_comment = 0;
    ctx->pp_newlines_owed = 0;
    ctx->pp_asm_pending = 0;
    // The output has its own storage outside the pool, so it outlives the freeing of the pool
    // below.
    if (out_data)
        *out_data = out.data;
    else
        free(out.data);
    if (out_length)
        *out_length = out.length;
    if (out_capacity)
        *out_capacity = out.capacity;
    pp_free_buffer_pool(ctx);
    free(ctx->macro_undo_log);
    ctx->macro_undo_log = NULL;
    ctx->pp_log_count = ctx->pp_log_capacity = 0;
    free(ctx->pp_push_stack);
    ctx->pp_push_stack = NULL;
    ctx->pp_push_count = ctx->pp_push_capacity = 0;
    ctx->current_line = entry_line;
    ctx->settings.preprocessing = 0;
    return entry_line;
}

// Appends an empty main to the context's token stream. The text is a local array because
// normalising writes into it.
void pp_default_main(CompileContext* ctx)
{
    char text[] = "void main(){}";
    int n = (int)strlen(text), pos = 0, literal = ZK_NO_LITERAL;
    pp_normalise_text(text, n);
    uint8_t cond[ZK_COND_MAX + 2] = { 1, ZK_COND_ACTIVE };
    ByteBuffer* out = &ctx->token_stream;
    preprocess_block(ctx, text, &pos, n, out, &literal, NULL, cond, 0, 0);
    pp_finish_output(ctx, out);
}

// Works on a heap copy, since source is constant and may be of any length, and puts the line
// number back. Finishing reserves room even for an empty text, so out then has storage unless
// memory ran out.
bool pp_text_tokens(CompileContext* ctx, const char* source, ByteBuffer* out)
{
    int n = (int)strlen(source), pos = 0, literal = ZK_NO_LITERAL;
    char* text = (char*)malloc((size_t)n + 1);
    if (!text) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return false;
    }
    memcpy(text, source, (size_t)n + 1);
    pp_normalise_text(text, n);
    uint8_t cond[ZK_COND_MAX + 2] = { 1, ZK_COND_ACTIVE };
    int line = ctx->current_line;
    preprocess_block(ctx, text, &pos, n, out, &literal, NULL, cond, 0, 0);
    pp_finish_output(ctx, out);
    ctx->current_line = line;
    free(text);
    return out->data != NULL;
}

// Takes a leading "#define ZKpath" out of raw text that has not been normalised and makes its
// value the include path list. Only white space and comments may stand before it. Returns the
// number of paths; at 0 the text is unchanged.
ZKAPI int ZK_compile_get_env(CompileContext* ctx, char* text, int length)
{
    if (!ctx || !text || length <= 0)
        return 0;
    int p = 0;
    while (p < length) {
        unsigned char c = (unsigned char)text[p];
        if (c == '/' && p + 1 < length && text[p + 1] == '/') {
            while (p < length && text[p] != '\n')
                p++;
        } else if (c == '/' && p + 1 < length && text[p + 1] == '*') {
            p += 2;
            while (p + 1 < length && !(text[p] == '*' && text[p + 1] == '/'))
                p++;
            // An unclosed comment carries p past the end, which the length test after the loop
            // turns into a result of 0.
            p += 2;
        } else if (c < '!') {
            p++;
        } else {
            break;
        }
    }
    if (p >= length || text[p] != '#')
        return 0;
    int q = p + 1;
    while (q < length && (text[q] == ' ' || text[q] == '\t'))
        q++;
    // Six letters and a blank must fit in what is left, so the comparison stays inside the text
    // and a longer word such as "defined" is refused.
    if (q + 7 > length || memcmp(text + q, "define", 6) != 0 || (text[q + 6] != ' ' && text[q + 6] != '\t'))
        return 0;
    q += 7;
    while (q < length && (text[q] == ' ' || text[q] == '\t'))
        q++;
    if (q + 7 > length || memcmp(text + q, "ZKpath", 6) != 0 || (text[q + 6] != ' ' && text[q + 6] != '\t'))
        return 0;
    q += 6;
    int count = 0;
    uint8_t* list = parse_include_path_list(ctx, text, &q, length, &count, NULL);
    if (!list)
        return 0;
    // A file read keeps the list in force before it and brings it back; other callers replace it.
    if (!ctx->pp_paths_kept)
        free(ctx->include_paths);
    ctx->include_paths = list;
    // The directive is overwritten with blanks and not cut out, so the text keeps its length and
    // the directive is not seen again.
    memset(text + p, ' ', (size_t)(q - p));
    return count;
}

// Folds only the letters A to Z. Both texts must hold at least n bytes, as no terminating zero is
// looked for.
static bool same_folded(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y)
            return false;
    }
    return true;
}

// Finds or adds a name and returns its index, which serves as the file number; failures are
// negative. Adding may move the block, so pointers into the list from before the call must not be
// kept.
ZKAPI int ZK_STD ZK_set_headfile(const char* name, char** list, int* size, int* record_offset)
{
    if (!name || !list || !size)
        return ZK_HEADFILE_NO_MEMORY;
    // Names under the program directory are kept relative to it.
    size_t dir = strlen(zk_run_env.program_dir), n = strlen(name);
    if (dir > 2 && n > dir && same_folded(name, zk_run_env.program_dir, dir))
        name += dir, n -= dir;
    // A record keeps its size in 16 bits, the zero included, so the longest name has 32766 bytes.
    if (n + 1 > INT16_MAX)
        return ZK_HEADFILE_NO_MEMORY;
    if (!*list) {
        // An empty list is just its end mark, a size field of 0 in two bytes.
        char* block = (char*)calloc(1, 2);
        if (!block)
            return ZK_HEADFILE_NO_MEMORY;
        *list = block;
        *size = 2;
    }
    int32_t hash = (int32_t)ZK_hash_valueCap(name, (int)n);
    int index = 0, off = 0;
    for (;;) {
        IncludeFileRecord* r = (IncludeFileRecord*)(*list + off);
        if (off + 2 > *size || r->size == 0)
            break;
        // Hash and size are compared first, so the names themselves are read only for likely
        // matches. Equal sizes also mean that both hold n bytes.
        if (r->hash == hash && r->size == (int16_t)(n + 1) &&
            same_folded((const char*)(r + 1), name, n)) {
            r->flags |= ZK_INCLUDE_AGAIN;
            if (record_offset)
                *record_offset = off;
            return index;
        }
        // Records follow one another without padding: "a.h" has size 4, so the next record starts
        // 28 bytes on.
        off += (int)sizeof(IncludeFileRecord) + r->size;
        index++;
    }
    if (index >= ZK_MAX_FILES)
        return ZK_HEADFILE_FULL;
    // The new record starts on the old end mark and a new mark follows it, so the block grows by
    // record and name only: adding "a.h" to an empty list takes it from 2 to 30 bytes.
    int64_t grown = (int64_t)*size + (int64_t)sizeof(IncludeFileRecord) + (int64_t)n + 1;
    if (grown > INT32_MAX)
        return ZK_HEADFILE_NO_MEMORY;
    char* block = (char*)zk_realloc(*list, (size_t)grown);
    if (!block)
        return ZK_HEADFILE_NO_MEMORY;
    *list = block;
    IncludeFileRecord* r = (IncludeFileRecord*)(block + off);
    memset(r, 0, sizeof *r);
    r->size = (int16_t)(n + 1);
    r->hash = hash;
    int64_t t = 0;
    // A file that cannot be read keeps time 0 and is listed all the same.
    if (ZK_readfile(name, NULL, &t, 0) >= 0)
        r->time = (uint64_t)t;
    memcpy(r + 1, name, n);
    ((char*)(r + 1))[n] = 0;
    memset(block + off + sizeof *r + n + 1, 0, 2);
    *size = (int)grown;
    if (record_offset)
        *record_offset = off;
    return index;
}

// Walks to the record by number, from 0, and returns null past the end. No size is passed, so the
// walk relies on the end mark. The result points into the list itself.
ZKAPI const char* ZK_STD ZK_get_headfile(const char* list, int file)
{
    if (!list || file < 0)
        return NULL;
    int off = 0;
    for (int i = 0;; i++) {
        const IncludeFileRecord* r = (const IncludeFileRecord*)(list + off);
        if (r->size <= 0)
            return NULL;
        if (i == file)
            return (const char*)(r + 1);
        off += (int)sizeof(IncludeFileRecord) + r->size;
    }
}

// Never returns null: without a list entry it falls back to the source name, then to an empty
// string, so callers can measure the result directly.
const char* current_file_name(CompileContext* ctx)
{
    const char* n = ZK_get_headfile(ctx->include_files, ctx->current_file);
    return n ? n : (ctx->source_name ? ctx->source_name : "");
}
