// Option lines: the #define lines of ZK option names at the head of a source
// that set the compile's settings, and the include-path lists of ZKpath
// lines, of zk.set and of the list files they name.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zkoptions.h"
#include "zkpreprocess.h"

// Reads the options at the head of a source into the compile context and stops at the first text
// that is no blank, comment or known option. scan_options finds each directive and apply_option
// carries it out, reading values through the shared value helpers. With an OptionLines record,
// option_lines_scan keeps the results and messages of the first reading, later passes restore
// them, and option_lines_finish reports the messages and frees the record. Path lists are built by
// parse_include_path_list, where parse_entries and take_entry call each other to expand list files
// inside list files.
static int byte_at(const char* t, int p, int end) { return p < end ? (unsigned char)t[p] : 0; }
static bool line_end(int c) { return c == '\r' || c == '\n'; }
static bool blank(int c) { return c == ' ' || c == '\t'; }
static bool comment_at(const char* t, int p, int end)
{
    return byte_at(t, p, end) == '/' && (byte_at(t, p + 1, end) == '/' || byte_at(t, p + 1, end) == '*');
}

// The scan in progress keeps its messages for the report after compile begin's passes.
static OptionLines* scan_kept;

// While scan_kept is set the message is stored with its line, because option_lines_scan puts
// current_line back before anything is reported. Without it the message goes out at once. Messages
// past the table's size are dropped and long texts are cut.
static void option_report(CompileContext* ctx, int number, const char* text)
{
    OptionLines* k = scan_kept;
    if (!k) {
        ZK_compile_err(number, ctx, (int64_t)(intptr_t)(text ? text : ""), 0, 0, 0, ctx->current_line);
        return;
    }
    if (k->message_count >= ZK_OPTION_MESSAGES_MAX)
        return;
    OptionMessage* m = &k->messages[k->message_count++];
    m->number = number;
    m->line = ctx->current_line;
    snprintf(m->text, sizeof m->text, "%s", text ? text : "");
}

// Stops at a line end or at the first byte from '!' up, so it stays on the line except inside a
// block comment, whose newlines are added to *line when a counter is given. An unclosed block
// comment runs to the end.
void skip_blanks_and_comments(const char* source, int* position, int end, int* line)
{
    int p = *position;
    while (p < end) {
        int c = (unsigned char)source[p];
        if (c == '/' && byte_at(source, p + 1, end) == '/') {
            while (p < end && !line_end((unsigned char)source[p]))
                p++;
            break;
        }
        if (c == '/' && byte_at(source, p + 1, end) == '*') {
            p += 2;
            while (p < end && !(source[p] == '*' && byte_at(source, p + 1, end) == '/')) {
                if (source[p] == '\n' && line)
                    (*line)++;
                p++;
            }
            p = p < end ? p + 2 : end;
            continue;
        }
        if (line_end(c) || c >= '!')
            break;
        p++;
    }
    *position = p;
}

// The value text on the line: from the first non-blank to a line end or comment, trailing blanks cut.
static int value_span(const char* source, int* position, int end, int* start)
{
    int p = *position;
    while (p < end && blank((unsigned char)source[p]))
        p++;
    *start = p;
    while (p < end && !line_end((unsigned char)source[p]) && !comment_at(source, p, end))
        p++;
    int e = p;
    while (e > *start && (unsigned char)source[e - 1] <= ' ')
        e--;
    *position = p;
    return e - *start;
}

