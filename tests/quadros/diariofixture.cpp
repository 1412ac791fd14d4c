/*
 * Writes postings and revenue names through banco and lends out a separate connection for reading
 * them back. Writing and reading take turns: lanca and receita close the lent connection before
 * they insert, and conexao opens it again on the next call.
 */
#include "diariofixture.h"

namespace {
// A null string becomes NULL, but an empty one becomes '', which is a different value in a query.
// Apostrophes inside are doubled so they do not end the literal.
QString texto(const QString &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    QString s = v;
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}
} // namespace

DiarioFixture::DiarioFixture() = default;

DiarioFixture::~DiarioFixture()
{
    fechaConexao();
}

void DiarioFixture::lanca(const Lancamento &l)
{
    fechaConexao();
    // The first arg call fills %1 to %9 and the second %10 to %14. A fichaDes or pkemp of 0 means
    // no link and is written as NULL, while ie goes in as a number even when it is 0.
    banco.executa(QStringLiteral("INSERT INTO CONDIA_TCE (DATAE, BALCO, DEBIT, CREDI, CODRE, IE, FONGRUPO, VINGRUPO, VINCODIGO, CDFUNCAO, "
                                 "CDSUBFUNCAO, CDCATEC, FICHA_DES, PKEMP) VALUES ('%1', %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14)")
                      .arg(l.data, texto(l.balco), QString::number(l.debito, 'f', 2), QString::number(l.credito, 'f', 2), texto(l.codre),
                           QString::number(l.ie), texto(l.fongrupo), texto(l.vingrupo), texto(l.vincodigo))
                      .arg(texto(l.cdfuncao), texto(l.cdsubfuncao), texto(l.cdcatec), l.fichaDes ? QString::number(l.fichaDes) : QStringLiteral("NULL"),
                           l.pkemp ? QString::number(l.pkemp) : QStringLiteral("NULL")));
}

void DiarioFixture::receita(const QString &codre, const QString &nome)
{
    fechaConexao();
    // A codre of 11125001 is stored with numeric code 111250010000, the form the revenue joins
    // build from a posting.
    banco.executa(QStringLiteral("INSERT INTO RECTAB (CODRE, CODRENUMERO, NOMRE) VALUES (%1, %2, %3)").arg(texto(codre), texto(codre + QStringLiteral("0000")), texto(nome)));
}

TFDConnection &DiarioFixture::conexao()
{
    // The object and its parameters are made once and survive fechaConexao, so a later change of
    // the environment variable has no effect on this fixture.
    if (!m_conexao) {
        m_conexao = std::make_unique<TFDConnection>();
        // With a test server named, the generators read through it (the fixture's own
        // writes stay embedded, with the connection closed).
        const QString servidor = qEnvironmentVariable("VELSARO_SERVIDOR_TESTE");
        m_conexao->params().database = servidor.isEmpty() ? banco.path() : servidor + QLatin1Char(':') + banco.path();
        m_conexao->params().user = BancoTeste::usuario();
        m_conexao->params().password = BancoTeste::senha();
    }
    m_conexao->open();
    return *m_conexao;
}

void DiarioFixture::fechaConexao()
{
    if (m_conexao)
        m_conexao->close();
}

bool DiarioFixture::acha(TClientDataSet &cds, const QString &campos, const QVariantList &valores)
{
    return cds.locate(campos, valores);
}

double DiarioFixture::valor(TClientDataSet &cds, const QString &campo)
{
    return cds.fieldByName(campo)->asFloat();
}
