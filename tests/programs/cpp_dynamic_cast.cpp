// dynamic_cast: down a hierarchy to the object's class or a class between,
// null for a class the object is not of; across to another base of the whole
// object; to void* (the whole object's address); from a subobject that is not
// at offset 0; a null pointer stays null; references; up-casts need no look
// at the object; a class that holds the same base twice.
#include "check.h"

struct Animal {
    virtual ~Animal() {}
    virtual const char* sound() const { return "..."; }
    int legs;
};
struct Dog : Animal {
    const char* sound() const { return "woof"; }
    int bones;
};
struct Puppy : Dog {
    int age;
};
struct Cat : Animal {
    const char* sound() const { return "meow"; }
};

// Two polymorphic bases; the second lies behind the first.
struct Swimmer {
    virtual ~Swimmer() {}
    virtual int strokes() const { return 1; }
    int depth;
};
struct Flyer {
    virtual ~Flyer() {}
    virtual int wings() const { return 2; }
    int height;
};
struct Duck : Swimmer, Flyer {
    int wings() const { return 4; }
    int feathers;
};
struct Plane : Flyer {
    int engines;
};

// The same base twice, once under each of two bases.
struct Part {
    virtual ~Part() {}
    int id;
};
struct Wheel : Part {
    int spokes;
};
struct Seat : Part {
    int soft;
};
struct Bike : Wheel, Seat {
    int gears;
};

struct Plain {
    int p;
};
struct PlainChild : Plain {
    int q;
};

static int evaluated;
static Animal* counted(Animal* a)
{
    evaluated++;
    return a;
}

int main()
{
    Dog dog;
    Puppy puppy;
    Cat cat;
    Animal animal;
    dog.bones = 7;
    puppy.age = 2;

    // Down.
    Animal* a = &dog;
    CHECK(dynamic_cast<Dog*>(a) == &dog);
    CHECK(dynamic_cast<Dog*>(a)->bones == 7);
    CHECK(dynamic_cast<Cat*>(a) == 0);
    CHECK(dynamic_cast<Puppy*>(a) == 0);
    a = &puppy;
    CHECK(dynamic_cast<Puppy*>(a) == &puppy);
    CHECK(dynamic_cast<Dog*>(a) == &puppy);
    CHECK(dynamic_cast<Cat*>(a) == 0);
    a = &animal;
    CHECK(dynamic_cast<Dog*>(a) == 0);
    a = &cat;
    CHECK(dynamic_cast<Cat*>(a) == &cat);
    CHECK(dynamic_cast<Dog*>(a) == 0);

    // A null pointer stays null; the operand is evaluated once.
    a = 0;
    CHECK(dynamic_cast<Dog*>(a) == 0);
    CHECK(dynamic_cast<void*>(a) == 0);
    evaluated = 0;
    CHECK(dynamic_cast<Dog*>(counted(&dog)) == &dog);
    CHECK(evaluated == 1);

    // Up: no object needed, a class without virtual functions included.
    Dog* pd = &puppy;
    CHECK(dynamic_cast<Animal*>(pd) == static_cast<Animal*>(&puppy));
    PlainChild pc;
    CHECK(dynamic_cast<Plain*>(&pc) == static_cast<Plain*>(&pc));

    // Across, and from the second base.
    Duck duck;
    duck.feathers = 99;
    Swimmer* s = &duck;
    Flyer* f = dynamic_cast<Flyer*>(s);
    CHECK(f == static_cast<Flyer*>(&duck));
    CHECK(f != 0 && f->wings() == 4);
    CHECK((void*)f != (void*)s);
    CHECK(dynamic_cast<Duck*>(f) == &duck);
    CHECK(dynamic_cast<Duck*>(f)->feathers == 99);
    CHECK(dynamic_cast<Swimmer*>(f) == s);
    CHECK(dynamic_cast<void*>(f) == (void*)&duck);
    CHECK(dynamic_cast<void*>(s) == (void*)&duck);
    Plane plane;
    f = &plane;
    CHECK(dynamic_cast<Swimmer*>(f) == 0);
    CHECK(dynamic_cast<Duck*>(f) == 0);
    CHECK(dynamic_cast<Plane*>(f) == &plane);
    CHECK(dynamic_cast<void*>(f) == (void*)&plane);

    // The same base twice: down from either copy to its own path, across is ambiguous.
    Bike bike;
    Part* wheel_part = static_cast<Wheel*>(&bike);
    Part* seat_part = static_cast<Seat*>(&bike);
    CHECK(wheel_part != seat_part);
    CHECK(dynamic_cast<Wheel*>(wheel_part) == static_cast<Wheel*>(&bike));
    CHECK(dynamic_cast<Seat*>(seat_part) == static_cast<Seat*>(&bike));
    CHECK(dynamic_cast<Bike*>(wheel_part) == &bike);
    CHECK(dynamic_cast<Bike*>(seat_part) == &bike);
    CHECK(dynamic_cast<Seat*>(wheel_part) == static_cast<Seat*>(&bike));
    CHECK(dynamic_cast<Wheel*>(seat_part) == static_cast<Wheel*>(&bike));
    CHECK(dynamic_cast<void*>(seat_part) == (void*)&bike);

    // References.
    Animal& ra = puppy;
    Dog& rd = dynamic_cast<Dog&>(ra);
    CHECK(&rd == &puppy);
    CHECK(dynamic_cast<Puppy&>(ra).age == 2);
    Flyer& rf = duck;
    CHECK(dynamic_cast<Duck&>(rf).feathers == 99);
    CHECK(&dynamic_cast<Swimmer&>(rf) == static_cast<Swimmer*>(&duck));

    // The result is usable as any pointer of its type.
    Animal* zoo[] = { &dog, &cat, &puppy, &animal };
    int dogs = 0;
    for (int i = 0; i < 4; i++) {
        Dog* d = dynamic_cast<Dog*>(zoo[i]);
        if (d)
            dogs += d->sound()[0] == 'w';
    }
    CHECK(dogs == 2);
    const Animal* ca = &cat;
    CHECK(dynamic_cast<const Cat*>(ca) == &cat);
    CHECK(dynamic_cast<const Dog*>(ca) == 0);

    printf("%s\n", failures ? "FAILED" : "ok");
    return 0;
}
