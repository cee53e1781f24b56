// ZK_cppCompile: compiles a file or a text into a compiled image.
#include <stdlib.h>
#include <string.h>

#include "zkcompile.h"
#include "zkinternal.h"
#include "run_environment.h"
#include "zklink.h"

// Runs one compile request from start to finish. The flags and the input, a file path or a text in
// memory, are gathered into one options record, and the compile works on a writable copy of the
// source. A single output pointer then hands back either the image or the message text, and the
// return value tells them apart: a positive length means an image, 0 means that none was made.
#define ZK_ERROR_FILE_NAME "z.err"

ZKAPI int ZK_cppCompile(char** out, const char* source, int length, uint32_t flags, const char* name,
                        int64_t code_base)
{
    CompileOptions request;
    memset(&request, 0, sizeof request);
    request.mode1_flag = 1;
    zk_run_env.time_checks_off = 0;  // a compile always checks the cached modules' times
    request.test_flag = (flags & ZK_CC_TEST) ? 1 : 0;
    request.module_image = (flags & ZK_CC_MODULE) ? 1 : 0;
    request.mode2_flag = (flags & ZK_CC_MODE2) ? 1 : 0;
    if (flags & ZK_CC_LOUD)
        request.mode1_flag = 0;
    request.library_flag = (flags & ZK_CC_LIBRARY) ? 1 : 0;
    request.cpu_code = (uint8_t)(flags & ZK_CC_CPU_MASK);
    request.load_codegen = 1;
    request.code_base = code_base;

    char* text = NULL;
    // A length of 0 makes source a path; a file that is missing, empty or longer than INT32_MAX
    // bytes is compiled as an empty text.
    if (length == 0 && source) {
        request.file_name = source;
        int64_t n = ZK_readfile(source, &text, NULL, 0);
        if (n <= 0 || n > INT32_MAX || !text) {
            free(text);
            text = NULL;
            n = 0;
        }
        request.source_length = (uint32_t)n;
    } else {
        request.file_name = name ? name : "";
        if (length > 0 && source) {
            text = (char*)malloc((size_t)length + 1);
            if (text) {
                memcpy(text, source, (size_t)length);
                text[length] = 0;
                request.source_length = (uint32_t)length;
            }
        }
    }
    // The compile rewrites its source in place: it always gets a writable copy.
    if (!text)
        text = (char*)calloc(1, 1);
    request.source_text = text;

    int errors = compile_and_build_taking_source(&request, NULL);
    int result = 0;
    if (errors) {
        free(request.image);
        if (out)
            *out = request.message_text;
        else
            free(request.message_text);
    } else {
        char path[ZK_PATH_MAX];
        // After a compile without errors out is needed for the image, so the messages go to a file
        // in the program's directory.
        if (program_dir_path(path, ZK_ERROR_FILE_NAME))
            ZK_writefile(path, request.message_text ? request.message_text : "",
                         request.message_text ? (size_t)request.message_length : 0, 0);
        free(request.message_text);
        result = request.image_length;
        // No errors but no image either: out becomes NULL, whereas after errors it holds the
        // messages.
        if (result <= 0) {
            free(request.image);
            request.image = NULL;
            result = 0;
        }
        if (out)
            *out = request.image;
        else
            free(request.image);
    }
    free(request.source_text);  // NULL: the compile freed it
    return result;
}
