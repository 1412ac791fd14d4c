// The quadro layouts print the same page whatever form they are kept in: the words of each
// quadro's PDF and their boxes (pdftotext -bbox) are compared with the ones recorded in
// tests/dados/layouts when the layouts were still built in code. A layout change that is
// meant to move things records them again: run this test with VELSARO_GRAVA_BBOX=1.
#include "diarioquadros.h"

#include "diagnostics/caixamensagem.h"
#include "platform/report/report.h"
#include "reports/ExportaPDF.h"
#include "reports/JanelasRelatorio.h"
#include "reports/uDm_QuadroSaude.h"
#include "support/pdftexto.h"
#include "support/temppasta.h"
#include "support/trocatemporaria.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

QString arquivoEsperado(int quadro)
{
    return QStringLiteral(VELSARO_TEST_DATA_DIR "/layouts/quadro%1.bbox").arg(quadro);
}

QStringList le(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void grava(const QString &caminho, const QStringList &linhas)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    f.write((linhas.join(u'\n') + u'\n').toUtf8());
}

// Windows that print the report into a PDF instead of the preview.
class JanelasPdf : public JanelasRelatorio {
public:
    explicit JanelasPdf(QString pdf) : m_pdf(std::move(pdf)) {}
    void aviso(const QString &) override {}
    std::unique_ptr<Espera> aguarde() override { return std::make_unique<Espera>(); }
    void mostra(Report &relatorio) override { ExportaPDF(relatorio, QStringLiteral("PDF"), m_pdf); }

private:
    QString m_pdf;
};

// The quadro printed by its module as the period dialog prints it, into a PDF.
QStringList palavrasDoQuadro(int quadro, const DiarioQuadros &diario, const TempPasta &pasta)
{
    const QString pdf = pasta.file(QStringLiteral("quadro%1.pdf").arg(quadro));
    JanelasPdf janelas(pdf);
    const TrocaTemporaria caixas(&CaixaMensagem::trocaApresentador, [](const CaixaMensagem::Pedido &) { return CaixaMensagem::Ok; });
    std::unique_ptr<ModuloQuadro> m = CriaModuloQuadro(quadro, nullptr, AcessoBanco {diario.banco.path()});
    m->defineJanelas(&janelas);
    m->defineLegendaVersao(m->legendaVersao() + TextoVersaoPlanilha(QStringLiteral("2024")));
    const bool impresso = m->Imprime(PeriodoDoTrimestre(), true);
    m.reset();
    EXPECT_TRUE(impresso);
    return PdfPalavras(pdf);
}

class IdentidadeDosLayouts : public ::testing::TestWithParam<int> {};

TEST_P(IdentidadeDosLayouts, MesmasPalavrasNasMesmasPosicoes)
{
    const int quadro = GetParam();
    DiarioQuadros diario;
    TempPasta pasta;
    const QStringList obtidas = palavrasDoQuadro(quadro, diario, pasta);
    ASSERT_GT(obtidas.size(), 20);
    if (qEnvironmentVariableIsSet("VELSARO_GRAVA_BBOX")) {
        grava(arquivoEsperado(quadro), obtidas);
        GTEST_SKIP() << "gravado " << arquivoEsperado(quadro).toStdString();
    }
    const QStringList esperadas = le(arquivoEsperado(quadro));
    ASSERT_FALSE(esperadas.isEmpty()) << "faltam os dados " << arquivoEsperado(quadro).toStdString();
    // Word by word, so a difference names the word and where it went.
    const int n = int(std::min(esperadas.size(), obtidas.size()));
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(obtidas.at(i).toStdString(), esperadas.at(i).toStdString()) << "palavra " << i + 1 << " do quadro " << quadro;
    EXPECT_EQ(obtidas.size(), esperadas.size());
}

INSTANTIATE_TEST_SUITE_P(Quadros, IdentidadeDosLayouts, ::testing::Values(1, 2, 3, 5));

} // namespace
