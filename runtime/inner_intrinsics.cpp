// Intrinsic rows of the inner-function table: each a small function doing
// what its intrinsic does, for compiled programs that call it by row.
#include <windows.h>
#include <intrin.h>
#include <xmmintrin.h>
#include <stdint.h>
#include <string.h>

// Wraps compiler builtins, SSE intrinsics and short inline assembly in functions with C names, so
// that their addresses can stand in a table. The rows keep no state and need no order of calls:
// they work on their arguments, on the memory these point to or on processor registers. One row
// builds on another, the cpuid row, which goes through the cpuidex row. Rows for 64-bit
// interlocked arithmetic, 128-bit products and gs reads exist only where _WIN64 is defined, and
// the MMX stub only where it is not.
#define ROW extern "C"

ROW void zk_row_ReadWriteBarrier(void) {}
// The builtin takes the expected value before the new one, so x and cmp change places here. The
// old value is returned either way: with *p = 5, cmp = 5 and x = 9 it stores 9 and returns 5; with
// cmp = 4 it stores nothing and still returns 5.
ROW long zk_row_InterlockedCompareExchange(volatile long* p, long x, long cmp) { return __sync_val_compare_and_swap(p, cmp, x); }
// Returns the value after the addition, unlike the ExchangeAdd row, which returns the one before:
// from 0 this gives 1.
ROW long zk_row_InterlockedIncrement(volatile long* p) { return __sync_add_and_fetch(p, 1); }
ROW long zk_row_InterlockedDecrement(volatile long* p) { return __sync_sub_and_fetch(p, 1); }
ROW void* zk_row_InterlockedExchangePointer(void* volatile* p, void* v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }
ROW long zk_row_InterlockedExchange(volatile long* p, long v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }
// Returns the value before the addition: *p = 5 and v = 3 leave 8 in memory and return 5.
ROW long zk_row_InterlockedExchangeAdd(volatile long* p, long v) { return __sync_fetch_and_add(p, v); }
ROW int64_t zk_row_InterlockedCompareExchange64(volatile int64_t* p, int64_t x, int64_t cmp) { return __sync_val_compare_and_swap(p, cmp, x); }
ROW long zk_row_InterlockedOr(volatile long* p, long v) { return __sync_fetch_and_or(p, v); }
ROW void* zk_row_InterlockedCompareExchangePointer(void* volatile* p, void* x, void* cmp) { return __sync_val_compare_and_swap(p, cmp, x); }

// For v = 0 the builtin has no defined result, so 0 is returned and *index stays as it was;
// callers must test the return value first. v = 0x50 gives index 4.
ROW unsigned char zk_row_BitScanForward(unsigned long* index, unsigned long v)
{
    if (!v)
        return 0;
    *index = __builtin_ctzl(v);
    return 1;
}

// The count of leading zeros is turned into a bit number: 0x50 has 25 of them in 32 bits, so the
// index is 31 - 25 = 6. The 31 holds in both builds because long has 32 bits on Windows.
ROW unsigned char zk_row_BitScanReverse(unsigned long* index, unsigned long v)
{
    if (!v)
        return 0;
    *index = 31 - __builtin_clzl(v);
    return 1;
}

ROW unsigned char zk_row_BitScanForward64(unsigned long* index, uint64_t v)
{
    if (!v)
        return 0;
    *index = __builtin_ctzll(v);
    return 1;
}

ROW unsigned char zk_row_BitScanReverse64(unsigned long* index, uint64_t v)
{
    if (!v)
        return 0;
    *index = 63 - __builtin_clzll(v);
    return 1;
}

ROW unsigned long zk_row_byteswap_ulong(unsigned long v) { return __builtin_bswap32(v); }
ROW unsigned short zk_row_byteswap_ushort(unsigned short v) { return __builtin_bswap16(v); }
ROW uint64_t zk_row_byteswap_uint64(uint64_t v) { return __builtin_bswap64(v); }
ROW void zk_row_debugbreak(void) { __asm__ volatile("int3"); }
// Zero is answered apart because the builtin is undefined for it; the result is then the operand
// width, 32.
ROW unsigned int zk_row_tzcnt_u32(unsigned int v) { return v ? __builtin_ctz(v) : 32; }
ROW unsigned int zk_row_lzcnt_u32(unsigned int v) { return v ? __builtin_clz(v) : 32; }
ROW void zk_row_mm_pause(void) { __asm__ volatile("pause"); }

ROW void zk_row_cpuidex(int info[4], int leaf, int subleaf)
{
    unsigned a, b, c, d;
    __asm__ volatile("cpuid" : "=a"(a), "=b"(b), "=c"(c), "=d"(d) : "a"(leaf), "c"(subleaf));
    info[0] = a, info[1] = b, info[2] = c, info[3] = d;
}

