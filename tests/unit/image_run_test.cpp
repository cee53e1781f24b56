// Images built by hand, found, bound and run through the library's exports:
// header search, entries, fixups, relocations, compressed bodies, library
// mode, the run's own stack, run modes, and damaged images.
#include <gtest/gtest.h>
#include <windows.h>
#include <io.h>
#include <stdio.h>
#include <functional>
#include <string>

#include "test_support.h"
#include "image_code.h"

ZKAPI void ZK_cppFree(void* module);

// The machine code inside the test images writes these through absolute addresses that the C++
// compiler cannot see. They are volatile so that a test reads them again after a run instead of
// using the value it stored before.
static volatile int g_ran;
static volatile int g_exit;
static volatile int g_cleanup;
static volatile int g_unit;

// The return code of a captured call together with everything it printed, since several failures
// can be told apart only by their message.
struct Outcome {
    int rc;
    std::string out;
};

// Runs f with the standard output going to a file, and gives back what was printed.
static Outcome captured(const std::function<int()>& f)
{
    std::string path = test_bin_dir() + "/image_stdout.txt";
    // Text still buffered from before has to leave first, or it would end up in the capture file.
    fflush(stdout);
    int saved = _dup(1);
    FILE* tmp = fopen(path.c_str(), "wb");
    _dup2(_fileno(tmp), 1);
    int rc = f();
    // This flush comes before descriptor 1 is restored. Otherwise text still in the buffer would
    // go to the real output and be missing from the result.
    fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    fclose(tmp);
    // The file is read back only once both descriptors to it are closed. The next capture opens
    // the same path with "wb" and so starts from an empty file.
    std::vector<unsigned char> text;
    read_file(path, text);
    return {rc, std::string(text.begin(), text.end())};
}

// The length is passed apart from the bytes so that a test can claim a shorter buffer than it has.
// a1 reaches the image's entry as its first argument, usually the address of a variable to fill.
static Outcome run_quiet(const Bytes& image, int length, intptr_t a1 = 0)
{
    return captured([&] {
        return ZK_functionRun((const char*)image.data(), length, a1, 0, 0, 0, ZK_RUN_RESULT_QUIET, NULL);
    });
}

#if defined(_WIN64)
// 64-bit builds have separate stub sizes for console and window programs. In 32-bit builds both
// constants are the same, so a test that places images at both offsets then writes one image twice
// at one place.
static const int stub_console = ZK_STUB_CONSOLE_64;
static const int stub_gui = ZK_STUB_GUI_64;
#else
static const int stub_console = ZK_STUB_32;
static const int stub_gui = ZK_STUB_32;
#endif

// The image bytes placed at each offset of a buffer of the given signature.
static Bytes place_images(const Bytes& image, const char* sig, std::vector<int> offsets, int extra = 0)
{
    // The buffer has to reach the end of the image that lies furthest back, whatever the order of
    // the offsets; extra adds zero bytes behind it.
    size_t end = 0;
    for (int o : offsets)
        end = std::max(end, (size_t)o + image.size());
    Bytes buf(end + extra, 0);
    memcpy(buf.data(), sig, 4);
    for (int o : offsets) {
        memcpy(&buf[o], image.data(), image.size());
        // The stored total counts everything from the start of the file, stub included. Each copy
        // is therefore given the size of the whole buffer, not that of the bare image.
        image_header_of(buf, o)->total_length = (int32_t)buf.size();
    }
    return buf;
}

TEST(ImageHeaderSearch, FindsTheHeaderAtStartOrBehindAStub)
{
    TestImage t;
    t.code = code_store_to_a1(1);
    Bytes bare = build_image(t);
    TestImage unlisted_t = t;
    Bytes unlisted = build_image(unlisted_t);
    // Without a source list the two lookups part: ZK_check_exehead still accepts the header, while
    // ZK_get_exe_head reports none.
    image_header_of(unlisted)->sources_offset = 0;
    Bytes short_one(bare.begin(), bare.begin() + 100);
    // The total is made to match the 100 bytes, so the refusal comes from the missing rest of the
    // header and not from a wrong length.
    image_header_of(short_one)->total_length = 100;
    Bytes wrong_total = bare;
    image_header_of(wrong_total)->total_length += 1;
    Bytes bad_magic = bare;
    bad_magic[10] ^= 0x20;
    // This buffer has a valid signature and only zeros behind it, so there is no header to find at
    // a stub offset.
    Bytes pe_empty(stub_console + 400, 0);
    memcpy(pe_empty.data(), "MZ\x90\x00", 4);

    // The lookups may differ for one buffer. With images behind both PE stubs, check gives the
    // console offset and get the window one; behind the long ELF stub only check finds the image.
    // The ELF signature is written as two literals because E is a hexadecimal digit and would
    // otherwise be read as part of the \x7f escape.
    const struct {
        const char* name;
        Bytes image;
        int check;     // ZK_check_exehead
        int get;       // ZK_get_exe_head, -1 for none
    } cases[] = {
        {"bare", bare, 0, 0},
        {"PE console", place_images(bare, "MZ\x90\x00", {stub_console}), stub_console, stub_console},
        {"PE gui", place_images(bare, "MZ\x90\x00", {stub_gui}), stub_gui, stub_gui},
        {"PE both", place_images(bare, "MZ\x90\x00", {stub_console, stub_gui}), stub_console, stub_gui},
        {"ELF", place_images(bare, "\x7f" "ELF", {stub_console}), stub_console, stub_console},
        {"Mach-O", place_images(bare, "\xcf\xfa\xed\xfe", {stub_console}), stub_console, stub_console},
        {"ELF long", place_images(bare, "\x7f" "ELF", {ZK_STUB_ELF_LONG}), ZK_STUB_ELF_LONG, -1},
        {"no source list", unlisted, 0, -1},
        {"total length off by one", wrong_total, -1, -1},
        {"bad magic", bad_magic, -1, -1},
        {"shorter than a header", short_one, -1, -1},
        {"PE without image", pe_empty, -1, -1},
    };
    for (auto& c : cases) {
        int len = (int)c.image.size();
        Outcome o = captured([&] { return ZK_check_exehead((const char*)c.image.data(), len); });
        EXPECT_EQ(o.rc, c.check) << c.name;
        // A refusal has to print a message that names its source, while a header that is found
        // prints nothing at all.
        if (c.check < 0)
            EXPECT_NE(o.out.find(ZK_IMAGE_SOURCE_NAME " - "), std::string::npos) << c.name << ": " << o.out;
        else
            EXPECT_EQ(o.out, "") << c.name;
        // -7 is neither a possible offset nor the usual -1. Finding it unchanged after a failed
        // lookup proves that the output parameter was not written.
        int at = -7;
        const ImageHeader* h = ZK_get_exe_head((const char*)c.image.data(), len, &at);
        if (c.get < 0) {
            EXPECT_EQ(h, nullptr) << c.name;
            EXPECT_EQ(at, -7) << c.name;
        } else {
            EXPECT_EQ((const char*)h, (const char*)c.image.data() + c.get) << c.name;
            EXPECT_EQ(at, c.get) << c.name;
        }
    }
}

