/* qsort and bsearch with comparison callbacks over ints, strings and records. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Sorts and searches arrays of differing element types, with a callback for each ordering. The
   library hands callbacks the addresses of elements, so each one casts to its own element type
   first. Searches must use the same ordering that the array was last sorted with. The records show
   a two-level order, where the name decides between equal ages. */
struct person {
    const char* name;
    int age;
};

static int compare_ints(const void* a, const void* b)
{
    int x = *(const int*)a, y = *(const int*)b;
    /* Comparing instead of subtracting avoids overflow for values far apart: 5 and 9 give -1, 9
       and 5 give 1, equal values 0. */
    return x < y ? -1 : x > y;
}

static int compare_desc(const void* a, const void* b)
{
    /* Swapping the arguments reverses the order. */
    return compare_ints(b, a);
}

static int compare_strings(const void* a, const void* b)
{
    /* The elements are themselves pointers, so the callback receives a pointer to a pointer. */
    return strcmp(*(const char* const*)a, *(const char* const*)b);
}

static int compare_age_then_name(const void* a, const void* b)
{
    const struct person* p = a;
    const struct person* q = b;
    if (p->age != q->age)
        return p->age - q->age;
    return strcmp(p->name, q->name);
}

static int calls;
static int counting_compare(const void* a, const void* b)
{
    calls++;
    return compare_ints(a, b);
}

int main(void)
{
    int v[12] = { 5, -3, 9, 0, 5, 12, -7, 3, 3, 100, -100, 1 };
    int i;
    qsort(v, 12, sizeof v[0], compare_ints);
    for (i = 0; i < 12; i++)
        printf("%d ", v[i]);
    printf("\n");
    int key = 9;
    /* Sorted, the array is -100 -7 -3 0 1 3 3 5 5 9 12 100, so 9 is found at index 9. */
    int* hit = bsearch(&key, v, 12, sizeof v[0], compare_ints);
    printf("9 at %d\n", hit ? (int)(hit - &v[0]) : -1);
    key = 4;
    printf("4 found: %d\n", bsearch(&key, v, 12, sizeof v[0], compare_ints) != NULL);
    key = -100;
    hit = bsearch(&key, v, 12, sizeof(int), compare_ints);
    printf("-100 at %d\n", hit ? (int)(hit - &v[0]) : -1);
    /* From here on compare_ints no longer matches the order of v, so a search with it would be
       invalid. */
    qsort(v, 12, sizeof v[0], compare_desc);
    for (i = 0; i < 12; i++)
        printf("%d ", v[i]);
    printf("\n");

    const char* words[6];
    words[0] = "pear";
    words[1] = "apple";
    words[2] = "fig";
    words[3] = "banana";
    words[4] = "cherry";
    words[5] = "apricot";
    qsort(words, 6, sizeof words[0], compare_strings);
    for (i = 0; i < 6; i++)
        printf("%s ", words[i]);
    printf("\n");
    const char* want = "fig";
    /* The key is passed as the address of a pointer, the same shape as an element; "fig" ends up
       at index 4. */
    const char** w = bsearch(&want, words, 6, sizeof words[0], compare_strings);
    printf("fig at %d\n", w ? (int)(w - &words[0]) : -1);

    struct person people[5] = { { "Ann", 31 }, { "Bob", 25 }, { "Cid", 31 }, { "Dee", 19 }, { "Abe", 25 } };
    /* The order becomes Dee, Abe, Bob, Ann, Cid. */
    qsort(people, 5, sizeof people[0], compare_age_then_name);
    for (i = 0; i < 5; i++)
        printf("%s:%d ", people[i].name, people[i].age);
    printf("\n");

    qsort(v, 1, sizeof v[0], compare_ints);
    qsort(v, 0, sizeof v[0], compare_ints);
    int sorted[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    qsort(sorted, 8, sizeof sorted[0], counting_compare);
    /* Only calls > 0 is printed, because the number of comparisons depends on the library's
       algorithm. */
    printf("sorted stays: %d %d, compared: %d\n", sorted[0], sorted[7], calls > 0);
    printf("done\n");
    return 0;
}
