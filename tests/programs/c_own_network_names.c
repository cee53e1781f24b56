// A program that does not include winsock2.h may define the records and
// functions that the network header names: they are its own.
#include <stdio.h>

// Defines records and static functions under familiar socket names, with layouts and results of
// their own. main fills one record of nearly each kind, passes some to the functions and prints
// sizes, fields and results. Those results follow the bodies here: bind adds 1 to the family, and
// htons doubles its argument, so 21 gives 42.
struct in_addr { int a, b; };
struct in6_addr { unsigned char s6_addr[16]; };
struct sockaddr { int family; char data[14]; };
struct sockaddr_in { char c; };
struct timeval { long long sec; int usec; };
struct fd_set { int n; int fds[3]; };
struct hostent { const char *h_name; int h_len; };
struct servent { int port; };
struct protoent { char p; };
struct addrinfo { int flags; struct addrinfo *next; };

static int bind(struct sockaddr *s) { return s->family + 1; }
static int select(struct fd_set *f, struct timeval *t) { return f->n + (int)t->sec; }
static const char *inet_ntoa(struct in_addr a) { return a.a > a.b ? "greater" : "smaller"; }
static int htons(int v) { return v * 2; }
static struct hostent *host_named(const char *name)
{
    // Static storage keeps the returned pointer valid after the call; a later call overwrites the
    // same record, and the name is kept as a pointer, not copied.
    static struct hostent h;
    h.h_name = name;
    h.h_len = 4;
    return &h;
}

int main(void)
{
    struct in_addr a = {1, 2};
    struct in6_addr b = {{1, 2, 3}};
    struct sockaddr sa = {2, "xy"};
    struct timeval tv = {10, 20};
    struct fd_set fs = {3, {1, 2, 3}};
    struct addrinfo ai2 = {7, 0}, ai1 = {5, &ai2};
    struct servent se = {80};
    struct protoent pe = {'p'};
    struct sockaddr_in si = {'i'};
    printf("%d %d %d %s %d\n", (int)sizeof a, (int)sizeof tv, (int)sizeof fs, inet_ntoa(a), b.s6_addr[2]);
    printf("%d %d %s %d %d\n", bind(&sa), select(&fs, &tv), host_named("here")->h_name, htons(21),
           ai1.next->flags);
    printf("%d %c %c %d\n", se.port, pe.p, si.c, (int)sizeof(struct hostent));
    return 0;
}
