#!/usr/bin/env bash
# Checks the headers of compiled programs with this build's C compiler: zka.h
# as the build writes it and all standard headers, twice, are plain C without
# a warning, and their records have the sizes of the platform's records.
# usage: check_headers.sh CC SOURCE_DIR WORK_DIR
set -euo pipefail
cc=$1
src=$2
work=$3
mkdir -p "$work"

gen() { python3 "$src/tools/gen_zka.py" "$src/runtime/innerfunc_rows.txt" "$src/runtime/exports.list" \
    "$src/tools/zka_decls.h" "$@"; }
gen "$work/zka.h"

# What the compiler itself predefines, in this compiler's terms.
cat > "$work/prelude.h" <<'EOF'
#define _int64 long long
typedef char _int8;
typedef short _int16;
typedef int _int32;
typedef unsigned char _uint8;
typedef unsigned short _uint16;
typedef unsigned int _uint32;
typedef unsigned long long _uint64;
#if defined(_WIN64)
typedef _uint64 size_t;
typedef _uint64 uintptr_t;
typedef _int64 intptr_t;
#else
typedef _uint32 size_t;
typedef _uint32 uintptr_t;
typedef _int32 intptr_t;
#endif
#ifndef _stdcall
#define _stdcall __attribute__((stdcall))
#define _cdecl __attribute__((cdecl))
#endif
#define _declspec(word) __attribute__((word))
#define bool _Bool
#define static_assert _Static_assert
#define true 1
#define false 0
typedef unsigned short wchar_t;
EOF

{
    for h in "$src"/programdir/include/*.h "$src"/programdir/include/sys/*.h; do
        echo "#include <${h#$src/programdir/include/}>"
    done
} > "$work/includes.h"

cat > "$work/sizes.c" <<'EOF'
#include "includes.h"
#include "includes.h"
#if defined(_WIN64)
#define P(n64, n32) n64
#else
#define P(n64, n32) n32
#endif
#define SIZE(t, n) _Static_assert(sizeof(t) == (n), #t)
SIZE(FILE, P(48, 32));
SIZE(struct tm, 36);
SIZE(div_t, 8);
SIZE(ldiv_t, 8);
SIZE(lldiv_t, 16);
SIZE(time_t, 8);
SIZE(clock_t, 4);
SIZE(fpos_t, 8);
SIZE(wint_t, 2);
SIZE(long, 4);
SIZE(size_t, P(8, 4));
SIZE(ptrdiff_t, P(8, 4));
SIZE(va_list, P(8, 4));
SIZE(struct timeb, 16);
SIZE(struct utimbuf, 16);
SIZE(struct stat, 36);
SIZE(struct _stat64, 56);
SIZE(struct _stat64i32, 48);
SIZE(struct _finddata_t, 280);
SIZE(struct _finddata64i32_t, 296);
SIZE(struct _diskfree_t, 16);
SIZE(struct _heapinfo, P(24, 12));
SIZE(struct lconv, P(88, 48));
SIZE(pthread_mutex_t, P(40, 24));
SIZE(CRITICAL_SECTION, P(40, 24));
SIZE(pthread_cond_t, P(24, 12));
SIZE(pthread_t, P(8, 4));
SIZE(jmp_buf, P(272, 64));
SIZE(struct in_addr, 4);
SIZE(struct in6_addr, 16);
SIZE(struct sockaddr, 16);
SIZE(struct sockaddr_in, 16);
SIZE(struct sockaddr_in6, 28);
SIZE(struct sockaddr_storage, 128);
SIZE(fd_set, P(520, 260));
SIZE(struct timeval, 8);
SIZE(struct hostent, P(32, 16));
SIZE(struct servent, P(32, 16));
SIZE(struct protoent, P(24, 12));
SIZE(struct addrinfo, P(48, 32));
SIZE(SOCKET, P(8, 4));
SIZE(__m128, 16);
SIZE(__m64, 8);
SIZE(int8_t, 1);
SIZE(int16_t, 2);
SIZE(int32_t, 4);
SIZE(int64_t, 8);
SIZE(intmax_t, 8);
SIZE(SECURITY_ATTRIBUTES, P(24, 12));
SIZE(OVERLAPPED, P(32, 20));
SIZE(WIN32_FIND_DATAA, 320);
SIZE(WIN32_FIND_DATAW, 592);
SIZE(STARTUPINFOA, P(104, 68));
SIZE(PROCESS_INFORMATION, P(24, 16));
SIZE(SYSTEM_INFO, P(48, 36));
SIZE(MEMORYSTATUSEX, 64);
SIZE(MEMORY_BASIC_INFORMATION, P(48, 28));
SIZE(TIME_ZONE_INFORMATION, 172);
SIZE(CONSOLE_SCREEN_BUFFER_INFO, 22);
SIZE(INPUT_RECORD, 20);
SIZE(WNDCLASSA, P(72, 40));
SIZE(WNDCLASSEXA, P(80, 48));
SIZE(MSG, P(48, 28));
SIZE(PAINTSTRUCT, P(72, 64));
SIZE(CREATESTRUCTA, P(80, 48));
SIZE(TEXTMETRICA, 56);
SIZE(LOGFONTA, 60);
SIZE(LOGBRUSH, P(16, 12));
SIZE(BITMAP, P(32, 24));
SIZE(BITMAPINFO, 44);
SIZE(BITMAPFILEHEADER, 14);
_Static_assert(offsetof(struct sockaddr_in, sin_addr) == 4, "sin_addr");
_Static_assert(offsetof(struct servent, s_port) == P(24, 8), "s_port");
_Static_assert(offsetof(struct _stat64, st_size) == 24, "st_size");
_Static_assert(offsetof(struct hostent, h_addr_list) == P(24, 12), "h_addr_list");
_Static_assert(offsetof(MSG, pt) == P(36, 20), "MSG pt");
_Static_assert(offsetof(BITMAPFILEHEADER, bfOffBits) == 10, "bfOffBits");
_Static_assert(offsetof(OVERLAPPED, hEvent) == P(24, 16), "hEvent");
int main(void) { return 0; }
EOF

flags=(-U__stdcall -U__cdecl -U__fastcall -U__declspec -fsyntax-only -std=gnu11 -nostdinc -fno-builtin -Wall -Werror -Wno-unused-function -Wno-builtin-declaration-mismatch -Wno-unknown-pragmas)
# zka.h is seen first by every compile, as the saved state makes it.
"$cc" "${flags[@]}" -I "$src/programdir/include" -include "$work/prelude.h" -include "$work/zka.h" \
    -I "$work" "$work/sizes.c"
echo "headers checked"
