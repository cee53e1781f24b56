// The library-source loaders, with and without a test double of the module
// loader standing in for the compile of each source.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <map>
#include <string>
#include <vector>

#include "innerfunc.h"
#include "innerfunc_support.h"
#include "libsrc.h"
#include "run_environment.h"
#include "shutdown_hooks.h"
#include "zkinternal.h"

// What the double publishes for each source name, and the loads it saw.
static std::map<std::string, void*> published;
// Every load attempt is appended here before the lookup in published, so failed loads count as
// well as successful ones.
static std::vector<std::string> loads;
// When set, it runs inside the double while a load is under way, so a test can call back into the
// loaders from the middle of a load.
static void (*during_load)(const char* name);

// Stands in for the compile of one source. A name with no entry in published, or with a NULL one,
// is a failed load: NULL comes back and *out is left alone. Otherwise *out gets the published
// object or function, and the return value is a separate block that plays the module.
static void* double_loader(CompileContext*, int mode, const void* name, int len, void** out, int)
{
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(len, 0);
    loads.push_back((const char*)name);
    // Runs after the name is recorded and before the lookup, so a nested request meets a load that
    // has begun but published nothing yet.
    if (during_load)
        during_load((const char*)name);
    auto it = published.find((const char*)name);
    if (it == published.end() || !it->second)
        return NULL;
    *out = it->second;
    void* module = ZK_execAlloc(256);  // released as a module is: freed 8 bytes before
    // Zeroed so that code which later releases the fake module reads known values from it and not
    // leftovers of the allocation.
    memset(module, 0, 256);
    return module;
}

static int loads_of(const char* name)
{
    int n = 0;
    for (const std::string& s : loads)
        n += s == name;
    return n;
}

// One call seen by a slot of the fake objects.
struct SlotCall {
    int slot = -1;
    void* self = nullptr;
    // The arguments after self, in call order. script_slot fills the first five and leaves the
    // others 0.
    intptr_t a[10] = {};
};
// Shared by all fake slots and indexed from 0 by the tests, so a test clears it between steps
// whose calls it checks separately.
static std::vector<SlotCall> calls;
// A copy made during the call, so a test can still compare the text when the buffer behind the
// recorded pointer may be gone.
static std::u16string last_script_text;

// One instance per slot number, since a slot is not told its own index. It takes the object and up
// to ten arguments; only those that the forwarder under test passes are worth checking.
template <int N> static intptr_t record_slot(void* self, intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                                             intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8, intptr_t a9)
{
    SlotCall c;
    c.slot = N;
    c.self = self;
    intptr_t args[10] = {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9};
    memcpy(c.a, args, sizeof args);
    calls.push_back(c);
    // Tells the test which slot answered: slot 2 gives 1002, slot 120 gives 1120.
    return 1000 + N;
}

// The script slot fills the result record: a block value of type 7.
static intptr_t script_slot(void* self, intptr_t first, const uint16_t* text, intptr_t units, ScriptResult* result,
                            intptr_t flag)
{
    SlotCall c;
    c.slot = 0;
    c.self = self;
    c.a[0] = first, c.a[1] = (intptr_t)text, c.a[2] = units, c.a[3] = (intptr_t)result, c.a[4] = flag;
    calls.push_back(c);
    // The length is counted in 16-bit units and decides where the copy ends, not a terminating
    // zero.
    last_script_text.assign((const char16_t*)text, (size_t)units);
    // The record is NULL when the caller of the script run asked for no value.
    if (result) {
        result->type = ZK_SCRIPT_VALUE_BLOCK;
        result->value = (intptr_t)malloc(16);
    }
    // Outside the 1000 + N range of record_slot, so a result of 77 can only come from this slot.
    return 77;
}


