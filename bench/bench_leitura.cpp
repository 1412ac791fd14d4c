// Experiments on the journal read alone (in-process): what a fetch of the quadros' columns
// costs against narrower or grouped selects. Not run by ctest.
//     build/bench/bench_leitura BANCO
#include "platform/db/firebirdclient.h"
#include "platform/db/firebirdcursor.h"
#include "data/TFDConnection.h"
#include "quadros/DiarioAgregado.h"
#include "quadros/UClasseSaudeQuadro5.h"
#include "quadros/UClasseSaudeQuadro1.h"
#include "quadros/UClasseSaudeQuadro3.h"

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
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString banco = app.arguments().value(1);
    const QStringList pedidos = app.arguments().mid(2);
    FirebirdAttachment a(banco, UsuarioPadraoSuite, SenhaPadraoSuite, QStringLiteral("WIN1252"));
    auto mede = [&](const QString &nome, const QString &sql) {
        FirebirdTransaction t(a, FirebirdTransaction::Isolation::ReadOnlySnapshot);
        QElapsedTimer w;
        w.start();
        const double c0 = cpu();
        qint64 n = 0;
        FirebirdCursor c(a, t, sql);
        while (c.next())
            ++n;
        out << nome << ": " << n << " linhas, " << w.elapsed() / 1000.0 << " s, cpu " << cpu() - c0 << " s\n";
        out.flush();
    };
    const QString q3 = QStringLiteral("(P.BALCO STARTING WITH '5221' OR P.BALCO STARTING WITH '62213' OR P.BALCO STARTING WITH '8532')");
    const QString todas = QStringLiteral("P.DATAE, P.DEBIT, P.CREDI, P.BALCO, P.IE, P.FONGRUPO, P.VINGRUPO, P.VINCODIGO, P.CDFUNCAO, P.CDSUBFUNCAO, P.CDCATEC, P.FICHA_DES, P.PKEMP");
    const QString octetos = QStringLiteral("P.DATAE, P.DEBIT, P.CREDI, CAST(P.BALCO AS VARCHAR(20) CHARACTER SET OCTETS), P.IE, CAST(P.FONGRUPO AS VARCHAR(3) CHARACTER SET OCTETS), CAST(P.VINGRUPO AS VARCHAR(3) CHARACTER SET OCTETS), CAST(P.VINCODIGO AS VARCHAR(4) CHARACTER SET OCTETS), CAST(P.CDFUNCAO AS VARCHAR(2) CHARACTER SET OCTETS), CAST(P.CDSUBFUNCAO AS VARCHAR(3) CHARACTER SET OCTETS), CAST(P.CDCATEC AS VARCHAR(15) CHARACTER SET OCTETS), P.FICHA_DES, P.PKEMP");
    for (const QString &p : pedidos) {
        if (p == QLatin1String("scan"))
            mede(p, QStringLiteral("SELECT COUNT(*), SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE"));
        else if (p == QLatin1String("q3todas"))
            mede(p, QStringLiteral("SELECT ") + todas + QStringLiteral(" FROM CONDIA_TCE P WHERE P.DATAE + 0 <= '2024-12-31' AND ") + q3);
        else if (p == QLatin1String("q3todassemdata"))
            mede(p, QStringLiteral("SELECT ") + todas + QStringLiteral(" FROM CONDIA_TCE P WHERE ") + q3);
        else if (p == QLatin1String("q3uma"))
            mede(p, QStringLiteral("SELECT P.DEBIT FROM CONDIA_TCE P WHERE ") + q3);
        else if (p == QLatin1String("q3count"))
            mede(p, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE P WHERE ") + q3);
        else if (p == QLatin1String("q3grupo"))
            mede(p, QStringLiteral("SELECT P.BALCO, P.IE, P.FONGRUPO, P.VINGRUPO, P.VINCODIGO, P.CDFUNCAO, P.CDSUBFUNCAO, P.CDCATEC, P.FICHA_DES, P.PKEMP, SUM(P.DEBIT), SUM(P.CREDI), COUNT(P.DEBIT), COUNT(P.CREDI) FROM CONDIA_TCE P WHERE ") + q3 + QStringLiteral(" GROUP BY 1,2,3,4,5,6,7,8,9,10"));
        else if (p == QLatin1String("q3natural"))
            mede(p, QStringLiteral("SELECT ") + todas + QStringLiteral(" FROM CONDIA_TCE P WHERE ") + q3 + QStringLiteral(" PLAN (P NATURAL)"));
        else if (p == QLatin1String("q3meiaidx"))
            mede(p, QStringLiteral("SELECT ") + todas + QStringLiteral(" FROM CONDIA_TCE P WHERE ") + q3 + QStringLiteral(" AND P.PK_CONDIA_TCE < 500000"));
        else if (p == QLatin1String("q3meiapk"))
            mede(p, QStringLiteral("SELECT ") + todas + QStringLiteral(" FROM CONDIA_TCE P WHERE ") + q3 + QStringLiteral(" AND P.PK_CONDIA_TCE < 500000 PLAN (P INDEX (PK_CONDIA_TCE))"));
        else if (p.startsWith(QLatin1String("var"))) {
            // varCS-ISO-OV: charset of the attachment, isolation (s/r), override (0/1)
            const QStringList v = p.split(QLatin1Char('-'));
            FirebirdAttachment a2(banco, UsuarioPadraoSuite, SenhaPadraoSuite, v[1]);
            FirebirdTransaction t(a2, v[2] == QLatin1String("r") ? FirebirdTransaction::Isolation::ReadOnlyReadCommitted : FirebirdTransaction::Isolation::ReadOnlySnapshot);
            QElapsedTimer w;
            w.start();
            const double c0 = cpu();
            qint64 n = 0;
            FirebirdCursor c(a2, t, QStringLiteral("SELECT ") + (v.value(4) == QLatin1String("o") ? octetos : todas) + QStringLiteral(" FROM CONDIA_TCE P WHERE ") + q3);
            while (c.next())
                ++n;
            out << p << ": " << n << " linhas, " << w.elapsed() / 1000.0 << " s, cpu " << cpu() - c0 << " s\n";
            out.flush();
        }
        else if (p == QLatin1String("todaslinhas"))
            mede(p, QStringLiteral("SELECT P.DEBIT FROM CONDIA_TCE P"));
        else if (p.startsWith(QLatin1String("le"))) {
            DbConnection conexao;
            conexao.params().database = banco;
            conexao.params().user = UsuarioPadraoSuite;
            conexao.params().password = SenhaPadraoSuite;
            PedidoDiario pedido = p == QLatin1String("le5") ? TEnsinoQ5::Pedido() : p == QLatin1String("le3") ? TEnsinoQ3::Pedido() : TEnsinoQ1::Pedido();
            QElapsedTimer w;
            w.start();
            const double c0 = cpu();
            const auto d = DiarioAgregado::le(&conexao, {QDate(2024, 12, 31)}, pedido);
            out << p << ": " << d->receitas().size() << "+" << d->despesas().size() << " grupos, " << d->faixasLidas() << " faixas, " << w.elapsed() / 1000.0 << " s, cpu " << cpu() - c0 << " s\n";
            out.flush();
        }
    }
    return 0;
}
