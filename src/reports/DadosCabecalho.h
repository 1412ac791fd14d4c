#pragma once
// The entity row and the logo that every report heading shows: the pipelines "Cliente"
// and "Logotipo". In the desktop program they are the main data module's datasets; on
// the command line there is no main data module, so the report module reads CADCLI and
// LOGO on its own connection.
#include "FonteDataSet.h"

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

    // Opens both datasets (the main data module's only when closed; our own afresh).
    // Database errors propagate.
    void abre();

    const ReportDataSource &cliente() const { return m_fonteCliente; }
    const ReportDataSource &logotipo() const { return m_fonteLogo; }

    // The exercise year: the entity record's, else MEXER of the entity row.
    QString exercicio();

private:
    struct Leitura;
    MemDataSet *abreProprio(std::unique_ptr<Leitura> &leitura, const QString &sql);

    DbConnection *m_conexao;
    std::unique_ptr<Leitura> m_cliente, m_logo;
    FonteDataSet m_fonteCliente, m_fonteLogo;
};
