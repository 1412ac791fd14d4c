// The start-up order: a failed start shows its message and ends before the main window.
#include "ambiente.h"

#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "diagnostics/aplicacaovelsaro.h"
#include "diagnostics/contextodiagnostico.h"
#include "platform/errors.h"
#include "shell/IdentidadePrograma.h"
#include "shell/Configuracao.h"
#include "shell/Inicializacao.h"
#include "shell/PrincipalVelsaro.h"
#include "shell/Tdm.h"
#include "support/bancoteste.h"
#include "support/temppasta.h"
#include "support/trocatemporaria.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>

namespace {

// Hidden windows count too, so a false answer means that the main window was destroyed and not
// merely closed.
bool existeJanelaPrincipal()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TFrmPrincipalVelsaro *>(w))
            return true;
    return false;
}

// Whether the exception handler still reaches a main data module (none outlives a run).
bool moduloAlcancavel()
{
    // The hook may be unset, and calling an empty std::function throws, so it is tested first. An
    // unset hook counts as not reachable.
    const ContextoDiagnostico &c = ContextoDiagnostico::atual();
    return c.conexaoCompartilhadaExiste && c.conexaoCompartilhadaExiste();
}

// The user handed to the program at start; the name comes back in the status bar of the main
// window.
ContextoUsuario contexto()
{
    ContextoUsuario c;
    c.codigo = QStringLiteral("7");
    c.nome = QStringLiteral("Maria da Silva");
    c.login = QStringLiteral("maria");
    return c;
}

// Starts the program over the installation of `pasta`, which must refuse to start with
// one message box: its two lines, the suite's sentence checked.
QStringList linhasDaRecusa(const QString &pasta)
{
    const DefinicaoTemporaria pastaExecutavel(&DefinePastaExecutavel, pasta, QString());
    CaixasGravadas caixas;
    EXPECT_EQ(IniciaPrograma(*qApp, contexto()), 1);
    if (caixas.pedidos.size() != 1) {
        ADD_FAILURE() << caixas.pedidos.size() << " caixas";
        return {};
    }
    const QStringList linhas = caixas.pedidos[0].texto.split(QLatin1Char('\r'));
    EXPECT_EQ(linhas.size(), 2) << caixas.pedidos[0].texto.toStdString();
    EXPECT_EQ(linhas.value(0), QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."));
    return linhas;
}

TEST(Inicializacao, MensagemDaBibliotecaNomeiaOArquivo)
{
    // Compared in full, carriage returns included, since they are the line breaks of the box.
    EXPECT_EQ(MensagemBibliotecaAusente(QStringLiteral("libfbclient.so.2")),
              QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado "
                             "(libfbclient.so.2) !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador "
                             "automático e marque a opção \"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado."));
    // The default options name the real client library, so this passes only where that library can
    // be loaded.
    EXPECT_TRUE(BibliotecaClienteDisponivel(OpcoesInicio()));
}

TEST(Inicializacao, SemBibliotecaTerminaAntesDeTudo)
{
    CaixasGravadas caixas;
    OpcoesInicio opcoes;
    opcoes.bibliotecaCliente = QStringLiteral("libnaoexiste_velsaro.so.9");
    // The missing library must be noticed before anything else is built: one box, result 1, and
    // neither data module nor main window.
    EXPECT_EQ(IniciaPrograma(*qApp, contexto(), opcoes), 1);
    ASSERT_EQ(caixas.pedidos.size(), 1);
    EXPECT_EQ(caixas.pedidos[0].titulo, QStringLiteral("Erro na Base de Dados"));
    EXPECT_EQ(caixas.pedidos[0].texto, MensagemBibliotecaAusente(opcoes.bibliotecaCliente));
    EXPECT_EQ(caixas.pedidos[0].botoes, CaixaMensagem::Botoes(CaixaMensagem::Ok));
    EXPECT_FALSE(moduloAlcancavel());
    EXPECT_FALSE(existeJanelaPrincipal());
}

