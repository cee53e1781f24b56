// The preprocessor tests' fixture: small sources preprocessed in a context
// of their own and read back through the token reading services.
#ifndef ZK_TESTS_PREPROCESSOR_SUPPORT_H
#define ZK_TESTS_PREPROCESSOR_SUPPORT_H

#include <gtest/gtest.h>

#include <direct.h>
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "core_support.h"
#include "zkpreprocess.h"

// The typedefs the prelude puts ahead of every source: _int8 to _uint64, then size_t,
// uintptr_t and intptr_t.
enum { TEST_PRELUDE_TYPEDEFS = 10 };
#include "zktoken.h"
#include "run_environment.h"

// The program directory (the test's own), with its drive letter.
inline std::string bin_dir()
{
    // The result uses forward slashes and ends in one, so callers append a name directly:
    // "C:\t\bin" becomes "C:/t/bin/".
    std::string d = zk_run_env.program_dir;
    for (char& c : d)
        if (c == '\\')
            c = '/';
    if (d.back() != '/')
        d += '/';
    return d;
}

inline void write_text(const std::string& path, const std::string& text)
{
    // Binary mode keeps "\n" as one byte, so the line ends on disk are exactly those in the test's
    // literal.
    FILE* f = fopen(path.c_str(), "wb");
    // A failed ASSERT leaves this function, not the test that called it.
    ASSERT_NE(nullptr, f) << path;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// One rendered token, with the context's line and file number at the moment it was read; file 0 is
// the main source.
struct Token {
    std::string text;
    int line;
    int file;
};

// A context, one preprocessed source and its tokens rendered one by one.
// A source and the token text it preprocesses to, with no message.
struct TokenCase {
    const char* src;
    const char* tokens;
};

// A test may call begin() to open a context, change its settings, then call run() and compare
// text(), controls() or messages(). The results stay valid until the next begin() or finish().
class Pre : public ::testing::Test {
protected:
    void expect_clean_tokens(const TokenCase* cases, size_t count)
    {
        for (size_t i = 0; i < count; i++) {
            const TokenCase& c = cases[i];
            // A new context per case keeps one case's macros and messages out of the next.
            begin();
            run(c.src);
            EXPECT_EQ(c.tokens, text()) << c.src;
            EXPECT_EQ(0u, ctx.error_count) << c.src << " " << messages();
        }
    }
    // Runs even when an ASSERT ended the test early, so the context is still closed.
    void TearDown() override { finish(); }
    void finish()
    {
        // The flag makes repeated calls harmless: begin() and TearDown() both come here without
        // knowing whether a context is open.
        if (begun) {
            free(data);
            data = NULL;
            ZK_compile_end(&ctx, ZK_END_FREE);
            begun = false;
        }
    }
    void begin(const char* file = "pp.cpp")
    {
        finish();
        begin_own(&ctx, file, 1);
        begun = true;
        ctx.body_text_used = 1;
    }
    // Preprocesses a source in a fresh context (unless one is begun) and reads its tokens.
    void run(const std::string& source, const char* file = "pp.cpp")
    {
        // A context that is already begun is kept, with the settings the test put into it; the
        // file argument then has no effect.
        if (!begun)
            begin(file);
        // The preprocessor gets a writable copy with a zero after it; the length passed to it
        // leaves that zero out.
        src.assign(source.begin(), source.end());
        src.push_back(0);
        ctx.current_line = 1;
        int result = ZK_cppPreCompile(&ctx, src.data(), (int)source.size(), &data, &len, &cap);
        EXPECT_EQ(1, result);
        EXPECT_EQ(1, ctx.current_line);
        EXPECT_EQ(0, ctx.settings.preprocessing);
        read_tokens();
    }
    void read_tokens()
    {
        // Starts over from the beginning of the stream, so a test that has extended data can call
        // this again.
        tokens.clear();
        // The reading service moves these two on as it passes through the stream, so they must be
        // back at the start before a walk.
        ctx.current_line = 1;
        ctx.current_file = 0;
        int p = 0;
        while (p < len) {
            char ch;
            p = ZK_compile_get_nextchar(&ctx, data, p, len, &ch);
            if (p >= len)
                break;
            Token t = { "", ctx.current_line, ctx.current_file };
            unsigned char b = (unsigned char)data[p];
            // Bytes from ZK_TOKEN_TEXT up are plain text; lower ones open a marker with binary
            // operands.
            if (b >= ZK_TOKEN_TEXT) {
                // A run of letters and digits, or one other character.
                auto word = [](unsigned char c) { return isalnum(c) || c == '_' || c >= 0x80; };
                // The first character is taken whatever it is, so punctuation yields one token per
                // character: "==" reads as "= =".
                t.text += data[p++];
                while (word(b) && p < len && word((unsigned char)data[p]))
                    t.text += data[p++];
            } else {
                t.text = marker_text(data + p);
                // Stepping by the marker's size keeps operand bytes from being read as text or as
                // further markers.
                p += zk_marker_size(b);
            }
            tokens.push_back(t);
        }
    }
    // A pool record is a four-byte length, one more byte, then the text. Using the stored length
    // keeps zero bytes inside wide strings.
    std::string pool_text(int32_t off)
    {
        int32_t n;
        memcpy(&n, ctx.string_pool + off, 4);
        return std::string(ctx.string_pool + off + 5, (size_t)n);
    }
    // The prefix shows the constant's type, so "i10", "u10" and "ll10" differ in a comparison
    // although the value is the same.
    std::string marker_text(const char* p)
    {
        char buf[128];
        int32_t i;
        uint32_t u;
        int64_t ll;
        float f;
        double d;
        switch ((unsigned char)p[0]) {
        case ZK_TOK_NAME: {
            memcpy(&i, p + 1, 4);
            int n = ZK_compile_get_name_varpos(&ctx, i, buf, sizeof buf, 0);
            return std::string(buf, (size_t)n);
        }
        case ZK_TOK_STRING: memcpy(&i, p + 1, 4); return "s\"" + pool_text(i) + "\"";
        case ZK_TOK_WSTRING: {
            memcpy(&i, p + 1, 4);
            std::string w = pool_text(i), r = "L\"";
            for (size_t k = 0; k + 1 < w.size(); k += 2) {
                unsigned v = (unsigned char)w[k] | ((unsigned char)w[k + 1] << 8);
                if (v < 128) {
                    r += (char)v;
                } else {
                    snprintf(buf, sizeof buf, "\\u%04x", v);
                    r += buf;
                }
            }
            return r + "\"";
        }
        case ZK_TOK_CHAR: snprintf(buf, sizeof buf, "c%d", (unsigned char)p[1]); return buf;
        case ZK_TOK_WCHAR: { uint16_t w; memcpy(&w, p + 1, 2); snprintf(buf, sizeof buf, "w%d", w); return buf; }
        case ZK_TOK_INT: memcpy(&i, p + 1, 4); snprintf(buf, sizeof buf, "i%d", i); return buf;
        case ZK_TOK_UINT: memcpy(&u, p + 1, 4); snprintf(buf, sizeof buf, "u%u", u); return buf;
        case ZK_TOK_FLOAT: memcpy(&f, p + 1, 4); snprintf(buf, sizeof buf, "f%g", f); return buf;
        case ZK_TOK_DOUBLE: memcpy(&d, p + 1, 8); snprintf(buf, sizeof buf, "d%g", d); return buf;
        case ZK_TOK_INT64: memcpy(&ll, p + 1, 8); snprintf(buf, sizeof buf, "ll%lld", (long long)ll); return buf;
        case ZK_TOK_UINT64:
            memcpy(&ll, p + 1, 8);
            // The 64 bits were copied into a signed variable; the cast restores the unsigned
            // value.
            snprintf(buf, sizeof buf, "ull%llu", (unsigned long long)ll);
            return buf;
        case ZK_TOK_BUILTIN: snprintf(buf, sizeof buf, "bi%d", (unsigned char)p[1]); return buf;
        default: snprintf(buf, sizeof buf, "<%d>", (unsigned char)p[0]); return buf;
        }
    }
    // The source's tokens after the prelude's typedefs, joined by blanks.
    std::string text()
    {
        std::string r;
        int semis = 0;
        for (const Token& t : tokens) {
            if (semis < TEST_PRELUDE_TYPEDEFS) {
                // Each prelude typedef ends in one semicolon, so the source's own tokens begin
                // after the tenth.
                semis += t.text == ";";
                continue;
            }
            if (!r.empty())
                r += ' ';
            r += t.text;
        }
        return r;
    }
    // Skips the prelude as text() does, but keeps line and file for tests that check positions.
    std::vector<Token> own_tokens()
    {
        std::vector<Token> r;
        int semis = 0;
        for (const Token& t : tokens) {
            if (semis < TEST_PRELUDE_TYPEDEFS) {
                semis += t.text == ";";
                continue;
            }
            r.push_back(t);
        }
        return r;
    }
    // The control markers of the stream as "code/value".
    std::string controls()
    {
        std::string r;
        // Walks the raw stream, because control markers do not show up among the tokens.
        for (int p = 0; p < len; p += zk_marker_size((unsigned char)data[p])) {
            if (data[p] != ZK_TOK_CONTROL)
                continue;
            // The marker byte is followed by a code byte and a four-byte value, hence offset 2.
            int32_t v;
            memcpy(&v, data + p + 2, 4);
            char buf[32];
            snprintf(buf, sizeof buf, "%s%d/%d", r.empty() ? "" : " ", data[p + 1], v);
            r += buf;
        }
        return r;
    }
    std::string messages() { return message_of(&ctx); }
    bool reported(int n)
    {
        char code[16];
        // The colon closes the number, so asking for 101 does not match C1018.
        snprintf(code, sizeof code, "C%d:", n);
        return messages().find(code) != std::string::npos;
    }
    int newline_markers()
    {
        int n = 0;
        for (int p = 0; p < len; p += zk_marker_size((unsigned char)data[p]))
            n += data[p] == ZK_TOK_NEWLINE;
        return n;
    }

    CompileContext ctx;
    bool begun = false;
    std::vector<char> src;
    // The preprocessor allocates this buffer and the fixture owns it; finish() releases it with
    // free().
    char* data = NULL;
    int len = 0, cap = 0;
    std::vector<Token> tokens;
};

#endif
