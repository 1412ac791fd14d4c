/*
 * Creates and saves report layout rows kept in a client dataset, and converts their dates to and
 * from a count of days since 30 December 1899. NovaLinha appends a row with a provisional negative
 * key and leaves it unposted; Salva posts it, applies the pending changes in one transaction and
 * marks them accepted only after the commit.
 */
#include "reports/LinhasLayout.h"
#include "platform/db/transaction.h"

#include "data/TClientDataSet.h"
#include "diagnostics/tfrmappexception.h"
#include "platform/dataset/provider.h"
#include "platform/db/connection.h"
#include "platform/errors.h"

#include <QRandomGenerator>

namespace LinhasLayout {

namespace {
const QDateTime &Epoca()
{
    static const QDateTime epoca(QDate(1899, 12, 30), QTime(0, 0));
    return epoca;
}

// The transaction of one save: the program's guard (its own, rolled back when it goes
// unless confirmed).
class TransacaoSalvamento {
public:
    explicit TransacaoSalvamento(DbConnection &conexao) : m_guarda(conexao) {}
    void confirma() { m_guarda.commit(); }

private:
    TransactionGuard m_guarda;
};
} // namespace

// The fraction is the time of day: noon on 31 December 1899 gives 1.5.
double DataHora(const QDateTime &quando)
{
    return double(Epoca().msecsTo(QDateTime(quando.date(), quando.time()))) / 86400000.0;
}

QDateTime DeDataHora(double dias)
{
    // The cast truncates towards zero, so half a millisecond is added away from zero to round
    // instead.
    return Epoca().addMSecs(qint64(dias * 86400000.0 + (dias >= 0 ? 0.5 : -0.5)));
}

QString TextoDataHora(double dias)
{
    return DeDataHora(dias).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString SqlDoRelatorio(const QString &extra, const QString &filtroEntidade)
{
    // The fragments are appended as they come, so each must bring its own AND and spacing.
    return QStringLiteral("SELECT * FROM RB_RELATORIOS WHERE PASTA = 0 AND FORMULARIO =:FORM AND COMPONENTE =:REPORT ") + extra
        + filtroEntidade;
}

void NovaLinha(TClientDataSet &cds, int codigo, int db)
{
    const int linhas = cds.recordCount();
    cds.append();
    const qlonglong r = QRandomGenerator::global()->bounded(1000);
    // Always below zero: 5 rows and r = 37 give -43, and an empty dataset with r = 0 gives -1.
    cds.setValue(QStringLiteral("PK_RB_RELATORIOS"), -qlonglong(linhas) - r - 1);
    cds.setValue(QStringLiteral("CODIGO"), codigo);
    cds.setValue(QStringLiteral("PASTA"), 0);
    cds.setValue(QStringLiteral("TIPO"), 1);
    cds.setValue(QStringLiteral("MODIFICADO"), DataHora(QDateTime::currentDateTime()));
    if (db >= 0)
        cds.setValue(QStringLiteral("DB"), db);
}

bool Salva(TClientDataSet &cds, DataSetProvider &dsp, DbConnection &conexao, const std::function<void()> &antesDeAplicar)
{
    // An edit still open is posted first so that it is among the changes applied.
    if (cds.state() == MemDataSet::State::Edit || cds.state() == MemDataSet::State::Insert)
        cds.post();
    QStringList erros;
    dsp.setOnUpdateError([&erros](const MemChange &, const DatabaseError &e) {
        erros << e.message();
        return true;
    });
    QList<MemChange> feitas;
    int falhas = 0;
    {
        TransacaoSalvamento transacao(conexao);
        if (antesDeAplicar)
            antesDeAplicar();
        falhas = dsp.applyChanges(cds, -1, feitas);
        if (falhas == 0)
            transacao.confirma();
    }
    dsp.setOnUpdateError(nullptr);
    // Reported after the rollback, so a box never waits over an open transaction.
    for (const QString &erro : erros)
        TrataErroBanco(erro);
    if (falhas > 0)
        return false;
    // Reached only with no failures; after a failed save the rows are not accepted.
    for (const MemChange &feita : feitas)
        cds.acceptRow(feita.row);
    return true;
}

} // namespace LinhasLayout
