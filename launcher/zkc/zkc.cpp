// Turns the command line into a full source path, a flag word and a mode number, then takes one of
// three routes. Mode 0 compiles the source in memory and writes the result beside it, modes 1 to 7
// pass the text to the listing source in a request struct, and a readable .js path goes to a
// worker thread whatever the mode. The routes edit file names in place, in buffers of ZK_NAME_SIZE
// bytes, by swapping the extension. Each route returns 0 or 1, which main hands on as the exit
// status.
#define ZKstack 8
/* zkc: the compiler's command. Builds an executable or a module from a C or
   C++ source, hands a source to the listing library source zkvm.cpp, or
   builds a JavaScript source. Ends with 0, or 1 when the build, the
   listing or the script failed. Its stack is large enough for the deepest
   nesting that a source may ask of the compiler (template instantiations). */
#include "zkc.h"

// Indexed by the mode number that main sets, so the order must match the option chain there. Modes
// 4 and 5 (-r and -r0) share z.pre, so each replaces the other's listing.
static const char* listing_names[8] = {
    0, "no File", "z.var", "z.def", "z.pre", "z.pre", "z.asm", "z.cod",
};

static void print_usage(void)
{
    // The option text takes its six file names from entries 2 to 7 in order; a new option line
    // with a name needs its argument at the same place.
    printf("%s\n\nusage:\nzkc filename      build C/C++'s or JavaScript's exe file\n", ZK_author());
    printf("zkc -c filename   Only compile C/C++ file or Build&Run javaScript exe code\n");
    printf("\nC/C++ options: \n-t   create test exe file \n-p   create exp file \n-v   create %s \n"
           "-d   Create %s \n-r   create %s \n-r0  create %s (without position)\n-a   create %s \n"
           "-b   create %s \n",
           listing_names[2], listing_names[3], listing_names[4], listing_names[5], listing_names[6],
           listing_names[7]);
}

/* Where the extension starts: the last '.' after the last '/' (or, with no
   '/', after the last '\'); -1 when there is none. */
static int extension_at(const char* name)
{
    const char* dot = strrchr(name, '.');
    const char* slash = strrchr(name, '/');
    if (!slash)
        slash = strrchr(name, '\\');
    // A dot inside a directory name does not count: in "C:/a.b/prog" the dot is at 4 and the last
    // slash at 6, so the result is -1.
    if (!dot || (slash && dot < slash))
        return -1;
    return (int)(dot - name);
}

/* Replaces the extension (or appends one); 0 when the name would not fit. */
static int set_extension(char* name, const char* extension)
{
    int at = extension_at(name);
    if (at < 0)
        at = (int)strlen(name);
    // The test with >= keeps one byte for the terminating zero. On failure the name is left
    // untouched.
    if (at + (int)strlen(extension) >= ZK_NAME_SIZE)
        return 0;
    strcpy(name + at, extension);
    return 1;
}

/* Set by the script thread when the HTML and JavaScript library source gave
   no object: nothing was built. */
static int script_not_loaded;

static unsigned long __stdcall script_thread(void* param)
{
    // The request lives on the stack of script_build, which has to wait for this thread before it
    // returns.
    ScriptRequest* request = (ScriptRequest*)param;
    char* object = (char*)ZK_htmlLoad((intptr_t)request->name, 0, 0, 0, 0, 0, request->mode, 2, 0);
    if (object) {
        /* The engine object's CPU field: the byte after its table pointer. */
        object[sizeof(void*)] = (char)request->cpu;
        // The error count is the result of freeing the object, so it is known only after this
        // call.
        request->error_count = (int)ZK_htmlFree(object, 0, 0);
    } else {
        script_not_loaded = 1;
    }
    return 0;
}

static void print_time(clock_t start)
{
    // Clock ticks are printed as milliseconds without scaling, which holds where CLOCKS_PER_SEC is
    // 1000, as in the Microsoft C runtime.
    long long ms = (long long)(clock() - start);
    printf("time: %llu ms\n", (unsigned long long)ms);
}

