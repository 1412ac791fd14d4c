#pragma once
// The waiting window shown while a quadro is generated, and JanelaAguarde, which shows it
// for the life of a scope and feeds its progress bar from the generators.
#include "shell/TForm.h"
#include "quadros/ProgressoGeracao.h"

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
// the object lives, and listens to the generators' progress. Without a widget application
// (the command line) it shows nothing.
class JanelaAguarde {
public:
    explicit JanelaAguarde(QWidget *dono, QString texto = QString());
    ~JanelaAguarde();
    JanelaAguarde(const JanelaAguarde &) = delete;
    JanelaAguarde &operator=(const JanelaAguarde &) = delete;

    // The window, nullptr when nothing is shown.
    TfrmAguardeVista *janela() const { return m_janela; }
    void defineTexto(const QString &texto);

private:
    void progresso(int feitos, int total);

    QPointer<TfrmAguardeVista> m_janela;
    ProgressoGeracao::Ouvinte m_ouvinteAnterior;
    bool m_ouvindo = false;
    QElapsedTimer m_ultimaPintura;
};
