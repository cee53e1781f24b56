/*
 * Formats into one shared buffer, which the next call overwrites.
 */
#define PART_FORMAT
#include <stdio.h>
#include "program.h"

char format_buffer[32];

const char *format_value(int v)
{
    snprintf(format_buffer, sizeof format_buffer, "<%d of %d>", v, store_count);
    return format_buffer;
}
