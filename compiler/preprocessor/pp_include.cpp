// Include files: the search for a named file, #include into the token
// stream with its file and line markers, and the pragmas.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "zkpreprocess.h"
#include "run_environment.h"

// Tells a drive-letter start such as "C:". Setting bit 0x20 folds upper case to lower, so one
// range test serves both, and n is tested first so that a one-character name is never read past
// its end.
static bool drive_path(const char* s, int n) { return n >= 2 && ((s[0] | 0x20) >= 'a' && (s[0] | 0x20) <= 'z') && s[1] == ':'; }

// Joins the folder part of directory to name, tidies the result and returns its length, or 0 with
// out untouched. The folder part ends at the last separator, so directory may be a file's own
// path: "src/a.c" with "b.h" gives "src/b.h". A folder passed here must therefore end in a slash,
// or its last part is lost.
int path_join_tidy(const char* name, int length, char* out, int out_size, const char* directory)
{
    if (!directory || out_size <= 1)
        return 0;
    char path[ZK_INCLUDE_DIR_MAX + ZK_INCLUDE_PATH_MAX + 2];
    int d = 0;
    // A name with a drive letter or a leading slash stands alone: d stays 0 and the directory is
    // not used.
    if (!drive_path(name, length) && !(length > 0 && (name[0] == '/' || name[0] == '\\'))) {
        const char* slash = NULL;
        for (const char* s = directory; *s; s++)
            if (*s == '/' || *s == '\\')
                slash = s;
        // The separator itself is counted, so for "src/a.c" the slash at index 3 gives d = 4. A
        // directory without a separator adds nothing.
        d = slash ? (int)(slash - directory) + 1 : 0;
        if (d > ZK_INCLUDE_DIR_MAX)
            return 0;  // a cut directory would be another one
        memcpy(path, directory, (size_t)d);
    }
    // A name that does not fit is no file: a shorter name could open another one.
    if (length < 0 || length > ZK_INCLUDE_PATH_MAX)
        return 0;
    // Names may still hold the low codes that stand for blanks in the directive's text; the file
    // system needs real spaces instead.
    for (int i = 0; i < length; i++)
        path[d + i] = (unsigned char)name[i] <= ZK_TOK_BLANK ? ' ' : name[i];
    path[d + length] = 0;
    ZK_tidyPath(path);
    int len = (int)strlen(path);
    // Measured again because tidying works in place and can change the length. A length equal to
    // out_size is refused too, since the terminator needs the last byte.
    if (len >= out_size)
        return 0;
    memcpy(out, path, (size_t)len);
    out[len] = 0;
    return len;
}

// Web names are never fetched during a compile: they name no file.
static bool web_name(const char* name, int length)
{
    return (length >= 5 && _strnicmp(name, "http:", 5) == 0) || (length >= 6 && _strnicmp(name, "https:", 6) == 0);
}

// Probes a path by asking the reader for no data. An empty file gives 0 and still counts as found;
// a negative result means it cannot be read.
static bool can_read(const char* path)
{
    return path[0] && ZK_readfile(path, NULL, NULL, 0) >= 0;
}

// Tries name under each folder of the include-path list and returns the length of the first
// readable path, or 0. The list is a run of entries, each a length byte followed by that many
// characters, ended by a zero length byte. On 0, out_path may still hold the last candidate tried,
// so callers must go by the result and clear or overwrite the buffer.
int pp_include_in_path(CompileContext* ctx, char* out_path, int out_size, const char* name, int length)
{
    if (web_name(name, length))
        return 0;
    const uint8_t* e = ctx->include_paths;
    while (e && *e) {
        int n = *e;
        const char* entry = (const char*)e + 1;
        // The cursor moves on before any test, so the continue for entries starting with '/'
        // cannot loop on the same entry. An entry of 3 characters moves it by 4 bytes.
        e += 1 + n;
        if (entry[0] == '/')
            continue;
        char dir[ZK_INCLUDE_DIR_MAX + ZK_RUN_PATH_MAX + 2];
        int k = n < ZK_INCLUDE_DIR_MAX ? n : ZK_INCLUDE_DIR_MAX;
        // An entry with a drive letter is used as it stands; another one is placed below the
        // program directory. The slash added at the end keeps path_join_tidy from dropping the
        // entry's last folder.
        if (drive_path(entry, n))
            snprintf(dir, sizeof dir, "%.*s/", k, entry);
        else
            snprintf(dir, sizeof dir, "%s%.*s/", zk_run_env.program_dir, k, entry);
        if (path_join_tidy(name, length, out_path, out_size, dir) && can_read(out_path))
            return (int)strlen(out_path);
    }
    return 0;
}

