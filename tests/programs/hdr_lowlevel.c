/* The small Windows and POSIX headers: low-level files of <io.h>,
   directories of <direct.h>, the process id of <process.h>, block sizes
   of <malloc.h>, path pieces, number texts and the random sequence. */
#include <direct.h>
#include <io.h>
#include <malloc.h>
#include <process.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/stat.h>

/* Reports a failed condition and lets the run go on, so one run can show several failures. Main
   works through files, directories, paths, heap queries, number texts and random numbers in turn,
   printing only values that do not depend on the machine. The file and directory steps form
   chains: each one relies on the position, descriptor or current directory left by the one before. */
static void check(int ok, const char* what, int line)
{
    if (!ok)
        printf("FAIL line %d: %s\n", line, what);
}
#define CHECK(e) check((e) != 0, #e, __LINE__)

int main(void)
{
    const char* name = "hdr_lowlevel.tmp";
    /* A file left by an interrupted run is removed; failure is expected and ignored. */
    _unlink(name);
    int fd = _open(name, _O_CREAT | _O_WRONLY | _O_BINARY | _O_TRUNC, _S_IREAD | _S_IWRITE);
    CHECK(fd >= 0);
    CHECK(_write(fd, "0123456789", 10) == 10);
    CHECK(_lseek(fd, 0, SEEK_CUR) == 10);
    CHECK(_close(fd) == 0);
    CHECK(_access(name, 0) == 0);
    CHECK(_access("hdr_no_such_file.tmp", 0) == -1);
    fd = _open(name, _O_RDONLY | _O_BINARY);
    CHECK(fd >= 0);
    CHECK(_filelength(fd) == 10);
    char buf[16];
    CHECK(_lseek(fd, 4, SEEK_SET) == 4);
    int n = _read(fd, buf, 3);
    /* A failed read gives -1, so index 0 is used instead of writing before the buffer. */
    buf[n > 0 ? n : 0] = 0;
    /* Reading 3 bytes from offset 4 gives "456" and leaves the position at 7. */
    printf("%d [%s] %ld\n", n, buf, _tell(fd));
    CHECK(_eof(fd) == 0);
    CHECK(_lseek(fd, 0, SEEK_END) == 10);
    /* At the end of the file a read returns 0, not an error. */
    CHECK(_read(fd, buf, 3) == 0);
    CHECK(_isatty(fd) == 0);
    int copy = _dup(fd);
    CHECK(copy >= 0 && copy != fd);
    _close(copy);
    /* Both descriptors must be closed before the unlink, because Windows will not delete a file
       held open this way. */
    _close(fd);
    CHECK(_unlink(name) == 0);

    char cwd[260];
    CHECK(_getcwd(cwd, sizeof cwd) == cwd);
    CHECK(_mkdir("hdr_lowlevel_dir") == 0);
    CHECK(_chdir("hdr_lowlevel_dir") == 0);
    char inner[260];
    CHECK(_getcwd(inner, sizeof inner) != NULL);
    CHECK(strlen(inner) > strlen(cwd));
    /* The directory cannot be removed while it is the current one. */
    CHECK(_chdir("..") == 0);
    CHECK(_rmdir("hdr_lowlevel_dir") == 0);
    CHECK(_rmdir("hdr_lowlevel_dir") == -1);

    char drive[8], dir[260], file[260], ext[32];
    _splitpath("c:\\dir\\sub\\name.txt", drive, dir, file, ext);
    printf("%s|%s|%s|%s\n", drive, dir, file, ext);
    char path[260];
    /* The missing colon and dot are added, giving d:\top\base.c. */
    _makepath(path, "d", "\\top\\", "base", "c");
    printf("%s\n", path);
    CHECK(_getpid() > 0);
    void* block = malloc(100);
    CHECK(_msize(block) >= 100);
    free(block);
    CHECK(_heapchk() == _HEAPOK || _heapchk() == _HEAPEMPTY);
    char digits[40];
    /* The offsets keep the three texts apart, since printf reads them only after all the
       conversions; "ffffff01" and "11111111" need 9 bytes each. */
    printf("%s %s %s\n", _itoa(-255, digits, 16), _itoa(255, digits + 10, 2), _i64toa(-1234567890123LL, digits + 20, 10));
    printf("%d %ld %I64d\n", abs(-5), labs(-70000L), llabs(-5000000000LL));
    srand(7);
    int r1 = rand();
    int r2 = rand();
    srand(7);
    /* The && fixes the order of the two calls. */
    CHECK(rand() == r1 && rand() == r2);
    CHECK(r1 >= 0 && r1 <= RAND_MAX);
    printf("done\n");
    return 0;
}
