#include <stdio.h>
#include <string.h>
#include <stdlib.h>
/* Classes that own memory as members of aggregates: built from their values by their
   constructors, copied and assigned through their own copy constructor and operator=. */
static int live, copies, assigns;
class String {
    char *s;
public:
    String(const char *p = "") { s = (char*)malloc(strlen(p) + 1); strcpy(s, p); live++; }
    String(const String& o) { s = (char*)malloc(strlen(o.s) + 1); strcpy(s, o.s); live++; copies++; }
    ~String() { free(s); live--; }
    String& operator=(const String& o) { if (this != &o) { free(s); s = (char*)malloc(strlen(o.s) + 1); strcpy(s, o.s); } assigns++; return *this; }
    const char *c_str() const { return s; }
};
struct Person { String name; int age; };
struct Team { Person lead; Person members[2]; int size; };
Person older(Person p) { p.age++; return p; }
int main() {
    {
        Person a = {"bob", 3};
        Person b = a;
        b = a;
        Person c(older(a));
        printf("%s %d %s %d %s %d\n", a.name.c_str(), a.age, b.name.c_str(), b.age, c.name.c_str(), c.age);
        Team t = {{"ann", 30}, {{"x", 1}, {"y", 2}}, 2};
        Team u = t;
        u.members[1].name = "z";
        Team w; w = u;
        printf("%s %s %s %d\n", u.lead.name.c_str(), w.members[1].name.c_str(), t.members[1].name.c_str(), w.size);
    }
    printf("%d\n", live);
    return 0;
}
