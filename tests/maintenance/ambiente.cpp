// The tests of this folder need an application object (the executable's path, sockets).
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
class AmbienteAplicacao : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char nome[] = "test_maintenance";
        static char *argv[] = {nome, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }
};

const auto *const registro = ::testing::AddGlobalTestEnvironment(new AmbienteAplicacao);
} // namespace
