// The Quadro 2 parameter dialog: what it shows for each stored value and what it stores.
#include "ambiente.h"

#include "shell/UParametros.h"
#include "shell/Configuracao.h"
#include "support/temppasta.h"
#include "platform/ui/radiogroup.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>

namespace {

// Runs the dialog over a Tavu.ini of its own for each test, so a value stored by one test does not
// reach the next.
class ParametrosQuadro2 : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile ini(pasta.file(QStringLiteral("Tavu.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // There is no QUILBERA section here, so QUADRO2 starts out missing and the first table row
        // can test that state by writing nothing.
        ini.write("[TAVU]\r\nAno=2024\r\n");
        ini.close();
        DefinePastaExecutavel(pasta.path());
    }
    // The folder set in SetUp is undone while the temporary folder still exists, because gtest
    // destroys the fixture's members after TearDown.
    void TearDown() override { DefinePastaExecutavel(QString()); }

    // The default "<ausente>" tells a missing key from one stored as empty text.
    static QString valor() { return LeConfiguracao(QStringLiteral("QUILBERA"), QStringLiteral("QUADRO2"), QStringLiteral("<ausente>")); }

    TempPasta pasta;
};

struct CasoValor {
    const char *guardado;   // nullptr: no key
    int itemMostrado;
    const char *gravado;
};
// gtest picks this up by argument lookup to name a failing case; streaming a null guardado
// directly would be undefined, hence the substitute text.
inline void PrintTo(const CasoValor &c, std::ostream *os) { *os << (c.guardado ? c.guardado : "(ausente)"); }
class ValorGuardado : public ParametrosQuadro2, public ::testing::WithParamInterface<CasoValor> {};

TEST_P(ValorGuardado, MostraEGravaAoSair)
{
    const CasoValor caso = GetParam();
    // A null guardado skips the write and leaves the key missing, while "" stores an empty value:
    // two different starting points with the same expected result.
    if (caso.guardado)
        GravaConfiguracao(QStringLiteral("QUILBERA"), QStringLiteral("QUADRO2"), QString::fromLatin1(caso.guardado));
    TfrmParamentros dialogo;
    dialogo.show();
    EXPECT_EQ(dialogo.rgPrevisao->itemIndex(), caso.itemMostrado);
    QTest::mouseClick(dialogo.btnSair, Qt::LeftButton);
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(valor(), QString::fromLatin1(caso.gravado));
}

// Missing, empty and "O" show item 0. "X" shows item 1 like "C", and leaving through "Sair"
// rewrites it as "C".
INSTANTIATE_TEST_SUITE_P(Tabela, ValorGuardado,
                         ::testing::Values(CasoValor {nullptr, 0, "O"}, CasoValor {"", 0, "O"}, CasoValor {"O", 0, "O"},
                                           CasoValor {"C", 1, "C"}, CasoValor {"X", 1, "C"}));

TEST_F(ParametrosQuadro2, IdaEVoltaDaEscolha)
{
    {
        // The inner block destroys this dialog first, so the second one can learn the choice from
        // the stored value alone.
        TfrmParamentros dialogo;
        dialogo.show();
        clicaOpcao(dialogo.rgPrevisao->button(1));
        QTest::mouseClick(dialogo.btnSair, Qt::LeftButton);
    }
    EXPECT_EQ(valor(), QStringLiteral("C"));
    {
        TfrmParamentros dialogo;
        dialogo.show();
        EXPECT_EQ(dialogo.rgPrevisao->itemIndex(), 1);
        clicaOpcao(dialogo.rgPrevisao->button(0));
        QTest::mouseClick(dialogo.btnSair, Qt::LeftButton);
    }
    EXPECT_EQ(valor(), QStringLiteral("O"));
}

// "Sair" stores; Esc, the window's X (Alt+F4 closes the same way) and "Cancelar" leave what
// was stored, whatever was chosen.
TEST_F(ParametrosQuadro2, CancelarEscEFecharDeixamOQueEstavaGravado)
{
    // Starts from "O" and later clicks item 1, which "Sair" would store as "C"; finding "O"
    // afterwards shows that nothing was written.
    GravaConfiguracao(QStringLiteral("QUILBERA"), QStringLiteral("QUADRO2"), QStringLiteral("O"));
    const std::function<void(TfrmParamentros &)> maneiras[] = {
        [](TfrmParamentros &d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](TfrmParamentros &d) { d.close(); },
        [](TfrmParamentros &d) { QTest::mouseClick(d.btnCancelar, Qt::LeftButton); },
    };
    for (const auto &sai : maneiras) {
        TfrmParamentros dialogo;
        dialogo.show();
        EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Parâmetros"));
        EXPECT_EQ(dialogo.rgPrevisao->title(), QStringLiteral(" Valores da Previsão "));
        EXPECT_EQ(dialogo.rgPrevisao->items(), (QStringList {QStringLiteral("por Orçamento"), QStringLiteral("por Cronograma de Arrecadação")}));
        EXPECT_TRUE(dialogo.windowFlags() & Qt::WindowCloseButtonHint);
        clicaOpcao(dialogo.rgPrevisao->button(1));
        sai(dialogo);
        EXPECT_FALSE(dialogo.isVisible());
        EXPECT_EQ(dialogo.result(), QDialog::Rejected);
        EXPECT_EQ(valor(), QStringLiteral("O"));
    }
}

} // namespace
