#pragma once
// The layout data module: the stored layouts of the suite's reports (table RB_RELATORIOS),
// and the three operations through which a report module takes part: loading the default
// layout before printing, opening the layout manager, taking over layout files delivered
// in the data folders.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class DbConnection;
class DataSetProvider;
class QDialog;
class QWidget;
class Report;
class TClientDataSet;
class TFDQuery;
class TdmNewLog;

// What the layout module needs of the program above it; the shell fills it at start-up
// (and the command line for its own connection).
// One default layout as the chooser lists it.
struct LayoutPadrao {
    QString nome;
    double modificado = 0;
};

class TdmRelatorios;
class Report;
class QWidget;

struct AmbienteRelatorios {
    DbConnection *Conexao = nullptr;
    // The entity filter (FiltraDB of the entity record) and the entity's number.
    std::function<QString(const QString &ALIAS, const QString &TPFILTRO)> FiltraDB;
    std::function<int()> GetDB;
    // The locations of the configuration ("RTM", "D").
    std::function<QString(const QString &Tipo)> CaminhoBase;
    std::function<QString()> VersaoPrograma;
    // The user's name, for the footer stamp.
    std::function<QString()> Usuario;
    // DATAHORAREL of the entity row.
    std::function<QString()> DataHoraRel;
    // Shows a window modally over the dimming backdrop and answers its result; the window
    // must have been made with new (the backdrop frees it when it ends with 0). Empty:
    // the window is shown with exec().
    std::function<int(QDialog *)> AbreFundo;
    // Where a stored layout written or removed is audited; null: it is not.
    TdmNewLog *Log = nullptr;
    // The module's windows, handed over as the rest is (the shell's are TFRelatorio::Abre
    // and TFRelatorioImp::Escolhe): the layout manager over a report, and the chooser among
    // several default layouts. Empty: no manager opens, and the first default is taken.
    std::function<void(TdmRelatorios &dm, const QString &FORMULARIO, const QString &ARQUIVO, Report &RELATORIO, Report &REL_ORIGINAL,
                       QWidget *pai)>
        Gerenciador;
    std::function<QString(const QList<LayoutPadrao> &padroes)> Escolha;
};

class TdmRelatorios : public QObject {
    Q_OBJECT
public:
    explicit TdmRelatorios(AmbienteRelatorios ambiente, QObject *parent = nullptr);
    ~TdmRelatorios() override;

    const AmbienteRelatorios &ambiente() const { return m_ambiente; }
    // The entity filter as every statement over RB_RELATORIOS appends it.
    QString FiltroEntidade() const;

    std::unique_ptr<TFDQuery> sqlFR_RELATORIO;
    std::unique_ptr<DataSetProvider> dspFR_RELATORIO;
    TClientDataSet *cdsFR_RELATORIO;
    std::unique_ptr<TFDQuery> qrPadrao;
    std::unique_ptr<TFDQuery> qrVersao;
    bool bCarregouLayoutPadrao = false;

    // Loads the report's default layout before it prints: none keeps the layout it has,
    // one is loaded, several are offered in the chooser. `FORM` holds every report of the
    // owning module (for the footer stamp when the entity's DATAHORAREL is "S");
    // `NOMELAYOUT` is the text kept as FORMULARIO. A stored layout that does not load is
    // reported by name and the report keeps the layout it had.
    void CarregarLayoutPadrao(const QList<Report *> &FORM, const QString &NOMELAYOUT, Report &RELATORIO);

    // Opens the manager over `RELATORIO`; `REL_ORIGINAL` receives the report's current
    // layout as its built-in layout through the temporary file named after `ARQUIVO`.
    void AbrirGerenciadorLayout(const QString &FORMULARIO, const QString &ARQUIVO, Report &RELATORIO, Report &REL_ORIGINAL,
                                QWidget *pai = nullptr);

    // Takes over the layout file `ARQUIVO` found in the report folder and in the year
    // folder as the report's new default; each file taken is renamed "_IMPORTADO_" + ARQUIVO.
    void ImportarArquivoLayout(const QString &FORMULARIO, const QString &ARQUIVO, const Report &RELATORIO);

    // Stores the bytes of a layout file as the only default layout of the report
    // (FORMULARIO, the report's name as COMPONENTE), named `nome`. The bytes must load as
    // a layout that `RELATORIO` accepts (Report::checkLayout: measures, the bands and
    // components its handlers need, its pipelines); Error otherwise, nothing stored.
    // False when the database refused (already reported).
    bool GravaComoPadrao(const QString &FORMULARIO, const Report &RELATORIO, const QString &nome, const QByteArray &layout);
    // Every stored layout of the report stops being a default ("Original"). False when the
    // database refused (already reported).
    bool LimpaPadroes(const QString &FORMULARIO, const QString &COMPONENTE);

    // The script number of the database (VERSAO.NROSCRIPT), as text.
    QString NumeroScript();

    // Adds the footer stamp to every page footer of the reports.
    void CarimboRodape(const QList<Report *> &FORM, const QString &nroScript);
    static QString TextoCarimboSistema(const QString &versao, const QString &nroScript);

    // Where every stored layout that was written or removed is told: the audit log hooks
    // in here. `acao` is "INCLUIDO", "ALTERADO", "EXCLUIDO" or "PADRAO".
    void LayoutAlterado(const QString &acao, const QString &FORMULARIO, const QString &COMPONENTE, const QString &NOME);

    // Asks which of several defaults to print with; answers its name. The chooser window
    // unless replaced (tests, the command line). Answers the previous one.
    using EscolhaLayout = std::function<QString(const QList<LayoutPadrao> &padroes)>;
    static EscolhaLayout trocaEscolha(EscolhaLayout nova);

private:
    void abrePadroes(const QString &FORM, const QString &REPORT);
    void carregaLinhaAtual(Report &RELATORIO);
    void limpaPadroes(const QString &FORM, const QString &REPORT);

    AmbienteRelatorios m_ambiente;
};
