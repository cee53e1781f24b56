// Explicit specialisations of function templates: a string literal deduces const char*, and
// the specialisation for it is the one called.
#include <stdio.h>
#include <string.h>
template <class T> T maxof(T a, T b) { return a < b ? b : a; }
template <> const char* maxof<const char*>(const char* a, const char* b) { return strcmp(a, b) < 0 ? b : a; }
template <class T> const char* kind(T) { return "any"; }
template <> const char* kind<int>(int) { return "int"; }
template <> const char* kind(double) { return "double"; }
int main() {
    const char* x = "pear"; const char* y = "apple";
    printf("%s %s %s\n", maxof(x, y), maxof<const char*>("pear", "apple"), maxof("pear", "apple"));
    printf("%s %s %s\n", kind(1), kind(2.0), kind('c'));
    return 0;
}
