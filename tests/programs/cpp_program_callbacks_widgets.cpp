// An event system as users write it: callbacks kept in type-erased wrappers in containers of
// the program's own (lambdas with and without captures, functions), closures with state and
// closures returned by functions, generic lambdas, class hierarchies that inherit constructors.
#include <stdio.h>
#include <string.h>

// Builds an event bus and a small widget hierarchy on a home-made vector and a type-erased
// callable. Bus wraps each handler in a Callback, which owns a heap copy of the closure and
// reaches it through function pointers made for that closure's type. Vec stores those wrappers and
// copies them by assignment, so cloning and dropping closures correctly is what keeps ownership
// single. The widget part keeps raw pointers to objects on main's stack, which the vector does not
// own, and counts and sorts them through virtual calls.
template <class T> class Vec {
    T* data_;
    int size_, cap_;
public:
    Vec() : data_(0), size_(0), cap_(0) {}
    ~Vec() { delete[] data_; }
    // Pushing one element at a time gives the copy its own array; its capacity follows push's
    // growth, not the source's.
    Vec(const Vec& o) : data_(0), size_(0), cap_(0) { for (int i = 0; i < o.size_; i++) push(o.data_[i]); }
    void push(const T& v) {
        if (size_ == cap_) {
            int nc = cap_ ? cap_ * 2 : 4;
            // Default-constructs all nc slots, so T needs a default constructor and assignment.
            // For Callback the spare slots are empty wrappers.
            T* nd = new T[nc];
            for (int i = 0; i < size_; i++) nd[i] = data_[i];
            delete[] data_;
            data_ = nd;
            cap_ = nc;
        }
        data_[size_++] = v;
    }
    int size() const { return size_; }
    T& operator[](int i) { return data_[i]; }
    const T& operator[](int i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
};

// A type-erased callable: a heap copy of the closure and two thunks.
template <class R, class A> class Callback {
    // Owned heap copy of the callable, or null when the wrapper is empty.
    void* obj_;
    R (*call_)(void*, A);
    void (*drop_)(void*);
    void* (*clone_)(void*);
    // The one place that still knows F: each thunk casts the void* back to the type the
    // constructor stored.
    template <class F> struct Ops {
        static R call(void* o, A a) { return (*(F*)o)(a); }
        static void drop(void* o) { delete (F*)o; }
        static void* clone(void* o) { return new F(*(F*)o); }
    };
public:
    Callback() : obj_(0), call_(0), drop_(0), clone_(0) {}
    template <class F> Callback(F f) {
        obj_ = new F(f);
        call_ = &Ops<F>::call;
        drop_ = &Ops<F>::drop;
        clone_ = &Ops<F>::clone;
    }
    // Only the source's own thunk knows the closure's type, so it makes the clone. An empty source
    // gives an empty copy.
    Callback(const Callback& o) : obj_(o.obj_ ? o.clone_(o.obj_) : 0), call_(o.call_), drop_(o.drop_), clone_(o.clone_) {}
    Callback& operator=(const Callback& o) {
        if (this != &o) {
            // Must run before the thunks are replaced, since the old object needs the old drop_.
            // The self check above keeps it from destroying the object about to be cloned.
            if (obj_) drop_(obj_);
            obj_ = o.obj_ ? o.clone_(o.obj_) : 0;
            call_ = o.call_; drop_ = o.drop_; clone_ = o.clone_;
        }
        return *this;
    }
    ~Callback() { if (obj_) drop_(obj_); }
    explicit operator bool() const { return obj_ != 0; }
    // The wrapper must not be empty, as call_ is then null. Though const, a call can still change
    // a mutable closure's state behind obj_.
    R operator()(A a) const { return call_(obj_, a); }
};

struct Event {
    const char* name;
    int value;
};

class Bus {
    Vec<Callback<int, const Event&> > handlers_;
public:
    template <class F> void on(F f) { handlers_.push(Callback<int, const Event&>(f)); }
    int emit(const Event& e) {
        int total = 0;
        // The reference matters: a by-value h would clone the handler, and a counting closure
        // would start from the same number on each emit.
        for (auto& h : handlers_)
            total += h(e);
        return total;
    }
    int count() const { return handlers_.size(); }
};

class Widget {
protected:
    char name_[16];
    int x_, y_;
public:
    // strncpy adds no terminator when it fills all 15 characters, so the last byte is set by hand.
    Widget(const char* n, int x = 0, int y = 0) : x_(x), y_(y) { strncpy(name_, n, 15); name_[15] = 0; }
    virtual ~Widget() {}
    virtual const char* kind() const { return "widget"; }
    virtual int weight() const { return 1; }
    const char* name() const { return name_; }
    int x() const { return x_; }
};

class Button : public Widget {
public:
    using Widget::Widget;
    // The inherited constructors do not mention clicks, so this initialiser is what sets it to 0.
    int clicks = 0;
    const char* kind() const override { return "button"; }
    int weight() const override { return 2 + clicks; }
};

class Slider : public Widget {
    int lo_ = 0, hi_ = 100;
public:
    using Widget::Widget;
    // Four arguments pick this constructor. Slider("pan", 3) uses the inherited one and keeps the
    // range 0 to 100, so its weight is 100.
    Slider(const char* n, int lo, int hi, int x) : Widget(n, x), lo_(lo), hi_(hi) {}
    const char* kind() const override { return "slider"; }
    int weight() const override { return hi_ - lo_; }
};

class ToggleButton : public Button {
public:
    using Button::Button;
    bool on = false;
    const char* kind() const override { return on ? "toggle(on)" : "toggle(off)"; }
};

template <class T, class P> int count_if(Vec<T>& v, P pred) {
    int n = 0;
    for (auto& e : v)
        if (pred(e)) n++;
    return n;
}

template <class T, class F> void sort_by(Vec<T>& v, F less) {
    // Insertion sort: elements move only while strictly less, so equal ones keep their order.
    // cancel and mute both weigh 2 and stay in that order.
    for (int i = 1; i < v.size(); i++)
        for (int j = i; j > 0 && less(v[j], v[j - 1]); j--) {
            T t = v[j]; v[j] = v[j - 1]; v[j - 1] = t;
        }
}

static int negate(int v) { return -v; }

// A copy of any callable on the heap, called through a pointer cast to its own type.
template <class F> int call_copy(F f, int v) {
    // F may also be a plain function pointer, as with &negate; then the heap copy is just the
    // pointer.
    F* p = new F(f);
    void* erased = p;
    int r = (*(F*)erased)(v);
    delete p;
    return r;
}

auto make_counter(int start) {
    // mutable lets the closure advance its own captured start; each copy of the closure counts
    // separately.
    return [start]() mutable { return start++; };
}

auto make_scaler(int factor) {
    // The inner lambda captures both values by copy, so it stays valid after the outer call
    // returns.
    return [factor](int v) { return [factor, v](int w) { return factor * v + w; }; };
}

int main() {
    Bus bus;
    int seen = 0;
    bus.on([&seen](const Event& e) { seen++; return e.value; });
    bus.on([](const Event& e) { return (int)strlen(e.name); });
    int bonus = 100;
    bus.on([bonus](const Event& e) { return e.value > 5 ? bonus : 0; });
    auto tally = make_counter(10);
    // The handler holds a copy of tally and returns 10, 11, 12 over the three events.
    bus.on([tally](const Event&) mutable { return tally(); });
    printf("handlers %d\n", bus.count());
    // The handler sums are 3+5+0+10 = 18, 7+4+100+11 = 122 and 1+7+0+12 = 20.
    Event evs[3] = { {"click", 3}, {"drag", 7}, {"release", 1} };
    for (int i = 0; i < 3; i++)
        printf("emit %s -> %d\n", evs[i].name, bus.emit(evs[i]));
    printf("seen %d\n", seen);

    Button ok("ok", 10, 20);
    Button cancel("cancel");
    Slider vol("volume", 0, 11, 5);
    Slider pan("pan", 3);
    ToggleButton mute("mute", 1, 2);
    mute.on = true;
    ok.clicks = 4;
    Vec<Widget*> ws;
    ws.push(&ok); ws.push(&cancel); ws.push(&vol); ws.push(&pan); ws.push(&mute);
    for (auto* w : ws)
        printf("%-8s %-12s x=%d weight=%d\n", w->name(), w->kind(), w->x(), w->weight());
    int heavy = count_if(ws, [](Widget* w) { return w->weight() > 3; });
    int limit = 5;
    int near = count_if(ws, [limit](Widget* w) { return w->x() <= limit; });
    printf("heavy %d near %d\n", heavy, near);
    sort_by(ws, [](Widget* a, Widget* b) { return a->weight() < b->weight(); });
    for (auto* w : ws) printf("%s ", w->name());
    printf("\n");

    Vec<Callback<int, int> > ops;
    for (int k = 1; k <= 3; k++)
        ops.push(Callback<int, int>([k](int v) { return v * k; }));
    auto sc = make_scaler(3);
    ops.push(Callback<int, int>(sc(4)));
    Vec<Callback<int, int> > copy = ops;
    int acc = 0;
    // The first three give 2, 4 and 6, and the scaler gives 3*4+2 = 14, so acc is 26.
    for (int i = 0; i < copy.size(); i++) acc += copy[i](2);
    printf("ops %d %d\n", copy.size(), acc);
    auto twice = [](auto f, int v) { return f(f(v)); };
    printf("twice %d %d\n", twice(ops[2], 5), twice([](int v) { return v - 1; }, 5));
    printf("copies %d %d %d\n", call_copy(&negate, 4), call_copy([](int v) { return v * v; }, 6),
           call_copy([bonus](int v) { return v + bonus; }, 1));
    return 0;
}
