// Many lambdas, each making another inside its body: the bodies are compiled while the
// store of compiler-made texts keeps growing, and every lambda keeps its own captures.
#include <stdio.h>

#define ONE(n)                                                                                                 \
    {                                                                                                          \
        auto outer = [&sum](int v) {                                                                           \
            auto inner = [v](int w) { return v * w + 1; };                                                     \
            sum += inner(2);                                                                                   \
        };                                                                                                     \
        outer(n);                                                                                              \
    }
#define TEN(n) ONE(n) ONE(n + 1) ONE(n + 2) ONE(n + 3) ONE(n + 4) ONE(n + 5) ONE(n + 6) ONE(n + 7) ONE(n + 8) ONE(n + 9)
#define HUNDRED(n) TEN(n) TEN(n + 10) TEN(n + 20) TEN(n + 30) TEN(n + 40) TEN(n + 50) TEN(n + 60) TEN(n + 70) TEN(n + 80) TEN(n + 90)

int main()
{
    long long sum = 0;
    HUNDRED(0)
    HUNDRED(100)
    HUNDRED(200)
    HUNDRED(300)
    printf("sum of 400 nested lambdas: %lld\n", sum);
    return 0;
}
