// From the period dialog to the printed report: "&Imprimir" on a real journal generates
// the quadro through its report module and renders it (to a PDF here, where the user sees
// the preview).
#include "ambiente.h"

#include "reports/ModuloQuadroBase.h"
#include "shell/Configuracao.h"
#include "shell/Tdm.h"
#include "shell/UQuadroGeral.h"
#include "support/bancoteste.h"
#include "support/diariogolden.h"
#include "support/pdftexto.h"
#include "support/temppasta.h"
#include "support/transacaoatual.h"

#include "platform/report/report.h"
#include "platform/ui/radiogroup.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
class ImprimirTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_base = new BaseDoTeste;
        carregaDiarioGolden(s_base->banco());
    }
    static void TearDownTestSuite()
    {
        delete s_base;
        s_base = nullptr;
    }
    static BaseDoTeste *s_base;
};
BaseDoTeste *ImprimirTest::s_base = nullptr;
} // namespace

TEST_F(ImprimirTest, CadaQuadroVaiDoDialogoAoRelatorio)
{
    struct Caso {
        int quadro;
        const char *trechos[3];
    };
    const Caso casos[] = {
        {1, {"Receitas de Impostos", "TOTAL DE RECEITAS", "423.051,59"}},
        {2, {"Receitas Vinculadas", "31.000,00", "512,37"}},
        {3, {"Despesas com Saúde", "TOTAL", "152.596,17"}},
        {5, {"Aplicações dos Recursos Próprios em Saúde", "63.457,74", "30,57"}},
    };
    for (const Caso &c : casos) {
        TempPasta saida;
        const QString pdf = saida.file(QStringLiteral("quadro.pdf"));
        // The desktop's windows, the preview replaced by the PDF.
        struct JanelasPdf : JanelasDesktop {
            QString arquivo;
            void mostra(Report &r) override { r.exportPdf(arquivo); }
        } janelas;
        janelas.arquivo = pdf;
        CaixasGravadas caixas;
        {
            TFrmQuadroGeral dialogo(s_base->dm());
            dialogo.defineJanelasRelatorio(&janelas);
            dialogo.defineQuadro(c.quadro);
            dialogo.show();
            clicaOpcao(dialogo.RadioPeriodo->button(1));   // Quadrimestre
            dialogo.cbMesRef->setCurrentIndex(0);           // January to April
            QTest::mouseClick(dialogo.BtnImprimir, Qt::LeftButton);
            EXPECT_TRUE(dialogo.isVisible()) << "the dialog stays open for further prints";
        }
        ASSERT_TRUE(QFile::exists(pdf)) << "Quadro " << c.quadro;
        const QString texto = PdfTexto::texto(pdf);
        EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Período: 01/01/2024\\s+até\\s+30/04/2024")))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("R$ 1"))) << c.quadro;
        EXPECT_TRUE(texto.contains(QStringLiteral("Planilha Saúde - Versão 2024"))) << c.quadro;
        for (const char *trecho : c.trechos)
            EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << "Quadro " << c.quadro << ": " << trecho << "\n" << texto.toStdString();
    }
}

// The shared connection and the connection of the report module that the dialog makes
// both read what other transactions committed and wait on locks, for the configured time.
TEST_F(ImprimirTest, ConexoesLeemOQueFoiConfirmado)
{
    const TransacaoAtual compartilhada = TransacaoAtual::de(*s_base->dm()->Conexao);
    EXPECT_EQ(compartilhada.isolamento, 2);
    EXPECT_EQ(compartilhada.esperaBloqueio, kEsperaBloqueioPadrao);

    TFrmQuadroGeral dialogo(s_base->dm());
    dialogo.defineQuadro(3);
    dialogo.show();
    auto *modulo = dynamic_cast<ModuloQuadroBase *>(dialogo.moduloQuadro());
    ASSERT_NE(modulo, nullptr);
    EXPECT_EQ(modulo->Conn->params().database, s_base->dm()->Conexao->params().database);
    const TransacaoAtual doModulo = TransacaoAtual::de(*modulo->Conn);
    EXPECT_EQ(doModulo.isolamento, 2);
    EXPECT_EQ(doModulo.esperaBloqueio, kEsperaBloqueioPadrao);
}
