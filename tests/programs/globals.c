/*
 * Exercises variables that outlive a call: the loop raises counter to 0 + 1 + 2 + 3 + 4 = 10, and
 * the static in next_id yields 101, then 102.
 */
#include <stdio.h>
#include <string.h>

int counter;
int limit = 5;
char* greeting = "hey";

int next_id()
{
    static int id = 100;
    id = id + 1;
    return id;
}

void bump(int by)
{
    counter += by;
}

int main()
{
    int i;
    for (i = 0; i < limit; i++)
        bump(i);
    printf("counter %d\n", counter);
    int first = next_id();
    int second = next_id();
    printf("ids %d %d\n", first, second);
    printf("%s %d\n", greeting, (int)strlen(greeting));
    char* found = strchr("compiler", 'p');
    printf("%s\n", found);
    return 0;
}
