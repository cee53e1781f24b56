// Images that depend on compiled modules embedded in them: the modules are
// bound and started first, their exports reached through imports, and
// unloaded after the run; broken or missing modules fail cleanly.
#include <gtest/gtest.h>
#include <stdio.h>
#include <functional>
#include <string>

#include "test_support.h"
#include "image_code.h"

// Builds small machine-code images in memory, embeds compiled modules in them, runs them through
// ZK_functionRun and checks what the run printed, returned and left in memory. The generated code
// writes to the static ints below by absolute address, so a test can tell from plain variables
// whether a module's entry and exit routine ran and in which order. twice_module and
// importing_program make the two sides of one import, and run_captured runs the finished image. A
// test that counts sets its counters to zero before the run, because they are shared by the whole
// program.
static volatile int g_dep_entry;
static volatile int g_dep_exit;
static volatile int g_counter;
static volatile int g_order[4];

// Fixed offsets that the generated code has to stay below, as pad_to only lengthens code and would
// leave a longer routine overlapping the next offset. In the module the entry takes 17 bytes on 64
// bits, so it ends before 0x40, and "twice" takes at most 7, so it ends before 0x60. In the
// program the call code ends before the slot at 0x80, and the slot ends before 0x100.
enum { TWICE_AT = 0x40, DEP_EXIT_AT = 0x60, MAIN_SLOT_AT = 0x80, MAIN_MEMORY = 0x100 };

// A module exporting "twice"; its entry and exit routine mark that they ran.
static TestImage twice_module(void)
{
    TestImage t;
    t.code = code_store_absolute((const void*)&g_dep_entry, 1);
    pad_to(t.code, TWICE_AT);
    Bytes twice = code_twice();
    t.code.insert(t.code.end(), twice.begin(), twice.end());
    pad_to(t.code, DEP_EXIT_AT);
    Bytes exit_code = code_store_absolute((const void*)&g_dep_exit, 1);
    t.code.insert(t.code.end(), exit_code.begin(), exit_code.end());
    t.exit_offset = DEP_EXIT_AT;
    t.exports = export_entry("twice", TWICE_AT);
    // The code at offset 0 is still expected to run when the module starts; g_dep_entry shows it.
    t.entry_kind = ZK_ENTRY_NONE;
    return t;
}

// A program that calls the import through a fixup and holds its address in
// a relocated slot of its data.
static TestImage importing_program(const std::string& function, const Bytes& module, const std::string& name = "lib/twice.cpp")
{
    TestImage t;
    int32_t fixup;
    t.code = code_call_import(0, &fixup);
    // The call field was written as ZK_FIXUP_IMPORT with offset 0, so it names the first import
    // record, the one set below.
    t.fixups = {fixup};
    Bytes slot;
    // The slot asks for the same import at offset 0. The cast through uint32_t keeps the upper
    // half of an 8-byte slot zero, where a negative 32-bit value would fill it with ones.
    put_ptr(slot, (uint64_t)(uint32_t)ZK_RELOC_IMPORT);
    t.data = {{MAIN_SLOT_AT, slot}};
    t.relocs = {MAIN_SLOT_AT};
    t.memory_size = MAIN_MEMORY;
    // The 0 is the index of the module reference that supplies the function, here the only entry
    // of refs.
    t.imports = import_record(function, 0);
    // An empty module gives a reference by name alone, without an embedded image.
    t.refs = {{name, ZK_SOURCE_ENTERED_TWICE, module}};
    return t;
}

struct Outcome {
    int rc;
    std::string out;
};

// The result argument chooses the mode: ZK_RUN_RESULT_QUIET makes a plain run that unloads its
// modules, while the address of a RunResult leaves them loaded for the caller to release. The
// address of out reaches the program as a1, and the final NULL means there is no path block.
// Capturing has to end before the next call, since gtest allows one capture of stdout at a time.
static Outcome run_captured(const Bytes& image, int* out, RunResult* result)
{
    testing::internal::CaptureStdout();
    int rc = ZK_functionRun((const char*)image.data(), (int)image.size(), (intptr_t)out, 0, 0, 0, result, NULL);
    return {rc, testing::internal::GetCapturedStdout()};
}

// The program calls the import with 21 and stores the result through a1, so 42 proves that the
// call reached the module's "twice". Only the module is compressed, not the program around it.
TEST(ImageDependencies, EmbeddedModuleIsBoundStartedAndUnloaded)
{
    for (bool compressed : {false, true}) {
        TestImage dep = twice_module();
        dep.compress = compressed;
        Bytes image = build_image(importing_program("twice", build_image(dep)));
        g_dep_entry = g_dep_exit = 0;
        int out = 0;
        Outcome o = run_captured(image, &out, ZK_RUN_RESULT_QUIET);
        EXPECT_EQ(o.rc, 0) << compressed;
        EXPECT_EQ(out, 42) << compressed << o.out;
        EXPECT_EQ(g_dep_entry, 1) << compressed;
        EXPECT_EQ(g_dep_exit, 1) << "a plain run unloads its modules";
        EXPECT_EQ(o.out, "");
    }
}

