// The message-box wrapper, headless: answers and the copy on stderr.
#include <gtest/gtest.h>
#include <windows.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>

#include "test_support.h"
#include "zkinternal.h"

// Runs a box with stderr sent to a file and returns what it wrote there.
static std::string box_stderr(const char* text, int kind, int* answer)
{
    fflush(stderr);
    int saved = _dup(2);
    FILE* f = fopen("msgbox_stderr.txt", "wb");
    _dup2(_fileno(f), 2);
    *answer = zk_box(text, kind);
    fflush(stderr);
    _dup2(saved, 2);
    _close(saved);
    fclose(f);
    std::vector<unsigned char> data;
    read_file("msgbox_stderr.txt", data);
    return std::string(data.begin(), data.end());
}

TEST(BoxWrapper, HeadlessBoxWritesTextToStderrWhenAsked)
{
    _putenv("ZK_BOX_STDERR=1");
    int answer = -1;
    std::string out = box_stderr("zkweb.cpp - File Not Found.", ZK_BOX_ERROR, &answer);
    EXPECT_EQ(out, "ZK22.000118: zkweb.cpp - File Not Found.\n");
    EXPECT_EQ(answer, 1);
    // A Yes/No box that returns at once is not a No.
    out = box_stderr("Continue without it?", ZK_BOX_YESNO | ZK_BOX_NO_OWNER, &answer);
    EXPECT_EQ(out, "ZK22.000118: Continue without it?\n");
    EXPECT_EQ(answer, 1);
    _putenv("ZK_BOX_STDERR=");
    // Unasked, a process with a standard error still gets the text there.
    out = box_stderr("Cannot Find DLL File", ZK_BOX_ERROR, &answer);
    EXPECT_EQ(out, "ZK22.000118: Cannot Find DLL File\n");
}

// A process without a standard error (a GUI program started on its own)
// shows only the box, unless asked.
TEST(BoxWrapper, WithoutAStandardErrorOnlyTheBoxIsShown)
{
    _putenv("ZK_BOX_STDERR=");
    fflush(stderr);
    int saved = _dup(2);
    FILE* f = fopen("msgbox_stderr.txt", "wb");
    _dup2(_fileno(f), 2);
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, NULL);
    int answer = zk_box("quiet", ZK_BOX_ERROR);
    SetStdHandle(STD_ERROR_HANDLE, err);
    fflush(stderr);
    _dup2(saved, 2);
    _close(saved);
    fclose(f);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(text_of("msgbox_stderr.txt"), "");
}
