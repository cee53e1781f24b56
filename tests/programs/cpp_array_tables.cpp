// Tables of records over fixed arrays, as a user writes them: a class template over an array
// of records searched with a lambda, arrays passed to templates that deduce their bounds and
// element types, flattening, three-dimensional range loops.
#include <stdio.h>
#include <string.h>

typedef char Name[12];

// The parameter has no name because only its type matters: N is deduced from it.
template <class T, int N> constexpr int length(const T (&)[N]) { return N; }

template <class T, int N> struct Table {
    T rows[N];
    int used = 0;
    // Hands out the next unused slot, or null once all N are taken. The caller fills in the
    // record.
    T* add() { return used < N ? &rows[used++] : nullptr; }
    // Walks all N rows but compares the index with used first, so pred is not called on slots that
    // were never filled. Returns null when nothing matches.
    template <class P> T* find_if(P pred) { for (auto& r : rows) if (&r - rows < used && pred(r)) return &r; return nullptr; }
};

struct Person {
    Name name;
    int scores[3];
    int total() const { int t = 0; for (int s : scores) t += s; return t; }
};

// Both arrays must share the bound N. Entries of out from count onwards are left as they were.
template <int N> void names_of(const Person (&ps)[N], int count, const char* (&out)[N])
{
    for (int i = 0; i < count; i++)
        out[i] = ps[i].name;
}

// N and M come from the input, and the output must have exactly N * M elements, such as 12 for a 3
// by 4 array.
template <class T, int N, int M> void flatten(const T (&in)[N][M], T (&out)[N * M])
{
    int k = 0;
    for (auto& row : in)
        for (auto v : row)
            out[k++] = v;
}

// Packs element size and bound into one number: five 8-byte doubles give 805.
template <class T, int N> int bytes_of(T (&)[N]) { return (int)sizeof(T) * 100 + N; }

int main()
{
    Table<Person, 4> t;
    const char* who[] = {"ann", "bob", "cy"};
    int base = 10;
    for (const char* w : who) {
        Person* p = t.add();
        strcpy(p->name, w);
        // base carries on across people, so bob receives 13, 14 and 15, a total of 42.
        for (auto& s : p->scores)
            s = base++;
    }
    Person* bob = t.find_if([](const Person& p) { return strcmp(p.name, "bob") == 0; });
    printf("bob %d %d %d\n", bob ? bob->total() : -1, length(bob->name), length(t.rows));
    // The empty braces null all four pointers. Three people are stored, so names[3] stays null and
    // is printed as a pointer.
    const char* names[4] = {};
    names_of(t.rows, t.used, names);
    printf("names %s %s %s %p\n", names[0], names[1], names[2], (void*)names[3]);

    int m[3][4];
    int v = 0;
    for (auto& row : m)
        for (auto& x : row)
            x = v++;
    int flat[12];
    flatten(m, flat);
    printf("flat %d %d %d\n", flat[0], flat[5], flat[11]);
    double cube[2][3][5];
    printf("bounds %d %d %d\n", length(m[0]), length(m[2]), bytes_of(cube[1][2]));
    auto& last = m[2];
    // last is a reference, so decltype(last) is one too. again therefore aliases m[2], and the -1
    // shows up in m[2][0].
    decltype(last) again = last;
    again[0] = -1;
    printf("last %d %d\n", m[2][0], length(again));
    const auto& names_ref = who;
    printf("who %d %s\n", length(names_ref), names_ref[2]);
    char grid[2][3][4];
    memset(grid, '.', sizeof grid);
    // Ends each four-character line with a terminator, which the %s output below relies on.
    for (auto& plane : grid)
        for (auto& line : plane)
            line[3] = 0;
    grid[1][2][0] = '#';
    for (const auto& plane : grid) {
        for (const auto& line : plane)
            printf("%s ", line);
        printf("/ ");
    }
    printf("\n");
    return 0;
}
