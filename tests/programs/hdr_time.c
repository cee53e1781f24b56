/* Times: gmtime of fixed moments, strftime, mktime's normalising round
   trip, difftime, and the clock moving forward. */
#include <stdio.h>
#include <string.h>
#include <time.h>

/* Breaks fixed moments into calendar fields, formats hand-filled fields, then sends a local time
   through mktime and localtime and back. Clock readings vary by run, so they are checked against
   bounds and not printed. */
static void check(int ok, const char* what, int line)
{
    if (!ok)
        printf("FAIL line %d: %s\n", line, what);
}
#define CHECK(e) check((e) != 0, #e, __LINE__)

int main(void)
{
    time_t t = 0;
    /* gmtime returns a pointer to storage that later calls reuse, so the fields are printed before
       the next call. */
    struct tm* g = gmtime(&t);
    printf("%d-%d-%d %d:%d:%d wday %d yday %d\n", g->tm_year + 1900, g->tm_mon + 1, g->tm_mday, g->tm_hour,
           g->tm_min, g->tm_sec, g->tm_wday, g->tm_yday);
    t = 951782400;  /* 2000-02-29 00:00:00 UTC */
    g = gmtime(&t);
    printf("%d-%d-%d wday %d yday %d\n", g->tm_year + 1900, g->tm_mon + 1, g->tm_mday, g->tm_wday, g->tm_yday);
    t = 4102444800LL;  /* 2100-01-01: past the 32-bit range */
    g = gmtime(&t);
    CHECK(g != NULL);
    if (g)
        printf("%d-%d-%d\n", g->tm_year + 1900, g->tm_mon + 1, g->tm_mday);
    CHECK(sizeof(time_t) == 8);

    char buf[128];
    struct tm m;
    memset(&m, 0, sizeof m);
    m.tm_year = 99;
    m.tm_mon = 11;
    m.tm_mday = 31;
    m.tm_hour = 23;
    m.tm_min = 59;
    m.tm_sec = 58;
    /* strftime does not work out the weekday or day of year; they must agree with the date by
       hand. Day 364 counts from 0, so %j gives 365. */
    m.tm_wday = 5;
    m.tm_yday = 364;
    size_t n = strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S %j %a %b %A %B %y %%", &m);
    printf("%s (%d)\n", buf, (int)n);
    /* Ten characters do not fit in 5, so the result is 0 and the buffer contents are unspecified. */
    n = strftime(buf, 5, "%Y-%m-%d", &m);
    printf("%d\n", (int)n);
    printf("%s", asctime(&m));

    /* mktime normalises out-of-range fields, and returns to its moment. */
    memset(&m, 0, sizeof m);
    m.tm_year = 120;
    m.tm_mon = 0;
    m.tm_mday = 32;
    m.tm_hour = 12;
    /* A negative value lets mktime decide whether daylight saving applies. */
    m.tm_isdst = -1;
    time_t made = mktime(&m);
    CHECK(made != (time_t)-1);
    /* January 32 has become 2020-2-1, day 31 of the year. */
    printf("%d-%d-%d yday %d\n", m.tm_year + 1900, m.tm_mon + 1, m.tm_mday, m.tm_yday);
    struct tm* back = localtime(&made);
    CHECK(back->tm_mday == 1 && back->tm_mon == 1);
    CHECK(mktime(back) == made);
    CHECK(difftime(made + 90, made) == 90.0);
    time_t now = time(NULL);
    time_t also = 0;
    CHECK(time(&also) >= now && also >= now);
    CHECK(now > 1600000000);
    clock_t c0 = clock();
    CHECK(c0 >= 0);
    CHECK(CLOCKS_PER_SEC == 1000);
    printf("done\n");
    return 0;
}
