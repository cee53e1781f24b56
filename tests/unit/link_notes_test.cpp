// Declaration notes name where a symbol was declared or defined, with the
// file relative to the program directory; a nested compile's messages reach
// its root only when it has errors, or when forced.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "zklink.h"
#include "zkinternal.h"
#include "test_support.h"

namespace {

// The output holds messages only when the compile returns 0, so a source that compiles gives an
// empty string and the caller's search for a note fails.
std::string compile_messages(const char* name, const char* text)
{
    char* out = NULL;
    int n = ZK_cppCompile(&out, text, (int)strlen(text), ZK_CC_MODULE, name, ZK_BASE_DEFAULT);
    std::string messages = out && n == 0 ? out : "";
    free(out);
    return messages;
}

}  // namespace

TEST(LinkNotes, NoteNamesTheHeaderOrTheDefinition)
{
    // The length 12 leaves out the closing zero.
    write_file(test_bin_dir() + "/link_notes_hdr.h", "int f(int);\n", 12);
    struct Case {
        const char* what;
        const char* name;
        const char* source;
        const char* note;
    } cases[] = {
        {"declared in a header", "link_notes_src.c",
         "#include \"link_notes_hdr.h\"\ndouble f(int x) { return 1; }\nint main() { return 0; }\n",
         "\n        see link_notes_hdr.h (1): int f(int)"},
        {"defined after its declaration", "link_notes_def.c",
         "int g(int);\n\nint g(int x) { return x; }\ndouble g(int);\nint main() { return 0; }\n",
         "\n        see link_notes_def.c (3): int g(int)"},
    };
    for (const Case& c : cases) {
        std::string m = compile_messages(c.name, c.source);
        EXPECT_NE(m.find(c.note), std::string::npos) << c.what << ":\n" << m;
    }
    remove((test_bin_dir() + "/link_notes_hdr.h").c_str());
}

TEST(LinkNotes, NestedMessagesReachTheRootWithErrorsOrWhenForced)
{
    CompileContext root, nested;
    // The contexts are zeroed and filled by hand, without ZK_compile_begin, so only the fields set
    // here matter and no ZK_compile_end follows.
    memset(&root, 0, sizeof root);
    memset(&nested, 0, sizeof nested);
    // A context whose root is itself is a root; the last merge below relies on this.
    root.root = &root;
    root.settings.compile_mode = ZK_MODE_SILENT;
    nested.root = &root;
    nested.warning_count = 2;
    nested.message_text = (char*)"lib.c (3):warning C4701 x\r\n";
    nested.message_length = (int32_t)strlen(nested.message_text);

    merge_into_root_context(&nested, 0);
    EXPECT_EQ(root.warning_count, 0) << "warnings only: not without force";
    EXPECT_EQ(root.message_length, 0);
    merge_into_root_context(&nested, 1);
    EXPECT_EQ(root.warning_count, 2);
    ASSERT_NE(root.message_text, nullptr);
    EXPECT_EQ(std::string(root.message_text, root.message_length), std::string(nested.message_text));
    EXPECT_EQ(nested.warning_count, 2) << "the nested context keeps its own";

    // One error is enough to merge without force. The nested counts were kept, so its two warnings
    // are added a second time: 2 + 2 = 4.
    nested.error_count = 1;
    merge_into_root_context(&nested, 0);
    EXPECT_EQ(root.error_count, 1u);
    EXPECT_EQ(root.warning_count, 4);
    merge_into_root_context(&root, 1);
    EXPECT_EQ(root.error_count, 1u) << "a root is its own: nothing to merge";
    // Only the root's text is freed: the nested one points to a string literal.
    free(root.message_text);
}
