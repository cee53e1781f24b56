// The messages of a whole-front-end compile, for the message tests.
#ifndef ZK_TESTS_COMPILE_MESSAGES_H
#define ZK_TESTS_COMPILE_MESSAGES_H

#include <stdlib.h>
#include <string.h>
#include <string>

#include <gtest/gtest.h>

#include "zkcompile.h"

// Compiles source in memory as the file `file`: the message text when the
// compile fails, else "". The compile's result goes to *result when given.
inline std::string compile_messages_of(const char* file, const char* source, int* result = NULL)
{
    char* out = NULL;
    int n = ZK_cppCompile(&out, source, (int)strlen(source), ZK_BUILD_CPU | ZK_CC_MODULE, file, ZK_BASE_DEFAULT);
    std::string text = n <= 0 && out ? std::string(out) : std::string();
    free(out);
    if (result)
        *result = n;
    return text;
}

// The line of `text` that reports message `number` at `line` of `file` and shows `shown`; "" when none.
inline std::string report_line(const std::string& text, const char* file, int number, int line, const char* shown)
{
    std::string at = std::string(file) + " (" + std::to_string(line) + "):";
    std::string code = "C" + std::to_string(number) + ":";
    for (size_t from = 0; from < text.size();) {
        size_t end = text.find('\n', from);
        std::string l = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (l.find(at) != std::string::npos && l.find(code) != std::string::npos && l.find(shown) != std::string::npos)
            return l;
        from = end == std::string::npos ? text.size() : end + 1;
    }
    return "";
}

// One row of a message table: a short source, the message it gives, at which
// line, and a text that line shows.
struct MessageCase {
    const char* what;
    const char* source;
    int number;
    int line;
    const char* shown;
};

// Each source fails with its message at its line, and with no internal message.
inline void check_message_cases(const MessageCase* cases, size_t count, const char* file)
{
    for (size_t k = 0; k < count; k++) {
        const MessageCase& c = cases[k];
        int n = 0;
        std::string text = compile_messages_of(file, c.source, &n);
        EXPECT_LE(n, 0) << c.what;
        EXPECT_NE(report_line(text, file, c.number, c.line, c.shown), "") << c.what << ":\n" << text;
        EXPECT_EQ(text.find("C1112"), std::string::npos) << c.what << ":\n" << text;
        EXPECT_EQ(text.find("ERROR."), std::string::npos) << c.what << ":\n" << text;
    }
}

#endif
