/* File status through stat and _stat64, and the quotient records of div,
   ldiv, lldiv and imaxdiv. */
#include <inttypes.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>

/* Prints only failed conditions. Main creates a 10-byte file, queries it by name and removes it,
   then checks quotient and remainder pairs with mixed signs. */
static void check(int ok, const char* what, int line)
{
    if (!ok)
        printf("FAIL line %d: %s\n", line, what);
}
#define CHECK(e) check((e) != 0, #e, __LINE__)

int main(void)
{
    const char* name = "hdr_stat_div.tmp";
    _unlink(name);
    int fd = _open(name, _O_CREAT | _O_WRONLY | _O_BINARY | _O_TRUNC, _S_IREAD | _S_IWRITE);
    CHECK(fd >= 0 && _write(fd, "0123456789", 10) == 10);
    _close(fd);
    struct stat st;
    /* The mode also holds permission bits, so the mask isolates the file type. */
    CHECK(stat(name, &st) == 0 && st.st_size == 10 && (st.st_mode & S_IFMT) == S_IFREG);
    struct _stat64 st64;
    CHECK(_stat64(name, &st64) == 0 && st64.st_size == 10 && st64.st_mtime > 1600000000);
    CHECK(stat("hdr_no_such_file.tmp", &st) == -1);
    CHECK(_unlink(name) == 0);
    /* Division truncates toward zero and the remainder takes the dividend's sign: -3 and -2. */
    ldiv_t q = ldiv(-17, 5);
    printf("%ld %ld\n", q.quot, q.rem);
    /* The dividend exceeds 32 bits, giving 1000000000 and 1. */
    lldiv_t lq = lldiv(10000000001LL, 10);
    imaxdiv_t iq = imaxdiv(-7, 2);
    CHECK(iq.quot == -3 && iq.rem == -1);
    printf("%I64d %I64d\n", lq.quot, lq.rem);
    /* Here the remainder is positive: -3 * -5 + 2 = 17. */
    div_t d = div(17, -5);
    printf("%d %d\n", d.quot, d.rem);
    printf("done\n");
    return 0;
}
