/*
 * Includes itself twice with no guard, so nesting never ends itself.
 */
#include "self_include.c"
#include "self_include.c"
int f(void) { return 1; }
int main(void) { return f(); }
