#pragma once
// "De onde vem este valor?": the journal postings that make up a value of a quadro, with
// their contributions and total, and their export as CSV or spreadsheet. Opened from the
// preview (a double-click on a value, or its context menu).
#include "reports/OrigemQuadro.h"

#include <QDialog>

class QLabel;
class QTableWidget;

class JanelaOrigem : public QDialog {
    Q_OBJECT
public:
    explicit JanelaOrigem(ResultadoOrigem resultado, QWidget *parent = nullptr);

    const ResultadoOrigem &resultado() const { return m_resultado; }
    QTableWidget *tabela() const { return m_tabela; }

    // Computes the cell (a waiting cursor meanwhile) and shows the window, or says why the
    // cell has no postings to show.
    static void Abre(const PedidoOrigem &pedido, QWidget *dono);

    void salvaCsv(const QString &arquivo) const;
    void salvaPlanilha(const QString &arquivo) const;

    // How many posting rows are filled at a time.
    static constexpr int kLinhasPorVez = 1000;

private:
    void exporta(bool planilha);
    void preencheLinhas(int de, int ate);
    void preencheDesde(int de);

    ResultadoOrigem m_resultado;
    QTableWidget *m_tabela;
};
