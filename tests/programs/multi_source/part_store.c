/*
 * Keeps the first 16 values put and drops later ones.
 */
#define PART_STORE
#include "program.h"

static int values[16];
int store_count;

void store_put(int v)
{
    if (store_count < 16)
        values[store_count++] = v;
}

int store_get(int i)
{
    /* Any index outside the filled part gives -1. */
    return i >= 0 && i < store_count ? values[i] : -1;
}
