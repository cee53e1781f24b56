// A JSON reader and writer as users write one: tagged unions, a growable array of
// children, string escapes with \u, numbers through strtod, sorting of object keys
// with qsort and lookup with bsearch, floating-point printing in several formats,
// and errors reported with the position where the text went wrong.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <ctype.h>
#include <math.h>

// Parses JSON text into a tree of tagged values, prints the tree compactly or indented, and
// exercises both on built-in inputs. A Reader carries the cursor and the first error through the
// mutually recursive read functions, which hand back a value the caller owns, or NULL. Printing
// goes through an Out buffer that grows as needed. Key lookup is a binary search, so sort_keys has
// to run on the tree before path or lookup is used. main prints the sorted tree, parses that
// output again and compares the two texts, then tries malformed inputs and sample numbers.
typedef enum { J_NULL, J_FALSE, J_TRUE, J_NUMBER, J_STRING, J_ARRAY, J_OBJECT } JKind;

typedef struct JValue JValue;
typedef struct {
    char *key;
    JValue *value;
} JMember;

// kind says which union member is live; J_NULL, J_FALSE and J_TRUE use none. A value owns its
// text, keys and children, so one free_value on the root releases the whole tree, and a child must
// not hang under two parents.
struct JValue {
    JKind kind;
    union {
        double number;
        struct { char *text; size_t len; } string;
        struct { JValue **items; int count, cap; } array;
        struct { JMember *members; int count, cap; } object;
    } u;
};

// The text must end in a NUL, since the parser has no length to check against. depth counts the
// read_value calls now active.
typedef struct {
    const char *text;
    const char *at;
    const char *error;
    const char *error_at;
    int depth;
} Reader;

// Indexed by JKind, so the order has to match the enum.
static const char *const kind_names[] = { "null", "false", "true", "number", "string", "array", "object" };

static JValue *new_value(JKind k)
{
    // The zeroed union gives a new array or object a NULL pointer with count and cap 0, the empty
    // state that the growth code and free_value rely on.
    JValue *v = calloc(1, sizeof *v);
    v->kind = k;
    return v;
}

// Children go before the storage that lists them, and the node itself goes last. NULL is accepted,
// so the result of a failed parse can be passed straight in.
static void free_value(JValue *v)
{
    if (!v)
        return;
    switch (v->kind) {
    case J_STRING:
        free(v->u.string.text);
        break;
    case J_ARRAY:
        for (int i = 0; i < v->u.array.count; i++)
            free_value(v->u.array.items[i]);
        free(v->u.array.items);
        break;
    case J_OBJECT:
        for (int i = 0; i < v->u.object.count; i++) {
            free(v->u.object.members[i].key);
            free_value(v->u.object.members[i].value);
        }
        free(v->u.object.members);
        break;
    default:
        break;
    }
    free(v);
}

// Keeps the first error only, so a later failure cannot hide the real cause. The position is taken
// from r->at, which must already stand on the offending character. Returning NULL lets a reader
// end with return fail(...).
static JValue *fail(Reader *r, const char *why)
{
    if (!r->error) {
        r->error = why;
        r->error_at = r->at;
    }
    return NULL;
}

static void skip_space(Reader *r)
{
    while (*r->at == ' ' || *r->at == '\n' || *r->at == '\t' || *r->at == '\r')
        r->at++;
}

// A NUL is not a hex digit, so a text that ends early stops the loop before anything past the
// terminator is read. On failure *out is left alone.
static int hex4(const char *p, unsigned *out)
{
    unsigned v = 0;
    for (int i = 0; i < 4; i++) {
        int c = p[i], d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return 0;
        v = v << 4 | (unsigned)d;
    }
    *out = v;
    return 1;
}

