// The message reporter: one numbered message with its arguments rendered by
// the rule of its number, its notes, and its counting as error or warning.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zklink.h"
#include "zkcompile.h"
#include "zkinternal.h"
#include "run_environment.h"
#include "msgformat.h"
#include "zkpreprocess.h"

void compile_message_text(CompileContext* ctx, const char* text, int n);

// The rendered arguments, the note texts and the finished body all draw on the same ZK_TEXT_AREAS
// areas, so a message with many texts uses them up quickly.
enum { ZK_MAX_ARGS = 8, ZK_TEXT_AREAS = 6, ZK_ARG_AREA = ZK_MSG_AREA };

// Supplies the work record and the text areas in ZK_compile_err. Both are released with free, so a
// replacement must return memory that free accepts.
void* (*zk_message_alloc)(size_t) = malloc;

// Argument forms of the messages with their own rendering.
enum {
    ZK_ARG_SYMBOL_FROM = 10000,     // 2040, 2440: a third argument from here is a symbol
    ZK_ARG_NAME_FROM = 257,         // 2296 group: an operator argument from here is a name id
    ZK_ARG_OPERATOR_BELOW = 33,     // below: an operator code; from here characters
    ZK_ARG_CHAR_FROM = 32,          // 2059: a character from here prints as itself
    ZK_ARG_PRINTABLE_FROM = 33,     // 2296 group, 4129: characters from here
    ZK_ARG_DETAIL_SHIFT = 16,       // 2664: argument number + detail << 16
    ZK_ARG_NUMBER_MASK = 0xFF,
    ZK_ARG_LOW_MASK = 0xFFFF,       // 2248: low bits of the second argument
    ZK_ARG_KEYWORD_SHIFT = 16,      // 2248: the keyword in bits 16 to 19
    ZK_ARG_KEYWORD_MASK = 0xF,
    ZK_ARG_RECORD_2752 = 88,        // 2752's argument records are 88 bytes
    ZK_ARG_NAME_SHOWN = 200,        // longer names are cut with "..." so that the line stays readable
    ZK_ARG_TYPE_SHOWN = 1000,       // the same for type texts
};

// Work of one message: argument texts, the rendered arguments and the notes.
struct MessageWork {
    CompileContext* ctx;
    // a[0] is unused, so that the digit 1 to 4 in a rule is the index itself.
    int64_t a[5];                 // a[1] to a[4]
    ZkArg args[ZK_MAX_ARGS];
    int count;
    char* areas;                  // ZK_TEXT_AREAS text areas
    int next_area;
    char notes[ZK_ARG_AREA];
    int notes_length;
    char format[ZK_ARG_AREA];
};

// Areas are handed out in turn and not given back before the message ends. With all six taken,
// next_area steps back to 5, so each later call returns the last area and a text there lasts only
// until the next call.
static char* take_area(MessageWork* w)
{
    if (w->next_area >= ZK_TEXT_AREAS)
        w->next_area = ZK_TEXT_AREAS - 1;  // the last area is reused
    char* p = w->areas + (size_t)w->next_area++ * ZK_ARG_AREA;
    // A renderer that writes nothing thereby leaves an empty string, which callers test for;
    // clearing the head of the area is enough for that.
    memset(p, 0, 16);
    return p;
}

// Arguments past ZK_MAX_ARGS are dropped without a sign, so the order of the calls decides which
// ones survive.
static void add_arg(MessageWork* w, ZkArg a)
{
    if (w->count < ZK_MAX_ARGS)
        w->args[w->count++] = a;
}
static void add_text(MessageWork* w, const char* t) { add_arg(w, zk_arg_text(t)); }
static void add_int(MessageWork* w, int64_t v) { add_arg(w, zk_arg_int(v)); }

// Texts travel through the int64_t message arguments as pointers; zero becomes an empty string, so
// callers may dereference the result.
static const char* raw_text(int64_t v) { return v ? (const char*)(intptr_t)v : ""; }

// Cuts a rendered text of an area after `shown` characters, marked with "...".
static const char* cut_long(char* t, int shown)
{
    // strnlen looks at most one character past the limit. With a limit of 200, a text of 200 stays
    // whole and one of 201 becomes 200 characters plus "..."; the fourth byte copied is the
    // terminator. The text is changed in place.
    if ((int)strnlen(t, (size_t)shown + 1) > shown)
        memcpy(t + shown, "...", 4);
    return t;
}

static const char* name_of(MessageWork* w, int64_t id)
{
    char* t = take_area(w);
    if (id != ZK_NAME_NONE)  // a site that has no name passes none
        ZK_compile_get_name_varpos(w->ctx, (int)id, t, ZK_ARG_AREA, 0);
    return cut_long(t, ZK_ARG_NAME_SHOWN);
}
static const char* symbol_name(MessageWork* w, int64_t s)
{
    char* t = take_area(w);
    CompileContext* ctx = w->ctx;
    // An unnamed class is named by its typedef; other unnamed records have no name to show.
    int shown = zk_sym_valid(ctx, (int)s) ? type_display_name(ctx, (int32_t)s) : 0;
    // There are three outcomes: a display name other than the record's own is written as a name;
    // an invalid index, or a name above ZK_NAME_FIRST_ANONYMOUS, is left to
    // ZK_compile_get_name_parapos; the rest stays empty, which note_symbol and case 2079 check
    // for.
    if (shown > 0 && shown != zk_sym_name(ctx, (int)s))
        ZK_compile_get_name_varpos(ctx, shown, t, ZK_ARG_AREA, 0);
    else if (!zk_sym_valid(ctx, (int)s) || shown > ZK_NAME_FIRST_ANONYMOUS)
        ZK_compile_get_name_parapos(ctx, (int)s, t, ZK_ARG_AREA, 0);
    return cut_long(t, ZK_ARG_NAME_SHOWN);
}
static const char* symbol_type(MessageWork* w, int64_t s)
{
    char* t = take_area(w);
    ZK_compile_typeStr_from_parapos(w->ctx, (int)s, t, ZK_ARG_AREA, 0);
    return cut_long(t, ZK_ARG_TYPE_SHOWN);
}
static const char* attr_type(MessageWork* w, int64_t a)
{
    char* t = take_area(w);
    int n = ZK_compile_typeStr_from_pattr(w->ctx, (AttrRecord*)(intptr_t)a, t, ZK_ARG_AREA, 0);
    // A text that is empty or starts with a blank or '*' lacks its base type, so a placeholder
    // goes in front. A null record is exempt and keeps whatever text it got.
    if (a && (n == 0 || t[0] == ' ' || t[0] == '*')) {
        // An operand that an earlier error left without a type.
        static const char unknown[] = "<unknown type>";
        int k = (int)sizeof unknown - 1;
        if (n > ZK_ARG_AREA - 1 - k)
            n = ZK_ARG_AREA - 1 - k;
        // The tail moves before the placeholder is written over its old place. A leading '*'
        // leaves a gap of one byte that is filled with a blank below: "*" moves to offset 15 and
        // the result is "<unknown type> *".
        memmove(t + k + (n && t[0] == '*'), t, (size_t)n + 1);
        memcpy(t, unknown, (size_t)k);
        if (n && t[k + 1] == '*')
            t[k] = ' ';
    }
    return cut_long(t, ZK_ARG_TYPE_SHOWN);
}
static const char* code_text(MessageWork* w, int64_t code, int64_t s)
{
    char* t = take_area(w);
    int n = type_code_to_text(w->ctx, (int)code, t, ZK_ARG_AREA, zk_sym_valid(w->ctx, (int)s) ? (int)s : 0, NULL);
    // The returned length places the terminator, held to the last byte of the area when the text
    // would run past it.
    t[n < ZK_ARG_AREA ? n : ZK_ARG_AREA - 1] = 0;
    return t;
}
static const char* char_text(MessageWork* w, int64_t c, bool escape_percent)
{
    char* t = take_area(w);
    // The walker never reads an argument as a format, so '%' stays one character.
    (void)escape_percent;
    // A zero character yields an empty text, which case 2060 relies on to recognise the end of the
    // text.
    t[0] = (char)c, t[1] = 0;
    return t;
}
static const char* op_text(MessageWork* w, int64_t code)
{
    char* t = take_area(w);
    operator_text((int)code, t, ZK_ARG_AREA);
    return t;
}
// Gives 0 for a missing record, so callers can pass on an argument that may be zero and test only
// the symbol.
static int32_t attr_symbol(int64_t a) { return a ? ((AttrRecord*)(intptr_t)a)->symbol : 0; }

