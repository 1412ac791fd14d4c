/*
 * Decides which stored layout a report prints with, and keeps the stored defaults in
 * RB_RELATORIOS. Before printing, the defaults of one form and report are opened in a shared
 * client dataset, one is loaded into the report, and the footers are stamped if the entity asks
 * for it. Storing a new default goes the other way: the bytes are checked against the report, a
 * row is appended to that same dataset, and the older defaults are cleared in the same
 * transaction. Each operation reopens the dataset for its own report and closes it when done, so
 * its rows mean nothing between calls. Whatever belongs to the program above, such as connection,
 * entity filter, windows and audit log, comes through the environment given to the constructor.
 */
#include "reports/UdmRelatorios.h"
#include "reports/ErroLayout.h"
#include "platform/db/transaction.h"
#include "reports/PontosAuditoria.h"

#include "reports/LinhasLayout.h"
#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"
#include "diagnostics/caixamensagem.h"
#include "diagnostics/tfrmappexception.h"
#include "platform/dataset/provider.h"
#include "platform/db/connection.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "platform/report/report.h"
#include "platform/report/reportserializer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {
// One chooser for the whole process, shared by every instance of the module. It starts empty, and
// CarregarLayoutPadrao then falls back to the environment's chooser.
TdmRelatorios::EscolhaLayout &escolhaAtual()
{
    static TdmRelatorios::EscolhaLayout escolha;
    return escolha;
}

const QString FonteCarimbo = QStringLiteral("Roman 20cpi");
} // namespace