// Returns 1 when the line has no value and leaves the outputs untouched, so the caller can choose
// its default; returns 0 when there is a value. A value that cannot be evaluated still returns 0
// and gives the number 0.
int option_line_value(CompileContext* ctx, const char* source, int* position, int end, int* out_int,
                      int64_t* out_i64)
{
    int start = 0, p = *position;
    int n = value_span(source, &p, end, &start);
    if (n == 0) {
        *position = start;
        return 1;
    }
    *position = start + n;
    char text[ZK_OPTION_VALUE_MAX + ZK_TOKEN_TAIL_ZEROS];
    if (n > ZK_OPTION_VALUE_MAX)
        n = ZK_OPTION_VALUE_MAX;
    memcpy(text, source + start, (size_t)n);
    memset(text + n, 0, ZK_TOKEN_TAIL_ZEROS);
    pp_normalise_text(text, n);
    // Option values may use the assembler number forms; the value's own faults are the option's.
    int report = ctx->report_mode, pool = ctx->pp_pool_used;
    ctx->settings.option_evaluation++;
    ctx->pp_asm_depth++;
    ctx->report_mode = ZK_REPORT_NONE;
    int v = 0;
    int64_t w = 0;
    int r = pp_eval_condition(ctx, text, n, NULL, &v, out_i64 ? &w : NULL);
    ctx->report_mode = report;
    ctx->pp_asm_depth--;
    ctx->settings.option_evaluation--;
    ctx->pp_pool_used = pool;
    if (r != 1)
        v = 0, w = 0;
    if (out_int)
        *out_int = v;
    if (out_i64)
        *out_i64 = w;
    return 0;
}

void option_cpu_value(CompileContext* ctx, const char* source, int* position, int end)
{
    // The order matters: the index is added to ZK_CPU_VM, so CPU_x64 at index 3 gives ZK_CPU_VM +
    // 3.
    static const char* const names[] = { "CPU_vm", "CPU_x16", "CPU_x32", "CPU_x64", "CPU_arm" };
    static const char prefix[] = "CPU_";
    const int prefix_length = (int)sizeof prefix - 1;
    int start = 0;
    int n = value_span(source, position, end, &start);
    *position = start + n;
    for (int i = 0; i < (int)(sizeof names / sizeof names[0]); i++) {
        if ((int)strlen(names[i]) == n && memcmp(source + start, names[i], (size_t)n) == 0) {
            ctx->settings.target_cpu = ZK_CPU_VM + i;
            ctx->cpu_option_count++;
            return;
        }
    }
    char text[ZK_OPTION_TEXT_MAX];
    // The message shows an unknown name without its prefix: CPU_abc is reported as abc. A missing
    // value gets here too and is reported with an empty text.
    int skip = n >= prefix_length && memcmp(source + start, prefix, (size_t)prefix_length) == 0 ? prefix_length : 0;
    snprintf(text, sizeof text, "%.*s", n - skip, source + start + skip);
    option_report(ctx, ZK_MSG_CPU_OPTION, text);
}

// Up to three icon file names, quoted or bare.
static void option_icons(CompileContext* ctx, const char* source, int* position, int end)
{
    // When an earlier line has already set the names, this one is still read to move the position,
    // but nothing is stored from it and an empty list is not reported.
    bool had = ctx->icon_names[0] != NULL;
    int p = *position, count = 0;
    for (int i = 0; i < ZK_ICON_NAMES; i++) {
        while (p < end && blank((unsigned char)source[p]))
            p++;
        if (p >= end || line_end((unsigned char)source[p]) || comment_at(source, p, end))
            break;
        int start, stop;
        // Quotes let a name hold blanks or comment marks; a bare name ends at either. A quoted
        // name with no closing quote on its line ends the list and is not stored.
        if (source[p] == '"') {
            start = ++p;
            while (p < end && source[p] != '"' && !line_end((unsigned char)source[p]))
                p++;
            stop = p;
            if (p >= end || source[p] != '"')
                break;  // a name that reaches the end of the source ends the list
            p++;
        } else {
            start = p;
            while (p < end && !blank((unsigned char)source[p]) && !line_end((unsigned char)source[p]) &&
                   !comment_at(source, p, end))
                p++;
            stop = p;
        }
        // An empty name, or a bare one that reaches the end of the source, ends the list.
        if (stop == start || (stop == end && source[start - 1] != '"'))
            break;
        int n = stop - start < ZK_ICON_NAME_MAX ? stop - start : ZK_ICON_NAME_MAX;
        count++;
        if (!had) {
            // The context owns this copy, because the source text has no NUL behind the name.
            char* name = (char*)malloc((size_t)n + 1);
            if (!name) {
                ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
                break;
            }
            memcpy(name, source + start, (size_t)n);
            name[n] = 0;
            ctx->icon_names[i] = name;
        }
    }
    if (!count && !had)
        option_report(ctx, ZK_MSG_ICON_OPTION, NULL);
    *position = p;
}