// Sized so that 120 is the last index. SetUp fills just 119 and 120; the rest stay NULL, and a
// call through one of them would crash the test.
static void* web_slots[121];
static void* html_slots[2] = {(void*)record_slot<0>, (void*)record_slot<1>};
static void* image_slots[3] = {(void*)record_slot<0>, (void*)record_slot<1>, (void*)record_slot<2>};
static void* script_slots[1] = {(void*)script_slot};
static void* vm_slots[1] = {(void*)record_slot<0>};
static void* draw_slots[24];
// The fake objects have the layout of C++ objects with virtual functions: the first word points to
// the slot table, and any members follow it.
static void* html_obj[1] = {html_slots};
static void* image_obj[1] = {image_slots};
static void* script_obj[1] = {script_slots};
static void* vm_obj[1] = {vm_slots};
// Word 0 is the slot table and the ZK_WEB_MEMBER_ indexes hold the member objects. The loader
// writes the code library into it, so SetUp builds it anew for each test.
static void* web_obj[10];
static void* code_slots[1];
static void* code_obj[2] = {code_slots, NULL};
static void* asm_slots[1];
static void* asm_obj[2] = {asm_slots, NULL};
static void* draw_obj[1] = {draw_slots};

// Gives each test loaders that hold nothing and empty recordings. The handler, data block and
// cleanup variables further down are not reset here; the tests that use them set them first.
class Loaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        web_slots[119] = (void*)record_slot<119>;
        web_slots[120] = (void*)record_slot<120>;
        draw_slots[23] = (void*)record_slot<23>;
        // Also wipes the code library pointer that an earlier test's load stored, which would
        // otherwise make the check of that member pass by itself.
        memset(web_obj, 0, sizeof web_obj);
        web_obj[0] = web_slots;
        web_obj[ZK_WEB_MEMBER_HTML] = html_obj;
        web_obj[ZK_WEB_MEMBER_IMAGE] = image_obj;
        web_obj[ZK_WEB_MEMBER_SCRIPT] = script_obj;
        web_obj[ZK_WEB_MEMBER_VM] = vm_obj;
        asm_obj[1] = NULL;
    }
    void TearDown() override { reset(); }
    static void reset()
    {
        // The hooks drop the libraries loaded so far; without this a later test would get a cached
        // object and its load counts would be wrong. They run before the lists are cleared, so
        // calls made while releasing are not left for the next test.
        zk_shutdown_hooks[ZK_SHUTDOWN_SOURCES]();
        zk_shutdown_hooks[ZK_SHUTDOWN_PACKED]();
        zk_module_load_hook = NULL;
        published.clear();
        loads.clear();
        calls.clear();
        during_load = NULL;
    }
    // Called by the tests themselves because reset leaves the hook NULL, and some tests first
    // check what happens before any load.
    static void use_double() { zk_module_load_hook = double_loader; }
};

// The sources lie in the program directory: loads that publish nothing stand
// for faulty ones.
TEST_F(Loaders, WithoutSourcesEveryUseFailsCleanlyAndSaysSoOncePerAttempt)
{
    // Nothing is published in this test, so each load that reaches the double fails.
    use_double();
    StderrCapture capture;
    void* first = ZK_web();
    void* second = ZK_web();
    intptr_t js = ZK_jsRun(0, "1+1", 0, NULL);
    intptr_t jsw = ZK_jsRunW(0, (const uint16_t*)L"1", 1, NULL);
    intptr_t image_free = ZK_ImageFree(NULL, 0, 0);
    intptr_t html_free = ZK_htmlFree(NULL, 0, 0);
    // A non-null start value, so that the later check for NULL proves ZK_getdata cleared the
    // pointer on failure.
    char* p = (char*)1;
    int data = ZK_getdata(1, &p, NULL);
    void* code = libsrc_load_code(NULL, 0);
    std::string text = capture.finish();
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(js, 0);
    EXPECT_EQ(jsw, 0);
    EXPECT_EQ(image_free, 0);
    EXPECT_EQ(html_free, 0);
    EXPECT_EQ(data, 0);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(code, nullptr);
    // One message for each of the two ZK_web calls. The script runs and the two free calls also
    // return 0 but add no message.
    EXPECT_EQ(count_of(text, "zkweb.cpp - File Has Errors."), 2) << text;
    EXPECT_EQ(count_of(text, "zkdata.cpp - File Has Errors."), 1) << text;
    EXPECT_EQ(count_of(text, "zkcode.cpp"), 0) << text;  // the built-in generator serves
}

// The first ZK_web loads both the engine and the code library and stores the second in the first;
// the second call returns the kept object, so both counts stay at 1.
TEST_F(Loaders, EngineIsLoadedOnceAndGetsTheCodeLibrary)
{
    use_double();
    published[ZK_SRC_WEB] = web_obj;
    published[ZK_SRC_CODE] = code_obj;
    EXPECT_EQ(ZK_web(), (void*)web_obj);
    EXPECT_EQ(ZK_web(), (void*)web_obj);
    EXPECT_EQ(loads_of(ZK_SRC_WEB), 1);
    EXPECT_EQ(loads_of(ZK_SRC_CODE), 1);
    EXPECT_EQ(web_obj[ZK_WEB_MEMBER_CODE], (void*)code_obj);
}

