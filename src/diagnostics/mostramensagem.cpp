/*
 * Chooses between two ways of showing a message and builds the HTML one. Marked-up text with a
 * lone OK button goes to Show, the rest to CaixaMensagem. Show counts tags to estimate the lines,
 * turns the estimate into a window size, lays out the icon strip, the browser and the button, and
 * then runs the dialog. That last step goes through one replaceable function shared by the whole
 * process, so whoever replaces it must put the previous one back.
 */
#include "diagnostics/mostramensagem.h"

#include "diagnostics/navegadormensagem.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <cfenv>
#include <cmath>

namespace {

// Built on first use, so a replacement may be set at any time. Empty means that Show runs exec().
TTAVUMsgDlgHTMLUtil::Execucao &execucaoAtual()
{
    static TTAVUMsgDlgHTMLUtil::Execucao execucao;
    return execucao;
}

const char *const cabecalho[] = {
    "<!DOCTYPE html>",
    "<html lang=\"pt-br\">",
    "<head>",
    "    <meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">",
    "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">",
    "    <title>Mensagem</title>",
    "    <style>",
    "        * {",
    "            font-family: 'Segoe UI', Tahoma, Geneva, Verdana, sans-serif;",
    "            font-size: small",
    "        }",
    "    </style>",
    "</head>",
    "<body>",
};

QStyle::StandardPixmap pixmapTipo(TMsgDlgType tipo)
{
    switch (tipo) {
    case mtWarning: return QStyle::SP_MessageBoxWarning;
    case mtError: return QStyle::SP_MessageBoxCritical;
    case mtInformation: return QStyle::SP_MessageBoxInformation;
    case mtConfirmation: return QStyle::SP_MessageBoxQuestion;
    case mtCustom: break;
    }
    // Show skips the icon for mtCustom, so this value is not drawn there.
    return QStyle::SP_CustomBase;
}

} // namespace

QString PalavraTipo(TMsgDlgType tipo)
{
    switch (tipo) {
    case mtWarning: return QStringLiteral("Atenção");
    case mtError: return QStringLiteral("Erro");
    case mtInformation: return QStringLiteral("Informação");
    case mtConfirmation: return QStringLiteral("Confirme");
    case mtCustom: break;
    }
    return QStringLiteral("Mensagem");
}

CaixaMensagem::Icone IconeTipo(TMsgDlgType tipo)
{
    switch (tipo) {
    case mtWarning: return CaixaMensagem::Icone::Aviso;
    case mtError: return CaixaMensagem::Icone::Erro;
    case mtInformation: return CaixaMensagem::Icone::Informacao;
    case mtConfirmation: return CaixaMensagem::Icone::Pergunta;
    case mtCustom: break;
    }
    return CaixaMensagem::Icone::Nenhum;
}

void MostraMensagem(const QString &Msg, TMsgDlgType DlgType, CaixaMensagem::Botoes Buttons)
{
    // A "<" alone is not mark-up: "a < b" stays plain, while "<b>x</b>" qualifies by "</" and
    // "x<br/>" by "/>". The HTML dialog has a single OK button, so any other set of buttons must
    // go to the standard box.
    if (Msg.contains(QLatin1Char('<')) && Buttons == CaixaMensagem::Botoes(CaixaMensagem::Ok)
        && (Msg.contains(QLatin1String("</")) || Msg.contains(QLatin1String("/>")))) {
        TTAVUMsgDlgHTMLUtil::Show(Msg, DlgType);
        return;
    }
    CaixaMensagem::mostra(QApplication::activeWindow(), Msg, PalavraTipo(DlgType), IconeTipo(DlgType), Buttons);
}

int TTAVUMsgDlgHTMLUtil::Conta(const QString &texto, const QString &x)
{
    // An empty text is found at every position and would advance the loop below by zero, which
    // would never end.
    if (x.isEmpty())
        return 0;
    int n = 0;
    // Resuming after the whole match avoids overlap: "aa" counts twice in "aaaa".
    for (qsizetype i = texto.indexOf(x); i >= 0; i = texto.indexOf(x, i + x.size()))
        ++n;
    return n;
}