// The rest of the line is not read.
static void skip_line(const char* source, int* position, int end)
{
    while (*position < end && !line_end((unsigned char)source[*position]))
        (*position)++;
}

// These values are the row numbers of compile_options below, so the two lists must keep the same
// order: OPT_CPU is 11 and "ZKcpu" is row 11.
enum {
    OPT_NV, OPT_NR, OPT_LIB, OPT_CCC, OPT_OLD, OPT_ORG, OPT_HTM, OPT_ZIP, OPT_CPP, OPT_EXP, OPT_EXT, OPT_CPU,
    OPT_LEV, OPT_PATH, OPT_TEST, OPT_LINE, OPT_ICON, OPT_STACK, OPT_CHECK, OPT_COUNT,
};
static const char* const compile_options[OPT_COUNT] = {
    "ZKnv", "ZKnr", "ZKlib", "ZKccc", "ZKold", "ZKorg", "ZKhtm", "ZKzip", "ZKcpp", "ZKexp", "ZKext", "ZKcpu",
    "ZKlev", "ZKpath", "ZKtest", "ZKline", "ZKicon", "ZKstack", "ZKcheck",
};

// Matches the whole name with its case: "ZKnv" gives row 0, while "ZKnvx" and "zknv" give -1,
// which ends the scan in scan_options.
static int option_row(const char* name, int n)
{
    if (n < ZK_OPTION_NAME_MIN || n > ZK_OPTION_NAME_MAX || memcmp(name, "ZK", ZK_OPTION_PREFIX_LENGTH) != 0)
        return -1;
    for (int i = 0; i < OPT_COUNT; i++)
        if ((int)strlen(compile_options[i]) == n && memcmp(compile_options[i], name, (size_t)n) == 0)
            return i;
    return -1;
}