static int script_build(const char* name, unsigned flags, int mode, clock_t start)
{
    ScriptRequest request;
    request.name = name;
    request.cpu = (unsigned char)(flags & ZK_FLAG_CPU_MASK);
    // Only -c runs the script, and it gets its own stack size below; with any other mode the
    // script is just built.
    request.mode = mode == 1 ? SCRIPT_BUILD_AND_RUN : SCRIPT_BUILD;
    request.error_count = 0;
    void* thread = ZK_thread_create(script_thread, &request, mode == 1 ? SCRIPT_RUN_STACK : ZK_STACK_DEFAULT);
    if (thread)
        ZK_thread_wait(thread, ZK_WAIT_FOREVER);
    if (request.error_count != 0) {
        printf("\n%s - %d script error(s)\n", name, request.error_count);
        printf("\nsee errors in file - \"%s%s\"", ZK_path(), "j.err");
    }
    printf("\n");
    print_time(start);
    // Without a thread the error count stays 0, and so it does when no object was made; both cases
    // are therefore tested separately.
    return request.error_count != 0 || !thread || script_not_loaded;
}

/* An executable with an image behind its launcher, a module or a library
   image: a file this system wrote. */
static int written_here(const char* name)
{
    // With length 0 the first argument is a file name; build passes the image itself and its
    // length to the same function.
    int kind = ZK_compile_get_exeInfo(name, 0);
    return kind == ZK_EXE_PROGRAM || kind == ZK_EXE_MODULE || kind == ZK_EXE_LIBRARY || kind == ZK_EXE_CHANGED ||
           kind == ZK_EXE_OTHER_VERSION;
}

/* Removes an old output of the build, never the source itself nor a file
   of that name that this system did not write. */
static void remove_output(const char* source, char* name, const char* extension)
{
    // The new extension stays in the caller's buffer even when nothing is removed, and the next
    // call replaces it. If it does not fit, the name is still the old one, so the chain must stop
    // before remove.
    if (set_extension(name, extension) && strcmp(name, source) != 0 && written_here(name))
        remove(name);
}

static int build(const char* name, char* source, int length, unsigned flags)
{
    char* out = 0;
    int n = ZK_cppCompile(&out, source, length, flags | ZK_FLAG_LOUD, name, ZK_CODE_BASE_DEFAULT);
    char err_file[ZK_NAME_SIZE];
    strcpy(err_file, ZK_path());
    strcat(err_file, "z.err");
    char output[ZK_NAME_SIZE];
    strcpy(output, name);
    // All three output kinds are cleared, whether or not the compile succeeded, so a failed build
    // leaves no older result that could be taken for the new one.
    remove_output(name, output, ".exe");
    remove_output(name, output, MODULE_EXTENSION);
    remove_output(name, output, ".dll");
    int failed = 0;
    if (n != 0) {
        int kind = ZK_compile_get_exeInfo(out, n);
        // The extension follows the kind found in the finished image, not the flags; a kind that
        // is neither module nor library gets .exe.
        set_extension(output, kind == ZK_EXE_MODULE ? MODULE_EXTENSION : kind == ZK_EXE_LIBRARY ? ".dll" : ".exe");
        // When the output name equals the source name nothing is written, and the 0 leads to the
        // "cannot open file" message below.
        size_t written = strcmp(output, name) == 0 ? 0 : ZK_writefile(output, out, (size_t)n, 0);
        char* back = 0;
        // Read back only to report the size on disk; success is judged by the count that the write
        // returned.
        long long back_length = ZK_readfile(output, &back, 0, 0);
        free(back);
        if (back_length < 0)
            back_length = 0;
        char text[ZK_NAME_SIZE + 64];
        if (written == (size_t)n) {
            sprintf(text, "%s - has been generated. (%d)", output, (int)back_length);
        } else if (written == 0) {
            sprintf(text, "cannot open file \"%s\"  XXXXXX", output);
            failed = 1;
        } else {
            sprintf(text, "write file \"%s\" error", output);
            failed = 1;
        }
        printf("%s", text);
        // Append mode keeps what z.err already holds and adds the result line after it.
        FILE* f = fopen(err_file, "ab");
        if (f) {
            fwrite("\n", 1, 1, f);
            fwrite(text, 1, strlen(text), f);
            fclose(f);
        }
        printf("\n");
    } else {
        printf("\nsee errors in file - \"%s\"", err_file);
        // With a zero length, out is either null or a zero-terminated text, which becomes the
        // content of z.err.
        ZK_writefile(err_file, out ? out : "", out ? strlen(out) : 0, 0);
        failed = 1;
    }
    free(out);
    printf("\n");
    return failed;
}