// The flag bits that still describe a type once the function around it is taken away; result_type
// clears the others, ZK_SF_FUNCTION among them.
enum { ZK_RESULT_TYPE_FLAGS = ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE | ZK_SF_CONST | ZK_SF_VOLATILE | ZK_SF_SIGNED |
                              ZK_SF_LONG | ZK_SF_MEMBER_POINTER };

// The type a return value must have: a function's record shown by its result type alone.
static const char* result_type(MessageWork* w, int64_t a)
{
    AttrRecord* f = (AttrRecord*)(intptr_t)a;
    // A record that is no function is already the type wanted and is shown as it is.
    if (!f || !(f->flags & ZK_SF_FUNCTION))
        return attr_type(w, a);
    // The caller's record must stay untouched, so the function part is removed from a local copy.
    // The copy may go out of scope afterwards because attr_type returns text in an area, not a
    // pointer into the record.
    AttrRecord r = *f;
    r.symbol = 0;
    r.owner = 0;
    r.dimension_count = 0;
    r.flags &= ZK_RESULT_TYPE_FLAGS;
    return attr_type(w, (int64_t)(intptr_t)&r);
}

// File name of a file index, else the compile's source name.
static const char* file_of(CompileContext* ctx, int file)
{
    // The result is not null: without a list of include files, or for an index that has no name
    // there, the source name is used, and after that an empty text.
    const char* n = ctx->include_files ? ZK_get_headfile(ctx->include_files, file) : NULL;
    return n ? n : (ctx->source_name ? ctx->source_name : "");
}

// Appends "\n        " and note message n rendered with its arguments.
static void add_note(MessageWork* w, int n, const ZkArg* args, int count)
{
    char text[ZK_ARG_AREA];
    ZK_GetMsgLine(n, text, sizeof text);
    int room = (int)sizeof w->notes - w->notes_length;
    // There must be room for the indent, one character and the terminator. A note that does not
    // fit is dropped whole, so that no bare indent is left at the end.
    if (room <= ZK_NOTE_INDENT_LEN + 1)
        return;
    memcpy(w->notes + w->notes_length, ZK_NOTE_INDENT, ZK_NOTE_INDENT_LEN);
    w->notes_length += ZK_NOTE_INDENT_LEN;
    // The next note starts at notes_length, so this depends on zk_format returning the number of
    // characters it actually stored.
    w->notes_length += zk_format(w->notes + w->notes_length, room - ZK_NOTE_INDENT_LEN, text, args, count);
}

static void note_file_line(MessageWork* w, int n, const char* file, int64_t line, const char* text)
{
    // The note texts that come through here share one argument order: file, line, text.
    ZkArg args[3] = { zk_arg_text(file), zk_arg_int(line), zk_arg_text(text) };
    add_note(w, n, args, 3);
}

// Where symbol s was declared; with its type text for "see".
static void note_symbol(MessageWork* w, int64_t s, bool with_type)
{
    CompileContext* ctx = w->ctx;
    // Callers may pass arguments they have not checked; one that is not a valid symbol simply adds
    // no note.
    if (!zk_sym_valid(ctx, (int)s))
        return;
    int name = zk_sym_name(ctx, (int)s);
    // A "see" note is skipped for an unnamed symbol, while an "at" note goes on and falls back to
    // the type text below.
    if (with_type && (name == 0 || name == ZK_NAME_NO_NAME))
        return;
    const char* file = NULL;
    int line = 0;
    // The place is looked up before any text is rendered, so a symbol without one uses up no text
    // area.
    if (!declaration_place(ctx, (int32_t)s, &file, &line))
        return;
    if (line == 0 && zk_sym(ctx, (int)s)->file_line == 0)
        return;  // a record made without a place: nothing to point at
    const char* text = with_type ? symbol_type(w, s) : symbol_name(w, s);
    if (!*text)
        text = symbol_type(w, s);  // an unnamed record is shown by its type
    note_file_line(w, ZK_NOTE_DECLARED, file, line, text);
}
// These two serve the seeN and atN items of the rules as well as the special cases: see shows the
// symbol's type text, at shows its name.
static void see(MessageWork* w, int64_t s) { note_symbol(w, s, true); }
static void at(MessageWork* w, int64_t s) { note_symbol(w, s, false); }

// A macro record of the macro store, its name and where it was defined.
static bool macro_record_valid(CompileContext* ctx, int64_t record)
{
    // A record is an offset into the macro store. Its whole head has to lie within the used part,
    // and the check is made on the 64-bit value, before callers narrow it to 32 bits.
    return record >= ZK_MACRO_STORE_START && ctx->macro_store && record + ZK_MACRO_HEAD <= ctx->macro_store_used;
}
static const char* macro_name(MessageWork* w, int64_t record)
{
    // An argument that is no macro record still gives a text, so the message keeps its number of
    // arguments.
    if (!macro_record_valid(w->ctx, record))
        return name_of(w, ZK_NAME_NOT_FOUND);
    return name_of(w, pp_macro_head(w->ctx, (int32_t)record).name);
}
static void note_macro_defined(MessageWork* w, int64_t record)
{
    if (!macro_record_valid(w->ctx, record))
        return;
    MacroRecordHead h = pp_macro_head(w->ctx, (int32_t)record);
    uint32_t line = h.position >> ZK_POS_FILE_BITS;
    if (line)
        note_file_line(w, ZK_NOTE_DECLARED, file_of(w->ctx, (int)(h.position & ZK_POS_FILE_MASK)), line,
                       macro_name(w, record));
}

