/* The C locale's number format, and signals raised and caught. */
#include <locale.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

/* Holds the number of the last signal handled, which main reads after each raise to see whether
   the handler ran. */
static volatile sig_atomic_t caught;

static void on_signal(int sig)
{
    caught = sig;
}

int main(void)
{
    /* A NULL locale only asks for the current name and changes nothing. */
    char* name = setlocale(LC_ALL, NULL);
    printf("%s\n", name ? name : "(null)");
    name = setlocale(LC_NUMERIC, "C");
    printf("%s\n", name ? name : "(null)");
    struct lconv* lc = localeconv();
    /* Either value marks the digit count as unspecified, depending on whether char is signed. */
    printf("[%s] [%s] %d\n", lc->decimal_point, lc->thousands_sep, lc->frac_digits == 127 || lc->frac_digits == -1);
    void (*old)(int) = signal(SIGINT, on_signal);
    printf("%d\n", old == SIG_DFL);
    int r = raise(SIGINT);
    printf("%d %d\n", r, (int)caught);
    signal(SIGTERM, on_signal);
    raise(SIGTERM);
    printf("%d\n", (int)caught);
    signal(SIGINT, SIG_IGN);
    /* Cleared first, so a 0 afterwards proves that the ignored signal did not reach the handler. */
    caught = 0;
    raise(SIGINT);
    printf("%d\n", (int)caught);
    printf("%d\n", signal(12345, on_signal) == SIG_ERR);
    printf("done\n");
    return 0;
}
