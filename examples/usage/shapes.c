/*
 * Computes a circle's area in floating point and a square's perimeter in int.
 */
#include "shapes.h"

double circle_area(double radius)
{
    return 3.14159 * radius * radius;
}

int square_perimeter(int side)
{
    return 4 * side;
}
