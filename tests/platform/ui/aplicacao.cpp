// The widget tests run in one QApplication, offscreen.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class AmbienteWidgets : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char nome[] = "test_platform_ui";
        static char *argv[] = {nome, nullptr};
        // What the program remembers per user (Qt's settings) starts empty in each test
        // process and stays out of the user's own configuration and of the other processes.
        qputenv("XDG_CONFIG_HOME", m_configuracao.path().toLocal8Bit());
        m_app = new QApplication(argc, argv);
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    QTemporaryDir m_configuracao;
    QApplication *m_app = nullptr;
};

// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// object and deletes it.
[[maybe_unused]] ::testing::Environment *const ambiente = ::testing::AddGlobalTestEnvironment(new AmbienteWidgets);
} // namespace