// Carries out one option; the position moves past what it read.
static void apply_option(CompileContext* ctx, char* source, int* p, int end, int row, int directive_at, int* path_at)
{
    CompileSettings* s = &ctx->settings;
    int v = 0;
    int64_t w = 0;
    switch (row) {
    case OPT_NV: s->nv_flag = 1; break;
    case OPT_NR: s->nr_flag = 1; break;
    // The rest of the line has to be passed over here, since scan_options would take leftover text
    // for the end of the option lines.
    case OPT_LIB: s->library_compile = 1; skip_line(source, p, end); break;
    case OPT_CCC: s->c_mode_depth = 1; break;
    case OPT_OLD: s->old_flag = option_line_value(ctx, source, p, end, &v, NULL) ? 1 : (uint8_t)v; break;
    // Both forms act only while code_base still holds ZK_BASE_STATE, so a base that is already set
    // stays. Without a value the base becomes 0 and module_image is set.
    case OPT_ORG:
        if (option_line_value(ctx, source, p, end, NULL, &w)) {
            if (ctx->code_base == ZK_BASE_STATE) {
                ctx->module_image = 1;
                ctx->code_base = 0;
            }
        } else if (ctx->code_base == ZK_BASE_STATE) {
            set_code_base_option(ctx, w);
        }
        break;
    case OPT_HTM: s->compile_all = 1; skip_line(source, p, end); break;
    case OPT_ZIP: s->compress = 1; break;
    case OPT_CPP: s->cpp_strings = 1; break;
    case OPT_EXP: ctx->module_image = option_line_value(ctx, source, p, end, &v, NULL) ? 1 : v; break;
    case OPT_EXT: s->extern_flag = 0; break;
    case OPT_CPU: option_cpu_value(ctx, source, p, end); break;
    case OPT_LEV:
        // Levels are written from 1 but stored from 0, so 3 is stored as 2. A missing, unreadable
        // or out-of-range value stores 0 and is reported.
        if (option_line_value(ctx, source, p, end, &v, NULL) == 0 && v >= 1 && v <= ZK_LEVEL_OPTION_MAX) {
            s->warning_level = (uint8_t)(v - 1);
        } else {
            s->warning_level = 0;
            option_report(ctx, ZK_MSG_LEVEL_OPTION, NULL);
        }
        break;
    case OPT_PATH: {
        // Only the first path line counts; its continuation lines count as lines.
        int at = *p;
        // Without a count the list files are read but not entered through compile_enter_file;
        // option_lines_finish does that in a second reading, which is why the offset is kept in
        // path_at.
        uint8_t* list = parse_include_path_list(ctx, source, p, end, NULL, NULL);
        if (ctx->include_paths || !list) {
            free(list);
        } else {
            ctx->include_paths = list;
            *path_at = at;
        }
        // The list parser does not touch current_line, so the newlines of continued lines are
        // counted here from the span it read.
        for (int i = at; i < *p; i++)
            ctx->current_line += source[i] == '\n';
        break;
    }
    case OPT_TEST: {
        s->test_flag = option_line_value(ctx, source, p, end, &v, NULL) ? 1 : (uint8_t)v;
        // The line is blanked: the predefined ZKtest stands in for it.
        for (int i = directive_at; i < *p; i++)
            if (!line_end((unsigned char)source[i]))
                source[i] = ZK_TOK_BLANK;
        break;
    }
    case OPT_LINE: s->line_flag = 1; break;
    case OPT_ICON: option_icons(ctx, source, p, end); break;
    case OPT_STACK:
        // A bad value leaves stack_size as it was and is only reported; a good one is a number of
        // ZK_STACK_UNIT units.
        if (option_line_value(ctx, source, p, end, &v, NULL) == 0 && v >= 1 && v <= ZK_STACK_OPTION_MAX)
            ctx->stack_size = v * ZK_STACK_UNIT;
        else
            option_report(ctx, ZK_MSG_STACK_OPTION, NULL);
        break;
    case OPT_CHECK: s->check_flag = 1; break;
    default: break;
    }
}

