/* errno after failing calls: files that are not there, numbers out of
   range, math out of its domain; success leaves errno alone. */
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(void)
{
    errno = 0;
    FILE* f = fopen("hdr_no_such_dir/no_such_file.txt", "r");
    printf("%d %d\n", f == NULL, errno);
    errno = 0;
    printf("%d %d\n", remove("hdr_no_such_file.txt"), errno);
    errno = 0;
    printf("%d %d\n", rename("hdr_no_such_file.txt", "x.txt"), errno);
    errno = 0;
    strtol("123456789012345", NULL, 10);
    printf("%d\n", errno);
    errno = 0;
    strtoul("99999999999", NULL, 10);
    printf("%d\n", errno);
    errno = 0;
    strtod("1e999", NULL);
    printf("%d\n", errno);
    errno = 0;
    double r = sqrt(-1.0);
    printf("%d %d\n", isnan(r) != 0, errno);
    errno = 0;
    log(-1.0);
    printf("%d\n", errno);
    errno = 0;
    exp(1000.0);
    printf("%d\n", errno);
    errno = 12345;
    strtol("42", NULL, 10);
    printf("%d\n", errno);
    errno = 0;
    perror("perror text");
    printf("%s|", strerror(ENOENT));
    printf("%s\n", strerror(ERANGE));
    printf("done\n");
    return 0;
}
