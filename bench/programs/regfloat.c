/* Floating work in locals: Mandelbrot iteration counts over a grid and a
   sum of a slowly converging series, all in double locals. */
#include <stdio.h>
#include <stdlib.h>

static long long mandel(int size)
{
    long long count = 0;
    int px, py;
    for (py = 0; py < size; py++) {
        double ci = -1.0 + 2.0 * py / size;
        for (px = 0; px < size; px++) {
            double cr = -2.0 + 2.5 * px / size;
            double zr = 0.0, zi = 0.0, zr2 = 0.0, zi2 = 0.0;
            int it = 0;
            while (it < 200 && zr2 + zi2 <= 4.0) {
                zi = 2.0 * zr * zi + ci;
                zr = zr2 - zi2 + cr;
                zr2 = zr * zr;
                zi2 = zi * zi;
                it++;
            }
            count += it;
        }
    }
    return count;
}

static double series(int terms)
{
    double sum = 0.0, sign = 1.0, k;
    int i;
    for (i = 0; i < terms; i++) {
        k = 2.0 * i + 1.0;
        sum += sign / k;
        sign = -sign;
    }
    return 4.0 * sum;
}

int main(int argc, char** argv)
{
    int n = argc > 1 ? atoi(argv[1]) : 60;
    printf("regfloat %d: %lld %.9f\n", n, mandel(n), series(n * 1000));
    return 0;
}
