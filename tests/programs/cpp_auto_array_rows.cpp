// auto references bound to arrays and to their rows: range loops over the rows of
// two- and three-dimensional arrays, sizes and decltype through such references,
// templates deducing the bound from a row, arrays of arrays decaying by auto, and auto
// taking the address of an array or of a row.
#include <stdio.h>

typedef int Row[3];
struct Cell { short tag; double w; };

template <class T, int N> int count_of(T (&)[N]) { return N; }
template <class T, int N> T sum_of(const T (&a)[N])
{
    T s = 0;
    for (int i = 0; i < N; i++)
        s += a[i];
    return s;
}
template <class T, int R, int C> int cells(T (&)[R][C]) { return R * 100 + C; }

// A reference to an array returned and stored as a pointer to its element.
static int* first_of(int (&a)[4]) { return a; }
static const int* middle_of(const int (&a)[3])
{
    const int* p = a;
    return p + 1;
}

static void print_row(const char* label, const int* p, int n)
{
    printf("%s:", label);
    for (int i = 0; i < n; i++)
        printf(" %d", p[i]);
    printf("\n");
}

int main()
{
    int grid[2][3] = {{1, 2, 3}, {4, 5, 6}};
    int line[4] = {7, 8, 9, 10};

    // Bound to whole arrays and to rows, by auto&, const auto& and auto&&.
    auto& r = line;
    r[1] = 80;
    printf("line %d size %d count %d\n", line[1], (int)sizeof(r), (int)(sizeof r / sizeof r[0]));
    const auto& cr = grid;
    printf("grid %d size %d row %d\n", cr[1][2], (int)sizeof(cr), (int)sizeof(cr[0]));
    auto&& rr = grid[1];
    rr[0] = 40;
    printf("row %d size %d count %d\n", grid[1][0], (int)sizeof(rr), count_of(rr));
    auto& cells_ref = grid;
    printf("cells %d %d\n", cells(cells_ref), cells(grid));
    printf("direct rows %d %d %d\n", count_of(grid[1]), sum_of(grid[0]), count_of(cells_ref[0]));

    // Range loops over rows.
    for (auto& row : grid) {
        for (int v : row)
            printf(" %d", v);
        printf(" | size %d count %d sum %d\n", (int)sizeof(row), count_of(row), sum_of(row));
    }
    for (const auto& row : grid)
        for (auto& v : row)
            printf("%d;", v);
    printf("\n");
    for (auto&& row : grid)
        row[2] *= 10;
    for (auto& row : grid)
        for (auto& v : row)
            v += 1;
    print_row("grid0", grid[0], 3);
    print_row("grid1", grid[1], 3);

    // decltype of arrays and of references to them.
    auto& g1 = grid[1];
    decltype(g1) g2 = grid[0];
    g2[1] = 22;
    decltype(line) copy = {1, 2, 3, 4};
    decltype(grid[0]) g3 = grid[1];
    printf("decltype %d %d %d %d %d %d\n", (int)sizeof(decltype(g1)), grid[0][1], (int)sizeof copy, copy[3],
           (int)sizeof(g3), g3[2]);

    // Three dimensions: planes, then rows.
    int cube[2][2][2] = {{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}};
    int total = 0, rows = 0;
    for (auto& plane : cube) {
        for (auto& row : plane) {
            for (int v : row)
                total += v;
            rows += count_of(row);
        }
    }
    printf("cube %d %d %d %d\n", total, rows, (int)sizeof(cube[0]), cells(cube[1]));
    auto& plane = cube[1];
    auto first = &plane[0];
    printf("plane %d %d\n", (int)sizeof(*first), (*first)[1]);

    // Arrays of arrays decay by auto to a pointer to their first row.
    auto p = grid;
    auto q = plane;
    auto* s = cube;
    printf("decay %d %d %d %d %d %d\n", (int)sizeof(*p), p[1][2], (int)sizeof(*q), q[1][0], (int)sizeof(*s),
           s[1][1][1]);
    p++;
    printf("stepped %d\n", (*p)[0]);
    auto* pl = &line;
    auto pg = &grid;
    auto* pr = &grid[1];
    printf("element pointers %d %d\n", *first_of(line), *middle_of(grid[1]));
    printf("addresses %d %d %d %d %d %d\n", (int)sizeof *pl, (*pl)[3], (int)sizeof *pg, (*pg)[1][2], (int)sizeof *pr,
           (*pr)[0]);

    // A typedef'd row, and rows of structures.
    Row& typed = grid[0];
    auto& again = typed;
    printf("typed %d %d\n", again[2], count_of(again));
    Cell table[2][2] = {{{1, 0.5}, {2, 1.5}}, {{3, 2.5}, {4, 3.5}}};
    double weight = 0;
    int tags = 0;
    for (auto& row : table) {
        for (auto& c : row) {
            weight += c.w;
            tags = tags * 10 + c.tag;
        }
        row[0].tag = 9;
    }
    printf("cells %g %d %d %d %d\n", weight, tags, table[0][0].tag, table[1][0].tag, (int)sizeof(table[0]) / (int)sizeof(Cell));
    return 0;
}
