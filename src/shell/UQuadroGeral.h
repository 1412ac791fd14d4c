#pragma once
// The period and unit dialog: the user picks a trimester or quadrimester (which fills the
// two dates) or types a range, picks R$1 or R$1000, and prints the quadro through its report
// module. The dialog stays open for further prints.
#include "reports/ModuloQuadro.h"
#include "shell/JanelasDesktop.h"

#include <QDate>
#include <QDialog>
#include <QPair>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class CaptionBar;
class GradientPanel;
class OptionalDateEdit;
class RadioGroup;
class Tdm;

class TFrmQuadroGeral : public QDialog {
    Q_OBJECT
public:
    // `dm`: the main data module (connection, entity row, publication, layouts); a dialog
    // given none makes its module on no database and without heading, publication or layouts.
    explicit TFrmQuadroGeral(Tdm *dm, QWidget *parent = nullptr);
    ~TFrmQuadroGeral() override;

    // The quadro (1, 2, 3 or 5); set before the dialog is shown.
    void defineQuadro(int quadro) { FTag = quadro; }
    int quadro() const { return FTag; }
    int clienteExercicio() const { return FClienteExercicio; }
    ModuloQuadro *moduloQuadro() const { return FDMQuadroReferencia.get(); }

    GradientPanel *PnTitulo;
    RadioGroup *RadioPeriodo;
    CaptionBar *PanelPeriodo;
    QComboBox *cbMesRef;
    CaptionBar *Panel4;
    OptionalDateEdit *evDataIni;
    QLabel *lblAte;
    OptionalDateEdit *evDataFim;
    RadioGroup *grUnid;
    QPushButton *BtnImprimir;
    QPushButton *BtnLayouts;
    QPushButton *btncancel;

    // Caption of the window and of the title panel for a quadro; empty for no quadro.
    static QString CaptionJanela(int quadro);
    static QString CaptionTitulo(int quadro);
    // The day an empty date's calendar opens on: today's day and month in the exercise year.
    static QDate DataInicialCalendario(int exercicio);

    // How the dialog makes its report module: CriaModuloQuadro unless another maker is
    // handed over (tests hand over a recording module). Set before the dialog is shown.
    using FabricaModulo = std::function<std::unique_ptr<ModuloQuadro>(int quadro, QObject *dono, const AcessoBanco &acesso)>;
    void defineFabricaModulo(FabricaModulo fabrica);

    // The windows the report module talks to: the desktop's over this dialog unless
    // others are handed over (tests send the preview to a file). Set before the dialog is shown.
    void defineJanelasRelatorio(JanelasRelatorio *janelas) { m_janelas = janelas ? janelas : &m_janelasDesktop; }

    // The handlers, public so that the window's behaviour can be driven directly.
    void FormShow();
    void RadioPeriodoChanging(int novoIndice);
    void cbMesRefChange();
    // The reference period chosen (kind and item) in the exercise year, with its own dates;
    // without an item, no reference (dates alone, none set).
    Periodo periodoEscolhido() const;
    void BtnImprimirClick();
    // Opens the layout manager over the quadro's report.
    void BtnLayoutsClick();
    void btncancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    // Tab and Shift+Tab follow the reading order (paradasTab).
    bool focusNextPrevChild(bool next) override;

private:
    // The kind, reference and unit of the last print, remembered per user.
    void guardaEscolha() const;
    void restauraEscolha();
    bool m_escolhaRestaurada = false;
    // The Tab stops in reading order: period kind, reference period, the two dates, unit,
    // then the buttons from left to right. A radio group is one stop.
    QList<QWidget *> paradasTab() const;
    static QWidget *alvoDaParada(QWidget *parada);

    bool verificaDataReal(OptionalDateEdit *edit, const QString &nome);

    int FTag = 0;
    std::unique_ptr<ModuloQuadro> FDMQuadroReferencia;
    int FClienteExercicio = 0;
    FabricaModulo m_fabrica;
    Tdm *m_dm = nullptr;
    JanelasDesktop m_janelasDesktop {this};
    JanelasRelatorio *m_janelas = &m_janelasDesktop;
};
