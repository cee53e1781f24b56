/*
 * Exercises the branching, looping and jumping statements through small functions that add a
 * distinct amount on each path, so the total tells which paths ran and how often. main compares
 * each total with a constant through CHECK, which reports a mismatch with its source line and
 * counts it. The count is printed at the end but does not change the exit status, which stays 0.
 */
#include <stdio.h>

static int check(int line, long long got, long long want)
{
    if (got != want) {
        printf("line %d: got %lld, want %lld\n", line, got, want);
        return 1;
    }
    return 0;
}
/* Adds to whatever failures is in scope, here the local of main, so the macro works only where
   such a variable exists. */
#define CHECK(got, want) failures += check(__LINE__, (got), (want))

int classify(int x)
{
    if (x < 0)
        return -1;
    else if (x == 0)
        return 0;
    else if (x < 10)
        return 1;
    else if (x < 100)
        return 2;
    else
        return 3;
}

/* A final if/else whose both branches return. */
int sign(int x)
{
    if (x >= 0)
        return 1;
    else
        return 0;
}

/* The else pairs with the inner if, so a = 0 skips both assignments and leaves r at 0. */
int dangling(int a, int b)
{
    int r = 0;
    if (a)
        if (b)
            r = 1;
        else
            r = 2;
    return r;
}

int for_forms(void)
{
    int i = 0, j, sum = 0;
    for (j = 0; j < 5; j++)
        sum += j;                       /* all three clauses */
    for (; i < 3; i++)
        sum += 100;                     /* no init */
    /* The body steps j by 2, so it runs twice and adds 2000. */
    for (j = 0; j < 4;)
        j += 2, sum += 1000;            /* no increment */
    for (j = 0;; j++)
        if (j == 7)
            break;                      /* no condition */
    /* The break left j at 7, before another increment, which makes this 70000. */
    sum += j * 10000;
    for (;;) {
        sum += 100000;
        break;
    }
    return sum;
}

int while_forms(int n)
{
    int count = 0;
    while (n > 0) {
        n /= 2;
        count++;
    }
    while (0)
        count = -100;
    /* From 20 the halving loop counts 5, so this body gives 15, 25 and 35, then stops because 35
       is not below 35. */
    do
        count += 10;
    while (count < 35);
    do {
        count++;
    } while (0);
    return count;
}

/* break and continue at three depths of loops. */
int nested_loops(void)
{
    int i, j, k, total = 0;
    for (i = 0; i < 4; i++) {
        if (i == 3)
            break;
        j = 0;
        while (j < 5) {
            j++;
            if (j == 2)
                continue;
            if (j == 5)
                break;
            k = 0;
            do {
                k++;
                /* continue in a do-while goes to the test at the bottom, not to the top of the
                   body. Each j of 1, 3 and 4 therefore adds k = 1, 2 and 4. */
                if (k == 3)
                    continue;
                if (k > 4)
                    break;
                total += i * 100 + j * 10 + k;
            } while (k < 10);
        }
    }
    return total;
}

int goto_forms(int n)
{
    int i = 0, acc = 0;
again:
    acc += i;
    i++;
    if (i < n)
        goto again;          /* backwards */
    if (acc > 10)
        goto big;            /* forwards */
    acc = -acc;
big:
    return acc;
}

/* A label before a statement, a block, an empty statement. */
int labels_and_blocks(void)
{
    int x = 1;
    {
        int y = 2;
        {
            int z = 3;
            x += y + z;
        }
        ;
        ;
    }
    /* Skips the assignment of 1000, so the 6 from the blocks above is doubled to 12. */
    goto done;
    x = 1000;
done:
    {
        x *= 2;
    }
    return x;
}

/* A goto to a label at the very end of a void function. */
void to_end(int x, int* r)
{
    if (x)
        goto out;
    *r += 1;
    return;
out:;
}