// Rules of the regular messages: items T TS S N C TC OP ARG, raw digits
// (integers) and sN (texts); after '|' the notes seeN, atN, seeTN.
struct MessageRule {
    // Numbers are separated by blanks, and "2092-2095" is a range with both ends included.
    const char* numbers;
    const char* rule;
};
// The order of the items is the order of the arguments the message text receives, and the digit
// picks a1 to a4. So "N1 S2|see2" passes the name a1 and the symbol a2, then adds a note for a2.
// The first entry that lists a number wins, and render_special is asked before this table, so a
// number handled there does not take its rule from here.
static const MessageRule message_rules[] = {
    { "1001 2036 2052 2451 2541 2786 3490 4551 4701", "T1 2" },
    { "1014 1021 1083 1189", "s1 2" },
    { "1076", "S1|see1" },
    { "1104 1106 2019 2338 2595 2596", "s1" },
    { "1202 1203 2244 2535 2995", "TS1 2|see1" },
    { "2009 2403 2404 2422 2423 2430 3530", "s1" },
    { "2010", "C1 2" },
    { "2011", "S1 TS1 2|at1" },
    { "2013 2021 2041 4081", "C1 2 3" },
    { "2400", "1 2 3" },
    { "2020", "N1 TC2@1|at4" },
    { "2028 2373 2512", "S1 S2 3|at2" },
    { "2377", "S1|see1" },
    { "2815 2817 2821 2824", "S1" },
    { "2033 2150", "N1 2 3" },
    { "2034 2071 2149 2182 4909", "ARG 3" },
    { "2037", "N2 3" },
    { "2038", "N2 N1" },
    { "2045 2046 2048 2092-2095 2115 2181 2189 2227 2228 2870 4114 4518 4608", "N1 2" },
    { "2051", "N1|see4" },
    { "2063 2280 2787 3121", "S1 2|at1" },
    { "2064 2070", "T1 2|seeT1" },
    { "2078", "2|see1" },
    { "2082 2084-2086 2360 2361 2552 4901", "TS1 2|at1" },
    { "2090 2100 2133 2205 2206 2239 2246 2252 2253 2258 2437 2438 2466 2523 2570 2600 2720 2724 2734 "
      "2801 2803-2805 2807 3531 4100-4103 4187-4189 4715 4716 4903", "S1 2" },
    { "2097 2166 2371 2386 2903 2953 2976 2977 4614 4700", "S1 2 3 4|see1" },
    { "2117 2548 3551", "S1 2 3" },
    { "2143", "C2 s1 3" },
    { "2146", "C2 N1 3" },
    { "2199 2835", "TC1" },
    { "2229", "S1 TC2+@1 N3 4" },
    { "2233", "S1 TC2+@1 S3 4|see3" },
    { "2259", "S1|at4" },
    { "2270 2420 2756 2991 3525 4145", "S1" },
    { "2276", "S1 S2|at2 at4" },
    { "2283", "S1 TC2+@1" },
    { "2300 2723", "S1 N2" },
    { "2332 2502 2507 2524 2871 2873 2898 3481 3483 3488 3489", "N1" },
    { "2350 2352 2374 2597 2766 4259 4904", "TS1 2|at1" },
    { "2385 2575 2753 2757 2758 2819 2825 2875 2955 3210", "S1 2|see1" },
    { "2411", "N1 S2|see2" },
    { "2414", "N1 4" },
    { "2433", "N1 N2 3" },
    { "2450", "N1 T2" },
    { "2500", "N1 S2|at4" },
    { "2504 2662 2988", "N1 2" },
    { "2530 3668", "TS1" },
    { "2531 2533 2631 2633", "N1 N1 2" },
    { "2534 2561 2562 2577", "S1|at4" },
    { "2536", "S1|see1" },
    { "2539", "S1|see2" },
    { "2555", "TS1 TS2|see2" },
    { "2571 2614", "S1 N2" },
    { "2584", "N1 S2 S3|at4" },
    { "2628", "TC2 N1|at3" },
    { "2652", "S1 S1" },
    { "2761 2783", "TS1 S2 3|at1" },
    { "2764", "N1 TS2" },
    { "2923 3860", "S1 N2 N3 4|see1" },
    { "2973-2975 2993", "S1 3 N2 4|see1" },
    { "3168 3312", "T1|seeT1" },
    { "3487", "T2 TS1" },
    { "3855", "S1 S2|see1" },
    { "4028", "1 T2 T3|at4" },
    { "4029", "S2 4|see1 at2" },
    { "4067", "s2 N1" },
    { "4091", "N1 TC3+@2 S2 4" },
    { "4172", "S2 S1 3|at2 at1" },
    { "1015 1075 4552", "" },
    { "1108 1109 3007 3038 4912", "s1 2" },
    { "2249", "s1 s2" },
    { "2759 2760", "s1" },
};

static bool number_listed(const char* list, int n)
{
    const char* p = list;
    while (*p) {
        while (*p == ' ')
            p++;
        // strtol moves p past the number. A single number becomes a range of one because b starts
        // equal to a; for "2092-2095" the second call sets b to 2095, and 2094 matches.
        int a = (int)strtol(p, (char**)&p, 10), b = a;
        if (*p == '-')
            b = (int)strtol(p + 1, (char**)&p, 10);
        if (n >= a && n <= b)
            return true;
        if (!*p)
            break;
        // A character that is neither a digit nor a blank is stepped over; strtol would not move
        // past it and the loop would not end.
        if (*p != ' ')
            p++;
    }
    return false;
}

static const char* rule_of(int n)
{
    for (const MessageRule& r : message_rules)
        if (number_listed(r.numbers, n))
            return r.rule;
    // NULL differs from a rule without items: it makes render_arguments pass a1 to a4 as integers,
    // where the other passes nothing.
    return NULL;
}

