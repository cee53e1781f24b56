/* The one list of a program's sources: every source includes it, and each
   source defines its own mark first, so that it does not name itself. */
#ifndef PART_COUNTER
#pragma lib "part_counter.c" static
#endif
#ifndef PART_FORMAT
#pragma lib "part_format.c" static
#endif
#ifndef PART_STORE
#pragma lib "part_store.c" static
#endif

extern int counter_total;
int counter_add(int n);
const char *format_value(int v);
extern char format_buffer[32];
void store_put(int v);
int store_get(int i);
extern int store_count;