TEST(Inicializacao, BaseInacessivelMostraAMensagemESaiSemJanela)
{
    TempPasta pasta;
    QFile ini(pasta.file(QStringLiteral("Tavu.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The database path is put together from the folder and the year: Ano=2024 leads to
    // ARQ2024/TAVU2024.FDB below the folder. Nothing is created there, so the start fails on a
    // file that does not exist.
    ini.write(QStringLiteral("[TAVU]\r\nAno=2024\r\nCaminho_Base_Dados=%1/\r\nSO_Servidor=LINUX\r\n").arg(pasta.path()).toUtf8());
    ini.close();
    // Makes the program look for Tavu.ini in the temporary folder while this object lives.
    const DefinicaoTemporaria pastaExecutavel(&DefinePastaExecutavel, pasta.path(), QString());
    CaixasGravadas caixas;
    EXPECT_EQ(IniciaPrograma(*qApp, contexto()), 1);
    ASSERT_EQ(caixas.pedidos.size(), 1);
    EXPECT_EQ(caixas.pedidos[0].titulo, QStringLiteral("Erro na Base de Dados"));
    EXPECT_EQ(caixas.pedidos[0].texto, QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\r"
                                                      "Arquivo procurado: %1/ARQ2024/TAVU2024.FDB (não existe).")
                                           .arg(pasta.path()));
    EXPECT_FALSE(moduloAlcancavel());
    EXPECT_FALSE(existeJanelaPrincipal());
}

// A configuration that is missing, in UTF-16 or without an absolute folder of the
// databases: the same sentence, then what is wrong with the configuration, never a guessed
// database path.
TEST(Inicializacao, ConfiguracaoQueNaoServeDizPorque)
{
    struct Caso {
        QByteArray ini;   // empty: no file
        const char *trecho;
    };
    const QString texto = QStringLiteral("[TAVU]\r\nAno=2024\r\nCaminho_Base_Dados=/dados/\r\n");
    const Caso casos[] = {
        {QByteArray(), "O arquivo de configuração não foi encontrado: "},
        {QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(texto.utf16()), texto.size() * 2), "UTF-16"},
        {QByteArray("[TAVU]\r\nAno=2024\r\n"), "não informa a pasta dos bancos de dados"},
        {QByteArray("[TAVU]\r\nAno=2024\r\nCaminho_Base_Dados=dados/\r\nSO_Servidor=LINUX\r\n"), "não é um caminho completo"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.trecho);
        TempPasta pasta;
        if (!c.ini.isEmpty()) {
            QFile ini(pasta.file(QStringLiteral("Tavu.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(c.ini);
        }
        const QStringList linhas = linhasDaRecusa(pasta.path());
        ASSERT_EQ(linhas.size(), 2);
        EXPECT_TRUE(linhas[1].contains(QString::fromUtf8(c.trecho))) << linhas[1].toStdString();
        EXPECT_FALSE(linhas[1].contains(QStringLiteral("TAVU2005"))) << linhas[1].toStdString();
        EXPECT_FALSE(existeJanelaPrincipal());
    }
}

// A file that is there but whose content is no database (overwritten, or a real database
// cut short): not "não encontrada" but damaged, with the path, why, and what to do, under
// the error icon.
TEST(Inicializacao, BaseDanificadaDizQueEstaDanificadaEOQueFazer)
{
    BancoTeste original;
    QFile fonte(original.path());
    ASSERT_TRUE(fonte.open(QIODevice::ReadOnly));
    const QByteArray inicio = fonte.read(300 * 1024);
    fonte.close();
    ASSERT_EQ(inicio.size(), 300 * 1024);
    for (const QByteArray &conteudo : {QByteArray(64 * 1024, 'x'), inicio}) {
        TempPasta pasta;
        QFile ini(pasta.file(QStringLiteral("Tavu.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[TAVU]\r\nAno=2024\r\nCaminho_Base_Dados=%1/\r\nSO_Servidor=LINUX\r\n").arg(pasta.path()).toUtf8());
        ini.close();
        ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("ARQ2024")));
        const QString arquivo = pasta.path() + QStringLiteral("/ARQ2024/TAVU2024.FDB");
        QFile danificado(arquivo);
        ASSERT_TRUE(danificado.open(QIODevice::WriteOnly));
        danificado.write(conteudo);
        danificado.close();
        const DefinicaoTemporaria pastaExecutavel(&DefinePastaExecutavel, pasta.path(), QString());
        CaixasGravadas caixas;
        EXPECT_EQ(IniciaPrograma(*qApp, contexto()), 1);
        ASSERT_EQ(caixas.pedidos.size(), 1);
        const CaixaMensagem::Pedido &p = caixas.pedidos[0];
        EXPECT_EQ(p.titulo, QStringLiteral("Erro na Base de Dados"));
        EXPECT_EQ(p.icone, CaixaMensagem::Icone::Erro);
        const QStringList linhas = p.texto.split(QLatin1Char('\r'));
        ASSERT_EQ(linhas.size(), 4) << p.texto.toStdString();
        EXPECT_EQ(linhas[0], QStringLiteral("Base de Dados do sistema danificada !!! O Sistema será finalizado."));
        EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("Arquivo: ") + arquivo + QStringLiteral(". Motivo: "))) << linhas[1].toStdString();
        EXPECT_FALSE(linhas[1].contains(QLatin1String("database"), Qt::CaseInsensitive)) << linhas[1].toStdString();
        EXPECT_TRUE(linhas[3].contains(QStringLiteral("manutencao valida")) && linhas[3].contains(QStringLiteral("backup"))) << linhas[3].toStdString();
        EXPECT_FALSE(moduloAlcancavel());
        // Nothing was touched: the file is as it was.
        EXPECT_EQ(QFileInfo(arquivo).size(), conteudo.size());
    }
}

TEST(Inicializacao, InicioCompletoAbreAJanelaPrincipalEFechaComEla)
{
    BancoTeste banco;
    banco.escreveTavuIni();
    const DefinicaoTemporaria pastaExecutavel(&DefinePastaExecutavel, banco.pasta(), QString());
    QString titulo, usuario;
    bool maximizada = false;
    bool fechou = false;
    // Should the loop not end by itself, the test must not hang; the timer goes with the
    // test, so it cannot end the next test's loop.
    QTimer seguranca;
    seguranca.setSingleShot(true);
    QObject::connect(&seguranca, &QTimer::timeout, qApp, &QCoreApplication::quit);
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<TFrmPrincipalVelsaro *>(w); p && p->isVisible()) {
                timer->stop();
                titulo = QCoreApplication::applicationName();
                usuario = p->StatusBar1[2]->text();
                maximizada = p->windowState() & Qt::WindowMaximized;
                fechou = p->close();
                seguranca.start(3000);
                return;
            }
    });
    timer->start(20);
    QSignalSpy ultima(qApp, &QGuiApplication::lastWindowClosed);
    EXPECT_EQ(IniciaPrograma(*qApp, contexto()), 0);
    delete timer;
    EXPECT_EQ(titulo, QStringLiteral("Módulo Saúde (Plano de Rizazo Audesp)"));
    // The desktop matches the windows to the installed entry (and its icon) by this name.
    EXPECT_EQ(QGuiApplication::desktopFileName(), QString::fromLatin1(kIdAplicacao));
    EXPECT_EQ(usuario, QStringLiteral("Usuário: Maria da Silva"));
    EXPECT_TRUE(maximizada);
    EXPECT_TRUE(fechou);
    EXPECT_EQ(ultima.count(), 1);
    EXPECT_FALSE(moduloAlcancavel());
    EXPECT_FALSE(existeJanelaPrincipal());
}

