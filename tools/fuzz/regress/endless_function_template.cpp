// Each f<T> needs f<T*>, so instantiation has no natural end.
template <class T> T f(T x) { return f<T*>(&x); }
int main() { return f(1); }
