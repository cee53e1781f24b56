// Template parameters deduced from arrays of arrays: T as the row's array type from T (&)[N]
// and from T*, and an iterator type as a pointer to a row from the array, from its rows and from
// the address of a row or an array.
#include <stdio.h>

template <class T, int N> int count_rows(T (&)[N]) { return N * 100 + (int)sizeof(T); }

template <class T, int N> int sum_rows(T (&a)[N]) {
    int s = 0;
    for (int i = 0; i < N; i++) {
        T& row = a[i];
        for (int j = 0; j < (int)(sizeof row / sizeof row[0]); j++) s += row[j];
    }
    return s;
}

template <class It> int span(It b, It e) {
    int s = 0;
    for (It i = b; i != e; ++i) s += (*i)[0];
    return (int)(e - b) * 1000 + s + (int)sizeof(*b);
}

template <class It> int plain_span(It b, It e) { return (int)(e - b) * 100 + (int)sizeof(*b) + *b; }

template <class T> int pointee_size(T p) { return (int)sizeof(*p); }

template <class T> int row_of(T* p) { return (int)sizeof(T) * 100 + p[1][1]; }

int main() {
    int m[3][4];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 4; j++) m[i][j] = i + j;
    printf("count %d\n", count_rows(m));
    printf("sum %d\n", sum_rows(m));
    printf("span %d %d\n", span(m, m + 2), span(m + 1, m + 3));
    int (*q)[4] = m;
    printf("pointer %d %d\n", span(q, q + 3), row_of(q));
    printf("row_of %d\n", row_of(m));
    short s[2][5] = {};
    printf("short %d\n", count_rows(s));
    int cube[2][3][4] = {};
    cube[1][2][3] = 7;
    printf("cube %d %d\n", count_rows(cube), span(cube[1], cube[1] + 3));
    int flat[5] = {3, 1, 4, 1, 5};
    printf("flat %d %d\n", plain_span(flat, flat + 5), plain_span(flat + 1, flat + 2));
    int one[1] = {9};
    printf("addresses %d %d %d %d\n", span(&m[0], &m[2]), pointee_size(&flat), pointee_size(&m[1]), pointee_size(&m));
    printf("elements %d %d %d %d\n", pointee_size(m[1]), pointee_size(flat + 1), pointee_size(one + 0),
           plain_span(one, one + 1));
    return 0;
}
