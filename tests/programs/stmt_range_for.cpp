// The range-based for over arrays: every element in order, break and continue in its body.
#include <stdio.h>
int main()
{
    int arr[4] = { 1, 2, 3, 4 };
    double ds[3] = { 0.5, 1.5, 2.0 };
    char text[6] = "hello";
    int sum = 0, n = 0;
    for (int x : arr)
        sum += x;
    double dsum = 0;
    for (double d : ds) {
        if (d > 1.8)
            break;
        dsum += d;
    }
    for (char c : text) {
        if (c == 'l')
            continue;
        n++;
    }
    printf("%d %.1f %d\n", sum, dsum, n);
    return 0;
}
