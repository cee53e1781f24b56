/* Functions that nothing calls get no code: their static locals and string
   literals leave nothing behind in the program that runs. */
#include <stdio.h>

static int g = 3;

int unused(int v)
{
    static int calls = 7;
    static char* text = "unused";
    calls += v;
    switch (v) {
    case 1: return calls;
    case 2: case 3: case 4: return text[0];
    }
    return calls + text[0];
}

int used(void)
{
    static int n = 40;
    return ++n;
}

int main()
{
    int a = used();
    int b = used();
    printf("%d %d %d\n", a, b, g);
    return 0;
}
