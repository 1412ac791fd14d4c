#include "diagnostics/caixamensagem.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

namespace {

CaixaMensagem::Apresentador &apresentadorAtual()
{
    static CaixaMensagem::Apresentador apresentador;
    return apresentador;
}

struct BotaoTela {
    CaixaMensagem::Botao botao;
    QMessageBox::ButtonRole papel;
    const char *texto;  // our own Portuguese caption, not left to whatever translation is loaded
};

// In the order the buttons are named, which is also the order in which the first one
// becomes the default button.
const BotaoTela botoesTela[] = {
    {CaixaMensagem::Ok, QMessageBox::AcceptRole, "&OK"},
    {CaixaMensagem::Sim, QMessageBox::YesRole, "&Sim"},
    {CaixaMensagem::Nao, QMessageBox::NoRole, "&Não"},
    {CaixaMensagem::Cancelar, QMessageBox::RejectRole, "Cancelar"},
    {CaixaMensagem::Abortar, QMessageBox::RejectRole, "&Abortar"},
    {CaixaMensagem::Repetir, QMessageBox::AcceptRole, "&Repetir"},
    {CaixaMensagem::Ignorar, QMessageBox::AcceptRole, "&Ignorar"},
    {CaixaMensagem::Todos, QMessageBox::YesRole, "&Todos"},
    {CaixaMensagem::SimParaTodos, QMessageBox::YesRole, "Sim para &todos"},
    {CaixaMensagem::NaoParaTodos, QMessageBox::NoRole, "Não para t&odos"},
    {CaixaMensagem::Ajuda, QMessageBox::HelpRole, "Aj&uda"},
    {CaixaMensagem::Fechar, QMessageBox::RejectRole, "&Fechar"},
};

QMessageBox::Icon iconeTela(CaixaMensagem::Icone icone)
{
    switch (icone) {
    case CaixaMensagem::Icone::Informacao: return QMessageBox::Information;
    case CaixaMensagem::Icone::Aviso: return QMessageBox::Warning;
    case CaixaMensagem::Icone::Erro: return QMessageBox::Critical;
    case CaixaMensagem::Icone::Pergunta: return QMessageBox::Question;
    case CaixaMensagem::Icone::Nenhum: break;
    }
    return QMessageBox::NoIcon;
}

CaixaMensagem::Botao primeiroBotao(CaixaMensagem::Botoes botoes)
{
    for (const BotaoTela &b : botoesTela)
        if (botoes.testFlag(b.botao))
            return b.botao;
    return CaixaMensagem::Ok;
}

} // namespace

QString CaixaMensagem::textoVisivel(const QString &texto)
{
    QString visivel = texto;
    visivel.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    visivel.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return visivel;
}

CaixaMensagem::Apresentador CaixaMensagem::trocaApresentador(Apresentador novo)
{
    Apresentador anterior = std::move(apresentadorAtual());
    apresentadorAtual() = std::move(novo);
    return anterior;
}

CaixaMensagem::Botao CaixaMensagem::mostra(QWidget *dono, const QString &texto, const QString &titulo,
                                           Icone icone, Botoes botoes, Botao padrao)
{
    if (botoes == Botoes())
        botoes = Ok;  // a box always has a way out
    Pedido pedido{dono, texto, titulo, icone, botoes, padrao == Nenhum ? primeiroBotao(botoes) : padrao};
    if (const Apresentador &apresentador = apresentadorAtual())
        return apresentador(pedido);
    return apresentaNaTela(pedido);
}

namespace {
// Dates, formats and paths ("dd/mm/aaaa", "31/12/2024") stay whole when the box wraps its
// text: an invisible word joiner after each slash between two letters or digits forbids a
// line break there.
QString barrasSemQuebra(QString texto)
{
    const QChar juntor(0x2060);
    for (qsizetype i = texto.size() - 2; i >= 1; --i)
        if (texto.at(i) == QLatin1Char('/') && texto.at(i - 1).isLetterOrNumber() && texto.at(i + 1).isLetterOrNumber())
            texto.insert(i + 1, juntor);
    return texto;
}

// Qt sizes a box to its text and gives the caption only a narrow margin; the window
// manager's bold caption, icon and buttons then cut a long caption. An empty item as wide
// as the caption in that font, plus the room of the frame's icon and buttons, keeps the
// box wide enough (the screen permitting).
void larguraParaOTitulo(QMessageBox &caixa)
{
    auto *grade = qobject_cast<QGridLayout *>(caixa.layout());
    if (!grade || caixa.windowTitle().isEmpty())
        return;
    const int largura = CaixaMensagem::larguraMinimaParaTitulo(caixa.windowTitle());
    const QScreen *tela = caixa.screen() ? caixa.screen() : QGuiApplication::primaryScreen();
    const int maximo = tela ? tela->availableGeometry().width() - 40 : largura;
    grade->addItem(new QSpacerItem(qMin(largura, maximo), 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grade->rowCount(), 0, 1,
                   grade->columnCount());
}
} // namespace

int CaixaMensagem::larguraMinimaParaTitulo(const QString &titulo)
{
    QFont fonteTitulo = QApplication::font("QMdiSubWindowTitleBar");
    fonteTitulo.setBold(true);
    fonteTitulo.setPointSizeF(fonteTitulo.pointSizeF() * 1.2);
    return QFontMetrics(fonteTitulo).horizontalAdvance(titulo) + kMargemTitulo;
}

CaixaMensagem::Botao CaixaMensagem::apresentaNaTela(const Pedido &pedido)
{
    QMessageBox caixa(iconeTela(pedido.icone), pedido.titulo, barrasSemQuebra(textoVisivel(pedido.texto)),
                      QMessageBox::NoButton, pedido.dono);
    // Error texts carry server messages with "<" and ">": never let them pass for rich text.
    caixa.setTextFormat(Qt::PlainText);
    larguraParaOTitulo(caixa);

    QAbstractButton *escape = nullptr;
    QList<QPair<QAbstractButton *, Botao>> mapa;
    for (const BotaoTela &b : botoesTela) {
        if (!pedido.botoes.testFlag(b.botao))
            continue;
        QPushButton *botao = caixa.addButton(QString::fromUtf8(b.texto), b.papel);
        mapa.append({botao, b.botao});
        if (b.botao == pedido.padrao)
            caixa.setDefaultButton(botao);
        if (b.botao == Cancelar || (!escape && (b.botao == Ok || b.botao == Nao || b.botao == Fechar)))
            escape = botao;
    }
    if (escape)
        caixa.setEscapeButton(escape);
    caixa.exec();

    QAbstractButton *clicado = caixa.clickedButton();
    for (const auto &[botao, nosso] : mapa)
        if (botao == clicado)
            return nosso;
    return pedido.padrao;
}
