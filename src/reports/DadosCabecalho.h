#pragma once
// The entity row and the logo that every report heading shows: the pipelines "Cliente"
// and "Logotipo". In the desktop program they are the main data module's datasets, handed
// over by the dialog; on the command line there is no main data module, so the report
// module reads LOGO and the entity's CADCLI row (through the entity's rule) on its own
// connection.
#include "reports/FonteDataSet.h"
#include "reports/ModuloQuadro.h"

#include <QString>
#include <memory>

class DbConnection;
class MemDataSet;
class TClientDataSet;
class TFDQuery;
class DataSetProvider;

class DadosCabecalho {
public:
    explicit DadosCabecalho(DbConnection *conexao);
    ~DadosCabecalho();
    DadosCabecalho(const DadosCabecalho &) = delete;
    DadosCabecalho &operator=(const DadosCabecalho &) = delete;

    // The entity, and the main data module's datasets when there is one.
    void defineEntidade(const CabecalhoEntidade &entidade) { m_entidade = entidade; }

    // Opens both datasets (the handed-over ones only when closed; our own once, as a
    // command's run needs them).
    // Database errors propagate.
    void abre();

    const ReportDataSource &cliente() const { return m_fonteCliente; }
    const ReportDataSource &logotipo() const { return m_fonteLogo; }

    // The exercise year: the entity record's, else MEXER of the entity row.
    QString exercicio();
    // The entity (EMPRESA of the entity row) whose heading the report shows; empty when
    // the row has none.
    QString empresa();
    // The entity's name (CLNT1 of the entity row); empty when there is none.
    QString nomeEntidade();

private:
    struct Leitura;
    MemDataSet *abreProprio(std::unique_ptr<Leitura> &leitura, const QString &sql);

    DbConnection *m_conexao;
    CabecalhoEntidade m_entidade;
    std::unique_ptr<Leitura> m_cliente, m_logo;
    FonteDataSet m_fonteCliente, m_fonteLogo;
};