// Renders the arguments of a rule; notes follow the '|'.
static void apply_rule(MessageWork* w, const char* rule)
{
    const char* p = rule;
    bool notes = false;
    while (*p) {
        if (*p == ' ') { p++; continue; }
        // Items before the bar become arguments and items after it become notes, so the switch is
        // made once and is not undone.
        if (*p == '|') { notes = true; p++; continue; }
        char item[16];
        int k = 0;
        while (*p && *p != ' ' && *p != '|' && k < 15)
            item[k++] = *p++;
        item[k] = 0;
        // The last character of an item names its argument: "S2" gives 2. An item that ends
        // otherwise, such as "ARG", gives 0 and the value 0, and its branch reads w->a itself.
        int i = item[k - 1] >= '1' && item[k - 1] <= '4' ? item[k - 1] - '0' : 0;
        int64_t v = i ? w->a[i] : 0;
        if (notes) {
            // "seeT" is tested before "see", which is its prefix. Its argument is a type record
            // and the note goes to that record's symbol; the other two take a symbol directly.
            if (!strncmp(item, "seeT", 4)) see(w, attr_symbol(v));
            else if (!strncmp(item, "see", 3)) see(w, v);
            else if (!strncmp(item, "at", 2)) at(w, v);
            continue;
        }
        // The longer prefixes come first, as TC and TS would otherwise be taken for a plain T.
        const char* tc = strstr(item, "TC");
        if (tc == item) {
            // TCn, TCn@m (with symbol m), TCn+@m (code n + 14)
            int code_i = item[2] - '0';
            const char* atp = strchr(item, '@');
            int64_t code = w->a[code_i] + (strchr(item, '+') ? ZK_TC_STRUCT : 0);
            add_text(w, code_text(w, code, atp ? w->a[atp[1] - '0'] : 0));
        } else if (!strcmp(item, "ARG")) {
            // This item reads a1, a2 and a3 together, whatever else the rule lists.
            add_text(w, message_arg_text(w->ctx, w->a[1], w->a[2], w->a[3], take_area(w), ZK_ARG_AREA));
        } else if (item[0] == 'T' && item[1] == 'S') {
            add_text(w, symbol_type(w, v));
        } else if (item[0] == 'T') {
            add_text(w, attr_type(w, v));
        } else if (item[0] == 'S') {
            add_text(w, symbol_name(w, v));
        } else if (item[0] == 'N') {
            add_text(w, name_of(w, v));
        } else if (item[0] == 'C') {
            add_text(w, char_text(w, v, false));
        } else if (item[0] == 's') {
            add_text(w, raw_text(v));
        } else {
            // What remains is a bare digit: the argument is passed as an integer, not as text.
            add_int(w, v);
        }
    }
}

