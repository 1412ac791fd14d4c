#include "platform/db/icusearch.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

// An ICU library name that could not be loaded fails again at once, with the loader's own
// error naming it; the engine's searches try the same names over and over.
TEST(IcuSearch, AnIcuNameThatFailedFailsAgainFromMemory)
{
    const long antes = icuLibraryFailuresAnswered();
    EXPECT_EQ(dlopen("libicuuc.so.0_1", RTLD_LAZY), nullptr);
    dlerror();
    EXPECT_EQ(icuLibraryFailuresAnswered(), antes);
    for (int vez = 1; vez <= 2; ++vez) {
        EXPECT_EQ(dlopen("libicuuc.so.0_1", RTLD_NOW), nullptr);
        EXPECT_EQ(icuLibraryFailuresAnswered(), antes + vez);
        const char *erro = dlerror();
        ASSERT_NE(erro, nullptr);
        EXPECT_NE(std::string(erro).find("libicuuc.so.0_1"), std::string::npos) << erro;
    }
}

// Other names, and libraries that exist, go to the C library's dlopen every time.
TEST(IcuSearch, OtherNamesAndFoundLibrariesAreLoadedAsBefore)
{
    const long antes = icuLibraryFailuresAnswered();
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_EQ(dlopen("libvelsaro-sem-tal-biblioteca.so.1", RTLD_LAZY), nullptr);
        EXPECT_NE(dlerror(), nullptr);
        void *m = dlopen("libm.so.6", RTLD_LAZY);
        ASSERT_NE(m, nullptr) << dlerror();
        EXPECT_NE(dlsym(m, "cos"), nullptr);
        dlclose(m);
    }
    EXPECT_EQ(icuLibraryFailuresAnswered(), antes);
}
