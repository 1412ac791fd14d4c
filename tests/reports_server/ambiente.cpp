// The tests of this folder need an application object (event loops, sockets).
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
class AmbienteAplicacao : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char nome[] = "test_reports_server";
        static char *argv[] = {nome, nullptr};
        if (!QCoreApplication::instance())
            m_app = new QCoreApplication(argc, argv);
    }
    void TearDown() override { }

private:
    QCoreApplication *m_app = nullptr;
};

const auto *const registro = ::testing::AddGlobalTestEnvironment(new AmbienteAplicacao);
} // namespace