// The messages whose arguments depend on their values.
static bool render_special(MessageWork* w, int n)
{
    CompileContext* ctx = w->ctx;
    int64_t* a = w->a;
    // Each case adds its arguments in the order the message text takes them, then its notes, and
    // returns true. Falling out of the switch returns false and hands the number to the rule
    // table.
    switch (n) {
    case 1015:
        // This message has no arguments of its own; the marked position held in the context
        // appears only as a note.
        note_file_line(w, ZK_NOTE_MARK, file_of(ctx, ctx->position_mark_file), ctx->position_mark_line, "");
        return true;
    case 1070:
        add_int(w, a[1]);
        add_text(w, current_file_name(ctx));
        return true;
    case 1075:
        note_file_line(w, ZK_NOTE_DECLARED, current_file_name(ctx), a[1], "{");
        return true;
    case 2005: case 2006:
        // A missing or empty token text is shown as the word "newline", so the message does not
        // end up with empty quotes.
        add_text(w, a[1] && *raw_text(a[1]) ? raw_text(a[1]) : "newline");
        return true;
    case 2023:
        add_text(w, raw_text(a[1]));
        // a2 is a line in the current file; zero means none is known and the note is left out.
        if (a[2])
            note_file_line(w, ZK_NOTE_FILE_LINE_TEXT, current_file_name(ctx), a[2], raw_text(a[1]));
        return true;
    case 2025:
        add_text(w, symbol_name(w, a[1]));
        if (a[2])
            note_file_line(w, ZK_NOTE_FILE_LINE, current_file_name(ctx), a[2], symbol_name(w, a[1]));
        see(w, a[1]);
        return true;
    case 2027: case 2913: case 3480: case 3493:
        // a1 decides how a2 is read. With ZK_NAME_NOT_FOUND a2 is a name id; with ZK_NAME_NO_NAME
        // that marker itself is rendered; otherwise a2 is a symbol, or a1 is the name when a2 is
        // zero.
        if (a[1] == ZK_NAME_NOT_FOUND) add_text(w, name_of(w, a[2]));
        else if (a[1] == ZK_NAME_NO_NAME) add_text(w, name_of(w, a[1]));
        else add_text(w, a[2] ? symbol_name(w, a[2]) : name_of(w, a[1]));
        add_int(w, a[3]);
        // For the two markers a2 is not taken as a symbol, so it must not be looked up for a note.
        if (a[1] != ZK_NAME_NOT_FOUND && a[1] != ZK_NAME_NO_NAME)
            see(w, a[2]);
        return true;
    case 2039: case 2509: case 3246:
        add_text(w, name_of(w, a[1]));
        // The scope is the symbol a2 if given, else the name a4, else the global namespace. The
        // note below needs a2 and drops out by itself without it.
        add_text(w, a[2] ? symbol_name(w, a[2]) : a[4] ? name_of(w, a[4]) : "global namespace");
        add_int(w, a[3]);
        at(w, a[2]);
        return true;
    case 2040: case 2440:
        // a3 serves two purposes, split at ZK_ARG_SYMBOL_FROM: a value of 9999 is an operator
        // code, 10000 and up a symbol. Both forms pass four arguments, but only the symbol form
        // points at a3, and the operator form points at the symbols of both operands.
        if (a[3] < ZK_ARG_SYMBOL_FROM) {
            add_text(w, op_text(w, a[3]));
            add_text(w, a[1] ? attr_type(w, a[1]) : "initializer-list");
            // For a return the target record may be the function itself, so only its result type
            // is shown.
            add_text(w, a[3] == ZK_OP_RETURN ? result_type(w, a[2]) : attr_type(w, a[2]));
            add_int(w, a[4]);
            see(w, attr_symbol(a[1]));
            see(w, attr_symbol(a[2]));
        } else {
            add_text(w, symbol_name(w, a[3]));
            add_text(w, a[1] ? attr_type(w, a[1]) : "initializer-list");
            add_text(w, attr_type(w, a[2]));
            add_int(w, a[4]);
            at(w, a[3]);
        }
        return true;
    case 2059: case 2589:
        // The unexpected item comes from the first source that applies: the text a1, a character
        // put through a template when a2 is negative, a character or operator code in a3 when a2
        // is zero, else the name a2.
        if (a[1]) {
            add_text(w, raw_text(a[1]));
        } else if (a[2] < 0) {
            char tmpl[ZK_ARG_AREA];
            ZK_GetMsgLine(ZK_NOTE_CHAR_TEMPLATE, tmpl, sizeof tmpl);
            ZkArg c = zk_arg_text(char_text(w, a[3], false));
            char* t = take_area(w);
            // The template is rendered on its own first and its result becomes a single argument
            // of the message.
            zk_format(t, ZK_ARG_AREA, tmpl, &c, 1);
            add_text(w, t);
        } else if (a[2] == 0) {
            // With a3 = 59 the character ";" is shown, while a3 = 5 is below ZK_ARG_CHAR_FROM and
            // is looked up as an operator code.
            add_text(w, a[3] >= ZK_ARG_CHAR_FROM ? char_text(w, a[3], true) : op_text(w, a[3]));
        } else {
            add_text(w, name_of(w, a[2]));
        }
        add_int(w, a[4]);
        return true;
    case 2060: {
        add_text(w, char_text(w, a[3], false));
        const char* before;
        // What came before is the character a4 when a1 is zero. For a1 up to ZK_NAME_NOT_FOUND a
        // nonzero a2 is used, as a name id for the marker itself and as a symbol below it.
        // Otherwise a1 is the name.
        if (a[1] == 0)
            before = char_text(w, a[4], false);
        else if (a[2] && a[1] <= ZK_NAME_NOT_FOUND)
            before = a[1] == ZK_NAME_NOT_FOUND ? name_of(w, a[2]) : symbol_name(w, a[2]);
        else
            before = name_of(w, a[1]);
        // What follows is quoted; a blank there means the text ended first.
        char* t = take_area(w);
        // The cast matters: where char is signed, bytes from 0x80 would compare as negative and be
        // mistaken for a blank. An empty text starts with its terminator and so also counts as the
        // end.
        if ((unsigned char)before[0] <= ' ')
            snprintf(t, ZK_ARG_AREA, "the end of the text");
        else
            snprintf(t, ZK_ARG_AREA, "'%s'", before);
        add_text(w, t);
        add_int(w, a[4]);
        return true;
    }
    case 2061: case 2087: case 4616:
        // ZK_NAME_NOT_FOUND in a1 is a marker that the name id is in a2.
        add_text(w, name_of(w, a[1] == ZK_NAME_NOT_FOUND ? a[2] : a[1]));
        add_int(w, a[3]);
        return true;
    case 2062:
        // Without a name the type code of the record a2 is shown instead, and without that record
        // an empty text keeps the line number in second place.
        if (a[1])
            add_text(w, name_of(w, a[1]));
        else
            add_text(w, a[2] ? code_text(w, ((AttrRecord*)(intptr_t)a[2])->type_code, attr_symbol(a[2])) : "");
        add_int(w, a[3]);
        return true;
    case 2065: case 2501: case 2653: case 4900:
        // Below ZK_NAME_NOT_FOUND a2 is a symbol, at exactly that value a2 is a name id, and above
        // it a1 is the name id.
        if (a[1] < ZK_NAME_NOT_FOUND) add_text(w, symbol_name(w, a[2]));
        else add_text(w, name_of(w, a[1] == ZK_NAME_NOT_FOUND ? a[2] : a[1]));
        add_int(w, a[3]);
        return true;
    case 2075: {
        int32_t s = attr_symbol(a[1]);
        add_text(w, symbol_name(w, s));
        // Only a code above 1 is rendered as a type; 0 and 1 are shown as "array".
        add_text(w, a[2] > 1 ? code_text(w, a[2], s) : "array");
        add_int(w, a[3]);
        if (s)
            at(w, s);
        return true;
    }
    case 2079: {
        add_text(w, message_arg_text(ctx, a[1], a[2], 0, take_area(w), ZK_ARG_AREA));
        // a3 counts from ZK_TC_STRUCT, so 0 is that code itself.
        add_text(w, code_text(w, a[3] + ZK_TC_STRUCT, 0));
        // A tag declared nowhere is named by the first argument; one written without a name is anonymous.
        const char* type_name = zk_sym_valid(ctx, (int)a[4]) ? symbol_name(w, a[4])
                              : a[1] == ZK_NAME_NOT_FOUND ? name_of(w, a[2]) : "";
        add_text(w, *type_name ? type_name : "<anonymous>");
        at(w, a[4]);
        return true;
    }
    case 2102: case 2516:
        // With a symbol both numbers share one form. Without it a2 changes its meaning: for 2102
        // it is still an integer after an empty name, for 2516 it is a name id.
        if (a[1]) {
            add_text(w, symbol_name(w, a[1]));
            add_int(w, a[2]);
            at(w, a[1]);
        } else if (n == 2102) {
            add_text(w, "");
            add_int(w, a[2]);
        } else {
            add_text(w, name_of(w, a[2]));
        }
        return true;
    case 2104: case 2275: {
        int32_t s = attr_symbol(a[1]);
        // The symbol's name is preferred; an operand without a symbol is shown by its type and
        // gets no note.
        add_text(w, s ? symbol_name(w, s) : attr_type(w, a[1]));
        add_int(w, a[3]);
        if (s)
            see(w, s);
        return true;
    }
    case 2105: case 2171: {
        char* t = take_area(w);
        // The operator arrives as two characters. For 2171 they are one place further along
        // because a1 holds the operand: '+' in a2 and a3 gives "++". A zero second character ends
        // the text after the first.
        t[0] = (char)(n == 2105 ? a[1] : a[2]);
        t[1] = (char)(n == 2105 ? a[2] : a[3]);
        t[2] = 0;
        add_text(w, t);
        if (n == 2105) {
            add_int(w, a[3]);
        } else {
            add_text(w, attr_type(w, a[1]));
            add_int(w, a[4]);
            see(w, attr_symbol(a[1]));
        }
        return true;
    }
    case 2106:
        // Without a symbol the operator names the operand's place.
        add_text(w, a[2] ? symbol_name(w, a[2]) : op_text(w, a[1]));
        add_text(w, op_text(w, a[1]));
        add_int(w, a[3]);
        if (a[2])
            at(w, a[2]);
        return true;
    case 2196: {
        char* t = take_area(w);
        // The value is turned into text once, as both the message and its note show it.
        snprintf(t, ZK_ARG_AREA, "%lld", (long long)a[1]);
        add_text(w, t);
        note_file_line(w, ZK_NOTE_DECLARED, current_file_name(ctx), a[2], t);
        return true;
    }
    case 2296: case 2297: case 2676: case 2677: {
        char* t = take_area(w);
        // a2 falls into one of three ranges: from 257 a name id, below 33 an operator code, and 33
        // to 256 a character that a3 and a4 may extend.
        if (a[2] >= ZK_ARG_NAME_FROM) {
            ZK_compile_get_name_varpos(ctx, (int)a[2], t, ZK_ARG_AREA, 0);
        } else if (a[2] < ZK_ARG_OPERATOR_BELOW) {
            // Two bytes are held back for the "=" that a nonzero a3 appends and for the
            // terminator.
            operator_text((int)a[2], t, ZK_ARG_AREA - 2);
            if (a[3])
                strcat(t, "=");
        } else {
            // Values below ZK_ARG_PRINTABLE_FROM in a3 and a4 are left out, so '<', '<', '=' gives
            // "<<=" and '+', 0, 0 gives "+".
            int k = 0;
            t[k++] = (char)a[2];
            if (a[3] >= ZK_ARG_PRINTABLE_FROM) t[k++] = (char)a[3];
            if (a[4] >= ZK_ARG_PRINTABLE_FROM) t[k++] = (char)a[4];
            t[k] = 0;
        }
        add_text(w, t);
        add_text(w, attr_type(w, a[1]));
        add_int(w, a[4]);
        if (attr_symbol(a[1]))
            see(w, attr_symbol(a[1]));
        return true;
    }
    case 2387: case 2759: case 2760:
        add_text(w, raw_text(a[1]));
        // Here the place comes from the arguments, a2 as file index and a3 as line, because the
        // definition may be in another file than the current one.
        note_file_line(w, ZK_NOTE_DECLARED, file_of(ctx, (int)a[2]), a[3], raw_text(a[1]));
        return true;
    case 2460:
        add_text(w, symbol_name(w, a[1]));
        // In this message the name id is taken from the record's text_offset field; an invalid a2
        // is rendered as name 0.
        add_text(w, name_of(w, zk_sym_valid(ctx, (int)a[2]) ? zk_sym(ctx, (int)a[2])->text_offset : 0));
        return true;
    case 2511:
        add_text(w, symbol_name(w, a[1]));
        // The second argument is the owner of the first symbol, looked up only after the index has
        // been checked.
        add_text(w, symbol_name(w, zk_sym_valid(ctx, (int)a[1]) ? zk_sym(ctx, (int)a[1])->owner : 0));
        add_int(w, a[2]);
        at(w, a[1]);
        return true;
    case 2513:
        // Without a valid symbol two empty texts take its place, so that the operator stays the
        // third argument.
        if (a[1] && zk_sym_valid(ctx, (int)a[1])) {
            add_text(w, code_text(w, zk_sym(ctx, (int)a[1])->type_code, a[1]));
            add_text(w, symbol_name(w, a[1]));
        } else {
            add_text(w, "");
            add_text(w, "");
        }
        add_text(w, op_text(w, a[2]));
        see(w, a[1]);
        return true;
    case 2573:
        if (!a[1]) {
            // A template parameter, which has no record: its name.
            add_text(w, name_of(w, a[2]));
            add_int(w, a[3]);
            add_int(w, a[4]);
            return true;
        }
        add_text(w, symbol_name(w, a[1]));
        add_int(w, a[3]);
        add_int(w, a[4]);
        // The note prefers a2, but see passes over symbols without a name, so an unnamed or
        // invalid a2 gives way to a1.
        see(w, zk_sym_valid(ctx, (int)a[2]) && zk_sym_name(ctx, (int)a[2]) ? a[2] : a[1]);
        return true;
    case 2612:
        // A name where a character was expected shows the name.
        add_text(w, a[2] ? name_of(w, a[2]) : char_text(w, a[1], true));
        return true;
    case 2632:
        add_text(w, raw_text(a[1]));
        add_text(w, a[2] ? name_of(w, a[2]) : "");
        add_int(w, a[4]);
        return true;
    case 2659: case 4129:
        // Only 4129 may carry characters, from 33 up; lower values, and any value of 2659, are
        // operator codes.
        if (n == 4129 && a[1] >= ZK_ARG_PRINTABLE_FROM) {
            char* t = take_area(w);
            t[0] = (char)a[1], t[1] = (char)a[2], t[2] = 0;
            add_text(w, t);
        } else {
            add_text(w, op_text(w, a[1]));
        }
        return true;
    case 2660: case 2663:
        // A constructor's record holds a marker in place of a name, so its owner's name is written
        // twice: for a class Foo, "Foo::Foo".
        if (a[1] && zk_sym_valid(ctx, (int)a[1]) && zk_sym_name(ctx, (int)a[1]) == ZK_NAME_CONSTRUCTOR) {
            const char* cls = symbol_name(w, zk_sym(ctx, (int)a[1])->owner);
            char* t = take_area(w);
            snprintf(t, ZK_ARG_AREA, "%s::%s", cls, cls);
            add_text(w, t);
        } else {
            add_text(w, a[1] ? symbol_name(w, a[1]) : "");
        }
        add_int(w, a[2]);
        add_int(w, a[3]);
        add_int(w, a[4]);
        if (a[1])
            at(w, a[1]);
        return true;
    case 2661: {
        char* t = take_area(w);
        // a2 only selects the function: zero for "::begin", anything else for "::end".
        snprintf(t, ZK_ARG_AREA, "%s%s", symbol_name(w, a[1]), a[2] ? "::end" : "::begin");
        add_text(w, t);
        see(w, a[3]);
        return true;
    }
    case 2664:
        add_text(w, symbol_type(w, a[3]));
        // a4 packs two numbers: 0x20003 gives argument 3 here and the detail 2 through the shift
        // below.
        add_int(w, a[4] & ZK_ARG_NUMBER_MASK);
        add_text(w, attr_type(w, a[1]));
        // A missing parameter type means that the argument falls under an ellipsis.
        add_text(w, a[2] ? attr_type(w, a[2]) : "...");
        add_int(w, a[4] >> ZK_ARG_DETAIL_SHIFT);
        if (a[2] && attr_symbol(a[2]))
            at(w, attr_symbol(a[2]));
        see(w, attr_symbol(a[1]));
        return true;
    case 2665: case 2668: case 2752: case 3535: {
        if (a[3] == 0) {
            add_text(w, symbol_name(w, a[1]));
            // ZK_SF_EXTERN is cleared in the symbol records themselves, before the notes are made
            // from them, and stays cleared after the message.
            for (int i = 1; i <= 2; i++)
                if (zk_sym_valid(ctx, (int)a[i]))
                    zk_sym(ctx, (int)a[i])->flags &= ~ZK_SF_EXTERN;
            see(w, a[1]);
            see(w, a[2]);
            return true;
        }
        // With an argument list the text is built as "name(type,type)" from the a2 records that
        // start at a3.
        char* t = take_area(w);
        int len = snprintf(t, ZK_ARG_AREA, "%s(", symbol_name(w, a[1]));
        // The records of 2752 have another size, so the step through them depends on the message
        // number; the wrong one would read between records.
        int stride = n == 2752 ? ZK_ARG_RECORD_2752 : (int)sizeof(AttrRecord);
        for (int64_t i = 0; i < a[2] && len < ZK_ARG_AREA - 2; i++) {
            if (i)
                t[len++] = ',';
            len += ZK_compile_typeStr_from_pattr(ctx, (AttrRecord*)(intptr_t)(a[3] + i * stride), t + len,
                                                 ZK_ARG_AREA - 1 - len, 0);
            // However long the type texts are, len is brought back so that the closing bracket and
            // the terminator still fit.
            if (len > ZK_ARG_AREA - 2)
                len = ZK_ARG_AREA - 2;
        }
        t[len++] = ')';
        t[len] = 0;
        add_text(w, t);
        see(w, a[1]);
        // When a4 is the symbol already shown, a second note would only repeat the first.
        if (a[4] && a[4] != a[1])
            at(w, a[4]);
        return true;
    }
    case 2881:
        // Without a2 the symbol a1 is shown by its type alone, and an empty text holds the second
        // place.
        if (a[2]) {
            add_text(w, symbol_name(w, a[1]));
            add_text(w, symbol_type(w, a[2]));
        } else {
            add_text(w, symbol_type(w, a[1]));
            add_text(w, "");
        }
        add_int(w, a[3]);
        see(w, a[1]);
        return true;
    case 2893: {
        int32_t s = attr_symbol(a[1]);
        add_text(w, symbol_name(w, s));
        see(w, s);
        return true;
    }
    case 3515: case 3520: case 3543: case 3546:
        // a2 is only a flag here: nonzero means that a1 is a name id, zero that it is a symbol.
        add_text(w, a[2] ? name_of(w, a[1]) : symbol_name(w, a[1]));
        add_int(w, a[3]);
        return true;
    case 2485: case 3602: {
        char* t = take_area(w);
        const char* src = raw_text(a[1]);
        // The source is measured by a2, not by a terminator; a negative length counts as empty.
        int64_t len = a[2] < 0 ? 0 : a[2];
        int k = 0;
        for (int64_t i = 0; i < len && k < ZK_ARG_AREA - 1;) {
            unsigned char c = (unsigned char)src[i];
            // For 2485 the source is tokenised text: a byte below ZK_TOKEN_TEXT starts a token
            // that is expanded to its spelling. Other bytes, and the whole text of 3602, are
            // copied as they are.
            if (n == 2485 && c < ZK_TOKEN_TEXT) {
                char piece[256];
                int used = token_text_at(ctx, src + i, (int)(len - i), piece, sizeof piece);
                // Blank tokens are shown as one space, and a newline token as nothing, to keep the
                // message on one line.
                if (c <= ZK_TOK_BLANK)
                    strcpy(piece, c == ZK_TOK_NEWLINE ? "" : " ");
                for (const char* q = piece; *q && k < ZK_ARG_AREA - 1; q++)
                    t[k++] = *q;
                // At least one byte is consumed even when no token is recognised, so the loop
                // comes to an end.
                i += used > 0 ? used : 1;
                continue;
            }
            t[k++] = (char)c;
            i++;
        }
        t[k] = 0;
        add_text(w, t);
        if (n == 3602)
            add_int(w, a[3]);
        return true;
    }
    case 4002: case 4003: case 4005: case 4068: case 4182:
        // In this form a1 and a4 are names, not macro records, so it returns before the macro note
        // below.
        if (n == 4182 && a[3] == ZK_NESTING_OF_NAMESPACES) {
            // A qualified name past its bound: its first components and the one that did not fit.
            char* t = take_area(w);
            snprintf(t, ZK_ARG_AREA, "'%s::%s'", name_of(w, a[1]), name_of(w, a[4]));
            add_text(w, t);
            add_int(w, a[2]);
            return true;
        }
        if (n == 4182) {
            // A directive, or without one the nesting of statements or of class definitions.
            const char* d = pp_directive_name((int)a[3]);
            char* t = take_area(w);
            // A directive named "if" gives "#if". Without a directive d is empty, and a3 chooses
            // between "statement" and "class".
            snprintf(t, ZK_ARG_AREA, "%s%s", *d ? "#" : a[3] == ZK_NESTING_OF_STATEMENTS ? "statement" : "class", d);
            add_text(w, t);
            add_int(w, a[2]);
            add_int(w, a[4]);
        } else {
            add_text(w, macro_name(w, a[1]));
            add_int(w, a[2]);
            add_int(w, a[3]);
        }
        // This also runs for the nesting messages; note_macro_defined checks the record and adds
        // nothing when a1 is not one.
        note_macro_defined(w, a[1]);
        return true;
    case 1112: {
        // The generator's own line, when the site gives one.
        char* t = take_area(w);
        // Without a line the area stays as take_area left it, an empty text, and the argument is
        // still passed.
        if (a[2])
            snprintf(t, ZK_ARG_AREA, ", line %lld", (long long)a[2]);
        add_text(w, raw_text(a[1]));
        add_text(w, t);
        add_text(w, raw_text(a[3]));
        return true;
    }
    case 4369: {
        char* t = take_area(w);
        // a1 is the address of a 64-bit value and a4 tells whether it is unsigned: with all bits
        // set it prints as 18446744073709551615 or as -1.
        int64_t v = a[1] ? *(const int64_t*)(intptr_t)a[1] : 0;
        if (a[4])
            snprintf(t, ZK_ARG_AREA, "%llu", (unsigned long long)v);
        else
            snprintf(t, ZK_ARG_AREA, "%lld", (long long)v);
        add_text(w, name_of(w, a[2]));
        add_text(w, t);
        add_text(w, code_text(w, a[3], 0));
        return true;
    }
    case 2247: case 2248: {
        char* t = take_area(w);
        snprintf(t, ZK_ARG_AREA, "%s::%s", symbol_name(w, a[3]), name_of(w, a[1]));
        add_text(w, t);
        // For 2247 a2 is a symbol whose name is shown. For 2248 it is packed: 0x2000A gives the
        // keyword ZK_KEYWORD_SPECIFIER_BASE + 2 and, from the low 16 bits, the number 10.
        if (n == 2247)
            add_text(w, name_of(w, zk_sym_valid(ctx, (int)a[2]) ? zk_sym_name(ctx, (int)a[2]) : 0));
        else
            add_text(w, name_of(w, ZK_KEYWORD_SPECIFIER_BASE + ((a[2] >> ZK_ARG_KEYWORD_SHIFT) & ZK_ARG_KEYWORD_MASK)));
        add_text(w, t);
        add_int(w, n == 2247 ? 0 : (a[2] & ZK_ARG_LOW_MASK));
        at(w, a[4]);
        return true;
    }
    }
    return false;
}