TEST(ImageDependencies, LibraryModeKeepsTheModulesForTheCaller)
{
    for (bool compressed : {false, true}) {
        TestImage dep = twice_module();
        dep.compress = compressed;
        Bytes image = build_image(importing_program("twice", build_image(dep)));
        g_dep_entry = g_dep_exit = 0;
        int out = 0;
        RunResult record;
        Outcome o = run_captured(image, &out, &record);
        ASSERT_EQ(o.rc, 0) << o.out;
        EXPECT_EQ(out, 42);
        ASSERT_EQ(record.module_count, 1);
        ModuleEntry* m = (ModuleEntry*)record.dependency_list;
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(std::string(m->name, m->name_length), "lib/twice.cpp");
        EXPECT_EQ(m->flags, compressed ? ZK_MODULE_OWNS_EXPORTS : 0);
        EXPECT_EQ(m->memory_offset, 0);
        // The module's memory follows the program's in the same block: the reserve, then the
        // program's 0x100 bytes, then the module. This is why one ZK_execFree at the end releases
        // both.
        EXPECT_EQ((char*)m->module_memory, (char*)record.module_memory + ZK_MODULE_RESERVE + MAIN_MEMORY);
        EXPECT_EQ((uintptr_t)m->code_base % ZK_CODE_BASE_ALIGN, 0u);
        EXPECT_EQ(m->module_memory->exit_offset, DEP_EXIT_AT);
        EXPECT_EQ(m->module_memory->cleanup, nullptr);
        uintptr_t slot = 0;
        memcpy(&slot, (char*)record.code_base + MAIN_SLOT_AT, sizeof(void*));
        // The relocated data slot must hold the run-time address of the export, the module's code
        // base plus 0x40, and not just the call field.
        EXPECT_EQ(slot, (uintptr_t)(m->code_base + TWICE_AT));
        // The header at the start of the program's memory repeats the list and the count that the
        // record returns.
        ModuleHeader* main_header = (ModuleHeader*)record.module_memory;
        EXPECT_EQ(main_header->dependency_list, record.dependency_list);
        EXPECT_EQ(main_header->module_count, 1);
        // In this mode the run itself leaves the exit routine alone; it runs in the unload below.
        EXPECT_EQ(g_dep_exit, 0);

        // Unload comes before the free, because the exit routine is code inside the memory that is
        // about to be released.
        module_list_unload(m, record.module_count);
        EXPECT_EQ(g_dep_exit, 1);
        ZK_execFree(record.module_memory);
    }
}

TEST(ImageDependencies, EntriesLastToFirstAndUnloadFirstToLast)
{
    // Module A, then B, in list order; each counts its entry and its exit.
    auto counting = [](int entry_slot, int exit_slot) {
        TestImage t;
        // Each routine raises the shared counter and keeps the new value in its own slot, so the
        // slots record the order of the calls.
        t.code = code_count_into((const void*)&g_counter, (const void*)&g_order[entry_slot]);
        pad_to(t.code, 0x40);
        Bytes exit_code = code_count_into((const void*)&g_counter, (const void*)&g_order[exit_slot]);
        t.code.insert(t.code.end(), exit_code.begin(), exit_code.end());
        t.exit_offset = 0x40;
        return build_image(t);
    };
    TestImage program;
    // The program imports nothing, so the modules are started merely because they are referenced.
    program.code = code_store_to_a1(7);
    program.refs = {{"a.cpp", ZK_SOURCE_ENTERED_TWICE, counting(0, 1)},
                    {"b.cpp", ZK_SOURCE_ENTERED_TWICE, counting(2, 3)}};
    Bytes image = build_image(program);
    // A owns slots 0 and 1, B owns 2 and 3, each for entry and exit. From zero the expected calls
    // are B's entry (1), A's entry (2), A's exit (3) and B's exit (4).
    g_counter = 0;
    int out = 0;
    Outcome o = run_captured(image, &out, ZK_RUN_RESULT_QUIET);
    ASSERT_EQ(o.rc, 0) << o.out;
    EXPECT_EQ(out, 7);
    EXPECT_EQ(g_order[2], 1) << "B starts first";
    EXPECT_EQ(g_order[0], 2);
    EXPECT_EQ(g_order[1], 3) << "A is released first";
    EXPECT_EQ(g_order[3], 4);
}

TEST(ImageDependencies, OneEntryPerNameWhateverTheCaseAndNoEndlessSelfReference)
{
    // The module names itself by name; the program names it twice.
    TestImage dep = twice_module();
    // The reference carries no image and differs from the loaded name only in case. Following it
    // as a new module would never end.
    dep.refs = {{"LIB/Twice.CPP", ZK_SOURCE_ENTERED_TWICE, {}}};
    TestImage program = importing_program("twice", build_image(dep));
    // A second full image under the same name in other case must not be loaded again, hence the
    // module count of 1 below.
    program.refs.push_back({"Lib/TWICE.cpp", ZK_SOURCE_ENTERED_TWICE, build_image(twice_module())});
    Bytes image = build_image(program);
    int out = 0;
    RunResult record;
    Outcome o = run_captured(image, &out, &record);
    ASSERT_EQ(o.rc, 0) << o.out;
    EXPECT_EQ(out, 42);
    EXPECT_EQ(record.module_count, 1);
    module_list_unload((ModuleEntry*)record.dependency_list, record.module_count);
    ZK_execFree(record.module_memory);
}

