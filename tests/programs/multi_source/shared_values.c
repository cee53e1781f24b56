/* Variables and functions of a library source that a program declares extern. */
int shared_count = 5;
const char *shared_name = "shared";
struct point { int x, y; };
struct point shared_points[3] = {{1, 2}, {3, 4}, {5, 6}};
static int hidden = 42;

int shared_bump(int by)
{
    shared_count += by;
    return shared_count + hidden - 42;
}

int shared_sum_points(void)
{
    int s = 0;
    for (int i = 0; i < 3; i++)
        s += shared_points[i].x * shared_points[i].y;
    return s;
}