// The first readable match wins, in this order: the current file's folder, the include-path list,
// the program directory, then its include folder. The first and third are tried for quoted names,
// not for angle-bracket ones. Returns the path's length or 0; out_path must have room for
// ZK_INCLUDE_PATH_MAX bytes, and is not cleared again when a later candidate fails.
int pp_find_include(CompileContext* ctx, char* out_path, const char* name, int length, int closing)
{
    // Everything but '>' counts as quoted, so a name in backticks is searched like one in double
    // quotes.
    bool quoted = closing != '>';
    out_path[0] = 0;
    if (web_name(name, length) || length > ZK_INCLUDE_PATH_MAX)
        return 0;
    if (quoted && path_join_tidy(name, length, out_path, ZK_INCLUDE_PATH_MAX, current_file_name(ctx)) &&
        can_read(out_path))
        return (int)strlen(out_path);
    int n = pp_include_in_path(ctx, out_path, ZK_INCLUDE_PATH_MAX, name, length);
    if (n)
        return n;
    char dir[ZK_RUN_PATH_MAX + 16];
    snprintf(dir, sizeof dir, "%s", zk_run_env.program_dir);
    size_t d = strlen(dir);
    // path_join_tidy keeps the text up to the last separator: without the added slash "C:/zk"
    // would be searched as "C:/".
    if (d && dir[d - 1] != '/' && dir[d - 1] != '\\' && d + 1 < sizeof dir)
        dir[d++] = '/', dir[d] = 0;
    if (quoted && path_join_tidy(name, length, out_path, ZK_INCLUDE_PATH_MAX, dir) && can_read(out_path))
        return (int)strlen(out_path);
    // Written at offset d, directly behind the program directory, so dir now names its include
    // folder. This last place serves both kinds of name.
    snprintf(dir + d, sizeof dir - d, "include/");
    if (path_join_tidy(name, length, out_path, ZK_INCLUDE_PATH_MAX, dir) && can_read(out_path))
        return (int)strlen(out_path);
    return 0;
}

// Finds a record by walking from the start, since each header is followed by r->size further bytes
// and the records differ in length. The result points into ctx->include_files, so it must not be
// held across work that can enter another file. NULL means the index lies past the end or a record
// has no positive size.
static IncludeFileRecord* file_record(CompileContext* ctx, int index)
{
    int off = 0;
    for (int i = 0; ctx->include_files && off + 2 <= ctx->include_files_size; i++) {
        IncludeFileRecord* r = (IncludeFileRecord*)(ctx->include_files + off);
        if (r->size <= 0)
            return NULL;
        if (i == index)
            return r;
        off += (int)sizeof(IncludeFileRecord) + r->size;
    }
    return NULL;
}

static void put_file_line(CompileContext* ctx, ByteBuffer* out, int file, int line)
{
    int32_t v[2] = { file, line };
    pp_put_marker(ctx, out, ZK_TOK_FILE_LINE, v, 8);
}

// Counts one more inclusion of file INDEX; false past the total one file may
// have, reported once per file (a file including itself twice is a tree of
// 2^256 inclusions that the depth limit alone does not stop).
static bool inclusion_counted(CompileContext* ctx, int index)
{
    // Grows to 64 slots past the index asked for: index 70 gives 134 slots. The new slots are
    // cleared because realloc leaves them undefined, and a stray count there could refuse a file
    // that was never included.
    if (index >= ctx->pp_include_count_capacity) {
        int want = index + 64;
        int32_t* grown = (int32_t*)realloc(ctx->pp_include_counts, (size_t)want * sizeof(int32_t));
        if (!grown) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
            return false;
        }
        memset(grown + ctx->pp_include_count_capacity, 0,
               (size_t)(want - ctx->pp_include_count_capacity) * sizeof(int32_t));
        ctx->pp_include_counts = grown;
        ctx->pp_include_count_capacity = want;
    }
    int32_t* c = &ctx->pp_include_counts[index];
    // The count stops at the limit. The first call that finds it there reports the error and
    // stores one more than the limit, so later calls for the same file return false without
    // another message.
    if (*c >= ZK_INCLUDE_FILE_MAX) {
        if (*c == ZK_INCLUDE_FILE_MAX)
            ZK_compile_err(ZK_MSG_NESTING, ctx, 0, ZK_INCLUDE_FILE_MAX, ZK_DIR_INCLUDE, 0, -1);
        *c = ZK_INCLUDE_FILE_MAX + 1;
        return false;
    }
    (*c)++;
    return true;
}

