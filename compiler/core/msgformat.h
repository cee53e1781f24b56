// The message format walker: renders a message text with arguments whose
// kinds the reporter fixes, so a text can never make it read a wrong argument.
#ifndef ZK_CORE_MSGFORMAT_H
#define ZK_CORE_MSGFORMAT_H

#include <stdint.h>

enum { ZK_ARG_INT = 0, ZK_ARG_TEXT = 1, ZK_ARG_REAL = 2 };

struct ZkArg {
    int32_t kind;
    const char* text;
    int64_t value;
    double real;
};

enum { ZK_FORMAT_MAX_WIDTH = 512 };

// Writes at most capacity - 1 characters and a NUL; returns the length written.
// Each conversion takes the next argument and shows it by its own kind when the
// conversion asks for another (a text for %d prints the text, an integer for
// %s prints its decimal); %n writes nothing; missing arguments print nothing.
int zk_format(char* out, int capacity, const char* format, const ZkArg* args, int count);

static inline ZkArg zk_arg_int(int64_t v) { ZkArg a = { ZK_ARG_INT, 0, v, 0 }; return a; }
static inline ZkArg zk_arg_text(const char* t) { ZkArg a = { ZK_ARG_TEXT, t ? t : "", 0, 0 }; return a; }
static inline ZkArg zk_arg_real(double d) { ZkArg a = { ZK_ARG_REAL, 0, 0, d }; return a; }

#endif
