// A stream-like family of class templates with a virtual base: the state of
// the shared base set through either side and seen from both.
#include <stdio.h>
#include "check.h"
template <typename C> struct basic_ios { C fill; int state; basic_ios() : fill(' '), state(0) {} void setstate(int s) { state |= s; } bool good() const { return state == 0; } };
template <typename C> struct basic_istream : virtual basic_ios<C> { int gcount; basic_istream() : gcount(0) {} basic_istream& get() { gcount++; this->setstate(1); return *this; } };
template <typename C> struct basic_ostream : virtual basic_ios<C> { int written; basic_ostream() : written(0) {} basic_ostream& put(C c) { written++; this->fill = c; return *this; } };
template <typename C> struct basic_iostream : basic_istream<C>, basic_ostream<C> { };
typedef basic_iostream<char> iostream;
static int state_of(basic_ios<char>& s) { return s.state; }
int main()
{
    iostream s;
    CHECK(s.good());
    s.put('x').put('y');
    CHECK(s.fill == 'y' && s.written == 2);
    s.get();
    CHECK(!s.good() && s.gcount == 1 && state_of(s) == 1);
    basic_ostream<char>& o = s;
    basic_istream<char>& i = s;
    CHECK(o.fill == 'y' && i.fill == 'y' && &static_cast<basic_ios<char>&>(o) == &static_cast<basic_ios<char>&>(i));
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