// Reads one found file into the output between its file and line markers.
static void include_file(CompileContext* ctx, const char* path, ByteBuffer* out, int* last_literal,
                         MacroArgTable* args, uint8_t* cond, int region)
{
    // The same file gets its record through this index for the once flag, the inclusion count and
    // the file markers, so everything below hangs on it. A negative index ends the inclusion
    // before any state has changed.
    int index = compile_enter_file(ctx, path);
    if (index < 0)
        return;
    // Tested before the inclusion is counted, so skipping a file marked once does not use up its
    // allowance.
    IncludeFileRecord* r = file_record(ctx, index);
    if (r && (r->flags & ZK_INCLUDE_ONCE))
        return;
    if (!inclusion_counted(ctx, index))
        return;
    // Holds one more than the highest index entered while the flag is set: index 4 makes it at
    // least 5.
    if (ctx->settings.builtin_header_flag && ctx->builtin_header_files < index + 1)
        ctx->builtin_header_files = index + 1;
    char* data = NULL;
    int64_t n = ZK_readfile(path, &data, NULL, 0);
    // The reader gives an unreadable file as an empty one; its size tells them apart.
    struct _stat64 st;
    // An empty result from a file of 120 bytes is a failed read; from a file of 0 bytes it is
    // valid, and the inclusion goes on with its markers and no text.
    bool lost = (n <= 0 || !data) && _stat64(path, &st) == 0 && st.st_size > 0;
    if (n < 0 || n >= INT32_MAX || (n > 0 && !data) || lost) {
        // Found but not readable: reported, never skipped in silence.
        free(data);
        ZK_compile_err(ZK_MSG_INCLUDE_MISSING, ctx, (int64_t)(intptr_t)path, 0, 0, 0, -1);
        return;
    }
    // The includer's position and path list are remembered here and put back at the end. No return
    // may be added between the changes below and that restoring, or the includer goes on under the
    // wrong file and line.
    int line = ctx->current_line, file = ctx->current_file;
    uint8_t* paths = ctx->include_paths;
    ctx->pp_paths_kept++;
    int start = 1 + (data ? ZK_compile_get_env(ctx, data, (int)n) : 0);
    ctx->pp_paths_kept--;
    ctx->current_file = index;
    ctx->current_line = start;
    put_file_line(ctx, out, index, start);
    // A name given by #line belongs to the file that gave it.
    char line_file[ZK_PP_LINE_FILE];
    memcpy(line_file, ctx->pp_line_file, sizeof line_file);
    ctx->pp_line_file[0] = 0;
    if (data)
        pp_normalise_text(data, (int)n);
    uint8_t once = ctx->pp_once_flag;
    ctx->pp_once_flag = 0;
    ctx->pp_include_depth++;
    size_t len = strlen(path);
    // The ending is compared with case, so ".C" does not count as ".c", and the length test
    // refuses a path that is nothing but the ending.
    bool c_file = len > 2 && strcmp(path + len - 2, ".c") == 0;
    // A header included from inside a static region is read outside it.
    bool outside = len > 2 && strcmp(path + len - 2, ".h") == 0 && ctx->pp_region_type == ZK_REGION_STATIC;
    int outer_log = ctx->pp_region_log_start;
    if (outside) {
        // Its declarations leave the region's scope; the region's own macros stay until its end.
        pp_private_include_end(ctx, out, false);
    } else {
        // For a .c file the C markers go outside the region's: this one is written before the
        // region begins, and its partner after the region has ended. Keep the two orders mirrored.
        if (c_file) {
            int32_t z = 0;
            uint8_t m[5] = { ZK_CTL_C_BEGIN };
            memcpy(m + 1, &z, 4);
            pp_put_marker(ctx, out, ZK_TOK_CONTROL, m, 5);
        }
        if (region)
            pp_private_include_begin(ctx, out, region);
    }
    // The file's conditional groups balance within the file: a stray #endif
    // there is reported, never taken as the end of the includer's group.
    (void)cond;
    uint8_t file_cond[ZK_COND_MAX + 2] = { 1, ZK_COND_ACTIVE };
    int pos = 0;
    if (data)
        preprocess_block(ctx, data, &pos, (int)n, out, last_literal, args, file_cond, 0, 0);
    free(data);
    // Looked up afresh, because files entered during preprocess_block may have moved the record
    // table. The once mark can be set only now, after the file's text has been read.
    r = file_record(ctx, index);
    if (r && ctx->pp_once_flag)
        r->flags |= ZK_INCLUDE_ONCE;
    ctx->pp_include_depth--;
    ctx->pp_once_flag = once;
    if (outside) {
        // Opens the static region again for the rest of the includer's text. The log start saved
        // earlier is then put back, so that the region's end still covers what was logged before
        // this header.
        pp_private_include_begin(ctx, out, ZK_REGION_STATIC);
        ctx->pp_region_log_start = outer_log;
    } else {
        if (region)
            pp_private_include_end(ctx, out, true);
        if (c_file) {
            int32_t z = 0;
            uint8_t m[5] = { ZK_CTL_C_END };
            memcpy(m + 1, &z, 4);
            pp_put_marker(ctx, out, ZK_TOK_CONTROL, m, 5);
        }
    }
    // A changed pointer means the file brought its own list: that one is freed and the includer's
    // is put back. Freeing without the comparison would destroy the list still in use.
    if (ctx->include_paths != paths) {
        // A ZKpath line of the file served the file only.
        free(ctx->include_paths);
        ctx->include_paths = paths;
    }
    // The position is restored before the last marker is written, so that the text after the
    // directive is counted from the includer's line again.
    ctx->current_line = line;
    ctx->current_file = file;
    memcpy(ctx->pp_line_file, line_file, sizeof line_file);
    put_file_line(ctx, out, file, line);
}