// ZK_web is not called beforehand: ZK_htmlLoad brings in the engine itself.
TEST_F(Loaders, ForwardersCallTheMemberSlotsWithTheMemberFirst)
{
    use_double();
    published[ZK_SRC_WEB] = web_obj;
    EXPECT_EQ((intptr_t)ZK_htmlLoad(1, 2, 3, 4, 5, 6, 7, 8, 9), 1000);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].self, (void*)html_obj);
    // The arguments 1 to 9 arrive unshifted in a[0] to a[8], as the member object travels
    // separately as self.
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(calls[0].a[i], i + 1);
    calls.clear();
    int image_record[4];
    EXPECT_EQ(ZK_ImageLoad(image_record, "pic.png", 3), 1002);
    EXPECT_EQ(ZK_ImageCreate(image_record, 640, 480, 1), 1000);
    EXPECT_EQ(ZK_ImageFree(image_record, 8, 9), 1001);
    EXPECT_EQ(ZK_htmlFree(image_record, 5, 6), 1001);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].self, (void*)image_obj);
    EXPECT_EQ(calls[0].slot, 2);
    EXPECT_EQ(calls[0].a[0], (intptr_t)image_record);
    EXPECT_STREQ((const char*)calls[0].a[1], "pic.png");
    EXPECT_EQ(calls[0].a[2], 3);
    EXPECT_EQ(calls[1].slot, 0);
    EXPECT_EQ(calls[1].a[1], 640);
    EXPECT_EQ(calls[1].a[2], 480);
    EXPECT_EQ(calls[2].slot, 1);
    EXPECT_EQ(calls[2].a[1], 8);
    EXPECT_EQ(calls[3].self, (void*)html_obj);
    EXPECT_EQ(calls[3].slot, 1);
}

TEST_F(Loaders, ScriptRunsPassTheirTextAndStoreTheValue)
{
    use_double();
    published[ZK_SRC_WEB] = web_obj;
    // Loaded up front, because a script run without an engine just returns 0.
    ASSERT_NE(ZK_web(), nullptr);
    const uint16_t text[] = {'a', '+', 'b', 0};
    int64_t value = 0;
    EXPECT_EQ(ZK_jsRunW(5, text, 3, &value), 77);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].self, (void*)script_obj);
    EXPECT_EQ(calls[0].a[0], 5);
    EXPECT_EQ(calls[0].a[1], (intptr_t)text);
    EXPECT_EQ(calls[0].a[2], 3);
    // A result record is passed because the caller wants the value; the run below with a NULL
    // value pointer passes none.
    EXPECT_NE(calls[0].a[3], 0);
    EXPECT_EQ(calls[0].a[4], ZK_SCRIPT_FLAG_WIDE);
    EXPECT_NE(value, 0);
    calls.clear();
    // A length of 0 does not mean an empty text here: the script still runs.
    EXPECT_EQ(ZK_jsRun(6, "x=1", 0, NULL), 77);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a[0], 6);
    EXPECT_EQ(calls[0].a[3], 0);
    EXPECT_EQ(calls[0].a[4], ZK_SCRIPT_FLAG_NARROW);
    calls.clear();
    EXPECT_EQ(ZK_jsRunfW(7, (const uint16_t*)L"n=%d", 42), 77);
    ASSERT_EQ(calls.size(), 1u);
    // The format "n=%d" and the result "n=42" are both 4 units long, so the count alone would not
    // show that formatting took place; the text comparison does.
    EXPECT_EQ(calls[0].a[2], 4);
    EXPECT_TRUE(last_script_text == u"n=42");
    calls.clear();
    EXPECT_EQ(ZK_jsRunfW(7, (const uint16_t*)L""), 0);  // an empty text is not run
    EXPECT_EQ(ZK_jsRunf(7, ""), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Loaders, SysparaHandsOutTheSharedSectionAndTheForwarders)
{
    // Each of the three output pointers may be NULL; the shared section is returned all the same.
    EXPECT_EQ(ZK_syspara(NULL, NULL, NULL), (volatile void*)zk_shared_section);
    void* instance = (void*)1;
    intptr_t (*slot120)(intptr_t, intptr_t, intptr_t) = NULL;
    intptr_t (*slot119)(intptr_t, intptr_t, intptr_t) = NULL;
    ZK_syspara(&instance, (void**)&slot120, (void**)&slot119);
    EXPECT_EQ(instance, (void*)zk_instance);
    ASSERT_NE(slot120, nullptr);
    ASSERT_NE(slot119, nullptr);
    EXPECT_EQ(slot120(1, 2, 3), 0);  // no engine yet
    use_double();
    published[ZK_SRC_WEB] = web_obj;
    ASSERT_NE(ZK_web(), nullptr);
    // The pointer fetched before the engine existed now reaches it, so the forwarder looks the
    // engine up at each call.
    EXPECT_EQ(slot120(1, 2, 3), 1120);
    EXPECT_EQ(slot119(4, 5, 6), 1119);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].self, (void*)web_obj);
    // The forwarder puts the shared section in front, which moves the caller's 1, 2, 3 to a[1] to
    // a[3].
    EXPECT_EQ(calls[0].a[0], (intptr_t)zk_shared_section);
    EXPECT_EQ(calls[0].a[1], 1);
    EXPECT_EQ(calls[0].a[3], 3);
    EXPECT_EQ(calls[1].a[1], 4);
}

