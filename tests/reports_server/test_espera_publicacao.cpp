// A publication that meets a row another session holds waits, in all its attempts, no
// longer than the connection's limit: each attempt's transaction is given what is left of
// it, as the server itself reports the waiting transaction. Through the server, whose
// waits may end before their limit.
#include "support/bancoteste.h"

#include "data/TFDConnection.h"
#include "diagnostics/caixamensagem.h"
#include "platform/db/query.h"
#include "reports/PublicacaoWeb.h"
#include "support/temppasta.h"
#include "support/trocatemporaria.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
const QString kPeriodo = QStringLiteral("1 - Janeiro - Fevereiro - Março - Abril");

std::unique_ptr<TFDConnection> conexao(BancoTeste &banco, int esperaBloqueio = 0)
{
    return std::make_unique<TFDConnection>(AcessoBanco{qEnvironmentVariable("VELSARO_SERVIDOR_TESTE") + QLatin1Char(':') + banco.path(),
                                                       BancoTeste::usuario(), BancoTeste::senha(), esperaBloqueio});
}

bool publica(DbConnection &conexao, const QString &pdf)
{
    ContextoPublicacao c;
    c.conexao = &conexao;
    c.entidade.exercicio = QStringLiteral("2024");
    c.entidade.empresa = QStringLiteral("1");
    c.vPublicaPortal = true;
    return PublicacaoWeb(c).PublicaRelatorioWeb(QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("PRESTACAO"), QStringLiteral("RELPRESTACAO"),
                                                QStringLiteral("QUADRO 1_SAÚDE"), QStringLiteral("QUADRO 1"), kPeriodo, pdf, nullptr, QString());
}
} // namespace

