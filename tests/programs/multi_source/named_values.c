/* Variables of a library source that a program names without static. */
int named_count = 5;
int named_table[4] = {1, 2, 3, 4};
double named_scale = 2.5;

int named_bump(int by)
{
    named_count += by;
    return named_count;
}
