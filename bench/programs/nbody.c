/* Floating n-body: five bodies, velocity and position steps, energy. */
#include <stdio.h>
#include <stdlib.h>
#include <math.h>

/* Sets up a heavy body 0 with four light ones around it, steps them through time and prints the
   total energy before and after, so the drift shows the integration error. The bodies live in
   file-level arrays that main fills before energy and advance use them. */
#define BODIES 5

static double x[BODIES], y[BODIES], z[BODIES];
static double vx[BODIES], vy[BODIES], vz[BODIES], mass[BODIES];

static double energy(void)
{
    double e = 0.0;
    int i, j;
    for (i = 0; i < BODIES; i++) {
        e += 0.5 * mass[i] * (vx[i] * vx[i] + vy[i] * vy[i] + vz[i] * vz[i]);
        /* Starting at i + 1 counts each pair once and keeps a body from being paired with itself,
           which would divide by zero. */
        for (j = i + 1; j < BODIES; j++) {
            double dx = x[i] - x[j], dy = y[i] - y[j], dz = z[i] - z[j];
            e -= mass[i] * mass[j] / sqrt(dx * dx + dy * dy + dz * dz);
        }
    }
    return e;
}

static void advance(double dt)
{
    int i, j;
    for (i = 0; i < BODIES; i++)
        for (j = i + 1; j < BODIES; j++) {
            double dx = x[i] - x[j], dy = y[i] - y[j], dz = z[i] - z[j];
            double d2 = dx * dx + dy * dy + dz * dz;
            /* The extra factor of distance in d2 * sqrt(d2) normalises dx, dy and dz, leaving an
               inverse-square pull. */
            double mag = dt / (d2 * sqrt(d2));
            vx[i] -= dx * mass[j] * mag;
            vy[i] -= dy * mass[j] * mag;
            vz[i] -= dz * mass[j] * mag;
            vx[j] += dx * mass[i] * mag;
            vy[j] += dy * mass[i] * mag;
            vz[j] += dz * mass[i] * mag;
        }
    /* Positions move only after all pairs are done, so every pull is computed from the same
       positions. */
    for (i = 0; i < BODIES; i++) {
        x[i] += dt * vx[i];
        y[i] += dt * vy[i];
        z[i] += dt * vz[i];
    }
}

int main(int argc, char** argv)
{
    int n = argc > 1 ? atoi(argv[1]) : 1000;
    int i;
    for (i = 0; i < BODIES; i++) {
        x[i] = (double)i * 5.0;
        y[i] = (double)(i % 2) * 0.5;
        z[i] = (double)(i % 3) * 0.1;
        vx[i] = 0.0;
        /* Speed of a circular orbit around mass[0], ignoring the small y and z offsets: body 1 at
           x = 5 gets sqrt(39.47 / 5), about 2.81. Body 0 has x = 0 and must skip the division. */
        vy[i] = i ? sqrt(39.47 / x[i]) : 0.0;
        vz[i] = 0.0;
        mass[i] = 0.001 * (double)i;
    }
    mass[0] = 39.47;
    printf("%.9f\n", energy());
    for (i = 0; i < n; i++)
        advance(0.01);
    printf("%.9f\n", energy());
    return 0;
}
