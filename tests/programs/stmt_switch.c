#include <stdio.h>

/* Each case set with and without default; the result names the label taken. */
int s123(int x) { switch (x) { case 1: return 10; case 2: return 20; case 3: return 30; } return -7; }
int s123d(int x) { switch (x) { case 1: return 10; default: return 99; case 2: return 20; case 3: return 30; } }
int s012(int x) { switch (x) { case 0: return 10; case 1: return 11; case 2: return 12; } return -7; }
int s012d(int x) { switch (x) { default: return 99; case 0: return 10; case 1: return 11; case 2: return 12; } }
int s1220(int x) { switch (x) { case 1: return 1; case 2: return 2; case 20: return 20; } return -7; }
int s1220d(int x) { switch (x) { case 1: return 1; case 2: return 2; case 20: return 20; default: return 99; } }
int s1515(int x) { switch (x) { case 1: return 1; case 5: return 5; case 15: return 15; } return -7; }
int s1515d(int x) { switch (x) { case 15: return 15; case 5: return 5; default: return 99; case 1: return 1; } }
int sm101(int x) { switch (x) { case -1: return 31; case 0: return 32; case 1: return 33; } return -7; }
int sm101d(int x) { switch (x) { case -1: return 31; case 0: return 32; default: return 99; case 1: return 33; } }

/* Fall-through, break, and a value kept through the cases. */
int fall(int x)
{
    int r = 0;
    switch (x) {
    case 0: r += 1;
    case 1: r += 10;
    case 2: r += 100; break;
    case 3: r += 1000;
    default: r += 10000;
    case 4: r += 100000;
    }
    return r;
}

/* A dense run plus sparse values, and a nested switch inside a case. */
int mixed(int x, int y)
{
    int r = 0;
    switch (x) {
    case 100: r = 1; break;
    case 3: case 4: case 5: case 6: case 8:
        switch (y) {
        case 1: r = 40 + x; break;
        case 2: r = 50 + x; break;
        case 3: r = 60 + x; break;
        default: r = 70 + x;
        }
        break;
    case -50: r = 2; break;
    case 1000000: r = 3; break;
    default: r = -1;
    }
    return r;
}

/* continue inside a switch inside a loop goes to the loop. */
int loop_switch(int n)
{
    int i, sum = 0;
    for (i = 0; i < n; i++) {
        switch (i % 4) {
        case 0: continue;
        case 1: sum += 1; break;
        case 2: sum += 10; continue;
        default: sum += 100;
        }
        sum += 1000;
    }
    return sum;
}

int on_char(char c)
{
    switch (c) {
    case 'a': return 1;
    case 'b': return 2;
    case 'c': return 3;
    case 'z': return 26;
    case -5: return -5;
    }
    return 0;
}

int on_long(long long v)
{
    switch (v) {
    case 0x100000000LL: return 1;
    case 0x100000001LL: return 2;
    case 0x100000002LL: return 3;
    case -1: return 4;
    case 0xFFFFFFFFLL: return 5;
    case 7: return 6;
    }
    return 0;
}

int on_unsigned(unsigned u)
{
    switch (u) {
    case 0xFFFFFFFFu: return 1;
    case 0x80000000u: return 2;
    case 1: return 3;
    }
    return 0;
}

int goto_in_switch(int x)
{
    int r = 0;
    switch (x) {
    case 1:
        r = 5;
        goto out;
    case 2:
        r = 7;
    out:
        r += 100;
        break;
    }
    return r;
}

/* Case values from enumeration constants, characters, sizeof and folded operators. */
enum Color { RED, GREEN = 5, BLUE };

int on_enum(enum Color c)
{
    switch (c) {
    case RED: return 1;
    case GREEN: return 2;
    case BLUE: return 3;
    case GREEN + 10: return 4;
    case 'x': return 5;
    case sizeof(int) * 100: return 6;
    }
    return 0;
}

/* Many variables live across the indexed jump, in a loop, with a floating selector part. */
long long live_across(int n, double d)
{
    long long a = 1, b = 2, c = 3, e = 5, g = 7, h = 11;
    int i;
    for (i = 0; i < n; i++) {
        long long t = a * 3 + b;
        switch ((i * 7 + (int)d) % 9) {
        case 0: a += t; break;
        case 1: b ^= a + c; break;
        case 2: c = c * 2 + e; break;
        case 3: e -= g; break;
        case 5: g += h * a; break;
        case 6: h = t - g; break;
        case 8: a = b + c + e + g + h; break;
        default: d += 0.5;
        }
    }
    return a + b * 3 + c * 5 + e * 7 + g * 11 + h * 13 + (long long)d;
}

/* continue from a switch in a do-while, a switch in a for in a switch, a goto out of both. */
int do_switch_for(int n)
{
    int r = 0, i = 0;
    do {
        i++;
        switch (i % 5) {
        case 0: continue;
        case 1:
            for (int k = 0; k < 3; k++) {
                switch (k) {
                case 1: r += 7; break;
                case 2: goto next;
                default: r += 1;
                }
                r += 100;
            }
            break;
        case 3: r -= 2;
        }
        r += 1000;
    next:
        r++;
    } while (i < n && r < 100000);
    return r;
}

