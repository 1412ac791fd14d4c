/*
 * Supplies the entity's record and logo to report headings, from datasets already provided in
 * m_entidade or from queries of its own. abre() picks the source and points m_fonteCliente and
 * m_fonteLogo at it. The getters call it themselves when no dataset is set yet, and they return
 * empty text when the entity has no row.
 */
#include "reports/DadosCabecalho.h"

#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"
#include "platform/dataset/provider.h"

// The three parts are chained: the provider holds a pointer to the query, and the dataset is
// attached to the provider. Members are destroyed in reverse order, so the dataset goes before
// what it reads from.
struct DadosCabecalho::Leitura {
    TFDQuery query;
    DataSetProvider provider;
    TClientDataSet dados;
};

DadosCabecalho::DadosCabecalho(DbConnection *conexao) : m_conexao(conexao) {}

// Defined here because Leitura is complete only in this file, and unique_ptr needs the full type
// to delete it.
DadosCabecalho::~DadosCabecalho() = default;

MemDataSet *DadosCabecalho::abreProprio(std::unique_ptr<Leitura> &leitura, const QString &sql)
{
    // Read once: a module without the main data module serves one run of a command.
    if (leitura && leitura->dados.active())
        return &leitura->dados;
    // The chain is wired once, so a call after a failed open reuses it. The returned dataset
    // belongs to this object and must not outlive it.
    if (!leitura) {
        leitura = std::make_unique<Leitura>();
        leitura->query.setConnection(m_conexao);
        leitura->provider.setQuery(&leitura->query);
        leitura->provider.attach(leitura->dados);
        leitura->dados.defineNumeroDB(m_entidade.entidade.numeroDB);
    }
    leitura->dados.close();
    leitura->query.setSql(sql);
    leitura->dados.open();
    return &leitura->dados;
}

void DadosCabecalho::abre()
{
    // Both datasets must be provided; with only one of them, both readings are the object's own.
    if (m_entidade.cliente && m_entidade.logo) {
        for (TClientDataSet *cds : {m_entidade.cliente, m_entidade.logo})
            if (!cds->active())
                cds->open();
        m_fonteCliente.defineDataSet(m_entidade.cliente);
        m_fonteLogo.defineDataSet(m_entidade.logo);
        return;
    }
    // The entity's own row: in a shared database the table holds one per entity.
    m_fonteCliente.defineDataSet(abreProprio(m_cliente, m_entidade.entidade.sqlLinha()));
    m_fonteLogo.defineDataSet(abreProprio(m_logo, QStringLiteral("select * from LOGO")));
}

QString DadosCabecalho::exercicio()
{
    // A preset exercise wins over the table and is returned without trimming or opening anything.
    if (!m_entidade.entidade.exercicio.isEmpty())
        return m_entidade.entidade.exercicio;
    if (!m_fonteCliente.dataSet())
        abre();
    return m_fonteCliente.rowCount() > 0 ? m_fonteCliente.value(0, QStringLiteral("MEXER")).toString().trimmed() : QString();
}

QString DadosCabecalho::empresa()
{
    if (!m_entidade.entidade.empresa.isEmpty())
        return m_entidade.entidade.empresa;
    if (!m_fonteCliente.dataSet())
        abre();
    if (m_fonteCliente.rowCount() == 0)
        return QString();
    return m_fonteCliente.value(0, QStringLiteral("EMPRESA")).toString().trimmed();
}

QString DadosCabecalho::nomeEntidade()
{
    if (!m_fonteCliente.dataSet())
        abre();
    if (m_fonteCliente.rowCount() == 0)
        return QString();
    return m_fonteCliente.value(0, QStringLiteral("CLNT1")).toString().trimmed();
}
