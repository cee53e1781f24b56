// noexcept on functions, members, lambdas and function types, and the operator noexcept(e).
#include <stdio.h>

struct Buffer {
    int d;
    Buffer(int v) noexcept : d(v) {}
    // Zeroes the source, so after the move in main a prints 0 and b prints 5.
    Buffer(Buffer&& o) noexcept : d(o.d) { o.d = 0; }
    ~Buffer() noexcept { printf("~Buffer %d\n", d); }
    int get() const noexcept { return d; }
    int twice() noexcept(true) { return d * 2; }
    int risky() noexcept(false) { return d + 1; }
    Buffer& operator=(const Buffer& o) noexcept { d = o.d; return *this; }
    void reset() noexcept;
};
void Buffer::reset() noexcept { d = -1; }

int three() noexcept(true) { return 3; }
void hello() noexcept;
// The definition must repeat the noexcept of its declaration.
void hello() noexcept { printf("hello\n"); }
int plain() { return 1; }
int may() noexcept(false) { return 2; }
template <class T> T ident(T v) noexcept { return v; }

typedef int (*NoThrowFn)() noexcept;
using PlainFn = int (*)();

// Where noexcept is part of the function type, as from C++17, only functions that promise not to
// throw can be passed; three gives 30.
int apply(int (*f)() noexcept) { return f() * 10; }

int main()
{
    Buffer a(5);
    Buffer b(static_cast<Buffer&&>(a));
    printf("%d %d %d %d\n", a.get(), b.get(), b.twice(), b.risky());
    Buffer c(1);
    c = b;
    c.reset();
    printf("%d\n", c.get());
    hello();
    auto l = []() noexcept { return 7; };
    auto m = [](int x) mutable noexcept -> int { return x + 1; };
    printf("%d %d\n", l(), m(1));
    int (*fp)() noexcept = three;
    NoThrowFn g = three;
    // Dropping noexcept in a pointer conversion is allowed; adding it is not.
    PlainFn p = three;
    printf("%d %d %d %d\n", fp(), g(), p(), apply(three));
    printf("%d\n", ident(9));
    // The operator never evaluates its operand, so hello prints nothing here. One call that may
    // throw makes the whole expression false; the row prints as 011011001.
    const bool rows[] = {
        noexcept(plain()), noexcept(three()), noexcept(1 + 2), noexcept(may()),
        noexcept(hello()), noexcept(b.get()), noexcept(b.risky()), noexcept(three() + plain()),
        noexcept(sizeof(int)),
    };
    for (unsigned i = 0; i < sizeof rows / sizeof rows[0]; i++)
        printf("%d", (int)rows[i]);
    printf("\n");
    static_assert(noexcept(three()), "three is noexcept");
    static_assert(!noexcept(plain()), "plain may throw");
    printf("sizeof %d\n", (int)sizeof(noexcept(plain())));
    // Locals are destroyed in reverse order, so the destructor prints -1 for c, 5 for b and 0 for
    // a.
    return 0;
}
