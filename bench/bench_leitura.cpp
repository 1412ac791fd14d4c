// The journal read alone, in-process, against the engine's own work: CPU and wall time of
// one aggregate scan, of a fetch of Quadro 3's postings (all its columns, no grouping), of
// the same postings grouped by the engine (GROUP BY on the posting's columns), the same two
// for Quadro 1's postings (a few hundred groups: where grouping on the server could pay,
// through a server, by sending groups instead of postings), and of DiarioAgregado::le for
// the requests of Quadros 1, 3 and 5. BANCO may name a server ("127.0.0.1:/path"). Not run
// by ctest.
//     build/bench/bench_leitura BANCO [scan|linhas|grupo|linhas1|grupo1|le1|le3|le5|le1u|le3u|le5u|le1f|le3f|le5f|sql:SELECT ... ...]
// (a "u" at the end: the read in one range, on one attachment; an "f": in ranges, however
// small the journal; a "c" after "le": with a cancel token never asked, as the desktop reads)
#include "data/TFDConnection.h"
#include "platform/db/firebirdclient.h"
#include "platform/db/firebirdcursor.h"
#include "quadros/DiarioAgregado.h"
#include "quadros/UClasseSaudeQuadro1.h"
#include "quadros/UClasseSaudeQuadro3.h"
#include "quadros/UClasseSaudeQuadro5.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <sys/resource.h>

namespace {
double cpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

const QString kContasQ3 = QStringLiteral("(P.BALCO STARTING WITH '5221' OR P.BALCO STARTING WITH '62213' OR P.BALCO STARTING WITH '8532')");
const QString kColunasQ3 = QStringLiteral("P.BALCO, P.IE, P.FONGRUPO, P.VINGRUPO, P.VINCODIGO, P.CDFUNCAO, P.CDSUBFUNCAO, P.CDCATEC, P.FICHA_DES, P.PKEMP");
// Quadro 1's accounts and the columns its groups are made of (the date test as the read has it).
const QString kFiltroQ1 = QStringLiteral(
    "P.DATAE + 0 <= DATE '2024-12-31' AND (P.BALCO STARTING WITH '521' OR P.BALCO STARTING WITH '6212' OR P.BALCO STARTING WITH '6213')");
const QString kColunasQ1 = QStringLiteral("P.BALCO, P.IE, P.CODRE");
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString banco = app.arguments().value(1);
    QStringList pedidos = app.arguments().mid(2);
    if (pedidos.isEmpty())
        pedidos = {QStringLiteral("scan"), QStringLiteral("linhas"), QStringLiteral("grupo"), QStringLiteral("le1"), QStringLiteral("le3"),
                   QStringLiteral("le5")};
    DbConnection conexao;
    conexao.params().database = banco;
    conexao.params().user = UsuarioPadraoSuite;
    conexao.params().password = SenhaPadraoSuite;
    if (qEnvironmentVariableIsSet("VELSARO_BENCH_CHARSET"))   // the attachment's character set (default UTF8)
        conexao.params().charset = qEnvironmentVariable("VELSARO_BENCH_CHARSET");
    FirebirdAttachment &a = conexao.attachment();

    for (const QString &p : pedidos) {
        QString sql;
        if (p == QLatin1String("scan"))
            sql = QStringLiteral("SELECT COUNT(*), SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE");
        else if (p == QLatin1String("linhas"))
            sql = QStringLiteral("SELECT P.DEBIT, P.CREDI, ") + kColunasQ3 + QStringLiteral(" FROM CONDIA_TCE P WHERE ") + kContasQ3;
        else if (p == QLatin1String("grupo"))
            sql = QStringLiteral("SELECT ") + kColunasQ3 + QStringLiteral(", SUM(P.DEBIT), SUM(P.CREDI), COUNT(P.DEBIT), COUNT(P.CREDI) FROM CONDIA_TCE P WHERE ")
                + kContasQ3 + QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10");
        else if (p == QLatin1String("linhas1"))
            sql = QStringLiteral("SELECT P.DEBIT, P.CREDI, ") + kColunasQ1 + QStringLiteral(" FROM CONDIA_TCE P WHERE ") + kFiltroQ1;
        else if (p == QLatin1String("grupo1"))
            sql = QStringLiteral("SELECT ") + kColunasQ1 + QStringLiteral(", SUM(P.DEBIT), SUM(P.CREDI), COUNT(P.DEBIT), COUNT(P.CREDI) FROM CONDIA_TCE P WHERE ")
                + kFiltroQ1 + QStringLiteral(" GROUP BY 1, 2, 3");
        else if (p.startsWith(QLatin1String("sql:")))   // any statement, e.g. a variant of the read's
            sql = p.mid(4);
        QElapsedTimer w;
        w.start();
        const double c0 = cpu();
        if (!sql.isEmpty()) {
            FirebirdTransaction t(a, FirebirdTransaction::Isolation::ReadOnlyReadCommitted);
            qint64 n = 0;
            FirebirdCursor c(a, t, sql);
            while (c.next())
                ++n;
            out << p << ": " << n << " linhas";
        } else if (p.startsWith(QLatin1String("le"))) {
            PedidoDiario pedido =
                p.startsWith(QLatin1String("le5")) ? TEnsinoQ5::Pedido() : p.startsWith(QLatin1String("le3")) ? TEnsinoQ3::Pedido() : TEnsinoQ1::Pedido();
            if (p.endsWith(QLatin1Char('u')))   // "le3u": in one range
                pedido.faixaMinima = 0;
            else if (p.endsWith(QLatin1Char('f')))   // "le3f": in ranges whatever the journal's size
                pedido.faixaMinima = 1;
            CancelamentoGeracao nuncaPedido;
            if (p.size() > 3 && p.at(3) == QLatin1Char('c'))   // "le3c": with a cancel token
                pedido.cancelamento = &nuncaPedido;
            const auto d = DiarioAgregado::le(&conexao, {QDate(2024, 12, 31)}, pedido);
            out << p << ": " << d->receitas().size() + d->despesas().size() << " grupos, " << d->faixasLidas() << " faixas";
        } else {
            continue;
        }
        out << ", " << w.elapsed() / 1000.0 << " s, cpu " << cpu() - c0 << " s\n";
        out.flush();
    }
    return 0;
}
