#pragma once
// The follow-up window's tab "Projeção e histórico": the percentage chart with the months
// projected to December, the amounts still to apply by stage beside it, and below the
// history of the installation's exercises as a table and a bar chart. The exercises are
// read on a thread of their own, one journal read per year, with progress per year and a
// way to stop.
#include "data/Entidade.h"
#include "data/TFDConnection.h"
#include "shell/CalculoEmFundo.h"
#include "reports/MinimoSaude.h"
#include "shell/Configuracao.h"

#include <QWidget>
#include <optional>

class QChartView;
class QLabel;
class QProgressBar;
class QPushButton;
class JanelasRelatorio;
class QTableWidget;
class TClientDataSet;

class TAbaProjecaoHistorico : public QWidget {
    Q_OBJECT
public:
    explicit TAbaProjecaoHistorico(QWidget *parent = nullptr);
    ~TAbaProjecaoHistorico() override;

    QProgressBar *ProgressBar;
    QLabel *lblSituacao;
    QPushButton *BtnInterromper;
    QChartView *GraficoProjecao;
    QTableWidget *TabelaFaltas;      // a row per measure, a column per stage
    QTableWidget *TabelaHistorico;   // a row per exercise, the columns of `velsaro historico`
    QChartView *GraficoHistorico;
    QLabel *lblHistorico;            // the shortfalls and the comparison at the same date
    QPushButton *BtnImprimir;        // the printed report, in the preview (print or save as PDF)

    // Starts reading the current exercise of `acesso` and the installation's previous ones
    // in unit `divisor` (a running reading is stopped first).
    void calcula(const AcessoBanco &acesso, int divisor);
    // Stops a running reading and waits for it.
    void interrompe();
    bool calculando() const { return m_calculo.ativo(); }
    const MinimoSaude::Panorama &panorama() const { return m_panorama; }

    // The installation whose previous exercises are read (without one, the current exercise alone).
    void defineInstalacao(const Instalacao &instalacao) { m_instalacao = instalacao; }
    // The previous exercises to read, in place of the installation's.
    void defineAnteriores(const QList<MinimoSaude::ExercicioAnterior> &anteriores) { m_anteriores = anteriores; }
    // The entity of the printed report's heading and signatures (without one, the database's).
    void defineEntidade(const Entidade &entidade) { m_entidade = entidade; }
    // Where the printed report is shown; by default the desktop's preview.
    void defineJanelas(JanelasRelatorio *janelas) { m_janelas = janelas; }
    // Builds the printed report of what is shown and hands it to the preview.
    void Imprime();

Q_SIGNALS:
    void calculoConcluido();

private:
    void progresso(int feitos, int total, int ano);
    void conclui();
    void mostra();

    AcessoBanco m_acesso;
    std::optional<Entidade> m_entidade;
    JanelasRelatorio *m_janelas = nullptr;
    std::optional<Instalacao> m_instalacao;
    std::optional<QList<MinimoSaude::ExercicioAnterior>> m_anteriores;
    MinimoSaude::Panorama m_calculado;   // written by the worker, read once it has finished
    MinimoSaude::Panorama m_panorama;
    CalculoEmFundo m_calculo;
};
