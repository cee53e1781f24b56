/*
 * Prints "circle 12.57, square 20", using the two functions that shapes.c supplies.
 */
#include <stdio.h>
#include "shapes.h"
#pragma lib "shapes.c" static

int main(void)
{
    printf("circle %.2f, square %d\n", circle_area(2.0), square_perimeter(5));
    return 0;
}