// The file named by a macro: a string literal is a quoted name; a rendering
// "<name>" an angle-bracket name. False (reported) for anything else.
static bool macro_file_name(CompileContext* ctx, const char* text, int p, int length, char* name, int* n,
                            int* closing, bool* angle_found, char* path)
{
    // Takes a name already known to the hash and standing for a live macro. The lookup does not
    // add the name, so a misspelt one leaves no entry behind.
    int k = pp_ident_start(text, p, length) ? pp_ident_length(text, p, length) : 0;
    int id = k ? ZK_hashFindA(ctx->name_hash, text + p, k) : 0;
    int32_t rec = id ? pp_macro_of(ctx, id) : 0;
    if (rec <= 0) {
        snprintf(name, ZK_INCLUDE_PATH_MAX + 1, "%.*s", length - p, text + p);
        ZK_compile_err(ZK_MSG_NAME_EXPECTED, ctx, (int64_t)(intptr_t)name, 0, 0, 0, -1);
        return false;
    }
    // Nothing but blanks may follow the macro's name. The word static or private is thus accepted
    // after a name written out, but not after a macro.
    int after = p + k;
    while (after < length && (unsigned char)text[after] <= ZK_TOK_BLANK)
        after++;
    if (after < length) {
        char rest[64];
        snprintf(rest, sizeof rest, "%.*s", length - after, text + after);
        ZK_compile_err(ZK_MSG_TEXT_AFTER_NAME, ctx, (int64_t)(intptr_t)rest, 0, 0, 0, -1);
        return false;
    }
    // The mark of the buffer pool is put back below, which returns the buffer that holds the
    // expansion. What is needed from b has to be copied out before that.
    int saved = ctx->pp_pool_used;
    char copy[ZK_INCLUDE_PATH_MAX + 1];
    int m = k < ZK_INCLUDE_PATH_MAX ? k : ZK_INCLUDE_PATH_MAX;
    memcpy(copy, text + p, (size_t)m);
    copy[m] = 0;
    int s = 0, e = 0;
    ByteBuffer* b = pp_expand_operands(ctx, copy, m, &s, &e);
    if (!b)
        return false;
    bool ok = false;
    // The expansion must be exactly one string token to count as a quoted name. The token holds an
    // offset into the string pool, where a four-byte length stands at the start of the entry and
    // the text follows at ZK_POOL_HEAD.
    if (s + ZK_TOK_WORD_SIZE == e && b->data[s] == ZK_TOK_STRING) {
        int32_t off, len;
        memcpy(&off, b->data + s + 1, 4);
        memcpy(&len, ctx->string_pool + off, 4);
        if (len <= ZK_INCLUDE_PATH_MAX) {
            memcpy(name, ctx->string_pool + off + ZK_POOL_HEAD, (size_t)len);
            name[len] = 0;
            *n = len;
            *closing = '"';
            ok = true;
        }
    } else {
        // Any other expansion is turned back into text and must read as a name in angle brackets.
        // For "<stdio.h>", 9 characters, from is 1 and to is 8, which leaves the 7 characters of
        // "stdio.h".
        char shown[ZK_INCLUDE_PATH_MAX + 1];
        int r = ZK_compile_pre_code(ctx, shown, sizeof shown, b->data + s, e - s, 0);
        shown[r < (int)sizeof shown ? r : (int)sizeof shown - 1] = 0;
        int len = (int)strlen(shown);
        if (len > 2 && shown[0] == '<' && shown[len - 1] == '>') {
            // Searched in the include-path list, then in the program directory's include folder.
            int from = 1, to = len - 1;
            while (from < to && shown[from] == ' ')
                from++;
            memcpy(name, shown + from, (size_t)(to - from));
            name[to - from] = 0;
            *n = to - from;
            *closing = '>';
            ok = true;
            // The search is done here, and angle_found tells pp_include not to repeat it. An empty
            // path is how a failed search is passed on, since the function still returns true for
            // a well-formed name.
            if (!pp_include_in_path(ctx, path, ZK_INCLUDE_PATH_MAX, name, *n)) {
                char dir[ZK_RUN_PATH_MAX + 16];
                snprintf(dir, sizeof dir, "%sinclude/", zk_run_env.program_dir);
                if (!path_join_tidy(name, *n, path, ZK_INCLUDE_PATH_MAX, dir) ||
                    ZK_readfile(path, NULL, NULL, 0) < 0)
                    path[0] = 0;
            }
            *angle_found = true;
        } else {
            ZK_compile_err(ZK_MSG_NAME_EXPECTED, ctx, (int64_t)(intptr_t)shown, 0, 0, 0, -1);
        }
    }
    ctx->pp_pool_used = saved;
    return ok;
}

// Copies n bytes of a quoted file name; its blanks and tabs stand as fillers in the directive's text.
static void copy_include_name(char* name, const char* text, int n)
{
    for (int k = 0; k < n; k++) {
        char c = text[k];
        name[k] = c == ZK_TOK_BLANK ? ' ' : c == ZK_TOK_TAB ? '\t' : c;
    }
    name[n] = 0;
}

