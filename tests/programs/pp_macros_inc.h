/*
 * Supplies a macro and a function that reports its own line.
 */
#pragma once
#define INC_VALUE 41 + 1
static int inc_line(void) { return __LINE__; }
