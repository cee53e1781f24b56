#include <stdio.h>

/* The entry function that runs off its end returns 0. */
int main() { puts("x"); }