TEST_F(Loaders, CodeLibraryReloadAndAssembler)
{
    use_double();
    StderrCapture capture;
    EXPECT_EQ(libsrc_load_code(NULL, 0), nullptr);
    EXPECT_EQ(libsrc_load_code(NULL, 0), nullptr);  // tried again, silently
    EXPECT_EQ(libsrc_load_asm(NULL), nullptr);      // no code library: no assembler either
    std::string text = capture.finish();
    EXPECT_EQ(text, "");
    // Two direct attempts and one made by libsrc_load_asm, which needs the code library first and
    // gives up before trying its own source.
    EXPECT_EQ(loads_of(ZK_SRC_CODE), 3);
    EXPECT_EQ(loads_of(ZK_SRC_ASM), 0);

    published[ZK_SRC_CODE] = code_obj;
    published[ZK_SRC_ASM] = asm_obj;
    EXPECT_EQ(libsrc_load_code(NULL, 0), (void*)code_obj);
    EXPECT_EQ(libsrc_load_code(NULL, 0), (void*)code_obj);
    // Only one more than before: the first success is kept and the second call reuses it.
    EXPECT_EQ(loads_of(ZK_SRC_CODE), 4);
    EXPECT_EQ(libsrc_load_code(NULL, 1), (void*)code_obj);  // forced: compiled again
    EXPECT_EQ(loads_of(ZK_SRC_CODE), 5);
    EXPECT_EQ(libsrc_load_asm(NULL), (void*)asm_obj);
    EXPECT_EQ(asm_obj[ZK_ASM_MEMBER_CODE], (void*)code_obj);
    EXPECT_EQ(libsrc_load_asm(NULL), (void*)asm_obj);
    // The assembler is not kept by this function: each of the two successful calls loads it again.
    EXPECT_EQ(loads_of(ZK_SRC_ASM), 2);
}

static int handler_calls;
static int handler_end;
static int handler_packed;
// Moves the position to the end it was given, so a test can see that the handler's change reaches
// the caller.
static void file_handler(CompileContext*, char*, int* pos, int end, int packed)
{
    handler_calls++;
    handler_end = end;
    handler_packed = packed;
    *pos = end;
}

