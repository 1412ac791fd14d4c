// The start-up order: a failed start shows its message and ends before the main window.
#include "ambiente.h"

#include "shell/Configuracao.h"
#include "shell/Inicializacao.h"
#include "shell/PrincipalVelsaro.h"
#include "shell/Tdm.h"
#include "support/bancoteste.h"
#include "support/temppasta.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

bool existeJanelaPrincipal()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TFrmPrincipalVelsaro *>(w))
            return true;
    return false;
}

ContextoUsuario contexto()
{
    ContextoUsuario c;
    c.codigo = QStringLiteral("7");
    c.nome = QStringLiteral("Maria da Silva");
    c.login = QStringLiteral("maria");
    return c;
}

TEST(Inicializacao, MensagemDaBibliotecaNomeiaOArquivo)
{
    EXPECT_EQ(MensagemBibliotecaAusente(QStringLiteral("libfbclient.so.2")),
              QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado "
                             "(libfbclient.so.2) !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador "
                             "automático e marque a opção \"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado."));
    EXPECT_TRUE(BibliotecaClienteDisponivel(OpcoesInicio()));
}

TEST(Inicializacao, SemBibliotecaTerminaAntesDeTudo)
{
    CaixasGravadas caixas;
    OpcoesInicio opcoes;
    opcoes.bibliotecaCliente = QStringLiteral("libnaoexiste_velsaro.so.9");
    EXPECT_EQ(IniciaPrograma(*qApp, contexto(), opcoes), 1);
    ASSERT_EQ(caixas.pedidos.size(), 1);
    EXPECT_EQ(caixas.pedidos[0].titulo, QStringLiteral("Erro na Base de Dados"));
    EXPECT_EQ(caixas.pedidos[0].texto, MensagemBibliotecaAusente(opcoes.bibliotecaCliente));
    EXPECT_EQ(caixas.pedidos[0].botoes, CaixaMensagem::Botoes(CaixaMensagem::Ok));
    EXPECT_EQ(Tdm::instancia(), nullptr);
    EXPECT_FALSE(existeJanelaPrincipal());
}

TEST(Inicializacao, BaseInacessivelMostraAMensagemESaiSemJanela)
{
    TempPasta pasta;
    QFile ini(pasta.file(QStringLiteral("Tavu.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[TAVU]\r\nAno=2024\r\nCaminho_Base_Dados=%1/\r\nSO_Servidor=LINUX\r\n").arg(pasta.path()).toUtf8());
    ini.close();
    DefinePastaExecutavel(pasta.path());
    CaixasGravadas caixas;
    EXPECT_EQ(IniciaPrograma(*qApp, contexto()), 1);
    DefinePastaExecutavel(QString());
    ASSERT_EQ(caixas.pedidos.size(), 1);
    EXPECT_EQ(caixas.pedidos[0].titulo, QStringLiteral("Erro na Base de Dados"));
    EXPECT_EQ(caixas.pedidos[0].texto, QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."));
    EXPECT_EQ(Tdm::instancia(), nullptr);
    EXPECT_FALSE(existeJanelaPrincipal());
}

TEST(Inicializacao, InicioCompletoAbreAJanelaPrincipalEFechaComEla)
{
    BancoTeste banco;
    banco.escreveTavuIni();
    DefinePastaExecutavel(banco.pasta());
    QString titulo, usuario;
    bool maximizada = false;
    bool fechou = false;
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<TFrmPrincipalVelsaro *>(w); p && p->isVisible()) {
                timer->stop();
                titulo = QCoreApplication::applicationName();
                usuario = p->StatusBar1[2]->text();
                maximizada = p->windowState() & Qt::WindowMaximized;
                fechou = p->close();
                // Should the loop not end by itself, the test must not hang.
                QTimer::singleShot(3000, qApp, &QCoreApplication::quit);
                return;
            }
    });
    timer->start(20);
    QSignalSpy ultima(qApp, &QGuiApplication::lastWindowClosed);
    EXPECT_EQ(IniciaPrograma(*qApp, contexto()), 0);
    delete timer;
    DefinePastaExecutavel(QString());
    EXPECT_EQ(titulo, QStringLiteral("Módulo Saúde (Plano de Rizazo Audesp)"));
    EXPECT_EQ(usuario, QStringLiteral("Usuário: Maria da Silva"));
    EXPECT_TRUE(maximizada);
    EXPECT_TRUE(fechou);
    EXPECT_EQ(ultima.count(), 1);
    EXPECT_EQ(Tdm::instancia(), nullptr);
    EXPECT_FALSE(existeJanelaPrincipal());
}

} // namespace
