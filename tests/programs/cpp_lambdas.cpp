// Lambdas: no captures, captures by value and by reference, [=] and [&], mixed lists,
// mutable copies, this captured in member functions, lambdas stored and called later.
#include <stdio.h>

struct Acc {
    int base;
    int run(int x)
    {
        auto add = [this](int v) { return v + base; };
        // [=] copies x but captures the this pointer, so base is read from the live object while x
        // stays as it was when the lambda was made.
        auto scaled = [=](int v) { return v * base + x; };
        auto set = [&](int v) { base = v; x = v + 1; };
        // With base 7 and x 3 this is (3 + 7) + (2 * 7 + 3) = 27. It must come before set, which
        // overwrites base.
        int r = add(x) + scaled(2);
        set(100);
        // set left base at 100 and x at 101 through its references, so the result is 27000 + 100 +
        // 101 = 27201.
        return r * 1000 + base + x;
    }
    int self_call()
    {
        // get is declared further down, which works because member function bodies see the whole
        // class.
        auto twice = [this]() { return get() * 2; };
        return twice();
    }
    int get() const { return base + 1; }
};

struct Pt {
    int x, y;
};

int main()
{
    int k = 5, total = 0;
    auto plus_k = [k](int x) { return x + k; };
    auto sum_into = [&total](int x) { total += x; };
    auto product = [](int a, int b) { return a * b; };
    auto doubled = [=]() { return k * 2; };
    auto bump = [&]() {
        k++;
        total += k;
    };
    // mutable lets the body change the captured copy, and that copy persists between calls: 15,
    // then 20, while the outer k is untouched.
    auto counter = [k]() mutable {
        k += 10;
        return k;
    };
    auto to_int = [](double d) -> int { return (int)(d * 2); };
    printf("calls: %d %d %d %d\n", plus_k(3), product(4, 5), doubled(), to_int(1.3));
    sum_into(4);
    sum_into(6);
    // k becomes 6 before it is added, so total goes from 10 to 16.
    bump();
    printf("by reference: %d %d\n", total, k);
    int first = counter();
    int second = counter();
    printf("mutable copy: %d %d %d\n", first, second, k);
    // plus_k and doubled captured k when it was 5, so they still give 6 and 10 after this.
    k = 50;
    printf("copies keep their value: %d %d\n", plus_k(1), doubled());
    int a = 1, b = 2, c = 3;
    auto mixed = [a, &b, c]() {
        b = a + c;
        return a * 100 + b * 10 + c;
    };
    int m = mixed();
    printf("mixed: %d %d\n", m, b);
    // k is copied here as 50 and a as 1, so total is replaced by 51.
    auto by_value_default_ref = [=, &total]() { total = k + a; };
    by_value_default_ref();
    printf("= with &: %d\n", total);
    auto by_ref_default_value = [&, a]() { b = a + 40; };
    by_ref_default_value();
    printf("& with value: %d\n", b);
    Pt p = { 3, 4 };
    auto area = [p]() { return p.x * p.y; };
    auto move_by = [&p](int d) { p.x += d; p.y += d; };
    // area copied p before this move, so it still gives 12 while p becomes 4, 5.
    move_by(1);
    printf("class captures: %d %d %d\n", area(), p.x, p.y);
    auto copy = plus_k;
    printf("copied closure: %d\n", copy(10));
    double scale = 1.5;
    auto scaled = [scale](int v) { return v * scale; };
    printf("double capture: %g\n", scaled(3));
    const char* word = "lambda";
    auto first_char = [word]() { return word[0]; };
    printf("pointer capture: %c\n", first_char());
    auto sum_to = [](int n) {
        int s = 0;
        for (int i = 1; i <= n; i++)
            s += i;
        return s;
    };
    printf("body with locals: %d\n", sum_to(10));
    // The inner lambda captures v, a parameter of the outer call, and k reaches it as an argument:
    // 2 * 50 = 100.
    auto outer = [k](int v) {
        auto inner = [v](int w) { return v * w; };
        return inner(k);
    };
    printf("nested: %d\n", outer(2));
    Acc acc = { 7 };
    int r = acc.run(3);
    printf("this: %d %d\n", r, acc.base);
    Acc other = { 20 };
    printf("member call through this: %d\n", other.self_call());
    return 0;
}
