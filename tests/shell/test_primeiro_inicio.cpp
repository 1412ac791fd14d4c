// The first start of an installed program with no installation: the offer names where the
// configuration was looked for; no leaves nothing behind; yes makes the demonstration (the
// real generator, behind the waiting window) and the user's configuration that the start
// then opens; "Cancelar" on the waiting window leaves neither.
#include "ambiente.h"

#include "demo/comandodemo.h"
#include "demo/geradordemo.h"
#include "shell/Configuracao.h"
#include "shell/AguardeVista.h"
#include "shell/PrimeiroInicio.h"
#include "support/temppasta.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// The member order matters: procura and pastaDemo are initialized from raiz, so raiz must be
// declared first. cria captures this, so a scenario must stay where it was built; a copy's cria
// would still count into the original.
struct Cenario {
    TempPasta raiz;
    ProcuraConfiguracao procura {raiz.file(QStringLiteral("usr/bin/Tavu.ini")), raiz.file(QStringLiteral("config/Veltrana/TAVU_8/Tavu.ini"))};
    QString pastaDemo = raiz.file(QStringLiteral("dados/velsaro/demo"));
    int chamadas = 0;
    // Starts at -1 so that "no progress reported" differs from a report of 0 entries done.
    qint64 ultimoProgresso = -1;
    CriaDemonstracao cria = [this](const QString &pasta, const std::function<void(qint64, qint64)> &progresso) {
        ++chamadas;
        OpcoesDemo opcoes;
        opcoes.pasta = pasta;
        opcoes.lancamentos = GeradorDemo::kMinimoLancamentos;
        opcoes.anosAnteriores = 0;
        // The count is kept before the call is forwarded, so it is recorded whatever the forwarded
        // function does.
        opcoes.progresso = [this, progresso](qint64 feitos, qint64 total) {
            ultimoProgresso = feitos;
            progresso(feitos, total);
        };
        return criaDemonstracao(std::move(opcoes), ProgramaDemo {}).arquivoIni;
    };
};
} // namespace

TEST(PrimeiroInicio, NaoTerminaSemCriarNada)
{
    Cenario c;
    CaixasGravadas caixas(CaixaMensagem::Nao);
    EXPECT_EQ(OfereceDemonstracao(c.procura, c.pastaDemo, c.cria), ResultadoPrimeiroInicio::Recusado);
    ASSERT_EQ(caixas.pedidos.size(), 1);
    // A reference into the recorded list; the size check above must stay ahead of it, since
    // constFirst on an empty list is invalid.
    const CaixaMensagem::Pedido &oferta = caixas.pedidos.constFirst();
    EXPECT_EQ(oferta.botoes, CaixaMensagem::Sim | CaixaMensagem::Nao);
    for (const QString &lugar : {c.procura.arquivoPrograma, c.procura.arquivoUsuario, c.pastaDemo, QStringLiteral("--pasta")})
        EXPECT_TRUE(oferta.texto.contains(lugar)) << lugar.toStdString() << "\n" << oferta.texto.toStdString();
    EXPECT_EQ(c.chamadas, 0);
    EXPECT_FALSE(QFileInfo::exists(c.pastaDemo));
    // Checks the folder that would hold the user's Tavu.ini, which is stricter than checking the
    // file: a refusal may not even create the directory.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(c.procura.arquivoUsuario).absolutePath()));
}

TEST(PrimeiroInicio, SimCriaADemonstracaoEAConfiguracaoDoUsuario)
{
    Cenario c;
    CaixasGravadas caixas(CaixaMensagem::Sim);
    // Fatal on failure, because the lines below open the installation this call makes.
    ASSERT_EQ(OfereceDemonstracao(c.procura, c.pastaDemo, c.cria), ResultadoPrimeiroInicio::Pronto);
    EXPECT_EQ(caixas.pedidos.size(), 1);
    EXPECT_EQ(c.chamadas, 1);
    // The last report must reach the total asked for, the generator's minimum number of entries.
    EXPECT_EQ(c.ultimoProgresso, GeradorDemo::kMinimoLancamentos);
    ASSERT_TRUE(QFileInfo::exists(c.procura.arquivoUsuario));
    // The start goes on over the user's configuration: it names the demonstration's database,
    // which opens.
    DefinePastaExecutavel(QFileInfo(c.procura.arquivoUsuario).absolutePath());
    const Instalacao instalacao = ResolveInstalacao();
    // Both paths are cleaned first, so a difference in separators or redundant parts does not
    // count as another database.
    EXPECT_EQ(QDir::cleanPath(instalacao.banco), QDir::cleanPath(GeradorDemo::arquivoBanco(c.pastaDemo, 2024)));
    EXPECT_TRUE(TestaConexao(ArquivoBaseDoAno(), QStringLiteral("D")));
    // Puts the program folder back, since raiz is deleted when the scenario goes out of scope.
    DefinePastaExecutavel(QString());
}

TEST(PrimeiroInicio, CancelarNoMeioNaoDeixaInstalacao)
{
    Cenario c;
    CaixasGravadas caixas(CaixaMensagem::Sim);
    // The generator holds at its first step until the waiting window's "Cancelar" reaches it.
    CriaDemonstracao cria = [&c](const QString &pasta, const std::function<void(qint64, qint64)> &progresso) {
        return c.cria(pasta, [progresso](qint64 feitos, qint64 total) {
            // Repeats the same step up to 1000 times, 10 ms apart, so a step lasts about 10
            // seconds at most: time enough for the click, yet an ignored cancel still ends.
            for (int i = 0; i < 1000; ++i) {
                progresso(feitos, total);
                QThread::msleep(10);
            }
        });
    };
    QTimer clique;
    // OfereceDemonstracao does not return until it is finished, so the click has to come from a
    // timer. It looks every 20 ms until the waiting window and its button are both visible.
    QObject::connect(&clique, &QTimer::timeout, [&clique] {
        for (QWidget *janela : QApplication::topLevelWidgets())
            if (auto *aguarde = qobject_cast<TfrmAguardeVista *>(janela); aguarde && aguarde->isVisible() && aguarde->BtnCancelar->isVisible()) {
                aguarde->BtnCancelar->click();
                // Stops after the first click, so that the button is pressed once.
                clique.stop();
            }
    });
    clique.start(20);
    EXPECT_EQ(OfereceDemonstracao(c.procura, c.pastaDemo, cria), ResultadoPrimeiroInicio::Recusado);
    // The first box is the offer, answered yes; the second reports the cancellation. The size must
    // hold before at(1) is read.
    ASSERT_EQ(caixas.pedidos.size(), 2);
    EXPECT_TRUE(caixas.pedidos.at(1).texto.contains(QStringLiteral("cancelada"))) << caixas.pedidos.at(1).texto.toStdString();
    EXPECT_FALSE(QFileInfo::exists(GeradorDemo::arquivoBanco(c.pastaDemo, 2024)));
    EXPECT_FALSE(QFileInfo::exists(c.pastaDemo + QStringLiteral("/Tavu.ini")));
    EXPECT_FALSE(QFileInfo::exists(c.procura.arquivoUsuario));
}
