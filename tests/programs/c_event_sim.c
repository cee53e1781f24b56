// A discrete-event simulation as users write one: a binary heap of events keyed by
// 64-bit time, events as tagged unions with bit-field flags, handlers in a table of
// function pointers indexed by an enum, a random generator of its own, a grid of
// cells (a two-dimensional array) that customers walk through, statistics, and
// goto for the clean-up path.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <stdint.h>
#include <limits.h>
#include <stddef.h>

enum EventKind { EV_ARRIVE, EV_START, EV_FINISH, EV_MOVE, EV_TICK, EV_KIND_COUNT };

typedef struct {
    unsigned priority : 3;
    unsigned cancelled : 1;
    unsigned repeat : 1;
    unsigned server : 4;
    signed delta : 5;
} EventFlags;

typedef struct Event {
    uint64_t time;
    uint32_t seq;
    enum EventKind kind;
    EventFlags flags;
    union {
        struct { int customer; int size; } arrive;
        struct { int customer; int server; } service;
        struct { int customer; signed char dx, dy; } move;
        struct { int period; } tick;
    } u;
} Event;

typedef struct {
    Event *items;
    int count, cap;
    uint32_t next_seq;
} Heap;

#define GRID_W 8
#define GRID_H 6
#define SERVERS 3
#define CUSTOMERS 40

typedef struct {
    uint64_t now;
    Heap heap;
    uint64_t rng;
    int queue[CUSTOMERS];
    int queue_len;
    int busy[SERVERS];
    uint64_t busy_since[SERVERS];
    uint64_t busy_total[SERVERS];
    int served, arrived, moves, ticks;
    uint64_t wait_total, wait_max;
    uint64_t arrived_at[CUSTOMERS];
    int pos[CUSTOMERS][2];
    unsigned short visits[GRID_H][GRID_W];
    int64_t checksum;
} Sim;

typedef void (*Handler)(Sim *, const Event *);

static uint32_t next_random(Sim *s)
{
    // xorshift64*: the same sequence on every build.
    s->rng ^= s->rng >> 12;
    s->rng ^= s->rng << 25;
    s->rng ^= s->rng >> 27;
    return (uint32_t)((s->rng * 2685821657736338717ULL) >> 32);
}

static int random_below(Sim *s, int n) { return (int)(next_random(s) % (uint32_t)n); }

static int event_before(const Event *a, const Event *b)
{
    if (a->time != b->time)
        return a->time < b->time;
    if (a->flags.priority != b->flags.priority)
        return a->flags.priority > b->flags.priority;
    return a->seq < b->seq;
}

static void heap_push(Heap *h, Event e)
{
    if (h->count == h->cap) {
        h->cap = h->cap ? h->cap * 2 : 8;
        h->items = realloc(h->items, sizeof(Event) * h->cap);
    }
    e.seq = h->next_seq++;
    int i = h->count++;
    while (i > 0) {
        int parent = (i - 1) / 2;
        if (!event_before(&e, &h->items[parent]))
            break;
        h->items[i] = h->items[parent];
        i = parent;
    }
    h->items[i] = e;
}

static Event heap_pop(Heap *h)
{
    Event top = h->items[0];
    Event last = h->items[--h->count];
    int i = 0;
    for (;;) {
        int l = 2 * i + 1, r = l + 1, m = i;
        const Event *best = &last;
        if (l < h->count && event_before(&h->items[l], best)) {
            m = l;
            best = &h->items[l];
        }
        if (r < h->count && event_before(&h->items[r], best))
            m = r;
        if (m == i)
            break;
        h->items[i] = h->items[m];
        i = m;
    }
    if (h->count)
        h->items[i] = last;
    return top;
}

static void schedule(Sim *s, uint64_t delay, Event e)
{
    e.time = s->now + delay;
    heap_push(&s->heap, e);
}

static void try_start(Sim *s)
{
    for (int k = 0; k < SERVERS && s->queue_len; k++) {
        if (s->busy[k] >= 0)
            continue;
        int c = s->queue[0];
        memmove(s->queue, s->queue + 1, sizeof(int) * --s->queue_len);
        schedule(s, 0, (Event){ .kind = EV_START, .flags = { .priority = 5, .server = (unsigned)k },
                                .u.service = { .customer = c, .server = k } });
        s->busy[k] = c;
    }
}

