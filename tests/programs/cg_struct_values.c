/* Structures and unions of every size class passed and returned by value, beside
   parameters of every class: returns of parameters, of locals, of members
   and of elements; results passed straight on as arguments; calls through
   pointers. Small results come back in rax, others through a hidden pointer. */
#include <stdio.h>

/* The number in a type's name is its size in bytes, given an 8-byte aligned double. S40 holds 33
   bytes of members and is padded to 40. */
typedef struct { char a; } S1;
typedef struct { short a; } S2;
typedef struct { char a, b, c; } S3;
typedef struct { int a; } S4;
typedef struct { float f; } F4;
typedef struct { char a[5]; } S5;
typedef struct { short a; char b[4]; } S6;
typedef struct { char a[7]; } S7;
typedef struct { long long a; } S8;
typedef struct { double d; } D8;
/* An int and a float share these eight bytes, so the value is neither purely integer nor purely
   floating. */
typedef struct { int a; float f; } M8;
typedef struct { short h[5]; } S10;
typedef struct { int a; float f; int c; } S12;
typedef struct { double d; long long l; } S16;
typedef struct { int a[4]; double d; } S24;
typedef struct { char c[33]; } S33;
typedef struct { double d[3]; float f; int i; char c; } S40;
typedef struct { long long v[8]; } S64;
typedef union { double d; long long l; } U8;
typedef union { int i[3]; float f; } U12;

/* Each fill_ writes a pattern derived from k and its sum_ folds the members into one number, so a
   damaged copy tends to show in the output. Here k = 5 stores 16. Casts to the narrow member types
   may wrap for larger k. */
static void fill_S1(S1* s, int k) { s->a = (char)(k * 3 + 1); }
static long long sum_S1(S1 s) { return s.a; }
static void fill_S2(S2* s, int k) { s->a = (short)(k * 1000 - 7); }
static long long sum_S2(S2 s) { return s.a; }
static void fill_S3(S3* s, int k) { s->a = (char)k; s->b = (char)(k + 1); s->c = (char)(-k); }
static long long sum_S3(S3 s) { return s.a + 10 * s.b + 100 * s.c; }
static void fill_S4(S4* s, int k) { s->a = k * 100003; }
static long long sum_S4(S4 s) { return s.a; }
/* Quarters are exact in a float and the sum scales them by 4: k = 5 stores 2.75 and sums to 11. */
static void fill_F4(F4* s, int k) { s->f = k * 0.5f + 0.25f; }
static long long sum_F4(F4 s) { return (long long)(s.f * 4); }
static void fill_S5(S5* s, int k) { int i; for (i = 0; i < 5; i++) s->a[i] = (char)(k + i * 7); }
/* Multiplying by 3 before each addition gives every byte its own weight, so bytes that change
   places alter the total. */
static long long sum_S5(S5 s) { int i; long long t = 0; for (i = 0; i < 5; i++) t = t * 3 + s.a[i]; return t; }
static void fill_S6(S6* s, int k) { int i; s->a = (short)(k * 77); for (i = 0; i < 4; i++) s->b[i] = (char)(k - i); }
static long long sum_S6(S6 s) { return s.a * 5 + s.b[0] + 2 * s.b[1] + 3 * s.b[2] + 4 * s.b[3]; }
static void fill_S7(S7* s, int k) { int i; for (i = 0; i < 7; i++) s->a[i] = (char)(k * i + 1); }
static long long sum_S7(S7 s) { int i; long long t = 0; for (i = 0; i < 7; i++) t = t * 5 + s.a[i]; return t; }
/* Puts k in both halves, so losing either one shows: k = 5 gives 5 in the high half and 10 in the
   low. */
