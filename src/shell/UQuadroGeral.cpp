/*
 * Asks for the period and the unit of a quadro and hands them to the report module that prints it.
 * Showing the dialog is what prepares it: FormShow reads the exercise year from the entity record,
 * restores the last choice and builds the module for FTag, so the quadro number and any factory
 * must be set before. Choosing a reference period fills the two dates, which can still be edited.
 * BtnImprimirClick checks the dates, joins them with the reference and calls the module. The year
 * in FClienteExercicio is shared by the calendars, the reference periods and the date check, so it
 * has to be read before any of them is used.
 */
#include "shell/UQuadroGeral.h"

#include "shell/Configuracao.h"
#include "shell/Tdm.h"
#include "shell/Utilitarios.h"
#include "data/TCadCli.h"
#include "data/TClientDataSet.h"
#include "reports/PublicacaoWeb.h"
#include "data/TFDConnection.h"
#include "diagnostics/caixamensagem.h"
#include "platform/errors.h"
#include "platform/report/reportfonts.h"
#include "platform/ui/captionbar.h"
#include "platform/ui/gradientpanel.h"
#include "platform/ui/optionaldateedit.h"
#include "platform/ui/radiogroup.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// A pixel size above 0 wins over the point size. One of the two must be given, because Qt rejects
// a point size of 0.
QFont fonte(const QString &familia, double pontos = 0, int pixels = 0, bool negrito = false)
{
    QFont f(ReportFonts::installedFamily(familia));
    if (pixels > 0)
        f.setPixelSize(pixels);
    else
        f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

const QString kDataVazia = QStringLiteral("É Necessário Informar um intervalo Válido!");
} // namespace

void TFrmQuadroGeral::defineFabricaModulo(FabricaModulo fabrica)
{
    // Takes effect at the next FormShow, not on a module already built. An empty function means
    // CriaModuloQuadro is used.
    m_fabrica = std::move(fabrica);
}

QDate TFrmQuadroGeral::DataInicialCalendario(int exercicio)
{
    // Today's day and month, in the exercise year (29/02 falls back to the 28th).
    const QDate hoje = QDate::currentDate();
    // The year is 0 when there is no data module or the entity record holds no number.
    if (exercicio <= 0)
        return hoje;
    // The first of the month exists in any year, so it can be asked for the length of that month
    // in the exercise year. On 29/02/2024 with exercise 2025, the month has 28 days and the result
    // is 28/02/2025.
    const QDate mes(exercicio, hoje.month(), 1);
    return QDate(exercicio, hoje.month(), qMin(hoje.day(), mes.daysInMonth()));
}

QString TFrmQuadroGeral::CaptionJanela(int quadro)
{
    switch (quadro) {
    case 1: case 2: case 3: case 5: return QStringLiteral("QUADRO %1").arg(quadro);
    // The empty caption also means "no such quadro": FormShow stops on it before building a
    // module.
    default: return QString();
    }
}

// Has to cover the same numbers as CaptionJanela. FormShow tests only the window caption, so a
// number missing here would open with a blank title.
QString TFrmQuadroGeral::CaptionTitulo(int quadro)
{
    switch (quadro) {
    case 1: return QStringLiteral("Receitas de Impostos \r\nBase de Cálculo para Aplicação em Saúde");
    case 2: return QStringLiteral("Relatório das Receitas Vinculadas da Saúde");
    case 3: return QStringLiteral("Despesas Orçamentárias com Recursos Próprios e Vinculados do Exercício e de Exercícios Anteriores");
    case 5: return QStringLiteral("Aplicação dos Recursos Próprios em Saúde");
    default: return QString();
    }
}

