/* Pointers to const initialised with addresses that need code at start-up: elements of
   multi-dimensional const arrays, members of const structures, arrays of such pointers,
   pointers to them, at file scope, as static locals and as locals. */
#include "check.h"
#include <stdint.h>

struct S { int x[3]; short h; };
static const int32_t grid[2][4][4] = { { { 1, 2, 3, 4 }, { 5, 6, 7, 8 } }, { { 9 }, { 10, 11 } } };
static const struct S rows[2] = { { { 1, 2, 3 }, 4 }, { { 5, 6, 7 }, 8 } };
static const int32_t* g_cell = &grid[0][1][2];
const int32_t* const g_fixed = &grid[1][1][1];
static const int* g_member = &rows[1].x[2];
static const short* g_short = &rows[0].h;
static const int32_t* g_cells[3] = { &grid[0][0][3], &grid[1][0][0], &grid[0][1][0] };
static const int32_t* const* g_to_cell = &g_cell;
static int plain[3][3] = { { 1, 2, 3 }, { 4, 5, 6 } };
static const int* g_plain = &plain[1][1];
static volatile int vol[2][2] = { { 3, 4 } };
static volatile int* g_vol = &vol[0][1];

static int statics(void)
{
    static const int32_t* cell = &grid[1][1][0];
    static const int* const member = &rows[0].x[1];
    static const int32_t* const* to = &g_cells[1];
    return *cell * 100 + *member * 10 + **to;
}

int main(void)
{
    CHECK(*g_cell == 7);
    CHECK(*g_fixed == 11);
    CHECK(*g_member == 7);
    CHECK(*g_short == 4);
    CHECK(*g_cells[0] == 4 && *g_cells[1] == 9 && *g_cells[2] == 5);
    CHECK(**g_to_cell == 7);
    CHECK(*g_plain == 5);
    plain[1][1] = 50;
    CHECK(*g_plain == 50);
    CHECK(*g_vol == 4);
    CHECK(statics() == 10 * 100 + 2 * 10 + 9);
    {
        const uint8_t bytes[2][6] = { { 1, 2, 3, 4, 5, 6 } };
        const uint8_t* last = &bytes[0][5];
        const uint8_t** list[3] = { &last, &last, 0 };
        const int32_t* row = grid[1][1];
        CHECK(**list[1] == 6 && list[2] == 0);
        CHECK(row[1] == 11);
    }
    g_cell = &grid[1][0][0];
    CHECK(**g_to_cell == 9);
    printf("%d failures\n", failures);
    return 0;
}