static void fill_S8(S8* s, int k) { s->a = 0x100000001LL * k + 5; }
static long long sum_S8(S8 s) { return s.a; }
static void fill_D8(D8* s, int k) { s->d = k * 1.5 - 0.25; }
static long long sum_D8(D8 s) { return (long long)(s.d * 8); }
/* The members get opposite signs and different scales: k = 5 sums to -5000 + 25 = -4975. */
static void fill_M8(M8* s, int k) { s->a = -k; s->f = k * 2.5f; }
static long long sum_M8(M8 s) { return s.a * 1000 + (long long)(s.f * 2); }
static void fill_S10(S10* s, int k) { int i; for (i = 0; i < 5; i++) s->h[i] = (short)(k * 300 + i); }
static long long sum_S10(S10 s) { int i; long long t = 0; for (i = 0; i < 5; i++) t = t * 7 + s.h[i]; return t; }
static void fill_S12(S12* s, int k) { s->a = k; s->f = k / 4.0f; s->c = k * k; }
static long long sum_S12(S12 s) { return s.a + (long long)(s.f * 100) + 3LL * s.c; }
static void fill_S16(S16* s, int k) { s->d = k * 0.125; s->l = 0x7000000000LL + k; }
static long long sum_S16(S16 s) { return (long long)(s.d * 64) + s.l; }
static void fill_S24(S24* s, int k) { int i; for (i = 0; i < 4; i++) s->a[i] = k + i; s->d = k + 0.5; }
static long long sum_S24(S24 s) { return s.a[0] + 2 * s.a[1] + 3 * s.a[2] + 4 * s.a[3] + (long long)(s.d * 2); }
static void fill_S33(S33* s, int k) { int i; for (i = 0; i < 33; i++) s->c[i] = (char)(k + i); }
static long long sum_S33(S33 s) { int i; long long t = 0; for (i = 0; i < 33; i++) t = t * 3 + s.c[i]; return t; }
/* For k = 5 the floating part is 5 - 7.5 + 100 + 38.5 = 136, and 495 and 5 from the integer
   members bring the sum to 636. */
static void fill_S40(S40* s, int k) { s->d[0] = k; s->d[1] = -k * 0.5; s->d[2] = k * 4.0; s->f = k + 0.5f; s->i = k * 9; s->c = (char)k; }
static long long sum_S40(S40 s) { return (long long)(s.d[0] + 3 * s.d[1] + 5 * s.d[2] + 7 * s.f) + 11LL * s.i + s.c; }
/* Written and read as an integer only, so the bits must travel unchanged although the union also
   has a double member. */
static void fill_U8(U8* s, int k) { s->l = 0x300000000LL + k; }
static long long sum_U8(U8 s) { return s.l; }
static void fill_U12(U12* s, int k) { s->i[0] = k; s->i[1] = k * 7; s->i[2] = -k; }
static long long sum_U12(U12 s) { return s.i[0] + 10LL * s.i[1] + 100LL * s.i[2]; }
/* The shift grows by 4 for each element up to 28, so larger k reach past 32 bits in the last ones. */
static void fill_S64(S64* s, int k) { int i; for (i = 0; i < 8; i++) s->v[i] = (long long)k << (i * 4); }
static long long sum_S64(S64 s) { int i; long long t = 0; for (i = 0; i < 8; i++) t ^= s.v[i] + i; return t; }

/* A type listed here needs its fill_ and sum_ functions defined above the expansion of FUNCS. The
   order of the list is also the order of the output lines. */
#define TYPES(X) X(S1) X(S2) X(S3) X(S4) X(F4) X(S5) X(S6) X(S7) X(S8) X(D8) X(M8) X(S10) X(S12) X(S16) X(S24) X(S33) X(S40) X(S64) X(U8) X(U12)

/* For one type T this defines a wrapper with T between two other members, the functions that pass
   and return it, and run_T, which gathers 15 results and prints them on one line. r[1] must be 1:
   changed_T refills only its own copy of v. The other parameters of mix_T add up to 11, plus the
   low four bits of the sum of s; those of after_T make 16. In r[11] a final 1 is added if box's
   neighbours of t kept their values. r[12] passes 1 for n++ and then adds n, by then 2. */
