/*
 * Shows a small waiting window while work runs and lets the user cancel it. TfrmAguardeVista draws
 * the window, its bar and its cancel button; JanelaAguarde owns one for the length of a scope and
 * feeds it texts and progress. Work may run on the caller's thread, with progresso repainting now
 * and then, or through executa, which moves it to a second thread and keeps an event loop running
 * here. In that case input for the other windows is blocked, and the caller gets back either the
 * work's exception or an Abort after a cancellation.
 */
#include "shell/AguardeVista.h"

#include "shell/Utilitarios.h"
#include "platform/ui/picturebox.h"

#include "platform/errors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPushButton>
#include <QThread>
#include <QWindow>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "platform/report/reportfonts.h"

namespace {
QFont fonteTahoma(int pixels, bool negrito)
{
    QFont f(ReportFonts::installedFamily(QStringLiteral("Tahoma")));
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

// Long generations report often; repainting at every step would cost more than the step.
constexpr int kIntervaloPinturaMs = 40;

// While work runs behind the waiting window, the user's keys and clicks reach that window
// only: the windows behind stay painted but do nothing, and none of them closes.
class SoAJanelaDeEspera : public QObject {
public:
    // A filter on the application sees the events of other objects before they do. It lasts as
    // long as this object, so the scope that holds it sets how long the block holds.
    explicit SoAJanelaDeEspera(QWidget *janela) : m_janela(janela) { qApp->installEventFilter(this); }
    ~SoAJanelaDeEspera() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Close:
            // Returning true drops the event before its target sees it.
            return !daJanela(alvo);
        default:
            return false;
        }
    }

private:
    bool daJanela(QObject *alvo) const
    {
        // With the window gone nothing is blocked; otherwise the whole program would stop
        // answering.
        if (!m_janela)
            return true;
        if (auto *w = qobject_cast<QWidget *>(alvo))
            return w == m_janela || m_janela->isAncestorOf(w);
        // Input reaches the native window first and its widgets after, so both forms of the
        // waiting window must be let through or its cancel button would get no clicks.
        if (auto *janela = qobject_cast<QWindow *>(alvo))
            return janela == m_janela->windowHandle();
        // Anything else, such as a QAction receiving its shortcut, counts as outside and is
        // blocked.
        return false;
    }

    QPointer<QWidget> m_janela;
};
} // namespace

TfrmAguardeVista::TfrmAguardeVista(QWidget *parent)
    : TForm(parent, Qt::Dialog | Qt::FramelessWindowHint),
      lblCaption(new QLabel(QStringLiteral("Aguarde..."), this)),
      Lmens1(new QLabel(QStringLiteral("..."), this)),
      Image1(new PictureBox(this)),
      ProgressBar1(new QProgressBar(this)), BtnCancelar(new QPushButton(QStringLiteral("&Cancelar"), this))
{
    CarregaRecursosShell();
    m_fundo = new QSvgRenderer(QStringLiteral(":/shell/recursos/fundo_aguarde.svg"), this);
    setObjectName(QStringLiteral("frmAguardeVista"));
    setFixedSize(400, 100);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, CorVerdeDinheiro());
    setPalette(pal);

    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setFont(fonteTahoma(16, true));
    lblCaption->setAlignment(Qt::AlignCenter);
    Lmens1->setObjectName(QStringLiteral("Lmens1"));
    Lmens1->setFont(fonteTahoma(11, false));
    Lmens1->setAlignment(Qt::AlignCenter);
    Lmens1->setWordWrap(true);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setSource(QStringLiteral(":/shell/recursos/aguarde.svg"));
    Image1->setFixedSize(40, 40);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedHeight(14);
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setFormat(QStringLiteral("%v de %m"));
    ProgressBar1->setFont(fonteTahoma(9, false));
    // A maximum of 1 means there are no steps worth showing; ajustaBarra keeps the bar hidden for
    // it.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setFont(fonteTahoma(11, false));
    BtnCancelar->setFixedHeight(20);
    BtnCancelar->setAutoDefault(false);
    BtnCancelar->hide();
    connect(BtnCancelar, &QPushButton::clicked, this, &TfrmAguardeVista::cancela);

    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addStretch(1);
    textos->addWidget(lblCaption);
    textos->addWidget(Lmens1);
    textos->addStretch(1);
    auto *linha = new QHBoxLayout;
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(Image1, 0, Qt::AlignVCenter);
    linha->addLayout(textos, 1);
    linha->addSpacing(40);   // keeps the caption centred on the window, not beside the icon
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(12, 6, 12, 6);
    principal->setSpacing(3);
    principal->addLayout(linha, 1);
    auto *rodape = new QHBoxLayout;
    rodape->setContentsMargins(0, 0, 0, 0);
    rodape->addWidget(ProgressBar1, 1);
    rodape->addWidget(BtnCancelar);
    principal->addLayout(rodape);
}