void pp_include(CompileContext* ctx, char* text, int length, ByteBuffer* out, int* last_literal,
                MacroArgTable* args, uint8_t* cond)
{
    if (ctx->pp_include_depth >= ZK_INCLUDE_DEPTH_MAX) {
        // Told once: a file including itself meets the limit at every leaf of its tree.
        if (!ctx->pp_include_depth_told)
            ZK_compile_err(ZK_MSG_NESTING, ctx, 0, ctx->pp_include_depth, ZK_DIR_INCLUDE, 0, -1);
        ctx->pp_include_depth_told = 1;
        return;
    }
    int p = 0;
    while (p < length && (unsigned char)text[p] <= ZK_TOK_BLANK)
        p++;
    if (p >= length) {
        ZK_compile_err(ZK_MSG_NAME_EXPECTED, ctx, 0, 0, 0, 0, -1);
        return;
    }
    // A zero in closing means that no delimiter was found, so the operand is taken as a macro's
    // name.
    int open = (unsigned char)text[p], closing = 0;
    if (open == '<')
        closing = '>';
    else if (open == '"' || open == '`')
        closing = open;
    char name[ZK_INCLUDE_PATH_MAX + 1];
    char path[ZK_INCLUDE_PATH_MAX + 1];
    path[0] = 0;
    int n = 0, lib_static = 0;
    bool searched = false;
    if (closing) {
        p++;
        // Leading blanks are dropped for angle brackets only; inside quotes they stay part of the
        // name.
        if (closing == '>')
            while (p < length && (unsigned char)text[p] <= ZK_TOK_BLANK)
                p++;
        int start = p;
        while (p < length && (unsigned char)text[p] != closing)
            p++;
        if (p >= length) {
            ZK_compile_err(ZK_MSG_EXPECTED, ctx, 0, 0, closing, ' ', -1);
            return;
        }
        n = p - start;
        // Blanks and dots at the end are dropped, in any mixture: "a.h. " becomes "a.h". The
        // length limit applies to what remains.
        while (n > 0 && ((unsigned char)text[start + n - 1] <= ZK_TOK_BLANK || text[start + n - 1] == '.'))
            n--;
        if (n > ZK_INCLUDE_PATH_MAX) {
            // A name that does not fit names no file: never a shorter one.
            copy_include_name(name, text + start, ZK_INCLUDE_PATH_MAX);
            ZK_compile_err(ZK_MSG_INCLUDE_MISSING, ctx, (int64_t)(intptr_t)name, 0, 0, 0, -1);
            return;
        }
        copy_include_name(name, text + start, n);
        p++;
        while (p < length && (unsigned char)text[p] <= ZK_TOK_BLANK)
            p++;
        // The word static (or, for #include, private) may follow the name.
        int w = pp_ident_start(text, p, length) ? pp_ident_length(text, p, length) : 0;
        if ((w == 6 && memcmp(text + p, "static", 6) == 0) ||
            (cond && w == 7 && memcmp(text + p, "private", 7) == 0)) {
            lib_static = w == 6 ? ZK_REGION_STATIC : ZK_REGION_PRIVATE;
            p += w;
            while (p < length && (unsigned char)text[p] <= ZK_TOK_BLANK)
                p++;
        }
        // Text left over after the optional word makes the whole directive a syntax error, and no
        // file is read.
        if (p < length) {
            error_syntax_at_token(ctx, text, p, length, -1, 0);
            return;
        }
    } else {
        bool angle = false;
        if (!macro_file_name(ctx, text, p, length, name, &n, &closing, &angle, path))
            return;
        searched = angle;
    }
    if (!cond) {
        // #pragma lib: the import token, the library's path and the static flag.
        if (!searched && !pp_find_include(ctx, path, name, n, closing))
            path[0] = 0;
        // A library that is not found is no error here: its name as written, tidied, goes into the
        // token instead of a full path.
        if (!path[0]) {
            snprintf(path, sizeof path, "%s", name);
            ZK_tidyPath(path);
        }
        int32_t id = ZK_LIBRARY_IMPORT_TOKEN;
        int32_t off = string_pool_add(ctx, path, (int)strlen(path), -1);
        uint8_t flag = lib_static ? 1 : 0;
        // The three markers belong together and in this order: the import token, the path's offset
        // in the string pool, then one byte that is 1 for static.
        pp_put_marker(ctx, out, ZK_TOK_NAME, &id, 4);
        pp_put_marker(ctx, out, ZK_TOK_INT, &off, 4);
        pp_put_marker(ctx, out, ZK_TOK_CHAR, &flag, 1);
        return;
    }
    if (!searched && !pp_find_include(ctx, path, name, n, closing))
        path[0] = 0;
    if (!path[0]) {
        ZK_compile_err(ZK_MSG_INCLUDE_MISSING, ctx, (int64_t)(intptr_t)name, 0, 0, 0, -1);
        return;
    }
    // Regions do not nest. The error is reported, but the file is still included, without a region
    // of its own.
    if (lib_static && ctx->pp_region_type) {
        ZK_compile_err(ZK_MSG_REGION_OPEN, ctx, 0, 0, 0, 0, -1);
        lib_static = 0;
    }
    include_file(ctx, path, out, last_literal, args, cond, lib_static);
}

// Returns the size of the file named at the position and moves the position past the name. A file
// that is not found gives ZK_FILE_SIZE_MISSING, a failed read the reader's negative code, and a
// size above INT32_MAX is given as INT32_MAX.
int include_file_size(CompileContext* ctx, char* text, int* position, int end, int keyword)
{
    int p = *position;
    if (p < end && text[p] == '<')
        p++;
    char name[ZK_INCLUDE_PATH_MAX + 1];
    ZK_getbuf_filename(ctx, text, &p, end, name, sizeof name, NULL);
    *position = p;
    char local[ZK_INCLUDE_PATH_MAX + 1];
    // For sizeof the path serves this call; other callers find it kept in the context.
    char* path = keyword == ZK_KEYWORD_SIZEOF ? local : ctx->pp_kept_path;
    path[0] = 0;
    // The quote is passed whatever the source used, so even a name after '<' is first looked for
    // beside the current file.
    if (!pp_find_include(ctx, path, name, (int)strlen(name), '"')) {
        snprintf(path, ZK_INCLUDE_PATH_MAX + 1, "%s", name);  // the messages name the file as written
        return ZK_FILE_SIZE_MISSING;
    }
    int64_t size = ZK_readfile(path, NULL, NULL, 0);
    return size < 0 ? (int)size : size > INT32_MAX ? INT32_MAX : (int)size;
}

