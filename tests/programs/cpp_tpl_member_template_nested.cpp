/*
 * Runs function objects and lambdas over singly linked lists of int, double and Text, comparing
 * each result with a known answer. The public members pass the head node to private helpers that
 * do the walking, so callers deal in values and never see a node. Because push adds at the front,
 * searches meet the newest element first.
 */
#include <stdio.h>

// A static and a non-static member template whose parameters, return type and
// body name the nested class of the class template instance they belong to.
template <class K> class List {
    struct Node {
        K k;
        Node* next;
    };
    typedef Node* Link;
    Node* head = nullptr;
    int count = 0;
    // Takes the callable by reference, so state it gathers stays in the caller's object; each
    // hands over its own by-value copy.
    template <class F> static int walk(Node* n, F& f)
    {
        int seen = 0;
        for (Node* at = n; at; at = at->next, seen++)
            f(at->k);
        return seen;
    }
    // Stops at the first match, and a null result covers both an empty list and no match.
    template <class P> Node* find_in(Node* from, P p) const
    {
        for (Link at = from; at; at = at->next)
            if (p(at->k))
                return at;
        return nullptr;
    }
    // Links run one way only, so this goes through the whole list and overwrites keep at each
    // match.
    template <class F> static Node* last(Node* n, F f)
    {
        Node* keep = nullptr;
        for (; n; n = n->next)
            if (f(n->k))
                keep = n;
        return keep;
    }
public:
    void push(K k)
    {
        Node* n = new Node;
        n->k = k;
        n->next = head;
        head = n;
        count++;
    }
    ~List()
    {
        // The next link has to be read before the delete, since it lives in the node being freed.
        while (head) {
            Node* n = head->next;
            delete head;
            head = n;
        }
    }
    template <class F> int each(F f) { return walk(head, f); }
    template <class P> bool has(P p) const { return find_in(head, p) != nullptr; }
    // The caller picks none, which comes back when nothing matches, so it should be a value that
    // cannot be mistaken for an element.
    template <class P> K first(P p, K none) const
    {
        Node* n = find_in(head, p);
        return n ? n->k : none;
    }
    template <class P> K last_of(P p, K none) const
    {
        Node* n = last(head, p);
        return n ? n->k : none;
    }
    int size() const { return count; }
};

struct Text {
    const char* s;
    int n;
};

struct PrintInt {
    void operator()(int k) { printf("int %d\n", k); }
};
struct PrintDouble {
    int calls = 0;
    void operator()(double k) { printf("double %.2f\n", k); calls++; }
};
struct PrintText {
    void operator()(const Text& t) { printf("text %s/%d\n", t.s, t.n); }
};
struct Odd {
    bool operator()(int k) const { return k % 2 != 0; }
};

static int failures = 0;
// A failure is printed and counted but does not stop the run; the total appears in the last line
// of output.
static void check(bool ok, const char* what)
{
    if (!ok) {
        printf("FAILED: %s\n", what);
        failures++;
    }
}

int main()
{
    List<int> a;
    // Leaves the list as 15, 12, 9, 6, 3, the order that the first and last checks below rely on.
    for (int k = 1; k <= 5; k++)
        a.push(k * 3);
    List<double> b;
    b.push(0.5);
    b.push(2.25);
    List<Text> c;
    c.push(Text{ "fig", 3 });
    c.push(Text{ "pear", 4 });
    c.push(Text{ "kiwi", 4 });

    // Function objects, one instance of each member template per class instance.
    check(a.each(PrintInt()) == 5, "List<int>::each with a function object");
    check(b.each(PrintDouble()) == 2, "List<double>::each with a function object");
    check(c.each(PrintText()) == 3, "List<Text>::each with a function object");
    check(a.has(Odd()), "List<int>::has(Odd)");
    check(a.first(Odd(), -1) == 15, "List<int>::first(Odd)");
    check(a.last_of(Odd(), -1) == 3, "List<int>::last_of(Odd)");

    // Lambdas, each a type of its own, on every instance.
    int sum = 0;
    check(a.each([&](int k) { sum += k; }) == 5, "List<int>::each with a lambda");
    check(sum == 45, "sum through List<int>");
    double dsum = 0;
    check(b.each([&](double k) { dsum += k * 2; }) == 2, "List<double>::each with a lambda");
    // (2.25 + 0.5) * 2 = 5.5.
    check(dsum == 5.5, "sum through List<double>");
    int letters = 0;
    check(c.each([&letters](const Text& t) { letters += t.n; }) == 3, "List<Text>::each with a lambda");
    check(letters == 11, "letters through List<Text>");

    check(b.has([](double k) { return k > 2; }), "List<double>::has(> 2)");
    check(!b.has([](double k) { return k > 3; }), "List<double>::has(> 3)");
    check(b.first([](double k) { return k < 1; }, -1.0) == 0.5, "List<double>::first(< 1)");
    check(b.last_of([](double k) { return k > 0; }, -1.0) == 0.5, "List<double>::last_of(> 0)");
    Text none = { "none", 0 };
    // The list reads kiwi, pear, fig, so the first four-letter entry is kiwi and the last is pear.
    check(c.first([](const Text& t) { return t.n == 4; }, none).s[0] == 'k', "List<Text>::first(n == 4)");
    check(c.last_of([](const Text& t) { return t.n == 4; }, none).s[0] == 'p', "List<Text>::last_of(n == 4)");
    check(c.first([](const Text& t) { return t.n > 9; }, none).n == 0, "List<Text>::first(none)");
    check(!c.has([](const Text& t) { return t.n == 0; }), "List<Text>::has(n == 0)");

    // One function object reached through lambdas on two instances.
    PrintDouble pd;
    // Capturing pd by reference keeps one calls counter across both lists: 5 + 2 = 7. Passing pd
    // itself to each would count in a copy.
    a.each([&pd](int k) { pd(k / 3.0); });
    b.each([&pd](double k) { pd(k); });
    check(pd.calls == 7, "one function object through two instances");

    printf("%d %d %d\n", a.size(), b.size(), c.size());
    printf("%d failures\n", failures);
    return 0;
}
