#pragma once
// "Conferência do Diário": the postings that the quadros leave out or cannot name, by
// reason, for the period up to a date; a double-click on a reason lists its postings.
#include "data/TFDConnection.h"
#include "reports/ConferenciaDiario.h"

#include <QDialog>

class QDateEdit;
class QTableWidget;
class Tdm;

class JanelaConferencia : public QDialog {
    Q_OBJECT
public:
    JanelaConferencia(const AcessoBanco &acesso, QWidget *parent = nullptr);

    QDateEdit *dataFinal() const { return m_fim; }
    QTableWidget *tabela() const { return m_tabela; }
    const ConferenciaDiario::Resultado &resultado() const { return m_resultado; }

    // Counts the reasons up to the date shown.
    void confere();
    // The postings of the reason on `linha` of the table, in a window of their own.
    void mostraLancamentos(int linha);
    // Opens the window over the database of the main data module `dm` (may be null).
    static void Abre(QWidget *dono, const Tdm *dm);
    // Opens the window over a database, checked up to `fim` (a period's end).
    static void Abre(QWidget *dono, const AcessoBanco &acesso, const QDate &fim);

private:
    void salvaCsv();

    AcessoBanco m_acesso;
    QDateEdit *m_fim;
    QTableWidget *m_tabela;
    ConferenciaDiario::Resultado m_resultado;
};
