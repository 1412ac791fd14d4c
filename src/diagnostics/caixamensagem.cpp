#include "diagnostics/caixamensagem.h"

#include <QMessageBox>
#include <QPushButton>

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

CaixaMensagem::Botao CaixaMensagem::apresentaNaTela(const Pedido &pedido)
{
    QMessageBox caixa(iconeTela(pedido.icone), pedido.titulo, textoVisivel(pedido.texto),
                      QMessageBox::NoButton, pedido.dono);
    // Error texts carry server messages with "<" and ">": never let them pass for rich text.
    caixa.setTextFormat(Qt::PlainText);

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