TEST(ImageHeaderSearch, WrongTotalLengthNamesBothLengths)
{
    TestImage t;
    t.code = code_store_to_a1(1);
    Bytes image = build_image(t);
    int len = (int)image.size();
    image_header_of(image)->total_length = len - 1;
    Outcome o = captured([&] { return ZK_check_exehead((const char*)image.data(), len); });
    EXPECT_EQ(o.rc, -1);
    // The message gives the real length first and the stored one second, so a 500-byte buffer
    // would be reported as "500 != 499".
    EXPECT_NE(o.out.find(std::to_string(len) + " != " + std::to_string(len - 1)), std::string::npos) << o.out;
}

TEST(ImageRun, EntryRunsInEveryResultForm)
{
    TestImage t;
    // The entry writes 42 through its first argument. The stored value shows that the code really
    // ran, which the return code of 0 alone does not.
    t.code = code_store_to_a1(42);
    Bytes image = build_image(t);
    RunResult record;
    const struct {
        const char* name;
        RunResult* result;
    } cases[] = {{"plain", NULL}, {"quiet", ZK_RUN_RESULT_QUIET}, {"library", &record}};
    // The row with the record has to stay last. The memset at the top of each round wipes the
    // record, and a later round would lose the pointer needed to free the module.
    for (auto& c : cases) {
        int out = 0;
        memset(&record, 0xCC, sizeof record);
        int rc = ZK_functionRun((const char*)image.data(), (int)image.size(), (intptr_t)&out, 0, 0, 0, c.result, NULL);
        EXPECT_EQ(rc, 0) << c.name;
        EXPECT_EQ(out, 42) << c.name;
    }
    ASSERT_NE(record.module_memory, nullptr);
    // Only the run with a record leaves its module in memory, so this is the one form whose memory
    // the test has to free.
    ZK_execFree(record.module_memory);
}

TEST(ImageRun, InnerFunctionCalledThroughFixup)
{
    const bool forms[] = {
        false,
#if !defined(_WIN64)
        true,   // an absolute field in place of a call's displacement
#endif
    };
    for (bool absolute : forms) {
        TestImage t;
        int32_t fixup;
        // The code builder reports where it put the call's target field, and that offset goes into
        // the fixup list for the loader to patch.
        t.code = code_call_inner(&fixup, absolute);
        t.fixups = {fixup};
        Bytes image = build_image(t);
        const char* name = NULL;
        int rc = ZK_functionRun((const char*)image.data(), (int)image.size(), (intptr_t)&name, ZK_CPU_X64, 0, 0,
                                ZK_RUN_RESULT_QUIET, NULL);
        EXPECT_EQ(rc, 0) << absolute;
        // The two pointers are compared, not the text. The image must therefore have called the
        // library's own function with the second argument passed to the run.
        EXPECT_EQ(name, ZK_cpuName(ZK_CPU_X64)) << absolute;
    }
}

TEST(ImageRun, DataReadThroughRelocationStoredOrCompressed)
{
    for (bool compress : {false, true}) {
        TestImage t;
        int32_t slot;
        const int data_at = 256;
        // The code reads from module offset 260, and slot receives the position of the address
        // field inside the code. The loader has to add the load address there, or the read would
        // go to address 260.
        t.code = code_read_data(data_at + 4, &slot);
        // The code piece ends at 200 and the data piece starts at 256, so the two do not overlap
        // and a gap lies between them.
        pad_to(t.code, 200);
        t.data = {{data_at, {0, 0, 0, 0, 0xD2, 0x04, 0, 0}}};   // 1234 at data_at + 4
        t.memory_size = data_at + 64;
        t.relocs = {slot};
        t.compress = compress;
        Bytes image = build_image(t);
        // This makes sure that the second round really has a compressed body and does not repeat
        // the stored case.
        ASSERT_EQ(image_header_of(image)->body_compressed, compress ? 1 : 0);
        int out = 0;
        Outcome o = run_quiet(image, (int)image.size(), (intptr_t)&out);
        EXPECT_EQ(o.rc, 0) << compress;
        EXPECT_EQ(out, 1234) << compress;
        EXPECT_EQ(o.out, "") << compress;
    }
}

