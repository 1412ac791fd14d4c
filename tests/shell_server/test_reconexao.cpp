// A connection lost under the program comes back by itself: the shared connection goes to
// the server through a small TCP relay; the relay drops every link, the next statement
// fails, the application's handler shows its message and reopens the connection.
#include "shell/Configuracao.h"
#include "shell/LigacaoDiagnostico.h"
#include "shell/Tdm.h"
#include "support/bancoteste.h"

#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "diagnostics/gravadorcaixas.h"
#include "diagnostics/tfrmappexception.h"
#include "platform/errors.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// Relays 127.0.0.1:<port> to the test server, on a thread of its own (the client library
// blocks the test's thread while it waits for the server).
class Rele : public QObject {
    Q_OBJECT
public:
    quint16 porta = 0;

public Q_SLOTS:
    void inicia()
    {
        m_servidor = new QTcpServer(this);
        connect(m_servidor, &QTcpServer::newConnection, this, &Rele::novaConexao);
        m_servidor->listen(QHostAddress::LocalHost, 0);
        porta = m_servidor->serverPort();
    }
    void derruba()
    {
        for (QTcpSocket *s : findChildren<QTcpSocket *>())
            s->abort();
    }
    void encerra()
    {
        qDeleteAll(findChildren<QTcpSocket *>());
        delete m_servidor;
        m_servidor = nullptr;
    }

private:
    void novaConexao()
    {
        while (QTcpSocket *cliente = m_servidor->nextPendingConnection()) {
            cliente->setParent(this);
            auto *destino = new QTcpSocket(this);
            destino->connectToHost(QHostAddress::LocalHost, 3050);
            connect(cliente, &QTcpSocket::readyRead, destino, [cliente, destino] { destino->write(cliente->readAll()); });
            connect(destino, &QTcpSocket::readyRead, cliente, [cliente, destino] { cliente->write(destino->readAll()); });
            connect(cliente, &QTcpSocket::disconnected, destino, &QTcpSocket::abort);
            connect(destino, &QTcpSocket::disconnected, cliente, &QTcpSocket::abort);
        }
    }
    QTcpServer *m_servidor = nullptr;
};

// The relay on its thread, stopped on every way out of the test.
class ReleEmLinha {
public:
    ReleEmLinha()
    {
        rele.moveToThread(&linha);
        linha.start();
        QMetaObject::invokeMethod(&rele, &Rele::inicia, Qt::BlockingQueuedConnection);
    }
    ~ReleEmLinha()
    {
        QMetaObject::invokeMethod(&rele, &Rele::encerra, Qt::BlockingQueuedConnection);
        linha.quit();
        linha.wait();
    }
    void derruba() { QMetaObject::invokeMethod(&rele, &Rele::derruba, Qt::BlockingQueuedConnection); }
    quint16 porta() const { return rele.porta; }

private:
    QThread linha;
    Rele rele;
};

int contaClientes(TFDConnection *c)
{
    TFDQuery q(c);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM CADCLI"));
    q.open();
    return q.asInteger(QStringLiteral("N"));
}
} // namespace

TEST(ReconexaoTest, ConexaoPerdidaVoltaSozinha)
{
    if (qEnvironmentVariable("VELSARO_SERVIDOR_TESTE").isEmpty())
        GTEST_SKIP() << "sem servidor Firebird de teste (VELSARO_SERVIDOR_TESTE)";
    BancoTeste banco;
    ReleEmLinha rele;
    ASSERT_NE(rele.porta(), 0);

    QFile f(banco.pasta() + QStringLiteral("/Tavu.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[TAVU]\nAno=2024\nServidor=127.0.0.1/%1\nSO_Servidor=LINUX\nCaminho_Base_Dados=%2/\nDiretorio_Servidor=%2/\n")
                .arg(rele.porta())
                .arg(banco.pasta())
                .toUtf8());
    f.close();
    DefinePastaExecutavel(banco.pasta());
    // As start-up does: the handler's hooks first, then again with the module made.
    LigaDiagnosticos(nullptr);
    GravadorCaixas caixas;
    {
        std::unique_ptr<Tdm> dm(Tdm::Cria(ContextoUsuario{}));
        LigaDiagnosticos(dm.get());
        EXPECT_EQ(contaClientes(dm->Conexao), 1);

        rele.derruba();
        std::exception_ptr erro;
        try {
            contaClientes(dm->Conexao);
        } catch (...) {
            erro = std::current_exception();
        }
        ASSERT_TRUE(erro) << "a consulta não falhou com a conexão derrubada";
        TfrmAppException::instancia()->AppException(nullptr, erro);

        ASSERT_FALSE(caixas.textos().isEmpty());
        EXPECT_TRUE(caixas.textos().first().startsWith(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!"))) << caixas.textos().first().toStdString();
        // Reopened through the connect rule: the next statement works again.
        EXPECT_TRUE(dm->Conexao->isConnected());
        EXPECT_EQ(contaClientes(dm->Conexao), 1);
    }
    DefinePastaExecutavel(QString());
}

#include "test_reconexao.moc"
