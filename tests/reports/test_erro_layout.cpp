// A layout that does not read is refused in Portuguese, saying where: the file, the line,
// the column and the element, whichever way it came in.
#include "platform/errors.h"
#include "platform/report/report.h"
#include "platform/report/reportserializer.h"
#include "reports/ErroLayout.h"
#include "diarioquadros.h"

#include <gtest/gtest.h>

namespace {

// Line 4 holds the fault.
struct CasoErro {
    const char *nome;
    QByteArray linha4;
    const char *detalhe;
    const char *elemento;   // null: the XML itself is broken
};

// Wraps linha4 in an otherwise complete layout, reads it with LeLayout and returns the text of the
// Error raised. An accepted layout gives an empty string, so a caller that compares it with the
// expected message fails.
QString mensagem(const QByteArray &linha4, const QString &origem)
{
    const QByteArray xml = "<velsaroReport version=\"1\">\n"
                           " <report name=\"x\" pipeline=\"\">\n"
                           "  <band kind=\"detail\" name=\"Detalhe\" height=\"5\">\n"
                           + linha4 + "\n"
                           "  </band>\n"
                           " </report>\n"
                           "</velsaroReport>\n";
    try {
        LeLayout(xml, origem);
    } catch (const LayoutParseError &) {
        // Handlers are tried in order, so a LayoutParseError is caught and reported here.
        // ADD_FAILURE does not leave the function, which goes on to return the empty string.
        ADD_FAILURE() << "erro sem as palavras do usuário";
    } catch (const Error &erro) {
        return erro.message();
    }
    return {};
}

TEST(ErroDeLayout, DizArquivoLinhaColunaEElemento)
{
    const CasoErro casos[] = {
        {"medida que não é número", "   <component type=\"label\" name=\"lblTotal\" left=\"x\"/>", "atributo left com o valor \"x\"",
         "<component name=\"lblTotal\">"},
        {"tipo desconhecido", "   <component type=\"barcode\" name=\"codigo\"/>", "tipo de componente \"barcode\" desconhecido",
         "<component name=\"codigo\">"},
        {"alinhamento desconhecido", "   <component type=\"field\" name=\"fldValor\" alignment=\"diagonal\"/>",
         "alinhamento \"diagonal\" desconhecido", "<component name=\"fldValor\">"},
    };
    for (const CasoErro &c : casos) {
        SCOPED_TRACE(c.nome);
        // The column (from 1) where the element's start tag closes, its ">".
        const int coluna = int(c.linha4.size());
        // The size in bytes serves as the column because these lines are plain ASCII: the barcode
        // line has 3 spaces and 41 characters of tag, which gives column 44.
        const QString esperado = QStringLiteral("O layout \"Quadro9.xml\" não é um layout de relatório válido: %1 (linha 4, coluna %2, elemento %3).")
                                     .arg(QString::fromUtf8(c.detalhe))
                                     .arg(coluna)
                                     .arg(QString::fromUtf8(c.elemento));
        EXPECT_EQ(mensagem(c.linha4, QStringLiteral("Quadro9.xml")).toStdString(), esperado.toStdString());
    }
}

TEST(ErroDeLayout, XmlQuebradoDizLinhaEColuna)
{
    // An end tag that closes nothing opened: the parser stops on line 4.
    const QString texto = mensagem("   </faixa>", QStringLiteral("quebrado.xml"));
    // Only the opening words and the line number are fixed here; the reason between them and the
    // exact column are left open.
    EXPECT_TRUE(texto.startsWith(QStringLiteral("O layout \"quebrado.xml\" não é um layout de relatório válido: XML inválido ("))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("(linha 4, coluna "))) << texto.toStdString();
}

TEST(ErroDeLayout, AninhamentoProfundoRecusadoNoLimite)
{
    // Regions inside regions, one per line from line 4: the 62nd is the 65th level.
    QByteArray xml = "<velsaroReport version=\"1\">\n<report name=\"x\" pipeline=\"\">\n<band kind=\"detail\" name=\"Detalhe\" height=\"5\">\n";
    QByteArray linha62;
    for (int i = 1; i <= 40000; ++i) {
        const QByteArray linha = "<component type=\"region\" name=\"r" + QByteArray::number(i) + "\">";
        if (i == 62)
            linha62 = linha;
        // No end tag is ever written, so the expected message can only come from a refusal at the
        // limit, before the end of the input is reached.
        xml += linha + "\n";
    }
    try {
        LeLayout(xml, QStringLiteral("fundo.xml"));
        FAIL() << "aceitou";
    } catch (const Error &erro) {
        EXPECT_EQ(erro.message().toStdString(),
                  QStringLiteral("O layout \"fundo.xml\" não é um layout de relatório válido: elementos aninhados em mais de 64 "
                                 "níveis (o limite de um layout) (linha 65, coluna %1, elemento <component name=\"r62\">).")
                      .arg(linha62.size())
                      .toStdString());
    }
}

TEST(ErroDeLayout, RelatorioRecusaEFicaComOSeu)
{
    DiarioQuadros::garanteAplicacao();
    Report relatorio;
    relatorio.layout().setName(QStringLiteral("atual"));
    try {
        CarregaLayout(relatorio, "<velsaroReport version=\"1\"><report><band kind=\"lateral\"/></report></velsaroReport>",
                      QStringLiteral("lateral.xml"));
        FAIL() << "aceitou";
    } catch (const Error &erro) {
        // Column 57 is the sum of the tags on the single line: 27 for velsaroReport, 8 for report
        // and 22 for band. The band has no name attribute, so the element is shown bare.
        EXPECT_EQ(erro.message().toStdString(), "O layout \"lateral.xml\" não é um layout de relatório válido: tipo de faixa \"lateral\" "
                                                "desconhecido (linha 1, coluna 57, elemento <band>).");
    }
    // The name set before the attempt is still there, so a refused layout has replaced nothing in
    // the report.
    EXPECT_EQ(relatorio.layout().name(), QStringLiteral("atual"));
}

} // namespace
