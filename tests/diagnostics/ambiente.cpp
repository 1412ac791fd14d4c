/*
 * Registers with GoogleTest an environment that selects Qt's offscreen platform, then creates the
 * application object before the first test and deletes it after the last.
 */
#include "ambiente.h"

#include "diagnostics/aplicacaovelsaro.h"

#include <gtest/gtest.h>

namespace {

class AmbienteAplicacao : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because Qt needs argc and argv to outlive the application object.
        static int argc = 1;
        static char nome[] = "test_diagnostics";
        static char *argv[] = {nome, nullptr};
        m_aplicacao = new AplicacaoVelsaro(argc, argv);
    }
    void TearDown() override
    {
        delete m_aplicacao;
        m_aplicacao = nullptr;
    }

private:
    AplicacaoVelsaro *m_aplicacao = nullptr;
};

[[maybe_unused]] ::testing::Environment *const ambiente = ::testing::AddGlobalTestEnvironment(new AmbienteAplicacao);

} // namespace
