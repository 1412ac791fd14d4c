#pragma once
// The window "Acompanhamento da Aplicação em Saúde": the year's follow-up chart above a
// table of the same figures, month end by month end, computed by the Quadro 5 generators
// on a connection and a thread of their own while the window stays responsive.
#include "data/TForm.h"
#include "shell/CalculoEmFundo.h"
#include "reports/AcompanhamentoSaude.h"

#include "data/Entidade.h"

#include <functional>
#include <optional>

class QChartView;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QTabWidget;
class TAbaProjecaoHistorico;
class TFDConnection;
class Tdm;

class TFrmAcompanhamento : public TForm {
    Q_OBJECT
public:
    // `acesso`: where the shared connection goes (the year's database).
    explicit TFrmAcompanhamento(const AcessoBanco &acesso, QWidget *parent = nullptr);
    ~TFrmAcompanhamento() override;

    QRadioButton *rbUnidade1;
    QRadioButton *rbUnidade1000;
    QPushButton *BtnSalvarGrafico;
    QPushButton *BtnSalvarPlanilha;
    QPushButton *BtnFechar;
    QProgressBar *ProgressBar1;
    QLabel *lblSituacao;
    QLabel *lblSemLancamentos;
    QChartView *Grafico;          // the percentages against the minimum (the first tab)
    QChartView *GraficoValores;   // the amounts
    QTabWidget *Abas;
    QTableWidget *Tabela;
    TAbaProjecaoHistorico *AbaProjecao;   // "Projeção e histórico", computed beside the months

    // Starts computing the year in the unit chosen (a running computation is cancelled
    // first). The window shows progress and stays usable meanwhile.
    void Calcula();
    bool calculando() const { return m_calculo.ativo(); }
    const AcompanhamentoSaude::Resultado &resultado() const { return m_resultado; }

    // Saves the chart (PNG, or PDF by the suffix) / the table (XLSX); a failure is shown.
    void SalvaGrafico(const QString &arquivo);
    void SalvaPlanilha(const QString &arquivo);

    // Asks for a file name to save (empty: cancelled). Replaceable for tests.
    using EscolhaArquivo = std::function<QString(QWidget *dono, const QString &filtros, QString *filtroEscolhido)>;
    static EscolhaArquivo DefineEscolhaArquivo(EscolhaArquivo escolha);

    // The file name the save dialogs propose: the follow-up, its months, the unit and the
    // entity.
    static QString NomeArquivoProposto(const AcompanhamentoSaude::Resultado &resultado, int divisor, const QString &entidade);
    // Whether the charts are greyed while a new unit is computed.
    bool acinzentado() const;

    // The program's entity, for the spreadsheet heading and the proposed file names; a
    // window given none reads the entity's row itself and proposes names without it.
    void defineEntidade(const Entidade &entidade);

    // Opens the window modally over `dono` on the year's database of the shared connection
    // of `dm` (the main data module, which also gives the entity; may be null).
    static void Abre(QWidget *dono, const Tdm *dm);

    // Closing (Fechar, Esc, the title bar) stops a running computation first.
    void done(int resultado) override;

Q_SIGNALS:
    // Emitted when a computation ends, whatever its outcome.
    void calculoConcluido();

private:
    // The entity and exercise that the spreadsheet's heading and the chart's line name.
    PlanilhaQuadro::Cabecalho cabecalhoDaEntidade();
    void progresso(int feitos, int total, const QDate &mes);
    void concluiCalculo();
    void mostraResultado();
    void preencheTabela();
    void BtnSalvarGraficoClick();
    void BtnSalvarPlanilhaClick();
    int divisor() const;
    void acinzenta(bool sim);
    void informaGravado(const QString &arquivo);
    QString nomeProposto(const QString &sufixo) const;

    AcessoBanco m_acesso;
    std::optional<Entidade> m_entidade;
    TFDConnection *m_conexaoCabecalho = nullptr;   // reads the entity for the spreadsheet heading
    QStackedWidget *m_paginas;
    // Written by the worker, read once it has finished.
    AcompanhamentoSaude::Resultado m_calculado;
    AcompanhamentoSaude::Resultado m_resultado;
    CalculoEmFundo m_calculo;
};
