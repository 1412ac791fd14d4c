#pragma once
// The waiting window shown while a quadro is generated, and JanelaAguarde, which shows it
// for the life of a scope and feeds its progress bar from the generators.
#include "data/TForm.h"

#include <QElapsedTimer>
#include <QPointer>

class QLabel;
class QProgressBar;
class PictureBox;
class QSvgRenderer;

class TfrmAguardeVista : public TForm {
    Q_OBJECT
public:
    explicit TfrmAguardeVista(QWidget *parent = nullptr);
    ~TfrmAguardeVista() override;

    QLabel *lblCaption;
    QLabel *Lmens1;
    PictureBox *Image1;       // the icon at the left
    QProgressBar *ProgressBar1;

    // Moves the bar; with Tag 99 the bar shows once there is more than one step to do.
    void AtualizaProgresso(int feitos, int total);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void restauraCursor();
    void ajustaBarra();

    bool m_cursorTrocado = false;
    QSvgRenderer *m_fundo;
};

// Shows the waiting window over `dono` (may be null) with `texto` under its caption while
// the object lives; `progresso` moves its bar (the report modules feed it the generators'
// steps). Without a widget application (the command line) it shows nothing.
class JanelaAguarde {
public:
    explicit JanelaAguarde(QWidget *dono, QString texto = QString());
    ~JanelaAguarde();
    JanelaAguarde(const JanelaAguarde &) = delete;
    JanelaAguarde &operator=(const JanelaAguarde &) = delete;

    // The window, nullptr when nothing is shown.
    TfrmAguardeVista *janela() const { return m_janela; }
    void defineTexto(const QString &texto);
    // `feitos` of `total` steps done: moves the bar and lets the window paint now and then.
    void progresso(int feitos, int total);

private:
    QPointer<TfrmAguardeVista> m_janela;
    QElapsedTimer m_ultimaPintura;
};
