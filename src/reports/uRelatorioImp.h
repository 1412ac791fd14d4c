#pragma once
// The chooser shown at print time when a report has several default layouts: the list of
// them by name, and a choice the window insists on before it closes.
#include "reports/UdmRelatorios.h"

#include "data/TForm.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// A window of the program's class: its page view goes out when it is shown.
class TFRelatorioImp : public TForm {
    Q_OBJECT
public:
    explicit TFRelatorioImp(const QList<LayoutPadrao> &padroes, QWidget *parent = nullptr);
    ~TFRelatorioImp() override;

    // Asks which of the defaults prints (the window, modally): what the environment of the
    // layout module chooses with on the desktop (AmbienteRelatorios::Escolha).
    static QString Escolhe(const QList<LayoutPadrao> &padroes);

    QTreeWidget *ListView1;
    QPushButton *BtnConfirmar;

    // The name of the chosen layout (empty until one is chosen).
    QString nomeEscolhido() const;

    void ListView1Click(QTreeWidgetItem *item);
    void BtnConfirmarClick();

    void done(int resultado) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool temEscolha() const;
    void avisaEscolha();
};
