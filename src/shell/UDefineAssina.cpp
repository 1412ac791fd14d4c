#include "shell/UDefineAssina.h"

#include "shell/Configuracao.h"
#include "shell/Tdm.h"
#include "shell/Utilitarios.h"
#include "data/DocumentosXmlDB.h"
#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "diagnostics/caixamensagem.h"
#include "diagnostics/tfrmappexception.h"
#include "platform/errors.h"
#include "reports/PontosAuditoria.h"
#include "platform/ui/gradientpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace DocumentoAssinatura;

namespace {
// Typed text turns upper case as it is typed, the cursor staying where it was.
void maiusculas(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &texto) {
        const QString alto = texto.toUpper();
        if (alto == texto)
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(alto);
        edit->setCursorPosition(cursor);
    });
}

int ladoDoNome(const QString &lado)
{
    for (int i = 0; i < NumeroLados; ++i)
        if (Prefixo(Lado(i)) == lado.trimmed().toUpper())
            return i;
    return -1;
}
} // namespace

TFDefineAssina::TFDefineAssina(QWidget *parent)
    : TForm(parent), PnTitulo(new GradientPanel(this)), cboEmp(new QComboBox(this)),
      BtnConfirmar(new QPushButton(QStringLiteral("&Confirmar"), this)), BtnFechar(new QPushButton(QStringLiteral("Fecha&r"), this))
{
    setObjectName(QStringLiteral("FDefineAssina"));
    setWindowTitle(QStringLiteral("Definições de Assinaturas para os Relatórios"));
    setModal(true);

    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setText(QStringLiteral("DEFINIÇÕES DE ASSINATURAS PARA RELATÓRIOS"));
    PnTitulo->setColors(QColor(0x40, 0x80, 0x80), QColor(0x53, 0xA6, 0xA7));
    PnTitulo->setTextColor(CorVerdeDinheiro());
    PnTitulo->setFixedHeight(40);
    QFont titulo = font();
    titulo.setBold(true);
    titulo.setPixelSize(15);
    PnTitulo->setFont(titulo);

    cboEmp->setObjectName(QStringLiteral("cboEmp"));
    cboEmp->setEditable(false);
    cboEmp->setMinimumWidth(360);
    auto *entidade = new QHBoxLayout;
    entidade->addWidget(new QLabel(QStringLiteral("Entidade:"), this));
    entidade->addWidget(cboEmp, 1);

    const QString titulos[] = {QStringLiteral("Assinatura da Esquerda"), QStringLiteral("Assinatura do Centro"),
                               QStringLiteral("Assinatura da Direita")};
    auto *lados = new QHBoxLayout;
    for (int i = 0; i < NumeroLados; ++i) {
        const QString prefixo = Prefixo(Lado(i));
        Painel &p = paineis[i];
        p.grupo = new QGroupBox(titulos[i], this);
        p.grupo->setObjectName(QStringLiteral("Pn") + prefixo);
        p.chkMostra = new QCheckBox(QStringLiteral("Mostrar Assinatura no Relatorio"), p.grupo);
        p.chkMostra->setObjectName(QStringLiteral("Chk") + prefixo);
        p.chkMostra->setChecked(true);
        p.cboTipo = new QComboBox(p.grupo);
        p.cboTipo->setObjectName(QStringLiteral("CboTipo") + prefixo);
        p.cboTipo->addItems(ItensTipo());
        p.EdtNome = new QLineEdit(p.grupo);
        p.EdtCargo = new QLineEdit(p.grupo);
        p.EdtCpf = new QLineEdit(p.grupo);
        p.EdtNome->setObjectName(QStringLiteral("EdtNome") + prefixo);
        p.EdtCargo->setObjectName(QStringLiteral("EdtCargo") + prefixo);
        p.EdtCpf->setObjectName(QStringLiteral("EdtCpf") + prefixo);
        p.EdtNome->setMaxLength(200);
        p.EdtCargo->setMaxLength(200);
        p.EdtCpf->setMaxLength(20);
        for (QLineEdit *e : {p.EdtNome, p.EdtCargo, p.EdtCpf})
            maiusculas(e);
        auto *form = new QFormLayout(p.grupo);
        form->addRow(p.chkMostra);
        form->addRow(QStringLiteral("Redefinir para:"), p.cboTipo);
        form->addRow(QStringLiteral("Nome:"), p.EdtNome);
        form->addRow(QStringLiteral("Cargo:"), p.EdtCargo);
        form->addRow(QStringLiteral("CPF:"), p.EdtCpf);
        lados->addWidget(p.grupo);
        connect(p.cboTipo, &QComboBox::currentIndexChanged, this, [this, i, prefixo](int) { PreencheTipo(prefixo, paineis[i].cboTipo->currentText()); });
    }

    BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnConfirmar->setAutoDefault(true);
    BtnFechar->setAutoDefault(true);
    for (QPushButton *b : {BtnConfirmar, BtnFechar})
        b->setMinimumSize(100, 28);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BtnConfirmar);
    botoes->addWidget(BtnFechar);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(10, 8, 10, 10);
    corpo->addLayout(entidade);
    corpo->addLayout(lados, 1);
    corpo->addLayout(botoes);
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(PnTitulo);
    principal->addLayout(corpo, 1);

    connect(cboEmp, &QComboBox::currentIndexChanged, this, [this](int) { cboEmpChange(); });
    connect(BtnConfirmar, &QPushButton::clicked, this, &TFDefineAssina::BtnConfirmarClick);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::close);
}