// Releases a module the way its caller does: clean-up, exit routine, memory.
static void release_module(RunResult* record)
{
    // Both routines lie inside the module's memory, so that memory is freed last. cleanup is a
    // full address, while exit_offset counts from the code base; a null pointer or a zero offset
    // means there is nothing to call.
    ModuleHeader* m = (ModuleHeader*)record->module_memory;
    if (m->cleanup)
        ((ZkRoutineFn)m->cleanup)();
    if (m->exit_offset)
        ((ZkRoutineFn)((char*)record->code_base + m->exit_offset))();
    ZK_execFree(record->module_memory);
}

TEST(ImageLibraryMode, ModuleStaysLoadedUntilTheCallerReleasesIt)
{
    // Offsets within module memory: the entry at 0, the clean-up and exit routines behind it, four
    // pointers at 0x100, and from 0x140 to 0x180 space that no piece fills.
    const int cleanup_at = 0x40, exit_at = 0x80, data_at = 0x100, bss_at = 0x140, memory = 0x180;
    const int ptr = (int)sizeof(void*);
    // In library mode the entry's result decides whether its returned address is kept as the
    // clean-up routine. With 1 it is stored in the module header, with 0 there is none.
    for (int entry_result : {1, 0}) {
        TestImage t;
        int32_t slot;
        t.code = code_return_code_address(cleanup_at, &slot);
        pad_to(t.code, cleanup_at);
        Bytes cleanup = code_store_absolute((const void*)&g_cleanup, 1);
        t.code.insert(t.code.end(), cleanup.begin(), cleanup.end());
        pad_to(t.code, exit_at);
        Bytes exit_code = code_store_absolute((const void*)&g_exit, 1);
        t.code.insert(t.code.end(), exit_code.begin(), exit_code.end());
        pad_to(t.code, exit_at + 0x20);
        Bytes data;
        // The slots hold plain offsets for now. Loading adds the code base to each, so 0x10
        // becomes base + 0x10.
        for (int v : {0x10, 0x20, 0x30, 0x44})
            put_ptr(data, (uint64_t)v);
        t.data = {{data_at, data}};
        t.memory_size = memory;
        // A run entry holds a count and is followed by its start. The list thus relocates the
        // code's slot, then three pointers from data_at on, then the fourth pointer by an entry of
        // its own.
        t.relocs = {slot, (int32_t)(ZK_RELOC_RUN | 3), data_at, data_at + 3 * ptr};
        t.exit_offset = exit_at;
        t.entry_result = entry_result;
        Bytes image = build_image(t);

        g_cleanup = g_exit = 0;
        RunResult record;
        // Filling the record with 0xCC first means that the zero and null fields checked below
        // were written by the run and did not just happen to be empty.
        memset(&record, 0xCC, sizeof record);
        int rc = ZK_functionRun((const char*)image.data(), (int)image.size(), 0, 0, 0, 0, &record, NULL);
        ASSERT_EQ(rc, 0);
        ASSERT_NE(record.module_memory, nullptr);
        char* base = (char*)record.code_base;
        EXPECT_EQ((uintptr_t)base % ZK_CODE_BASE_ALIGN, 0u);
        EXPECT_GE(base, (char*)record.module_memory + sizeof(ModuleHeader));
        // With memory on both sides, this says that aligning the code base may move it at most
        // ZK_MODULE_RESERVE bytes into the block.
        EXPECT_LE(base + memory, (char*)record.module_memory + ZK_MODULE_RESERVE + memory);
        EXPECT_EQ(record.reserved, 0);
        EXPECT_EQ(record.dependency_list, nullptr);
        // The record's own clean-up and exit fields stay empty. The real ones are in the
        // ModuleHeader at the start of module_memory, which is where release_module takes them
        // from.
        EXPECT_EQ(record.cleanup, nullptr);
        EXPECT_EQ(record.module_count, 0);
        EXPECT_EQ(record.pointer_width, ZK_BUILD_POINTER_WIDTH);
        EXPECT_EQ(record.cpu_kind, 0);
        EXPECT_EQ(record.exit_offset, 0);

        ModuleHeader* m = (ModuleHeader*)record.module_memory;
        EXPECT_EQ(m->cleanup, entry_result ? (void*)(base + cleanup_at) : nullptr) << entry_result;
        EXPECT_EQ(m->exit_offset, exit_at);
        EXPECT_EQ(m->dependency_list, nullptr);
        EXPECT_EQ(m->module_count, 0);
        uintptr_t slots[4];
        for (int i = 0; i < 4; i++) {
            // Clearing the word first keeps the value right should fewer bytes be copied than a
            // uintptr_t holds.
            slots[i] = 0;
            memcpy(&slots[i], base + data_at + i * ptr, ptr);
        }
        EXPECT_EQ(slots[0], (uintptr_t)base + 0x10);
        EXPECT_EQ(slots[1], (uintptr_t)base + 0x20);
        EXPECT_EQ(slots[2], (uintptr_t)base + 0x30);
        EXPECT_EQ(slots[3], (uintptr_t)base + 0x44);
        // No stored piece covers these bytes, so the loader itself has to zero them.
        for (int i = bss_at; i < memory; i++)
            ASSERT_EQ(base[i], 0) << i;
        EXPECT_EQ(g_exit, 0) << "the exit routine waits for the release";

        release_module(&record);
        EXPECT_EQ(g_cleanup, entry_result);
        EXPECT_EQ(g_exit, 1);
    }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
// Gives the upper end of the stack that the thread block names at the moment of the call. A plain
// run switches stacks, so the value differs inside and outside such a run and has to be read on
// the side that is meant.
__attribute__((noinline)) static void* own_stack_base(void)
{
    return ((NT_TIB*)NtCurrentTeb())->StackBase;
}
#pragma GCC diagnostic pop

TEST(ImagePlainRun, EntryRunsOnAStackTheSystemKnows)
{
    const int stack = 0x40000;
    TestImage t;
    t.code = code_report_stack();
    t.stack_size = stack;
    Bytes image = build_image(t);
    // The entry fills both words: first the stack base it finds in the thread block, then its own
    // stack pointer.
    uintptr_t words[2] = {0, 0};
    int rc = ZK_functionRun((const char*)image.data(), (int)image.size(), (intptr_t)words, 0, 0, 0,
                            ZK_RUN_RESULT_QUIET, NULL);
    ASSERT_EQ(rc, 0);
    uintptr_t own = (uintptr_t)own_stack_base();
    EXPECT_NE(words[0], own) << "the entry ran on the caller's stack";
    EXPECT_LT(words[1], words[0]) << "the stack pointer lies inside the stack the thread block names";
    // Stacks grow downward from the base, so the distance from base to pointer is what is in use.
    // It has to be less than the 0x40000 bytes the image asked for.
    EXPECT_LT(words[0] - words[1], (uintptr_t)stack);

    // A caller that keeps the module calls the entry on its own stack.
    RunResult record;
    // The same words are filled again, this time with the caller's own base, because a run with a
    // record does not switch stacks.
    rc = ZK_functionRun((const char*)image.data(), (int)image.size(), (intptr_t)words, 0, 0, 0, &record, NULL);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(words[0], own);
    ZK_execFree(record.module_memory);
}

// Carries the inner image into the outer run and brings the findings back. The test passes its
// address as the outer entry's first argument.
struct NestedRun {
    Bytes inner;
    void* outer_base;
    uintptr_t inner_words[2];
    int inner_rc;
};

// The outer image's code calls this, so it executes on the outer run's stack. It notes that
// stack's base first and then starts the inner run from there.
static void run_nested(NestedRun* n)
{
    n->outer_base = own_stack_base();
    n->inner_rc = ZK_functionRun((const char*)n->inner.data(), (int)n->inner.size(), (intptr_t)n->inner_words, 0, 0, 0,
                                 ZK_RUN_RESULT_QUIET, NULL);
}

// The function is looked up at run time, and a system without it counts as not being in a fiber.
static bool thread_is_fiber(void)
{
    typedef BOOL(WINAPI * IsFiberFn)(void);
    IsFiberFn f = (IsFiberFn)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsThreadAFiber");
    return f && f();
}

TEST(ImagePlainRun, APlainRunInsideAPlainRunGetsAStackOfItsOwn)
{
    TestImage inner;
    inner.code = code_report_stack();
    TestImage outer;
    outer.code = code_call_absolute((const void*)run_nested);
    NestedRun n;
    n.inner = build_image(inner);
    // These starting values can be told from a success: a null base shows that run_nested was
    // never reached, and -1 that the inner run gave no result.
    n.outer_base = NULL;
    n.inner_words[0] = n.inner_words[1] = 0;
    n.inner_rc = -1;
    Bytes image = build_image(outer);
    ASSERT_EQ(ZK_functionRun((const char*)image.data(), (int)image.size(), (intptr_t)&n, 0, 0, 0,
                             ZK_RUN_RESULT_QUIET, NULL),
              0);
    EXPECT_EQ(n.inner_rc, 0);
    uintptr_t own = (uintptr_t)own_stack_base();
    ASSERT_NE(n.outer_base, nullptr);
    EXPECT_NE((uintptr_t)n.outer_base, own);
    EXPECT_NE(n.inner_words[0], own);
    // Together with the checks above this makes three different stacks: the test's own, the outer
    // run's and the inner run's.
    EXPECT_NE(n.inner_words[0], (uintptr_t)n.outer_base);
    EXPECT_LT(n.inner_words[1], n.inner_words[0]);
    EXPECT_FALSE(thread_is_fiber()) << "the caller's thread is handed back as it was";
}

TEST(ImagePlainRun, ExitRoutineRunsAfterTheEntry)
{
    TestImage t;
    t.code = code_store_absolute((const void*)&g_ran, 1);
    pad_to(t.code, 0x40);
    Bytes exit_code = code_store_absolute((const void*)&g_exit, 2);
    t.code.insert(t.code.end(), exit_code.begin(), exit_code.end());
    // The offset matches the padding above, so the exit routine starts exactly where its code was
    // placed, well behind the entry.
    t.exit_offset = 0x40;
    Bytes image = build_image(t);
    // In both plain forms the run calls the exit routine itself before it returns. Only a run with
    // a record leaves that to the caller.
    for (RunResult* result : {(RunResult*)NULL, ZK_RUN_RESULT_QUIET}) {
        g_ran = g_exit = 0;
        EXPECT_EQ(ZK_functionRun((const char*)image.data(), (int)image.size(), 0, 0, 0, 0, result, NULL), 0);
        EXPECT_EQ(g_ran, 1);
        EXPECT_EQ(g_exit, 2);
    }
}

TEST(ImageRunModes, TestBuildScriptAndWideArguments)
{
    // A test build started without a record tells the web engine (zkweb.cpp
    // of the program directory) before it runs; both builds compile the engine.
    TestImage test_build;
    test_build.code = code_store_absolute((const void*)&g_ran, 1);
    test_build.run_mode = ZK_RUN_TEST_BUILD;
    Bytes image = build_image(test_build);
    g_ran = 0;
    EXPECT_EQ(ZK_functionRun((const char*)image.data(), (int)image.size(), 0, 0, 0, 0, NULL, NULL), 0);
    EXPECT_EQ(g_ran, 1);
    g_ran = 0;
    EXPECT_EQ(ZK_functionRun((const char*)image.data(), (int)image.size(), 0, 0, 0, 0, ZK_RUN_RESULT_QUIET, NULL), 0);
    EXPECT_EQ(g_ran, 1);

    TestImage script;
    const char name[] = "page.js";
    // The copied range includes the ending zero of the name. A script body without that zero is
    // refused as damaged before any engine is asked for.
    script.body_text.assign(name, name + sizeof name);
    script.run_mode = ZK_RUN_SCRIPT;
    script.entry_kind = ZK_ENTRY_WINMAIN;
    script.stack_size = -1;
    image = build_image(script);
    // This system's engine runs no script: the run fails, with the engine's word on why.
    Outcome refused = run_quiet(image, (int)image.size());
    // A damaged image gives 3 as well, so the message is what shows that the refusal came from the
    // engine.
    EXPECT_EQ(refused.rc, 3);
    EXPECT_NE(refused.out.find("page.js: this system has no JavaScript engine"), std::string::npos) << refused.out;

    // A wmain program gets UTF-16 arguments unless the caller asks for a quiet run.
    TestImage wide;
    wide.code = code_first_unit_of_argv1((const void*)&g_unit);
    wide.entry_kind = ZK_ENTRY_WMAIN;
    image = build_image(wide);
    char arg0[] = "prog", arg1[] = "qr";
    char* argv[] = {arg0, arg1, NULL};
    char env0[] = "A=1";
    char* envp[] = {env0, NULL};
    // The entry stores the first 16 bits of argv[1]. In UTF-16 that is 'q' alone, 0x0071. In a
    // quiet run the argument stays in bytes, so 'q' and 'r' are read together as 0x7271, low byte
    // first.
    const struct {
        RunResult* result;
        int unit;
    } cases[] = {{NULL, 'q'}, {ZK_RUN_RESULT_QUIET, 'q' | 'r' << 8}};
    for (auto& c : cases) {
        g_unit = 0;
        // The three arguments of a wmain program travel as plain integers: the count 2, then the
        // addresses of the argument and environment lists, each ended by a null pointer.
        EXPECT_EQ(ZK_functionRun((const char*)image.data(), (int)image.size(), 2, (intptr_t)argv, (intptr_t)envp, 0,
                                 c.result, NULL),
                  0);
        EXPECT_EQ(g_unit, c.unit);
    }
}

// A wmain run whose binding fails frees its UTF-16 block once; with the
// mutex of the key pause present, a quiet run or a caller's record never
// waits for a key.
TEST(ImageRunModes, FailedWideRunAndRunsThatNeverPause)
{
    TestImage wide;
    wide.code = code_store_absolute((const void*)&g_ran, 1);
    pad_to(wide.code, 16);
    // The field lies at offset 16, behind the entry's code, and the fixup list names it. Binding
    // fails on its id before the entry is called.
    put32(wide.code, ZK_INNER_ID_BASE + 100000);   // no such inner function: the binding fails
    put32(wide.code, 0);
    wide.fixups = {16};
    wide.entry_kind = ZK_ENTRY_WMAIN;
    Bytes image = build_image(wide);
    char arg0[] = "prog", arg1[] = "x";
    char* argv[] = {arg0, arg1, NULL};
    char env0[] = "A=1";
    char* envp[] = {env0, NULL};
    // The run is repeated because a block freed twice in one round could show itself only in a
    // later use of the heap.
    for (int i = 0; i < 3; i++) {
        g_ran = 0;
        EXPECT_EQ(ZK_functionRun((const char*)image.data(), (int)image.size(), 2, (intptr_t)argv, (intptr_t)envp, 0,
                                 NULL, NULL),
                  0);
        // A failed binding still returns 0, so this flag is the proof that the entry did not run.
        EXPECT_EQ(g_ran, 0);
    }

    // The handle stays open over both runs below, which keeps the named mutex in existence while
    // they execute. A run that paused would leave the test waiting here.
    HANDLE mutex = CreateMutexA(NULL, FALSE, "zk compiler execute");
    ASSERT_NE(mutex, (HANDLE)NULL);
    TestImage plain;
    plain.code = code_store_absolute((const void*)&g_ran, 1);
    image = build_image(plain);
    g_ran = 0;
    EXPECT_EQ(ZK_functionRun((const char*)image.data(), (int)image.size(), 0, 0, 0, 0, ZK_RUN_RESULT_QUIET, NULL), 0);
    EXPECT_EQ(g_ran, 1);
    RunResult record;
    g_ran = 0;
    EXPECT_EQ(ZK_functionRun((const char*)image.data(), (int)image.size(), 0, 0, 0, 0, &record, NULL), 0);
    EXPECT_EQ(g_ran, 1);
    ZK_cppFree(record.module_memory);
    CloseHandle(mutex);
}

// A sound image with a relocated slot, a relocation run, a fixup and a
// constant block, whose entry marks that it ran.
static TestImage sound_image(void)
{
    // Layout in module memory: code from 0 to 56 with its fixup field at 48, two pointers from 64,
    // the three-word constant slot at 96, and an end at 128. The damage cases below use these
    // numbers directly, so a change here has to be carried over to them.
    TestImage t;
    t.code = code_store_absolute((const void*)&g_ran, 1);
    pad_to(t.code, 48);
    put32(t.code, ZK_INNER_ID_BASE + TEST_ROW_CPU_NAME);   // a field that is never executed
    put32(t.code, 0);
    t.fixups = {48};
    Bytes data;
    put_ptr(data, 0);
    put_ptr(data, 0);
    t.data = {{64, data}};
    // Three entries make up this list: the slot at 64, then a run of one pointer, then that run's
    // start right behind the first slot. Counting only two entries leaves the run without its
    // start.
    t.relocs = {64, (int32_t)(ZK_RELOC_RUN | 1), 64 + (int32_t)sizeof(void*)};
    t.constants = constant_block(3, 96, {'a', 'b', 'c'});
    t.memory_size = 128;
    return t;
}

// Offsets of the body and its lists in a built, uncompressed image.
static int32_t* body_word(Bytes& image, int32_t body_offset)
{
    // The offset counts from behind the image header, as the header's own offsets do. The result
    // points into the image's bytes and can be indexed to reach the words that follow.
    return (int32_t*)&image[ZK_IMAGE_HEADER_SIZE + body_offset];
}

TEST(ImageDamage, ADamagedImageFailsCleanlyAndNothingRuns)
{
    // A mutation receives the length as well as the bytes, so it can shorten the claimed buffer
    // without touching the image.
    typedef std::function<void(Bytes&, int&)> Mutation;
    // An image that fails the checks returns 3. One that passes them but cannot be bound prints a
    // run error and returns 0, the same code as a success, so the message and g_ran have to tell
    // the two apart.
    enum { BAD = 3, RUN_ERROR = 0 };
    // The body begins with an offset and a length for each piece: words 0 and 4 describe the code,
    // 8 and 12 the data. Each change breaks one limit of the sound image. A relocation at 126
    // would write past 128, a fixup at 60 lies behind the 56 bytes of code, a data piece at 56 - 4
    // = 52 overlaps the code's end, and a three-word constant slot at 120 does not fit below 128.
    const struct {
        const char* name;
        Mutation mutate;
        int rc;
        const char* says;
    } cases[] = {
        {"magic", [](Bytes& b, int&) { b[3] ^= 1; }, BAD, "exe_len"},
        {"total length", [](Bytes& b, int&) { image_header_of(b)->total_length++; }, BAD, "!="},
        {"buffer cut short", [](Bytes&, int& n) { n -= 1; }, BAD, "!="},
        {"format version", [](Bytes& b, int&) { image_header_of(b)->format_version = 22000117; }, BAD, "damaged"},
        {"body offset", [](Bytes& b, int&) { image_header_of(b)->body_offset = 148; }, BAD, "damaged"},
        {"body length past the end", [](Bytes& b, int&) { image_header_of(b)->body_length = 1 << 30; }, BAD, "damaged"},
        {"negative body length", [](Bytes& b, int&) { image_header_of(b)->body_length = -8; }, BAD, "damaged"},
        {"source list past the end", [](Bytes& b, int&) { image_header_of(b)->sources_length = 5000; }, BAD, "damaged"},
        {"no pieces", [](Bytes& b, int&) { image_header_of(b)->piece_count = 0; }, BAD, "damaged"},
        {"piece count past the body", [](Bytes& b, int&) { image_header_of(b)->piece_count = 100000; }, BAD, "damaged"},
        {"code offset past the body", [](Bytes& b, int&) { image_header_of(b)->code_offset = 1 << 20; }, BAD, "damaged"},
        {"piece past module memory", [](Bytes& b, int&) { body_word(b, 12)[0] = 4096; }, BAD, "damaged"},
        {"negative piece offset", [](Bytes& b, int&) { body_word(b, 8)[0] = -16; }, BAD, "damaged"},
        {"memory smaller than the code", [](Bytes& b, int&) { image_header_of(b)->memory_size = 16; }, BAD, "damaged"},
        {"relocation count past the body", [](Bytes& b, int&) { image_header_of(b)->reloc_count = 1 << 24; }, BAD, "damaged"},
        {"relocation past module memory",
         [](Bytes& b, int&) { body_word(b, image_header_of(b)->reloc_offset)[0] = 126; }, BAD, "damaged"},
        {"relocation run past module memory",
         [](Bytes& b, int&) { body_word(b, image_header_of(b)->reloc_offset)[1] = (int32_t)(ZK_RELOC_RUN | 1000); }, BAD,
         "damaged"},
        {"relocation run without its start", [](Bytes& b, int&) { image_header_of(b)->reloc_count = 2; }, BAD, "damaged"},
        {"fixup outside the code",
         [](Bytes& b, int&) { body_word(b, image_header_of(b)->fixup_offset)[0] = 60; }, BAD, "damaged"},
        {"fixup far outside the code",
         [](Bytes& b, int&) { body_word(b, image_header_of(b)->fixup_offset)[0] = 0x7ffffff0; }, BAD, "damaged"},
        {"fixup count past the body", [](Bytes& b, int&) { image_header_of(b)->fixup_count = 1 << 24; }, BAD, "damaged"},
        // Counts that stay inside the body but leave a list's entries unread or read another list as theirs.
        {"no fixups where the list has one", [](Bytes& b, int&) { image_header_of(b)->fixup_count = 0; }, BAD,
         "damaged"},
        {"one relocation fewer", [](Bytes& b, int&) { image_header_of(b)->reloc_count--; }, BAD, "damaged"},
        {"relocation list read from the fixups", [](Bytes& b, int&) { image_header_of(b)->reloc_offset += 4; }, BAD,
         "damaged"},
        {"a data piece over the code", [](Bytes& b, int&) { body_word(b, 8)[0] = body_word(b, 4)[0] - 4; }, BAD,
         "damaged"},
        {"pieces' bytes behind a gap", [](Bytes& b, int&) { image_header_of(b)->code_offset += 8; }, BAD, "damaged"},
        {"constant list read from the fixups",
         [](Bytes& b, int&) { image_header_of(b)->constants_offset = image_header_of(b)->fixup_offset; }, BAD,
         "damaged"},
        {"constant block past module memory",
         [](Bytes& b, int&) { body_word(b, image_header_of(b)->constants_offset)[1] = 120; }, BAD, "damaged"},
        {"constant block past the body",
         [](Bytes& b, int&) { body_word(b, image_header_of(b)->constants_offset)[0] = 1 << 20; }, BAD, "damaged"},
        {"constant list without its end",
         [](Bytes& b, int&) { image_header_of(b)->constants_offset = image_header_of(b)->body_length - 2; }, BAD,
         "damaged"},
        {"export table past the body", [](Bytes& b, int&) { image_header_of(b)->exports_length = 1 << 20; }, BAD,
         "damaged"},
        {"import blob past the body", [](Bytes& b, int&) { image_header_of(b)->imports_length = 1 << 20; }, BAD,
         "damaged"},
        {"exit routine outside the code", [](Bytes& b, int&) { image_header_of(b)->exit_offset = 64; }, BAD, "damaged"},
        // Inside the code, but where no routine starts: in a field that the loader patches.
        {"exit routine at a patched field", [](Bytes& b, int&) { image_header_of(b)->exit_offset = 48; }, BAD, "damaged"},
        {"exit routine inside a patched field", [](Bytes& b, int&) { image_header_of(b)->exit_offset = 51; }, BAD,
         "damaged"},
        {"another processor's code",
         [](Bytes& b, int&) { image_header_of(b)->cpu_code = (int)ZK_BUILD_CPU == (int)ZK_CPU_X64 ? ZK_CPU_X32 : ZK_CPU_X64; }, BAD,
         "damaged"},
        {"another pointer width", [](Bytes& b, int&) { image_header_of(b)->pointer_width = 16; }, BAD, "damaged"},
        // Code for the virtual machine, or a script, asks for the JavaScript engine, which this system lacks.
        {"code for the virtual machine", [](Bytes& b, int&) { image_header_of(b)->cpu_code = ZK_CPU_VM; }, BAD,
         "no JavaScript engine"},
        {"run as a script", [](Bytes& b, int&) { image_header_of(b)->run_mode = ZK_RUN_SCRIPT; }, BAD,
         "no JavaScript engine"},
        {"unknown inner function",
         [](Bytes& b, int&) { body_word(b, image_header_of(b)->code_offset + 48)[0] = ZK_INNER_ID_BASE + 100000; },
         RUN_ERROR, "run error"},
        {"field below the inner ids",
         [](Bytes& b, int&) { body_word(b, image_header_of(b)->code_offset + 48)[0] = 77; }, RUN_ERROR, "run error"},
        {"import through a fixup",
         [](Bytes& b, int&) { body_word(b, image_header_of(b)->code_offset + 48)[0] = (int32_t)ZK_FIXUP_IMPORT; },
         RUN_ERROR, "run error"},
        {"import through a relocated slot",
         [](Bytes& b, int&) {
             ImageHeader* h = image_header_of(b);
             // The bytes of the pieces are stored one after another without the gaps they have in
             // memory. Adding the code's length to its offset therefore gives the first data slot,
             // the one loaded at 64.
             int32_t piece_bytes = h->code_offset + body_word(b, 4)[0];
             body_word(b, piece_bytes)[0] = (int32_t)ZK_RELOC_IMPORT;
         },
         RUN_ERROR, "run error"},
    };
    Bytes sound = build_image(sound_image());
    {
        // The unchanged image has to run first, silently and with its entry reached. Only then do
        // the failures below come from the mutations and not from the base image.
        g_ran = 0;
        Outcome o = run_quiet(sound, (int)sound.size());
        ASSERT_EQ(o.rc, 0);
        ASSERT_EQ(g_ran, 1) << "the sound image runs";
        ASSERT_EQ(o.out, "");
    }
    for (auto& c : cases) {
        // Each case changes a fresh copy, so damage from one row cannot carry over into the next.
        Bytes image = sound;
        int length = (int)image.size();
        c.mutate(image, length);
        g_ran = 0;
        Outcome o = run_quiet(image, length);
        EXPECT_EQ(o.rc, c.rc) << c.name;
        // Whatever the return code, the entry must not have been reached.
        EXPECT_EQ(g_ran, 0) << c.name;
        EXPECT_NE(o.out.find(c.says), std::string::npos) << c.name << ": " << o.out;
    }
}

// The binder hands a constant block to the program in the third word of its
// three-word slot (slot + 16 in 64-bit images, slot + 8 in 32-bit ones), as a
// heap copy of its length word and bytes; the two words before it stay.
TEST(ImageRun, ConstantBlockLandsInTheThirdWordOfItsSlot)
{
    Bytes image = build_image(sound_image());
    RunResult record;
    g_ran = 0;
    ASSERT_EQ(ZK_functionRun((const char*)image.data(), (int)image.size(), 0, 0, 0, 0, &record, NULL), 0);
    ASSERT_EQ(g_ran, 1);
    // 96 is the slot offset that sound_image gives its constant block, counted from the code base
    // and not from the start of the module's memory.
    const char* slot = (const char*)record.code_base + 96;
    void* words[3];
    memcpy(words, slot, sizeof words);
    EXPECT_EQ(words[0], nullptr);
    EXPECT_EQ(words[1], nullptr);
    ASSERT_NE(words[2], nullptr);
    const char* copy = (const char*)words[2];
    int32_t word;
    memcpy(&word, copy, 4);
    EXPECT_EQ(word, 3);
    // The text begins behind the four-byte length word. It is taken by its length of 3, so the
    // check does not depend on a terminator.
    EXPECT_EQ(std::string(copy + 4, 3), "abc");
    ZK_cppFree(record.module_memory);
}

TEST(ImageDamage, CompressedBodyThatDoesNotUnpack)
{
    TestImage t = sound_image();
    t.compress = true;
    Bytes sound = build_image(t);
    ASSERT_EQ(image_header_of(sound)->body_compressed, 1);
    // This is the stored, compressed length. The cases below count back from it to reach the gzip
    // trailer, whose last eight bytes are the checksum and then the unpacked length.
    const int body_length = image_header_of(sound)->body_length;
    // With the trailer at the end, byte -6 lies in the checksum. Byte -3 is the second byte of the
    // unpacked length, so 0x40 there sets a claim of at least 16384 bytes. Clearing the first byte
    // destroys the gzip signature, and the last row declares packed files, which a compressed body
    // may not have.
    const struct {
        const char* name;
        std::function<void(Bytes&)> mutate;
    } cases[] = {
        {"stream bytes", [&](Bytes& b) { b[ZK_IMAGE_HEADER_SIZE + body_length / 2] ^= 0x55; }},
        {"checksum", [&](Bytes& b) { b[ZK_IMAGE_HEADER_SIZE + body_length - 6] ^= 1; }},
        {"length in the trailer", [&](Bytes& b) { b[ZK_IMAGE_HEADER_SIZE + body_length - 3] = 0x40; }},
        {"not gzip", [&](Bytes& b) { b[ZK_IMAGE_HEADER_SIZE] = 0; }},
        {"packed files in a compressed body", [&](Bytes& b) { image_header_of(b)->packed_length = 4; }},
    };
    for (auto& c : cases) {
        Bytes image = sound;
        c.mutate(image);
        g_ran = 0;
        Outcome o = run_quiet(image, (int)image.size());
        EXPECT_EQ(o.rc, 3) << c.name;
        EXPECT_EQ(g_ran, 0) << c.name;
        EXPECT_NE(o.out.find("damaged image"), std::string::npos) << c.name << ": " << o.out;
    }
}

TEST(ImageDamage, ModuleReferencesAndScriptNames)
{
    // A reference that cannot be resolved is different from a broken list. The missing library is
    // reported and the program still runs with 0, while a list shorter than its count or its
    // records claim stops the run with 3 before the entry.
    const struct {
        const char* name;
        Bytes refs;
        int count;
        int rc;
        int ran;
        const char* says;
    } cases[] = {
        {"a library that cannot be had is left out", source_record("lib/m.cpp", ZK_SOURCE_ENTERED_TWICE), 1, 0, 1,
         "lib/m.cpp: not found"},
        {"a system library", source_record("user32.dll", 0x8), 1, 0, 1, ""},
        {"more references than records", source_record("user32.dll", 0x8), 2, 3, 0, "damaged"},
        {"a record past the list", Bytes{0x40, 0x00, 0, 0}, 1, 3, 0, "damaged"},
    };
    for (auto& c : cases) {
        TestImage t = sound_image();
        // The reference bytes and their count are set separately, which lets a row claim two
        // references while supplying a single record.
        t.module_refs = c.refs;
        t.module_count = c.count;
        Bytes image = build_image(t);
        g_ran = 0;
        Outcome o = run_quiet(image, (int)image.size());
        EXPECT_EQ(o.rc, c.rc) << c.name;
        EXPECT_EQ(g_ran, c.ran) << c.name;
        EXPECT_NE(o.out.find(c.says), std::string::npos) << c.name << ": " << o.out;
    }

    TestImage script;
    // These four characters have no ending zero, unlike the script body that includes one and gets
    // as far as the engine. Both runs return 3, and the word "damaged" shows that this one was
    // refused for its name.
    script.body_text = {'p', 'a', 'g', 'e'};
    script.run_mode = ZK_RUN_SCRIPT;
    Bytes image = build_image(script);
    Outcome o = run_quiet(image, (int)image.size());
    EXPECT_EQ(o.rc, 3);
    EXPECT_NE(o.out.find("damaged"), std::string::npos) << o.out;
}
