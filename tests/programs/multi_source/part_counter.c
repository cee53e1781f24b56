/*
 * Adds to a running total and stores each new total.
 */
#define PART_COUNTER
#include "program.h"

int counter_total;

int counter_add(int n)
{
    counter_total += n;
    store_put(counter_total);
    return counter_total;
}
