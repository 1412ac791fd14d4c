#pragma once
// The list of quadros: a maximised child window of the main window; a click on a row opens
// the period dialog of that quadro.
#include "shell/UQuadroGeral.h"

#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;
class QPushButton;
class LinkLabel;
class Tdm;

class TFrmMenuAnexos : public QWidget {
    Q_OBJECT
public:
    // `dm`: the main data module, handed to the windows the list opens (may be null).
    // At most one list exists: the main window closes the open one before it opens another.
    explicit TFrmMenuAnexos(Tdm *dm, QWidget *parent = nullptr);
    ~TFrmMenuAnexos() override;

    QTreeWidget *ListView1;
    QToolButton *spHelp;
    QPushButton *BtnAcompanhamento;   // the year's follow-up of the application in health
    LinkLabel *lblLink;

    // The quadro number opened by a row, 0 for no row.
    static int QuadroDaLinha(int linha);
    // The address of the AUDESP page with the spreadsheet of the demonstratives.
    static QString EnderecoAudesp();
    static QString TextoLink();

    void ListView1Click();
    void spHelpClick();

    // How the period dialogs opened from this list make their report modules (the
    // dialog's default unless handed over).
    void defineFabricaModulo(TFrmQuadroGeral::FabricaModulo fabrica) { m_fabrica = std::move(fabrica); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void adicionaLinha(const QString &numero, const QString &quadro, const QString &demonstrativo);

    TFrmQuadroGeral::FabricaModulo m_fabrica;
    Tdm *m_dm = nullptr;
};