static void render_arguments(MessageWork* w, int n)
{
    if (render_special(w, n))
        return;
    const char* rule = rule_of(n);
    if (rule) {
        apply_rule(w, rule);
        return;
    }
    // A number known to neither place still gets its raw values, so the text can show at least its
    // integers.
    for (int i = 1; i <= 4; i++)
        add_int(w, w->a[i]);
}

// A text that begins with a name came out without one (a value that has no
// symbol): "'': " is left out and "'' " becomes "this ".
static int drop_empty_name(char* body, int len)
{
    int start = 0;
    // An entry head from 'C' to the colon and blank stays in front; the search for the empty name
    // starts behind it.
    if (len > ZK_ENTRY_NAME_LEN && body[0] == 'C' && body[ZK_ENTRY_NAME_LEN - 1] == ':' &&
        body[ZK_ENTRY_NAME_LEN] == ' ')
        start = ZK_ENTRY_NAME_LEN + 1;
    int p = start;
    while (p < len && body[p] == ' ')
        p++;
    if (len - p >= 4 && !memcmp(body + p, "'': ", 4)) {
        // The extra byte carries the terminator along. Blanks before the empty quotes go as well,
        // so the new length drops by p + 4 - start.
        memmove(body + start, body + p + 4, (size_t)(len - p - 4 + 1));
        return len - (p + 4 - start);
    }
    // "this " is two characters longer than "'' ", so "'' is" becomes "this is" and the length
    // grows by 2; the last test keeps the terminator inside the area.
    if (len - p >= 3 && !memcmp(body + p, "'' ", 3) && p == start && len + 2 < ZK_ARG_AREA) {
        memmove(body + start + 5, body + p + 3, (size_t)(len - p - 3 + 1));
        memcpy(body + start, "this ", 5);
        return len + 2;
    }
    return len;
}

