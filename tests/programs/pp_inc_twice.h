/*
 * Sets TIMES to 1 when first read, 2 when read again.
 */
#undef TIMES
#ifdef TWICE_SEEN
#define TIMES 2
#else
#define TWICE_SEEN
#define TIMES 1
#endif
