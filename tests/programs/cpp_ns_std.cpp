/* The C library through the C++ headers: each name in std as well as at file scope. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include "check.h"

using std::strlen;

int main(void)
{
    std::size_t n = std::strlen("four");
    CHECK(n == 4);
    CHECK(strlen("abc") == 3);
    CHECK(std::strcmp("a", "b") < 0);
    char buffer[32];
    // Writes "7-x" and its terminator, four of the 32 bytes.
    std::sprintf(buffer, "%d-%s", 7, "x");
    CHECK(std::strcmp(buffer, "7-x") == 0);
    CHECK(std::abs(-5) == 5);
    CHECK(std::atoi("42") == 42);
    CHECK(std::toupper('q') == 'Q');
    CHECK(std::isdigit('7') != 0);
    CHECK(std::sqrt(16.0) == 4.0);
    CHECK(std::floor(2.5) == 2.0);
    std::int32_t i = -3;
    std::uint8_t u = 250;
    // Both operands are promoted to int before the addition, so -3 + 250 is 247 and nothing wraps
    // at 8 bits.
    CHECK(i + u == 247);
    // Only the addresses count here: 5 - 1 elements, whatever the bytes after the text hold.
    std::ptrdiff_t d = &buffer[5] - &buffer[1];
    CHECK(d == 4);
    void* p = std::malloc(16);
    std::memset(p, 1, 16);
    // Index 15 is the last byte that memset filled; a void* has to be cast before it can be
    // indexed.
    CHECK(((unsigned char*)p)[15] == 1);
    std::free(p);
    std::printf("%s %d\n", buffer, (int)n);
    printf("%d failures\n", failures);
    return 0;
}