// The scan over the head of the source; returns the offset of the ZKpath value or -1.
static int scan_options(CompileContext* ctx, char* source, int length)
{
    int p = 0, path_at = -1, end = source ? length : 0;
    for (;;) {
        // Set before each item is looked at, so when the scan stops it marks the start of the text
        // that stopped it, such as the '#' of a directive that is no option.
        ctx->option_lines_end = p;
        if (p >= end)
            break;
        int c = (unsigned char)source[p];
        if (c == '/' && byte_at(source, p + 1, end) == '/') {
            while (p < end && !line_end((unsigned char)source[p]))
                p++;
            continue;
        }
        if (c == '/' && byte_at(source, p + 1, end) == '*') {
            p += 2;
            while (p < end && !(source[p] == '*' && byte_at(source, p + 1, end) == '/')) {
                if (source[p] == '\n')
                    ctx->current_line++;
                p++;
            }
            p = p < end ? p + 2 : end;
            continue;
        }
        if (c < '!') {
            if (c == '\n')
                ctx->current_line++;
            p++;
            continue;
        }
        if (c != '#')
            break;
        // q reads ahead while p stays on the '#'; p moves only once the option has been carried
        // out, so a directive that is refused is left whole for the preprocessor.
        int q = p + 1;
        skip_blanks_and_comments(source, &q, end, &ctx->current_line);
        static const char define[] = "define";
        const int define_length = (int)sizeof define - 1;
        // The length test comes first to keep the compare and the blank behind the word inside the
        // source. "#defineX" fails on the blank.
        if (q + define_length + 1 > end || memcmp(source + q, define, (size_t)define_length) != 0 ||
            !blank((unsigned char)source[q + define_length]))
            break;
        q += define_length + 1;
        skip_blanks_and_comments(source, &q, end, &ctx->current_line);
        int n = 0;
        while (q + n < end) {
            int k = (unsigned char)source[q + n];
            if (!((k >= 'a' && k <= 'z') || (k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9') || k == '_' || k == '$'))
                break;
            n++;
        }
        // An unknown name ends the whole scan, not just its line: after "#define ZKnv" and
        // "#define FOO 1", a following "#define ZKzip" is not read as an option.
        int row = option_row(source + q, n);
        if (row < 0)
            break;
        q += n;
        apply_option(ctx, source, &q, end, row, p, &path_at);
        p = q;
    }
    return path_at;
}

// Keeps what the scan set, so that a later pass needs no second reading.
static void keep_options(CompileContext* ctx, OptionLines* k)
{
    k->settings = ctx->settings;
    k->code_base = ctx->code_base;
    k->module_image = ctx->module_image;
    k->stack_size = ctx->stack_size;
    k->option_lines_end = ctx->option_lines_end;
    k->cpu_option_count = ctx->cpu_option_count;
    int n = 0;
    // The list is a run of entries, each a length byte and its text, closed by a 0 byte. For "ab"
    // and "c" the bytes are 2 a b 1 c 0; n goes 3, then 5, and n + 1 = 6 bytes are copied.
    while (ctx->include_paths && ctx->include_paths[n])
        n += 1 + ctx->include_paths[n];
    if (ctx->include_paths && (k->include_paths = (uint8_t*)malloc((size_t)n + 1)) != NULL) {
        memcpy(k->include_paths, ctx->include_paths, (size_t)n + 1);
        k->include_paths_length = n;
    }
    for (int i = 0; i < ZK_ICON_NAMES; i++)
        k->icon_names[i] = ctx->icon_names[i] ? strdup(ctx->icon_names[i]) : NULL;
}

// Gives the pass its own copies of the list and names, so the record can serve further passes. The
// context's old pointers are overwritten without being freed, so they must own nothing at this
// point.
static void restore_options(CompileContext* ctx, const OptionLines* k)
{
    ctx->settings = k->settings;
    ctx->code_base = k->code_base;
    ctx->module_image = k->module_image;
    ctx->stack_size = k->stack_size;
    ctx->option_lines_end = k->option_lines_end;
    ctx->cpu_option_count = k->cpu_option_count;
    if (k->include_paths && (ctx->include_paths = (uint8_t*)malloc((size_t)k->include_paths_length + 1)) != NULL)
        memcpy(ctx->include_paths, k->include_paths, (size_t)k->include_paths_length + 1);
    for (int i = 0; i < ZK_ICON_NAMES; i++)
        ctx->icon_names[i] = k->icon_names[i] ? strdup(k->icon_names[i]) : NULL;
}

// Pass 0, or a record not yet filled, reads the source; later passes with a filled record only
// restore it. Without a record each call reads the source and its messages go out at once.
void option_lines_scan(CompileContext* ctx, char* source, int length, OptionLines* kept, int pass)
{
    if (kept && kept->read && pass > 0) {
        restore_options(ctx, kept);
        return;
    }
    OptionLines local;
    OptionLines* k = kept ? kept : &local;
    memset(k, 0, sizeof *k);
    // The scan counts lines only for its own messages; the count is put back because the same
    // lines are read again by the compile.
    int line = ctx->current_line;
    scan_kept = kept;
    k->path_at = scan_options(ctx, source, length);
    scan_kept = NULL;
    ctx->current_line = line;
    pp_free_buffer_pool(ctx);
    if (kept) {
        keep_options(ctx, kept);
        kept->read = true;
    }
}

// Call it once no later pass needs the record: it frees the copies and zeroes everything, so the
// next scan reads the source anew.
void option_lines_finish(CompileContext* ctx, char* source, int length, OptionLines* kept)
{
    if (!kept)
        return;
    for (int i = 0; i < kept->message_count; i++) {
        const OptionMessage* m = &kept->messages[i];
        ZK_compile_err(m->number, ctx, (int64_t)(intptr_t)m->text, 0, 0, 0, m->line);
    }
    // The path value is read once more only for its effect: passing a count makes each list file
    // go through compile_enter_file. The list itself is thrown away.
    if (kept->path_at >= 0 && source && kept->path_at < length) {
        int p = kept->path_at, count = 0;
        free(parse_include_path_list(ctx, source, &p, length, &count, NULL));
    }
    free(kept->include_paths);
    for (int i = 0; i < ZK_ICON_NAMES; i++)
        free(kept->icon_names[i]);
    memset(kept, 0, sizeof *kept);
}

// Include-path lists.

struct PathList {
    uint8_t* data;
    int length;
    int capacity;
    bool failed;
};

static void list_put(PathList* l, const char* path, int n)
{
    if (l->failed)
        return;
    // The 2 stands for the length byte and for the closing 0 that parse_include_path_list adds. n
    // has to fit in one byte and must not be 0, which would read as the end of the list.
    if (l->length + n + 2 > l->capacity) {
        int cap = l->capacity * 2 + n + ZK_PATH_LIST_STEP;
        uint8_t* d = (uint8_t*)realloc(l->data, (size_t)cap);
        if (!d) {
            l->failed = true;
            return;
        }
        l->data = d;
        l->capacity = cap;
    }
    l->data[l->length++] = (uint8_t)n;
    memcpy(l->data + l->length, path, (size_t)n);
    l->length += n;
}

// Files being read, so that a list file naming itself stops there.
struct ListChain {
    const char* names[ZK_PATH_LIST_DEPTH_MAX];
    int depth;
};

static void parse_entries(CompileContext* ctx, const char* text, int from, int to, bool file_text, bool enter,
                          PathList* out, ListChain* chain);

// One tidied entry: a readable list file gives its entries, anything else itself.
static void take_entry(CompileContext* ctx, char* entry, int n, bool enter, PathList* out, ListChain* chain)
{
    entry[n] = 0;
    ZK_tidyPath(entry);
    n = (int)strlen(entry);
    if (n <= 1)
        return;
    char* data = NULL;
    // A web name is never fetched: it stays an entry.
    bool web = _strnicmp(entry, "http:", 5) == 0 || _strnicmp(entry, "https:", 6) == 0;
    int64_t size = web ? -1 : ZK_readfile(entry, &data, NULL, 0);
    if (size >= 0 && size < INT32_MAX) {
        // A file already being read, or one nested too deep, adds nothing, not even its own name.
        // The hashes are compared first, then the names without regard to case. Only files still
        // open count, so a file named twice in a row is read twice.
        bool again = chain->depth >= ZK_PATH_LIST_DEPTH_MAX;
        for (int i = 0; i < chain->depth && !again; i++)
            again = ZK_hash_valueCap(chain->names[i], (int)strlen(chain->names[i])) ==
                        ZK_hash_valueCap(entry, n) && _stricmp(chain->names[i], entry) == 0;
        if (!again) {
            if (enter)
                compile_enter_file(ctx, entry);
            chain->names[chain->depth++] = entry;
            parse_entries(ctx, data ? data : "", 0, (int)size, true, enter, out, chain);
            chain->depth--;
        }
        free(data);
        return;
    }
    free(data);
    list_put(out, entry, n);
}

// Splits the text at semicolons and line ends. Each turn moves p on, and an empty piece yields no
// entry, so the ';' left behind a closing quote does no harm: "a;b";c with its quotes gives a;b
// and c.
static void parse_entries(CompileContext* ctx, const char* text, int from, int to, bool file_text, bool enter,
                          PathList* out, ListChain* chain)
{
    int p = from;
    while (p < to) {
        // Leading blanks, control bytes and backslashes of an entry are skipped.
        while (p < to && ((unsigned char)text[p] <= ' ' || text[p] == '\\'))
            p++;
        char entry[ZK_PATH_ENTRY_MAX + 2];
        int n = 0;
        bool quoted = false;
        while (p < to) {
            int c = (unsigned char)text[p];
            // A semicolon inside quotes belongs to the name, but a newline ends the entry even
            // there.
            if ((c == ';' && !quoted) || c == '\n' || (c == '\r' && file_text)) {
                p++;
                break;
            }
            if (c == '\\' && byte_at(text, p + 1, to) == '\n') {
                p += 2;
                break;
            }
            if (c == '\\' && byte_at(text, p + 1, to) == '\r' && byte_at(text, p + 2, to) == '\n') {
                p += 3;
                break;
            }
            if (c == '"') {
                p++;
                if (quoted)
                    break;
                quoted = true;
                continue;
            }
            // Bytes past the limit are read and dropped, so an overlong entry is cut and does not
            // spill into the next one.
            if (n < ZK_PATH_ENTRY_MAX)
                entry[n++] = (char)c;
            p++;
        }
        while (n > 0 && (unsigned char)entry[n - 1] <= ' ' && !quoted)
            n--;
        if (n > 0 && entry[n - 1] == '\\')
            n--;
        if (n > 0)
            take_entry(ctx, entry, n, enter, out, chain);
    }
}

// Works in two ways: with a length pointer the text is the whole content of a list file, without
// one it is the value of an option line. A count pointer receives the number of continued lines
// and also turns on entering the list files. The caller frees the result; NULL means an empty
// option line or no memory.
uint8_t* parse_include_path_list(CompileContext* ctx, const char* text, int* position, int end, int* count,
                                 int* length)
{
    int p = *position, lines = 0;
    if (count)
        *count = 0;
    bool file_text = length != NULL;
    if (!file_text) {
        while (p < end && blank((unsigned char)text[p]))
            p++;
        if (p >= end || line_end((unsigned char)text[p]) || comment_at(text, p, end)) {
            *position = p;
            return NULL;
        }
    }
    int start = p;
    if (file_text) {
        p = end;
    } else {
        while (p < end) {
            int c = (unsigned char)text[p];
            // A backslash before a line end carries the value on to the next line: 2 bytes are
            // passed for a plain newline, 3 for CR and LF.
            if (c == '\\' && (byte_at(text, p + 1, end) == '\n' ||
                              (byte_at(text, p + 1, end) == '\r' && byte_at(text, p + 2, end) == '\n'))) {
                p += byte_at(text, p + 1, end) == '\r' ? 3 : 2;
                lines++;
                continue;
            }
            if (line_end(c) || comment_at(text, p, end))
                break;
            p++;
        }
    }
    int stop = p;
    while (stop > start && blank((unsigned char)text[stop - 1]))
        stop--;
    *position = stop;
    if (count)
        *count = lines;
    PathList out = { NULL, 0, 0, false };
    ListChain chain;
    chain.depth = 0;
    parse_entries(ctx, text, start, stop, file_text, count != NULL, &out, &chain);
    // A value whose entries were all dropped still gives a list, made of the closing 0 alone, so
    // that NULL keeps its own meaning.
    if (out.failed || !(out.data || (out.data = (uint8_t*)malloc(1)) != NULL)) {
        free(out.data);
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return NULL;
    }
    // Needed just for the empty list, whose capacity is still 0; list_put has already left room
    // for the closing 0 in the others.
    if (out.length + 1 > out.capacity) {
        uint8_t* d = (uint8_t*)realloc(out.data, (size_t)out.length + 1);
        if (!d) {
            free(out.data);
            return NULL;
        }
        out.data = d;
    }
    out.data[out.length] = 0;
    // The length handed back leaves out the closing 0.
    if (length)
        *length = out.length;
    return out.data;
}