int TTAVUMsgDlgHTMLUtil::ArredondaPar(double valor)
{
    // The default rounding mode rounds halves to even; made explicit so nobody's
    // fesetround elsewhere changes the estimate.
    const int modo = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(valor);
    // The rounding mode belongs to the whole thread, so the caller's is put back. Results: 0.5
    // gives 0, 1.5 gives 2, 2.5 gives 2. The value must fit an int.
    std::fesetround(modo);
    return static_cast<int>(r);
}

int TTAVUMsgDlgHTMLUtil::EstimativaLinhas(const QString &ACorpoMsg)
{
    auto n = [&](const char *x) { return Conta(ACorpoMsg, QString::fromLatin1(x)); };
    auto R = ArredondaPar;
    // Each tag adds roughly the lines it occupies, and each fractional term is rounded by itself
    // before the sum. One "</li>" gives 0.5, rounded to 0; three give 1.5, rounded to 2; one
    // "</h1>" gives 5. Two "</p>" and one "<br>" make 5 in all. Tags are matched in lower case.
    return n("<br/>") + n("<br>") + 2 * n("<hr/>") + 2 * n("<hr>") + 2 * n("</ul>") + 2 * n("</ol>") + 2 * n("</p>")
           + n("</tr>") + 2 * n("</table>") + R(0.5 * n("</li>")) + R(0.5 * n("padding: 5")) + n("padding: 10")
           + R(0.5 * n("padding-top:")) + R(0.5 * n("padding-bottom:")) + R(2 * n("</h1>") * 2.5)
           + R(2 * n("</h2>") * 1.6) + R(2 * n("</h3>") * 1.5) + R(2 * n("</h4>") * 1.1) + 2 * n("</h5>");
}

QString TTAVUMsgDlgHTMLUtil::Documento(const QString &ACorpoMsg)
{
    // A text with its own body tag passes through whole, so it must bring its own head and closing
    // tags.
    if (ACorpoMsg.contains(QLatin1String("<body>")))
        return ACorpoMsg;
    QString documento;
    for (const char *linha : cabecalho)
        documento += QString::fromLatin1(linha) + QStringLiteral("\r\n");
    return documento + ACorpoMsg + QStringLiteral("</body>\r\n</html>");
}

TTAVUMsgDlgHTMLUtil::Medidas TTAVUMsgDlgHTMLUtil::Dimensiona(int a, int alturaAreaTrabalho, int moldura)
{
    Medidas m;
    // 25 pixels a line plus 50: an estimate of 3 gives 125, raised to 150, and 10 gives 300.
    int altura = 25 * a + 50;
    if (altura < 150)
        altura = 150;
    int largura = 470;
    if (a >= 4 && a <= 5)
        largura = 520;
    else if (a >= 6 && a <= 9)
        largura = 570;
    else if (a >= 10)
        largura = 700;
    // The outer height must leave 50 pixels of the work area free. With 768 and a frame of 30 the
    // limit is 718: an estimate of 27 needs 725 + 30 = 755, so the outer height becomes 718, the
    // client height 688 and the width 900, to make up for the lost lines.
    if (alturaAreaTrabalho - 50 < altura + moldura) {
        largura = 900;
        m.alturaExterna = alturaAreaTrabalho - 50;
        m.limitadaPelaTela = true;
        altura = m.alturaExterna - moldura;
    }
    m.cliente = QSize(largura, altura);
    return m;
}

TTAVUMsgDlgHTMLUtil::Execucao TTAVUMsgDlgHTMLUtil::TrocaExecucao(Execucao nova)
{
    // The moved-from function is in an unspecified state until the next line assigns the new one.
    Execucao anterior = std::move(execucaoAtual());
    execucaoAtual() = std::move(nova);
    return anterior;
}

