// The Firebird engine looks for an ICU library by trying, one after another, the file
// names of every ICU version it knows (libicuuc.so.4_8, libicuuc.so.52 ...), with dlopen,
// and does it again for every character-set module it loads: twice in every run of the
// program (the second time for the first UPPER of a WIN1252 text, which the suite's
// SET_CONTEXTO does on every connection). None of those names exists on a system whose
// ICU is newer than the engine's list, and each failed dlopen maps and unmaps the loader's
// cache, which in a process with threads costs a flush of the other processor's TLB: the
// two searches took about a third of the program's start-up.
//
// This dlopen stands in front of the C library's for the whole process (the executable
// exports it; see the link options of velsaro_platform_db). A library name without a
// folder that starts with "libicu" and failed once fails again at once, with the loader's
// own message, without another search. Every other call, and every ICU name that was
// found, goes to the C library's dlopen unchanged.
#include "icusearch.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

namespace {
using DlopenFunction = void *(*)(const char *, int);

struct FailedIcuNames {
    std::mutex mutex;
    std::unordered_set<std::string> names;
    long answered = 0;   // failures answered from the set
};

// Never destroyed: the engine's shutdown runs among the exit handlers and may still load.
FailedIcuNames &failedIcuNames()
{
    static FailedIcuNames *const f = new FailedIcuNames;
    return *f;
}

DlopenFunction cLibraryDlopen()
{
    static const DlopenFunction real = reinterpret_cast<DlopenFunction>(dlsym(RTLD_NEXT, "dlopen"));
    return real;
}

bool isSearchedIcuName(const char *file)
{
    return file && !std::strchr(file, '/') && std::strncmp(file, "libicu", 6) == 0;
}
} // namespace

extern "C" __attribute__((visibility("default"))) void *dlopen(const char *file, int mode)
{
    const DlopenFunction real = cLibraryDlopen();
    if (!isSearchedIcuName(file))
        return real(file, mode);
    FailedIcuNames &failed = failedIcuNames();
    bool known;
    {
        std::lock_guard<std::mutex> lock(failed.mutex);
        known = failed.names.count(file) != 0;
        if (known)
            ++failed.answered;
    }
    if (known) {
        // The loader's own error for the name, for dlerror(), from one failed open of a
        // path: a name with a folder is not looked up in the loader's cache.
        const std::string path = std::string("/nonexistent-library-folder/") + file;
        return real(path.c_str(), mode);
    }
    void *handle = real(file, mode);
    if (!handle) {
        std::lock_guard<std::mutex> lock(failed.mutex);
        failed.names.insert(file);
    }
    return handle;
}

long icuLibraryFailuresAnswered()
{
    FailedIcuNames &failed = failedIcuNames();
    std::lock_guard<std::mutex> lock(failed.mutex);
    return failed.answered;
}
