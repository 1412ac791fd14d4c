/*
 * Runs a small HTTP server on the local machine, on a thread of its own, and records what clients
 * send so that a test can check it. On that thread a connection passes through aceita, then
 * registra once its headers are complete, then responde, which answers as the test chose. The
 * test's thread reads the request list and the connection counters under m_mutex, or waits for
 * them to reach a state. The constructor returns only once the server has tried to listen and the
 * port is stored; the destructor stops the server on its own thread before joining it.
 */
#include "support/coletorhttp.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

namespace {
// Only an upper limit, 20 seconds: the waits end as soon as their condition holds.
constexpr int kLimiteEsperaMs = 20000;
}

// The object is moved to m_thread, but m_thread itself is a plain member and not a child, so it
// stays with the creating thread, which starts and joins it. Signals go to lambdas, so no Q_OBJECT
// is needed.
class ColetorHttp::Servidor : public QObject {
public:
    explicit Servidor(Resposta resposta) : m_resposta(resposta) {}

    void inicia()
    {
        // Made here and not in the constructor, because a socket object must be created on the
        // thread that uses it.
        m_tcp = new QTcpServer(this);
        // Port 0 lets the system pick a free port, so several collectors can run at once.
        m_tcp->listen(QHostAddress::LocalHost, 0);
        m_porta = m_tcp->serverPort();
        connect(m_tcp, &QTcpServer::newConnection, this, [this] {
            // Takes every connection that is waiting, as more than one may be queued when the
            // signal is handled.
            while (QTcpSocket *s = m_tcp->nextPendingConnection())
                aceita(s);
        });
    }

    void para()
    {
        const QList<QTcpSocket *> abertos = findChildren<QTcpSocket *>();
        for (QTcpSocket *s : abertos)
            s->abort();
        delete m_tcp;
        m_tcp = nullptr;
    }

    void aceita(QTcpSocket *s)
    {
        // A pending socket starts as a child of m_tcp and would be deleted with it; as a child of
        // this object it lives on until its own deletion.
        s->setParent(this);
        {
            QMutexLocker trava(&m_mutex);
            ++m_abertas;
            ++m_recebidas;
        }
        // A request may arrive in pieces, so each connection has its own buffer, kept alive by the
        // lambda that shares it.
        auto buffer = std::make_shared<QByteArray>();
        auto registrada = std::make_shared<bool>(false);
        connect(s, &QTcpSocket::readyRead, this, [this, s, buffer, registrada] {
            *buffer += s->readAll();
            // Waits for the blank line that ends the headers. A body is not recorded, and once a
            // request is registered, later data on the same connection is ignored.
            if (*registrada || !buffer->contains("\r\n\r\n"))
                return;
            *registrada = true;
            // Recorded before the answer goes out, so a client that has its response can count on
            // the request being in the list.
            registra(*buffer);
            responde(s);
        });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            {
                QMutexLocker trava(&m_mutex);
                --m_abertas;
            }
            s->deleteLater();
        });
    }

    void registra(const QByteArray &bruto)
    {
        // For "GET /g?v=1&x=a%20b HTTP/1.1" the method is "GET", the path "/g", the raw query
        // "v=1&x=a%20b" and the decoded pairs are (v, 1) and (x, "a b"). Missing parts come out
        // empty, since value() does not fail on an index out of range.
        Requisicao r;
        const QList<QByteArray> linhas = bruto.left(bruto.indexOf("\r\n\r\n")).split('\n');
        const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
        r.metodo = primeira.value(0);
        const QByteArray alvo = primeira.value(1);
        const qsizetype interrogacao = alvo.indexOf('?');
        r.caminho = interrogacao < 0 ? alvo : alvo.left(interrogacao);
        r.consultaBruta = interrogacao < 0 ? QByteArray() : alvo.mid(interrogacao + 1);
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const QByteArray linha = linhas[i].trimmed();
            const qsizetype dois = linha.indexOf(':');
            // Lines without a colon or without a name are dropped. Only the first colon splits, so
            // a port in a Host value is kept.
            if (dois > 0)
                r.cabecalhos.append({linha.left(dois).trimmed().toLower(), linha.mid(dois + 1).trimmed()});
        }
        if (!r.consultaBruta.isEmpty())
            for (const QByteArray &par : r.consultaBruta.split('&')) {
                // Splitting comes before decoding, so an encoded "&" or "=" stays inside its
                // value. A "+" is not turned into a space.
                const qsizetype igual = par.indexOf('=');
                const QByteArray nome = igual < 0 ? par : par.left(igual);
                const QByteArray valor = igual < 0 ? QByteArray() : par.mid(igual + 1);
                r.consulta.append({QString::fromUtf8(QByteArray::fromPercentEncoding(nome)),
                                   QString::fromUtf8(QByteArray::fromPercentEncoding(valor))});
            }
        // The parsing used only local data, so the lock covers just the append.
        QMutexLocker trava(&m_mutex);
        m_requisicoes.append(r);
    }

    void responde(QTcpSocket *s)
    {
        switch (m_resposta) {
        case Resposta::Imediata:
            // The server does not close the socket itself: "Connection: close" leaves that to the
            // client, and m_abertas falls only on the disconnect.
            s->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            break;
        case Resposta::Erro:
            s->write("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\nConnection: close\r\n\r\nerro");
            break;
        // The client gets no answer and the connection stays open until the client gives up or
        // para() aborts it.
        case Resposta::Nunca:
            break;
        }
    }

    Resposta m_resposta;
    QTcpServer *m_tcp = nullptr;
    quint16 m_porta = 0;
    mutable QMutex m_mutex;
    QList<Requisicao> m_requisicoes;
    int m_abertas = 0;
    int m_recebidas = 0;
    QThread m_thread;
};