void TTAVUMsgDlgHTMLUtil::Show(const QString &ACorpoMsg, TMsgDlgType ATipo)
{
    const int a = EstimativaLinhas(ACorpoMsg);

    // Lives on the stack: the widgets below have it as direct or indirect parent and are destroyed
    // with it on return.
    QDialog dialogo(QApplication::activeWindow());
    dialogo.setObjectName(QStringLiteral("TTAVUMsgDlgHTML"));
    dialogo.setWindowTitle(PalavraTipo(ATipo));
    dialogo.setModal(true);

    // The window frame is only known once the window manager has it; until then the
    // style's title bar stands in for it.
    const QScreen *tela = dialogo.screen() ? dialogo.screen() : QGuiApplication::primaryScreen();
    const QRect areaTrabalho = tela ? tela->availableGeometry() : QRect(0, 0, 1024, 768);
    const int moldura = dialogo.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialogo);
    const Medidas medidas = Dimensiona(a, areaTrabalho.height(), moldura);
    dialogo.resize(medidas.cliente);
    // Centred on the whole screen; only the height limit looks at the work area.
    const QRect telaInteira = tela ? tela->geometry() : areaTrabalho;
    // The title bar counts in the height. A 700 x 300 client area with a bar of 30 on a 1920 x
    // 1080 screen starts at (959 - 350, 539 - 165) = (609, 374).
    dialogo.move(telaInteira.center() - QPoint(medidas.cliente.width() / 2, (medidas.cliente.height() + moldura) / 2));

    auto *layout = new QVBoxLayout(&dialogo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *centro = new QHBoxLayout;
    centro->setContentsMargins(0, 0, 0, 0);
    centro->setSpacing(0);
    // The stretch gives spare height to this row; the button strip keeps its fixed 40 pixels.
    layout->addLayout(centro, 1);

    // White strip with the type's icon at the top.
    auto *faixa = new QWidget(&dialogo);
    faixa->setObjectName(QStringLiteral("PanelImagem"));
    faixa->setFixedWidth(50);
    faixa->setAutoFillBackground(true);
    QPalette branca = faixa->palette();
    branca.setColor(QPalette::Window, Qt::white);
    faixa->setPalette(branca);
    auto *layoutFaixa = new QVBoxLayout(faixa);
    layoutFaixa->setContentsMargins(0, 0, 0, 0);
    auto *icone = new QLabel(faixa);
    icone->setObjectName(QStringLiteral("ImagemIcone"));
    icone->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    icone->setScaledContents(false);
    if (ATipo != mtCustom) {
        const int lado = dialogo.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialogo);
        icone->setPixmap(dialogo.style()->standardIcon(pixmapTipo(ATipo), nullptr, &dialogo).pixmap(lado, lado));
    }
    layoutFaixa->addWidget(icone, 1);
    centro->addWidget(faixa);

    auto *navegador = new NavegadorMensagem(&dialogo);
    navegador->setObjectName(QStringLiteral("Navegador"));
    navegador->setFrameShape(QFrame::NoFrame);
    centro->addWidget(navegador, 1);

    // Bottom strip with the single button, centred once when placed.
    auto *rodape = new QWidget(&dialogo);
    rodape->setObjectName(QStringLiteral("PanelBotao"));
    rodape->setFixedHeight(40);
    auto *ok = new QPushButton(QStringLiteral("&OK"), rodape);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->resize(75, 25);
    // The strip has no layout of its own, so the place is computed from the planned client width:
    // at 700, x is 312 and y is 7.
    ok->move((medidas.cliente.width() - ok->width()) / 2, (40 - ok->height()) / 2);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialogo, &QDialog::accept);
    layout->addWidget(rodape);

    navegador->setHtml(Documento(ACorpoMsg));

    // An empty function tests false, which leads to the ordinary modal run. A replacement receives
    // the dialog complete, with its text already set, but not yet shown.
    if (const Execucao &execucao = execucaoAtual())
        execucao(dialogo);
    else
        dialogo.exec();
}
