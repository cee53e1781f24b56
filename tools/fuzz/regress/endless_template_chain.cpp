// Each D<N> needs D<N - 1>, and no specialization ends it.
template <int N> struct D { enum { v = N * D<N - 1>::v }; };
int main() { return D<100000>::v; }