// Appends the UTF-8 form of a code point; returns the bytes written.
static int put_utf8(char *out, unsigned cp)
{
    if (cp < 0x80) { out[0] = (char)cp; return 1; }
    if (cp < 0x800) { out[0] = (char)(0xC0 | cp >> 6); out[1] = (char)(0x80 | (cp & 0x3F)); return 2; }
    // For 0x20AC the top four bits give E2, the middle six give 82 and the low six give AC.
    if (cp < 0x10000) {
        out[0] = (char)(0xE0 | cp >> 12);
        out[1] = (char)(0x80 | (cp >> 6 & 0x3F));
        out[2] = (char)(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = (char)(0xF0 | cp >> 18);
    out[1] = (char)(0x80 | (cp >> 12 & 0x3F));
    out[2] = (char)(0x80 | (cp >> 6 & 0x3F));
    out[3] = (char)(0x80 | (cp & 0x3F));
    return 4;
}

static char *read_string(Reader *r, size_t *len)
{
    const char *p = ++r->at;
    size_t cap = 16, n = 0;
    char *s = malloc(cap);
    for (;;) {
        // One turn adds at most four bytes, and the terminator needs one more after the loop, so
        // eight free bytes at the top of each turn are enough. With cap 16 the first growth comes
        // at n = 9.
        if (n + 8 > cap)
            s = realloc(s, cap *= 2);
        unsigned char c = (unsigned char)*p;
        if (c == '"')
            break;
        // Raw control characters, a newline included, end up here with the same message as the end
        // of the text. r->at is moved first because fail records it.
        if (c == 0 || c < 0x20) {
            r->at = p;
            free(s);
            fail(r, "unterminated string");
            return NULL;
        }
        if (c != '\\') {
            s[n++] = (char)c;
            p++;
            continue;
        }
        p++;
        switch (*p) {
        case '"': s[n++] = '"'; break;
        case '\\': s[n++] = '\\'; break;
        case '/': s[n++] = '/'; break;
        case 'b': s[n++] = '\b'; break;
        case 'f': s[n++] = '\f'; break;
        case 'n': s[n++] = '\n'; break;
        case 'r': s[n++] = '\r'; break;
        case 't': s[n++] = '\t'; break;
        case 'u': {
            unsigned cp, lo;
            if (!hex4(p + 1, &cp))
                goto bad_escape;
            // p stood on the u and now stands on the last hex digit; the p++ after the switch
            // steps past it.
            p += 4;
            if (cp >= 0xD800 && cp < 0xDC00 && p[1] == '\\' && p[2] == 'u' && hex4(p + 3, &lo) && lo >= 0xDC00 &&
                lo < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                p += 6;
            }
            n += (size_t)put_utf8(s + n, cp);
            break;
        }
        default:
        bad_escape:
            r->at = p;
            free(s);
            fail(r, "bad escape");
            return NULL;
        }
        p++;
    }
    s[n] = 0;
    r->at = p + 1;
    *len = n;
    return s;
}

// Declared early because arrays and objects call back into read_value for their elements.
static JValue *read_value(Reader *r);

static JValue *read_array(Reader *r)
{
    JValue *v = new_value(J_ARRAY);
    r->at++;
    skip_space(r);
    if (*r->at == ']') {
        r->at++;
        return v;
    }
    for (;;) {
        // After a comma another value is required, so [1, 2,] fails at offset 6, on the closing
        // bracket.
        JValue *item = read_value(r);
        if (!item) {
            free_value(v);
            return NULL;
        }
        if (v->u.array.count == v->u.array.cap) {
            // Capacity runs 0, 4, 8, 16, so appending stays cheap on average.
            v->u.array.cap = v->u.array.cap ? v->u.array.cap * 2 : 4;
            v->u.array.items = realloc(v->u.array.items, v->u.array.cap * sizeof *v->u.array.items);
        }
        // The item joins the array before the separator is checked, so that free_value(v) below
        // releases it too.
        v->u.array.items[v->u.array.count++] = item;
        skip_space(r);
        if (*r->at == ',') {
            r->at++;
            continue;
        }
        if (*r->at == ']') {
            r->at++;
            return v;
        }
        free_value(v);
        return fail(r, "expected , or ]");
    }
}

static JValue *read_object(Reader *r)
{
    JValue *v = new_value(J_OBJECT);
    r->at++;
    skip_space(r);
    if (*r->at == '}') {
        r->at++;
        return v;
    }
    for (;;) {
        size_t len;
        skip_space(r);
        // This test also runs after a comma, which is why a trailing comma in an object is
        // reported as a missing key.
        if (*r->at != '"') {
            free_value(v);
            return fail(r, "expected a key");
        }
        char *key = read_string(r, &len);
        if (!key) {
            free_value(v);
            return NULL;
        }
        skip_space(r);
        if (*r->at != ':') {
            // Until it is stored in members the key belongs to this function, and free_value(v)
            // would not reach it.
            free(key);
            free_value(v);
            return fail(r, "expected :");
        }
        r->at++;
        JValue *item = read_value(r);
        if (!item) {
            free(key);
            free_value(v);
            return NULL;
        }
        if (v->u.object.count == v->u.object.cap) {
            v->u.object.cap = v->u.object.cap ? v->u.object.cap * 2 : 4;
            v->u.object.members = realloc(v->u.object.members, v->u.object.cap * sizeof(JMember));
        }
        // Ownership of key and item passes to v here. Repeated keys are not merged; each stays as
        // its own member in text order.
        v->u.object.members[v->u.object.count++] = (JMember){ key, item };
        skip_space(r);
        if (*r->at == ',') {
            r->at++;
            continue;
        }
        if (*r->at == '}') {
            r->at++;
            return v;
        }
        free_value(v);
        return fail(r, "expected , or }");
    }
}

static JValue *read_value(Reader *r)
{
    skip_space(r);
    // Bounds the recursion, and with it stack use, at 32 nested values. Both ways out undo the
    // increment, so siblings do not add up.
    if (++r->depth > 32) {
        r->depth--;
        return fail(r, "nested too deep");
    }
    JValue *v = NULL;
    static const struct { const char *word; JKind kind; } words[] = {
        { "null", J_NULL }, { "false", J_FALSE }, { "true", J_TRUE },
    };
    switch (*r->at) {
    case '{': v = read_object(r); break;
    case '[': v = read_array(r); break;
    case '"': {
        size_t len;
        char *s = read_string(r, &len);
        if (s) {
            v = new_value(J_STRING);
            v->u.string.text = s;
            v->u.string.len = len;
        }
        break;
    }
    case '-': case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9': {
        char *end;
        double d = strtod(r->at, &end);
        if (end == r->at) {
            v = fail(r, "bad number");
            break;
        }
        // strtod decides where the number ends, and parsing resumes there. A lone minus converts
        // nothing, leaves end at the start and is rejected above.
        r->at = end;
        v = new_value(J_NUMBER);
        v->u.number = d;
        break;
    }
    default:
        for (size_t i = 0; i < sizeof words / sizeof words[0]; i++) {
            size_t n = strlen(words[i].word);
            // Only the prefix is compared, so in nullx the word null is accepted and the x is left
            // for the caller to reject. The break leaves the loop, not the switch.
            if (!strncmp(r->at, words[i].word, n)) {
                r->at += n;
                v = new_value(words[i].kind);
                break;
            }
        }
        if (!v)
            v = fail(r, "unexpected character");
    }
    r->depth--;
    return v;
}

// Accepts exactly one value with optional space around it; [1] 2 fails at offset 4. error is
// written only on failure, with up to five characters of the text from the point of the error. The
// caller frees the result.
static JValue *parse(const char *text, char *error, size_t error_size)
{
    Reader r = { text, text, NULL, NULL, 0 };
    JValue *v = read_value(&r);
    if (v) {
        skip_space(&r);
        if (*r.at) {
            free_value(v);
            v = fail(&r, "text after the value");
        }
    }
    if (!v)
        snprintf(error, error_size, "%s at offset %d ('%.5s')", r.error, (int)(r.error_at - text), r.error_at);
    return v;
}

// An all-zero Out is a valid empty buffer. Once text has been added, data ends in a NUL that len
// does not count.
typedef struct {
    char *data;
    size_t len, cap;
} Out;

// Makes room for more bytes plus the terminator. With len 60, cap 64 and 10 more bytes, 71 are
// needed and cap becomes 128.
static void out_grow(Out *o, size_t more)
{
    if (o->len + more + 1 > o->cap) {
        while (o->len + more + 1 > o->cap)
            o->cap = o->cap ? o->cap * 2 : 64;
        o->data = realloc(o->data, o->cap);
    }
}

static void out_text(Out *o, const char *s, size_t n)
{
    out_grow(o, n);
    memcpy(o->data + o->len, s, n);
    o->len += n;
    o->data[o->len] = 0;
}

// sizeof counts the NUL of the literal, hence the - 1. A pointer passed as s would give the
// pointer's size instead.
#define OUT_LIT(o, s) out_text((o), (s), sizeof(s) - 1)

// 30 prints as 30, and 12345678901234567890 as 12345678901234567168, the nearest double. 0.1 takes
// the other branch and prints as 0.10000000000000001.
static void out_number(Out *o, double d)
{
    char buf[40];
    // Whole numbers and the very large print all their digits, the rest the shortest
    // form that reads back the same.
    if ((d == floor(d) && fabs(d) < 1e15) || fabs(d) >= 1e17)
        snprintf(buf, sizeof buf, "%.0f", d);
    else
        snprintf(buf, sizeof buf, "%.17g", d);
    out_text(o, buf, strlen(buf));
}

static void out_string(Out *o, const char *s, size_t n)
{
    OUT_LIT(o, "\"");
    for (size_t i = 0; i < n; i++) {
        unsigned char c = (unsigned char)s[i];
        char buf[8];
        switch (c) {
        case '"': OUT_LIT(o, "\\\""); break;
        case '\\': OUT_LIT(o, "\\\\"); break;
        case '\n': OUT_LIT(o, "\\n"); break;
        case '\t': OUT_LIT(o, "\\t"); break;
        default:
            if (c < 0x20 || c == 0x7F) {
                snprintf(buf, sizeof buf, "\\u%04x", c);
                out_text(o, buf, 6);
            } else {
                out_text(o, (const char *)&s[i], 1);
            }
        }
    }
    OUT_LIT(o, "\"");
}

// An indent of 0 means compact output with no line breaks. level is the depth of v itself, so its
// children are indented by level + 1 steps and its closing bracket by level.
static void write_value(Out *o, const JValue *v, int indent, int level)
{
    switch (v->kind) {
    case J_NULL: OUT_LIT(o, "null"); return;
    case J_FALSE: OUT_LIT(o, "false"); return;
    case J_TRUE: OUT_LIT(o, "true"); return;
    case J_NUMBER: out_number(o, v->u.number); return;
    case J_STRING: out_string(o, v->u.string.text, v->u.string.len); return;
    case J_ARRAY:
    case J_OBJECT: {
        int obj = v->kind == J_OBJECT;
        int count = obj ? v->u.object.count : v->u.array.count;
        out_text(o, obj ? "{" : "[", 1);
        for (int i = 0; i < count; i++) {
            if (i)
                OUT_LIT(o, ",");
            if (indent) {
                OUT_LIT(o, "\n");
                for (int k = 0; k < (level + 1) * indent; k++)
                    OUT_LIT(o, " ");
            }
            if (obj) {
                const JMember *m = &v->u.object.members[i];
                out_string(o, m->key, strlen(m->key));
                out_text(o, indent ? ": " : ":", indent ? 2 : 1);
                write_value(o, m->value, indent, level + 1);
            } else {
                write_value(o, v->u.array.items[i], indent, level + 1);
            }
        }
        // The count test keeps empty containers on one line as {} or [].
        if (indent && count) {
            OUT_LIT(o, "\n");
            for (int k = 0; k < level * indent; k++)
                OUT_LIT(o, " ");
        }
        out_text(o, obj ? "}" : "]", 1);
        return;
    }
    }
}

// Used for both sorting and searching; bsearch finds keys reliably only while the two agree on the
// order.
static int member_order(const void *a, const void *b)
{
    const JMember *x = a, *y = b;
    return strcmp(x->key, y->key);
}

// Reorders members in place at every depth. Arrays keep their element order, since position
// carries meaning there.
static void sort_keys(JValue *v)
{
    if (v->kind == J_OBJECT) {
        qsort(v->u.object.members, v->u.object.count, sizeof(JMember), member_order);
        for (int i = 0; i < v->u.object.count; i++)
            sort_keys(v->u.object.members[i].value);
    } else if (v->kind == J_ARRAY) {
        for (int i = 0; i < v->u.array.count; i++)
            sort_keys(v->u.array.items[i]);
    }
}

// Looks a key up in an object whose keys are sorted.
static JValue *lookup(const JValue *obj, const char *key)
{
    if (obj->kind != J_OBJECT)
        return NULL;
    // The cast drops const only to fill the probe; member_order just reads the key.
    JMember probe = { (char *)key, NULL };
    JMember *m = bsearch(&probe, obj->u.object.members, obj->u.object.count, sizeof(JMember), member_order);
    return m ? m->value : NULL;
}

// Follows a path like "a.b.2.c" through objects and arrays.
static const JValue *path(const JValue *v, const char *p)
{
    char part[32];
    while (v && *p) {
        size_t n = strcspn(p, ".");
        // A part of 32 characters or more does not fit with its terminator and counts as not
        // found.
        if (n >= sizeof part)
            return NULL;
        memcpy(part, p, n);
        part[n] = 0;
        // Steps over the part and over the dot if there is one, so the last part leaves p on the
        // NUL and ends the loop.
        p += n + (p[n] == '.');
        if (v->kind == J_ARRAY) {
            char *end;
            long i = strtol(part, &end, 10);
            // An array index must be a whole decimal number in range: version.2 gives 30, while
            // list.3 gives NULL because list has three elements.
            v = (*end || i < 0 || i >= v->u.array.count) ? NULL : v->u.array.items[i];
        } else {
            v = lookup(v, part);
        }
    }
    return v;
}

// counts has one slot per JKind. string_bytes covers string values, not keys.
typedef struct {
    int counts[7];
    double sum;
    int max_depth;
    size_t string_bytes;
} Stats;

// Adds to s without clearing it, so the caller starts from a zeroed Stats. The root is depth 0,
// and in doc the string "bottom" sits at depth 6.
static void gather(const JValue *v, Stats *s, int depth)
{
    s->counts[v->kind]++;
    if (depth > s->max_depth)
        s->max_depth = depth;
    if (v->kind == J_NUMBER)
        s->sum += v->u.number;
    else if (v->kind == J_STRING)
        s->string_bytes += v->u.string.len;
    else if (v->kind == J_ARRAY)
        for (int i = 0; i < v->u.array.count; i++)
            gather(v->u.array.items[i], s, depth + 1);
    else if (v->kind == J_OBJECT)
        for (int i = 0; i < v->u.object.count; i++)
            gather(v->u.object.members[i].value, s, depth + 1);
}

static const char doc[] =
    "{\n"
    "  \"name\": \"zk \\\"test\\\"\",\n"
    "  \"version\": [1, 2, 30],\n"
    "  \"pi\": 3.141592653589793, \"e\": 2.718281828459045e0, \"tiny\": 0.00025, \"neg\": -0.375,\n"
    "  \"big\": 12345678901234567890, \"exp\": 6.02214076e23,\n"
    "  \"flags\": {\"on\": true, \"off\": false, \"none\": null},\n"
    "  \"text\": \"tab\\there\\nline\\u00e9\\u20ac\\ud83d\\ude00/\\/\",\n"
    "  \"list\": [ {\"id\": 3, \"w\": 0.5}, {\"id\": 1, \"w\": 1.5}, {\"id\": 2, \"w\": -2.25} ],\n"
    "  \"empty\": {}, \"nothing\": [],\n"
    "  \"deep\": [[[[[\"bottom\"]]]]]\n"
    "}\n";

static const char *const broken[] = {
    "[1, 2,]",
    "{\"a\" 1}",
    "{\"a\": tru}",
    "\"open",
    "[1] 2",
    "{\"k\": \"\\q\"}",
    "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
    "-",
    "",
};

int main(void)
{
    char error[128];
    JValue *root = parse(doc, error, sizeof error);
    if (!root) {
        printf("parse failed: %s\n", error);
        return 1;
    }
    Out o = { 0 };
    write_value(&o, root, 0, 0);
    printf("compact (%u bytes):\n%s\n", (unsigned)o.len, o.data);
    sort_keys(root);
    // Resetting len reuses the storage; the next write starts at the front and puts its own
    // terminator behind the new text.
    o.len = 0;
    write_value(&o, root, 2, 0);
    printf("sorted:\n%s\n", o.data);

    static const char *const paths[] = { "name", "version.2", "list.1.w", "flags.none", "deep.0.0.0.0.0",
                                         "list.3", "missing", "pi", "exp", "tiny", "neg", "big" };
    for (size_t i = 0; i < sizeof paths / sizeof *paths; i++) {
        const JValue *v = path(root, paths[i]);
        printf("%-16s -> %-7s", paths[i], v ? kind_names[v->kind] : "(none)");
        if (v && v->kind == J_NUMBER) {
            double d = v->u.number;
            if (fabs(d) < 1e6 && fabs(d) > 1e-4)
                printf(" %g | %.3f | %.10g | %08.2f", d, d, d, d);
            else
                printf(" %.3f", d);
        }
        if (v && v->kind == J_STRING)
            printf(" [%s] %u", v->u.string.text, (unsigned)v->u.string.len);
        printf("\n");
    }

    Stats st = { { 0 } };
    gather(root, &st, 0);
    printf("kinds:");
    for (int k = 0; k < 7; k++)
        printf(" %s=%d", kind_names[k], st.counts[k]);
    printf("\nsum=%.1f depth=%d string bytes=%u\n", st.sum, st.max_depth, (unsigned)st.string_bytes);

    // Round trip: writing what was read and reading it again gives the same text.
    JValue *again = parse(o.data, error, sizeof error);
    Out o2 = { 0 };
    if (again)
        write_value(&o2, again, 2, 0);
    // o.data holds the sorted text, and the parser keeps member order, so the second tree needs no
    // sorting. If parsing failed, o2.data is still NULL and must not reach strcmp.
    printf("round trip %s\n", !again ? error : strcmp(o.data, o2.data) == 0 ? "same" : "differs");

    for (size_t i = 0; i < sizeof broken / sizeof *broken; i++) {
        JValue *v = parse(broken[i], error, sizeof error);
        printf("broken %u: %s\n", (unsigned)i, v ? "accepted" : error);
        free_value(v);
    }

    double samples[] = { 0.1, 1.0 / 3, 2.5, -12345.5, 1e21, 123456.789, 5e-324, 0.0, 1e-3, 65536.0 };
    for (size_t i = 0; i < sizeof samples / sizeof *samples; i++) {
        Out t = { 0 };
        out_number(&t, samples[i]);
        double d = samples[i];
        if (fabs(d) < 1e6 && (fabs(d) > 1e-4 || d == 0))
            printf("%s|%8.2f|%-10.3f|%+g|%G|%#.8g\n", t.data, d, d, d, d / 8, d);
        else
            printf("%s|%8.2f\n", t.data, d);
        free(t.data);
    }
    free(o.data);
    free(o2.data);
    free_value(again);
    free_value(root);
    return 0;
}