// The row found here is compared with the ZK_PRAGMA_ constants, so each name must stand at the
// position of its constant. The names are in byte order with upper case first; a new one needs its
// place in that order and a matching constant.
static const char* const pragma_table[ZK_PRAGMA_COUNT] = {
    "GCC", "comment", "component", "data_seg", "deprecated", "detect_mismatch", "endregion", "function",
    "intrinsic", "lib", "message", "once", "optimize", "option", "org", "pack", "pop_macro", "prefast",
    "push_macro", "region", "runtime_checks", "section", "vtordisp", "warning",
};

static void skip_blanks(const char* t, int* p, int end)
{
    while (*p < end && (unsigned char)t[*p] <= ZK_TOK_BLANK)
        (*p)++;
}

// The text between "(" at the position and the last ")"; false (reported) when either is missing.
static bool paren_group(CompileContext* ctx, const char* text, int p, int length, int* from, int* to)
{
    skip_blanks(text, &p, length);
    if (p >= length || text[p] != '(') {
        ZK_compile_err(ZK_MSG_PAREN_EXPECTED, ctx, '(', 0, 0, 0, -1);
        return false;
    }
    // Searching back from the end keeps inner parentheses in the group: "(a(1)b) x" gives from = 1
    // and to = 6. Text after the closing one is not checked here, so a caller that minds it must
    // look itself.
    int close = length - 1;
    while (close > p && text[close] != ')')
        close--;
    if (close <= p) {
        ZK_compile_err(ZK_MSG_PAREN_EXPECTED, ctx, ')', 0, 0, 0, -1);
        return false;
    }
    *from = p + 1;
    *to = close;
    return true;
}

// Packs a control code and its value into five bytes, the code first. The value is copied with
// memcpy because m + 1 need not be aligned for an int32_t.
static void put_control(CompileContext* ctx, ByteBuffer* out, int code, int32_t value)
{
    uint8_t m[5] = { (uint8_t)code };
    memcpy(m + 1, &value, 4);
    pp_put_marker(ctx, out, ZK_TOK_CONTROL, m, 5);
}

void pp_org(CompileContext* ctx, char* text, int length, ByteBuffer* out, int line)
{
    int from, to;
    if (!paren_group(ctx, text, 0, length, &from, &to))
        return;
    int v = 0;
    // The closing parenthesis is overwritten so that the evaluated text ends there, then put back
    // before the text is used for an error message. The text must therefore be writable.
    char keep = text[to];
    text[to] = 0;
    int r = pp_eval_condition(ctx, text + from, to - from, NULL, &v, NULL);
    text[to] = keep;
    // The origin has to evaluate to a number above zero; 0 and negative values take the error path
    // even when the evaluation succeeded. Only a valid origin changes the module settings.
    if (r == 1 && v > 0) {
        put_control(ctx, out, ZK_CTL_POSITION_MARK, v);
        ctx->module_image = 1;
        ctx->settings.compile_all = 1;
    } else {
        pp_condition_error(ctx, r, ZK_DIR_ORG, line, text, from, to);
    }
}

// #pragma pack([push|pop][, name][, value]) or pack(value).
static void pragma_pack(CompileContext* ctx, char* text, int from, int to, ByteBuffer* out)
{
    int code = ZK_CTL_PACK_SET, p = from;
    skip_blanks(text, &p, to);
    int n = pp_ident_start(text, p, to) ? pp_ident_length(text, p, to) : 0;
    if ((n == 4 && memcmp(text + p, "push", 4) == 0) || (n == 3 && memcmp(text + p, "pop", 3) == 0)) {
        code = n == 4 ? ZK_CTL_PACK_PUSH : ZK_CTL_PACK_POP;
        p += n;
        skip_blanks(text, &p, to);
        if (p < to && text[p] == ',') {
            p++;
            skip_blanks(text, &p, to);
            int k = pp_ident_start(text, p, to) ? pp_ident_length(text, p, to) : 0;
            int id = k ? ZK_hashFindA(ctx->name_hash, text + p, k) : 0;
            // A live macro after the comma is the value, any other identifier a label that is
            // skipped and not kept. With N defined as 4, "push, N" gives the value 4; in "push,
            // lab, 8" the label is passed over and 8 is evaluated.
            if (k && !(id && pp_macro_of(ctx, id) > 0)) {
                p += k;
                skip_blanks(text, &p, to);
                if (p < to && text[p] == ',')
                    p++;
            }
        }
    }
    int v = 0;
    char keep = text[to];
    text[to] = 0;
    int r = pp_eval_condition(ctx, text + p, to - p, NULL, &v, NULL);
    text[to] = keep;
    // Result 2 is accepted and sends the control with value 0. A 0 written out gives result 1 and
    // is refused below, as only 1, 2, 4, 8 and 16 may be named.
    if (r == 2) {
        v = 0;
    } else if (r != 1) {
        pp_condition_error(ctx, r, ZK_DIR_PRAGMA, ctx->current_line, text, p, to);
        return;
    } else if (v != 1 && v != 2 && v != 4 && v != 8 && v != 16) {
        ZK_compile_err(ZK_MSG_PACK_VALUE, ctx, v, 0, 0, 0, -1);
        return;
    }
    put_control(ctx, out, code, v);
}

