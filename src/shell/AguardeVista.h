#pragma once
// The waiting window shown while a quadro is generated, and JanelaAguarde, which shows it
// for the life of a scope, feeds its progress bar from the generators and runs long work
// on a thread of its own meanwhile (EmSegundoPlano), so that the window paints and answers.
#include "data/TForm.h"
#include "quadros/ProgressoGeracao.h"

#include <QElapsedTimer>
#include <QPointer>
#include <functional>
#include <optional>
#include <type_traits>

class QLabel;
class QProgressBar;
class QPushButton;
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
    QPushButton *BtnCancelar;   // shown while work runs behind the window

    // Moves the bar; with Tag 99 the bar shows once there is more than one step to do.
    void AtualizaProgresso(int feitos, int total);
    // Shows "Cancelar", which (as Esc does) asks `cancelamento` and says so; null hides it.
    void defineCancelamento(CancelamentoGeracao *cancelamento);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void restauraCursor();
    void ajustaBarra();
    void cancela();

    bool m_cursorTrocado = false;
    QSvgRenderer *m_fundo;
    CancelamentoGeracao *m_cancelamento = nullptr;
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
    // From the thread of `executa`, the bar shows each step before the work goes on.
    void progresso(int feitos, int total);

    // Runs `trabalho` on a thread of its own while the window is painted: its progress
    // moves the bar, "Cancelar" asks `cancelamento()`, and no key or click reaches the
    // windows behind. Returns when the work is over; an exception of the work is raised
    // here again, and a work that ends after "Cancelar" ends with Abort, whatever it
    // answered. Without a window (the command line) the work runs here and now. Whatever
    // the work uses (a connection, a dataset) must not be touched by anyone else meanwhile.
    void executa(const std::function<void()> &trabalho);
    // What "Cancelar" asks; the work hands it to the generators (ContextoGeracao).
    const CancelamentoGeracao &cancelamento() const { return m_cancelamento; }

private:
    QPointer<TfrmAguardeVista> m_janela;
    QElapsedTimer m_ultimaPintura;
    CancelamentoGeracao m_cancelamento;
};

// Long work of a window: runs `trabalho` under the waiting window over `dono` with `texto`
// (JanelaAguarde::executa) and answers what it answers. `trabalho` takes nothing, or the
// JanelaAguarde, for its progress and its cancel token.
template <class Trabalho>
auto EmSegundoPlano(QWidget *dono, const QString &texto, Trabalho &&trabalho)
{
    JanelaAguarde aguarde(dono, texto);
    auto chama = [&]() -> decltype(auto) {
        if constexpr (std::is_invocable_v<Trabalho &, JanelaAguarde &>)
            return trabalho(aguarde);
        else
            return trabalho();
    };
    using Resultado = std::decay_t<decltype(chama())>;
    if constexpr (std::is_void_v<Resultado>) {
        aguarde.executa(chama);
    } else {
        std::optional<Resultado> resultado;
        aguarde.executa([&] { resultado.emplace(chama()); });
        return std::move(*resultado);
    }
}
