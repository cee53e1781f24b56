/*
 * Instantiates class and function templates with type, value and default arguments, and prints "9
 * 7 2.5 a 3 4 2".
 */
#include <stdio.h>
template <typename T, int N> struct Array {
    T items[N];
    int size() const { return N; }
    T& operator[](int i) { return items[i]; }
};
template <typename T> T biggest(T a, T b) { return a < b ? b : a; }
template <typename T> struct Box { T value; Box(T v) : value(v) {} T get() const { return value; } };
template <typename T, typename U = int> struct Pair { T first; U second; };
template <typename T> struct List { T head; List<T>* next; };
template <class T> int count_of(List<T>* l) { int n = 0; while (l) { n++; l = l->next; } return n; }
int main()
{
    Array<int, 4> a;
    for (int i = 0; i < a.size(); i++)
        a[i] = i * i;
    Box<double> b(2.5);
    Box<char> c('a');
    // U falls back to int, so second matches %d while first needs %ld.
    Pair<long> p = { 3, 4 };
    // l2 comes first because l1 takes its address; its null next ends the count at 2.
    List<int> l2 = { 2, 0 }, l1 = { 1, &l2 };
    printf("%d %d %g %c %ld %d %d\n", a[3], biggest(3, 7), b.get(), c.get(), p.first, p.second, count_of(&l1));
    return 0;
}
