#pragma once
// The main window: a maximised multi-document frame with the top bar, the left bar with
// the "Saúde" group and its "&Demonstrativos" button, the settings menu and the status bar.
#include "shell/UQuadroGeral.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolButton;
class FocusHighlighter;
class GroupBar;
class PictureBox;
class Tdm;

class TFrmPrincipalVelsaro : public QMainWindow {
    Q_OBJECT
public:
    // `dm`: the program's main data module, which the main window hands to the windows it
    // opens (may be null: a window with nothing of the database).
    explicit TFrmPrincipalVelsaro(Tdm *dm, QWidget *parent = nullptr);
    ~TFrmPrincipalVelsaro() override;
    // The build the About box names.
    void defineCompilacao(const QString &compilacao) { m_compilacao = compilacao; }

    // The main data module the window was given.
    Tdm *moduloDados() const { return m_dm; }

    static QString CaptionProjeto() { return QStringLiteral("Módulo de Saúde - {PCASP}"); }
    // The names under which the module's own executable may lie in its folder.
    static QStringList NomesExecutavel();

    QMdiArea *mdiArea;
    QWidget *PBase;
    PictureBox *imgBanner;
    PictureBox *imgLogo;
    QToolButton *SpeedButton1;
    QWidget *PMenu;
    GroupBar *RzGroupBar1;
    QToolButton *SpeedButton9;
    QMenu *mnConfiguracoes;
    QAction *ConfiguraoparaoQuadro21;
    QAction *AcDefineAssina;
    QMenu *mnAcompanhamento;
    QAction *AcAcompanhamento;
    QAction *AcConferencia;
    QMenu *mnAjuda = nullptr;
    QAction *AcGuia = nullptr;
    QAction *AcSobre = nullptr;
    QLabel *StatusBar1[4];

    void FormCreate();
    void FormShow();
    void SpeedButton9Click();
    void SpeedButton1Click();
    void ConfiguraoparaoQuadro21Click();
    void AcDefineAssinaExecute();
    // Opens the year's follow-up of the application in health.
    void AcAcompanhamentoExecute();
    void AcConferenciaExecute();

    // How the period dialogs opened from the list of quadros make their report modules
    // (the dialog's default unless handed over).
    void defineFabricaModulo(TFrmQuadroGeral::FabricaModulo fabrica) { m_fabrica = std::move(fabrica); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montaBarraSuperior();
    void montaBarraLateral();
    void montaMenu();
    void montaBarraStatus();

    FocusHighlighter *m_corFoco;
    TFrmQuadroGeral::FabricaModulo m_fabrica;
    Tdm *m_dm = nullptr;
    bool m_mostrada = false;
    QString m_compilacao;
};