TEST(ImageDependencies, BrokenOrMissingModulesFailCleanly)
{
    // Each damaged variant starts from a copy of this module, so a case fails for one reason only.
    Bytes sound_dep = build_image(twice_module());
    Bytes wrong_cpu = sound_dep;
    image_header_of(wrong_cpu)->cpu_code = (int)ZK_BUILD_CPU == (int)ZK_CPU_X64 ? ZK_CPU_X32 : ZK_CPU_X64;
    Bytes wrong_total = sound_dep;
    image_header_of(wrong_total)->total_length++;
    Bytes bad_reloc = sound_dep;
    // About a million relocations cannot fit in the body of this small module.
    image_header_of(bad_reloc)->reloc_count = 1 << 20;
    TestImage bad_fixup_t = twice_module();
    bad_fixup_t.fixups = {TWICE_AT};   // the field holds no inner-function id
    Bytes bad_fixup = build_image(bad_fixup_t);

    // A module that fails leaves the return code at 0; the failure shows in the printed text and
    // in out, which stays 0 because the program is not started.
    const struct {
        const char* name;
        Bytes image;
        int rc;
        const char* says;
    } cases[] = {
        {"an export the module lacks", build_image(importing_program("thrice", sound_dep)), 0, "thrice"},
        {"a module named only", build_image(importing_program("twice", Bytes())), 0, "not found"},
        {"another processor's module", build_image(importing_program("twice", wrong_cpu)), 0, "lib/twice.cpp"},
        {"a module whose length is wrong", build_image(importing_program("twice", wrong_total)), 0, "lib/twice.cpp"},
        {"a module with a damaged list", build_image(importing_program("twice", bad_reloc)), 0, "lib/twice.cpp"},
        {"a module that does not bind", build_image(importing_program("twice", bad_fixup)), 0, "run error"},
    };
    std::string report = std::string(ZK_path()) + "z.mem";
    for (auto& c : cases) {
        g_dep_entry = 0;
        int out = 0;
        std::string seen = text_of(report);
        // The report grows from run to run, so its length before the run marks where this case's
        // text begins. Without the mark, a name left by an earlier case would satisfy the search.
        size_t mark = seen == "<missing>" ? 0 : seen.size();
        Outcome o = run_captured(c.image, &out, ZK_RUN_RESULT_QUIET);
        // What is missing is written to the memory and resource report.
        if (strcmp(c.says, "run error") != 0 && strcmp(c.says, "not found") != 0) {
            std::string now = text_of(report);
            std::string added = mark < now.size() ? now.substr(mark) : std::string();
            EXPECT_NE(added.find(c.says), std::string::npos) << c.name << ": " << added;
        }
        EXPECT_EQ(o.rc, c.rc) << c.name;
        EXPECT_EQ(out, 0) << c.name << ": the program ran";
        EXPECT_NE(o.out.find(c.says), std::string::npos) << c.name << ": " << o.out;
        EXPECT_NE(o.out.find("run error"), std::string::npos) << c.name << ": " << o.out;
    }

    // An embedded image past the end of the buffer is a damaged program.
    Bytes image = build_image(importing_program("twice", sound_dep));
    ImageHeader* h = image_header_of(image);
    char* record = (char*)h + ZK_IMAGE_HEADER_SIZE + h->sources_offset + ZK_SOURCE_RECORD_HEAD + 7;
    int32_t far = h->total_length;
    // The embedded image's offset becomes total_length, the first position past the end. Here the
    // program's own structure is damaged, so the run returns 3, unlike the module failures above.
    // memcpy is used because the record may not be aligned.
    memcpy(record + ZK_MODULE_REF_IMAGE_OFFSET, &far, 4);
    int out = 0;
    Outcome o = run_captured(image, &out, ZK_RUN_RESULT_QUIET);
    EXPECT_EQ(o.rc, 3);
    EXPECT_EQ(out, 0);
    EXPECT_NE(o.out.find("damaged image"), std::string::npos) << o.out;
}

TEST(ImageDependencies, ProgramBehindALauncherStubFindsItsEmbeddedModule)
{
#if defined(_WIN64)
    const int stub = ZK_STUB_CONSOLE_64;
#else
    const int stub = ZK_STUB_32;
#endif
    // With a stub in front, the header is no longer at the start of the buffer. A result of 42
    // shows that the embedded module is still found from there.
    TestImage program = importing_program("twice", build_image(twice_module()));
    program.stub_length = stub;
    Bytes image = build_image(program);
    int out = 0;
    Outcome o = run_captured(image, &out, ZK_RUN_RESULT_QUIET);
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(out, 42) << o.out;
    EXPECT_EQ(o.out, "");
}