TFDefineAssina::~TFDefineAssina() = default;

MemDataSet &TFDefineAssina::cds() const
{
    return *Tdm::instancia()->CdsAssinatura;
}

QString TFDefineAssina::caminhoDocumento() const
{
    return CaminhoBase(QStringLiteral("D")) + NOME_XML_ASSINATURA;
}

void TFDefineAssina::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    TForm::showEvent(event);
}

void TFDefineAssina::closeEvent(QCloseEvent *event)
{
    if (Tdm *dm = Tdm::instancia())
        dm->CdsAssinatura->close();
    QDialog::closeEvent(event);
}

QString TFDefineAssina::CodigoEmpresaDoItem(const QString &item)
{
    const QString codigo = item.size() > 1 && item.at(1) != QLatin1Char(' ') ? item.left(2) : item.left(1);
    const QString quatro = CompletaZeros(codigo, 4);
    bool ok = false;
    const int n = quatro.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(quatro));
    return QString::number(n);
}

void TFDefineAssina::abreDocumento()
{
    m_documentoIlegivel = false;
    try {
        AbreDocumento(Tdm::instancia()->documentos(), cds(), caminhoDocumento(), true);
        CompletaEstrutura(cds());
    } catch (const DocumentoXmlInvalido &e) {
        m_documentoIlegivel = true;
        CaixaMensagem::mostra(this,
                              e.message() + QStringLiteral("\r\rAs definições mostradas estão vazias; ao confirmar, o documento gravado será substituído."),
                              QStringLiteral("Atenção"), CaixaMensagem::Icone::Aviso, CaixaMensagem::Ok);
    }
}