// The one identifier quoted between the parentheses of push_macro or pop_macro; 0 when there is none.
static int quoted_macro_name(CompileContext* ctx, const char* text, int from, int to)
{
    // The identifier must fill the quotes exactly and be followed by blanks at most: "A" passes,
    // while "A B" or "A", "B" gives 0.
    int p = from;
    skip_blanks(text, &p, to);
    int quote = p < to ? (unsigned char)text[p] : 0;
    if (quote != '"' && quote != '`')
        return 0;
    p++;
    int n = pp_ident_start(text, p, to) ? pp_ident_length(text, p, to) : 0;
    if (!n || p + n >= to || (unsigned char)text[p + n] != quote)
        return 0;
    int q = p + n + 1;
    skip_blanks(text, &q, to);
    if (q < to)
        return 0;
    // Adds the name when it is new, so that a macro not yet defined can be pushed as well.
    return ZK_hashAddA(&ctx->name_hash, text + p, n);
}

// push_macro saves {name id, record offset, the record's length and position
// words}; pop_macro brings back exactly that definition, live or removed.
enum { PUSH_ID, PUSH_RECORD, PUSH_LENGTH, PUSH_POSITION, PUSH_ENTRY };

static void pragma_push_pop(CompileContext* ctx, const char* text, int from, int to, bool push)
{
    int id = quoted_macro_name(ctx, text, from, to);
    if (!id) {
        ZK_compile_err(ZK_MSG_PAREN_EXPECTED, ctx, '(', 0, 0, 0, -1);
        return;
    }
    int32_t rec = pp_macro_of(ctx, id);
    if (push) {
        int used = ctx->pp_push_count * PUSH_ENTRY;
        if (used + PUSH_ENTRY > ctx->pp_push_capacity &&
            !ZK_growRealloc((void**)&ctx->pp_push_stack, used, &ctx->pp_push_capacity, PUSH_ENTRY, 4,
                            ZK_PUSH_STACK_STEP * PUSH_ENTRY)) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
            return;
        }
        int32_t* e = ctx->pp_push_stack + used;
        e[PUSH_ID] = id;
        e[PUSH_RECORD] = rec;
        // A name without a live macro is saved with zero words. Popping it finds no valid record
        // offset and leaves the name undefined, as it was at the push.
        e[PUSH_LENGTH] = e[PUSH_POSITION] = 0;
        // The two head words are copied because the record may be changed in the store before the
        // pop, which writes them back over the same record.
        if (rec > 0) {
            memcpy(&e[PUSH_LENGTH], ctx->macro_store + rec, 4);
            memcpy(&e[PUSH_POSITION], ctx->macro_store + rec + 4, 4);
        }
        ctx->pp_push_count++;
        return;
    }
    // The newest entry of this name is taken first, so repeated pushes come back in reverse order
    // and entries of other names may lie between. A pop without a matching push changes nothing
    // and reports nothing.
    for (int i = ctx->pp_push_count - 1; i >= 0; i--) {
        int32_t* e = ctx->pp_push_stack + i * PUSH_ENTRY;
        if (e[PUSH_ID] != id)
            continue;
        int32_t saved = e[PUSH_RECORD];
        bool valid = saved >= ZK_MACRO_STORE_START && saved + ZK_MACRO_HEAD <= ctx->macro_store_used;
        if (valid) {
            memcpy(ctx->macro_store + saved, &e[PUSH_LENGTH], 4);
            memcpy(ctx->macro_store + saved + 4, &e[PUSH_POSITION], 4);
        }
        // Inside a region the definition being replaced is logged before the name's value is
        // overwritten; afterwards the old record could no longer be read from there.
        if (ctx->pp_region_type)
            pp_region_log(ctx, id, rec);
        *(int32_t*)((char*)ctx->name_hash + id + ZK_HASH_ID_VALUE1) = valid ? saved : 0;
        // Closes the gap left by the entry. With three entries and i = 1, one entry of four words,
        // 16 bytes, moves down; with the last entry nothing moves.
        memmove(e, e + PUSH_ENTRY, (size_t)(ctx->pp_push_count - i - 1) * PUSH_ENTRY * sizeof(int32_t));
        ctx->pp_push_count--;
        return;
    }
}

