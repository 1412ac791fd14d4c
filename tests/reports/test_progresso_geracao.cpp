// Progress and cancelling travel with the generation: each report module moves the bar of
// the waiting window it was given, from 0 to its generator's steps; a generation asked to
// stop ends with Abort at its next step; nothing of one generation reaches another.
#include "diarioquadros.h"

#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "platform/errors.h"
#include "quadros/ContextoGeracao.h"
#include "quadros/ProgressoGeracao.h"
#include "quadros/UClasseSaudeQuadro1.h"
#include "quadros/UClasseSaudeQuadro2.h"
#include "quadros/UClasseSaudeQuadro3.h"
#include "quadros/UClasseSaudeQuadro5.h"
#include "reports/AcompanhamentoSaude.h"
#include "reports/JanelasRelatorio.h"
#include "reports/ModuloQuadroBase.h"

#include <gtest/gtest.h>

namespace {

// Windows that keep what the waiting window was told and show nothing.
class JanelasQueContam : public JanelasRelatorio {
public:
    class EsperaQueConta : public Espera {
    public:
        explicit EsperaQueConta(JanelasQueContam &dono) : m_dono(dono) { ++m_dono.abertas; }
        ~EsperaQueConta() override { --m_dono.abertas; }
        void progresso(int feitos, int total) override
        {
            EXPECT_EQ(m_dono.abertas, 1) << "progresso fora da janela de espera";
            m_dono.passos << qMakePair(feitos, total);
        }

    private:
        JanelasQueContam &m_dono;
    };

    void aviso(const QString &) override {}
    std::unique_ptr<Espera> aguarde() override { return std::make_unique<EsperaQueConta>(*this); }
    void mostra(Report &) override {}

    int abertas = 0;
    QList<QPair<int, int>> passos;
};

struct CasoQuadro {
    int quadro;
    int passos;
};

class ProgressoDosModulos : public ::testing::TestWithParam<CasoQuadro> {};

TEST_P(ProgressoDosModulos, ABarraVaiDeZeroAosPassosDoGerador)
{
    const CasoQuadro caso = GetParam();
    DiarioQuadros diario;
    JanelasQueContam janelas;
    std::unique_ptr<ModuloQuadro> m = CriaModuloQuadro(caso.quadro, nullptr, AcessoBanco {diario.banco.path()});
    m->defineJanelas(&janelas);
    ASSERT_TRUE(m->Imprime(PeriodoDoTrimestre(), false));
    EXPECT_EQ(janelas.abertas, 0);
    ASSERT_GE(janelas.passos.size(), 2);
    EXPECT_EQ(janelas.passos.first(), qMakePair(0, caso.passos));
    EXPECT_EQ(janelas.passos.last(), qMakePair(caso.passos, caso.passos));
    for (int i = 1; i < janelas.passos.size(); ++i)
        EXPECT_LE(janelas.passos[i - 1].first, janelas.passos[i].first);

    // Generated again without windows (as the command line does): no bar, the same rows.
    janelas.passos.clear();
    auto *base = static_cast<ModuloQuadroBase *>(m.get());
    ASSERT_TRUE(base->GeraDados(QDate(2024, 3, 31)));
    EXPECT_TRUE(janelas.passos.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Quadros, ProgressoDosModulos,
                         ::testing::Values(CasoQuadro {1, TEnsinoQ1::PassosGeracao()}, CasoQuadro {2, TEnsinoQ2::PassosGeracao()},
                                           CasoQuadro {3, TEnsinoQ3::PassosGeracao()}, CasoQuadro {5, TEnsinoQ5::PassosGeracao()}),
                         [](const auto &info) { return "Quadro" + std::to_string(info.param.quadro); });

// A generation asked to stop ends at its next step, every quadro alike; the steps it made
// are the ones its progress was told.
TEST(CancelamentoDaGeracao, OGeradorParaNoPassoSeguinte)
{
    DiarioQuadros diario;
    TFDConnection conexao(AcessoBanco {diario.banco.path()});
    const std::vector<std::pair<int, std::function<void(const ContextoGeracao &)>>> geradores = {
        {1, [&](const ContextoGeracao &c) { TClientDataSet cds; TEnsinoQ1::GeraQuadro(c, &conexao, &cds); }},
        {2, [&](const ContextoGeracao &c) { TClientDataSet cds; TEnsinoQ2::GeraQuadro(c, &conexao, &cds); }},
        {3, [&](const ContextoGeracao &c) { TClientDataSet cds; TEnsinoQ3::GeraQuadro(c, &conexao, &cds); }},
        {5, [&](const ContextoGeracao &c) { TClientDataSet a, b, d; TEnsinoQ5::GeraQuadros(c, &conexao, &a, &b, &d); }},
    };
    for (const auto &[quadro, gera] : geradores) {
        SCOPED_TRACE(quadro);
        CancelamentoGeracao cancelamento;
        int vistos = 0;
        // Asked to stop once the second step is told.
        ProgressoGeracao progresso([&](int feitos, int) {
            vistos = feitos;
            if (feitos >= 2)
                cancelamento.pede();
        });
        const ContextoGeracao contexto {QDate(2024, 3, 31), 1, nullptr, &progresso, &cancelamento};
        progresso.inicia(10);
        if (quadro == 5) {
            // Quadro 5 has one step only: stopped before it.
            cancelamento.pede();
            EXPECT_THROW(gera(contexto), Abort);
            EXPECT_EQ(vistos, 0);
            continue;
        }
        EXPECT_THROW(gera(contexto), Abort);
        EXPECT_EQ(vistos, 2);

        // Not asked: the same generation runs to its end.
        CancelamentoGeracao nenhum;
        EXPECT_NO_THROW(gera(ContextoGeracao {QDate(2024, 3, 31), 1, nullptr, nullptr, &nenhum}));
    }
    conexao.close();
}

// The year's follow-up stops between its months once asked, from the progress it reports.
TEST(CancelamentoDaGeracao, OAcompanhamentoParaEntreOsMeses)
{
    DiarioQuadros diario;
    CancelamentoGeracao cancelamento;
    QList<QDate> meses;
    EXPECT_THROW(AcompanhamentoSaude::Calcula(
                     AcessoBanco {diario.banco.path()}, 1,
                     [&](int, int, const QDate &mes) {
                         if (!meses.contains(mes))
                             meses << mes;
                         if (meses.size() == 2)
                             cancelamento.pede();
                     },
                     &cancelamento),
                 Abort);
    EXPECT_EQ(meses, (QList<QDate> {QDate(2024, 1, 31), QDate(2024, 2, 29)}));

    // Without a request the whole year comes back.
    CancelamentoGeracao nenhum;
    const AcompanhamentoSaude::Resultado r = AcompanhamentoSaude::Calcula(AcessoBanco {diario.banco.path()}, 1, {}, &nenhum);
    EXPECT_EQ(r.meses.size(), 3);
}

} // namespace