TEST_F(Loaders, DeclarationHandlerIsTriedAgainWhileItsModuleIsMissing)
{
    use_double();
    char source[] = "declaration";
    int pos = 0;
    StderrCapture capture;
    libsrc_call_file(NULL, source, &pos, 5);
    libsrc_call_file(NULL, source, &pos, 5);
    std::string text = capture.finish();
    EXPECT_EQ(text, "");
    EXPECT_EQ(loads_of(ZK_SRC_FILE), 2);
    // Without a handler the position stays put, and the caller can tell that nothing was consumed.
    EXPECT_EQ(pos, 0);
    published[ZK_SRC_FILE] = (void*)file_handler;
    handler_calls = 0;
    // This setting is global and reset does not touch it, so it is put back right after the two
    // calls.
    zk_run_env.packed_mode = ZK_PACKED_AREA;
    libsrc_call_file(NULL, source, &pos, 7);
    libsrc_call_file(NULL, source, &pos, 9);
    zk_run_env.packed_mode = ZK_PACKED_NONE;
    // Two failed attempts and one success; the call with end 9 reuses the handler.
    EXPECT_EQ(loads_of(ZK_SRC_FILE), 3);
    EXPECT_EQ(handler_calls, 2);
    EXPECT_EQ(handler_end, 9);
    EXPECT_EQ(handler_packed, ZK_PACKED_AREA);
    EXPECT_EQ(pos, 9);
}

static void* second_row_function(void) { return NULL; }
// All rows share one function, so the lookups by name are what tell the rows apart.
static InnerFuncRow second_rows[3] = {
    {"zk_second_0", (void*)second_row_function},
    {"zk_second_1", (void*)second_row_function},
    {"zk_second_2", (void*)second_row_function},
};
// Plays the function that the source publishes: it is shown the built-in table and hands back its
// own table and row count. Ids of the second table continue after the built-in rows, so row 0 is
// ZK_INNER_ID_BASE + ZK_INNER_ROWS.
static void publish_second_table(InnerFuncRow** table, int32_t* count, InnerFuncRow* built_in, int32_t built_in_count)
{
    EXPECT_EQ(built_in, innerfunc_table.rows);
    EXPECT_EQ(built_in_count, ZK_INNER_ROWS);
    *table = second_rows;
    *count = 3;
}

// Starts non-null, so a NULL afterwards proves that the nested request was made and found nothing.
static void* nested_result = (void*)1;
static void ask_for_second_table_again(const char* name)
{
    if (strcmp(name, ZK_SRC_FUNC) == 0)
        nested_result = ZK_get_a_innerfunc(ZK_INNER_ID_BASE + ZK_INNER_ROWS + 1);
}

TEST_F(Loaders, SecondTableLoadsOnceEvenWhenItsLoadAsksForIt)
{
    use_double();
    published[ZK_SRC_FUNC] = (void*)publish_second_table;
    during_load = ask_for_second_table_again;
    EXPECT_EQ(ZK_name_of_innerfunc(ZK_INNER_ID_BASE + ZK_INNER_ROWS), nullptr);
    EXPECT_EQ(loads_of(ZK_SRC_FUNC), 0);  // names never load it
    // The load triggered here asks for the same id again. The inner request must return NULL
    // without a second load, or the two would call each other without end.
    EXPECT_EQ(ZK_get_a_innerfunc(ZK_INNER_ID_BASE + ZK_INNER_ROWS + 1), (void*)second_row_function);
    EXPECT_EQ(loads_of(ZK_SRC_FUNC), 1);
    EXPECT_EQ(nested_result, nullptr);
    EXPECT_STREQ(ZK_name_of_innerfunc(ZK_INNER_ID_BASE + ZK_INNER_ROWS + 2), "zk_second_2");
    // The table has rows 0 to 2, so index 3 is the first one past its end; asking for it does not
    // start another load.
    EXPECT_EQ(ZK_get_a_innerfunc(ZK_INNER_ID_BASE + ZK_INNER_ROWS + 3), nullptr);
    EXPECT_EQ(ZK_name_of_innerfunc(ZK_INNER_ID_BASE + ZK_INNER_ROWS + 3), nullptr);
    EXPECT_EQ(loads_of(ZK_SRC_FUNC), 1);
}

// zkdata.cpp's data function: block numbers to texts and lengths.
static std::vector<char> data_blocks[10];
// Block number of the latest request; tests set it to -1 to detect that no request was made.
static int data_asked = -1;
// Hands out the vector's own storage, which the receiver must not free. An unknown or empty block
// gives 0 and leaves *data unchanged.
static int data_function(int block, char** data)
{
    data_asked = block;
    if (block < 0 || block > 9 || data_blocks[block].empty())
        return 0;
    *data = data_blocks[block].data();
    return (int)data_blocks[block].size();
}

