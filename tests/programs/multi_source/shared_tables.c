/* A library source that holds only data. */
int shared_table[4] = {1, 2, 3, 4};
double shared_scale = 2.5;
const char shared_text[] = "table";
long long shared_big = 1234567890123LL;