// The message's file name: cut at '?', under the program directory when relative.
static void message_file_name(CompileContext* ctx, char* out)
{
    const char* name = current_file_name(ctx);
    if (!name)
        name = "";
    size_t n = strcspn(name, "?");
    // Only a drive letter with its colon makes the name absolute, and n >= 2 makes sure that the
    // colon lies before the '?' cut.
    bool absolute = n >= 2 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')) &&
                    name[1] == ':';
    size_t d = absolute ? 0 : strlen(zk_run_env.program_dir);
    // The directory has first claim on ZK_ERR_PATH_MAX and the name is cut to what is left, so out
    // needs ZK_ERR_PATH_MAX + 1 bytes.
    if (d > ZK_ERR_PATH_MAX)
        d = ZK_ERR_PATH_MAX;
    if (d + n > ZK_ERR_PATH_MAX)
        n = ZK_ERR_PATH_MAX - d;
    memcpy(out, zk_run_env.program_dir, d);
    memcpy(out + d, name, n);
    out[d + n] = 0;
}

// Prints a text whose lines end in CR LF; the text-mode stream adds the CR itself.
static void print_lines(const char* p, int n)
{
    int from = 0;
    for (int i = 0; i + 1 < n; i++)
        if (p[i] == '\r' && p[i + 1] == '\n') {
            // The CR is left out and the LF opens the next piece: "a\r\nb" is written as "a" and
            // then "\nb".
            fwrite(p + from, 1, (size_t)(i - from), stdout);
            from = i + 1;
        }
    fwrite(p + from, 1, (size_t)(n - from), stdout);
    // Flushing puts the message out before the compile goes on.
    fflush(stdout);
}