// Subleaf 0 is passed on purpose: some leaves read ecx, which would otherwise hold a leftover
// value.
ROW void zk_row_cpuid(int info[4], int leaf) { zk_row_cpuidex(info, leaf, 0); }

// SSE rows.
ROW void zk_row_mm_stream_ps(float* dest, __m128 v) { _mm_storeu_ps(dest, v); }
ROW __m128 zk_row_mm_setzero_ps(void) { return _mm_setzero_ps(); }
ROW __m128 zk_row_mm_movelh_ps(__m128 a, __m128 b) { return _mm_movelh_ps(a, b); }
// The upper half of b lands in the lower half of the result: {b2, b3, a2, a3}.
ROW __m128 zk_row_mm_movehl_ps(__m128 a, __m128 b) { return _mm_movehl_ps(a, b); }
ROW __m128 zk_row_mm_cvt_pi2ps(__m128, int64_t) { return _mm_setzero_ps(); }

// __readfsdword and the MMX rows answer 0.
ROW intptr_t zk_row_zero(void) { return 0; }

#if !defined(_WIN64)
// The MMX rows of the 32-bit build: a 64-bit MMX value of 0 in mm0, written
// through xmm0 to an 8-aligned stack slot and loaded from there; emms gives
// the x87 stack back (compiled code returns floating values in st(0)), and
// edx:eax holds the same 0 for callers that take the value from there.
ROW void mmx_zero_stub(void);
// Aligning esp may drop it by 4 bytes, so the entry value is kept in ebp and put back before the
// return.
__asm__(".text\n"
        ".globl _mmx_zero_stub\n"
        "_mmx_zero_stub:\n"
        "    push %ebp\n"
        "    mov %esp, %ebp\n"
        "    and $-8, %esp\n"
        "    sub $8, %esp\n"
        "    xorps %xmm0, %xmm0\n"
        "    movq %xmm0, (%esp)\n"
        "    movq (%esp), %mm0\n"
        "    emms\n"
        "    xor %eax, %eax\n"
        "    xor %edx, %edx\n"
        "    mov %ebp, %esp\n"
        "    pop %ebp\n"
        "    ret\n");
#endif

#if defined(_WIN64)
ROW uint64_t zk_row_tzcnt_u64(uint64_t v) { return v ? __builtin_ctzll(v) : 64; }
ROW uint64_t zk_row_lzcnt_u64(uint64_t v) { return v ? __builtin_clzll(v) : 64; }
ROW int64_t zk_row_InterlockedExchangeAdd64(volatile int64_t* p, int64_t v) { return __sync_fetch_and_add(p, v); }
ROW int64_t zk_row_InterlockedIncrement64(volatile int64_t* p) { return __sync_add_and_fetch(p, 1); }
ROW int64_t zk_row_InterlockedDecrement64(volatile int64_t* p) { return __sync_sub_and_fetch(p, 1); }
ROW int64_t zk_row_InterlockedExchange64(volatile int64_t* p, int64_t v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }
ROW int64_t zk_row_InterlockedAnd64(volatile int64_t* p, int64_t v) { return __sync_fetch_and_and(p, v); }
ROW int64_t zk_row_InterlockedOr64(volatile int64_t* p, int64_t v) { return __sync_fetch_and_or(p, v); }
ROW int64_t zk_row_InterlockedXor64(volatile int64_t* p, int64_t v) { return __sync_fetch_and_xor(p, v); }
ROW void zk_row_faststorefence(void) { __sync_synchronize(); }

// The product is formed in 128 bits and split: -1 times 2 gives a low half of -2 and *high = -1,
// the sign extension.
ROW int64_t zk_row_mul128(int64_t a, int64_t b, int64_t* high)
{
    __int128 r = (__int128)a * b;
    *high = (int64_t)(r >> 64);
    return (int64_t)r;
}

ROW uint64_t zk_row_umul128(uint64_t a, uint64_t b, uint64_t* high)
{
    unsigned __int128 r = (unsigned __int128)a * b;
    *high = (uint64_t)(r >> 64);
    return (uint64_t)r;
}

ROW uint64_t zk_row_shiftright128(uint64_t low, uint64_t high, unsigned char shift)
{
    // The count wraps at 64, so 68 shifts by 4.
    shift &= 63;
    // A shift of 0 would need high << 64, which C++ leaves undefined, so low is returned as it is.
    // With low = 0x10, high = 1 and shift = 4 the result is 0x1000000000000001.
    return shift ? (low >> shift) | (high << (64 - shift)) : low;
}

ROW uint64_t zk_row_readgsqword(unsigned long offset)
{
    uint64_t v;
    __asm__ volatile("movq %%gs:(%1), %0" : "=r"(v) : "r"((uint64_t)offset));
    return v;
}

ROW void zk_row_stosb(unsigned char* dest, unsigned char value, size_t count) { memset(dest, value, count); }
#endif