#define FUNCS(T) \
typedef struct { int tag; T t; double after; } W_##T; \
static T id_##T(T s) { return s; } \
static T mk_##T(int k) { T t; fill_##T(&t, k); return t; } \
static T changed_##T(T s) { fill_##T(&s, (int)sum_##T(s) & 63); return s; } \
static T member_##T(W_##T* w) { return w->t; } \
static T member_v_##T(W_##T w) { return w.t; } \
static T at_##T(T* a, int i) { return a[i]; } \
static T mix_##T(char c, T s, long long w, double d, float f, short h) \
{ \
    T t; \
    fill_##T(&t, c + (int)(w >> 32) + (int)d + (int)(f * 2) + h + (int)(sum_##T(s) & 15)); \
    return t; \
} \
static T after_##T(int x, long long p, double d, float f, short h, char c, long long q) \
{ \
    T t; \
    fill_##T(&t, (int)(p >> 32) + x + (int)d + (int)f + h + c + (int)(q >> 40)); \
    return t; \
} \
static long long late_##T(int a, int b, int c, int d, T s, double e, T u) \
{ \
    return sum_##T(s) * 3 + a + b * 2 + c * 4 + d * 8 + (long long)e + sum_##T(u) * 5; \
} \
static long long first_##T(T s, int a, long long b, double c, float d) \
{ \
    return sum_##T(s) + a + (b >> 33) + (long long)c + (long long)(d * 2); \
} \
static void run_##T(void) \
{ \
    T v, w, arr[3]; \
    T (*fp)(T) = id_##T; \
    W_##T box, *bp = &box; \
    long long before, r[15]; \
    int i, n = 1; \
    for (i = 0; i < 3; i++) \
        fill_##T(&arr[i], i + 20); \
    box.tag = 99; \
    box.after = 1.5; \
    fill_##T(&box.t, 11); \
    v = mk_##T(5); \
    before = sum_##T(v); \
    w = changed_##T(v); \
    r[0] = before; \
    r[1] = sum_##T(v) == before; \
    r[2] = sum_##T(w); \
    w = id_##T(v); \
    r[3] = sum_##T(w); \
    r[4] = sum_##T(id_##T(mk_##T(7))); \
    w = fp(mk_##T(8)); \
    r[5] = sum_##T(w); \
    r[6] = sum_##T(member_##T(bp)) * 10 + sum_##T(member_v_##T(box)); \
    r[7] = sum_##T(at_##T(arr, 2)) - sum_##T(at_##T(arr, 0)); \
    w = mix_##T(3, v, 0x500000000LL, 2.75, 1.5f, -2); \
    r[8] = sum_##T(w); \
    w = after_##T(-1, 0x123456789LL, 4.5, 2.5f, 3, 4, 0x30000000000LL); \
    r[9] = sum_##T(w); \
    r[10] = late_##T(1, 2, 3, 4, v, 6.5, arr[1]); \
    r[11] = first_##T(arr[2], 9, 0x400000000LL, 7.25, 0.5f) + (box.tag == 99 && box.after == 1.5); \
    /* Results of calls, and arguments with side effects, as arguments. */ \
    r[12] = late_##T(n++, 2, 3, 4, mk_##T(6), 6.5, id_##T(arr[1])); \
    r[12] += n; \
    r[13] = first_##T(mk_##T(9), (int)sum_##T(mk_##T(2)), 0x400000000LL, 7.25, 0.5f); \
    r[14] = sum_##T(changed_##T(id_##T(mk_##T(3)))); \
    printf(#T ":"); \
    for (i = 0; i < 15; i++) \
        printf(" %lld", r[i]); \
    printf("\n"); \
}
TYPES(FUNCS)

/* The forms of the first reports: a 24-byte structure returned as it came,
   and small results beside a 64-bit or a double parameter. */
typedef struct { int a[4]; double d; } N;
static N n_id(N s) { return s; }
struct L { long long a; };
/* The argument used in main, 0x123456789, needs more than 32 bits, so both halves of p have to
   arrive and return. */
static struct L l_of(int x, long long p) { struct L r; r.a = p + x; return r; }
struct I { int a; };
static struct I i_of(double p) { struct I r; r.a = (int)(p * 2); return r; }
/* Hands back the caller's own pointer after writing through it, so q must point to a live object.
   With main's arguments the value is 0x123 + 1 + 2 = 294. */
static struct I* ip_of(int x, long long p, double d, struct I* q) { q->a = (int)(p >> 4) + x + (int)d; return q; }

int main(void)
{
    N n = { { 1, 2, 3, 4 }, 2.5 }, m;
    struct I k;
    m = n_id(n);
    printf("%d %d %d %d %g\n", m.a[0], m.a[1], m.a[2], m.a[3], m.d);
    printf("%llx %d\n", l_of(0, 0x123456789LL).a, i_of(3.25).a);
    printf("%d\n", ip_of(1, 0x1230, 2.5, &k)->a);
/* The semicolon belongs to the macro because TYPES puts nothing between its expansions. */
#define RUN(T) run_##T();
    TYPES(RUN)
    return 0;
}