TEST(EsperaDaPublicacao, TentativasDividemOLimiteDaEspera)
{
    if (qEnvironmentVariable("VELSARO_SERVIDOR_TESTE").isEmpty())
        GTEST_SKIP() << "sem servidor Firebird de teste (VELSARO_SERVIDOR_TESTE)";
    BancoTeste banco;
    TempPasta pasta;
    const QString pdf = pasta.file(QStringLiteral("q.pdf"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n%%EOF\n");
    }
    QStringList caixas;
    const TrocaTemporaria troca(&CaixaMensagem::trocaApresentador, [&caixas](const CaixaMensagem::Pedido &p) {
        caixas << p.texto;
        return CaixaMensagem::Ok;
    });
    {
        auto primeira = conexao(banco);
        ASSERT_TRUE(publica(*primeira, pdf)) << caixas.join(QLatin1Char('\n')).toStdString();
    }
    // Another session changes the row and does not commit.
    auto outra = conexao(banco);
    outra->startTransaction();
    ASSERT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM TAB_TRANSP_WEB")).toInt(), 1);
    outra->execute(QStringLiteral("UPDATE TAB_TRANSP_WEB SET RELATORIO = 'EM EDIÇÃO'"));
    const qlonglong transacaoDaOutra = [&outra] {
        DbQuery q(outra.get());
        q.setSql(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"));
        q.open();
        return q.value(0).toLongLong();
    }();

    // A new PDF for the same key: the publication must write the held row.
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("%PDF-1.4\n% outra versão\n%%EOF\n");
    }
    constexpr int kLimite = 5;
    auto minha = conexao(banco, kLimite);
    minha->open();
    std::atomic<bool> terminou {false};
    bool publicou = true;
    std::thread publicacao([&] {
        publicou = publica(*minha, pdf);
        terminou = true;
    });
    // The lock timeout of every transaction of the publication that waits on the row, as the
    // engine reports it.
    struct Tentativa {
        int espera = 0;
        QDateTime inicio;   // when the attempt's transaction began, by the server's clock
    };
    QMap<qlonglong, Tentativa> esperas;
    auto monitor = conexao(banco);
    while (!terminou) {
        DbQuery q(monitor.get());
        q.setSql(QStringLiteral("SELECT T.MON$TRANSACTION_ID, T.MON$LOCK_TIMEOUT, T.MON$TIMESTAMP FROM MON$STATEMENTS S JOIN MON$TRANSACTIONS T "
                                "ON T.MON$TRANSACTION_ID = S.MON$TRANSACTION_ID WHERE S.MON$STATE = 1 AND "
                                "S.MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND S.MON$SQL_TEXT CONTAINING 'TAB_TRANSP_WEB' "
                                "AND T.MON$TRANSACTION_ID <> :OUTRA"));
        q.setParam(QStringLiteral("OUTRA"), transacaoDaOutra);
        q.open();
        for (; !q.eof(); q.next())
            esperas.insert(q.value(0).toLongLong(), Tentativa{q.value(1).toInt(), q.value(2).toDateTime()});
        q.close();
        QThread::msleep(50);
    }
    publicacao.join();
    outra->rollback();

    EXPECT_FALSE(publicou);
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_TRUE(caixas.constFirst().contains(QStringLiteral("desistiu após %1 segundo(s)").arg(kLimite))) << caixas.constFirst().toStdString();
    ASSERT_FALSE(esperas.isEmpty());
    int anterior = kLimite + 1;
    const QDateTime primeira = esperas.first().inicio;
    for (const Tentativa &t : std::as_const(esperas)) {
        // Each attempt is given what is left, never more, and never a wait without limit:
        // its wait ends within the limit counted from the first attempt (the second allows
        // for the moments between reckoning what is left and the transaction's start).
        EXPECT_GT(t.espera, 0);
        EXPECT_LT(t.espera, anterior);
        anterior = t.espera;
        ASSERT_TRUE(t.inicio.isValid());
        EXPECT_LE(primeira.msecsTo(t.inicio) + qint64(t.espera) * 1000, qint64(kLimite + 1) * 1000)
            << "tentativa iniciada " << primeira.msecsTo(t.inicio) << " ms depois da primeira, com espera de " << t.espera << " s";
    }
    EXPECT_EQ(esperas.first().espera, kLimite);
    EXPECT_EQ(minha->params().lockTimeoutSeconds, kLimite);
}

// Another session that holds the publications' own lock and never lets go: the server words
// each wait that ran out as a turn that ended, and the publication still gives up at its
// limit instead of waiting for that session without end.
TEST(EsperaDaPublicacao, TravaPresaPorOutraSessaoDesisteNoLimite)
{
    if (qEnvironmentVariable("VELSARO_SERVIDOR_TESTE").isEmpty())
        GTEST_SKIP() << "sem servidor Firebird de teste (VELSARO_SERVIDOR_TESTE)";
    BancoTeste banco;
    TempPasta pasta;
    const QString pdf = pasta.file(QStringLiteral("q.pdf"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n%%EOF\n");
    }
    QStringList caixas;
    const TrocaTemporaria troca(&CaixaMensagem::trocaApresentador, [&caixas](const CaixaMensagem::Pedido &p) {
        caixas << p.texto;
        return CaixaMensagem::Ok;
    });
    {
        auto primeira = conexao(banco);
        ASSERT_TRUE(publica(*primeira, pdf)) << caixas.join(QLatin1Char('\n')).toStdString();
    }
    auto outra = conexao(banco);
    outra->startTransaction();
    {
        DbQuery q(outra.get());
        q.setSql(QStringLiteral("SELECT ID FROM %1 WITH LOCK").arg(PublicacaoWeb::NomeTabelaTrava()));
        q.open();
        ASSERT_FALSE(q.eof());
        q.close();
    }
    auto minha = conexao(banco, 2);
    minha->open();
    std::atomic<bool> terminou {false};
    bool publicou = true;
    std::thread publicacao([&] {
        publicou = publica(*minha, pdf);
        terminou = true;
    });
    // The other session lets go only once the publication is over, or, if it never gives up,
    // long after its limit, so that a publication that waited it out is seen, not hung.
    for (int i = 0; i < 1200 && !terminou; ++i)
        QThread::msleep(50);
    outra->rollback();
    publicacao.join();

    EXPECT_FALSE(publicou);
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_TRUE(caixas.constFirst().contains(QStringLiteral("desistiu após 2 segundo(s)"))) << caixas.constFirst().toStdString();
}
