// The application object the tests of some folders need (event loops, sockets, the
// executable's path), made once before the first test. Linked into those test programs.
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
class AmbienteNucleo : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char nome[] = "velsaro_teste";
        static char *argv[] = {nome, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }
};

const auto *const registro = ::testing::AddGlobalTestEnvironment(new AmbienteNucleo);
} // namespace