ZKAPI void ZK_STD ZK_compile_err(int n, CompileContext* ctx, int64_t a1, int64_t a2, int64_t a3, int64_t a4,
                                 int line)
{
    // At this level a message is neither printed nor counted.
    if (!ctx || ctx->report_mode >= ZK_REPORT_NONE)
        return;
    // The caller marks a warning by setting warning_flag beforehand. It is read once here and
    // cleared after counting, or the next error would be taken for a warning.
    bool warning = ctx->settings.warning_flag != 0;
    if (ctx->report_mode == ZK_REPORT_COUNT || ctx->expression_depth_told) {
        // Counted only: a warning stays a warning and its mark does not pass to the next message.
        if (warning)
            ctx->warning_count++;
        else
            ctx->error_count++;
        ctx->settings.warning_flag = 0;
        return;
    }
    MessageWork* w = (MessageWork*)zk_message_alloc(sizeof(MessageWork));
    char* areas = w ? (char*)zk_message_alloc((size_t)ZK_TEXT_AREAS * ZK_ARG_AREA) : NULL;
    // The areas are requested only when the work record was obtained, so this one test covers both
    // failures; free accepts a null w.
    if (!areas) {
        // No room to print it: the message still counts.
        free(w);
        if (warning)
            ctx->warning_count++;
        else
            ctx->error_count++;
        ctx->settings.warning_flag = 0;
        return;
    }
    // Only the fields before notes are cleared. The two large buffers after them get their
    // contents explicitly, notes by the terminator below and format from the message text.
    memset(w, 0, offsetof(MessageWork, notes));
    w->notes[0] = 0;
    w->notes_length = 0;
    w->ctx = ctx;
    w->areas = areas;
    w->a[1] = a1, w->a[2] = a2, w->a[3] = a3, w->a[4] = a4;
    // A number without a text is reported as its bare code, such as "C2999".
    if (ZK_GetMsgLine(n, w->format, sizeof w->format) == 0) {
        snprintf(w->format, sizeof w->format, "C%d", n);
        // Without its text the arguments have nowhere to go.
    }
    // A negative line asks for the line the compile is at now.
    if (line < 0)
        line = ctx->current_line;
    const char* kind = warning ? "warning" : ctx->settings.preprocessing ? "preErr" : "error";
    // The message is appended to the text collected so far; this offset lets the end of the
    // function print only the new part.
    int start = ctx->message_length;
    // The old state is saved and put back at the end, so a message raised while another is in
    // progress does not clear the outer one's flag.
    uint8_t was_in_progress = ctx->settings.message_in_progress;
    ctx->settings.message_in_progress = 1;
    char file[ZK_PATH_MAX];
    message_file_name(ctx, file);
    compile_message(ctx, "%s (%d):%s ", file, line, kind);

    // Both values are taken before rendering, so the closing note uses them as they stood when the
    // message began, whatever the rendering calls do to the context.
    int32_t message_context = ctx->message_context;
    uint32_t message_symbol = ctx->message_symbol;
    render_arguments(w, n);
    // The body is formatted only after render_arguments has filled args and the notes, as it needs
    // the former and is followed by the latter.
    char* body = take_area(w);
    int len = zk_format(body, ZK_ARG_AREA, w->format, w->args, w->count);
    len = drop_empty_name(body, len);
    compile_message_text(ctx, body, len);
    if (w->notes_length)
        compile_message_text(ctx, w->notes, w->notes_length);
    if (message_context) {
        // The earlier notes have been passed on by now, so their buffer is used again from its
        // start for the context note.
        w->notes_length = 0;
        // A symbol set in the context takes precedence over the current function, and it also
        // selects the note's wording below.
        int f = message_symbol ? (int)message_symbol : ctx->current_function;
        ZkArg args[3] = {
            zk_arg_text(file_of(ctx, message_context & ZK_POS_FILE_MASK)),
            zk_arg_int((uint32_t)message_context >> ZK_POS_FILE_BITS),
            zk_arg_text(symbol_type(w, f)),
        };
        add_note(w, message_symbol ? ZK_NOTE_MEMBER_FUNCTION : ZK_NOTE_FUNCTION, args, 3);
        compile_message_text(ctx, w->notes, w->notes_length);
    }
    // The line end comes after the notes, so the message and its notes form one entry, in the CR
    // LF form that print_lines expects.
    compile_message_text(ctx, "\r\n", 2);
    if (warning)
        ctx->warning_count++;
    else
        ctx->error_count++;
    ctx->settings.message_in_progress = was_in_progress;
    ctx->settings.warning_flag = 0;
    // In silent mode the text is still collected and counted but not printed; the length test
    // skips a message that added nothing.
    if (ctx->settings.compile_mode != ZK_MODE_SILENT && ctx->message_text && ctx->message_length > start) {
        print_lines(ctx->message_text + start, ctx->message_length - start);
    }
    free(areas);
    free(w);
}
