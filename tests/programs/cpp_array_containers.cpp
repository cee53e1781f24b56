// A small spreadsheet of fixed-size arrays, written as a user writes it: containers of its
// own over arrays, range loops over rows, templates over arrays and their bounds, results
// that refer to a row, decltype of an array member.
#include <stdio.h>
#include <string.h>

template <class T, int N> struct FixedVec {
    T data[N];
    // Number of slots in use; elements from this index on hold no pushed value.
    int count;
    FixedVec() : count(0) {}
    // Returns false and changes nothing once all N slots are taken.
    bool push(const T& v) { if (count == N) return false; data[count++] = v; return true; }
    T* begin() { return data; }
    // Ends at count and not at N, so range loops see pushed elements only.
    T* end() { return data + count; }
    const T* begin() const { return data; }
    const T* end() const { return data + count; }
    T& operator[](int i) { return data[i]; }
    const T& operator[](int i) const { return data[i]; }
    int size() const { return count; }
    static int capacity() { return N; }
};

template <class T, int R, int C> struct Grid {
    T cells[R][C];
    void fill(const T& v) { for (auto& row : cells) for (auto& c : row) c = v; }
    T& at(int r, int c) { return cells[r][c]; }
    // T() supplies a zero start for arithmetic types; the sum is also of type T.
    T row_sum(int r) const { T s = T(); for (const auto& c : cells[r]) s += c; return s; }
    T col_sum(int c) const { T s = T(); for (auto& row : cells) s += row[c]; return s; }
    int rows() const { return R; }
    int cols() const { return C; }
    // Returns a reference to the row with its bound C intact, so callers can write to the grid and
    // still pass the row to templates that deduce a length.
    auto row(int r) -> T (&)[C] { return cells[r]; }
};

template <class T, int N> T max_of(const T (&a)[N])
{
    // Starting from the first element, not from zero, gives the right answer for all-negative
    // arrays too.
    T m = a[0];
    for (const T& v : a)
        if (v > m)
            m = v;
    return m;
}

// Swaps inwards from both ends and leaves the middle element of an odd length alone. For N = 4 it
// swaps 0 with 3, then 1 with 2.
template <class T, int N> void reverse(T (&a)[N])
{
    for (int i = 0, j = N - 1; i < j; i++, j--) {
        T t = a[i];
        a[i] = a[j];
        a[j] = t;
    }
}

// The bounds of dst are those of src exchanged, so a destination of the wrong shape fails to
// compile.
template <class T, int R, int C> void transpose_into(const T (&src)[R][C], T (&dst)[C][R])
{
    for (int r = 0; r < R; r++)
        for (int c = 0; c < C; c++)
            dst[c][r] = src[r][c];
}

template <class Container> int total(const Container& c)
{
    int t = 0;
    for (const auto& v : c)
        t += v;
    return t;
}

struct Label {
    char text[8];
    int width;
};

// Visits all N labels, used or not, so every text must hold a terminated string before the call.
template <int N> int longest(const Label (&labels)[N])
{
    int best = 0;
    for (auto& l : labels) {
        int n = (int)strlen(l.text);
        if (n > best)
            best = n;
    }
    return best;
}

static int table[2][3] = {{1, 2, 3}, {4, 5, 6}};
static auto table_row(int r) -> int (&)[3] { return table[r]; }
// Subscripting yields an lvalue, so decltype gives int (&)[3] and the caller receives the row
// itself, not a copy.
static auto first_row() -> decltype(table[0]) { return table[0]; }

static void print_grid(const char* name, const int (*rows)[4], int n)
{
    printf("%s:\n", name);
    for (int r = 0; r < n; r++) {
        for (int c = 0; c < 4; c++)
            printf(" %3d", rows[r][c]);
        printf("\n");
    }
}

int main()
{
    Grid<int, 3, 4> g;
    g.fill(1);
    int k = 0;
    // Fills the cells with 0, 2, 4 up to 22, so the row sums are 12, 44 and 76, and columns 0 and
    // 3 sum to 24 and 42.
    for (auto& row : g.cells)
        for (auto& c : row)
            c = k++ * 2;
    print_grid("grid", g.cells, g.rows());
    printf("row sums %d %d %d, col sums %d %d\n", g.row_sum(0), g.row_sum(1), g.row_sum(2), g.col_sum(0), g.col_sum(3));
    auto& second = g.row(1);
    // second refers to row 1 inside g, so the grid itself now holds 14 12 10 8 there, and the
    // transpose below picks that up.
    reverse(second);
    printf("reversed row: %d %d %d %d max %d\n", second[0], second[1], second[2], second[3], max_of(second));
    int tr[4][3];
    transpose_into(g.cells, tr);
    for (auto& row : tr)
        printf("[%d %d %d]", row[0], row[1], row[2]);
    printf("\n");
    // decltype of a plain member access gives the declared type int[3][4], not a reference, so
    // copy has storage of its own.
    decltype(g.cells) copy;
    memcpy(copy, g.cells, sizeof copy);
    printf("copy %d %d size %d\n", copy[2][3], max_of(copy[0]), (int)sizeof copy);

    FixedVec<int, 5> v;
    // The squares 1 to 25 fill the five slots and total 55; the pushes for 6 and 7 are refused and
    // reported.
    for (int i = 1; i <= 7; i++)
        if (!v.push(i * i))
            printf("full at %d\n", i);
    printf("vec total %d size %d cap %d\n", total(v), v.size(), FixedVec<int, 5>::capacity());

    FixedVec<Label, 3> labels;
    Label a = {"alpha", 5}, b = {"be", 2}, c = {"gamma!", 6};
    labels.push(a);
    labels.push(b);
    labels.push(c);
    int widths = 0;
    for (const auto& l : labels)
        widths += l.width;
    // All three slots were pushed, so passing the whole data array is valid. The widths add to 13
    // and the longest text has 6 characters.
    printf("labels %d longest %d\n", widths, longest(labels.data));

    double weights[2][3] = {{0.5, 1.5, 2.0}, {3.0, 0.25, 0.25}};
    double sum = 0;
    for (const auto& row : weights)
        sum += max_of(row);
    printf("weights %g\n", sum);

    Grid<double, 2, 2> dg;
    dg.fill(0.5);
    dg.at(1, 1) = 4;
    printf("dgrid %g %g\n", dg.row_sum(1), dg.col_sum(0));
    // Assigning through the returned references changes table itself: table[1][2] becomes 60 and
    // table[0][0] becomes 10.
    table_row(1)[2] = 60;
    first_row()[0] = 10;
    auto& tr1 = table_row(1);
    printf("table %d %d %d %d %d\n", table[1][2], table[0][0], (int)sizeof(table_row(0)), (int)sizeof tr1,
           max_of(first_row()));
    return 0;
}