static int listing(const char* name, char* source, int length, int mode)
{
    ListingRequest request;
    memset(&request, 0, sizeof request);
    request.source_text = source;
    request.source_length = (unsigned)length;
    request.file_name = name;
    request.listing_file_name = listing_names[mode];
    request.listing_mode = mode;
    char listing_path[ZK_NAME_SIZE];
    listing_path[0] = 0;
    // Mode 1 has no listing file: the path stays empty, and that selects the last branch of the
    // result checks.
    if (mode > 1) {
        strcpy(listing_path, ZK_path());
        strcat(listing_path, listing_names[mode]);
        // The old listing has to go before the run, since its presence afterwards is the proof
        // that this run created it.
        remove(listing_path);
    }
    int r = ZK_cppRun("zkvm.cpp", 0, 0, (intptr_t)&request);
    int failed = 0;
    char what[ZK_NAME_SIZE + 32];
    if (mode == 1)
        strcpy(what, "nothing compiled");
    else
        sprintf(what, "%s%s not created", ZK_path(), listing_names[mode]);
    if (r == ZK_SOURCE_MISSING) {
        printf("fatal error: %s: the listing library source \"zkvm.cpp\" is not installed\n", what);
        failed = 1;
    } else if (r == ZK_SOURCE_ERRORS || r == ZK_SOURCE_NOT_RUN) {
        printf("fatal error: %s: the listing library source \"zkvm.cpp\" could not be run (see \"%sz.err\")\n",
               what, ZK_path());
        failed = 1;
    } else if (listing_path[0]) {
        /* Said only of a listing file that is there now. */
        char* back = 0;
        // An empty listing counts as created; only a negative length means that it could not be
        // read.
        if (ZK_readfile(listing_path, &back, 0, 0) >= 0) {
            printf("%s%s - has been created.\n", ZK_path(), listing_names[mode]);
        } else {
            printf("%s%s - has not been created.\n", ZK_path(), listing_names[mode]);
            failed = 1;
        }
        free(back);
    } else {
        printf("%s - has been created.\n", listing_names[mode]);
    }
    printf("\n");
    return failed;
}

