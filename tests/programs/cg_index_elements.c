/* Elements of 1 to 64 bytes reached by a scaled index through a pointer
   parameter, a pointer local and a pointer member: reads, writes, in-place
   updates and addresses of members at offsets 0, middle and end. */
#include <stdio.h>

static int failures;
static void check_size(int ok, const char* what, int size)
{
    if (!ok) {
        printf("FAIL size %d: %s\n", size, what);
        failures++;
    }
}
/* Comparing e with 0 reduces it to an int before the call. Inside BYTES and MIXED the size is
   substituted before #e makes its text, so a message shows the real number, as in lp[i].c[5 - 1]. */
#define CHECK_N(n, e) check_size((e) != 0, #e, n)

/* Applies X to each size, so one list generates the types, the functions and the calls in main.
   Entries must be plain numbers because BYTES and MIXED paste N into names such as C5. In MIXED, N
   is the byte array's length: with 4-byte int and 2-byte short, N = 5 puts x at offset 8, s at 12
   and makes the element 16 bytes. */
#define SIZES(X) \
    X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) \
    X(17) X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) \
    X(33) X(34) X(35) X(36) X(37) X(38) X(39) X(40) X(41) X(42) X(43) X(44) X(45) X(46) X(47) X(48) \
    X(49) X(50) X(51) X(52) X(53) X(54) X(55) X(56) X(57) X(58) X(59) X(60) X(61) X(62) X(63) X(64)