void TFDefineAssina::FormShow()
{
    Tdm::CaptionForm(this);
    NOME_XML_ASSINATURA = DocumentoAssinatura::NOME_XML_ASSINATURA;
    {
        const QSignalBlocker bloqueio(cboEmp);
        cboEmp->clear();
        TFDQuery q(Tdm::instancia()->Conexao);
        q.setSql(QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA"));
        q.open();
        if (!q.eof())
            cboEmp->addItem(QStringLiteral("0 - CONSOLIDADO"));
        for (; !q.eof(); q.next())
            cboEmp->addItem(q.asString(QStringLiteral("EMPRESA")) + QStringLiteral(" - ") + q.asString(QStringLiteral("NOME")));
        cboEmp->setCurrentIndex(cboEmp->count() > 0 ? 0 : -1);
    }
    VarCodEMP = QStringLiteral("0");
    varcodunidade.clear();
    abreDocumento();
    CarregaPaineis(QString());
}

void TFDefineAssina::cboEmpChange()
{
    VarCodEMP = CodigoEmpresaDoItem(cboEmp->currentText());
    abreDocumento();
    CarregaPaineis(QString());
}

void TFDefineAssina::CarregaPaineis(const QString &lado)
{
    const bool todos = EmBranco(lado);
    const int so = ladoDoNome(lado);
    MemDataSet &ds = cds();
    const bool achou = Localiza(ds, VarCodEMP, varcodunidade);
    for (int i = 0; i < NumeroLados; ++i) {
        if (!todos && i != so)
            continue;
        Painel &p = paineis[i];
        const Assinante a = achou ? LeAssinante(ds, Lado(i)) : Assinante{true, {}, {}, {}, 0};
        p.chkMostra->setChecked(a.mostra);
        p.EdtNome->setText(a.nome);
        p.EdtCargo->setText(a.cargo);
        p.EdtCpf->setText(a.cpf);
        if (todos) {
            const QSignalBlocker bloqueio(p.cboTipo);
            p.cboTipo->setCurrentIndex(a.tipo >= 0 && a.tipo < p.cboTipo->count() ? a.tipo : 0);
        }
    }
}

void TFDefineAssina::PreencheTipo(const QString &lado, const QString &texto)
{
    const int i = ladoDoNome(lado);
    if (i < 0)
        return;
    if (EmBranco(texto)) {
        CarregaPaineis(lado);
        return;
    }
    const std::optional<Assinante> a = AssinanteDaEmpresa(*Tdm::instancia()->Conexao, VarCodEMP, ItensTipo().indexOf(texto));
    if (!a) {
        CarregaPaineis(lado);
        return;
    }
    paineis[i].EdtNome->setText(a->nome);
    paineis[i].EdtCargo->setText(a->cargo);
    paineis[i].EdtCpf->setText(a->cpf);
}

void TFDefineAssina::BtnConfirmarClick()
{
    // A stored document that could not be read is replaced only when the user says so.
    if (m_documentoIlegivel
        && CaixaMensagem::mostra(this,
                                 QStringLiteral("O documento de assinaturas gravado não pôde ser lido. Deseja substituí-lo pelas "
                                                "definições desta entidade?"),
                                 QStringLiteral("Atenção"), CaixaMensagem::Icone::Pergunta, CaixaMensagem::Sim | CaixaMensagem::Nao,
                                 CaixaMensagem::Nao)
               != CaixaMensagem::Sim)
        return;
    Definicao d;
    d.codEmpresa = VarCodEMP;
    d.codlo = varcodunidade;
    for (int i = 0; i < NumeroLados; ++i) {
        const Painel &p = paineis[i];
        d.lados[i] = {p.chkMostra->isChecked(), p.EdtNome->text(), p.EdtCargo->text(), p.EdtCpf->text(), p.cboTipo->currentIndex()};
    }
    MemDataSet &ds = cds();
    GravaDefinicao(ds, d);
    ds.mergeChangeLog();
    try {
        Tdm::instancia()->SAVE_XML_DB(ds, caminhoDocumento());
    } catch (const DatabaseError &e) {
        // Nothing was stored: the dialog keeps what the user typed.
        TrataErroBanco(e.message());
        return;
    }
    m_documentoIlegivel = false;
    AuditaGravacaoAssinatura(Tdm::instancia()->getTAVU_Usuario(), QStringLiteral("DEFINIÇÃO DE ASSINATURAS DA ENTIDADE ") + VarCodEMP,
                             NOME_XML_ASSINATURA, QString());
    CaixaMensagem::mostra(this, QStringLiteral("Salvo com Sucesso!"), TituloAplicacao(), CaixaMensagem::Icone::Nenhum, CaixaMensagem::Ok);
}