TfrmAguardeVista::~TfrmAguardeVista()
{
    restauraCursor();
}

void TfrmAguardeVista::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (m_fundo->isValid())
        m_fundo->render(&p, rect());
    else
        p.fillRect(rect(), CorVerdeDinheiro());
    TForm::paintEvent(event);
}

void TfrmAguardeVista::ajustaBarra()
{
    if (Tag == 99) {
        // Maximum 0 is the bar that moves by itself, shown only while there is work to cancel. So
        // a maximum of 12 shows the bar, 1 hides it, and 0 depends on m_cancelamento.
        const bool ocupada = m_cancelamento && ProgressBar1->maximum() == 0;
        ProgressBar1->setVisible(ProgressBar1->maximum() > 1 || ocupada);
        lblCaption->setText(QStringLiteral("Aguarde..."));
    } else {
        ProgressBar1->hide();
    }
}

void TfrmAguardeVista::showEvent(QShowEvent *event)
{
    // Override cursors form a stack: each one set needs exactly one restore. The flag keeps
    // repeated shows, or a hide followed by destruction, from unbalancing it.
    if (!m_cursorTrocado) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorTrocado = true;
    }
    ajustaBarra();
    // Centred on the screen, whatever the owner.
    if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->geometry().center() - QPoint(width() / 2, height() / 2));
    TForm::showEvent(event);
    // Drawn at once: the work that follows keeps the event loop busy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmAguardeVista::hideEvent(QHideEvent *event)
{
    restauraCursor();
    TForm::hideEvent(event);
}

void TfrmAguardeVista::keyPressEvent(QKeyEvent *event)
{
    // Escape acts as the button, and only while it can be pressed. Keys are not passed to the base
    // dialog, where Escape would close the window.
    if (event->key() == Qt::Key_Escape && BtnCancelar->isVisible() && BtnCancelar->isEnabled())
        cancela();
    event->accept();
}

void TfrmAguardeVista::closeEvent(QCloseEvent *event)
{
    // It goes when the work is over, never by the user's hand.
    event->ignore();
}

void TfrmAguardeVista::defineCancelamento(CancelamentoGeracao *cancelamento)
{
    m_cancelamento = cancelamento;
    // Enabled again here because an earlier cancellation leaves the button disabled.
    BtnCancelar->setEnabled(true);
    BtnCancelar->setVisible(cancelamento != nullptr);
}

void TfrmAguardeVista::cancela()
{
    if (!m_cancelamento || m_cancelamento->pedido())
        return;
    // This records the request; the window stays up until the work notices it and ends.
    m_cancelamento->pede();
    BtnCancelar->setEnabled(false);
    Lmens1->setText(QStringLiteral("Cancelando..."));
}

void TfrmAguardeVista::restauraCursor()
{
    if (m_cursorTrocado) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorTrocado = false;
    }
}

void TfrmAguardeVista::AtualizaProgresso(int feitos, int total)
{
    // While work runs behind the window, its first step (the journal's read, the longest)
    // shows a bar that moves by itself.
    const int maximo = m_cancelamento && feitos == 0 ? 0 : qMax(1, total);
    if (ProgressBar1->maximum() != maximo)
        ProgressBar1->setRange(0, maximo);
    ProgressBar1->setValue(qBound(0, feitos, maximo));
    if (isVisible())
        ajustaBarra();
}

