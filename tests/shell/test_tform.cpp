// What the program's window class adds when a window is shown.
#include "ambiente.h"

#include "shell/Fundo.h"
#include "data/TForm.h"

#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Q_OBJECT gives this class a meta-object of its own, so className() answers "TFRelatorioTeste"
// and not the base's name, which is the text the page-view test expects.
class TFRelatorioTeste : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;
};

// Swaps in a page-view sender that records each call as "p|t" and puts the former one back when it
// goes. The sender captures this object, so the recorder must outlive the windows it watches; the
// tests declare it before them.
class EnvioGravado {
public:
    EnvioGravado()
    {
        m_anterior = TForm::DefineEnvioPaginaVista([this](const QString &p, const QString &t) { paginas << p + QLatin1Char('|') + t; });
    }
    ~EnvioGravado() { TForm::DefineEnvioPaginaVista(std::move(m_anterior)); }
    QStringList paginas;

private:
    TForm::EnvioPaginaVista m_anterior;
};

TEST(TForm, PaginaVistaComONomeDaClasse)
{
    EnvioGravado envio;
    TFRelatorioTeste janela;
    janela.show();
    EXPECT_EQ(envio.paginas, QStringList {QStringLiteral("TFRelatorioTeste|TFRelatorioTeste")});
}

TEST(TForm, FundosNaoEnviamPaginaVista)
{
    EnvioGravado envio;
    TFrmFundo3 fundo;
    fundo.show();
    fundo.hide();
    EXPECT_TRUE(envio.paginas.isEmpty());
}

TEST(TForm, SemEnvioInstaladoAJanelaAbreENadaEInstalado)
{
    // DefineEnvioPaginaVista hands back the sender it replaces. The last call of the test uses
    // that twice: it restores the former sender and shows that the slot was still empty.
    TForm::EnvioPaginaVista anterior = TForm::DefineEnvioPaginaVista({});
    {
        TFRelatorioTeste janela;
        janela.show();
        EXPECT_TRUE(janela.isVisible());
    }
    // Showing a window installed no sender of its own.
    EXPECT_FALSE(TForm::DefineEnvioPaginaVista(std::move(anterior)));
}

struct CasoEdit {
    const char *nome;
    int esperado;
};
inline void PrintTo(const CasoEdit &c, std::ostream *os) { *os << c.nome; }
class LimiteVinculo : public ::testing::TestWithParam<CasoEdit> {};

TEST_P(LimiteVinculo, EditDoCodigoDeVinculoGanhaQuatroCaracteres)
{
    TFRelatorioTeste janela;
    auto *edit = new QLineEdit(&janela);
    // The name has to be in place before show(), because the limit is expected as soon as the
    // window has been shown.
    edit->setObjectName(QString::fromLatin1(GetParam().nome));
    janela.show();
    EXPECT_EQ(edit->maxLength(), GetParam().esperado);
}

// 32767 is the default maxLength of a QLineEdit, so the "edtNome" row shows that a name outside
// the set is left alone.
INSTANTIATE_TEST_SUITE_P(Nomes, LimiteVinculo,
                         ::testing::Values(CasoEdit {"edVinCodigo", 4}, CasoEdit {"EDITVINCCOD", 4}, CasoEdit {"edtvc", 4},
                                           CasoEdit {"EdVinCod", 4}, CasoEdit {"edtVinCodigo", 4},
                                           CasoEdit {"edtNome", 32767}));

TEST(TForm, ComponenteSemMaxLengthGravavelNaoMuda)
{
    TFRelatorioTeste janela;
    // A QSpinBox has no maxLength property, yet it carries a name that limits a line edit.
    auto *spin = new QSpinBox(&janela);
    spin->setObjectName(QStringLiteral("edVinCodigo"));
    janela.show();
    EXPECT_TRUE(janela.isVisible());
}

} // namespace

#include "test_tform.moc"
