// The initialiser of an object of static storage whose value is a constant
// reached through side effects ("(f(), 0)", "n++"): the effects run, at
// start-up for file scope, once for a static local. The temporaries of the
// start-up code (a post-increment's old value, a condition's truth) live in
// its own frame and leave the static data alone.
#include <stdio.h>
#include "check.h"

static int calls;
static int f() { printf("f runs\n"); return ++calls; }
static int counter = 10;

int printed = (printf("comma at start-up\n"), 3);
int after_call = (f(), 1);
int stepped = counter++;
int five = f() + 4;
int both = five > 0 && five < 10;
int either = five < 0 || five == 5;

static int local_once()
{
    static int once = (f(), 2);
    static int taken = counter++;
    return once * 100 + taken;
}

int main()
{
    CHECK(printed == 3 && after_call == 1 && stepped == 10);
    CHECK(five == 6 && both == 1 && either == 0);
    CHECK(calls == 2 && counter == 11);
    CHECK(local_once() == 211);
    CHECK(local_once() == 211);
    CHECK(calls == 3 && counter == 12);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