/* Bytes only: element size N exactly. */
#define BYTES(N) \
typedef struct { unsigned char c[N]; } C##N; \
typedef struct { int pad; C##N* q; } H##N; \
static int get_p##N(C##N* p, int i) { return p[i].c[N - 1] + 3 * p[i].c[N / 2]; } \
static void put_p##N(C##N* p, long long i, int v) \
{ \
    p[i].c[N - 1] = (unsigned char)v; \
    p[i].c[0] += 5; \
    p[i].c[N / 2]++; \
} \
static long long addr_p##N(C##N* p, unsigned i) { return (unsigned char*)&p[i].c[N - 1] - (unsigned char*)p; } \
static C##N copy_p##N(C##N* p, short i) { return p[i]; } \
static int get_m##N(H##N* h, int i) { return h->q[i].c[N - 1] + 3 * h->q[i].c[N / 2]; } \
static void put_m##N(H##N h, signed char i, int v) { h.q[i].c[N - 1] -= (unsigned char)v; } \
static unsigned bytes##N(void) \
{ \
    C##N a[6]; \
    C##N* lp = a; \
    C##N* mid = a + 3; \
    H##N h; \
    unsigned char* b = (unsigned char*)a; \
    unsigned sum = 0; \
    int i, k; \
    for (k = 0; k < (int)sizeof a; k++) \
        b[k] = (unsigned char)(k * 7 + N); \
    h.pad = 0; \
    h.q = a; \
    for (i = 0; i < 6; i++) { \
        int want = b[i * N + N - 1] + 3 * b[i * N + N / 2]; \
        C##N c = copy_p##N(a, (short)i); \
        int by_param = get_p##N(a, i), by_member = get_m##N(&h, i); \
        long long offset = addr_p##N(a, (unsigned)i); \
        CHECK_N(N, by_param == want); \
        CHECK_N(N, lp[i].c[N - 1] + 3 * lp[i].c[N / 2] == want); \
        CHECK_N(N, by_member == want); \
        CHECK_N(N, h.q[i].c[N - 1] == b[i * N + N - 1]); \
        CHECK_N(N, mid[i - 3].c[N / 2] == b[i * N + N / 2]); \
        CHECK_N(N, offset == i * N + N - 1); \
        CHECK_N(N, &lp[i].c[N / 2] == b + i * N + N / 2); \
        CHECK_N(N, (unsigned char*)&h.q[i] == b + i * N); \
        CHECK_N(N, c.c[N - 1] == b[i * N + N - 1] && c.c[0] == b[i * N]); \
        sum = sum * 31 + want; \
    } \
    for (i = 0; i < 6; i++) \
        put_p##N(a, i, i * 11 + 1); \
    for (i = 0; i < 6; i++) { \
        CHECK_N(N, a[i].c[N - 1] == (unsigned char)(N == 1 ? i * 11 + 7 : N == 2 ? i * 11 + 2 : i * 11 + 1)); \
        put_m##N(h, (signed char)i, 1); \
        lp[i].c[0] ^= 0x5A; \
        ++lp[i].c[N - 1]; \
        mid[i - 3].c[N / 2] <<= 1; \
    } \
    for (k = 0; k < (int)sizeof a; k++) \
        sum = sum * 7 + b[k]; \
    return sum; \
}
/* Each bytesN fills a with a pattern, then holds the access paths against b, the same memory seen
   as raw bytes. After put_p the expected last byte depends on overlap: for N = 1 the three indices
   coincide, so v + 5 + 1 is i * 11 + 7; for N = 2 only the increment hits the last byte, giving i
   * 11 + 2; from N = 3 it stays i * 11 + 1. mid points at element 3, so its index runs from -3 to
   2. */
SIZES(BYTES)

/* A byte array, then an int and a short: members at aligned offsets past
   the bytes, element sizes of 8 to 72 bytes. */
#define MIXED(N) \
typedef struct { unsigned char c[N]; int x; short s; } M##N; \
typedef struct { M##N* q; int n; } G##N; \
static int sum_p##N(const M##N* p, int i) { return p[i].x + p[i].s + p[i].c[N - 1]; } \
static void upd_p##N(M##N* p, int i) \
{ \
    p[i].x += 7; \
    p[i].x *= 3; \
    p[i].s -= 2; \
    p[i].x <<= 1; \
    p[i].c[N - 1]++; \
    p[i].s++; \
    --p[i].x; \
} \
static int* addr_x##N(M##N* p, long long i) { return &p[i].x; } \
static unsigned mixed##N(void) \
{ \
    M##N a[5]; \
    M##N* lp = a; \
    G##N g; \
    G##N* gp = &g; \
    unsigned sum = 0; \
    int i; \
    g.q = a; \
    g.n = 5; \
    for (i = 0; i < 5; i++) { \
        a[i].x = i * 1000 + N; \
        a[i].s = (short)(i - N); \
        a[i].c[N - 1] = (unsigned char)(i + 200); \
        a[i].c[0] = (unsigned char)i; \
    } \
    for (i = 0; i < 5; i++) { \
        int want = a[i].x + a[i].s + a[i].c[N - 1]; \
        int by_param = sum_p##N(a, i); \
        int* x_param = addr_x##N(a, i); \
        int* x_local = addr_x##N(lp, i); \
        CHECK_N(N, by_param == want); \
        CHECK_N(N, lp[i].x + lp[i].s + lp[i].c[N - 1] == want); \
        CHECK_N(N, gp->q[i].x + g.q[i].s + gp->q[i].c[N - 1] == want); \
        CHECK_N(N, x_param == &a[i].x && x_local == &lp[i].x); \
        CHECK_N(N, &gp->q[i].s == &a[i].s); \
        upd_p##N(a, i); \
        lp[i].x -= i; \
        gp->q[i].s += 3; \
        g.q[i].c[0] |= 0x80; \
        lp[i].c[N / 2] = (unsigned char)(lp[i].c[N / 2] + 1); \
    } \
    for (i = 0; i < 5; i++) \
        sum = sum * 131 + (unsigned)(lp[i].x + lp[i].s * 3 + lp[i].c[0] + gp->q[i].c[N - 1]); \
    return sum; \
}
SIZES(MIXED)

/* Two levels: an array of rows through a pointer to a row, and a row index
   and a column index both variable. */
typedef struct { int a, b, c; } T12;
/* One row is 3 elements, so with 4-byte int the byte offset is r * 36 + c * 12 + 4; r = 2, c = 1
   gives 88. */
static int grid_get(T12 (*g)[3], int r, int c) { return g[r][c].b; }
static void grid_put(T12 (*g)[3], int r, int c, int v) { g[r][c].c = v; g[r][c].a += v; }

/* The pointer spelled through a typedef, as an array parameter, and one
   level further away. */
typedef T12* T12P;
typedef T12 T12Row[3];
static int via_typedef(T12P p, int i) { return p[i].b; }
/* The array parameter is really a pointer, so *a is element 0 whatever i is. */
static int via_array(T12 a[], int i) { return a[i].c + (*a).b; }
/* T12Row as a parameter also becomes T12*, so the caller's row is read in place, not copied. */
static int via_row(T12Row a, int i) { return a[i].b; }
static int via_pointer(T12** pp, int i) { return (*pp)[i].b + pp[0][i].c; }
static T12 copy_typedef(T12P p, int i) { return p[i]; }
static T12 copy_row(T12Row a, int i) { return *(a + i); }

int main(void)
{
    T12 g[4][3];
    int r, c;
#define RUN_BYTES(N) printf("bytes %d %u\n", N, bytes##N());
    /* Prints one checksum per size; the sums are not compared here, only the conditions inside
       each bytesN are. */
    SIZES(RUN_BYTES)
#define RUN_MIXED(N) printf("mixed %d %u\n", N, mixed##N());
    SIZES(RUN_MIXED)
    for (r = 0; r < 4; r++)
        for (c = 0; c < 3; c++) {
            g[r][c].a = r;
            g[r][c].b = r * 10 + c;
            /* -1 cannot equal any r + c, which runs from 0 to 5, so a write lost by grid_put is
               caught below. */
            g[r][c].c = -1;
        }
    for (r = 0; r < 4; r++)
        for (c = 0; c < 3; c++) {
            CHECK_N(12, grid_get(g, r, c) == r * 10 + c);
            grid_put(g, r, c, r + c);
            /* Member a started as r and grid_put added r + c, hence 2 * r + c. */
            CHECK_N(12, g[r][c].c == r + c && g[r][c].a == 2 * r + c);
        }
    for (c = 0; c < 3; c++) {
        T12* row = g[1];
        T12 t = copy_typedef(row, c), u = copy_row(g[2], c);
        CHECK_N(12, via_typedef(row, c) == 10 + c && via_row(g[2], c) == 20 + c);
        /* In row 1, column 2, member b is 12 and member c is 3 by now, so via_array gives 3 + 10 =
           13 and via_pointer gives 12 + 3 = 15. */
        CHECK_N(12, via_array(row, c) == g[1][c].c + 10 && via_pointer(&row, c) == 10 + c + g[1][c].c);
        CHECK_N(12, t.a == g[1][c].a && t.b == 10 + c && t.c == g[1][c].c && u.b == 20 + c);
    }
    printf("%d failures\n", failures);
    return 0;
}
