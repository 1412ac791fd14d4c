/*
 * Edits the left, centre and right signatures of the reports for one entity and stores them as a
 * named XML document in the database. FormShow lists the entities, opens the document into the
 * data module's CdsAssinatura, fills the panels and keeps a snapshot of them; choosing another
 * entity repeats this from the opening on. Unsaved changes are found by comparing the panels with
 * the snapshot. Confirming writes the panels to the dataset, then stores the dataset, and only
 * after that takes a new snapshot. The dataset belongs to the module, which must outlive the
 * dialog.
 */
#include "shell/UDefineAssina.h"
#include "platform/ui/windowmemory.h"

#include "shell/Configuracao.h"
#include "shell/Tdm.h"
#include "shell/Utilitarios.h"
#include "data/DocumentosXmlDB.h"
#include "data/TCadCli.h"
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
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace DocumentoAssinatura;

namespace {
// Typed text turns upper case as it is typed. Keys go in already upper-cased through the
// edit's own insert, so each keystroke stays one step of the field's undo; text that
// arrives otherwise (a paste) is replaced by an edit of its own, still undoable.
class Maiusculas : public QObject {
public:
    // The edit is the parent, so the filter lives exactly as long as the field it watches.
    explicit Maiusculas(QLineEdit *edit) : QObject(edit), m_edit(edit)
    {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, &Maiusculas::corrige);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        // A read-only edit is passed over, so that the insert below does not write where the user
        // cannot type.
        if (objeto == m_edit && evento->type() == QEvent::KeyPress && !m_edit->isReadOnly()) {
            auto *tecla = static_cast<QKeyEvent *>(evento);
            const QString texto = tecla->text();
            // With Ctrl, Alt or Meta held the key is a command, such as Ctrl+C, and must reach the
            // edit unchanged.
            const bool comando = tecla->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            // Only a key that changes in upper case is taken over: "a" is, while "A", "7" and
            // control characters go the edit's normal way.
            if (!comando && !texto.isEmpty() && texto.at(0).isPrint() && texto.toUpper() != texto) {
                m_edit->insert(texto.toUpper());
                // corrige hears this signal too, and so puts the rest of the field in capitals,
                // such as lower case that setText had loaded.
                emit m_edit->textEdited(m_edit->text());
                // The key counts as handled; passed on, it would be typed a second time in lower
                // case.
                return true;
            }
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    // Catches what the key filter did not turn, such as a paste. Text already in capitals returns
    // at once, which also ends the chain if the replacement raises textEdited again.
    void corrige(const QString &texto)
    {
        const QString alto = texto.toUpper();
        if (alto == texto)
            return;
        // Read first, because selecting and inserting move the cursor to the end.
        const int cursor = m_edit->cursorPosition();
        // Replacing the selection keeps the undo history, which setText would clear.
        m_edit->selectAll();
        m_edit->insert(alto);
        m_edit->setCursorPosition(cursor);
    }

    QLineEdit *m_edit;
};

void maiusculas(QLineEdit *edit)
{
    // No pointer is kept: the edit owns the object and deletes it.
    new Maiusculas(edit);
}

// Room for a name or role of 60 characters in capitals, as the suite's signers are typed.
int larguraSessentaCaracteres(const QWidget *w)
{
    // The sample has 61 characters and the first 60 are measured in the widget's own font, with 16
    // pixels added beyond the text.
    const QString amostra = QStringLiteral("MARCOS ANTÔNIO DOS SANTOS OLIVEIRA - CONTADOR CRC 1SP234567/O");
    return w->fontMetrics().horizontalAdvance(amostra.left(60)) + 16;
}

// Finds the side whose prefix equals the name, trimmed and in capitals, so "x " and "X" are the
// same. Answers -1 when none matches, which callers must check before using it as an index.
int ladoDoNome(const QString &lado)
{
    for (int i = 0; i < NumeroLados; ++i)
        if (Prefixo(Lado(i)) == lado.trimmed().toUpper())
            return i;
    return -1;
}
} // namespace

// Builds the widgets only. The list of entities and the panels stay unfilled until the dialog is
// shown and FormShow runs.
TFDefineAssina::TFDefineAssina(Tdm &dm, QWidget *parent)
    : TForm(parent), PnTitulo(new GradientPanel(this)), cboEmp(new QComboBox(this)),
      BtnConfirmar(new QPushButton(QStringLiteral("&Confirmar"), this)), BtnFechar(new QPushButton(QStringLiteral("Fecha&r"), this))
{
    m_dm = &dm;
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

    // In the order of Lado(i), since the loop below pairs title and prefix by the same index.
    const QString titulos[] = {QStringLiteral("Assinatura da Esquerda"), QStringLiteral("Assinatura do Centro"),
                               QStringLiteral("Assinatura da Direita")};
    // One panel above the other: each edit gets the width of a full name.
    auto *lados = new QVBoxLayout;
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
        // The limits also cut text that is loaded, since setText obeys the maximum length.
        p.EdtNome->setMaxLength(200);
        p.EdtCargo->setMaxLength(200);
        p.EdtCpf->setMaxLength(20);
        for (QLineEdit *e : {p.EdtNome, p.EdtCargo, p.EdtCpf})
            maiusculas(e);
        for (QLineEdit *e : {p.EdtNome, p.EdtCargo})
            e->setMinimumWidth(larguraSessentaCaracteres(e));
        p.EdtCpf->setMinimumWidth(p.EdtCpf->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000-00")) + 40);
        auto *form = new QGridLayout(p.grupo);
        form->setVerticalSpacing(4);
        form->addWidget(p.chkMostra, 0, 0, 1, 2);
        auto *tipo = new QHBoxLayout;
        tipo->addWidget(new QLabel(QStringLiteral("Redefinir para:"), p.grupo));
        tipo->addWidget(p.cboTipo);
        form->addLayout(tipo, 0, 2, 1, 2, Qt::AlignRight);
        form->addWidget(new QLabel(QStringLiteral("Nome:"), p.grupo), 1, 0);
        form->addWidget(p.EdtNome, 1, 1, 1, 3);
        form->addWidget(new QLabel(QStringLiteral("Cargo:"), p.grupo), 2, 0);
        form->addWidget(p.EdtCargo, 2, 1, 1, 3);
        form->addWidget(new QLabel(QStringLiteral("CPF:"), p.grupo), 3, 0);
        form->addWidget(p.EdtCpf, 3, 1, 1, 1, Qt::AlignLeft);
        form->setColumnStretch(1, 1);
        lados->addWidget(p.grupo);
        p.chkMostra->setToolTip(QStringLiteral("Imprime esta assinatura nos quadros."));
        p.cboTipo->setToolTip(QStringLiteral("Preenche nome, cargo e CPF com o assinante da tabela de empresas."));
        // The index and prefix are captured by value because they end with the loop pass. The
        // signal also fires when code changes the index, so CarregaPaineis blocks it.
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

    // Fires for changes made by code as well, hence the blockers in FormShow.
    connect(cboEmp, &QComboBox::currentIndexChanged, this, [this](int) { cboEmpChange(); });
    connect(BtnConfirmar, &QPushButton::clicked, this, &TFDefineAssina::BtnConfirmarClick);
    BtnConfirmar->setToolTip(QStringLiteral("Grava as assinaturas da entidade escolhida."));
    BtnFechar->setToolTip(QStringLiteral("Fecha (pergunta antes se houver alterações não salvas)."));
    cboEmp->setToolTip(QStringLiteral("A entidade cujas assinaturas se definem."));
    // Goes through close, whose event leads QDialog to reject, where the question about unsaved
    // changes is asked.
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::close);
    WindowMemory::attach(this, QStringLiteral("Assinaturas"));
}

TFDefineAssina::~TFDefineAssina() = default;

MemDataSet &TFDefineAssina::cds() const
{
    return *m_dm->CdsAssinatura;
}

// The same name serves loading and saving. The document's name is a member that FormShow sets, so
// it has to run first.
QString TFDefineAssina::caminhoDocumento() const
{
    return CaminhoBase(QStringLiteral("D")) + NOME_XML_ASSINATURA;
}

void TFDefineAssina::showEvent(QShowEvent *event)
{
    // A spontaneous event comes from the window system, for instance on return from minimised.
    // Loading again then would throw away what the user had typed.
    if (!event->spontaneous())
        FormShow();
    TForm::showEvent(event);
}

// One flat list: the entity's code, then five values for each side, 16 strings for three sides.
// Both snapshots are made here, so a plain comparison finds any difference.
QStringList TFDefineAssina::estadoPaineis() const
{
    QStringList estado {VarCodEMP};
    for (const Painel &p : paineis)
        estado << (p.chkMostra->isChecked() ? QStringLiteral("S") : QStringLiteral("N")) << p.EdtNome->text() << p.EdtCargo->text()
               << p.EdtCpf->text() << QString::number(p.cboTipo->currentIndex());
    return estado;
}

// A snapshot holds at least the entity's code, so an empty one means that nothing is loaded, and
// nothing can have changed.
bool TFDefineAssina::temAlteracoes() const
{
    return !m_estadoGuardado.isEmpty() && estadoPaineis() != m_estadoGuardado;
}

// True lets the dialog close. "Não" drops the changes; "Cancelar" or any answer other than "Sim"
// keeps it open.
bool TFDefineAssina::podeDescartar()
{
    if (!temAlteracoes())
        return true;
    const auto resposta = CaixaMensagem::mostra(this,
                                                QStringLiteral("As alterações das assinaturas desta entidade não foram salvas.\r\r"
                                                               "Deseja salvá-las antes de sair?"),
                                                QStringLiteral("Assinaturas não salvas"), CaixaMensagem::Icone::Pergunta,
                                                CaixaMensagem::Sim | CaixaMensagem::Nao | CaixaMensagem::Cancelar, CaixaMensagem::Cancelar);
    if (resposta == CaixaMensagem::Nao)
        return true;
    if (resposta != CaixaMensagem::Sim)
        return false;
    BtnConfirmarClick();
    // BtnConfirmarClick returns no result. If the store failed or the user refused the
    // replacement, the old snapshot still differs from the panels and the dialog stays open.
    return !temAlteracoes();
}

void TFDefineAssina::reject()
{
    if (podeDescartar())
        QDialog::reject();
}

// Every way out ends here. The module's dataset is closed and the snapshot emptied, so
// temAlteracoes answers false until the next showing.
void TFDefineAssina::done(int r)
{
    m_dm->CdsAssinatura->close();
    m_estadoGuardado.clear();
    QDialog::done(r);
}

// Takes a code of one or two characters from the front of the item: "0 - CONSOLIDADO" has a space
// in second place and gives "0", while "12 - X" gives "12". Passing through a number drops leading
// zeros, so "07 - X" gives "7"; anything but a number throws ConversionError.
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

// Without a CADCLI the answer is empty, which ItemDaEmpresa turns into -1, and the list keeps its
// first entry.
QString TFDefineAssina::empresaEmUso() const
{
    const Tdm *dm = m_dm;
    if (!dm->CADCLI)
        return QString();
    return dm->CADCLI->Empresa().trimmed();
}

int TFDefineAssina::ItemDaEmpresa(const QString &codEmpresa) const
{
    if (codEmpresa.isEmpty())
        return -1;
    const QString procurado = CodigoNormalizado(codEmpresa);
    for (int i = 0; i < cboEmp->count(); ++i) {
        const QString item = cboEmp->itemText(i);
        // The first separator ends the code, so a dash in the name does no harm: "12 - A - B"
        // gives "12". It must come after at least one character.
        const qsizetype traco = item.indexOf(QStringLiteral(" - "));
        if (traco > 0 && CodigoNormalizado(item.left(traco)) == procurado)
            return i;
    }
    return -1;
}

void TFDefineAssina::abreDocumento()
{
    // The flag speaks of the latest opening only, so it is cleared before each attempt.
    m_documentoIlegivel = false;
    try {
        AbreDocumento(m_dm->documentos(), cds(), caminhoDocumento(), true, m_dm->LogPrograma);
        // Runs only after a good opening; an unreadable document goes straight to the handler,
        // which sets the flag that BtnConfirmarClick asks about.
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
    // The dialog's own caption, then the version the suite's caption gave alone.
    setWindowTitle(QStringLiteral("Definições de Assinaturas para os Relatórios - Versão ") + VersaoPrograma());
    NOME_XML_ASSINATURA = DocumentoAssinatura::NOME_XML_ASSINATURA;
    {
        // Clearing and filling change the current index, and cboEmpChange would otherwise run on a
        // list that is still being built.
        const QSignalBlocker bloqueio(cboEmp);
        cboEmp->clear();
        TFDQuery q(m_dm->Conexao);
        q.setSql(QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA"));
        q.open();
        // The consolidated entry is offered only when the table has rows; an empty table leaves
        // the list empty with index -1.
        if (!q.eof())
            cboEmp->addItem(QStringLiteral("0 - CONSOLIDADO"));
        for (; !q.eof(); q.next())
            cboEmp->addItem(q.asString(QStringLiteral("EMPRESA")) + QStringLiteral(" - ") + q.asString(QStringLiteral("NOME")));
        cboEmp->setCurrentIndex(cboEmp->count() > 0 ? 0 : -1);
    }
    VarCodEMP = QStringLiteral("0");
    // The dialog opens on the entity whose program is running, when the list has it.
    const int propria = ItemDaEmpresa(empresaEmUso());
    // Above 0, not from 0 on: -1 means not found, and entry 0 is the consolidated one already
    // selected.
    if (propria > 0) {
        const QSignalBlocker bloqueio(cboEmp);
        cboEmp->setCurrentIndex(propria);
        // The signal is blocked, so the code has to be set by hand to agree with the list.
        VarCodEMP = CodigoEmpresaDoItem(cboEmp->currentText());
    }
    varcodunidade.clear();
    abreDocumento();
    CarregaPaineis(QString());
    // Taken last, once the panels show the stored values; any earlier, the loading itself would
    // count as a change.
    m_estadoGuardado = estadoPaineis();
}

// The code is set before the document is opened, because CarregaPaineis looks up that entity. It
// is also part of the snapshot, which is why that comes last.
void TFDefineAssina::cboEmpChange()
{
    VarCodEMP = CodigoEmpresaDoItem(cboEmp->currentText());
    abreDocumento();
    CarregaPaineis(QString());
    m_estadoGuardado = estadoPaineis();
}

// A blank side loads all the panels and a prefix only its own; an unknown name gives -1 and loads
// none.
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
        // An entity without a stored definition gets signatures that are shown, with blank fields
        // and type 0.
        const Assinante a = achou ? LeAssinante(ds, Lado(i)) : Assinante{true, {}, {}, {}, 0};
        p.chkMostra->setChecked(a.mostra);
        p.EdtNome->setText(a.nome);
        p.EdtCargo->setText(a.cargo);
        p.EdtCpf->setText(a.cpf);
        // A single side is reloaded from PreencheTipo, after the user's own choice in this list;
        // setting the index then would undo that choice.
        if (todos) {
            // Without the blocker the new index would call PreencheTipo, which could replace the
            // stored name, role and CPF just loaded.
            const QSignalBlocker bloqueio(p.cboTipo);
            // A stored type outside the list falls back to the first item.
            p.cboTipo->setCurrentIndex(a.tipo >= 0 && a.tipo < p.cboTipo->count() ? a.tipo : 0);
        }
    }
}

// A blank choice, or one for which the entity has no signer, brings back the stored signature.
// Otherwise name, role and CPF are replaced and the show box is left alone; nothing is stored
// before confirming.
void TFDefineAssina::PreencheTipo(const QString &lado, const QString &texto)
{
    const int i = ladoDoNome(lado);
    if (i < 0)
        return;
    if (EmBranco(texto)) {
        CarregaPaineis(lado);
        return;
    }
    // The text's position in ItensTipo is the type, the same order in which the list was filled.
    const std::optional<Assinante> a = AssinanteDaEmpresa(*m_dm->Conexao, VarCodEMP, ItensTipo().indexOf(texto));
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
        // The texts go in as they stand in the fields, together with the index of the type, which
        // CarregaPaineis later uses to select the item again.
        d.lados[i] = {p.chkMostra->isChecked(), p.EdtNome->text(), p.EdtCargo->text(), p.EdtCpf->text(), p.cboTipo->currentIndex()};
    }
    MemDataSet &ds = cds();
    GravaDefinicao(ds, d);
    ds.mergeChangeLog();
    try {
        m_dm->SAVE_XML_DB(ds, caminhoDocumento());
    } catch (const DatabaseError &e) {
        // Nothing was stored: the dialog keeps what the user typed.
        TrataErroBanco(e.message());
        // Leaves before the new snapshot, so the changes still count as unsaved and the dialog
        // asks again on closing.
        return;
    }
    // The stored document is now the one written here, so the next confirmation need not ask about
    // replacing it.
    m_documentoIlegivel = false;
    m_estadoGuardado = estadoPaineis();
    // Logged only after the store succeeded, with the entity's code in the text, so a failed
    // attempt leaves no entry from here.
    AuditaGravacaoAssinatura(m_dm->LogPrograma, m_dm->getTAVU_Usuario(), QStringLiteral("DEFINIÇÃO DE ASSINATURAS DA ENTIDADE ") + VarCodEMP,
                             NOME_XML_ASSINATURA, QString());
    CaixaMensagem::mostra(this, QStringLiteral("Salvo com Sucesso!"), TituloAplicacao(), CaixaMensagem::Icone::Nenhum, CaixaMensagem::Ok);
}
