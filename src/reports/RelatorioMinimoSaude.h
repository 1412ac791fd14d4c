#pragma once
// The printed one-page "Acompanhamento da Aplicação Mínima em Saúde": the entity's heading,
// the chart of the year with its estimate to December, the amounts still to apply by stage,
// the history of the exercises and the signatures. A working document: the program never
// publishes it to the transparency portal.
#include "reports/MinimoSaude.h"
#include "reports/ModuloQuadro.h"

#include <QByteArray>
#include <memory>

class DadosCabecalho;
class DbConnection;
class FonteDataSet;
class Report;
class TClientDataSet;

class RelatorioMinimoSaude {
public:
    // `grafico`: the picture of the chart (PNG bytes), drawn by whoever has the charts.
    // The heading and the signatures are read on `conexao` for `entidade` (its entity
    // number in a shared database; without one, the database's entity).
    RelatorioMinimoSaude(DbConnection *conexao, const MinimoSaude::Panorama &panorama, const QByteArray &grafico,
                         const CabecalhoEntidade &entidade = {});
    ~RelatorioMinimoSaude();
    RelatorioMinimoSaude(const RelatorioMinimoSaude &) = delete;
    RelatorioMinimoSaude &operator=(const RelatorioMinimoSaude &) = delete;

    Report &relatorio() { return *m_relatorio; }
    // Renders it into `arquivo` as PDF, whole or not at all (through the file door).
    void exportaPdf(const QString &arquivo);

private:
    std::unique_ptr<DadosCabecalho> m_cabecalho;
    std::unique_ptr<TClientDataSet> m_faltas, m_historico;
    std::unique_ptr<FonteDataSet> m_fonteFaltas, m_fonteHistorico;
    std::unique_ptr<Report> m_relatorio;
};
