#pragma once
// "De onde vem este valor?": the journal postings that make up a value of a quadro, with
// their contributions and total, and their export as CSV or spreadsheet. Opened from the
// preview (a double-click on a value, or its context menu).
#include "reports/OrigemQuadro.h"

#include <QDialog>

class QLabel;
class QTableView;

class JanelaOrigem : public QDialog {
    Q_OBJECT
public:
    explicit JanelaOrigem(ResultadoOrigem resultado, QWidget *parent = nullptr);

    const ResultadoOrigem &resultado() const { return m_resultado; }
    QTableView *tabela() const { return m_tabela; }

    // Computes the cell (a waiting cursor meanwhile) and shows the window, or says why the
    // cell has no postings to show.
    static void Abre(const PedidoOrigem &pedido, QWidget *dono);

    void salvaCsv(const QString &arquivo) const;
    void salvaPlanilha(const QString &arquivo) const;

private:
    void exporta(bool planilha);

    ResultadoOrigem m_resultado;
    QTableView *m_tabela;
};