static void on_arrive(Sim *s, const Event *e)
{
    int c = e->u.arrive.customer;
    s->arrived++;
    s->arrived_at[c] = s->now;
    s->queue[s->queue_len++] = c;
    s->pos[c][0] = c % GRID_W;
    s->pos[c][1] = c % GRID_H;
    schedule(s, 3 + (uint64_t)random_below(s, 5),
             (Event){ .kind = EV_MOVE, .flags.priority = 1, .u.move = { c, 1, (signed char)-1 } });
    try_start(s);
}

static void on_start(Sim *s, const Event *e)
{
    int k = e->u.service.server, c = e->u.service.customer;
    uint64_t waited = s->now - s->arrived_at[c];
    s->wait_total += waited;
    if (waited > s->wait_max)
        s->wait_max = waited;
    s->busy_since[k] = s->now;
    Event f = { .kind = EV_FINISH, .flags = { .priority = 2, .server = (unsigned)k, .delta = -3 } };
    f.u.service.customer = c;
    f.u.service.server = k;
    schedule(s, 10 + (uint64_t)random_below(s, 25) * (uint64_t)(k + 1), f);
}

static void on_finish(Sim *s, const Event *e)
{
    int k = e->u.service.server;
    s->busy_total[k] += s->now - s->busy_since[k];
    s->busy[k] = -1;
    s->served++;
    s->checksum = s->checksum * 31 + (int64_t)(e->u.service.customer * 7 + k) + e->flags.delta;
    try_start(s);
}

static void on_move(Sim *s, const Event *e)
{
    int c = e->u.move.customer;
    int *p = s->pos[c];
    p[0] = (p[0] + e->u.move.dx + GRID_W) % GRID_W;
    p[1] = (p[1] + e->u.move.dy + GRID_H) % GRID_H;
    s->visits[p[1]][p[0]]++;
    s->moves++;
    if (s->moves % 3 != 0 && s->now < 400) {
        signed char dx = (signed char)(random_below(s, 3) - 1), dy = (signed char)(random_below(s, 3) - 1);
        schedule(s, 1 + (uint64_t)random_below(s, 9),
                 (Event){ .kind = EV_MOVE, .flags.repeat = 1, .u.move = { .customer = c, .dx = dx, .dy = dy } });
    }
}

static void on_tick(Sim *s, const Event *e)
{
    s->ticks++;
    if (e->flags.repeat && s->now < 500) {
        Event next = *e;
        schedule(s, (uint64_t)e->u.tick.period, next);
    }
}

static const Handler handlers[EV_KIND_COUNT] = {
    [EV_FINISH] = on_finish, [EV_ARRIVE] = on_arrive, [EV_START] = on_start,
    [EV_TICK] = on_tick, [EV_MOVE] = on_move,
};

static const char *const event_names[] = {
#define NAME_OF(k) [k] = #k
    NAME_OF(EV_ARRIVE), NAME_OF(EV_START), NAME_OF(EV_FINISH), NAME_OF(EV_MOVE), NAME_OF(EV_TICK),
#undef NAME_OF
};

