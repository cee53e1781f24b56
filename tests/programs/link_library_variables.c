// Variables of library sources named by #pragma lib ... static, declared
// extern here: read, written, taken by address (in code and in static
// initialisers), and a source that holds only data.
#include <stdio.h>
#pragma lib "multi_source/shared_values.c" static
#pragma lib "multi_source/shared_tables.c" static

extern int shared_count;
extern const char *shared_name;
struct point { int x, y; };
extern struct point shared_points[3];
int shared_bump(int by);
int shared_sum_points(void);

extern int shared_table[4];
extern double shared_scale;
extern const char shared_text[];
extern long long shared_big;

static int *count_at = &shared_count;
static int *third = &shared_table[2];
double *scale_at = &shared_scale;
int *ends[2] = { &shared_table[0], &shared_table[3] };
static struct point *last_point = &shared_points[2];

int main(void)
{
    printf("%d %s\n", shared_count, shared_name);
    printf("%d\n", shared_bump(2));
    shared_count = 100;
    int bumped = shared_bump(1);
    printf("%d %d\n", bumped, shared_count);
    int *p = &shared_count;
    *p += 5;
    printf("%d\n", shared_bump(0));
    shared_points[1].y = 10;
    printf("%d %d\n", shared_points[2].x, shared_sum_points());

    int sum = 0;
    for (int i = 0; i < 4; i++)
        sum += shared_table[i];
    shared_table[3] = 40;
    shared_scale *= 2;
    printf("%d %d %.2f %s %lld\n", sum, shared_table[3], shared_scale, shared_text, shared_big + 1);
    printf("%d %d\n", (int)sizeof shared_table, (int)sizeof shared_points);
    *count_at = 50;
    printf("%d %d %.2f %d %d %d\n", shared_bump(0), *third, *scale_at, *ends[0], *ends[1], last_point->y);
    return 0;
}