TFrmQuadroGeral::TFrmQuadroGeral(Tdm *dm, QWidget *parent)
    : QDialog(parent),
      PnTitulo(new GradientPanel(this)),
      RadioPeriodo(new RadioGroup(this)),
      PanelPeriodo(new CaptionBar(QStringLiteral("Trimestre de Referência"), this)),
      cbMesRef(new QComboBox(this)),
      Panel4(new CaptionBar(QStringLiteral("Por Período"), this)),
      evDataIni(new OptionalDateEdit(this)),
      lblAte(new QLabel(QStringLiteral("até"), this)),
      evDataFim(new OptionalDateEdit(this)),
      grUnid(new RadioGroup(this)),
      BtnImprimir(new QPushButton(QStringLiteral("&Imprimir"), this)),
      BtnLayouts(new QPushButton(QStringLiteral("&Layouts"), this)),
      btncancel(new QPushButton(QStringLiteral("Sair"), this))
{
    m_dm = dm;
    CarregaRecursosShell();
    setObjectName(QStringLiteral("FrmQuadroGeral"));
    // FormClose: the dialog frees itself (and its report module) when it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(fonte(QStringLiteral("Tahoma"), 8));
    setFixedSize(446, 329);

    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setFixedHeight(49);
    PnTitulo->setColors(QColor(0x40, 0x80, 0x80), QColor(0x53, 0xA6, 0xA7));
    PnTitulo->setTextColor(CorVerdeDinheiro());
    PnTitulo->setFont(fonte(QStringLiteral("Tahoma"), 0, 15, true));

    // Copies the dialog's own font, so it must come after the setFont above to be Tahoma in bold.
    QFont negrito = font();
    negrito.setBold(true);
    RadioPeriodo->setObjectName(QStringLiteral("RadioPeriodo"));
    RadioPeriodo->setFont(negrito);
    RadioPeriodo->setColumns(2);
    RadioPeriodo->setItems({QStringLiteral("Trimestre"), QStringLiteral("Quadrimestre")});
    RadioPeriodo->setItemIndex(0);

    PanelPeriodo->setObjectName(QStringLiteral("PanelPeriodo"));
    PanelPeriodo->setColors(QColor(0x00, 0x7F, 0x7F), Qt::white);
    PanelPeriodo->setFixedHeight(20);
    cbMesRef->setObjectName(QStringLiteral("cbMesRef"));
    cbMesRef->setEditable(false);
    // The list is filled by hand because RadioPeriodoChanging is not connected yet and does not
    // run for the initial index 0.
    cbMesRef->addItems(Periodo::rotulos(Periodo::Tipo::Trimestre));
    // A combo box selects the first item added to an empty list; -1 undoes that, so no reference
    // period appears chosen before the user picks one.
    cbMesRef->setCurrentIndex(-1);

    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setColors(QColor(0x00, 0x7F, 0x7F), Qt::white);
    Panel4->setFixedHeight(20);
    const QFont arial = fonte(QStringLiteral("Arial"), 0, 13);
    for (OptionalDateEdit *e : {evDataIni, evDataFim}) {
        e->setFont(arial);
        e->setFixedWidth(130);
    }
    evDataIni->setObjectName(QStringLiteral("evDataIni"));
    evDataFim->setObjectName(QStringLiteral("evDataFim"));

    grUnid->setObjectName(QStringLiteral("grUnid"));
    grUnid->setFont(negrito);
    grUnid->setColumns(2);
    grUnid->setItems({QStringLiteral("R$1"), QStringLiteral("R$1000")});
    grUnid->setItemIndex(0);

    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnImprimir->setDefault(true);
    BtnImprimir->setAutoDefault(true);
    BtnLayouts->setObjectName(QStringLiteral("BtnLayouts"));
    BtnLayouts->setAutoDefault(false);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    // Enter on a focused button presses that button: on "Sair" it must not print.
    btncancel->setAutoDefault(true);
    for (QPushButton *b : {BtnImprimir, BtnLayouts, btncancel})
        b->setMinimumSize(90, 28);

    auto *datas = new QHBoxLayout;
    datas->addStretch(1);
    datas->addWidget(evDataIni);
    datas->addSpacing(6);
    datas->addWidget(lblAte);
    datas->addSpacing(6);
    datas->addWidget(evDataFim);
    datas->addStretch(1);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BtnLayouts);
    botoes->addStretch(1);
    botoes->addWidget(BtnImprimir);
    botoes->addWidget(btncancel);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(10, 6, 10, 10);
    corpo->setSpacing(6);
    corpo->addWidget(RadioPeriodo);
    corpo->addWidget(PanelPeriodo);
    corpo->addWidget(cbMesRef);
    corpo->addWidget(Panel4);
    corpo->addLayout(datas);
    corpo->addWidget(grUnid);
    corpo->addStretch(1);
    corpo->addLayout(botoes);

    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);
    principal->addWidget(PnTitulo);
    principal->addLayout(corpo, 1);

    // Tab follows the reading order (focusNextPrevChild). The focus chain is ordered the same
    // way as far as Qt's reordering goes; it still decides the first focus when the dialog opens.
    const QList<QWidget *> ordem = paradasTab();
    // Links each stop to the next: the eight stops make seven pairs. A radio group is replaced by
    // the button that takes its focus.
    for (int i = 0; i + 1 < ordem.size(); ++i)
        setTabOrder(alvoDaParada(ordem.at(i)), alvoDaParada(ordem.at(i + 1)));
    // An empty end date opens its calendar on the start date once there is one.
    connect(evDataIni, &OptionalDateEdit::textChanged, this, [this] {
        // Runs at each change of the start date, so a date still half typed falls back to the day
        // worked out from the exercise. The year is read at that moment, not when the connection
        // is made.
        evDataFim->setCalendarStartDate(evDataIni->hasValidDate() ? evDataIni->date() : DataInicialCalendario(FClienteExercicio));
    });

    // What each control does, for whoever stops the mouse over it.
    RadioPeriodo->setToolTip(QStringLiteral("O tipo de período: trimestre ou quadrimestre do exercício."));
    cbMesRef->setToolTip(QStringLiteral("O período de referência: preenche as duas datas. Só um período de referência é oferecido para publicação."));
    evDataIni->setToolTip(QStringLiteral("Primeiro dia do período (dd/mm/aaaa); Alt+Seta para baixo abre o calendário."));
    evDataFim->setToolTip(QStringLiteral("Último dia do período (dd/mm/aaaa); Alt+Seta para baixo abre o calendário."));
    grUnid->setToolTip(QStringLiteral("A unidade dos valores: R$ 1 ou R$ 1000 (arredondados por linha antes de somar)."));
    BtnImprimir->setToolTip(QStringLiteral("Gera o quadro e mostra a visualização; na visualização, um duplo clique num valor mostra de onde ele vem."));
    BtnLayouts->setToolTip(QStringLiteral("Abre o gerenciador de layouts do quadro."));
    btncancel->setToolTip(QStringLiteral("Fecha esta janela (Esc)."));
    // The signal comes before the change, when itemIndex() still gives the old kind, so the new
    // index is passed on. These connections are made after the initial values are set, so building
    // the dialog fills in no dates.
    connect(RadioPeriodo, &RadioGroup::itemIndexChanging, this, [this](int, int novo) { RadioPeriodoChanging(novo); });
    connect(cbMesRef, &QComboBox::currentIndexChanged, this, [this](int) { cbMesRefChange(); });
    connect(BtnImprimir, &QPushButton::clicked, this, &TFrmQuadroGeral::BtnImprimirClick);
    connect(BtnLayouts, &QPushButton::clicked, this, &TFrmQuadroGeral::BtnLayoutsClick);
    connect(btncancel, &QPushButton::clicked, this, &TFrmQuadroGeral::btncancelClick);
}

