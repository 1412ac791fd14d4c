#pragma once
// The layout manager: the stored layouts of one report, with the commands to include,
// edit (in the report designer), delete, rename, copy, save to and load from files, make
// default and go back to the original, and a one-page preview of the selected layout.
#include "data/TForm.h"

#include <QDialog>
#include <functional>
#include <memory>

class CaptionBar;
class DataSetProvider;
class GradientPanel;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolBar;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class Report;
class ReportTemplate;
class SinglePageView;
class TClientDataSet;
class TFDQuery;
class TdmRelatorios;

// A window of the program's class: its page view goes out when it is shown.
class TFRelatorio : public TForm {
    Q_OBJECT
public:
    TFRelatorio(TdmRelatorios &dm, const QString &formulario, const QString &arquivo, Report &relatorio, Report &relOriginal,
                QWidget *parent = nullptr);
    ~TFRelatorio() override;

    // Shows the manager over `relatorio` (modally, over the dimming backdrop when the module's
    // environment has one); `relatorio` keeps the layout last loaded into it. What the
    // environment of the layout module opens on the desktop (AmbienteRelatorios::Gerenciador).
    static void Abre(TdmRelatorios &dm, const QString &formulario, const QString &arquivo, Report &relatorio, Report &relOriginal,
                     QWidget *pai);

    QString Formulario;
    QString Arquivo;
    Report *Relatorio;
    Report *Rel_Original;

    std::unique_ptr<TFDQuery> sqlItem;
    std::unique_ptr<DataSetProvider> dspItem;
    TClientDataSet *cdsItem;

    GradientPanel *PnTitulo;
    QToolBar *BarraFerramentas;
    QAction *BtnIncluir;
    QAction *BtnAlterar;
    QAction *BtnExcluir;
    QAction *BtnOpcoes;
    QAction *BtnPadrao;
    QAction *BtnOriginal;
    QMenu *MenuOpcoes;
    QAction *MnRenomear;
    QAction *MnCopiar;
    QAction *MnSalvarArquivo;
    QAction *MnCarregarArquivo;
    CaptionBar *PnSelecione;
    QTreeWidget *ListView1;
    QScrollArea *AreaVisualizacao;
    SinglePageView *Visualizacao;
    QLabel *LblStatus;
    QPushButton *btnCancelar;
    QPushButton *btnOK;
    QPushButton *BtnSair;
    QPushButton *BtnZoomMais;
    QPushButton *BtnZoomMenos;

    // Removes the characters that cannot stand in a file name: , . : / * - ´ " ( ) [ ] { } |
    static QString RetiraSimbolos(const QString &texto);

    void PreencheRelatorios();
    // Loads the selected layout into Relatorio; false without a selection.
    bool CarregarLayout();
    // Copies the built-in layout of Rel_Original into Relatorio.
    void RestaurarLayout();
    // Appends a row holding Relatorio's current layout (the dataset stays in insert mode).
    void NovoRelatorio();

    // The commands.
    void BtnIncluirClick();
    void BtnAlterarClick();
    void BtnExcluirClick();
    void BtnOpcoesClick();
    void MnRenomearClick();
    void MnCopiarClick();
    void MnSalvarArquivoClick();
    void MnCarregarArquivoClick();
    void BtnPadraoClick();
    void BtnOriginalClick();
    void btnOKClick();
    void BtnSairClick();
    void btnCancelarClick();
    void ListView1Click(QTreeWidgetItem *item);

    // The name of the selected line (empty when none).
    QString nomeSelecionado() const;
    bool selecionaLinha(const QString &nome);

    // Seams of the outside world. Each answers the one it replaces.
    // A text prompt: false when cancelled.
    using PerguntaTexto = std::function<bool(QWidget *pai, const QString &titulo, const QString &rotulo, QString &valor)>;
    static PerguntaTexto trocaPergunta(PerguntaTexto nova);
    // A file dialog: the chosen path, empty when cancelled.
    using EscolheArquivo = std::function<QString(QWidget *pai, bool salvar, const QString &filtro, const QString &proposto)>;
    static EscolheArquivo trocaEscolheArquivo(EscolheArquivo nova);
    // The report designer over a layout: the edited layout, or null when cancelled.
    using AbreDesigner = std::function<std::unique_ptr<ReportTemplate>(QWidget *pai, const Report &relatorio)>;
    static AbreDesigner trocaDesigner(AbreDesigner nova);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool protegido() const;
    // Whether a layout that prints fewer amounts than the built-in one is to be kept: asks,
    // naming them; true at once when it drops none.
    bool aceitaCamposOmitidos(const ReportTemplate &layout);
    bool salva(bool novoCodigo = false);
    bool posicionaSelecionado();
    bool pedeNome(QString &nome);
    void cancelaNovo();
    void mostraVisualizacao();
    void preencheNovaLinha(const QString &nome, const QByteArray &layout);
    QString componente() const;

    TdmRelatorios &m_dm;
    bool m_preenchido = false;
};