TEST_F(Loaders, GetdataCopiesTheBlockForTheCaller)
{
    use_double();
    published[ZK_SRC_DATA] = (void*)data_function;
    data_blocks[1].assign({'s', 't', 'u', 'b', 'b', 'y'});
    data_blocks[3].clear();
    char* p = NULL;
    EXPECT_EQ(ZK_getdata(1, &p, NULL), 6);
    ASSERT_NE(p, nullptr);
    // The caller frees the result, so it must be a copy and not the storage of the data function.
    EXPECT_NE(p, data_blocks[1].data());
    EXPECT_EQ(memcmp(p, "stubby", 6), 0);
    free(p);
    StderrCapture capture;
    EXPECT_EQ(ZK_getdata(3, &p, NULL), 0);
    std::string text = capture.finish();
    // The pointer still held the freed address from before, so an empty block must clear it,
    // though it prints no message.
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(text, "");
    EXPECT_EQ(loads_of(ZK_SRC_DATA), 2);  // loaded for each use
}

TEST_F(Loaders, DefaultIconIsCopiedOnlyFromAWholeBlock)
{
    use_double();
    published[ZK_SRC_DATA] = (void*)data_function;
    const char* icon_one[3] = {"1", NULL, NULL};
    // The icon goes to offset 16, which leaves 16 bytes before it and 48 after it as guards
    // against writes outside its place.
    std::vector<char> stub(ZK_ICON_BYTES + 64, 'S');
    struct Case {
        size_t block_length;
        // The icon lies at ZK_ICON_OFFSET_CONSOLE inside the block. The lengths are far too short,
        // one byte too short and exactly enough; only the last may change the stub.
        bool copied;
    } cases[] = {{200, false}, {ZK_ICON_OFFSET_CONSOLE + ZK_ICON_BYTES - 1, false},
                 {ZK_ICON_OFFSET_CONSOLE + ZK_ICON_BYTES, true}};
    for (const Case& c : cases) {
        std::fill(stub.begin(), stub.end(), 'S');
        data_blocks[1].assign(c.block_length, 'I');
        // The result is 0 even when the block is too short; the stub then just keeps what it had.
        EXPECT_EQ(libsrc_draw_image(NULL, stub.data(), 16, icon_one, NULL, 0), 0);
        EXPECT_EQ(data_asked, 1);
        EXPECT_EQ(stub[15], 'S');
        EXPECT_EQ(stub[16], c.copied ? 'I' : 'S') << c.block_length;
        EXPECT_EQ(stub[16 + ZK_ICON_BYTES - 1], c.copied ? 'I' : 'S') << c.block_length;
        EXPECT_EQ(stub[16 + ZK_ICON_BYTES], 'S');
    }
    data_asked = -1;
    EXPECT_EQ(libsrc_draw_image(NULL, stub.data(), 0, icon_one, NULL, 0), 0);  // no icon place: nothing asked
    EXPECT_EQ(data_asked, -1);
}

TEST_F(Loaders, NumberedIconGoesThroughTheDrawingLibrary)
{
    use_double();
    published[ZK_SRC_DATA] = (void*)data_function;
    const char* icon_seven[3] = {"7", NULL, NULL};
    char stub[64] = {0};
    data_blocks[7].assign(40, 'D');
    EXPECT_EQ(libsrc_draw_image(NULL, stub, 8, icon_seven, NULL, 0), -1);  // no zkdraw.cpp
    // The data block is requested even though the drawing library then fails to load.
    EXPECT_EQ(data_asked, 7);
    published[ZK_SRC_DRAW] = draw_obj;
    EXPECT_EQ(libsrc_draw_image(NULL, stub, 8, icon_seven, NULL, 0), 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].slot, 23);
    EXPECT_EQ(calls[0].self, (void*)draw_obj);
    // The drawing slot gets the icon's place inside the stub, not the start of the stub.
    EXPECT_EQ(calls[0].a[0], (intptr_t)(stub + 8));
    EXPECT_EQ(calls[0].a[2], 40);
    EXPECT_EQ(loads_of(ZK_SRC_DRAW), 2);
    data_blocks[7].clear();
    EXPECT_EQ(libsrc_draw_image(NULL, stub, 8, icon_seven, NULL, 0), -1);  // no data block
}

static void* cleanup_seen[3];
// The routine receives its own address as self, then the kind and the record.
static void cleanup_routine(void* self, intptr_t kind, const void* record)
{
    cleanup_seen[0] = self;
    cleanup_seen[1] = (void*)kind;
    cleanup_seen[2] = (void*)record;
}

