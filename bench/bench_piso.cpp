// The floor of a read: a bare client that sends the statements the program's journal read
// sends for a quadro (or for the journal check) and throws every row away, on as many
// attachments as the program's read would use (one per processor of the process's
// affinity: two to four through a server, two or three embedded; LEITORES to choose), each taking
// the next key span free (four per reader; two readers: eight spans embedded, two halves
// through a server), after the commitments (DESPES) in one part per reader. No grouping,
// no texts kept: what is left of a quadro's time is the engine's and the wire's. Timed
// whole by bench_gerar. Not run by ctest.
//
//     build/bench/bench_piso BANCO {1|2|3|5|confere} [LEITORES]
//
// BANCO may name a server ("127.0.0.1:/path").
#include "data/TFDConnection.h"
#include "platform/db/firebirdclient.h"
#include "platform/db/firebirdcursor.h"
#include "quadros/DiarioAgregado.h"
#include "quadros/UClasseSaudeQuadro1.h"
#include "quadros/UClasseSaudeQuadro2.h"
#include "quadros/UClasseSaudeQuadro3.h"
#include "quadros/UClasseSaudeQuadro5.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <sched.h>
#include <thread>
#include <vector>

namespace {
struct Peca {
    QString sql;
    QVariantList parametros;
};

QString contas(const QList<QByteArray> &prefixos, QVariantList &parametros)
{
    QStringList t;
    for (const QByteArray &p : prefixos) {
        t << QStringLiteral("P.BALCO STARTING WITH ?");
        parametros << QString::fromLatin1(p);
    }
    return QStringLiteral("(") + t.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// The read's statements for a request, as its readers send them (character set NONE, no casts).
std::vector<Peca> consultas(const PedidoDiario &pedido, bool conferencia)
{
    std::vector<Peca> c;
    const QDate fim(2024, 12, 31);
    if (conferencia) {
        Peca p;
        p.parametros << QDate(2024, 1, 1) << fim << fim;
        const QList<QByteArray> todas = TEnsinoQ1::Pedido().juntando(TEnsinoQ2::Pedido()).juntando(TEnsinoQ3::Pedido()).contasReceita
            + TEnsinoQ3::Pedido().contasDespesa;
        QVariantList prefixos;
        const QString cont = contas(todas, prefixos);
        p.parametros += prefixos;
        p.sql = QStringLiteral("SELECT P.DATAE, P.DEBIT, P.CREDI, P.BALCO, P.IE, P.CODRE, P.FICHA_DES, P.PKEMP, P.CDFUNCAO, P.CDSUBFUNCAO "
                               "FROM CONDIA_TCE P WHERE (P.DATAE IS NULL OR P.DATAE < ? OR P.DATAE > ? OR (P.DATAE <= ? AND (P.IE IS NULL OR "
                               "P.DEBIT IS NULL OR P.CREDI IS NULL OR P.FICHA_DES IS NOT NULL OR P.PKEMP IS NOT NULL OR ")
            + cont + QStringLiteral(")))");
        c.push_back(p);
        return c;
    }
    if (!pedido.contasReceita.isEmpty()) {
        Peca p;
        p.parametros << fim;
        const QString v = pedido.vinculosReceita ? QStringLiteral(", P.FONGRUPO, P.VINGRUPO, P.VINCODIGO") : QString();
        const QString cont = contas(pedido.contasReceita, p.parametros);
        p.sql = QStringLiteral("SELECT P.DEBIT, P.CREDI, P.BALCO, P.IE, P.CODRE") + v + QStringLiteral(" FROM CONDIA_TCE P WHERE P.DATAE + 0 <= ? AND ") + cont;
        c.push_back(p);
    }
    if (!pedido.contasDespesa.isEmpty()) {
        Peca p;
        p.parametros << fim;
        const QString cont = contas(pedido.contasDespesa, p.parametros);
        p.sql = QStringLiteral("SELECT P.DEBIT, P.CREDI, P.BALCO, P.IE, P.FONGRUPO, P.VINGRUPO, P.VINCODIGO, P.CDFUNCAO, P.CDSUBFUNCAO, P.CDCATEC, "
                               "P.FICHA_DES, P.PKEMP FROM CONDIA_TCE P WHERE P.DATAE + 0 <= ? AND ")
            + cont;
        c.insert(c.begin(), p);   // the heavier first, as the read takes them
    }
    return c;
}

// The lowest and the highest key through the key's index (MAX would read every key): the
// first key on or after a value, by steps that double and then halve.
std::optional<std::pair<qint64, qint64>> extremas(FirebirdAttachment &a, FirebirdTransaction &t, const QString &tabela, const QString &coluna)
{
    auto primeiraDesde = [&](qint64 desde) -> std::optional<qint64> {
        FirebirdCursor c(a, t, QStringLiteral("SELECT FIRST 1 %2 FROM %1 WHERE %2 >= ? ORDER BY %2").arg(tabela, coluna), {QVariant(desde)});
        if (!c.next())
            return std::nullopt;
        return c.integer(0);
    };
    const auto menor = primeiraDesde(std::numeric_limits<qint64>::min());
    if (!menor)
        return std::nullopt;
    qint64 maior = *menor, passo = 1, acima = std::numeric_limits<qint64>::max();
    for (;;) {
        if (maior > std::numeric_limits<qint64>::max() - passo)
            break;
        const auto achada = primeiraDesde(maior + passo);
        if (!achada) {
            acima = maior + passo - 1;
            break;
        }
        maior = *achada;
        if (passo < (qint64(1) << 62))
            passo *= 2;
    }
    while (maior < acima) {
        const qint64 meio = maior + (acima - maior + 1) / 2;
        if (const auto achada = primeiraDesde(meio))
            maior = *achada;
        else
            acima = meio - 1;
    }
    return std::make_pair(*menor, maior);
}

std::vector<qint64> cortes(qint64 menor, qint64 maior, int n)
{
    std::vector<qint64> r;
    const quint64 largura = quint64(maior) - quint64(menor) + 1;
    for (int i = 1; i < n; ++i) {
        const qint64 c = menor + qint64(largura * quint64(i) / quint64(n));
        if (r.empty() || c > r.back())
            r.push_back(c);
    }
    return r;
}

QString faixa(const std::vector<qint64> &k, size_t i, const QString &coluna, QVariantList &parametros)
{
    QStringList t;
    if (i > 0) {
        t << coluna + QStringLiteral(" >= ?");
        parametros << QVariant(k[i - 1]);
    }
    if (i < k.size()) {
        t << coluna + QStringLiteral(" < ?");
        parametros << QVariant(k[i]);
    }
    return t.join(QStringLiteral(" AND "));
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString banco = app.arguments().value(1);
    const QString quadro = app.arguments().value(2);
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int processadores = sched_getaffinity(0, sizeof(cpus), &cpus) == 0 ? CPU_COUNT(&cpus) : 2;
    const bool porServidor = banco.contains(QLatin1Char(':'));
    const int leitores = app.arguments().size() > 3 ? std::max(1, app.arguments().value(3).toInt()) : std::clamp(processadores, 2, porServidor ? 4 : 3);

    PedidoDiario pedido = quadro == QLatin1String("1")   ? TEnsinoQ1::Pedido()
                          : quadro == QLatin1String("2") ? TEnsinoQ2::Pedido()
                          : quadro == QLatin1String("3") ? TEnsinoQ3::Pedido()
                                                         : TEnsinoQ5::Pedido();
    const bool conferencia = quadro == QLatin1String("confere");
    const bool despesas = conferencia || !pedido.contasDespesa.isEmpty();
    const std::vector<Peca> base = consultas(pedido, conferencia);

    ConnectionParams p;
    p.database = banco;
    p.user = UsuarioPadraoSuite;
    p.password = SenhaPadraoSuite;
    std::vector<qint64> k, ke;
    // Kept open to the end, as the program's own connection is: embedded, the last
    // attachment to go closes the database and its page cache.
    FirebirdAttachment primeira(p.database, p.user, p.password, QStringLiteral("NONE"), p.role);
    {
        FirebirdAttachment &a = primeira;
        FirebirdTransaction t(a, FirebirdTransaction::Isolation::ReadOnlyReadCommitted);
        const int faixas = leitores > 2 ? leitores * 4 : porServidor ? 2 : 8;
        if (const auto e = extremas(a, t, QStringLiteral("CONDIA_TCE"), QStringLiteral("PK_CONDIA_TCE")))
            k = cortes(e->first, e->second, faixas);
        if (despesas)
            if (const auto e = extremas(a, t, QStringLiteral("DESPES"), QStringLiteral("PKEMP")))
                ke = cortes(e->first, e->second, leitores);
    }
    std::vector<Peca> pecas;
    for (const Peca &b : base)
        for (size_t i = 0; i <= k.size(); ++i) {
            Peca p2 = b;
            const QString f = faixa(k, i, QStringLiteral("P.PK_CONDIA_TCE"), p2.parametros);
            if (!f.isEmpty())
                p2.sql += QStringLiteral(" AND ") + f;
            pecas.push_back(p2);
        }
    std::atomic<size_t> proxima{0};
    std::atomic<qint64> linhas{0};
    auto trabalha = [&](int r) {
        FirebirdAttachment a(p.database, p.user, p.password, QStringLiteral("NONE"), p.role);
        FirebirdTransaction t(a, FirebirdTransaction::Isolation::ReadOnlyReadCommitted);
        qint64 n = 0;
        if (despesas && size_t(r) <= ke.size()) {
            QVariantList par;
            const QString f = faixa(ke, size_t(r), QStringLiteral("PKEMP"), par);
            FirebirdCursor c(a, t, QStringLiteral("SELECT PKEMP, CFPRO_ANT, CATEC, CATEC_ANT, MODALIDADE FROM DESPES") + (f.isEmpty() ? QString() : QStringLiteral(" WHERE ") + f), par);
            while (c.next())
                ++n;
        }
        for (size_t i; (i = proxima.fetch_add(1)) < pecas.size();) {
            FirebirdCursor c(a, t, pecas[i].sql, pecas[i].parametros);
            while (c.next())
                ++n;
        }
        linhas += n;
        t.commit();
    };
    std::vector<std::thread> threads;
    for (int r = 1; r < leitores; ++r)
        threads.emplace_back(trabalha, r);
    trabalha(0);
    for (std::thread &t : threads)
        t.join();
    out << linhas.load() << " linhas, " << leitores << " leitores, " << pecas.size() << " peças\n";
    return 0;
}
