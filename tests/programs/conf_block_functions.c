/* Functions declared inside a body and defined later in the file, and inline,
   extern inline and static inline functions declared in every order. */
#include <stdio.h>

int p1(void);
inline int p1(void) { return 1; }
/* On its own this would be an inline definition only; the plain declaration after it makes it an
   external one. The order of the two doesn't matter, as p1 shows. */
inline int p2(void) { return 2; }
int p2(void);
extern inline int p3(void) { return 3; }
extern inline int p4(void);
inline int p4(void) { return 4; }
inline int p5(void);
inline int p5(void) { return 5; }
/* A later extern declaration has the same effect on p5, whose earlier lines are all plain inline. */
extern int p5(void);
extern int p5(void);
static inline int s1(void);
static inline int s1(void) { return 11; }
static inline int s2(void) { return 12; }
static inline int s2(void);
static inline int s3(void);
static inline int s3(void);
static inline int s3(void) { return 13; }
static inline int s4(void);
/* The extern here makes the plain inline definition below main external. */
extern inline int p7(void);
int p8(void);
static inline int s5(void);
static inline int s5(void);

static int counter;

static void bump(void)
{
    /* This declaration ends with the block, so main declares the function again; both name the one
       defined last. */
    void count_once(int);
    count_once(2);
}

int main(void)
{
    int later(void);
    int p6(void);
    extern int twice_later(int);
    /* Without this prototype in scope, the call could not know that half takes and returns a
       double. */
    double half(double);
    printf("%d %d %d %d %d\n", p1(), p2(), p3(), p4(), p5());
    printf("%d %d %d %d\n", s1(), s2(), s3(), s4());
    printf("%d %d %d\n", p7(), p8(), s5());
    printf("%d %d %d %g\n", later(), p6(), twice_later(8), half(5.0));
    {
        void count_once(int);
        count_once(1);
    }
    bump();
    int (*fp)(void) = later;
    /* By now counter is 1 + 2 = 3. */
    printf("%d %d\n", counter, fp());
    return 0;
}

static inline int s4(void) { return 14; }
inline int p7(void) { return 7; }
inline int p8(void) { return 8; }
static inline int s5(void) { return 15; }
int later(void) { return 21; }
inline int p6(void) { return 22; }
int twice_later(int x) { return 2 * x; }
double half(double x) { return x / 2; }
void count_once(int k) { counter += k; }