TEST_F(Loaders, CleanupAndExitRoutinesRunDirectlyOrOnTheVirtualMachine)
{
    char record[ZK_CLEANUP_RECORD_BYTES];
    memset(record, 'r', sizeof record);
    call_record_cleanup(NULL, 4, record);  // nothing
    call_record_cleanup((void*)cleanup_routine, 4, record);
    EXPECT_EQ(cleanup_seen[0], (void*)cleanup_routine);
    EXPECT_EQ((intptr_t)cleanup_seen[1], 4);
    EXPECT_EQ(cleanup_seen[2], (void*)record);
    // 0x1234 is no callable address, so running it directly instead of dropping it would crash the
    // test.
    call_record_cleanup((void*)0x1234, ZK_CPU_KIND_VM, record);  // no engine: nothing
    EXPECT_TRUE(calls.empty());

    // A module whose exit routine is a lone return at code base + 32.
    unsigned char* module = (unsigned char*)ZK_execAlloc(512);
    ASSERT_NE(module, nullptr);
    // Rounds up to the aligned code base inside the allocation. It has to agree with where
    // call_module_exit looks, because exit offsets count from this base and not from the start of
    // the block.
    uintptr_t base = ((uintptr_t)module + ZK_MODULE_ROUND) & ~(uintptr_t)(ZK_CODE_BASE_ALIGN - 1);
    ((unsigned char*)base)[32] = 0xC3;
    // Offset 0 stands for no exit routine, so nothing is run. The next call does run the return at
    // offset 32, and coming back from it is the whole check.
    call_module_exit(module, 0, 4);
    call_module_exit(module, 32, 4);

    use_double();
    published[ZK_SRC_WEB] = web_obj;
    ASSERT_NE(ZK_web(), nullptr);
    call_record_cleanup((void*)0x1234, ZK_CPU_KIND_VM, record);
    call_module_exit(module, 48, ZK_CPU_KIND_VM);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].self, (void*)vm_obj);
    EXPECT_EQ(calls[0].a[0], 0x1234);
    EXPECT_NE(calls[0].a[1], (intptr_t)record);  // a copy of the record
    // The virtual machine is given the plain offset 48, not an address computed from the code
    // base.
    EXPECT_EQ(calls[1].a[0], 48);
    EXPECT_EQ(calls[1].a[2], 0);
    ZK_execFree(module);
}

TEST_F(Loaders, RunThreadLoadsTheHtmlAndFreesIt)
{
    use_double();
    published[ZK_SRC_WEB] = web_obj;
    char entry[] = "page.htm";
    EXPECT_EQ(run_thread_main(entry), 0u);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].self, (void*)html_obj);
    EXPECT_EQ(calls[0].slot, 0);
    EXPECT_EQ(calls[0].a[0], (intptr_t)entry);
    EXPECT_EQ(calls[0].a[7], ZK_SCRIPT_HTML_RUN_MODE);
    EXPECT_EQ(calls[1].slot, 1);
    EXPECT_EQ(calls[1].a[0], 1000);  // the object that slot 0 gave
}

TEST_F(Loaders, PresentButFaultyCodeGeneratorSourceGetsItsBox)
{
    use_double();
    const char junk[] = "this is not C++ {";
    ASSERT_TRUE(write_file(ZK_SRC_CODE, junk, sizeof junk - 1));
    // Asked with no buffer, the read serves only to find out whether the file services can see the
    // file just written.
    bool seen = ZK_readfile(ZK_SRC_CODE, NULL, NULL, 0) >= 0;
    StderrCapture capture;
    void* code = seen ? libsrc_load_code(NULL, 0) : NULL;
    std::string text = capture.finish();
    // Removed before the skip and the checks, either of which may leave the test early; a leftover
    // file would turn the silent failures of other tests into messages.
    remove(ZK_SRC_CODE);
    if (!seen)
        GTEST_SKIP() << "the file services do not see files yet";
    // Nothing is published, so the double fails the load without reading the junk. The file being
    // present is what makes the failure reported here, where CodeLibraryReloadAndAssembler expects
    // silence.
    EXPECT_EQ(code, nullptr);
    EXPECT_EQ(count_of(text, "zkcode.cpp - File Has Errors."), 1) << text;
}