int main(int argc, char** argv)
{
    if (argc <= 1) {
        print_usage();
        return 0;
    }
    unsigned flags = 0;
    int mode = 0;
    char name[ZK_NAME_SIZE];
    name[0] = 0;
    // These hold argv indexes, not texts. The warnings are printed only once the source has been
    // read, so a fatal error or a script build shows none of them; entries beyond ZK_ARG_LIST are
    // dropped.
    int ignored[ZK_ARG_LIST];
    int ignored_count = 0;
    int unknown[ZK_ARG_LIST];
    int unknown_count = 0;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (a[0] == '-') {
            const char* o = a + 1;
            // Options are compared whole, so "-tp" is unknown rather than two options. -t and -p
            // add up in flags, while the last mode option wins: "-v -a" leaves mode 6.
            if (strcmp(o, "t") == 0)
                flags |= ZK_FLAG_TEST;
            else if (strcmp(o, "p") == 0)
                flags |= ZK_FLAG_MODULE;
            else if (strcmp(o, "arm") == 0)
                flags = (flags & ZK_FLAG_KEPT_BITS) | ZK_CPU_ARM;
            else if (strcmp(o, "c") == 0)
                mode = 1;
            else if (strcmp(o, "v") == 0)
                mode = 2;
            else if (strcmp(o, "d") == 0)
                mode = 3;
            else if (strcmp(o, "r") == 0)
                mode = 4;
            else if (strcmp(o, "r0") == 0)
                mode = 5;
            else if (strcmp(o, "a") == 0)
                mode = 6;
            else if (strcmp(o, "b") == 0)
                mode = 7;
            else if (unknown_count < ZK_ARG_LIST)
                unknown[unknown_count++] = i;
        } else if (!name[0]) {
            if (strlen(a) >= ZK_NAME_SIZE) {
                printf("%s\n\nfatal error: source file name too long: \"%s\" \n", ZK_author(), a);
                return 1;
            }
            strcpy(name, a);
        } else if (ignored_count < ZK_ARG_LIST) {
            ignored[ignored_count++] = i;
        }
    }
    if (!name[0]) {
        printf("%s\n\nCommand line error D2003 : missing source filename \n", ZK_author());
        return 1;
    }
    clock_t start = clock();
    char cwd[ZK_NAME_SIZE];
    // The size passed is one less than the buffer, which leaves a byte for the '/' that may be
    // appended below.
    if (!getcwd(cwd, ZK_NAME_SIZE - 1))
        strcpy(cwd, "/");
    int cl = (int)strlen(cwd);
    if (cl == 0 || (cwd[cl - 1] != '/' && cwd[cl - 1] != '\\')) {
        cwd[cl++] = '/';
        cwd[cl] = 0;
    }
    char full[ZK_NAME_SIZE];
    int has_drive = ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')) && name[1] == ':';
    // The length of the full path is worked out before anything is copied. For "/src/a" it is 6 +
    // 2 = 8, the 2 being the drive taken from the current directory. The 5 added in the check
    // covers a four-character extension such as ".cpp" and the terminating zero.
    size_t need = strlen(name) + (has_drive ? 0 : (name[0] == '/' || name[0] == '\\') ? 2 : strlen(cwd));
    if (need + 5 >= ZK_NAME_SIZE) {
        printf("%s\n\nfatal error: source file name too long: \"%s\" \n", ZK_author(), name);
        return 1;
    }
    if (has_drive) {
        strcpy(full, name);
    } else if (name[0] == '/' || name[0] == '\\') {
        full[0] = cwd[0];
        full[1] = cwd[1];
        strcpy(full + 2, name);
    } else {
        strcpy(full, cwd);
        strcat(full, name);
    }
    // Noted before a default is appended, because the .c and .js fallbacks apply only to a name
    // given without an extension.
    int own_extension = extension_at(full) >= 0;
    if (!own_extension)
        strcat(full, mode == 7 ? ".exe" : ".cpp");
    ZK_tidyPath(full);
    // Only the extension is lowered, so "Prog.JS" becomes "Prog.js" and matches the case-sensitive
    // comparisons that follow.
    for (char* p = full + extension_at(full); *p; p++)
        if (*p >= 'A' && *p <= 'Z')
            *p = (char)(*p - 'A' + 'a');

    char* source = 0;
    int ext = extension_at(full);
    // This read only tests that the script can be opened; script_build gets the path, not the
    // text. An unreadable .js falls through to the fatal error.
    if (strcmp(full + ext, ".js") == 0 && ZK_readfile(full, &source, 0, 0) >= 0) {
        free(source);
        return script_build(full, flags, mode, start);
    }
    long long length = ZK_readfile(full, &source, 0, 0);
    if (length < 0 && !own_extension) {
        set_extension(full, ".c");
        length = ZK_readfile(full, &source, 0, 0);
        // An empty .c file counts as missing here and the search goes on to .js, whereas an empty
        // file under the first name is accepted.
        if (length <= 0) {
            free(source);
            source = 0;
            length = -1;
            set_extension(full, ".js");
            char* script = 0;
            long long script_length = ZK_readfile(full, &script, 0, 0);
            free(script);
            if (script_length > 0)
                return script_build(full, flags, mode, start);
            // Puts the name back to .cpp so that the error message lists .cpp, .c and .js in that
            // order.
            set_extension(full, ".cpp");
        }
    }
    if (length < 0) {
        printf("%s\n\nfatal error: Cannot open source file: \"%s\" \n", ZK_author(), full);
        if (!own_extension) {
            set_extension(full, ".c");
            printf("             Cannot open source file: \"%s\" \n", full);
            set_extension(full, ".js");
            printf("             Cannot open source file: \"%s\" \n", full);
        }
        return 1;
    }
    if (ignored_count + unknown_count > 0) {
        printf("\n");
        for (int k = 0; k < ignored_count; k++)
            printf("Command line warning D4027 : source file '%s' ignored \n", argv[ignored[k]]);
        for (int k = 0; k < unknown_count; k++)
            printf("Command line warning D4002 : ignoring unknown option '%s' \n", argv[unknown[k]]);
    }
    int failed;
    if (mode == 0)
        failed = build(full, source, (int)length, flags);
    else
        failed = listing(full, source, (int)length, mode);
    // main owns the source text; build and listing only use it and must not free it.
    free(source);
    print_time(start);
    return failed;
}
