/*
 * Supplies twice, which doubles an int; there is no main here.
 */
#define ZKlib

int twice(int x)
{
    return 2 * x;
}