static int run(Sim *s, uint64_t seed, int verbose)
{
    int handled[EV_KIND_COUNT] = { 0 };
    int status = 0;
    memset(s, 0, sizeof *s);
    s->rng = seed;
    for (int k = 0; k < SERVERS; k++)
        s->busy[k] = -1;
    uint64_t t = 0;
    for (int c = 0; c < CUSTOMERS; c++) {
        t += (uint64_t)random_below(s, 12);
        Event a = { .time = t, .kind = EV_ARRIVE, .u.arrive = { c, 1 + c % 4 } };
        heap_push(&s->heap, a);
    }
    heap_push(&s->heap, (Event){ .time = 0, .kind = EV_TICK, .flags = { .repeat = 1, .priority = 7 },
                                 .u.tick.period = 50 });
    while (s->heap.count) {
        Event e = heap_pop(&s->heap);
        if (e.time < s->now) {
            status = 1;
            goto done;
        }
        s->now = e.time;
        if (e.flags.cancelled)
            continue;
        if ((unsigned)e.kind >= EV_KIND_COUNT || !handlers[e.kind]) {
            status = 2;
            goto done;
        }
        handled[e.kind]++;
        if (verbose && handled[EV_ARRIVE] + handled[EV_MOVE] + handled[EV_START] < 14)
            printf("  t=%4llu %-10s prio=%u srv=%u delta=%d\n", (unsigned long long)e.time, event_names[e.kind],
                   e.flags.priority, e.flags.server, e.flags.delta);
        handlers[e.kind](s, &e);
    }
done:
    printf("seed %llu: status %d, end %llu\n", (unsigned long long)seed, status, (unsigned long long)s->now);
    for (int k = 0; k < EV_KIND_COUNT; k++)
        printf("  %-10s %d\n", event_names[k], handled[k]);
    printf("  served %d/%d, wait avg %.3f max %llu, ticks %d\n", s->served, s->arrived,
           s->served ? (double)s->wait_total / s->served : 0.0, (unsigned long long)s->wait_max, s->ticks);
    for (int k = 0; k < SERVERS; k++)
        printf("  server %d busy %llu (%.1f%%)\n", k, (unsigned long long)s->busy_total[k],
               s->now ? 100.0 * (double)s->busy_total[k] / (double)s->now : 0.0);
    printf("  checksum %lld %llx\n", (long long)s->checksum, (unsigned long long)s->checksum);
    free(s->heap.items);
    return status;
}

static void print_grid(const Sim *s)
{
    unsigned total = 0, peak = 0;
    int py = 0, px = 0;
    for (int y = 0; y < GRID_H; y++) {
        printf("  ");
        for (int x = 0; x < GRID_W; x++) {
            unsigned v = s->visits[y][x];
            printf("%3u", v);
            total += v;
            if (v > peak) {
                peak = v;
                py = y;
                px = x;
            }
        }
        printf("\n");
    }
    printf("  visits %u, peak %u at (%d,%d), row sums:", total, peak, px, py);
    const unsigned short(*row)[GRID_W] = s->visits;
    for (int y = 0; y < GRID_H; y++, row++) {
        unsigned sum = 0;
        for (const unsigned short *p = *row; p < *row + GRID_W; p++)
            sum += *p;
        printf(" %u", sum);
    }
    printf("\n");
}

static void flags_layout(void)
{
    EventFlags f = { 0 };
    f.delta = -16;
    f.server = 15;
    f.priority = 7;
    f.repeat = 1;
    printf("flags: size %u, delta %d, server %u, prio %u, repeat %u, cancelled %u\n", (unsigned)sizeof f,
           f.delta, f.server, f.priority, f.repeat, f.cancelled);
    f.delta += 31;
    f.server++;
    f.priority += 2;
    printf("after wrap: delta %d, server %u, prio %u\n", f.delta, f.server, f.priority);
    unsigned raw;
    memcpy(&raw, &f, sizeof raw);
    printf("raw %08x\n", raw);
    printf("event size %u, union offset ok %d\n", (unsigned)sizeof(Event),
           (int)(offsetof(Event, u) % 4 == 0));
}

static void heap_order_check(void)
{
    Heap h = { 0 };
    static const uint64_t times[] = { 50, 10, 40, 10, 30, 20, 10, 60, 0, UINT64_MAX, 5 };
    for (unsigned i = 0; i < sizeof times / sizeof times[0]; i++)
        heap_push(&h, (Event){ .time = times[i], .flags.priority = i % 3, .u.tick.period = (int)i });
    printf("heap order:");
    uint64_t prev = 0;
    int sorted = 1;
    while (h.count) {
        Event e = heap_pop(&h);
        sorted &= e.time >= prev;
        prev = e.time;
        printf(" %llu/%u/%d", (unsigned long long)e.time, e.flags.priority, e.u.tick.period);
    }
    printf("\nsorted %d\n", sorted);
    free(h.items);
}

int main(void)
{
    static Sim sim;
    flags_layout();
    heap_order_check();
    static const uint64_t seeds[] = { 1, 0x9E3779B97F4A7C15ULL, 123456789 };
    int fails = 0;
    for (unsigned i = 0; i < sizeof seeds / sizeof *seeds; i++) {
        fails += run(&sim, seeds[i], i == 0) != 0;
        print_grid(&sim);
    }
    printf("fails %d\n", fails);
    return 0;
}