// Members are initialised in the order the header declares them, and m_ambiente is declared last.
// The queries therefore read ambiente.Conexao before the move empties the parameter; declaring
// m_ambiente earlier would break that.
TdmRelatorios::TdmRelatorios(AmbienteRelatorios ambiente, QObject *parent)
    : QObject(parent), sqlFR_RELATORIO(std::make_unique<TFDQuery>(ambiente.Conexao)),
      dspFR_RELATORIO(std::make_unique<DataSetProvider>(sqlFR_RELATORIO.get())), cdsFR_RELATORIO(new TClientDataSet(this)),
      qrPadrao(std::make_unique<TFDQuery>(ambiente.Conexao)), qrVersao(std::make_unique<TFDQuery>(ambiente.Conexao)),
      m_ambiente(std::move(ambiente))
{
    dspFR_RELATORIO->setTableName(QStringLiteral("RB_RELATORIOS"));
    dspFR_RELATORIO->setUpdateMode(UpdateMode::WhereChanged);
    dspFR_RELATORIO->attach(*cdsFR_RELATORIO);
    qrVersao->setSql(QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
}

// Defined here because the unique_ptr members hold types that the header only forward-declares,
// and deleting them needs the full types.
TdmRelatorios::~TdmRelatorios() = default;

// The previous chooser is returned so that a caller can put it back afterwards. Passing an empty
// function brings the environment's chooser into use again.
TdmRelatorios::EscolhaLayout TdmRelatorios::trocaEscolha(EscolhaLayout nova)
{
    EscolhaLayout anterior = std::move(escolhaAtual());
    escolhaAtual() = std::move(nova);
    return anterior;
}

QString TdmRelatorios::FiltroEntidade() const
{
    // Without a FiltraDB the filter is empty, and the statements then cover the rows of every
    // entity. The text is meant to follow an existing WHERE condition, hence the "AND".
    return m_ambiente.FiltraDB ? m_ambiente.FiltraDB(QString(), QStringLiteral("AND")) : QString();
}

QString TdmRelatorios::NumeroScript()
{
    // Read once: the script number does not change while the program runs.
    if (!qrVersao->isActive() || qrVersao->eof()) {
        // An active query standing at its end found no row, so it is run again on the next call
        // instead of keeping the empty answer.
        qrVersao->close();
        qrVersao->open();
    }
    return qrVersao->eof() ? QString() : qrVersao->asString(QStringLiteral("NROSCRIPT"));
}

// Opens the defaults of one report and leaves the dataset open for the caller to close. FORM and
// REPORT must already be in upper case, the form in which GravaComoPadrao stores them. The index
// on NOME also fixes the order in which the chooser lists the layouts.
void TdmRelatorios::abrePadroes(const QString &FORM, const QString &REPORT)
{
    cdsFR_RELATORIO->close();
    sqlFR_RELATORIO->setSql(LinhasLayout::SqlDoRelatorio(QStringLiteral("AND PADRAO = 'S' "), FiltroEntidade()));
    cdsFR_RELATORIO->params().insert(QStringLiteral("FORM"), FORM);
    cdsFR_RELATORIO->params().insert(QStringLiteral("REPORT"), REPORT);
    cdsFR_RELATORIO->open();
    cdsFR_RELATORIO->setIndexFieldNames(QStringLiteral("NOME"));
}

void TdmRelatorios::carregaLinhaAtual(Report &RELATORIO)
{
    const QString nome = cdsFR_RELATORIO->value(QStringLiteral("NOME")).toString();
    try {
        CarregaLayout(RELATORIO, cdsFR_RELATORIO->value(QStringLiteral("LAYOUT")).toByteArray(), nome);
        // Set only once the load has succeeded, so after a failure the flag stays false as
        // CarregarLayoutPadrao left it.
        bCarregouLayoutPadrao = true;
    } catch (const Error &e) {
        // The report keeps the layout it had: it prints rather than not at all.
        CaixaMensagem::mostra(nullptr,
                              QStringLiteral("O layout padrão \"%1\" não pôde ser carregado; o relatório será impresso com o layout original.\r\r%2")
                                  .arg(nome, e.message()),
                              QStringLiteral("Atenção"), CaixaMensagem::Icone::Aviso);
    }
}

void TdmRelatorios::CarregarLayoutPadrao(const QList<Report *> &FORM, const QString &NOMELAYOUT, Report &RELATORIO)
{
    bCarregouLayoutPadrao = false;
    const QString nroScript = NumeroScript();
    abrePadroes(NOMELAYOUT.toUpper(), RELATORIO.name().toUpper());
    const int padroes = cdsFR_RELATORIO->recordCount();
    if (padroes == 1) {
        cdsFR_RELATORIO->first();
        carregaLinhaAtual(RELATORIO);
    } else if (padroes > 1) {
        QList<LayoutPadrao> lista;
        for (cdsFR_RELATORIO->first(); !cdsFR_RELATORIO->eof(); cdsFR_RELATORIO->next())
            lista << LayoutPadrao {cdsFR_RELATORIO->value(QStringLiteral("NOME")).toString(),
                                   cdsFR_RELATORIO->value(QStringLiteral("MODIFICADO")).toDouble()};
        // The replaced chooser wins over the environment's; with neither, the first default by
        // name is taken.
        const QString nome = escolhaAtual() ? escolhaAtual()(lista) : (m_ambiente.Escolha ? m_ambiente.Escolha(lista) : lista.first().nome);
        // An answer that matches no row, such as an empty name, loads nothing and the report keeps
        // its layout.
        if (cdsFR_RELATORIO->locate(QStringLiteral("NOME"), {nome}))
            carregaLinhaAtual(RELATORIO);
    }
    cdsFR_RELATORIO->close();
    const QString dataHoraRel = m_ambiente.DataHoraRel ? m_ambiente.DataHoraRel() : QString();
    // Stamping comes after the load so that the labels go onto the layout that will print. It
    // happens even when no default was found, and covers every report in FORM, not just RELATORIO.
    if (dataHoraRel == QLatin1String("S"))
        CarimboRodape(FORM, nroScript);
}

QString TdmRelatorios::TextoCarimboSistema(const QString &versao, const QString &nroScript)
{
    // The executable's name without its extension, as the suite's programs show it.
    const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toLower();
    // For an executable Vendas.exe with version 3.1 and script 120, the part in brackets reads
    // "(vendas - 3.1 - 120)".
    return QStringLiteral("Veltrana S/C Ltda. Software - (") + programa + QStringLiteral(" - ") + versao + QStringLiteral(" - ") + nroScript
        + QStringLiteral(")");
}

void TdmRelatorios::CarimboRodape(const QList<Report *> &FORM, const QString &nroScript)
{
    const QString versao = m_ambiente.VersaoPrograma ? m_ambiente.VersaoPrograma() : QString();
    const QString usuario = m_ambiente.Usuario ? m_ambiente.Usuario() : QString();
    // Taken once before the loop, so that all footers carry the same date and time.
    const QDateTime agora = QDateTime::currentDateTime();
    for (Report *relatorio : FORM) {
        // Units are millimetres throughout the engine.
        PageFooterBand *rodape = relatorio ? relatorio->layout().pageFooter() : nullptr;
        if (!rodape)
            continue;
        if (rodape->height() < 10)
            rodape->setHeight(10);
        // Read after the minimum height is applied, because the labels are placed from it. A
        // footer of 6 becomes 10, putting the system label at 7 and the other two at 10; a footer
        // of 15 keeps its height and gives 12 and 15.
        const double altura = rodape->height();
        auto rotulo = [&](const QString &nome, const QString &texto, double tamanho, double esquerda, double topo) {
            auto *r = rodape->add<LabelComponent>(nome, esquerda, topo, 0, 0);   // sized to the text
            r->setText(texto);
            r->font().family = FonteCarimbo;
            r->setFontSize(tamanho);
        };
        rotulo(QStringLiteral("ppCarimboSistema"), TextoCarimboSistema(versao, nroScript), 8, 20, altura - 3);
        rotulo(QStringLiteral("ppCarimboDataHora"), agora.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + agora.toString(QStringLiteral("HH:mm")),
               7, 20, altura);
        rotulo(QStringLiteral("ppCarimboUsuario"), QStringLiteral("Usuário: ") + usuario, 6, 140, altura);
    }
}

// An empty ARQUIVO skips the copy, so REL_ORIGINAL keeps the layout the caller gave it. The copy
// is a clone, which lets the manager change RELATORIO without touching the original.
void TdmRelatorios::AbrirGerenciadorLayout(const QString &FORMULARIO, const QString &ARQUIVO, Report &RELATORIO, Report &REL_ORIGINAL,
                                           QWidget *pai)
{
    // The manager's "original" is a copy of the report's layout as it stands, taken in memory.
    if (!ARQUIVO.isEmpty())
        REL_ORIGINAL.setLayout(RELATORIO.layout().clone());
    if (m_ambiente.Gerenciador)
        m_ambiente.Gerenciador(*this, FORMULARIO, ARQUIVO, RELATORIO, REL_ORIGINAL, pai);
}

// Runs the bare UPDATE with no transaction or error handling of its own; both callers provide
// those. It differs from the public LimpaPadroes only by the case of its first letter, so check
// which one a call means.
void TdmRelatorios::limpaPadroes(const QString &FORM, const QString &REPORT)
{
    qrPadrao->setSql(QStringLiteral("UPDATE RB_RELATORIOS SET PADRAO = 'N' WHERE PASTA = 0 AND FORMULARIO =:FORM AND COMPONENTE =:REPORT ")
                     + FiltroEntidade());
    qrPadrao->setParam(QStringLiteral("FORM"), FORM);
    qrPadrao->setParam(QStringLiteral("REPORT"), REPORT);
    qrPadrao->execSql();
}

// Bytes that cannot be read or do not suit the report raise an Error before the dataset is opened,
// so nothing has changed by then. False means the save did not go through; in that case nothing is
// audited either.
bool TdmRelatorios::GravaComoPadrao(const QString &FORMULARIO, const Report &RELATORIO, const QString &nome, const QByteArray &layout)
{
    // What is stored as a default must print: the bytes are read as a layout and checked
    // as the report checks what it prints (measures, bands and components, pipelines).
    RELATORIO.checkLayout(*LeLayout(layout, nome), nome);
    const QString COMPONENTE = RELATORIO.name();
    const QString form = FORMULARIO.toUpper();
    const QString report = COMPONENTE.toUpper();
    abrePadroes(form, report);
    // Without a GetDB the entity number passed is -1.
    LinhasLayout::NovaLinha(*cdsFR_RELATORIO, 0, m_ambiente.GetDB ? m_ambiente.GetDB() : -1);
    cdsFR_RELATORIO->setValue(QStringLiteral("NOME"), nome);
    cdsFR_RELATORIO->setValue(QStringLiteral("FORMULARIO"), form);
    cdsFR_RELATORIO->setValue(QStringLiteral("COMPONENTE"), report);
    cdsFR_RELATORIO->setValue(QStringLiteral("PADRAO"), QStringLiteral("S"));
    cdsFR_RELATORIO->setValue(QStringLiteral("LAYOUT"), layout);
    // The others stop being defaults in the same transaction as the new row goes in, so a
    // refused row leaves the defaults as they were.
    const bool gravado = LinhasLayout::Salva(*cdsFR_RELATORIO, *dspFR_RELATORIO, *m_ambiente.Conexao, [&] { limpaPadroes(form, report); });
    if (gravado) {
        LayoutAlterado(QStringLiteral("INCLUIDO"), form, report, nome);
        abrePadroes(form, report);   // read back after the commit
    }
    cdsFR_RELATORIO->close();
    return gravado;
}

bool TdmRelatorios::LimpaPadroes(const QString &FORMULARIO, const QString &COMPONENTE)
{
    const QString form = FORMULARIO.toUpper();
    const QString report = COMPONENTE.toUpper();
    try {
        TransactionGuard transacao(*m_ambiente.Conexao);
        limpaPadroes(form, report);
        transacao.commit();
    } catch (const DatabaseError &e) {
        TrataErroBanco(e.message());
        return false;
    }
    // Audited after the commit and outside the try, so a failure while logging is not taken for a
    // database refusal. The name is empty because the change concerns all the report's layouts.
    LayoutAlterado(QStringLiteral("PADRAO"), form, report, QString());
    return true;
}

// Looks in the "RTM" folder, then in "D". If both hold the file, both are stored and the one from
// "D" ends as the default, since each store clears the earlier ones. CaminhoBase must be set, and
// its paths must end in a separator because the file name is simply appended.
void TdmRelatorios::ImportarArquivoLayout(const QString &FORMULARIO, const QString &ARQUIVO, const Report &RELATORIO)
{
    for (const QString &tipo : {QStringLiteral("RTM"), QStringLiteral("D")}) {
        const QString pasta = m_ambiente.CaminhoBase(tipo);
        const QString arquivo = pasta + ARQUIVO;
        if (!QFile::exists(arquivo))
            continue;
        const QByteArray bytes = readUserFile(arquivo, ReportSerializer::MaxLayoutBytes, QStringLiteral("o arquivo de layout"));
        if (!GravaComoPadrao(FORMULARIO, RELATORIO, ARQUIVO, bytes))
            continue;   // refused by the database (reported): the file stays to be taken later
        const QString importado = pasta + QStringLiteral("_IMPORTADO_") + ARQUIVO;
        // QFile::rename does not overwrite an existing file, so the copy left by an earlier import
        // has to go first.
        QFile::remove(importado);
        // The layout is already stored at this point; the error reports only that the file kept
        // its old name.
        if (!QFile::rename(arquivo, importado))
            throw Error(QStringLiteral("Não foi possível renomear o arquivo de layout \"%1\" para \"%2\".").arg(arquivo, importado));
    }
}

void TdmRelatorios::LayoutAlterado(const QString &acao, const QString &FORMULARIO, const QString &COMPONENTE, const QString &NOME)
{
    AuditaLayout(m_ambiente.Log, acao, FORMULARIO, COMPONENTE, NOME);
}