TFrmQuadroGeral::~TFrmQuadroGeral()
{
    // FormDestroy: the module goes with the dialog, before the dialog's children.
    FDMQuadroReferencia.reset();
}

void TFrmQuadroGeral::showEvent(QShowEvent *event)
{
    // A show event from the window system, such as restoring from minimised, must not reopen the
    // entity record and replace the report module while the dialog is in use.
    if (!event->spontaneous()) {
        FormShow();
        if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TFrmQuadroGeral::FormShow()
{
    Tdm *dm = m_dm;
    if (dm) {
        // Closing and opening again reads the record afresh, so a year changed since the last
        // showing is picked up.
        dm->cdsCliente->close();
        dm->cdsCliente->open();
        // toInt gives 0 for an empty or non-numeric value. The calendars then open on today and
        // periodoEscolhido offers no reference period.
        FClienteExercicio = dm->cdsCliente->value(QStringLiteral("MEXER")).toString().trimmed().toInt();
    }
    // The calendars open in the exercise year, not in the current one.
    evDataIni->setCalendarStartDate(DataInicialCalendario(FClienteExercicio));
    // Dates already in the fields survive a second showing, so a valid start date is preferred to
    // the default day.
    evDataFim->setCalendarStartDate(evDataIni->hasValidDate() ? evDataIni->date() : DataInicialCalendario(FClienteExercicio));
    // Comes before the early return below, so that an unknown quadro leaves no module of an
    // earlier showing behind.
    FDMQuadroReferencia.reset();
    // The first showing opens on the user's last choice.
    if (!m_escolhaRestaurada) {
        m_escolhaRestaurada = true;
        // Needs the year read above: restoring the reference selects an item in the combo box,
        // which makes cbMesRefChange fill in the dates of that year.
        restauraEscolha();
    }

    const QString janela = CaptionJanela(FTag);
    if (janela.isEmpty())
        return;
    setWindowTitle(janela);
    PnTitulo->setText(CaptionTitulo(FTag));
    // Without a data module the factory receives a default-constructed AcessoBanco.
    const AcessoBanco acesso = dm ? dm->Conexao->acesso() : AcessoBanco {};
    // A factory handed over replaces the default one. Either may yield no module, which the next
    // test allows for.
    FDMQuadroReferencia = m_fabrica ? m_fabrica(FTag, this, acesso) : CriaModuloQuadro(FTag, this, acesso);
    // The module is new at each showing, so the version suffix is appended once and does not pile
    // up.
    if (FDMQuadroReferencia) {
        // The version suffix the main window set for the process when it was shown.
        FDMQuadroReferencia->defineLegendaVersao(FDMQuadroReferencia->legendaVersao() + VersaoPlanilha());
        // The heading, the documents folder, the publication context and the reports all come from
        // the data module. Without one, the new module keeps what it was built with; m_janelas is
        // passed on in both cases.
        if (dm)
            FDMQuadroReferencia->defineCabecalho({dm->cdsCliente, dm->cdsLogo, dm->entidade()});
        FDMQuadroReferencia->defineJanelas(m_janelas);
        if (dm) {
            FDMQuadroReferencia->definePastaDocumentos(CaminhoBase(QStringLiteral("D")));
            FDMQuadroReferencia->definePublicacao(dm->contextoPublicacao());
            FDMQuadroReferencia->defineRelatorios(dm->Relatorios);
        }
    }
}

namespace {
// The last choice of the period dialog, per user (Qt's settings).
const QString kMemoriaTipo = QStringLiteral("PeriodoQuadro/tipo");
const QString kMemoriaReferencia = QStringLiteral("PeriodoQuadro/referencia");
const QString kMemoriaUnidade = QStringLiteral("PeriodoQuadro/unidade");
} // namespace

void TFrmQuadroGeral::guardaEscolha() const
{
    // Positions are stored, not dates, so the same reference can be filled in again for another
    // exercise. A reference of -1, none chosen, is stored as well and ignored on restoring.
    QSettings memoria;
    memoria.setValue(kMemoriaTipo, RadioPeriodo->itemIndex());
    memoria.setValue(kMemoriaReferencia, cbMesRef->currentIndex());
    memoria.setValue(kMemoriaUnidade, grUnid->itemIndex());
}

void TFrmQuadroGeral::restauraEscolha()
{
    const QSettings memoria;
    // guardaEscolha writes the three values together, so a missing kind means nothing has been
    // stored and the constructor's defaults stay.
    if (!memoria.contains(kMemoriaTipo))
        return;
    // The kind goes first, because changing it empties the reference list. With kind 1 and
    // reference 2 stored, the Quadrimestre labels are loaded and then the third of them is
    // selected.
    const int tipo = memoria.value(kMemoriaTipo).toInt();
    if (tipo == 0 || tipo == 1)
        RadioPeriodo->setItemIndex(tipo);
    // The reference fills the dates in this exercise's year.
    const int referencia = memoria.value(kMemoriaReferencia, -1).toInt();
    // Checked against the list just loaded for the kind, so a stored position beyond its end
    // selects nothing.
    if (referencia >= 0 && referencia < cbMesRef->count())
        cbMesRef->setCurrentIndex(referencia);
    const int unidade = memoria.value(kMemoriaUnidade, 0).toInt();
    // A value other than the two items leaves the unit at R$1.
    if (unidade == 0 || unidade == 1)
        grUnid->setItemIndex(unidade);
}

void TFrmQuadroGeral::RadioPeriodoChanging(int novoIndice)
{
    // Before the kind changes: the list follows the new kind, the dates stay as they are.
    const QSignalBlocker bloqueio(cbMesRef);
    // The combo box's signals stay blocked until the method returns. Otherwise addItems, which
    // selects the first item of an empty list, would reach cbMesRefChange and overwrite the dates.
    cbMesRef->clear();
    if (novoIndice == 1) {
        cbMesRef->addItems(Periodo::rotulos(Periodo::Tipo::Quadrimestre));
        PanelPeriodo->setText(QStringLiteral("Quadrimestre de Referência"));
    } else {
        cbMesRef->addItems(Periodo::rotulos(Periodo::Tipo::Trimestre));
        PanelPeriodo->setText(QStringLiteral("Trimestre de Referência"));
    }
    // Leaves the new list without a selection, so the user has to pick a reference of the new
    // kind.
    cbMesRef->setCurrentIndex(-1);
}

void TFrmQuadroGeral::cbMesRefChange()
{
    const QString item = cbMesRef->currentText();
    // Nothing is selected once the list has been emptied; the dates then stay as they are.
    if (cbMesRef->currentIndex() < 0 || item.isEmpty())
        return;
    const Periodo p = periodoEscolhido();
    if (!p.temReferencia())
        return;
    // Both dates are replaced, even if they were typed by hand. Setting the first also moves the
    // start of the end date's calendar, through textChanged.
    evDataIni->setText(p.inicioTexto());
    evDataFim->setText(p.fimTexto());
}

Periodo TFrmQuadroGeral::periodoEscolhido() const
{
    // The item's number and the kind chosen, in the exercise year; a year the entity row
    // does not hold leaves no reference period to fill in.
    const Periodo::Tipo tipo = Periodo::tipoDoIndice(RadioPeriodo->itemIndex());
    // List positions start at 0 and periods at 1: the second item gives 2, and no selection (-1)
    // gives 0, which the next test turns away.
    const int numero = cbMesRef->currentIndex() + 1;
    // The limit depends on the kind, and the year must lie between 1 and 9999. The result without
    // a reference still carries the kind, which BtnImprimirClick needs for a period made of dates
    // alone.
    if (numero < 1 || numero > Periodo::quantos(tipo) || FClienteExercicio < 1 || FClienteExercicio > 9999)
        return Periodo::porDatas(QDate(), QDate(), tipo);
    return Periodo(tipo, numero, FClienteExercicio);
}

// True when the field holds a real date. Otherwise, as with 31/02/2024, it shows a message quoting
// the text and moves the focus to the field. The caller rules out an empty field first, which has
// its own message.
bool TFrmQuadroGeral::verificaDataReal(OptionalDateEdit *edit, const QString &nome)
{
    if (edit->hasValidDate())
        return true;
    CaixaMensagem::mostra(this,
                          QStringLiteral("A data %1 informada (%2) não é uma data válida.\rInforme o dia, o mês e o ano "
                                         "de uma data existente,\rno formato dd/mm/aaaa.")
                              .arg(nome, edit->text()),
                          QStringLiteral("Atenção"), CaixaMensagem::Icone::Aviso, CaixaMensagem::Ok);
    edit->setFocus();
    return false;
}

QList<QWidget *> TFrmQuadroGeral::paradasTab() const
{
    // Used for both the focus chain and the Tab key. A control added to the dialog has to be
    // listed here, or Tab will follow Qt's own order when leaving it. The date fields are listed
    // by their inner line edits.
    return {RadioPeriodo, cbMesRef, evDataIni->lineEdit(), evDataFim->lineEdit(), grUnid, BtnLayouts, BtnImprimir, btncancel};
}

QWidget *TFrmQuadroGeral::alvoDaParada(QWidget *parada)
{
    // A group is one stop, but the focus goes to one of its buttons. The group is asked at each
    // call which one that is.
    if (auto *grupo = qobject_cast<RadioGroup *>(parada))
        return grupo->tabStopButton();
    return parada;
}

bool TFrmQuadroGeral::focusNextPrevChild(bool next)
{
    // The focus chain alone does not keep this order: Qt's reordering of a chain that holds
    // composite fields leaves some stops behind, so the order is walked here.
    const QList<QWidget *> paradas = paradasTab();
    QWidget *foco = QApplication::focusWidget();
    qsizetype atual = -1;
    for (qsizetype i = 0; i < paradas.size() && atual < 0; ++i)
        if (foco == paradas.at(i) || (foco && paradas.at(i)->isAncestorOf(foco)))
            atual = i;
    // The focus may be on a stop or on a child of one, such as a radio button inside its group.
    // When it is on neither, Qt's default handling decides.
    if (atual < 0)
        return QDialog::focusNextPrevChild(next);
    const qsizetype n = paradas.size();
    for (qsizetype passo = 1; passo < n; ++passo) {
        // Going back adds n - passo instead of subtracting, which keeps the index from turning
        // negative. With 8 stops, Shift+Tab from stop 4 gives (4 + 7) % 8 = 3, and Tab from stop 7
        // gives 0. Hidden or disabled stops are passed over.
        QWidget *alvo = alvoDaParada(paradas.at((atual + (next ? passo : n - passo)) % n));
        if (alvo && alvo->isVisibleTo(this) && alvo->isEnabled()) {
            alvo->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // No other stop can take the focus, so it stays where it is; true tells Qt that the key has
    // been dealt with.
    return true;
}

void TFrmQuadroGeral::BtnImprimirClick()
{
    // The checks run from simplest to strictest: both dates filled in, both real, then both
    // fitting the exercise. Each needs the one before it, and each failure ends the method with
    // the focus on a date field.
    if (evDataIni->isEmpty() || evDataFim->isEmpty()) {
        CaixaMensagem::mostra(this, kDataVazia, TituloAplicacao(), CaixaMensagem::Icone::Nenhum, CaixaMensagem::Ok);
        evDataIni->setFocus();
        return;
    }
    // A day that does not exist would reach the report as no date at all.
    if (!verificaDataReal(evDataIni, QStringLiteral("inicial")) || !verificaDataReal(evDataFim, QStringLiteral("final")))
        return;
    // Dates of another year, or an end before the start, would print amounts under a period
    // they are not: the same rule as the commands', the date to fix in focus.
    if (const Periodo::RecusaDatas recusa = Periodo::confereDatas(evDataIni->date(), evDataFim->date(), FClienteExercicio)) {
        // The refusal carries both the text to show and the field at fault.
        CaixaMensagem::mostra(this, recusa.motivo, QStringLiteral("Atenção"), CaixaMensagem::Icone::Aviso, CaixaMensagem::Ok);
        (recusa.campo == Periodo::RecusaDatas::Campo::Inicio ? evDataIni : evDataFim)->setFocus();
        return;
    }
    // There is no module when FormShow did not know the quadro number or the factory returned
    // none.
    if (!FDMQuadroReferencia)
        throw Error(QStringLiteral("Data Module do quadro não instanciado!"));

    // Index 0 is R$1 and index 1 is R$1000, in the order of the items of grUnid.
    FDMQuadroReferencia->grUnidIndex = grUnid->itemIndex();
    // The choice is stored only here, once the checks have passed. Closing without printing leaves
    // the earlier one, while an exception in Imprime does not undo the new one.
    guardaEscolha();
    // The chosen reference period with the dates as they stand (typed apart from it or not).
    const Periodo escolhido = periodoEscolhido();
    // With a reference, the kind and number are kept and the dates in the fields replace its own.
    // Without one, the period consists of the dates and the kind selected.
    const Periodo periodo = escolhido.temReferencia() ? escolhido.comDatas(evDataIni->date(), evDataFim->date())
                                                      : Periodo::porDatas(evDataIni->date(), evDataFim->date(), escolhido.tipo());
    FDMQuadroReferencia->Imprime(periodo, true);
}

void TFrmQuadroGeral::btncancelClick()
{
    // Closing ends the exec of the list window and lets the dialog be freed, so nothing may use it
    // afterwards.
    close();
}

void TFrmQuadroGeral::BtnLayoutsClick()
{
    // Without a module the button does nothing, unlike printing, which raises an error.
    if (FDMQuadroReferencia)
        FDMQuadroReferencia->AbrirGerenciadorLayout(this);
}
