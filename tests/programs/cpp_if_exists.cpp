// __if_exists and __if_not_exists compile their braced part in place when the name is (or
// is not) declared: what the part declares is seen after it. The g++ build spells out the
// same program without the extension.
#include <stdio.h>

int present = 3;
struct Shape {
    int w;
};

#ifdef __GNUC__
int from_file = 7;
#else
__if_exists(present) { int from_file = 7; }
__if_not_exists(present) { int from_file = 8; }
#endif

int main()
{
    int r = 0;
#ifdef __GNUC__
    r += 1;
    int k = 5;
    r += 10;
    Shape s = { 4 };
#else
    __if_exists(present) {
        r += 1;
        int k = 5;
    }
    __if_not_exists(present) { r += 100; }
    __if_not_exists(absent_name) { r += 10; }
    __if_exists(absent_name) { r += 1000; }
    __if_exists(Shape) { Shape s = { 4 }; }
#endif
    printf("r=%d k=%d w=%d file=%d\n", r, k, s.w, from_file);
    return 0;
}
