// A program's source with compile option lines added, for the runs of the
// program suite and of the benchmarks under an option (ZKnr, ZKnv). The lines
// "#define NAME" go first, so that the option-line scan reads them; a "#line"
// after the program's own leading option lines gives every later line its own
// number again, so that __LINE__ and messages stay as in the plain run.
#ifndef ZK_TESTS_PROGRAM_SOURCE_H
#define ZK_TESTS_PROGRAM_SOURCE_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Length of the program's head: its leading lines that the option-line scan
// passes over or may read (blank lines, comments, #define lines of ZK names),
// each with its line end; *line := the number of the line after it.
static inline size_t program_source_head(const char* t, size_t n, int* line)
{
    size_t at = 0;
    *line = 1;
    for (;;) {
        size_t i = at;
        int lines = 0;
        while (i < n && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r'))
            i++;
        if (n - i >= 2 && t[i] == '/' && t[i + 1] == '*') {
            // A block comment counts when only blanks follow it on its last line.
            i += 2;
            while (i < n && !(t[i] == '*' && i + 1 < n && t[i + 1] == '/'))
                lines += t[i++] == '\n';
            if (i >= n)
                return at;
            i += 2;
            while (i < n && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r'))
                i++;
        } else if (n - i >= 2 && t[i] == '/' && t[i + 1] == '/') {
            while (i < n && t[i] != '\n')
                i++;
        } else if (i < n && t[i] == '#') {
            i++;
            while (i < n && (t[i] == ' ' || t[i] == '\t'))
                i++;
            if (n - i < 9 || memcmp(t + i, "define", 6) != 0 || (t[i + 6] != ' ' && t[i + 6] != '\t'))
                return at;
            i += 7;
            while (i < n && (t[i] == ' ' || t[i] == '\t'))
                i++;
            if (n - i < 2 || t[i] != 'Z' || t[i + 1] != 'K')
                return at;
            while (i < n && t[i] != '\n')
                i++;
        }
        // A line that does not end here, or that has no line end, ends the head.
        if (i >= n || t[i] != '\n')
            return at;
        at = i + 1;
        *line += lines + 1;
    }
}

// The source text with one "#define NAME" line per option ("NAME" or
// "NAME=value", the value then following the name); from malloc, NUL-ended,
// its length in *out_length. NULL when out of memory.
static inline char* program_source_with_options(const char* text, size_t length, const char* const* options,
                                                int count, size_t* out_length)
{
    size_t extra = 32;
    for (int i = 0; i < count; i++)
        extra += strlen(options[i]) + 16;
    // The program's head keeps its place before the "#line".
    int line = 1;
    size_t head = program_source_head(text, length, &line);
    char* out = (char*)malloc(length + extra);
    if (!out)
        return NULL;
    size_t k = 0;
    for (int i = 0; i < count; i++) {
        const char* o = options[i];
        const char* eq = strchr(o, '=');
        if (eq)
            k += (size_t)sprintf(out + k, "#define %.*s %s\n", (int)(eq - o), o, eq + 1);
        else
            k += (size_t)sprintf(out + k, "#define %s\n", o);
    }
    memcpy(out + k, text, head);
    k += head;
    k += (size_t)sprintf(out + k, "#line %d\n", line);
    memcpy(out + k, text + head, length - head);
    k += length - head;
    out[k] = 0;
    *out_length = k;
    return out;
}

// Reads a whole file; from malloc, NUL-ended. NULL when it cannot be read.
static inline char* program_source_read(const char* path, size_t* out_length)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return NULL;
    size_t cap = 1 << 16, n = 0;
    char* data = (char*)malloc(cap + 1);
    while (data) {
        size_t got = fread(data + n, 1, cap - n, f);
        n += got;
        if (n < cap)
            break;
        cap *= 2;
        char* bigger = (char*)realloc(data, cap + 1);
        if (!bigger)
            free(data);
        data = bigger;
    }
    fclose(f);
    if (!data)
        return NULL;
    data[n] = 0;
    *out_length = n;
    return data;
}

#endif