/* Gotos out of a switch body, back before it, and into it from outside. */
int goto_across(int x)
{
    int r = 0, rounds = 0;
top:
    rounds++;
    if (x == 9)
        goto inside;
    switch (x) {
    case 1:
        r += 1;
        x = 2;
        goto top;
    case 2:
        r += 10;
        goto out;
    inside:
        r += 500;
        x = 0;
        break;
    default:
        r += 1000;
    }
    if (x == 0 && rounds < 3)
        goto top;
out:
    return r * 10 + rounds;
}

/* A loop inside a case: its break leaves the loop, the next break the switch. */
int loop_in_case(int x)
{
    int r = 0, i;
    switch (x) {
    case 1:
        for (i = 0; i < 10; i++) {
            if (i == 4)
                break;
            r += i;
        }
        r += 100;
        break;
    case 2:
        while (1) {
            r++;
            if (r > 6)
                break;
        }
    default:
        r += 1000;
    }
    return r;
}

/* A switch as the body of an if with an else, and a switch whose body is one statement. */
int bodies(int x)
{
    int r = -1;
    if (x > 0)
        switch (x) {
        case 1: r = 11; break;
        case 2: r = 22; break;
        }
    else
        r = 0;
    switch (x)
        case 3: r = 33;
    return r;
}

/* Case labels inside a loop inside the switch body. */
int duff(int count)
{
    int copied = 0;
    int n = (count + 3) / 4;
    if (count <= 0)
        return 0;
    switch (count % 4) {
    case 0: do { copied++;
    case 3:      copied++;
    case 2:      copied++;
    case 1:      copied++;
            } while (--n > 0);
    }
    return copied;
}

/* An empty switch, a default alone, a selector with a side effect. */
int odd_bodies(int x)
{
    int r = 0;
    switch (x) {
    }
    switch (x)
    default:
        r += 1;
    switch (x++) {
    case 5: r += 10; break;
    case 6: r += 20; break;
    case 7: r += 30; break;
    }
    return r * 100 + x;
}

/* A run that crosses the signed boundary of 64-bit values. */
int near_limits(long long v)
{
    switch (v) {
    case 0x7FFFFFFFFFFFFFFELL: return 1;
    case 0x7FFFFFFFFFFFFFFFLL: return 2;
    case (-0x7FFFFFFFFFFFFFFFLL - 1): return 3;
    case -0x7FFFFFFFFFFFFFFFLL: return 4;
    case -2: return 5;
    case -1: return 6;
    case 0: return 7;
    }
    return 0;
}

int main()
{
    int x;
    for (x = -2; x <= 22; x++)
        printf("%d: %d %d %d %d %d %d %d %d %d %d\n", x, s123(x), s123d(x), s012(x), s012d(x), s1220(x),
               s1220d(x), s1515(x), s1515d(x), sm101(x), sm101d(x));
    for (x = -1; x <= 5; x++)
        printf("fall %d: %d\n", x, fall(x));
    printf("mixed %d %d %d %d %d %d %d %d\n", mixed(100, 0), mixed(3, 1), mixed(4, 2), mixed(6, 3), mixed(8, 9),
           mixed(7, 1), mixed(-50, 0), mixed(1000000, 0));
    printf("loop %d\n", loop_switch(10));
    printf("char %d %d %d %d %d %d\n", on_char('a'), on_char('b'), on_char('c'), on_char('z'), on_char(-5),
           on_char('d'));
    printf("long %d %d %d %d %d %d %d\n", on_long(0x100000000LL), on_long(0x100000001LL), on_long(0x100000002LL),
           on_long(-1), on_long(0xFFFFFFFFLL), on_long(7), on_long(8));
    printf("unsigned %d %d %d %d\n", on_unsigned(0xFFFFFFFFu), on_unsigned(0x80000000u), on_unsigned(1),
           on_unsigned(2));
    printf("goto %d %d %d\n", goto_in_switch(1), goto_in_switch(2), goto_in_switch(3));
    printf("enum %d %d %d %d %d %d %d\n", on_enum(RED), on_enum(GREEN), on_enum(BLUE), on_enum((enum Color)15),
           on_enum((enum Color)'x'), on_enum((enum Color)400), on_enum((enum Color)7));
    printf("live %lld %lld %lld\n", live_across(10, 1.5), live_across(37, 4.25), live_across(100, 0.0));
    printf("do switch for %d %d %d\n", do_switch_for(1), do_switch_for(7), do_switch_for(40));
    printf("across %d %d %d %d\n", goto_across(1), goto_across(2), goto_across(9), goto_across(5));
    printf("loop in case %d %d %d\n", loop_in_case(1), loop_in_case(2), loop_in_case(3));
    printf("bodies %d %d %d %d\n", bodies(1), bodies(2), bodies(3), bodies(-4));
    printf("duff %d %d %d %d %d %d\n", duff(1), duff(2), duff(3), duff(4), duff(9), duff(0));
    printf("odd %d %d %d\n", odd_bodies(5), odd_bodies(7), odd_bodies(9));
    printf("limits %d %d %d %d %d %d %d %d\n", near_limits(0x7FFFFFFFFFFFFFFELL), near_limits(0x7FFFFFFFFFFFFFFFLL),
           near_limits((-0x7FFFFFFFFFFFFFFFLL - 1)), near_limits(-0x7FFFFFFFFFFFFFFFLL),
           near_limits(-2), near_limits(-1), near_limits(0), near_limits(12345));
    return 0;
}