// Runs the whole program over `banco`; `quandoAberta` runs once, when the main window shows.
// A safety timer ends a run that would otherwise hang.
int rodaPrograma(const BancoTeste &banco, const std::function<void(TFrmPrincipalVelsaro &)> &quandoAberta)
{
    // Written anew for each run, so that a configuration changed during an earlier run over the
    // same database does not carry over.
    banco.escreveTavuIni();
    const DefinicaoTemporaria pastaExecutavel(&DefinePastaExecutavel, banco.pasta(), QString());
    QTimer espera;
    QObject::connect(&espera, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<TFrmPrincipalVelsaro *>(w); p && p->isVisible()) {
                // Stopped before the callback, which may open a box with its own event loop; a
                // tick in there would call it again.
                espera.stop();
                // The counterpart of the checks after the run: it shows that the hook does answer
                // true while the program is up, so a later false means something.
                EXPECT_TRUE(moduloAlcancavel());
                quandoAberta(*p);
                return;
            }
    });
    espera.start(20);
    QTimer seguranca;
    seguranca.setSingleShot(true);
    QObject::connect(&seguranca, &QTimer::timeout, [] {
        ADD_FAILURE() << "o programa não terminou";
        // 99 differs from the results the callers expect (1, or 128 plus a signal number), so a
        // forced end cannot pass as a normal one.
        QCoreApplication::exit(99);
    });
    seguranca.start(20000);
    const int resultado = IniciaPrograma(*qApp, contexto());
    return resultado;
}