/* Gotos into parts that constant conditions make dead: the parts stay. */
int goto_into_dead(int x)
{
    int r = 0;
    if (x == 1)
        goto in_then;
    if (x == 2)
        goto in_else;
    if (x == 3)
        goto in_loop;
    /* With x = 1 the jump lands in the first branch, skips the else and goes on to the next if: 1
       + 100 = 101. With x = 0 the else runs instead: 10 + 100 = 110. */
    if (0) {
    in_then:
        r += 1;
    } else {
        r += 10;
    }
    if (1) {
        r += 100;
    } else {
    in_else:
        r += 1000;
    }
    /* Entered by the jump, the body runs once and the false condition then ends the loop, so x = 3
       gives 10000. */
    while (0) {
    in_loop:
        r += 10000;
    }
    return r;
}

int early_exit(int x)
{
    /* The loop has no break, so control cannot reach the end of the function without a value. 3
       becomes 7, 15, 31 and returns 2; 50 becomes 101 and returns 1. */
    while (1) {
        if (x > 100)
            return 1;
        x = x * 2 + 1;
        if (x == 31)
            return 2;
    }
}

int comma_and_conditions(int a, int b)
{
    int r = 0;
    if (a && b)
        r += 1;
    if (a || b)
        r += 10;
    if (!a)
        r += 100;
    while (a > 0 && b > 0)
        a--, b--, r += 1000;
    return r;
}

/* Conditions made of && and || in every loop form: their jumps move with
   the condition behind the body. */
int jump_list_conditions(int n)
{
    int i = 0, j = n, k = 0, r = 0;
    /* For n = 3, j reaches 0 on the third pass and sets k to 3, which alone keeps the loop running
       until i is 10; r is then 410. */
    while (i < 10 && (j > 0 || k == 3)) {
        i++;
        j--;
        if (j == 0)
            k = 3;
        if (i > 7 || (i == 5 && k))
            r += 100;
        r++;
    }
    /* The k == 6 arm allows one more pass, so k always ends at 7: four passes from k = 3, seven
       from k = 0. */
    do {
        k++;
        r += 1000;
    } while ((k < 6 && r > 0) || k == 6);
    for (i = 0; !(i >= 4) && (r || i); i++)
        r += 10000;
    /* n = 0 makes the first arm true and flips 47000 to -47000. */
    if (!(n && r) || (n > 3 && !k))
        r = -r;
    return r;
}

int main()
{
    int failures = 0;
    CHECK(classify(-5), -1);
    CHECK(classify(0), 0);
    CHECK(classify(7), 1);
    CHECK(classify(42), 2);
    CHECK(classify(420), 3);
    CHECK(sign(5), 1);
    CHECK(sign(-5), 0);
    CHECK(dangling(1, 1), 1);
    CHECK(dangling(1, 0), 2);
    CHECK(dangling(0, 1), 0);
    CHECK(for_forms(), 10 + 300 + 2000 + 70000 + 100000);
    CHECK(while_forms(20), 36);
    CHECK(nested_loops(), 3483);
    CHECK(goto_forms(3), -3);
    CHECK(goto_forms(6), 15);
    CHECK(labels_and_blocks(), 12);
    CHECK(goto_into_dead(0), 110);
    CHECK(goto_into_dead(1), 101);
    CHECK(goto_into_dead(2), 1000);
    CHECK(goto_into_dead(3), 10000);
    CHECK(jump_list_conditions(3), 44410);
    CHECK(jump_list_conditions(0), -47000);
    CHECK(jump_list_conditions(12), 47310);
    CHECK(early_exit(3), 2);
    CHECK(early_exit(200), 1);
    CHECK(early_exit(50), 1);
    CHECK(comma_and_conditions(1, 1), 1011);
    CHECK(comma_and_conditions(0, 3), 110);
    CHECK(comma_and_conditions(3, 2), 2011);
    {
        int r = 0;
        to_end(0, &r);
        to_end(1, &r);
        to_end(0, &r);
        CHECK(r, 2);
    }
    printf("%d failures\n", failures);
    return 0;
}
