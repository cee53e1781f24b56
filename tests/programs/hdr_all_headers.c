/* Every header a program may include, each twice; the built-in functions
   are there without any. */
#include <assert.h>
#include <ctype.h>
#include <errno.h>
#include <float.h>
#include <inttypes.h>
#include <limits.h>
#include <locale.h>
#include <math.h>
#include <setjmp.h>
#include <signal.h>
#include <stdarg.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wchar.h>
#include <io.h>
#include <process.h>
#include <direct.h>
#include <malloc.h>
#include <conio.h>
#include <pthread.h>
#include <dlfcn.h>
#include <winsock2.h>
#include <windows.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/timeb.h>
#include <sys/utime.h>
#include <assert.h>
#include <ctype.h>
#include <errno.h>
#include <float.h>
#include <inttypes.h>
#include <limits.h>
#include <locale.h>
#include <math.h>
#include <setjmp.h>
#include <signal.h>
#include <stdarg.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wchar.h>
#include <io.h>
#include <process.h>
#include <direct.h>
#include <malloc.h>
#include <conio.h>
#include <pthread.h>
#include <dlfcn.h>
#include <winsock2.h>
#include <windows.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/timeb.h>
#include <sys/utime.h>

/* Succeeds mainly by compiling, since a header that cannot stand a second inclusion stops the
   build before main runs. What main prints then shows that macros and functions from several of
   the headers are still usable after the repeats. */
int main(void)
{
    /* One macro each from stdio.h (two), limits.h and errno.h; with a 32-bit int the third value
       is 2147483647. */
    printf("%d %d %d %d\n", EOF, SEEK_END, INT_MAX, ERANGE);
    /* isdigit promises only a nonzero result, so the comparison turns it into 1; toupper('q')
       prints as the code 81. */
    printf("%d %d %d\n", isdigit('7') != 0, toupper('q'), abs(-12));
    return 0;
}
