/* What shapes.c offers to the programs that include this header. */
double circle_area(double radius);
int square_perimeter(int side);