// #pragma message("text" NAME __FILE__ ...): printed as plain text.
static void pragma_message(CompileContext* ctx, char* text, int from, int to)
{
    char msg[ZK_PRAGMA_MESSAGE_MAX + 1];
    int k = 0, p = from;
    for (;;) {
        skip_blanks(text, &p, to);
        if (p >= to)
            break;
        int c = (unsigned char)text[p];
        if (c == '"') {
            p++;
            while (p < to && text[p] != '"') {
                char b = (unsigned char)text[p] <= ZK_TOK_BLANK ? ' ' : text[p];
                // The two characters \n become one line break; another backslash is copied as it
                // stands. Text past the limit is dropped, but the scan goes on to find the closing
                // quote.
                if (b == '\\' && p + 1 < to && text[p + 1] == 'n')
                    b = '\n', p++;
                if (k < ZK_PRAGMA_MESSAGE_MAX)
                    msg[k++] = b;
                p++;
            }
            if (p >= to) {
                ZK_compile_err(ZK_MSG_PRAGMA_STRING, ctx, 0, '"', 0, 0, -1);
                return;
            }
            p++;
            continue;
        }
        int n = pp_ident_start(text, p, to) ? pp_ident_length(text, p, to) : 0;
        // Built-in names with codes up to ZK_BI_FILE add their text, and those above it are passed
        // over without a message.
        int code = n ? pp_builtin_name(text + p, n, NULL) : -1;
        if (code >= 0) {
            if (code <= ZK_BI_FILE)
                k += pp_builtin_text(ctx, code, msg + k, ZK_PRAGMA_MESSAGE_MAX + 1 - k);
            p += n;
            continue;
        }
        int id = n ? ZK_hashFindA(ctx->name_hash, text + p, n) : 0;
        if (!id) {
            ZK_compile_err(ZK_MSG_PRAGMA_MESSAGE, ctx, (int64_t)(intptr_t)(text + p), to - p, 0, 0, -1);
            return;
        }
        int32_t rec = pp_macro_of(ctx, id);
        if (rec > 0) {
            int saved = ctx->pp_pool_used;
            ByteBuffer* b = pp_borrow(ctx);
            if (b) {
                int q = 0, literal = ZK_NO_LITERAL;
                uint8_t cond[ZK_COND_MAX + 2] = { 1, ZK_COND_ACTIVE };
                preprocess_block(ctx, text + p, &q, n, b, &literal, NULL, cond, 0, 0);
                int s = 0;
                while (s < b->length && (unsigned char)b->data[s] <= ZK_TOK_BLANK)
                    s++;
                // Only a string literal at the start of the expansion is added. A macro that
                // expands to a number adds nothing, and neither does a known name without a live
                // definition.
                if (s + ZK_TOK_WORD_SIZE <= b->length && b->data[s] == ZK_TOK_STRING) {
                    int32_t off, len;
                    memcpy(&off, b->data + s + 1, 4);
                    memcpy(&len, ctx->string_pool + off, 4);
                    for (int i = 0; i < len && k < ZK_PRAGMA_MESSAGE_MAX; i++)
                        msg[k++] = ctx->string_pool[off + ZK_POOL_HEAD + i];
                }
            }
            ctx->pp_pool_used = saved;
        }
        p += n;
    }
    if (k > ZK_PRAGMA_MESSAGE_MAX)
        k = ZK_PRAGMA_MESSAGE_MAX;
    msg[k] = 0;
    compile_message(ctx, "%s\n", msg);
}

void pp_pragma(CompileContext* ctx, char* text, int length, ByteBuffer* out, int* last_literal)
{
    int p = 0;
    while (p < length && (unsigned char)text[p] <= ZK_TOK_BLANK)
        p++;
    int n = 0;
    while (p + n < length && pp_ident_length(text, p + n, length) > 0)
        n += pp_ident_length(text, p + n, length);
    int row = n ? name_table_search(text + p, n, pragma_table, ZK_PRAGMA_COUNT) : -1;
    int q = p + n;
    while (q < length && (unsigned char)text[q] <= ZK_TOK_BLANK)
        q++;
    // Unknown names are reported together with component and option. The other names of the table
    // that have no case below, such as region or warning, are accepted without effect.
    if (row < 0 || row == ZK_PRAGMA_COMPONENT || row == ZK_PRAGMA_OPTION) {
        ZK_compile_err(ZK_MSG_PRAGMA, ctx, (int64_t)(intptr_t)text, length, 0, 0, -1);
        return;
    }
    int from = 0, to = 0;
    switch (row) {
    case ZK_PRAGMA_LIB:
        pp_include(ctx, text + q, length - q, out, last_literal, NULL, NULL);
        break;
    case ZK_PRAGMA_ONCE:
        // Text after the word leaves the flag unset. The flag takes effect when include_file reads
        // it at the end of the current file.
        if (q >= length)
            ctx->pp_once_flag = 1;
        break;
    case ZK_PRAGMA_ORG:
        pp_org(ctx, text + q, length - q, out, ctx->current_line);
        break;
    case ZK_PRAGMA_PACK:
        if (paren_group(ctx, text, q, length, &from, &to))
            pragma_pack(ctx, text, from, to, out);
        break;
    case ZK_PRAGMA_PUSH_MACRO: case ZK_PRAGMA_POP_MACRO:
        if (paren_group(ctx, text, q, length, &from, &to))
            pragma_push_pop(ctx, text, from, to, row == ZK_PRAGMA_PUSH_MACRO);
        break;
    case ZK_PRAGMA_MESSAGE:
        // The group runs to the last ")", so whatever follows it is stray text; it is an error and
        // the message is not printed.
        if (paren_group(ctx, text, q, length, &from, &to)) {
            int after = to + 1;
            while (after < length && (unsigned char)text[after] <= ZK_TOK_BLANK)
                after++;
            if (after < length)
                ZK_compile_err(ZK_MSG_PRAGMA_MESSAGE, ctx, (int64_t)(intptr_t)(text + after), length - after, 0, 0,
                               -1);
            else
                pragma_message(ctx, text, from, to);
        }
        break;
    default:
        break;
    }
}
