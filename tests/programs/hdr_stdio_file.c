/* Files: write, read back, seek and tell, lines, characters pushed back,
   end of file, removal and renaming. */
#include <stdio.h>
#include <string.h>

/* Exercises one temporary file through successive opens: it is written, read back, repositioned,
   appended to, counted and finally renamed. CHECK wraps the I/O calls themselves, so the checks do
   the work and their order fixes the file position that later lines rely on. A failed check prints
   a line and the run goes on; main still returns 0, so the printed text carries the verdict. */
static void check(int ok, const char* what, int line)
{
    if (!ok)
        printf("FAIL line %d: %s\n", line, what);
}
#define CHECK(e) check((e) != 0, #e, __LINE__)

int main(void)
{
    const char* name = "hdr_stdio_file.tmp";
    const char* other = "hdr_stdio_file2.tmp";
    /* Leftovers of an earlier run would break the rename below; the results go unchecked because
       the files are normally absent. */
    remove(name);
    remove(other);
    FILE* f = fopen(name, "wb");
    CHECK(f != NULL);
    CHECK(fputs("first line\n", f) >= 0);
    CHECK(fprintf(f, "%d %s\n", 42, "second") == 10);
    CHECK(fputc('Z', f) == 'Z');
    char block[10];
    int i;
    for (i = 0; i < 10; i++)
        block[i] = (char)('0' + i);
    CHECK(fwrite(block, 1, 10, f) == 10);
    /* 11 + 10 + 1 + 10 bytes; binary mode keeps each newline one byte. */
    CHECK(ftell(f) == 32);
    CHECK(fclose(f) == 0);

    f = fopen(name, "rb");
    CHECK(f != NULL);
    char line[64];
    CHECK(fgets(line, sizeof line, f) == line);
    printf("[%s]", line);
    int v = 0;
    char word[16];
    CHECK(fscanf(f, "%d %15s", &v, word) == 2);
    printf("%d %s\n", v, word);
    /* %15s stops at the newline and leaves it in the stream. */
    CHECK(fgetc(f) == '\n');
    CHECK(fgetc(f) == 'Z');
    /* Pushes back a character other than the one read; the file itself still holds Z. */
    CHECK(ungetc('Y', f) == 'Y');
    CHECK(fgetc(f) == 'Y');
    char back[10];
    CHECK(fread(back, 1, 10, f) == 10);
    CHECK(memcmp(back, block, 10) == 0);
    CHECK(fgetc(f) == EOF);
    CHECK(feof(f) != 0);
    CHECK(ferror(f) == 0);
    clearerr(f);
    CHECK(feof(f) == 0);

    CHECK(fseek(f, 0, SEEK_END) == 0);
    printf("size %ld\n", ftell(f));
    /* Offset 28 holds '6'; reading it moves to 29, two further is 31 with '9', and offset 6 holds
       the 'l' of "line". */
    CHECK(fseek(f, -4, SEEK_END) == 0);
    printf("%c", fgetc(f));
    CHECK(fseek(f, 2, SEEK_CUR) == 0);
    printf("%c", fgetc(f));
    CHECK(fseek(f, 6, SEEK_SET) == 0);
    printf("%c\n", fgetc(f));
    rewind(f);
    CHECK(ftell(f) == 0);
    fpos_t pos;
    CHECK(fgets(line, sizeof line, f) != NULL);
    CHECK(fgetpos(f, &pos) == 0);
    CHECK(fgets(line, sizeof line, f) != NULL);
    printf("[%s]", line);
    CHECK(fsetpos(f, &pos) == 0);
    CHECK(fgets(line, sizeof line, f) != NULL);
    printf("[%s]", line);
    CHECK(fclose(f) == 0);

    /* Appending, then reading the whole file. */
    f = fopen(name, "ab");
    fputs("tail", f);
    fclose(f);
    f = fopen(name, "rb");
    int count = 0;
    while (fgetc(f) != EOF)
        count++;
    /* 32 bytes plus the 4 of "tail" gives 36. */
    printf("%d bytes\n", count);
    fclose(f);

    CHECK(rename(name, other) == 0);
    CHECK(fopen(name, "rb") == NULL);
    f = fopen(other, "r");
    CHECK(f != NULL);
    fclose(f);
    CHECK(remove(other) == 0);
    CHECK(remove(other) != 0);

    f = tmpfile();
    CHECK(f != NULL);
    fprintf(f, "temporary %d", 5);
    rewind(f);
    CHECK(fgets(line, sizeof line, f) != NULL);
    printf("%s\n", line);
    fclose(f);

    fprintf(stdout, "to stdout %d\n", 1);
    fflush(stdout);
    printf("done\n");
    return 0;
}
