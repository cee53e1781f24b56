/* Statement expressions: the value of the last expression statement, locals of their own,
   and uses in macros, conditions and loops. */
#include <stdio.h>

#define MAX(a, b) ({ int _a = (a), _b = (b); _a > _b ? _a : _b; })
#define SQUARE_ONCE(x) ({ double _v = (x); _v * _v; })

static int calls;
static int next_value(void) { return ++calls * 10; }

/* return, break and continue inside: they leave the function or the loop around. */
#define TRY(x) ({ int _r = (x); if (_r < 0) return _r; _r; })
static int check(int v) { return v; }
static int run(int a, int b)
{
    int x = TRY(check(a));
    int y = TRY(check(b));
    return x + y;
}

static int even_tens_before_seven(void)
{
    int i, sum = 0;
    for (i = 0; i < 10; i++) {
        int v = ({ if (i == 7) break; if (i % 2) continue; i * 10; });
        sum += v;
    }
    return sum;
}

struct point { int x, y; };

int main(void)
{
    int a = 3, b = 7;
    int m = MAX(a, b);
    int n = MAX(next_value(), next_value());  /* each argument once */
    printf("%d %d calls %d\n", m, n, calls);
    double s = SQUARE_ONCE(1.5) + SQUARE_ONCE(a);
    printf("%.2f\n", s);
    int total = ({
        int sum = 0;
        for (int i = 1; i <= 4; i++)
            sum += i;
        if (sum > 5)
            sum *= 2;
        sum;
    });
    printf("total %d\n", total);
    /* A local of the same name as an outer one, and the outer one after it. */
    int t = 100;
    int inner = ({ int t = 5; t + 1; });
    printf("%d %d\n", inner, t);
    /* In a condition, as an argument, and in a loop's condition. */
    if (({ int k = a * b; k > 20; }))
        printf("big\n");
    printf("%d\n", ({ a + b; }) * 2);
    int rounds = 0;
    while (({ rounds++; rounds < 3; }))
        ;
    printf("rounds %d\n", rounds);
    /* A value of another type, and one that ends in a statement without a value. */
    long long big = ({ long long w = 1; w << 40; });
    char c = ({ "xyz"[1]; });
    struct point p = { 1, 2 };
    int py = ({ struct point* q = &p; q->y; });
    ({ p.x = 9; });
    ({ if (a) b = 1; });
    printf("%lld %c %d %d %d\n", big, c, py, p.x, b);
    printf("%d %d %d %d\n", run(1, 2), run(-3, 4), run(5, -6), even_tens_before_seven());
    /* A structure, a float widened where it is stored, and a string. */
    struct point r = ({ struct point t = { 5, 6 }; t; });
    double widened = ({ float h = 1.5f; h; });
    const char* text = ({ "abc"; });
    printf("%d %d %.1f %s\n", r.x, r.y, widened, text);
    return 0;
}
