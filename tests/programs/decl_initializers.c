/*
 * Prints objects initialised by full, partial, flat and designated lists, first at file scope and
 * then as locals of main. Elements the lists leave out read as zero in both places.
 */
#include <stdio.h>
int counter;
int limit = 5;
char* greeting = "hey";
static signed char sa[4] = {[0] = -1, [2] = 5};
int arr[] = {1, 2, 3};
/* The highest index sets the length, so there are six elements: 0 0 3 0 0 1. */
int des[] = {[5] = 1, [2] = 3};
char s1[] = "ab";
char s2[4] = "abc";
/* The three letters fill the array and leave no room for a terminator, so main prints it by
   character, not with %s. */
char s3[3] = "abc";
int m[2][3] = {{1, 2}, {4}};
int e[2][2] = {1, 2, 3};
enum E { A, B = 5, C };
/* C is 6, so BLUE is 7; bounded then has seven elements and [C] names its last. */
enum { RED, GREEN, BLUE = C + 1 };
int ce = C * 10;
#define K 3
int ka[K + 1] = {9, 8, 7, 6};
int next_id() { static int id = 100; id = id + 1; return id; }
int g = 42;
int* gp = &g;
int bounded[BLUE] = {1, [C] = 9};
static int dirty(int k)
{
    int junk[16];
    int i;
    for (i = 0; i < 16; i++)
        junk[i] = k + i;
    return junk[3];
}
int main() {
    int i;
    printf("%d %d %s\n", counter, limit, greeting);
    printf("%d %d %d %d\n", sa[0], sa[1], sa[2], sa[3]);
    printf("%d %d %d\n", arr[0], arr[1], arr[2]);
    for (i = 0; i < 6; i++) printf("%d ", des[i]);
    printf("\n%s %s %c%c%c\n", s1, s2, s3[0], s3[1], s3[2]);
    for (i = 0; i < 3; i++) printf("%d ", m[0][i]);
    for (i = 0; i < 3; i++) printf("%d ", m[1][i]);
    printf("\n%d %d %d %d\n", e[0][0], e[0][1], e[1][0], e[1][1]);
    /* Separate statements fix the order, giving 101 and then 102; argument evaluation order inside
       one call would be unspecified. */
    int first = next_id();
    int second = next_id();
    printf("%d %d %d %d\n", first, second, ce, ka[K]);
    dirty(99);
    int la[5] = {7, 8};
    char word[8] = "hi";
    for (i = 0; i < 5; i++) printf("%d ", la[i]);
    printf("%s %d %d\n", word, word[5], *gp);
    printf("%d %d\n", bounded[C], bounded[1]);
    printf("%d\n", dirty(0) + 0);
    char* ln[] = {"x", "yz", 0};
    int lm[2][3] = {{1}, {3, 4}};
    int le[] = {[3] = 8, [1] = 6};
    printf("%s %s %d %d %d %d %d\n", ln[0], ln[1], ln[2] == 0, lm[0][0], lm[0][2], lm[1][1], lm[1][2]);
    printf("%d %d %d %d\n", le[0], le[1], le[2], le[3]);
    return 0;
}
