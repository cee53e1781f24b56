/* The command-line driver's own records: the script request handed to the
   script thread and the listing request handed to zkvm.cpp. */
#ifndef ZKC_ZKC_H
#define ZKC_ZKC_H

#include "zk.h"

typedef struct ScriptRequest {
    const char* name;
    unsigned char cpu;
    int mode;         /* 2 build and run (-c), 1 build */
    int error_count;  /* written by the script thread */
} ScriptRequest;

/* The compile request of the library (its CompileOptions record). */
typedef struct ListingRequest {
    char* image;
    int image_length;
    char* message_text;
    int message_length;
    char* source_text;
    unsigned source_length;
    const char* file_name;
    const char* listing_file_name;
    unsigned char module_image;
    unsigned char test_flag;
    unsigned char cpu_code;
    unsigned char reserved;
    unsigned char mode2_flag;
    unsigned char load_codegen;
    unsigned char mode1_flag;
    unsigned char library_flag;
    int listing_mode;
    unsigned success;
    long long code_base;
} ListingRequest;

#define SCRIPT_BUILD 1
#define SCRIPT_BUILD_AND_RUN 2
#if defined(_WIN64)
#define SCRIPT_RUN_STACK 0x1200000
#define MODULE_EXTENSION ".exp"
#else
#define SCRIPT_RUN_STACK 0x900000
#define MODULE_EXTENSION ".e32"
#endif

#endif