JanelaAguarde::JanelaAguarde(QWidget *dono, QString texto)
{
    // Without a widgets application no window can exist; m_janela stays null, which the other
    // methods check.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    m_janela = new TfrmAguardeVista(dono);
    m_janela->setAttribute(Qt::WA_DeleteOnClose, false);
    // Set before show, because showEvent calls ajustaBarra, which reads it.
    m_janela->Tag = 99;
    if (!texto.isEmpty())
        m_janela->Lmens1->setText(texto);
    m_janela->show();
    m_janela->raise();
    m_ultimaPintura.start();
}

JanelaAguarde::~JanelaAguarde()
{
    // The pointer clears itself if the owner has already destroyed the window, and deleting null
    // does nothing.
    delete m_janela.data();
}

void JanelaAguarde::defineTexto(const QString &texto)
{
    if (!m_janela)
        return;
    m_janela->Lmens1->setText(texto);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void JanelaAguarde::progresso(int feitos, int total)
{
    if (!m_janela)
        return;
    if (QThread::currentThread() != m_janela->thread()) {
        // From the work of executa: the window lives until the work is over.
        TfrmAguardeVista *janela = m_janela.data();
        // The work waits until the window has taken the step, so steps do not pile up. This needs
        // the loop of executa running on the window's thread; a blocking call made from that same
        // thread would wait for itself, hence the test above.
        QMetaObject::invokeMethod(janela, [janela, feitos, total] { janela->AtualizaProgresso(feitos, total); }, Qt::BlockingQueuedConnection);
        return;
    }
    m_janela->AtualizaProgresso(feitos, total);
    const bool ultimo = feitos >= total;
    // The first and last steps are painted whatever the time; with steps of 1 ms, about one in 40
    // is painted between them.
    if (feitos == 0 || ultimo || m_ultimaPintura.elapsed() >= kIntervaloPinturaMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_ultimaPintura.restart();
    }
}

void JanelaAguarde::executa(const std::function<void()> &trabalho)
{
    // A request left from an earlier run would otherwise cancel this one at once.
    m_cancelamento.limpa();
    if (!m_janela) {
        trabalho();
        return;
    }
    std::exception_ptr erro;
    {
        // The inner block ends before the rethrow below, so input is free again by the time the
        // caller shows an error message.
        const SoAJanelaDeEspera bloqueio(m_janela);
        m_janela->defineCancelamento(&m_cancelamento);
        m_janela->AtualizaProgresso(0, 0);   // moving until the work tells its steps
        m_janela->activateWindow();
        m_janela->setFocus();
        QEventLoop laco;
        const std::unique_ptr<QThread> linha(QThread::create([&trabalho, &erro] {
            try {
                trabalho();
            } catch (...) {
                // An exception leaving the thread's function would end the program; it is kept and
                // thrown again on the caller's thread.
                erro = std::current_exception();
            }
        }));
        bool terminou = false;
        // Queued to the loop's own thread: if the work ends before exec starts, the call waits in
        // the queue, whereas a direct quit would be lost and the loop would not end.
        QObject::connect(
            linha.get(), &QThread::finished, &laco,
            [&terminou, &laco] {
                terminou = true;
                laco.quit();
            },
            Qt::QueuedConnection);
        linha->start();
        do {
            laco.exec();
            // The loop also ends when the program is told to close: the work stops first.
            if (!terminou)
                m_cancelamento.pede();
        } while (!terminou);
        // finished is emitted while the thread is still winding down; it must have stopped before
        // erro is read and the QThread destroyed.
        linha->wait();
        if (m_janela)
            m_janela->defineCancelamento(nullptr);
    }
    if (erro)
        std::rethrow_exception(erro);
    // Thrown even when the work returned normally after the request, so the caller does not take a
    // cancelled result as complete. A real error goes first.
    if (m_cancelamento.pedido())
        throw Abort();
}
