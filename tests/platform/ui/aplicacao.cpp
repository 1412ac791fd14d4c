// The widget tests run in one QApplication, offscreen.
#include <QApplication>
#include <gtest/gtest.h>

namespace {
// Creates the application before the first test and deletes it after the last. The platform
// variable must be set before the constructor, which reads it, and argc and argv are static
// because QApplication keeps referring to them.
class AmbienteWidgets : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char nome[] = "test_platform_ui";
        static char *argv[] = {nome, nullptr};
        m_app = new QApplication(argc, argv);
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication *m_app = nullptr;
};

// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// object and deletes it.
[[maybe_unused]] ::testing::Environment *const ambiente = ::testing::AddGlobalTestEnvironment(new AmbienteWidgets);
} // namespace
