#pragma once
// The Quadro 2 parameter dialog: where the forecast values come from, stored as "QUADRO2"
// of section "QUILBERA" in the suite's configuration file ("O" budget, "C" collection
// schedule). "Sair" stores the choice shown; "Cancelar", Esc and the window's X leave the
// stored setting as it was.
#include <QDialog>

class QPushButton;
class GradientPanel;
class RadioGroup;

class TfrmParamentros : public QDialog {
    Q_OBJECT
public:
    explicit TfrmParamentros(QWidget *parent = nullptr);

    GradientPanel *pnTitulo;
    RadioGroup *rgPrevisao;
    QPushButton *btnSair;
    QPushButton *btnCancelar;

    // The item shown for a stored value, and the value stored for an item.
    static int ItemDoValor(const QString &valor);
    static QString ValorDoItem(int item);

    void FormShow();
    void btnSairClick();

protected:
    void showEvent(QShowEvent *event) override;
};
