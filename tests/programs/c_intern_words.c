// Text processing as users write it: a string-interning hash map with open
// addressing that grows, word counts over a built-in text, an AVL tree of the
// interned words, a bit set, linked lists with pointer-to-pointer removal, a
// file written and read back with fread/fseek, and sorting through a table of
// comparison functions.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <ctype.h>
#include <stdint.h>

typedef struct {
    char *text;
    uint32_t hash;
    int length;
    int count;
    int first_line;
} Word;

typedef struct {
    Word **slots;
    int capacity;
    int used;
    int probes;
    int grows;
} Table;

static uint32_t murmur_mix(const char *s, int n)
{
    uint32_t h = 0x811C9DC5u ^ (uint32_t)n;
    for (int i = 0; i < n; i++) {
        h ^= (unsigned char)s[i];
        h *= 0x5BD1E995u;
        h ^= h >> 15;
    }
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

static void table_init(Table *t, int capacity)
{
    t->slots = calloc((size_t)capacity, sizeof *t->slots);
    t->capacity = capacity;
    t->used = t->probes = t->grows = 0;
}

static Word **table_find(Table *t, const char *s, int n, uint32_t h)
{
    uint32_t mask = (uint32_t)t->capacity - 1;
    for (uint32_t i = h & mask;; i = (i + 1) & mask) {
        Word **slot = &t->slots[i];
        t->probes++;
        if (!*slot || ((*slot)->hash == h && (*slot)->length == n && memcmp((*slot)->text, s, (size_t)n) == 0))
            return slot;
    }
}

static void table_grow(Table *t)
{
    Word **old = t->slots;
    int old_capacity = t->capacity;
    table_init(t, old_capacity * 2);
    t->grows++;
    for (int i = 0; i < old_capacity; i++)
        if (old[i]) {
            Word **slot = table_find(t, old[i]->text, old[i]->length, old[i]->hash);
            *slot = old[i];
            t->used++;
        }
    free(old);
}

static Word *intern(Table *t, const char *s, int n, int line)
{
    if ((t->used + 1) * 4 > t->capacity * 3) {
        int probes = t->probes, grows = t->grows + 1;
        table_grow(t);
        t->probes = probes;
        t->grows = grows;
    }
    uint32_t h = murmur_mix(s, n);
    Word **slot = table_find(t, s, n, h);
    if (!*slot) {
        Word *w = malloc(sizeof *w);
        w->text = malloc((size_t)n + 1);
        memcpy(w->text, s, (size_t)n);
        w->text[n] = 0;
        w->hash = h;
        w->length = n;
        w->count = 0;
        w->first_line = line;
        *slot = w;
        t->used++;
    }
    (*slot)->count++;
    return *slot;
}

typedef struct Node {
    Word *word;
    struct Node *left, *right;
    int height;
} Node;

static int height(const Node *n) { return n ? n->height : 0; }
static int max_int(int a, int b) { return a > b ? a : b; }
static void fix_height(Node *n) { n->height = 1 + max_int(height(n->left), height(n->right)); }

static Node *rotate_right(Node *n)
{
    Node *l = n->left;
    n->left = l->right;
    l->right = n;
    fix_height(n);
    fix_height(l);
    return l;
}

static Node *rotate_left(Node *n)
{
    Node *r = n->right;
    n->right = r->left;
    r->left = n;
    fix_height(n);
    fix_height(r);
    return r;
}

static int rotations;

static Node *avl_insert(Node *n, Word *w)
{
    if (!n) {
        Node *m = calloc(1, sizeof *m);
        m->word = w;
        m->height = 1;
        return m;
    }
    int c = strcmp(w->text, n->word->text);
    if (c == 0)
        return n;
    if (c < 0)
        n->left = avl_insert(n->left, w);
    else
        n->right = avl_insert(n->right, w);
    fix_height(n);
    int balance = height(n->left) - height(n->right);
    if (balance > 1) {
        if (strcmp(w->text, n->left->word->text) > 0)
            n->left = rotate_left(n->left), rotations++;
        rotations++;
        return rotate_right(n);
    }
    if (balance < -1) {
        if (strcmp(w->text, n->right->word->text) < 0)
            n->right = rotate_right(n->right), rotations++;
        rotations++;
        return rotate_left(n);
    }
    return n;
}

static void avl_walk(const Node *n, void (*visit)(const Word *, void *), void *data)
{
    if (!n)
        return;
    avl_walk(n->left, visit, data);
    visit(n->word, data);
    avl_walk(n->right, visit, data);
}

static void avl_free(Node *n)
{
    if (!n)
        return;
    avl_free(n->left);
    avl_free(n->right);
    free(n);
}

typedef struct {
    int shown;
    int limit;
    char prefix;
} WalkState;

static void print_with_prefix(const Word *w, void *data)
{
    WalkState *st = data;
    if (w->text[0] == st->prefix && st->shown < st->limit) {
        printf(" %s(%d)", w->text, w->count);
        st->shown++;
    }
}

#define BITS_PER_WORD (8 * (int)sizeof(unsigned long long))
typedef struct {
    unsigned long long bits[4];
} BitSet;

static void bit_set(BitSet *b, int i) { b->bits[i / BITS_PER_WORD] |= 1ULL << (i % BITS_PER_WORD); }
static int bit_get(const BitSet *b, int i) { return (int)(b->bits[i / BITS_PER_WORD] >> (i % BITS_PER_WORD) & 1); }

static int bit_count(const BitSet *b)
{
    int n = 0;
    for (int i = 0; i < 4; i++)
        for (unsigned long long v = b->bits[i]; v; v &= v - 1)
            n++;
    return n;
}

typedef struct Item {
    const Word *word;
    struct Item *next;
} Item;

static void list_remove_if(Item **head, int (*drop)(const Item *))
{
    for (Item **pp = head; *pp;) {
        if (drop(*pp)) {
            Item *gone = *pp;
            *pp = gone->next;
            free(gone);
        } else {
            pp = &(*pp)->next;
        }
    }
}

static int drop_short(const Item *it) { return it->word->length < 4; }

static int by_count(const void *a, const void *b)
{
    const Word *x = *(const Word *const *)a, *y = *(const Word *const *)b;
    if (x->count != y->count)
        return y->count - x->count;
    return strcmp(x->text, y->text);
}

static int by_length(const void *a, const void *b)
{
    const Word *x = *(const Word *const *)a, *y = *(const Word *const *)b;
    return x->length != y->length ? y->length - x->length : strcmp(x->text, y->text);
}

static int by_first_line(const void *a, const void *b)
{
    const Word *x = *(const Word *const *)a, *y = *(const Word *const *)b;
    return x->first_line != y->first_line ? x->first_line - y->first_line : strcmp(x->text, y->text);
}

static const struct {
    const char *name;
    int (*compare)(const void *, const void *);
} orders[] = {
    { "count", by_count },
    { "length", by_length },
    { "first line", by_first_line },
};

static const char text[] =
    "It was the best of times, it was the worst of times, it was the age of wisdom,\n"
    "it was the age of foolishness, it was the epoch of belief, it was the epoch of\n"
    "incredulity, it was the season of Light, it was the season of Darkness, it was\n"
    "the spring of hope, it was the winter of despair, we had everything before us,\n"
    "we had nothing before us, we were all going direct to Heaven, we were all going\n"
    "direct the other way - in short, the period was so far like the present period,\n"
    "that some of its noisiest authorities insisted on its being received, for good\n"
    "or for evil, in the superlative degree of comparison only.\n";

int main(void)
{
    Table t;
    table_init(&t, 8);
    int line = 1, words = 0;
    BitSet letters = { { 0 } };
    Node *root = NULL;
    Item *list = NULL, **tail = &list;
    for (const char *p = text; *p;) {
        if (*p == '\n')
            line++;
        if (!isalpha((unsigned char)*p)) {
            p++;
            continue;
        }
        char lower[32];
        int n = 0;
        while (isalpha((unsigned char)*p) && n < 31) {
            lower[n] = (char)tolower((unsigned char)*p);
            bit_set(&letters, lower[n]);
            n++;
            p++;
        }
        Word *w = intern(&t, lower, n, line);
        words++;
        if (w->count == 1) {
            root = avl_insert(root, w);
            Item *it = malloc(sizeof *it);
            it->word = w;
            it->next = NULL;
            *tail = it;
            tail = &it->next;
        }
    }
    printf("%d words, %d distinct, %d lines, capacity %d, grows %d, probes %d\n", words, t.used, line - 1,
           t.capacity, t.grows, t.probes);
    printf("tree height %d, rotations %d\n", height(root), rotations);
    printf("letters used %d:", bit_count(&letters));
    for (int c = 'a'; c <= 'z'; c++)
        if (!bit_get(&letters, c))
            printf(" %c", c);
    printf(" missing\n");

    Word **all = malloc(sizeof *all * (size_t)t.used);
    int k = 0;
    for (int i = 0; i < t.capacity; i++)
        if (t.slots[i])
            all[k++] = t.slots[i];
    for (size_t o = 0; o < sizeof orders / sizeof orders[0]; o++) {
        qsort(all, (size_t)k, sizeof *all, orders[o].compare);
        printf("by %s:", orders[o].name);
        for (int i = 0; i < 8 && i < k; i++)
            printf(" %s/%d/%d", all[i]->text, all[i]->count, all[i]->first_line);
        printf("\n");
    }

    static const char prefixes[] = "aeiw";
    for (const char *pc = prefixes; *pc; pc++) {
        WalkState st = { 0, 6, *pc };
        printf("'%c':", *pc);
        avl_walk(root, print_with_prefix, &st);
        printf("\n");
    }

    int before = 0, after = 0;
    for (Item *it = list; it; it = it->next)
        before++;
    list_remove_if(&list, drop_short);
    for (Item *it = list; it; it = it->next)
        after++;
    printf("list %d -> %d, head %s\n", before, after, list ? list->word->text : "-");

    const char *path = "c_intern_words.tmp";
    FILE *f = fopen(path, "w+b");
    if (!f) {
        printf("cannot open %s\n", path);
        return 1;
    }
    for (Item *it = list; it; it = it->next) {
        uint16_t len = (uint16_t)it->word->length;
        fwrite(&len, sizeof len, 1, f);
        fwrite(it->word->text, 1, len, f);
        fputc(it->word->count, f);
    }
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    int records = 0, total = 0;
    uint16_t len;
    char buf[64];
    while (fread(&len, sizeof len, 1, f) == 1 && len < sizeof buf) {
        if (fread(buf, 1, len, f) != len)
            break;
        buf[len] = 0;
        total += fgetc(f);
        records++;
    }
    fseek(f, -3, SEEK_END);
    int c1 = fgetc(f), c2 = fgetc(f);
    printf("file %ld bytes, %d records, count total %d, tail %c%c, eof %d\n", size, records, total, c1, c2,
           fgetc(f) == EOF && feof(f));
    fclose(f);
    printf("removed %d\n", remove(path) == 0);

    while (list) {
        Item *next = list->next;
        free(list);
        list = next;
    }
    avl_free(root);
    for (int i = 0; i < k; i++) {
        free(all[i]->text);
        free(all[i]);
    }
    free(all);
    free(t.slots);
    return 0;
}