// A connect that finds no database, whenever it happens, shows the connect rule's message
// and ends the program: never "Erro:Fim do programa" with the program going on unconnected.
TEST(Inicializacao, ConexaoQueFalhaDepoisDoInicioMostraAMensagemEEncerra)
{
    struct Caso {
        const char *nome;
        std::function<void(TFrmPrincipalVelsaro &)> provoca;
    };
    const Caso casos[] = {
        {"reconexão do tratador após a queda da rede",
         [](TFrmPrincipalVelsaro &) {
             // Hands the handler an error worded like a lost network connection. Its attempt to
             // reconnect then reads the changed configuration and finds no database.
             AplicacaoVelsaro::instancia()->trataExcecao(
                 nullptr, std::make_exception_ptr(DatabaseError(QStringLiteral("Unable to complete network request to host \"srv\"."))));
         }},
        {"dataset que reabre a conexão fechada",
         [](TFrmPrincipalVelsaro &principal) {
             Tdm *dm = principal.moduloDados();
             // With both the connection and the dataset closed, opening the dataset again has to
             // connect anew, and that connect is the one that fails.
             dm->Conexao->close();
             dm->cdsCliente->close();
             // As a window's event handler would: the error escapes into the event loop.
             QTimer::singleShot(0, qApp, [dm] { dm->cdsCliente->open(); });
         }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        BancoTeste banco;
        CaixasGravadas caixas;
        const int resultado = rodaPrograma(banco, [&](TFrmPrincipalVelsaro &principal) {
            // The year's database is gone from where the configuration points.
            QFile ini(banco.pasta() + QStringLiteral("/Tavu.ini"));
            // In a lambda ASSERT leaves only the lambda: the failure would not be provoked, and
            // the run would go on until the safety timer ends it.
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            // The database file itself is untouched. Ano=2031 makes the next connect look for
            // ARQ2031/TAVU2031.FDB, which does not exist.
            ini.write(QStringLiteral("[TAVU]\r\nAno=2031\r\nCaminho_Base_Dados=%1/\r\nSO_Servidor=LINUX\r\n").arg(banco.pasta()).toUtf8());
            ini.close();
            caso.provoca(principal);
        });
        EXPECT_EQ(resultado, 1);
        ASSERT_FALSE(caixas.pedidos.isEmpty());
        // Other boxes may come earlier, but the one that announces the end must be the last.
        EXPECT_EQ(caixas.pedidos.last().titulo, QStringLiteral("Erro na Base de Dados"));
        EXPECT_TRUE(caixas.pedidos.last().texto.startsWith(QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\r")))
            << caixas.pedidos.last().texto.toStdString();
        for (const auto &p : caixas.pedidos)
            EXPECT_FALSE(p.texto.contains(QStringLiteral("Fim do programa"))) << p.texto.toStdString();
        EXPECT_FALSE(moduloAlcancavel());
        EXPECT_FALSE(existeJanelaPrincipal());
    }
}

// SIGTERM, SIGINT and SIGHUP close the program as a user would, also with a modal box
// waiting for an answer: the box, the windows and the connection go, and the program's
// handler is gone afterwards. (What comes back is the action the signal had before the
// loop started; the embedded database engine installs its own for SIGINT and SIGTERM.)
TEST(Inicializacao, SinalDeTerminoFechaOProgramaComCaixaAberta)
{
    for (int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sinal);
        BancoTeste banco;
        bool caixaAberta = false;
        bool caixaVoltou = false;
        struct sigaction antes;
        // Passing a null new action only reads the current one. It is taken before the run, as the
        // value to compare with afterwards.
        ASSERT_EQ(sigaction(sinal, nullptr, &antes), 0);
        struct sigaction durante;
        // Filled only inside the timer below; zeroed so that the comparisons have defined contents
        // even if that timer never fires.
        std::memset(&durante, 0, sizeof durante);
        const int resultado = rodaPrograma(banco, [&](TFrmPrincipalVelsaro &) {
            // Opening the box is put off so that the callback returns to the program's loop first,
            // and the box is then raised from that loop as in normal use.
            QTimer::singleShot(0, qApp, [&] {
                // Armed before the box opens, because the box blocks; the timer fires in the box's
                // nested loop, with the box on screen.
                QTimer::singleShot(100, qApp, [&] {
                    caixaAberta = QApplication::activeModalWidget() != nullptr;
                    // Read just before the signal is raised, when the program's own handler must
                    // be in place.
                    sigaction(sinal, nullptr, &durante);
                    std::raise(sinal);
                });
                // Shows the real box. There is no recorder in this test, as it would answer the
                // box at once and leave nothing open for the signal to close.
                CaixaMensagem::apresentaNaTela({nullptr, QStringLiteral("Aguardando o usuário"), QStringLiteral("Atenção"),
                                                CaixaMensagem::Icone::Informacao, CaixaMensagem::Ok, CaixaMensagem::Ok});
                // Reached only when the box's nested loop has returned, which proves that the
                // signal closed the box too.
                caixaVoltou = true;
            });
        });
        // Follows the shell convention for a program ended by a signal: SIGTERM (15) gives 143,
        // SIGINT (2) gives 130 and SIGHUP (1) gives 129.
        EXPECT_EQ(resultado, 128 + sinal);
        EXPECT_TRUE(caixaAberta);
        EXPECT_TRUE(caixaVoltou);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(moduloAlcancavel());
        EXPECT_FALSE(existeJanelaPrincipal());
        struct sigaction atual;
        ASSERT_EQ(sigaction(sinal, nullptr, &atual), 0);
        EXPECT_NE(durante.sa_handler, antes.sa_handler);
        EXPECT_NE(atual.sa_handler, durante.sa_handler);
        if (sinal == SIGHUP) {
            EXPECT_EQ(atual.sa_handler, antes.sa_handler);
        }
    }
}

} // namespace
