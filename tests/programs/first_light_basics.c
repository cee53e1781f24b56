/*
 * Runs a loop, nested calls, a string scan and two library string functions, printing the result
 * of each.
 */
#include <stdio.h>
#include <string.h>

int add(int a, int b)
{
    return a + b;
}

int count_vowels(char* s)
{
    int n = 0;
    while (*s) {
        if (*s == 'a' || *s == 'e' || *s == 'i' || *s == 'o' || *s == 'u')
            n = n + 1;
        s = s + 1;
    }
    return n;
}

int main()
{
    int i;
    int sum = 0;
    char* word = "compiler";
    for (i = 1; i <= 10; i = i + 1) {
        /* Even numbers add 30 in all and the five odd ones subtract 1 each, leaving 25. */
        if (i % 2 == 0)
            sum = sum + i;
        else
            sum = sum - 1;
    }
    printf("sum %d\n", sum);
    printf("add %d\n", add(add(1, 2), add(3, 4)));
    int n = strlen(word);
    printf("len %d vowels %d\n", n, count_vowels(word));
    printf("cmp %d %d\n", strcmp("abc", "abc") == 0, strcmp("abc", "abd") < 0);
    printf("%s and %c\n", word, word[3]);
    return 0;
}