QString ColetorHttp::Requisicao::valor(const QString &nome) const
{
    // The first pair wins when a name is repeated. A missing name and an empty value both give an
    // empty text; tem() tells them apart.
    for (const auto &p : consulta)
        if (p.first == nome)
            return p.second;
    return {};
}

bool ColetorHttp::Requisicao::tem(const QString &nome) const
{
    for (const auto &p : consulta)
        if (p.first == nome)
            return true;
    return false;
}

QStringList ColetorHttp::Requisicao::nomes() const
{
    QStringList n;
    for (const auto &p : consulta)
        n << p.first;
    return n;
}

QByteArray ColetorHttp::Requisicao::cabecalho(const QByteArray &nome) const
{
    // The names were stored in lower case, so lowering the one asked for makes the search ignore
    // case.
    for (const auto &c : cabecalhos)
        if (c.first == nome.toLower())
            return c.second;
    return {};
}

ColetorHttp::ColetorHttp(Resposta resposta) : m_servidor(std::make_unique<Servidor>(resposta))
{
    m_servidor->m_thread.setObjectName(QStringLiteral("coletor"));
    m_servidor->moveToThread(&m_servidor->m_thread);
    m_servidor->m_thread.start();
    // Blocks until inicia() has run, so the port is known on return. The thread must already be
    // running, or this call would never come back.
    QMetaObject::invokeMethod(m_servidor.get(), [s = m_servidor.get()] { s->inicia(); }, Qt::BlockingQueuedConnection);
}

ColetorHttp::~ColetorHttp()
{
    // The sockets belong to the server's thread and have to be aborted there, while its event loop
    // still runs; quit() comes only after that.
    QMetaObject::invokeMethod(m_servidor.get(), [s = m_servidor.get()] { s->para(); }, Qt::BlockingQueuedConnection);
    m_servidor->m_thread.quit();
    m_servidor->m_thread.wait();
    // The sockets still waiting for deletion go with the server object, on this thread.
    qDeleteAll(m_servidor->findChildren<QObject *>(Qt::FindDirectChildrenOnly));
}

QString ColetorHttp::endereco() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(porta());
}

quint16 ColetorHttp::porta() const
{
    // Needs no lock: the port is written once, before the constructor returns.
    return m_servidor->m_porta;
}

QList<ColetorHttp::Requisicao> ColetorHttp::requisicoes() const
{
    QMutexLocker trava(&m_servidor->m_mutex);
    return m_servidor->m_requisicoes;
}

int ColetorHttp::conexoesAbertas() const
{
    QMutexLocker trava(&m_servidor->m_mutex);
    return m_servidor->m_abertas;
}

int ColetorHttp::conexoesRecebidas() const
{
    QMutexLocker trava(&m_servidor->m_mutex);
    return m_servidor->m_recebidas;
}

bool ColetorHttp::esperaRequisicoes(int n) const
{
    // qWaitFor() keeps handling events on the test's thread, so a client living there can go on
    // sending. More than n requests also count, and false means the time ran out.
    return QTest::qWaitFor([&] { return requisicoes().size() >= n; }, kLimiteEsperaMs);
}

bool ColetorHttp::esperaConexoesFechadas() const
{
    // Also true when no connection has been made yet, so a test should first wait for the request
    // it expects.
    return QTest::qWaitFor([&] { return conexoesAbertas() == 0; }, kLimiteEsperaMs);
}
