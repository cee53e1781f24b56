// Packs deduced from inside a template-id parameter: the whole list, the rest behind
// leading parameters, behind a written type, through a const reference, empty packs, and
// the deduced pack used again in the body and in the result type.
#include <stdio.h>

template <class... A> struct Tup {
    static int size() { return (int)sizeof...(A); }
};
template <class K, class... V> struct Map {
    K key;
};

template <class... A> int count(Tup<A...>) { return (int)sizeof...(A); }
template <class T, class... A> int arity(Tup<T, A...>) { return 1 + (int)sizeof...(A); }
template <class T, class U, class... A> int first_two(Tup<T, U, A...>) { return (int)(sizeof(T) + sizeof(U)) * 10 + (int)sizeof...(A); }
template <class... A> int after_int(Tup<int, A...>) { return (int)sizeof...(A); }
template <class... A> int by_ref(const Tup<A...>& t) { return t.size() * 100 + (int)sizeof...(A); }
template <class K, class... V> int keyed(Map<K, V...> m) { return (int)m.key + (int)sizeof...(V); }
template <class... A> Tup<A..., char> append(Tup<A...>) { return Tup<A..., char>(); }
template <class T, class... A> Tup<A...> rest(Tup<T, A...>) { return Tup<A...>(); }

static int sizes() { return 0; }
template <class T, class... R> int sizes(T, R... r) { return (int)sizeof(T) + sizes(r...); }
template <class... A> int total_size(Tup<A...>) { return sizes(A()...); }

int main()
{
    printf("count %d %d %d\n", count(Tup<>()), count(Tup<int>()), count(Tup<char, short, int, double>()));
    printf("arity %d %d\n", arity(Tup<int>()), arity(Tup<int, char, double>()));
    printf("first_two %d %d\n", first_two(Tup<char, double>()), first_two(Tup<short, int, char, char>()));
    printf("after_int %d %d\n", after_int(Tup<int>()), after_int(Tup<int, float, long long>()));
    Tup<char, int> t;
    printf("by_ref %d\n", by_ref(t));
    Map<short, int, int> m;
    m.key = 40;
    printf("keyed %d\n", keyed(m));
    printf("append %d %d\n", count(append(Tup<>())), count(append(Tup<int, int>())));
    printf("rest %d %d\n", count(rest(Tup<int>())), count(rest(rest(Tup<int, char, double>()))));
    printf("total %d %d\n", total_size(Tup<char, short, double>()), total_size(Tup<>()));
    return 0;
}
