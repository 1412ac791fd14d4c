#pragma once
// The signature definitions: for each entity (or the consolidated view) the three
// signatures that every quadro prints, typed or filled from the signer columns of
// TABEMPRESA, stored in the signature document.
#include "reports/DocumentoAssinatura.h"

#include "data/TForm.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class GradientPanel;
class MemDataSet;
class Tdm;

// A window of the program's class: its page view goes out when it is shown.
class TFDefineAssina : public TForm {
    Q_OBJECT
public:
    // Edits the signatures kept in the database of the main data module `dm`.
    explicit TFDefineAssina(Tdm &dm, QWidget *parent = nullptr);
    ~TFDefineAssina() override;

    GradientPanel *PnTitulo;
    QComboBox *cboEmp;
    struct Painel {
        QGroupBox *grupo;
        QCheckBox *chkMostra;
        QComboBox *cboTipo;
        QLineEdit *EdtNome, *EdtCargo, *EdtCpf;
    };
    Painel paineis[DocumentoAssinatura::NumeroLados];
    QPushButton *BtnConfirmar;
    QPushButton *BtnFechar;

    QString VarCodEMP;
    QString varcodunidade;   // always empty: one definition per entity
    QString NOME_XML_ASSINATURA;

    // The entity code of a list item: its first two characters, or only the first when
    // the second is a blank; normalised ("05" becomes "5"). Throws ConversionError when
    // it is not a number.
    static QString CodigoEmpresaDoItem(const QString &item);
    // The list item of an entity code (compared as numbers); -1 when it has none.
    int ItemDaEmpresa(const QString &codEmpresa) const;

    // The handlers, public so that the dialog can be driven directly.
    void FormShow();
    void cboEmpChange();
    // One side ("ESQ", "CEN", "DIR") or, blank, all of them.
    void CarregaPaineis(const QString &lado);
    void PreencheTipo(const QString &lado, const QString &texto);
    void BtnConfirmarClick();

    // Whether the panels hold something not saved.
    bool temAlteracoes() const;

    // Esc, the window's X and "Fechar" ask before losing what was typed.
    void reject() override;
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void abreDocumento();
    // EMPRESA of the entity record of the running program; empty without one.
    QString empresaEmUso() const;
    MemDataSet &cds() const;
    QString caminhoDocumento() const;

    // What the panels show, as text, to tell an edit from what was loaded or saved.
    QStringList estadoPaineis() const;
    // Asks what to do with unsaved edits: save them (true once saved), drop them (true) or
    // stay (false). True at once when there are none.
    bool podeDescartar();

    bool m_documentoIlegivel = false;
    Tdm *m_dm = nullptr;
    QStringList m_estadoGuardado;
};
