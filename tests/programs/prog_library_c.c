// setjmp and longjmp, deep recursion, callbacks with context, strtok, file I/O, errno,
// fixed-width integers, bool, goto loops and switch fall-through.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <setjmp.h>
#include <errno.h>
#include <stdint.h>
#include <stdbool.h>
#include <assert.h>
#include <process.h>
// Filled by setjmp in main, which must still be running when deep jumps back to it.
static jmp_buf jb;
// Does not return normally: the call with n == 0 jumps past all the pending calls to the setjmp in
// main, which then yields 42.
static void deep(int n) { if (n == 0) longjmp(jb, 42); deep(n - 1); }
static int ack(int m, int n) { return m == 0 ? n + 1 : n == 0 ? ack(m - 1, 1) : ack(m - 1, ack(m, n - 1)); }
// Counts the moves only: each level doubles the count below and adds one, so 10 discs take 2^10 -
// 1 = 1023.
static void hanoi(int n, char a, char b, char c, int* moves) { if (!n) return; hanoi(n - 1, a, c, b, moves); (*moves)++; hanoi(n - 1, c, b, a, moves); }
// ctx is handed back to fn as its first argument, so a plain function can work on state chosen by
// the table's owner.
typedef struct { const char* name; int (*fn)(void*, int); void* ctx; } Handler;
static int add_to(void* c, int v) { *(int*)c += v; return *(int*)c; }
static int mul_to(void* c, int v) { *(int*)c *= v; return *(int*)c; }
// x & (x - 1) clears the lowest set bit, so the loop runs once per set bit and not at all for 0.
static int popcount(uint32_t x) { int n = 0; while (x) { x &= x - 1; n++; } return n; }
int main(void) {
    int r = setjmp(jb);
    if (r == 0) deep(10); else printf("jumped %d\n", r);
    printf("ack %d\n", ack(2, 3));
    int moves = 0; hanoi(10, 'a', 'b', 'c', &moves); printf("hanoi %d\n", moves);
    int acc = 1; Handler hs[] = { { "add", add_to, &acc }, { "mul", mul_to, &acc } };
    // Both handlers share acc, so it goes 2, 4, 7, 28, 33, 198.
    for (int i = 0; i < 6; i++) { Handler* h = &hs[i % 2]; printf("%s=%d ", h->name, h->fn(h->ctx, i + 1)); }
    printf("\n");
    char text[] = "alpha,beta,,gamma;delta";
    // strtok writes into text, which must therefore be an array, and it treats ",," as one
    // separator, so no empty token appears.
    for (char* t = strtok(text, ",;"); t; t = strtok(NULL, ",;")) printf("[%s]", t);
    printf("\n");
    char name[32]; sprintf(name, "prog_library_%d.txt", (int)_getpid());  /* runs may overlap */
    FILE* f = fopen(name, "w"); fprintf(f, "%d %s %.2f\n", 7, "seven", 7.5); fclose(f);
    // The width 15 leaves room in w for the terminating NUL.
    f = fopen(name, "r"); int a; char w[16]; double d; fscanf(f, "%d %15s %lf", &a, w, &d); fclose(f); remove(name);
    printf("%d %s %.2f\n", a, w, d);
    errno = 0; FILE* g = fopen("/no/such/dir/x", "r"); printf("%d %d\n", g == NULL, errno != 0);
    printf("%d %d %d\n", popcount(0xF0F0u), popcount(0xFFFFFFFFu), popcount(0));
    // 200 does not fit in int8_t and becomes -56, whereas u16 + 1 below is computed in int and
    // gives 65536.
    uint8_t u8 = 200; int8_t i8 = (int8_t)u8; uint16_t u16 = 0xFFFF; int64_t big = INT64_MAX;
    printf("%d %d %u %lld\n", u8, i8, u16 + 1, (long long)big);
    bool bb = 5; printf("%d %d\n", bb, (bool)0.5);
    assert(1 + 1 == 2);
    uint32_t h = 2166136261u; for (const char* s = "hash me"; *s; s++) { h ^= (uint8_t)*s; h *= 16777619u; } printf("%08x\n", h);
    int grid[4][4]; memset(grid, 0, sizeof grid); for (int i = 0; i < 4; i++) grid[i][3 - i] = i + 1;
    for (int i = 0; i < 4; i++) { for (int j = 0; j < 4; j++) printf("%d", grid[i][j]); printf(" "); }
    printf("\n");
    // The test comes before the step of 2, so n passes 5 and ends at 6.
    int n = 0; loop: if (n < 5) { n += 2; goto loop; } printf("n=%d\n", n);
    const char* cmds[] = { "go", "stop", "wait" };
    for (int i = 0; i < 3; i++) switch (cmds[i][0]) { case 'g': puts("GO"); break; case 's': puts("STOP"); /* fall */ default: puts("DEFAULT"); }
    return 0;
}
