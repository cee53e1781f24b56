// Small token texts made by the compiler itself: names, punctuation and copies of
// source ranges, ended by zero bytes as a finished stream is, for a compile of their own.
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "zkinternal.h"

static bool tt_room(TokenText* t, int n)
{
    if (t->failed)
        return false;
    if (t->length + n + ZK_TOKEN_TAIL_ZEROS <= t->capacity)
        return true;
    int cap = t->capacity * 2 > t->length + n + 256 ? t->capacity * 2 : t->length + n + 256;
    char* p = (char*)zk_realloc(t->data, (size_t)cap);
    if (!p) {
        t->failed = true;
        return false;
    }
    t->data = p;
    t->capacity = cap;
    return true;
}

void tt_char(TokenText* t, char c)
{
    if (tt_room(t, 1))
        t->data[t->length++] = c;
}

void tt_name(TokenText* t, int32_t id)
{
    if (!tt_room(t, ZK_TOK_WORD_SIZE))
        return;
    t->data[t->length] = (char)ZK_TOK_NAME;
    memcpy(t->data + t->length + 1, &id, 4);
    t->length += ZK_TOK_WORD_SIZE;
}

void tt_copy(TokenText* t, const char* text, int from, int to)
{
    if (to > from && tt_room(t, to - from)) {
        memcpy(t->data + t->length, text + from, (size_t)(to - from));
        t->length += to - from;
    }
}

bool tt_finish(TokenText* t)
{
    if (!tt_room(t, 0))
        return false;
    memset(t->data + t->length, 0, ZK_TOKEN_TAIL_ZEROS);
    return true;
}

void tt_free(TokenText* t)
{
    free(t->data);
    memset(t, 0, sizeof *t);
}
