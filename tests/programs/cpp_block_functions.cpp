// Functions declared inside the bodies that call them and defined later in
// the file, overloads among them.
#include <stdio.h>

static int total;

static void add_twice(int v)
{
    void add(int);
    add(v);
    add(v);
}

int main()
{
    void show(int);
    void show(double);
    void show(const char*);
    show(1);
    show(2.5);
    show("three");
    add_twice(4);
    {
        int scaled(int, int);
        show(scaled(3, 7));
    }
    show(total);
    return 0;
}

void show(int x) { printf("int %d\n", x); }
void show(double x) { printf("double %g\n", x); }
void show(const char* x) { printf("text %s\n", x); }
void add(int v) { total += v; }
int scaled(int a, int b) { return a * b; }
