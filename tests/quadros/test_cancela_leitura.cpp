// A read of the journal cancelled from another thread while its readers fetch rows ends
// with Abort and leaves nothing open on the database: no reader's attachment, no
// transaction; the caller's connection reads again as before.
#include "diariofixture.h"

#include "platform/db/firebirdclient.h"
#include "platform/errors.h"
#include "quadros/DiarioAgregado.h"
#include "quadros/ProgressoGeracao.h"

#include <atomic>
#include <exception>
#include <gtest/gtest.h>
#include <thread>

namespace {
constexpr int kLancamentos = 100000;

// Every posting is fetched by the check, whatever its account.
PedidoDiario pedidoConferencia()
{
    PedidoDiario p;
    PedidoConferencia c;
    c.exercicio = 2024;
    c.fim = QDate(2024, 12, 31);
    p.conferencia = c;
    p.faixaMinima = 1;
    p.leitores = 4;
    return p;
}

qint64 conta(FirebirdAttachment &olho, const QString &sql)
{
    return olho.selectValue(sql).toLongLong();
}

TEST(CancelaLeitura, CanceladaEmOutraLinhaTerminaComAbortESemAnexos)
{
    DiarioFixture f;
    f.banco.executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                                   "WHILE (I <= %1) DO BEGIN "
                                   "INSERT INTO CONDIA_TCE (PK_CONDIA_TCE, DATAE, BALCO, IE, DEBIT, CREDI) "
                                   "VALUES (:I, DATE '2024-01-01' + MOD(:I, 365), '621200000', 1, 1.25, 0); "
                                   "I = I + 1; END END")
                        .arg(kLancamentos));
    TFDConnection &conexao = f.conexao();
    FirebirdAttachment olho(conexao.params().database, BancoTeste::usuario(), BancoTeste::senha());
    const QString outrosAnexos = QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 "
                                                "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
    ASSERT_EQ(conta(olho, outrosAnexos), 1);   // the caller's connection

    CancelamentoGeracao cancelamento;
    PedidoDiario pedido = pedidoConferencia();
    pedido.cancelamento = &cancelamento;
    std::atomic<bool> terminou{false};
    bool abortou = false;
    std::exception_ptr outroErro;
    std::thread leitura([&] {
        try {
            DiarioAgregado::le(&conexao, {QDate(2024, 12, 31)}, pedido);
        } catch (const Abort &) {
            abortou = true;
        } catch (...) {
            outroErro = std::current_exception();
        }
        terminou.store(true);
    });
    // Asked once a reader of its own attachment is fetching the journal.
    const QString lendo = QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS S JOIN MON$ATTACHMENTS A ON A.MON$ATTACHMENT_ID = S.MON$ATTACHMENT_ID "
                                         "WHERE S.MON$STATE <> 0 AND A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                         "AND S.MON$SQL_TEXT CONTAINING 'CONDIA_TCE' AND S.MON$SQL_TEXT CONTAINING 'PK_CONDIA_TCE >='");
    while (!terminou.load() && conta(olho, lendo) == 0)
        std::this_thread::yield();
    cancelamento.pede();
    leitura.join();
    if (outroErro)
        std::rethrow_exception(outroErro);
    EXPECT_TRUE(abortou) << "a leitura terminou sem ver o cancelamento";

    EXPECT_EQ(conta(olho, outrosAnexos), 1);
    EXPECT_EQ(conta(olho, QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION")), 0);

    // Not asked, the same read on the same connection goes to its end.
    cancelamento.limpa();
    const auto lido = DiarioAgregado::le(&conexao, {QDate(2024, 12, 31)}, pedido);
    EXPECT_GT(lido->faixasLidas(), 1);
    EXPECT_EQ(conta(olho, outrosAnexos), 1);
}

// Asked before it starts, the read opens no statement and ends with Abort.
TEST(CancelaLeitura, JaPedidaNaoLeNada)
{
    DiarioFixture f;
    TFDConnection &conexao = f.conexao();
    CancelamentoGeracao cancelamento;
    cancelamento.pede();
    PedidoDiario pedido = pedidoConferencia();
    pedido.cancelamento = &cancelamento;
    EXPECT_THROW(DiarioAgregado::le(&conexao, {QDate(2024, 12, 31)}, pedido), Abort);
    FirebirdAttachment olho(conexao.params().database, BancoTeste::usuario(), BancoTeste::senha());
    EXPECT_EQ(olho.selectValue(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 "
                                              "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"))
                  .toLongLong(),
              1);
}
} // namespace
