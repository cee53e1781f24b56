// Generated code run: calls of 0 to 12 arguments with structures, variadic
// callees, calls into the C run-time through inner functions, deep
// recursion, a 100 KB frame on a thread's stack, structure copies and zero
// fills of every size up to 100 bytes, division and remainder at every width,
// compares as branches and as values, object compares, very long functions,
// and generator faults that must end in a message, never in a crash.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <random>

#include "codegen_support.h"

#if defined(_WIN64)

namespace {

typedef int64_t (*I64Fn0)(void);
typedef int64_t (*I64Fn2)(int64_t, int64_t);
typedef int (*IntFn1)(int);
typedef void (*PtrFn2)(void*, const void*);

// Writes a call through a pointer as one item of 13 bytes: the tag, two bytes of 0xFF, the size of
// the argument area in four bytes with the lowest first, the result kind, four zero bytes, and the
// tag again. An area of 8 is written as 08 00 00 00. The tag stands at both ends, as in the items
// with a payload that the random test further down builds.
void call_ptr(Ir& ir, int32_t area, int kind)
{
    ir.op(CG_I_CALL_PTR), ir.op(0xFF), ir.op(0xFF);
    for (int i = 0; i < 4; i++)
        ir.op((uint8_t)(area >> (8 * i)));
    ir.op(kind);
    for (int i = 0; i < 4; i++)
        ir.op(0);
    ir.op(CG_I_CALL_PTR);
}

void i64c(Ir& ir, int64_t v) { ir.i64(CG_I_CONST64, v); }
void load_param64(Ir& ir, int p) { ir.param(p), ir.op(CG_I_LD64); }

// ---- calls --------------------------------------------------------------

enum ArgKind { A_INT, A_LONG, A_S8, A_S12, A_S24 };
// Argument i has the kind at i % 7, in the callee, in its caller and in the expected sum alike, so
// the three agree without passing a signature around. With 12 arguments the cycle starts again at
// position 7. The caller tells structures from numbers by kind >= A_S8, so the structure kinds
// have to stay last in the enum.
const ArgKind kArgCycle[] = {A_INT, A_LONG, A_S12, A_INT, A_S8, A_LONG, A_S24};

// Meant for the structure kinds only: A_INT and A_LONG would also give 24, so callers sort those
// two out first.
int struct_size(ArgKind k) { return k == A_S8 ? 8 : k == A_S12 ? 12 : 24; }
int64_t int_value(int i) { return 1000 * (i + 1) + 3; }
// The upper half differs from argument to argument (1 for the first, 2 for the second), so a value
// cut to 32 bits or taken from the wrong slot changes the sum.
int64_t long_value(int i) { return 0x100000000ll * (i + 1) + 7; }
// Each int of each structure gets a number of its own: argument 2 with 12 bytes holds 21, 22 and
// 23. Swapped fields of one structure would still give the same sum, while a field read from
// another argument would not.
int32_t field_value(int i, int k) { return 10 * i + k + 1; }

// The host's side of the calculation, which has to match the items that weighted_sum writes. For
// argument 2, of kind A_S12, it gives 21 + 22 + 23 = 66, which the test then weights by 3.
int64_t arg_value(ArgKind kind, int i)
{
    if (kind == A_INT)
        return int_value(i);
    if (kind == A_LONG)
        return long_value(i);
    int64_t s = 0;
    for (int k = 0; k < struct_size(kind) / 4; k++)
        s += field_value(i, k);
    return s;
}

// callee(args...) = sum of (i + 1) * value of argument i; a structure's
// value is the sum of its int fields.
Fn weighted_sum(int n)
{
    Fn f;
    Ir& ir = f.ir;
    // The running sum stays on the operand stack below the argument being worked on. With n = 0
    // the loop writes nothing and this 0 is the result.
    i64c(ir, 0);
    for (int i = 0; i < n; i++) {
        ArgKind kind = kArgCycle[i % 7];
        switch (kind) {
        case A_INT: ir.load_param(i), conv(ir, 4, 6); break;
        case A_LONG: load_param64(ir, i); break;
        case A_S8:  // the 8 bytes themselves are in the slot
            ir.i32(CG_I_PARAM, 8 * i), ir.op(CG_I_LD32), conv(ir, 4, 6);
            ir.i32(CG_I_PARAM, 8 * i + 4), ir.op(CG_I_LD32), conv(ir, 4, 6), ir.op(CG_I_ADD64);
            break;
        default:  // the slot holds the address of a copy
            // The slot is loaded again for each field, and the field's offset 4 * k is added to
            // the address found there. A structure of 12 bytes gives three loads, one of 24 bytes
            // six.
            for (int k = 0; k < struct_size(kind) / 4; k++) {
                load_param64(ir, i), i64c(ir, 4 * k), ir.op(CG_I_ADD64), ir.op(CG_I_LD32), conv(ir, 4, 6);
                // The first field has nothing of its own argument to be added to. An add here for
                // k = 0 would take in the running sum, which would then be multiplied by the
                // weight as well.
                if (k)
                    ir.op(CG_I_ADD64);
            }
            break;
        }
        // The item two after the 64-bit add is the multiply. The value is weighted first and then
        // added to the running sum, so two arguments that change places give a different total.
        i64c(ir, i + 1), ir.op(CG_I_ADD64 + 2), ir.op(CG_I_ADD64);
        // One kind for each argument, in order. Structures are declared as pointers whether the
        // slot holds the 8 bytes themselves or an address, since the slot is 8 bytes wide in both
        // cases.
        f.kinds.push_back(kind == A_INT ? ZK_TC_INT : kind == A_LONG ? ZK_TC_INT64 : ZK_TC_POINTER);
    }
    ir.op(CG_I_RETV64);
    return f;
}

// caller() = callee(the arguments above); structures are built in its frame.
Fn weighted_sum_caller(int n, int32_t callee)
{
    Fn f;
    Ir& ir = f.ir;
    // Each argument has 32 bytes of the frame, enough for the largest structure of 24, so
    // structure i lies at 32 * i. The extra 32 bytes keep the frame from being empty when n is 0.
    f.frame = 32 * (n + 1);
    for (int i = 0; i < n; i++) {
        ArgKind kind = kArgCycle[i % 7];
        if (kind >= A_S8)
            for (int k = 0; k < struct_size(kind) / 4; k++)
                ir.konst(field_value(i, k)), ir.store_local(32 * i + 4 * k);
    }
    // The structures are complete before the barrier item that opens the call. Behind it come only
    // the arguments, written from the last to the first, and then the call itself.
    ir.op(CG_I_BARRIER);
    for (int i = n - 1; i >= 0; i--) {
        ArgKind kind = kArgCycle[i % 7];
        if (kind == A_INT)
            ir.konst((int32_t)int_value(i)), ir.arg(ZK_IR_AK_32);
        else if (kind == A_LONG)
            i64c(ir, long_value(i)), ir.arg(ZK_IR_AK_64);
        else
            ir.local(32 * i), ir.i32(CG_I_STRUCT, struct_size(kind)), ir.arg(ZK_IR_AK_STRUCT);
    }
    // The area is 8 bytes for each argument, whatever its kind: a structure takes one slot, for
    // its bytes or for its address. The 64-bit result is fetched by its own item before it is
    // returned.
    ir.call(callee, 8 * n, ZK_IR_RK_INT64), ir.op(CG_I_RES64), ir.op(CG_I_RETV64);
    return f;
}

// The callee is added first because the caller's call item needs its id. For n = 3 the expected
// sum is 1 * 1003 + 2 * 0x100000007 + 3 * 66 = 8589935807. Each count gets a unit of its own, so a
// failure message names the number of arguments at fault.
TEST(GeneratedCallsRun, ZeroToTwelveArgumentsOfIntsPointersAndStructures)
{
    for (int n = 0; n <= 12; n++) {
        Unit u;
        int32_t callee = u.add(weighted_sum(n));
        int32_t caller = u.add(weighted_sum_caller(n, callee));
        u.generate();
        ASSERT_EQ(u.ctx.error_count, 0u) << n << ": " << u.messages();
        int64_t expected = 0;
        for (int i = 0; i < n; i++)
            expected += (i + 1) * arg_value(kArgCycle[i % 7], i);
        EXPECT_EQ(((I64Fn0)u.entry(caller))(), expected) << n << " arguments";
    }
}

// sum(n, ...) adds n 64-bit values read one after another from the slots of
// the arguments past n, as va_arg reads them.
Fn variadic_sum()
{
    Fn f;
    Ir& ir = f.ir;
    // The frame holds the pointer to the next argument at 0, the loop counter at 8 and the sum at
    // 16.
    f.frame = 32;
    f.kinds = {ZK_TC_INT};
    // Only one parameter is declared, yet the body reads slots 1 and up from memory. The flag
    // marks the function as variadic; the reads work only if the arguments that came in registers
    // are stored in their slots.
    f.symbol_flags = ZK_SF_VARIADIC;
    ir.param(1), ir.local(0), ir.op(CG_I_ST64), ir.op(CG_I_POP);  // ap = &first variadic slot
    i64c(ir, 0), ir.local(16), ir.op(CG_I_ST64), ir.op(CG_I_POP);
    ir.konst(0), ir.store_local(8);
    int32_t loop = ir.here();
    // The test is turned round: the branch leaves the loop when the counter has reached n, so n =
    // 0 adds nothing. Its target is not known yet, and the field that jump returns is filled by
    // land further down.
    ir.load_local(8), ir.load_param(0), ir.op(ZK_IR_GE32);
    int32_t done = ir.jump(CG_I_BRANCH);
    // Of the two loads in a row, the first fetches the pointer from the frame and the second the
    // value it points to. The sum was pushed before them, so the add finds both operands in place.
    ir.local(16), ir.op(CG_I_LD64), ir.local(0), ir.op(CG_I_LD64), ir.op(CG_I_LD64), ir.op(CG_I_ADD64);
    ir.local(16), ir.op(CG_I_ST64), ir.op(CG_I_POP);
    // The pointer moves on by 8, the size of a slot, whatever the type of the argument in it.
    ir.local(0), ir.op(CG_I_LD64), i64c(ir, 8), ir.op(CG_I_ADD64), ir.local(0), ir.op(CG_I_ST64), ir.op(CG_I_POP);
    ir.load_local(8), ir.konst(1), ir.op(ZK_IR_ADD32), ir.store_local(8);
    ir.land(ir.jump(CG_I_JUMP), loop);
    ir.land(done, ir.here());
    ir.local(16), ir.op(CG_I_LD64), ir.op(CG_I_RETV64);
    return f;
}

TEST(GeneratedCallsRun, VariadicCalleeReadsItsArgumentsAsVaArgDoes)
{
    Unit u;
    int32_t sum = u.add(variadic_sum());
    // caller() = sum(7, 11, 22, 2.5 (as bits, in an integer register), 44, 55, 66, 77)
    double d = 2.5;
    int64_t bits;
    memcpy(&bits, &d, 8);
    Fn c;
    c.ir.op(CG_I_BARRIER);
    const int64_t values[] = {11, 22, bits, 44, 55, 66, 77};
    // Arguments are written from the last to the first, so the fixed count 7 comes after this
    // loop. Index 2 of the table is the double, at position 3 of the call, the last position that
    // the Windows x64 convention passes in a register. The callee adds its bits as an integer, so
    // the test fails if they went to an xmm register only.
    for (int i = 6; i >= 0; i--) {
        i64c(c.ir, values[i]);
        c.ir.arg(i == 2 ? (ZK_IR_AK_DOUBLE | ZK_IR_AK_VARIADIC) : (ZK_IR_AK_64 | ZK_IR_AK_VARIADIC));
    }
    c.ir.konst(7), c.ir.arg(ZK_IR_AK_32);
    // Eight arguments of 8 bytes make the area of 64: the count and the seven values.
    c.ir.call(sum, 64, ZK_IR_RK_INT64 | ZK_IR_RF_VARIADIC), c.ir.op(CG_I_RES64), c.ir.op(CG_I_RETV64);
    int32_t caller = u.add(c);
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    EXPECT_EQ(((I64Fn0)u.entry(caller))(), 11 + 22 + bits + 44 + 55 + 66 + 77);
}

TEST(GeneratedCallsRun, RunTimeSprintfThroughItsInnerFunctionWithStackArguments)
{
    const int32_t sprintf_id = CG_INNER_ID + 169;
    // The id is a position in the table of inner functions. If the table shifts, the test stops
    // here instead of calling some other function with these arguments.
    ASSERT_STREQ(ZK_name_of_innerfunc(sprintf_id), "sprintf");
    Unit u;
    // f(buffer, format) = sprintf(buffer, format, 1, -2, 0x123456789, 'z', 77, 88)
    Fn f;
    f.kinds = {ZK_TC_POINTER, ZK_TC_POINTER};
    f.ir.op(CG_I_BARRIER);
    // The arguments are written backwards, from 88 to the buffer. The buffer, the format, 1 and -2
    // take the four register positions, and the other four values go to the stack.
    f.ir.konst(88), f.ir.arg(ZK_IR_AK_32 | ZK_IR_AK_VARIADIC);
    f.ir.konst(77), f.ir.arg(ZK_IR_AK_32 | ZK_IR_AK_VARIADIC);
    f.ir.konst('z'), f.ir.arg(ZK_IR_AK_32 | ZK_IR_AK_VARIADIC);
    // This value needs more than 32 bits, and the format reads it with %I64x. Passed as an int it
    // would print without its leading 1.
    i64c(f.ir, 0x123456789ll), f.ir.arg(ZK_IR_AK_64 | ZK_IR_AK_VARIADIC);
    f.ir.konst(-2), f.ir.arg(ZK_IR_AK_32 | ZK_IR_AK_VARIADIC);
    f.ir.konst(1), f.ir.arg(ZK_IR_AK_32 | ZK_IR_AK_VARIADIC);
    load_param64(f.ir, 1), f.ir.arg(ZK_IR_AK_POINTER);
    load_param64(f.ir, 0), f.ir.arg(ZK_IR_AK_POINTER);
    f.ir.call(sprintf_id, 64, ZK_IR_RK_INT32 | ZK_IR_RF_VARIADIC), f.ir.op(CG_I_RES32), f.ir.op(CG_I_RETV32);
    int32_t id = u.add(f);
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    // One call out of the unit leaves one place to fill in, and nothing else in this function may
    // add another.
    EXPECT_EQ(u.ctx.codegen->fixups.count, 1);
    char buffer[128] = {0};
    typedef int (*Fmt)(char*, const char*);
    int n = ((Fmt)u.entry(id))(buffer, "%d %d %I64x %c %d %d");
    EXPECT_STREQ(buffer, "1 -2 123456789 z 77 88");
    EXPECT_EQ(n, (int)strlen(buffer));
}

TEST(GeneratedCallsRun, ImportsAreCalledThroughTheirReferenceForTheLoader)
{
    Unit u;
    // The top bit makes the id a reference and not the IR start of a function of this unit; the
    // low bits carry the offset of the record.
    const int32_t import = (int32_t)(0x80000000u | 0x40u);  // an ImportRecord at offset 0x40
    Fn f;
    f.ir.op(CG_I_BARRIER), f.ir.konst(5), f.ir.arg(ZK_IR_AK_32);
    f.ir.call(import, 8, ZK_IR_RK_INT32), f.ir.op(CG_I_RES32), f.ir.op(CG_I_RETV32);
    u.add(f);
    // The unit is generated but neither placed nor run, so the call's field still holds what the
    // generator wrote there.
    gen_unit(&u.ctx, NULL, &u.code, NULL);
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    ASSERT_EQ(u.ctx.codegen->fixups.count, 1);
    // A fixup is the offset of the four-byte field and not of the call instruction. The opcode
    // therefore stands one byte before it, and the field itself still holds the import's
    // reference, 0x80000040.
    int32_t at = u.ctx.codegen->fixups.data[0];
    EXPECT_EQ((uint8_t)u.code.data[at - 1], 0xE8);  // call rel32 whose field the loader fills
    int32_t field;
    memcpy(&field, u.code.data + at, 4);
    EXPECT_EQ(field, import);
}

TEST(GeneratedCallsRun, CallsThroughATableAtTheObjectInRcx)
{
    Unit u;
    // The table pointer takes the first 8 bytes of the object, so value lies at offset 8 and more
    // at offset 12. The functions below use these numbers directly and have to follow the layout
    // of Object.
    Fn slot1;  // slot1(object) = object->value (the int after the table pointer) + 42
    slot1.kinds = {ZK_TC_POINTER};
    load_param64(slot1.ir, 0), i64c(slot1.ir, 8), slot1.ir.op(CG_I_ADD64), slot1.ir.op(CG_I_LD32);
    slot1.ir.konst(42), slot1.ir.op(ZK_IR_ADD32), slot1.ir.op(CG_I_RETV32);
    int32_t f1 = u.add(slot1);
    Fn call;  // call(object) = object->table[1](object)
    call.kinds = {ZK_TC_POINTER};
    call.ir.op(CG_I_BARRIER), load_param64(call.ir, 0), call.ir.arg(ZK_IR_AK_POINTER);
    // Slot 1 is taken from the table of the object passed as the first argument. The call has that
    // one argument, hence an area of 8 bytes.
    call.ir.i32(CG_I_VSLOT, 1), call_ptr(call.ir, 8, ZK_IR_RK_INT32), call.ir.op(CG_I_RES32), call.ir.op(CG_I_RETV32);
    int32_t caller = u.add(call);
    Fn rcx;  // rcx(p) = *(int*)(p + 12) through item 27 and item 21
    rcx.kinds = {ZK_TC_POINTER};
    load_param64(rcx.ir, 0), rcx.ir.op(CG_I_LOADDROP), rcx.ir.i32(CG_I_THIS, 12), rcx.ir.op(CG_I_LD32);
    rcx.ir.op(CG_I_RETV32);
    int32_t through_rcx = u.add(rcx);
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    // The table can only be filled after the code is placed, because entry gives run-time
    // addresses. Slot 0 is null, so a call that ignored the slot number could not reach slot1 by
    // luck. The expected 142 is the object's 100 plus 42.
    void* table[2] = {nullptr, u.entry(f1)};
    struct Object {
        void** table;
        int32_t value, more;
    } object = {table, 100, 5};
    typedef int (*ObjFn)(void*);
    EXPECT_EQ(((ObjFn)u.entry(caller))(&object), 142);
    EXPECT_EQ(((ObjFn)u.entry(through_rcx))(&object), 5);
}

// ---- frames and the stack -----------------------------------------------

// f(n) = n > 0 ? f(n - 1) + 2 : 0
Fn recursive_double(int32_t self)
{
    Fn f;
    f.kinds = {ZK_TC_INT};
    // The branch is taken for n > 0 and lands on the recursive part; otherwise the code falls
    // through and returns 0, so a negative n ends the recursion too.
    f.ir.load_param(0), f.ir.konst(0), f.ir.op(ZK_IR_GT32);
    int32_t rec = f.ir.jump(CG_I_BRANCH);
    f.ir.konst(0), f.ir.op(CG_I_RETV32);
    f.ir.land(rec, f.ir.here());
    f.ir.op(CG_I_BARRIER), f.ir.load_param(0), f.ir.konst(1), f.ir.op(ZK_IR_SUB32), f.ir.arg(ZK_IR_AK_32);
    // The result is raised by 2 after the call returns, so each level needs its frame until then
    // and the recursion cannot be turned into a loop by a plain jump.
    f.ir.call(self, 8, ZK_IR_RK_INT32), f.ir.op(CG_I_RES32), f.ir.konst(2), f.ir.op(ZK_IR_ADD32);
    f.ir.op(CG_I_RETV32);
    return f;
}

// Carries the call to the new thread and its result back. It lives on the stack of call_on_thread,
// so that function must not return before the thread has ended.
struct ThreadCall {
    IntFn1 fn;
    int arg;
    int result;
};

DWORD WINAPI run_on_thread(void* p)
{
    ThreadCall* c = (ThreadCall*)p;
    c->result = c->fn(c->arg);
    return 0;
}

// Calls fn(arg) on a new thread with the default stack.
int call_on_thread(IntFn1 fn, int arg)
{
    // The result starts at -1, which no test here expects, so a thread that never stored its
    // result is not taken for a good one.
    ThreadCall c = {fn, arg, -1};
    HANDLE h = CreateThread(NULL, 0, run_on_thread, &c, 0, NULL);
    EXPECT_TRUE(h);
    // The wait comes before the result is read and before c goes out of scope, as the thread
    // writes into c.
    WaitForSingleObject(h, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(h, &code);
    CloseHandle(h);
    EXPECT_EQ(code, 0u);
    return c.result;
}

TEST(GeneratedFrames, RecursionTenThousandDeep)
{
    Unit u;
    // A function's id is the start of its IR. Reading the length before add gives the id that the
    // new function is about to get, which it needs for the call to itself.
    int32_t self = u.ctx.main_ir.length;
    int32_t id = u.add(recursive_double(self));
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    IntFn1 f = (IntFn1)u.entry(id);
    // Each level adds 2, so 10000 levels give 20000. The second run has only the default stack of
    // a new thread, which the frames of all the levels must fit.
    EXPECT_EQ(f(10000), 20000);
    EXPECT_EQ(call_on_thread(f, 10000), 20000);
}

const int32_t kBigFrame = 100 * 1024;

// f(x) = a 100 KB local array zeroed, its first and last ints set, their sum + x.
Fn big_frame()
{
    Fn f;
    f.kinds = {ZK_TC_INT};
    f.frame = kBigFrame;
    // The fill comes before the two stores, which would otherwise be wiped out. The int in the
    // middle, at offset 51200, is never stored to, so it adds 0 only if the fill has reached it.
    f.ir.local(0), f.ir.i32(CG_I_ZERO, kBigFrame);
    f.ir.konst(5), f.ir.store_local(kBigFrame - 4);
    f.ir.konst(7), f.ir.store_local(0);
    f.ir.load_local(0), f.ir.load_local(kBigFrame - 4), f.ir.op(ZK_IR_ADD32);
    f.ir.load_local(kBigFrame / 2), f.ir.op(ZK_IR_ADD32), f.ir.load_param(0), f.ir.op(ZK_IR_ADD32);
    f.ir.op(CG_I_RETV32);
    return f;
}

// Compares at every offset and not just where instructions begin, so a match may also lie across
// two instructions. A sequence longer than the code is never found, because the loop then does not
// run.
bool contains(const uint8_t* p, int32_t n, const Bytes& what)
{
    for (int32_t i = 0; i + (int32_t)what.size() <= n; i++)
        if (!memcmp(p + i, what.data(), what.size()))
            return true;
    return false;
}

TEST(GeneratedFrames, HundredKilobyteFrameOnAThreadIsEnteredPageByPage)
{
    Unit u;
    int32_t id = u.add(big_frame());
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    // mov eax, 25; sub rsp, 0x1000; test [rsp], rsp; dec eax; jnz back
    Bytes probe = {0xB8, 25, 0, 0, 0, 0x48, 0x81, 0xEC, 0x00, 0x10, 0, 0, 0x48, 0x85, 0x24, 0x24, 0xFF, 0xC8, 0x75, 0xF1};
    // 102400 bytes are 25 pages of 4096, hence the count in eax. The jump back is 0xF1, or -15:
    // the loop has 7 bytes of sub, 4 of test, 2 of dec and 2 of the jump itself.
    EXPECT_TRUE(contains(u.placed, u.code.length, probe));
    // A new thread's stack is made usable page by page through a guard page, so a frame that
    // skipped pages would fault here. The expected 42 is 7 + 5 + 0 + 30.
    EXPECT_EQ(call_on_thread((IntFn1)u.entry(id), 30), 42);
}

// A function whose locals ask for x > 16 bytes of alignment:
// where(a, b, c, d, e) = the address of its local at offset x, and
// value(a, b, c, d, e) = e - a, kept in that local, e read from the caller's
// stack above rbp. The prologue keeps rsp in rbp and aligns rsp down; above a
// page it goes down page by page.
Fn realigned(int32_t x, bool address)
{
    Fn f;
    f.kinds = {ZK_TC_INT, ZK_TC_INT, ZK_TC_INT, ZK_TC_INT, ZK_TC_INT};
    // With the local at offset x, its address is a multiple of x only if the start of the locals
    // is one as well. The frame of 2 * x leaves x bytes for the local itself.
    f.frame = 2 * x;
    if (address) {
        f.ir.local(x), f.ir.op(CG_I_RETV64);
    } else {
        // The fifth argument lies on the caller's stack and the first comes in a register. Once
        // rsp has been aligned, its distance to the caller's stack depends on the call, so the
        // fifth can no longer be found at a fixed offset from rsp.
        f.ir.load_param(4), f.ir.load_param(0), f.ir.op(ZK_IR_SUB32), f.ir.store_local(x);
        f.ir.load_local(x), f.ir.op(CG_I_RETV32);
    }
    return f;
}

typedef int64_t (*Int5)(int, int, int, int, int);

// fn called with the stack k * 8 bytes lower than at the last call.
int64_t call_lower(Int5 fn, int k, int e)
{
    // The block is freed only when this function returns, so fn runs with the lowered stack. The
    // write through a volatile pointer keeps the compiler from leaving the block out.
    volatile char* lower = (volatile char*)alloca((size_t)(8 * k + 8));
    lower[0] = 1;
    return fn(3, 0, 0, 0, e);
}

TEST(GeneratedFrames, LocalsAlignedAboveSixteenRealignTheStack)
{
    for (int32_t x : {32, 64, 256, 4096, 16384}) {
        Unit u;
        Fn w = realigned(x, true), v = realigned(x, false);
        int32_t where_id = u.add(w), value_id = u.add(v);
        // The alignment is set straight in the two function records, between adding the functions
        // and generating them. Records 0 and 1 are where and value, in the order in which they
        // were added.
        for (int i = 0; i < 2; i++)
            u.ctx.function_records[i].local_overalignment = x;
        u.generate();
        ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
        // mov rbp, rsp; and rsp, -x (a page at most); test [rsp], rsp
        int32_t first = x > 4096 ? 4096 : x;
        // The last 0x48 is the prefix of the and that follows; the rest of that instruction
        // depends on the size of its constant.
        Bytes entry = {0x48, 0x89, 0xE5, 0x48};
        // The mask -x fits a signed byte down to -128, so 32 gives 83 E4 E0, while 256 needs the
        // long form 81 E4 00 FF FF FF. For 16384 the pattern holds only the first step, which
        // aligns to 4096.
        if (first <= 128) {
            entry.insert(entry.end(), {0x83, 0xE4, (uint8_t)-first});
        } else {
            entry.insert(entry.end(), {0x81, 0xE4});
            for (int b = 0; b < 4; b++)
                entry.push_back((uint8_t)((uint32_t)-first >> (8 * b)));
        }
        entry.insert(entry.end(), {0x48, 0x85, 0x24, 0x24});
        EXPECT_TRUE(contains(u.placed, u.code.length, entry)) << x;
        Int5 where = (Int5)u.entry(where_id), value = (Int5)u.entry(value_id);
        // Eight different stack depths keep the address from being aligned by chance. The second
        // function returns e - a, which is 100 + k - 3 = 97 + k. It returns an int, so the cast
        // drops the upper half of the result, which has no defined value.
        for (int k = 0; k < 8; k++) {
            EXPECT_EQ(call_lower(where, k, 0) % x, 0) << x << " bytes, stack lowered by " << 8 * k;
            EXPECT_EQ((int)call_lower(value, k, 100 + k), 97 + k) << x << " bytes, stack lowered by " << 8 * k;
        }
    }
}

TEST(GeneratedFrames, SmallFramesNeedNoProbe)
{
    Unit u;
    Fn f;
    // The locals take less than a page, so touching pages one by one is not needed. The search
    // looks for the same test of [rsp] that the larger frames above must contain.
    f.frame = 4000;
    f.kinds = {ZK_TC_INT};
    f.ir.load_param(0), f.ir.store_local(3990), f.ir.load_local(3990), f.ir.op(CG_I_RETV32);
    int32_t id = u.add(f);
    u.generate();
    EXPECT_FALSE(contains(u.placed, u.code.length, {0x48, 0x85, 0x24, 0x24}));
    EXPECT_EQ(((IntFn1)u.entry(id))(9), 9);
}

#if defined(__GNUC__)
// Calls fn with xmm6 set to in and returns what xmm6 holds afterwards.
void call_keeping_xmm6(void* fn, const uint64_t in[2], uint64_t out[2])
{
    // The 32 bytes below the call are the home area that a callee may use under the Windows x64
    // convention. Listing the volatile registers as clobbered keeps the three operands out of
    // them, so the address of out is still good after the call. With xmm6 in the list, the
    // compiler looks after its own value there.
    __asm__ volatile(
        "movdqu (%1), %%xmm6\n\t"
        "sub $32, %%rsp\n\t"
        "call *%2\n\t"
        "add $32, %%rsp\n\t"
        "movdqu %%xmm6, (%0)\n\t"
        :
        : "r"(out), "r"(in), "r"(fn)
        : "rax", "rcx", "rdx", "r8", "r9", "r10", "r11", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6",
          "memory", "cc");
}

TEST(GeneratedFrames, SavedXmmRegistersKeepAllTheirBits)
{
    Unit u;
    Fn f;  // marked as using xmm6, so that its prologue saves it
    // The body never touches xmm6, so the mask alone makes the prologue save it and the epilogue
    // load it back. If that went through movsd, the load would clear the upper half and out[1]
    // would be 0.
    f.preserved_mask = 1ull << (CG_XMM_BASE + 6);
    f.ir.konst(5), f.ir.op(CG_I_RETV32);
    int32_t id = u.add(f);
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    const uint64_t in[2] = {0x1122334455667788ull, 0x99AABBCCDDEEFF00ull};
    uint64_t out[2] = {0, 0};
    call_keeping_xmm6(u.entry(id), in, out);
    EXPECT_EQ(out[0], in[0]);
    EXPECT_EQ(out[1], in[1]);  // the upper half too
}
#endif

// ---- blocks ---------------------------------------------------------------

const int kGuard = 16;

TEST(GeneratedBlocks, StructureCopiesOfOneToHundredBytesKeepTheirNeighbours)
{
    Unit u;
    // Indexed by the size itself, 1 to 100, so entry 0 stays unused.
    int32_t direct[101], through_frame[101];
    for (int n = 1; n <= 100; n++) {
        Fn f;  // f(dst, src): *dst = *src
        f.kinds = {ZK_TC_POINTER, ZK_TC_POINTER};
        // The source is written first, then the destination, then the store with its size. The
        // store leaves a value behind, which the next line pops before the return.
        load_param64(f.ir, 1), f.ir.i32(CG_I_STRUCT, n), load_param64(f.ir, 0), f.ir.i32(CG_I_BSTORE, n);
        f.ir.op(CG_I_POP), f.ir.op(CG_I_RET);
        direct[n] = u.add(f);
        Fn g;  // g(dst, src): local = *src; *dst = local
        g.kinds = {ZK_TC_POINTER, ZK_TC_POINTER};
        // The local starts at offset 8, so the largest structure ends at 108 and stays inside the
        // 112 bytes.
        g.frame = 112;
        load_param64(g.ir, 1), g.ir.i32(CG_I_STRUCT, n), g.ir.local(8), g.ir.i32(CG_I_BSTORE, n), g.ir.op(CG_I_POP);
        g.ir.local(8), g.ir.i32(CG_I_STRUCT, n), load_param64(g.ir, 0), g.ir.i32(CG_I_BSTORE, n);
        g.ir.op(CG_I_POP), g.ir.op(CG_I_RET);
        through_frame[n] = u.add(g);
    }
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    for (int n = 1; n <= 100; n++)
        for (int way = 0; way < 2; way++) {
            // Source and destination have 16 spare bytes on each side, and the copied block begins
            // at the same index in both. The byte wanted at i is therefore src[i] inside the block
            // and the 0xAA of the fill outside it, which shows a copy that writes too far on
            // either side.
            uint8_t src[100 + 2 * kGuard], dst[100 + 2 * kGuard];
            for (int i = 0; i < (int)sizeof src; i++)
                src[i] = (uint8_t)(i * 7 + n);
            memset(dst, 0xAA, sizeof dst);
            ((PtrFn2)u.entry(way ? through_frame[n] : direct[n]))(dst + kGuard, src + kGuard);
            for (int i = 0; i < n + 2 * kGuard; i++) {
                uint8_t want = i < kGuard || i >= kGuard + n ? 0xAA : src[i];
                ASSERT_EQ(dst[i], want) << n << " bytes, byte " << i << (way ? " through the frame" : "");
            }
        }
}

TEST(GeneratedBlocks, ZeroFillsOfOneToHundredBytesKeepTheirNeighbours)
{
    Unit u;
    int32_t ids[101];
    for (int n = 1; n <= 100; n++) {
        Fn f;  // f(p): zero n bytes at p
        f.kinds = {ZK_TC_POINTER};
        load_param64(f.ir, 0), f.ir.i32(CG_I_ZERO, n), f.ir.op(CG_I_RET);
        ids[n] = u.add(f);
    }
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    typedef void (*Fill)(void*);
    for (int n = 1; n <= 100; n++) {
        // The buffer is filled with 0x5C first, so a zero that was missed and a zero written
        // outside the n bytes both show up.
        uint8_t b[100 + 2 * kGuard];
        memset(b, 0x5C, sizeof b);
        ((Fill)u.entry(ids[n]))(b + kGuard);
        for (int i = 0; i < n + 2 * kGuard; i++)
            ASSERT_EQ(b[i], i < kGuard || i >= kGuard + n ? 0x5C : 0) << n << " bytes, byte " << i;
    }
}

TEST(GeneratedBlocks, ObjectComparesAsValuesAndAsBranches)
{
    const int sizes[] = {0, 1, 2, 3, 6, 7, 8, 12, 24, 100};
    Unit u;
    // The arrays and the loops over them use the literal 10, the number of entries in sizes; a new
    // size has to change all of them.
    int32_t value[10], branch[10];
    for (int k = 0; k < 10; k++) {
        int n = sizes[k];
        Fn f;  // f(p, q) = (*p != *q) as a value
        f.kinds = {ZK_TC_POINTER, ZK_TC_POINTER};
        load_param64(f.ir, 0), f.ir.i32(CG_I_STRUCT, n), load_param64(f.ir, 1), f.ir.i32(CG_I_STRUCT, n);
        f.ir.i32(CG_I_OBJNE, n), f.ir.op(CG_I_RETV32);
        value[k] = u.add(f);
        Fn g;  // g(p, q) = *p == *q ? 10 : 20 as a branch
        g.kinds = {ZK_TC_POINTER, ZK_TC_POINTER};
        load_param64(g.ir, 0), g.ir.i32(CG_I_STRUCT, n), load_param64(g.ir, 1), g.ir.i32(CG_I_STRUCT, n);
        // The value form asks for unequal and the branch form for equal, so both items are
        // covered. The branch is taken to the 10 for equal objects.
        g.ir.i32(CG_I_OBJEQ, n);
        int32_t eq = g.ir.jump(CG_I_BRANCH);
        g.ir.konst(20), g.ir.op(CG_I_RETV32);
        g.ir.land(eq, g.ir.here());
        g.ir.konst(10), g.ir.op(CG_I_RETV32);
        branch[k] = u.add(g);
    }
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    typedef int (*Cmp)(const void*, const void*);
    for (int k = 0; k < 10; k++) {
        int n = sizes[k];
        uint8_t a[100], b[100];
        for (int i = 0; i < 100; i++)
            a[i] = b[i] = (uint8_t)(i * 3);
        // A step of -1 means no difference at all. Up to 8 bytes each byte is changed in turn;
        // above that every seventh, so 24 bytes are tried at 6, 13 and 20. For size 0 only the
        // equal case runs, and two empty objects must compare equal.
        for (int differ = -1; differ < n; differ += (n > 8 ? 7 : 1)) {
            memcpy(b, a, sizeof b);
            if (differ >= 0)
                b[differ] ^= 0x40;
            EXPECT_EQ(((Cmp)u.entry(value[k]))(a, b), differ >= 0) << n << " bytes, differ at " << differ;
            EXPECT_EQ(((Cmp)u.entry(branch[k]))(a, b), differ >= 0 ? 20 : 10) << n << " bytes, differ at " << differ;
        }
    }
}

// ---- integer division, remainder and compares --------------------------------

const int64_t kDividends[] = {0, 1, -1, 7, -7, 100, -100, 127, -128, 255, 32767, -32768, 65535,
                              INT32_MAX, INT32_MIN, 0x123456789ll, -0x123456789ll, INT64_MAX, INT64_MIN};

// One function to generate. The divisor field counts only when constant is true; otherwise the
// second argument is the divisor and the field stays 0.
struct DivCase {
    int width;       // 8, 16, 32, 64
    bool is_signed;
    bool remainder;
    bool constant;   // the divisor a constant of the code, else the second argument
    int64_t divisor;
};

// The operand at a width, as the front end writes it: a narrow value is
// loaded at its width and widened to int32 (signed or unsigned).
void operand_at_width(Ir& ir, int p, int width, bool is_signed)
{
    ir.param(p);
    if (width == 64) {
        ir.op(CG_I_LD64);
        return;
    }
    ir.op(width == 8 ? CG_I_LD8 : width == 16 ? CG_I_LD16 : CG_I_LD32);
    // The type codes run in pairs, signed then unsigned: 0 and 1 for 8 bits, 2 and 3 for 16, 4 and
    // 5 for 32. An unsigned 16-bit operand is thus converted from 3 to 5. At 32 bits the load is
    // enough.
    if (width < 32)
        conv(ir, (width == 8 ? 0 : 2) + (is_signed ? 0 : 1), is_signed ? 4 : 5);
}

// The host's counterpart of operand_at_width: it keeps the low bits and extends them by sign or by
// zero. At 8 bits, -1 stays -1 when signed and becomes 255 when unsigned.
int64_t narrow(int64_t v, int width, bool is_signed)
{
    switch (width) {
    case 8: return is_signed ? (int64_t)(int8_t)v : (int64_t)(uint8_t)v;
    case 16: return is_signed ? (int64_t)(int16_t)v : (int64_t)(uint16_t)v;
    case 32: return is_signed ? (int64_t)(int32_t)v : (int64_t)(uint32_t)v;
    default: return v;
    }
}

// What the item computes; false when it would trap.
bool div_expected(const DivCase& c, int64_t a, int64_t b, int64_t* out)
{
    if (c.width == 64) {
        // The processor faults on a zero divisor and also on the smallest value divided by -1, for
        // the quotient and the remainder alike. The same division in C++ is undefined, so it has
        // to be ruled out before it is computed here.
        if (b == 0 || (c.is_signed && a == INT64_MIN && b == -1))
            return false;
        if (c.is_signed)
            *out = c.remainder ? a % b : a / b;
        else
            *out = (int64_t)(c.remainder ? (uint64_t)a % (uint64_t)b : (uint64_t)a / (uint64_t)b);
        return true;
    }
    // A constant divisor is not narrowed, because the code holds it as a full int: 256 at width 8
    // really divides by 256. An argument is narrowed like the dividend. Narrow operands are
    // divided as 32-bit values, so at width 8 a signed -128 / -1 gives 128.
    int32_t x = (int32_t)narrow(a, c.width, c.is_signed), y = (int32_t)(c.constant ? b : narrow(b, c.width, c.is_signed));
    if (y == 0 || (c.is_signed && x == INT32_MIN && y == -1))
        return false;
    if (c.is_signed)
        *out = c.remainder ? x % y : x / y;
    else
        *out = (int32_t)(c.remainder ? (uint32_t)x % (uint32_t)y : (uint32_t)x / (uint32_t)y);
    return true;
}

TEST(GeneratedIntegers, DivisionAndRemainderByConstantsAndVariablesAtEveryWidth)
{
    const int64_t constants[] = {1, 2, 3, 4, 7, 8, 10, 16, 100, 128, 256, 1 << 20, -1, -2, -3, -8, INT32_MAX};
    const int64_t constants64[] = {0x100000000ll, 0x7FFFFFFFFFFFFFFFll, -0x100000000ll, 1ll << 40};
    std::vector<DivCase> cases;
    for (int width : {8, 16, 32, 64})
        for (int s = 0; s < 2; s++)
            for (int rem = 0; rem < 2; rem++) {
                cases.push_back({width, s == 1, rem == 1, false, 0});
                for (int64_t c : constants)
                    cases.push_back({width, s == 1, rem == 1, true, c});
                if (width == 64)
                    for (int64_t c : constants64)
                        cases.push_back({width, s == 1, rem == 1, true, c});
            }
    Unit u;
    std::vector<int32_t> ids;
    for (const DivCase& c : cases) {
        Fn f;
        f.kinds = {ZK_TC_INT64, ZK_TC_INT64};
        operand_at_width(f.ir, 0, c.width, c.is_signed);
        if (!c.constant)
            operand_at_width(f.ir, 1, c.width, c.is_signed);
        else if (c.width == 64)
            i64c(f.ir, c.divisor);
        else
            f.ir.konst((int32_t)c.divisor);
        // The four items follow one another as signed quotient, unsigned quotient, signed
        // remainder and unsigned remainder, so an unsigned remainder is 1 + 2 = 3 places after the
        // first.
        int op = (c.is_signed ? 0 : 1) + (c.remainder ? 2 : 0);
        f.ir.op((c.width == 64 ? ZK_IR_DIV64 : ZK_IR_DIV32) + op);
        f.ir.op(c.width == 64 ? CG_I_RETV64 : CG_I_RETV32);
        ids.push_back(u.add(f));
    }
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    const int64_t divisors[] = {1, -1, 2, 3, -7, 10, 255, 65535, 0x7FFFFFFF, 0x100000000ll, -0x123456789ll};
    int checked = 0;
    for (size_t i = 0; i < cases.size(); i++) {
        const DivCase& c = cases[i];
        I64Fn2 fn = (I64Fn2)u.entry(ids[i]);
        for (int64_t a : kDividends)
            for (int64_t b : divisors) {
                int64_t bb = c.constant ? c.divisor : b;
                int64_t want;
                // Pairs that would fault are left out for the width at hand. The divisor
                // 0x100000000, for example, is 0 in its low 32 bits and is used at width 64 only.
                if (!div_expected(c, a, bb, &want))
                    continue;
                int64_t got = fn(a, bb);
                // Below 64 bits the function returns an int, and the upper half of the register
                // means nothing. div_expected gives its narrow results as sign-extended ints too,
                // even for unsigned division.
                if (c.width < 64)
                    got = (int32_t)got;
                ASSERT_EQ(got, want) << c.width << (c.is_signed ? " signed " : " unsigned ")
                                     << (c.remainder ? "%" : "/") << (c.constant ? " constant " : " variable ")
                                     << bb << ", dividend " << a;
                checked++;
                if (c.constant)
                    break;  // one divisor is enough for a constant case
            }
    }
    // Since pairs can be skipped, this lower bound shows that the loops did compare results and
    // did not pass by skipping everything.
    EXPECT_GT(checked, 3000);
}

// The order of the cases is the order of the compare items, starting at ZK_IR_LE32 or ZK_IR_LE64:
// six signed relations or equalities, then four unsigned. For -1 against 0, case 2 is true and
// case 8 is false. At width 32 both sides are cut to their low half first, so 0x80000000 counts as
// the smallest int when signed.
bool relation(int rel, int64_t a, int64_t b, int width)
{
    int64_t sa = width == 32 ? (int32_t)a : a, sb = width == 32 ? (int32_t)b : b;
    uint64_t ua = width == 32 ? (uint32_t)a : (uint64_t)a, ub = width == 32 ? (uint32_t)b : (uint64_t)b;
    switch (rel) {
    case 0: return sa <= sb;
    case 1: return sa >= sb;
    case 2: return sa < sb;
    case 3: return sa > sb;
    case 4: return sa == sb;
    case 5: return sa != sb;
    case 6: return ua <= ub;
    case 7: return ua >= ub;
    case 8: return ua < ub;
    default: return ua > ub;
    }
}

TEST(GeneratedIntegers, ComparesAsBranchesAndAsValuesWithConstantsOnEitherSide)
{
    const int64_t values[] = {0, 1, -1, 5, 127, 128, -128, -129, INT32_MAX, INT32_MIN, 0x80000000ll,
                              0xFFFFFFFFll, 0x123456789ll, INT64_MIN};
    // Forms: both arguments; the constant on the right; the constant on the left.
    struct Fun {
        int width, rel, form;
        bool branch;
        int64_t constant;
        int32_t id;
    };
    std::vector<Fun> funs;
    Unit u;
    for (int width : {32, 64})
        for (int rel = 0; rel < 10; rel++)
            for (int form = 0; form < 3; form++)
                for (int branch = 0; branch < 2; branch++)
                    for (int64_t k : form ? std::vector<int64_t>{0, -1, 128, 0x80000000ll, 0x123456789ll}
                                          : std::vector<int64_t>{0}) {
                        // These two constants do not fit an int, so they are tried at width 64
                        // only. 0x80000000 also does not fit the sign-extended 32-bit constant of
                        // a 64-bit compare.
                        if (width == 32 && (k == 0x80000000ll || k == 0x123456789ll))
                            continue;
                        Fn f;
                        f.kinds = {ZK_TC_INT64, ZK_TC_INT64};
                        // Writes one side of the compare, either the constant k or argument p at
                        // the current width. The left side is written first; form 2 puts the
                        // constant there, form 1 on the right, and form 0 uses no constant, which
                        // is why it needs only one value of k.
                        auto operand = [&](bool constant, int p) {
                            if (!constant)
                                width == 64 ? load_param64(f.ir, p) : f.ir.load_param(p);
                            else if (width == 64)
                                i64c(f.ir, k);
                            else
                                f.ir.konst((int32_t)k);
                        };
                        operand(form == 2, 0);
                        operand(form == 1, 1);
                        f.ir.op((width == 64 ? ZK_IR_LE64 : ZK_IR_LE32) + rel);
                        // The branch form returns 0 on the path that falls through and lands on a
                        // 1 otherwise, and that 1 is returned by the shared item below. In the
                        // value form the same item returns the result of the compare directly.
                        if (branch) {
                            int32_t t = f.ir.jump(CG_I_BRANCH);
                            f.ir.konst(0), f.ir.op(CG_I_RETV32);
                            f.ir.land(t, f.ir.here());
                            f.ir.konst(1);
                        }
                        f.ir.op(CG_I_RETV32);
                        funs.push_back({width, rel, form, branch == 1, k, u.add(f)});
                    }
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    for (const Fun& f : funs) {
        I64Fn2 fn = (I64Fn2)u.entry(f.id);
        for (int64_t a : values)
            for (int64_t b : values) {
                // A constant in the code replaces the argument on its side, so that argument must
                // have no effect on the result.
                int64_t l = f.form == 2 ? f.constant : a, r = f.form == 1 ? f.constant : b;
                ASSERT_EQ((int32_t)fn(a, b), relation(f.rel, l, r, f.width) ? 1 : 0)
                    << f.width << "-bit relation " << f.rel << (f.branch ? " branch" : " value") << " form "
                    << f.form << ": " << l << " against " << r;
            }
    }
}

// True when the code holds a load "8B /r" through [base + index * 8].
bool has_scaled_load(const uint8_t* p, int32_t n)
{
    // The mask C7 leaves out the register field of the ModRM byte, and 04 means that an index byte
    // follows without a displacement. The top two bits of that byte, both set, are the scale of 8.
    // A prefix before 8B does not matter, as the search tries every offset.
    for (int32_t i = 0; i + 2 < n; i++)
        if (p[i] == 0x8B && (p[i + 1] & 0xC7) == 0x04 && (p[i + 2] & 0xC0) == 0xC0)
            return true;
    return false;
}

TEST(GeneratedIntegers, AddressArithmeticMergesIntoTheAddressingForm)
{
    Unit u;
    Fn f;  // f(p, i) = p[i] for 64-bit elements: p + i * 8 costs no instruction of its own
    f.kinds = {ZK_TC_POINTER, ZK_TC_INT64};
    load_param64(f.ir, 0), load_param64(f.ir, 1), i64c(f.ir, 8), f.ir.op(ZK_IR_MUL64), f.ir.op(ZK_IR_ADD64);
    f.ir.op(CG_I_LD64), f.ir.op(CG_I_RETV64);
    int32_t id = u.add(f);
    Fn g;  // g(i) = &local[2] + i * 4 - &local[0] + 8 * (i + 1), mixing frame addresses and index forms
    g.frame = 32;
    g.kinds = {ZK_TC_INT64};
    // Each address of a local that is added is also subtracted through local 0, so the place of
    // the frame cancels out. For i = 1 the result is 8 + 4 + 16 + 16 = 44. A wrong merge of two
    // frame addresses or of the index factors 4 and 8 would change it.
    g.ir.local(8), load_param64(g.ir, 0), i64c(g.ir, 4), g.ir.op(ZK_IR_MUL64), g.ir.op(ZK_IR_ADD64);
    g.ir.local(0), g.ir.op(ZK_IR_SUB64);
    load_param64(g.ir, 0), i64c(g.ir, 1), g.ir.op(ZK_IR_ADD64), i64c(g.ir, 8), g.ir.op(ZK_IR_MUL64);
    g.ir.op(ZK_IR_ADD64), g.ir.local(16), g.ir.op(ZK_IR_ADD64), g.ir.local(0), g.ir.op(ZK_IR_SUB64);
    g.ir.op(CG_I_RETV64);
    int32_t gid = u.add(g);
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    // The function f was added first, so its code length is in record 0. The search is limited to
    // its bytes, since g follows in the same unit.
    EXPECT_TRUE(has_scaled_load(u.placed + cg_function_code_position(&u.ctx, id), u.ctx.codegen->code_records[0].code_length));
    int64_t a[4] = {10, 20, 30, 40};
    EXPECT_EQ(((I64Fn2)u.entry(id))((int64_t)(intptr_t)a, 2), 30);
    typedef int64_t (*G)(int64_t);
    for (int64_t i : {0, 1, 5, -3})
        EXPECT_EQ(((G)u.entry(gid))(i), 8 + 4 * i + 8 * (i + 1) + 16) << i;
}

TEST(GeneratedIntegers, NegatingOrInvertingAVariableInPlaceIsOneInstruction)
{
    for (int item : {ZK_IR_NEG32, ZK_IR_NOT32}) {
        Unit u;
        Fn f;  // f(a) = (x = a, x = -x (or ~x), x), x in memory
        f.frame = 16;
        // Without this flag the variable could be given a register, and the form on memory that is
        // looked for below would not appear.
        f.memory_variables = true;
        f.kinds = {ZK_TC_INT};
        f.ir.load_param(0), f.ir.store_local(4);
        f.ir.load_local(4), f.ir.op(item), f.ir.local(4), f.ir.op(CG_I_ST32), f.ir.op(CG_I_POP);
        f.ir.load_local(4), f.ir.op(CG_I_RETV32);
        int32_t id = u.add(f);
        u.generate();
        ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
        // The digit goes into the middle field of the ModRM byte: 0x44 + 24 = 0x5C for neg and
        // 0x44 + 16 = 0x54 for not. The 0x24 after it is the index byte that stands for rsp alone.
        int digit = item == ZK_IR_NEG32 ? 3 : 2;
        // neg / not dword [rsp + O + 4]
        EXPECT_TRUE(contains(u.placed, u.code.length, {0xF7, (uint8_t)(0x44 + 8 * digit), 0x24}));
        EXPECT_EQ(((IntFn1)u.entry(id))(1234), item == ZK_IR_NEG32 ? -1234 : ~1234);
    }
}

TEST(GeneratedUnit, ListingModesKeepARecordPerFunction)
{
    Unit u;
    u.ctx.settings.compile_mode = CG_LISTING_MODE + 1;
    int32_t a = u.add(big_frame());
    Fn f;
    f.ir.konst(3), f.ir.op(CG_I_RETV32);
    u.add(f);
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    ASSERT_EQ(u.ctx.codegen->listing_count, 2);
    const ListingRecord* r = u.ctx.codegen->listings;
    // The frame holds the locals and more, hence greater and not equal. The second function's code
    // record points to listing 1, so the listings are in the order of the functions. The code
    // still has to run in this mode: 7 + 5 + 0 + 0 = 12.
    EXPECT_GT(r[0].frame_size, kBigFrame);
    EXPECT_EQ(u.ctx.codegen->code_records[1].listing, 1);
    EXPECT_EQ(((IntFn1)u.entry(a))(0), 12);
}

// Random integer expressions over the two arguments, generated and compared
// with the same expression evaluated here: folding, merging into address
// forms, register choice and spilling all have to agree with plain arithmetic.
struct ExprGen {
    static const int kSlots = 24;
    std::mt19937 rng;
    int width;
    int next_slot = 0;
    explicit ExprGen(uint32_t seed, int w) : rng(seed), width(w) {}

    // Brings a result to the form that node returns at either width: at 32 bits the low half,
    // extended by sign. The sums are made on unsigned values, where overflow wraps as it does in
    // the generated code.
    int64_t wrap(uint64_t v) const { return width == 32 ? (int64_t)(int32_t)(uint32_t)v : (int64_t)v; }
    uint64_t mask() const { return width == 32 ? 0xFFFFFFFFull : ~0ull; }

    void constant(Ir& ir, int64_t v)
    {
        if (width == 64)
            i64c(ir, v);
        else
            ir.konst((int32_t)v);
    }

    // The expression is written once; its value is computed for one pair of
    // arguments here, so the writer draws the same random choices for every
    // evaluation: callers reseed before each.
    int32_t helper = -1;  // h(x, y) = x * 3 - y at the width, or -1: no calls
    // A call here is written only while this is true, so no argument list ever contains another
    // one.
    bool calls = true;    // cleared inside a call's arguments, which make no call of their own

    // Writes the items of one random expression and returns its value for a and b. What is drawn
    // must not depend on a or b: the test walks once to write the code and once more for each pair
    // of arguments, and a draw that depended on them would make the later walks compute another
    // expression.
    int64_t node(Ir& ir, int depth, int64_t a, int64_t b)
    {
        // At depth 0 or below only the kinds 0 to 2 are drawn, an argument or a constant, which
        // ends the recursion. Above that there are 25 kinds, and those without a case of their own
        // (16 to 19 and 23) become the sum at the end. A call that is not allowed turns into an
        // addition.
        int kind = depth <= 0 ? (int)(rng() % 3) : (int)(rng() % 25);
        if (kind == 24 && (helper < 0 || !calls))
            kind = 3;
        const int add = width == 64 ? ZK_IR_ADD64 : ZK_IR_ADD32;
        switch (kind) {
        case 0:
            width == 64 ? load_param64(ir, 0) : ir.load_param(0);
            return wrap((uint64_t)a);
        case 1:
            width == 64 ? load_param64(ir, 1) : ir.load_param(1);
            return wrap((uint64_t)b);
        case 2: {
            static const int64_t ks[] = {0, 1, -1, 2, 3, 7, 8, 100, -128, 127, 255, 0x7FFFFFFF, 0x12345678,
                                         0x80000000ll, 0x123456789ll, -0x100000000ll};
            // The first 13 constants fit an int; the last three are drawn at width 64 only.
            int64_t k = wrap((uint64_t)ks[rng() % (width == 64 ? 16 : 13)]);
            constant(ir, k);
            return k;
        }
        case 3: case 4: case 5: {  // + - *
            // The left operand has to be written before the right one. Two declarations in a row
            // guarantee that, while two calls of node as arguments of one function could run in
            // either order.
            int64_t l = node(ir, depth - 1, a, b), r = node(ir, depth - 1, a, b);
            int op = kind - 3;
            ir.op(add + op);
            uint64_t ul = (uint64_t)l, ur = (uint64_t)r;
            return wrap(op == 0 ? ul + ur : op == 1 ? ul - ur : ul * ur);
        }
        case 6: case 7: {  // signed and unsigned division or remainder by a constant
            // None of the divisors is 0, so no expression divides by zero whatever its arguments
            // are.
            static const int64_t ds[] = {1, 2, 3, 4, 5, 7, 8, 10, 16, 256, -2, -3, -8, 1000};
            int64_t l = node(ir, depth - 1, a, b);
            int64_t d = ds[rng() % 14];
            constant(ir, d);
            int which = (int)(rng() % 4);  // / u/ % u%
            // Counted from the add item, the operations are: 0 to 2 for + - *, 3 to 6 for the four
            // divisions, 7 to 9 for the shifts and 10 to 12 for & ^ |. The cases of this function
            // depend on that order.
            ir.op(add + 3 + which);
            if (which == 0 || which == 2) {
                if ((width == 32 && l == INT32_MIN && d == -1) || (width == 64 && l == INT64_MIN && d == -1))
                    return 0;
                return which == 0 ? l / d : l % d;
            }
            // Unsigned division needs both sides without their sign extension. At width 32 a
            // divisor of -2 is 0xFFFFFFFE here, and a dividend of -1 gives 1.
            uint64_t ul = (uint64_t)l & mask(), ud = (uint64_t)wrap((uint64_t)d) & mask();
            return wrap(which == 1 ? ul / ud : ul % ud);
        }
        case 8: case 9: case 10: {  // << >> >>> by a constant or by a value
            int64_t l = node(ir, depth - 1, a, b);
            int64_t c;
            if (rng() % 2) {
                c = (int64_t)(rng() % (unsigned)width);
                constant(ir, c);
            } else {
                c = node(ir, depth - 1, a, b);
            }
            int op = kind - 8;
            ir.op(add + 7 + op);
            // The processor uses only the low 5 bits of a shift count at 32 bits and the low 6 at
            // 64. A count of 33 shifts a 32-bit value by 1 and a count of -1 by 31; in C++ both
            // would be undefined without this mask.
            unsigned n = (unsigned)c & (unsigned)(width - 1);
            uint64_t ul = (uint64_t)l & mask();
            if (op == 0)
                return wrap(ul << n);
            if (op == 1)
                return width == 32 ? (int64_t)((int32_t)l >> n) : (l >> n);
            return wrap(ul >> n);
        }
        case 11: case 12: case 13: {  // & ^ |
            int64_t l = node(ir, depth - 1, a, b), r = node(ir, depth - 1, a, b);
            int op = kind - 11;
            ir.op(add + 10 + op);
            // No wrap is needed: both operands are already extended by sign, and a bitwise
            // operation on two such values gives another one.
            return op == 0 ? (l & r) : op == 1 ? (l ^ r) : (l | r);
        }
        case 14: {  // - or ~
            int64_t l = node(ir, depth - 1, a, b);
            bool neg = rng() % 2;
            ir.op(width == 64 ? (neg ? ZK_IR_NEG64 : ZK_IR_NOT64) : (neg ? ZK_IR_NEG32 : ZK_IR_NOT32));
            return neg ? wrap(0 - (uint64_t)l) : wrap(~(uint64_t)l);
        }
        case 15: {  // a compare as a 0/1 value, brought to the width
            int64_t l = node(ir, depth - 1, a, b), r = node(ir, depth - 1, a, b);
            int rel = (int)(rng() % 10);
            ir.op((width == 64 ? ZK_IR_LE64 : ZK_IR_LE32) + rel);
            // The compare leaves an int, so at width 64 it has to be widened before the
            // surrounding 64-bit operation uses it.
            if (width == 64)
                conv(ir, 4, 6);
            return relation(rel, l, r, width) ? 1 : 0;
        }
        case 20: case 21: {  // through a local: the store's value used at once, or loaded again
            int64_t v = node(ir, depth - 1, a, b);
            // A load stays pending until its value is used (C leaves that order open), so a
            // value loaded again gets a slot that nothing else writes.
            bool again = kind == 21 && next_slot < kSlots;
            // The slots for values loaded again are 0 to 23, each used once per expression. The
            // four shared ones lie behind them at 192 to 216, inside the frame of 224 bytes that
            // the test asks for. When the 24 are used up, kind 21 acts like kind 20.
            int slot = again ? 8 * next_slot++ : 8 * (kSlots + (int)(rng() % 4));
            ir.local(slot), ir.op(width == 64 ? CG_I_ST64 : CG_I_ST32);
            // A store leaves something that the load below can use at once. To load the variable
            // again, that has to be dropped and the address of the slot pushed once more.
            if (again)
                ir.op(CG_I_POP), ir.local(slot);
            width == 64 ? (void)ir.op(CG_I_LD64) : (void)ir.op(CG_I_LD32);
            return v;
        }
        case 22: {  // narrowed and widened again, signed or unsigned
            int64_t v = node(ir, depth - 1, a, b);
            // 0-3 char and short; 4 int (64-bit only). Unsigned int widened is the floating
            // part's conversion work (zero extension) and is tested there.
            int to = (int)(rng() % (width == 64 ? 5 : 4));
            int wide = width == 64 ? 6 : 4;
            // Both conversions are written, down to the narrow type and back, and the switch does
            // the same with casts. For v = 200, code 0 gives -56 and code 1 gives 200.
            conv(ir, wide, to);
            conv(ir, to, wide);
            switch (to) {
            case 0: return (int8_t)v;
            case 1: return (uint8_t)v;
            case 2: return (int16_t)v;
            case 3: return (uint16_t)v;
            case 4: return (int32_t)v;
            default: return (uint32_t)v;
            }
        }
        case 24: {  // a call with live values around it: they move to preserved registers
            // The second argument is written before the first, as arguments go from the last to
            // the first. The flag can simply be set back to true afterwards, because this case is
            // reached only while it is true.
            ir.op(CG_I_BARRIER);
            calls = false;
            int64_t y = node(ir, depth - 1, a, b);
            ir.arg(width == 64 ? ZK_IR_AK_64 : ZK_IR_AK_32);
            int64_t x = node(ir, depth - 1, a, b);
            ir.arg(width == 64 ? ZK_IR_AK_64 : ZK_IR_AK_32);
            calls = true;
            ir.call(helper, 16, width == 64 ? ZK_IR_RK_INT64 : ZK_IR_RK_INT32);
            ir.op(width == 64 ? CG_I_RES64 : CG_I_RES32);
            return wrap((uint64_t)x * 3 - (uint64_t)y);
        }
        default: {  // a sum of several terms, which the merging folds into one address form
            int64_t v = node(ir, depth - 1, a, b);
            int terms = 1 + (int)(rng() % 3);
            for (int i = 0; i < terms; i++) {
                // The terms go two levels down, so the depth can fall below 0, which counts as a
                // leaf. Each is multiplied by 1, 2, 4 or 8, the scales that an x86 address can
                // hold.
                int64_t t = node(ir, depth - 2, a, b);
                int64_t f = (int64_t)(1 << (rng() % 4));
                constant(ir, f);
                ir.op(add + 2);
                ir.op(add);
                v = wrap((uint64_t)v + (uint64_t)t * (uint64_t)f);
            }
            return v;
        }
        }
    }
};

TEST(GeneratedIntegers, RandomExpressionsComputeWhatPlainArithmeticComputes)
{
    const int64_t args[][2] = {{0, 0}, {1, -1}, {7, 3}, {-100, 9}, {INT32_MAX, INT32_MIN}, {0x123456789ll, -5},
                               {-0x7FFFFFFFFFFFll, 0x55555555}, {255, 65536}, {INT64_MIN, INT64_MAX}};
    for (int width : {32, 64}) {
        Unit u;
        // The helper is generated in the same unit and added first, because the random functions
        // need its id for their calls.
        Fn h;  // h(x, y) = x * 3 - y
        h.kinds = {ZK_TC_INT64, ZK_TC_INT64};
        if (width == 64)
            load_param64(h.ir, 0), i64c(h.ir, 3), h.ir.op(ZK_IR_MUL64), load_param64(h.ir, 1), h.ir.op(ZK_IR_SUB64);
        else
            h.ir.load_param(0), h.ir.konst(3), h.ir.op(ZK_IR_MUL32), h.ir.load_param(1), h.ir.op(ZK_IR_SUB32);
        h.ir.op(width == 64 ? CG_I_RETV64 : CG_I_RETV32);
        int32_t helper = u.add(h);
        struct Made {
            uint32_t seed;
            int32_t id;
        };
        std::vector<Made> made;
        // With ZK_MANY set, ten times as many expressions.
        for (uint32_t seed = 1; seed <= (getenv("ZK_MANY") ? 4000u : 400u); seed++) {
            // Seed and width together fix the expression. The evaluation further down has to build
            // its generator with the same seed, the same helper and the same depth of 2 to 6, or
            // it would compute something else.
            ExprGen g(seed * 7919u + (uint32_t)width, width);
            g.helper = helper;
            Fn f;
            f.kinds = {ZK_TC_INT64, ZK_TC_INT64};
            f.frame = 8 * (ExprGen::kSlots + 4);
            g.node(f.ir, 2 + (int)(seed % 5), 0, 0);
            f.ir.op(width == 64 ? CG_I_RETV64 : CG_I_RETV32);
            made.push_back({seed, u.add(f)});
        }
        u.generate();
        ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
        for (const Made& m : made) {
            I64Fn2 fn = (I64Fn2)u.entry(m.id);
            for (const auto& ab : args) {
                ExprGen g(m.seed * 7919u + (uint32_t)width, width);
                g.helper = helper;
                // The items written during the evaluation go into this throw-away buffer; only the
                // value is wanted.
                Ir scratch;
                int64_t want = g.node(scratch, 2 + (int)(m.seed % 5), ab[0], ab[1]);
                int64_t got = fn(ab[0], ab[1]);
                if (width == 32)
                    got = (int32_t)got;
                ASSERT_EQ(got, want) << width << "-bit expression " << m.seed << " for " << ab[0] << ", " << ab[1];
            }
        }
    }
}

// ---- long functions and faults ----------------------------------------------

TEST(GeneratedLongFunctions, FiftyThousandItemsAndTenThousandJumps)
{
    Unit u;
    Fn items;  // x += 1 ... x += 10000, five items each
    items.frame = 16;
    items.kinds = {ZK_TC_INT};
    // The sum of 1 to 10000 is 50005000, so an argument of 3 gives 50005003.
    items.ir.load_param(0), items.ir.store_local(0);
    for (int i = 1; i <= 10000; i++)
        items.ir.load_local(0), items.ir.konst(i), items.ir.op(ZK_IR_ADD32), items.ir.store_local(0);
    items.ir.load_local(0), items.ir.op(CG_I_RETV32);
    int32_t many = u.add(items);
    Fn jumps;  // counts the i in 0..9999 below the argument, one branch each, and one jump over it all
    jumps.frame = 16;
    jumps.kinds = {ZK_TC_INT};
    jumps.ir.konst(0), jumps.ir.store_local(0);
    // An argument of -1 takes one branch across all 10000 blocks, a distance far beyond the 127
    // bytes of a short jump. The counter was set to 0 before it, so the landing point reads 0.
    jumps.ir.load_param(0), jumps.ir.konst(-1), jumps.ir.op(ZK_IR_EQ32);
    int32_t skip_all = jumps.ir.jump(CG_I_BRANCH);
    for (int i = 0; i < 10000; i++) {
        // The branch skips the count when the argument is at most i, so i is counted only when it
        // is below the argument: 2500 gives 2500, and 20000 is cut off at the 10000 blocks there
        // are.
        jumps.ir.load_param(0), jumps.ir.konst(i), jumps.ir.op(ZK_IR_LE32);
        int32_t skip = jumps.ir.jump(CG_I_BRANCH);
        jumps.ir.load_local(0), jumps.ir.konst(1), jumps.ir.op(ZK_IR_ADD32), jumps.ir.store_local(0);
        jumps.ir.land(skip, jumps.ir.here());
    }
    jumps.ir.land(skip_all, jumps.ir.here());
    jumps.ir.load_local(0), jumps.ir.op(CG_I_RETV32);
    int32_t branchy = u.add(jumps);
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    EXPECT_EQ(((IntFn1)u.entry(many))(3), 3 + 10000 * 10001 / 2);
    IntFn1 b = (IntFn1)u.entry(branchy);
    EXPECT_EQ(b(2500), 2500);
    EXPECT_EQ(b(20000), 10000);
    EXPECT_EQ(b(-1), 0);
}

TEST(GeneratedLongFunctions, JumpsToTheNextInstructionAreDroppedWithTheirFixups)
{
    Unit u;
    Fn f;  // f(a) = a + 1, with a jump and a branch over items that make no code
    f.kinds = {ZK_TC_INT};
    f.frame = 16;
    f.ir.load_param(0), f.ir.konst(1), f.ir.op(ZK_IR_ADD32), f.ir.store_local(0);
    int32_t j = f.ir.jump(CG_I_JUMP);
    // A constant that is popped again makes no code, so the jump over it would lead to the next
    // instruction. The branch below is built in the same way.
    f.ir.konst(9), f.ir.op(CG_I_POP);
    f.ir.land(j, f.ir.here());
    f.ir.load_param(0), f.ir.konst(3), f.ir.op(ZK_IR_LT32);
    int32_t b = f.ir.jump(CG_I_BRANCH);
    f.ir.konst(7), f.ir.op(CG_I_POP);
    f.ir.land(b, f.ir.here());
    f.ir.load_local(0), f.ir.op(CG_I_RETV32);
    int32_t id = u.add(f);
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    const uint8_t* code = u.placed + cg_function_code_position(&u.ctx, id);
    int32_t n = u.ctx.codegen->code_records[0].code_length;
    // EB 00 is a short jump over no bytes and 7C 00 the same for the less-than branch. Only the
    // bytes of this function are searched.
    EXPECT_FALSE(contains(code, n, {0xEB, 0x00}));
    EXPECT_FALSE(contains(code, n, {0x7C, 0x00}));
    EXPECT_EQ(((IntFn1)u.entry(id))(41), 42);
}

// 125 bytes of code: three stores at [rsp] (7 bytes each) and thirteen at [rsp + d8] (8 bytes each).
void filler_125(Ir& ir)
{
    // Three times 7 and thirteen times 8 make 21 + 104 = 125. The offsets 8 to 104 fit a
    // displacement of one byte; a larger one would lengthen the store and break the sum.
    for (int i = 0; i < 3; i++)
        ir.konst(i), ir.store_local(0);
    for (int i = 1; i <= 13; i++)
        ir.konst(i), ir.store_local(8 * i);
}

TEST(GeneratedLongFunctions, JumpsThatGrowOneAnotherPassAfterPassEndLong)
{
    // Jump i lands just behind jump i + 1, 127 bytes on while that one is short and
    // 130 once it is long; the last one is long from the start. Each pass can make
    // one more jump long: more than the pass limit are needed, so the rest are made
    // long at once.
    const int n = CG_PASS_LIMIT + 20;
    Unit u;
    Fn f;
    f.frame = 112;
    std::vector<int32_t> fields;
    fields.push_back(f.ir.jump(CG_I_JUMP));
    for (int i = 1; i < n; i++) {
        filler_125(f.ir);
        fields.push_back(f.ir.jump(CG_I_JUMP));
        // Each jump lands right behind the next one, so the distance is 125 plus the length of
        // that next jump: 127 while it takes 2 bytes, the most a short jump reaches, and 130 once
        // it takes 5.
        f.ir.land(fields[(size_t)i - 1], f.ir.here());
    }
    // The last jump crosses 375 bytes and cannot be short from the first pass on, which sets off
    // the growth from the end of the chain towards its start.
    for (int k = 0; k < 3; k++)
        filler_125(f.ir);
    f.ir.land(fields.back(), f.ir.here());
    f.ir.konst(7), f.ir.op(CG_I_RETV32);
    int32_t id = u.add(f);
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    EXPECT_EQ(((I64Fn0)u.entry(id))() & 0xFFFFFFFF, 7);
}

TEST(GeneratedFaults, ACycleOfJumpsCompilesAndTheCodeAroundItRuns)
{
    Unit u;
    Fn f;  // f(a) = a == 0 ? 7 : (loops for ever)
    f.kinds = {ZK_TC_INT};
    f.ir.load_param(0), f.ir.konst(0), f.ir.op(ZK_IR_EQ32);
    int32_t out = f.ir.jump(CG_I_BRANCH);
    int32_t j1_at = f.ir.here();
    int32_t j1 = f.ir.jump(CG_I_JUMP);
    f.ir.konst(1), f.ir.op(CG_I_POP);
    int32_t j2_at = f.ir.here();
    // The two jumps lead to each other. A pass that followed a jump to its final target would go
    // round here for ever unless something stopped it. Only the argument 0 is run, which branches
    // past the cycle.
    f.ir.land(f.ir.jump(CG_I_JUMP), j1_at);
    f.ir.land(j1, j2_at);
    f.ir.land(out, f.ir.here());
    f.ir.konst(7), f.ir.op(CG_I_RETV32);
    int32_t id = u.add(f);
    u.generate();
    EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
    EXPECT_EQ(((IntFn1)u.entry(id))(0), 7);
}

TEST(GeneratedFaults, RandomItemsEndInMessagesNeverInACrash)
{
    // Items of every kind with payloads that point anywhere.
    // ZK_SEED picks another series.
    std::mt19937 rng(getenv("ZK_SEED") ? (uint32_t)atoi(getenv("ZK_SEED")) : 20261221u);
    // With the default seed the 400 rounds are the same on each run, so a failure can be repeated.
    // The code is generated but never run, and messages are allowed: all that counts is that the
    // generator returns.
    for (int round = 0; round < 400; round++) {
        Unit u;
        Fn f;
        f.frame = (int32_t)(rng() % 64);
        f.kinds = {ZK_TC_INT, ZK_TC_INT64};
        int n = 1 + (int)(rng() % 200);
        for (int k = 0; k < n; k++) {
            uint8_t tag = (uint8_t)(rng() % 128);
            if (tag == CG_I_BLOCK)
                continue;
            // The length is asked for with nothing but the tag byte in memory, so it must depend
            // on the tag alone.
            int len = zk_ir_item_length(&tag, 0x7FFFFFFF);
            if (len == 1) {
                f.ir.op(tag);
                continue;
            }
            f.ir.op(tag);
            for (int i = 1; i < len - 1; i++) {
                // Three payload bytes in eight are below 16, two are 0, one is 0xFF and two can be
                // anything. Small offsets and ids that may hit something real are thus mixed with
                // wild and negative ones.
                int r = (int)(rng() % 8);
                f.ir.op(r < 3 ? (int)(rng() % 16) : r < 5 ? 0 : r < 6 ? 0xFF : (int)(rng() % 256));
            }
            f.ir.op(tag);
        }
        f.ir.op(CG_I_RET);
        if (rng() % 4 == 0)
            f.switch_entries = {(int32_t)(rng() % 400) - 200, (int32_t)rng()};
        u.add(f);
        gen_unit(&u.ctx, NULL, &u.code, NULL);
        SUCCEED();
    }
}

TEST(GeneratedFaults, InternalErrorsNameTheGeneratorAndTheirLine)
{
    struct Case {
        void (*build)(Ir& ir);
        const char* text;
    };
    // In the first case two constants are pushed and one is returned, so one is left over; in the
    // second a loop is opened and never closed. Both end with a count of 1, which is the value in
    // the message.
    const Case cases[] = {
        {[](Ir& ir) { ir.konst(1), ir.konst(2), ir.op(CG_I_RETV32); }, "zkcodex86, line 14697:   regCnt ERROR.  val=1"},
        {[](Ir& ir) { ir.op(CG_I_LOOP_BEGIN), ir.konst(1), ir.op(CG_I_RETV32); }, "zkcodex86, line 14698:   forNest ERROR.  val=1"},
    };
    for (const Case& c : cases) {
        Unit u;
        Fn f;
        c.build(f.ir);
        u.add(f);
        gen_unit(&u.ctx, NULL, &u.code, NULL);
        EXPECT_EQ(u.ctx.error_count, 1u) << u.messages();  // once, though the function may be generated again
        EXPECT_NE(u.messages().find(c.text), std::string::npos) << u.messages();
    }
}

TEST(GeneratedFaults, ACallThroughADefinitionRecordOfNoFunctionIsReportedNotMadeAnImport)
{
    Unit u;
    int32_t at = 24;
    // Builds a record area by hand, with one zeroed record at offset 24 of which only the copy
    // flag is set. The call below refers to it by that offset.
    u.ctx.def_refs.data = (char*)calloc(1, 64);
    u.ctx.def_refs.length = u.ctx.def_refs.capacity = 64;
    u.ctx.def_refs.data[at + ZK_DEFREF_COPY_FLAG] = 1;  // a copied symbol: no function of this compile
    Fn g;
    g.ir.op(CG_I_BARRIER), g.ir.call((int32_t)(ZK_DEFPOS_REFERENCE | (uint32_t)at), 32, ZK_IR_RK_INT32);
    g.ir.op(CG_I_RES32), g.ir.op(CG_I_RETV32);
    u.add(g);
    gen_unit(&u.ctx, NULL, &u.code, NULL);
    EXPECT_NE(u.messages().find("call target ERROR."), std::string::npos) << u.messages();
    // A fixup here would hand the loader a call with no function behind it, so the message alone
    // is not enough.
    EXPECT_EQ(u.ctx.codegen->fixups.count, 0);
}

TEST(GeneratedFaults, DamagedFunctionRecordsEndInMessagesNeverInACrash)
{
    // The casts give each field its own view of these values: as an int, 0xFFFFFFFF is -1 and 1 <<
    // 40 is 0, while the 64-bit position mark takes them whole. Messages are neither required nor
    // ruled out; the code must stay within its buffer and is not run.
    const int64_t values[] = {3, 4096, 0x7FFFFFF0, 0x7FFFFFFF, 0xFFFFFFFFll, 1ll << 40, -1};
    for (int field = 0; field < 5; field++)
        for (int64_t v : values) {
            Unit u;
            Fn f;
            f.kinds = {ZK_TC_INT};
            f.ir.load_param(0), f.ir.konst(1), f.ir.op(ZK_IR_ADD32), f.ir.op(CG_I_RETV32);
            u.add(f);
            FunctionRecord* r = &u.ctx.function_records[0];
            switch (field) {
            case 0: r->code_alignment = (int32_t)v; break;
            case 1: r->position_mark = (uint64_t)v; break;
            case 2: r->table_word_count = (int32_t)v; break;
            case 3: r->alloca_slot = (int32_t)v; break;
            default: r->param_kind_count = (int32_t)v; break;
            }
            gen_unit(&u.ctx, NULL, &u.code, NULL);
            EXPECT_LE(u.code.length, u.code.capacity) << field << " " << v;
        }
}

TEST(GeneratedFaults, ACodeBufferThatCannotGrowIsOutOfMemoryNotAnOverrun)
{
    Unit u;
    u.add(big_frame());
    Fn f;
    f.kinds = {ZK_TC_INT};
    for (int i = 0; i < 3000; i++)
        f.ir.load_param(0), f.ir.konst(i), f.ir.op(ZK_IR_ADD32), f.ir.op(CG_I_POP);
    f.ir.konst(1), f.ir.op(CG_I_RETV32);
    u.add(f);
    u.code.data = (char*)malloc(64);
    u.code.capacity = 64;
    // The state is created before the budget is set, so its own allocations do not use it up.
    cg_state(&u.ctx);
    cg_alloc_budget = 1;  // the code records, and no more
    gen_unit(&u.ctx, NULL, &u.code, NULL);
    // The budget is a global, so it has to be lifted again before the checks and the tests that
    // follow allocate anything.
    cg_alloc_budget = -1;
    EXPECT_GE(u.ctx.error_count, 1u);
    EXPECT_NE(u.messages().find("1111"), std::string::npos) << u.messages();
    EXPECT_LE(u.code.length, u.code.capacity);
}

TEST(GeneratedFaults, AConstantPoolThatCannotGrowIsOutOfMemory)
{
    Unit u;
    ASSERT_TRUE(cg_state(&u.ctx));
    // With no allocation allowed, each of the two pools fails to take its first constant and
    // reports it, hence two errors. The float pool must not count an entry that it could not
    // store.
    cg_alloc_budget = 0;
    float_pool_get(&u.ctx, 0x3F800000u, 0);
    double_pool_get(&u.ctx, 0x3FF0000000000000ull, 16);
    cg_alloc_budget = -1;
    EXPECT_EQ(u.ctx.error_count, 2u);
    EXPECT_NE(u.messages().find("1111"), std::string::npos) << u.messages();
    EXPECT_EQ(u.ctx.codegen->float_pool_count, 0);
}

// ---- the start-up function ---------------------------------------------------

TEST(GeneratedUnit, StartUpCodeBecomesZkBeginGeneratedLast)
{
    Unit u;
    Fn f;
    f.ir.konst(3), f.ir.op(CG_I_RETV32);
    u.add(f);
    // Library-load code and static initialisers: each writes a local of zk_begin.
    Ir load, init;
    load.konst(11), load.store_local(0);
    init.konst(22), init.store_local(4);
    u.ctx.startup_ir.data = (char*)malloc(load.b.size());
    memcpy(u.ctx.startup_ir.data, load.b.data(), load.b.size());
    u.ctx.startup_ir.length = u.ctx.startup_ir.capacity = (int32_t)load.b.size();
    u.ctx.static_init_ir.data = (char*)malloc(init.b.size());
    memcpy(u.ctx.static_init_ir.data, init.b.data(), init.b.size());
    u.ctx.static_init_ir.length = u.ctx.static_init_ir.capacity = (int32_t)init.b.size();
    u.ctx.frame_size_counter = 6;
    u.ctx.entry_function = 1;  // a unit with an entry gets zk_begin
    // The start-up function is appended behind the IR present now, so this length is where its
    // record must start.
    int32_t begin_at = u.ctx.main_ir.length;
    gen_unit(&u.ctx, start_function_build, &u.code, NULL);
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    ASSERT_EQ(u.ctx.function_record_count, 2);
    FunctionRecord* r = &u.ctx.function_records[1];
    EXPECT_EQ(r->ir_start, begin_at);
    EXPECT_EQ(r->frame_size, 8);  // raised to a multiple of 4
    // The length is made up of the 6 bytes of the frame item, the two pieces of start-up code in
    // the order loads then initialisers, and one byte for the return.
    EXPECT_EQ(r->ir_length, 6 + (int32_t)(load.b.size() + init.b.size()) + 1);
    const uint8_t* ir = (const uint8_t*)u.ctx.main_ir.data + begin_at;
    EXPECT_EQ(ir[0], CG_I_FRAME);
    EXPECT_EQ(memcmp(ir + 6, load.b.data(), load.b.size()), 0);  // library loads first
    EXPECT_EQ(ir[r->ir_length - 1], CG_I_RET);
    ASSERT_TRUE(zk_sym_valid(&u.ctx, r->function));
    EXPECT_EQ(zk_sym(&u.ctx, r->function)->type_code, ZK_TC_VOID);
    EXPECT_EQ(u.ctx.codegen->code_record_count, 2);
    EXPECT_GT(u.ctx.codegen->code_records[1].code_length, 0);  // it has code, placed last
    EXPECT_GT(u.ctx.codegen->code_records[1].code_position, u.ctx.codegen->code_records[0].code_position);
}

TEST(GeneratedUnit, NoStartUpCodeMeansNoZkBegin)
{
    Unit u;
    Fn f;
    f.ir.konst(3), f.ir.op(CG_I_RETV32);
    u.add(f);
    // The builder is passed in as in the test above, but there is neither start-up IR nor an entry
    // function, so the unit keeps its single record.
    gen_unit(&u.ctx, start_function_build, &u.code, NULL);
    EXPECT_EQ(u.ctx.function_record_count, 1);
    EXPECT_EQ(u.ctx.error_count, 0u);
}

// With static data the code is padded with int3 so that code and constants
// end on a cache line: stores into the data never land in a line of code.
TEST(GeneratedUnit, StaticDataStartsOnACacheLineOfItsOwn)
{
    struct Case {
        int constants, data, returns;  // constant bytes, static data bytes, functions
        bool padded;
    } cases[] = {
        {0, 16, 1, true}, {5, 16, 1, true}, {64, 8, 3, true}, {37, 40, 7, true}, {5, 0, 3, false},
    };
    for (const Case& c : cases) {
        Unit plain, u;
        // Both units get the same functions, and only u is given constants and static data. What
        // differs in length or content afterwards is due to the padding.
        for (Unit* t : {&plain, &u}) {
            for (int k = 0; k < c.returns; k++) {
                Fn f;
                f.ir.konst(k), f.ir.op(CG_I_RETV32);
                t->add(f);
            }
        }
        u.ctx.constant_area_used = c.constants;
        u.ctx.static_data_size = c.data;
        gen_unit(&plain.ctx, NULL, &plain.code, NULL);
        gen_unit(&u.ctx, NULL, &u.code, NULL);
        ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
        // The constants follow the code, so it is their end that has to fall on a multiple of 64.
        // With 37 bytes of constants the code itself must end 27 bytes into a line. Without static
        // data nothing is added.
        int32_t end = u.code.length + c.constants;
        if (!c.padded) {
            EXPECT_EQ(u.code.length, plain.code.length) << c.constants;
            continue;
        }
        EXPECT_EQ(end % 64, 0) << c.constants << " " << c.returns;
        // The padding stays below one line, the code in front of it is unchanged, and each added
        // byte is an int3.
        EXPECT_LT(u.code.length - plain.code.length, 64);
        EXPECT_EQ(memcmp(u.code.data, plain.code.data, (size_t)plain.code.length), 0);
        for (int32_t i = plain.code.length; i < u.code.length; i++)
            EXPECT_EQ((uint8_t)u.code.data[i], 0xCC) << i;
    }
}

}  // namespace

#else

TEST(GeneratedCallsRun, SixtyFourBitOnly)
{
    GTEST_SKIP() << "the x86-64 generator is built in the 64-bit library only";
}

#endif
