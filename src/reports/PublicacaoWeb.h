#pragma once
// Publication of a printed quadro to the suite's transparency portal: the check that the
// printed dates are exactly the chosen trimester or quadrimester, the entity's switch and
// the user's right, and the row of TAB_TRANSP_WEB that holds the PDF (a later
// publication of the same report and period replaces it).
#include "data/Entidade.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class DbConnection;
class Periodo;
class Report;
class TdmNewLog;

// What publication needs from the program around it.
struct ContextoPublicacao {
    DbConnection *conexao = nullptr;   // where CADCLI, SENHA and TAB_TRANSP_WEB are
    // The entity: its exercise (the row key), its code (when the caller gives none) and,
    // in a shared database, its number, which every lookup and a new row carry.
    Entidade entidade;
    QString codigoUsuario;             // the user code handed over at start
    QString nomeUsuario;
    QString chaveCifra;                // key of the suite's text cipher (SENHA)
    bool vPublicaPortal = false;       // publish without asking
    // Asked when the row to write stays locked by another session beyond the connection's
    // wait: true waits once more. Without it (headless) the publication gives up with a
    // message naming the locked row.
    std::function<bool(const QString &oQueEstaBloqueado)> continuaAguardando;
    // The first wait on a row another session holds, in seconds, before the user is asked
    // (the desktop keeps it short, so a held row is named at once and the window does not
    // sit frozen); 0: the connection's own wait from the start.
    int primeiraEspera = 0;
    // Where a publication is audited; null: it is not.
    TdmNewLog *log = nullptr;
};

enum class RecusaPublicacao { Nenhuma, EntidadeNaoPublica, UsuarioSemDireito, ErroNaVerificacao };

// What the preview says of the publication that follows it: that it will be offered, or
// why not (the period typed by dates, dates apart from the reference, the entity's switch,
// the user's right); message boxes stay silent there. Empty without a context.
QString TextoOfertaPublicacao(const std::optional<ContextoPublicacao> &contexto, const Periodo &periodo);

// Whether the printed dates are exactly the chosen reference period in the exercise year
// `Exercicio`.
bool PeriodoPublicacaoConfere(const Periodo &periodo, const QString &Exercicio);

// The same check; on a mismatch it shows the warning and ends the run silently (Abort).
void VerificaPeriodoPublicacao(const Periodo &periodo, const QString &Exercicio);
QString MensagemPeriodoPublicacao();

class PublicacaoWeb {
public:
    explicit PublicacaoWeb(ContextoPublicacao contexto);

    // The entity's switch (CADCLI.TRANSP_WEB "S") and the user's right (flag 20 of the
    // deciphered SENHA.PERMISSAO). Any error while testing answers ErroNaVerificacao.
    RecusaPublicacao VerificaPermissao() const;
    bool PodePublicarWeb() const { return VerificaPermissao() == RecusaPublicacao::Nenhuma; }

    // After a print: asks (unless vPublicaPortal) and publishes. Answers whether a row was
    // written. `aviso`, when given, is said in the question before it asks.
    bool SALVA_WEB(const QString &Entidade, const QString &SIGLA, const QString &Titulo, const QString &PERIODO, Report &ppreport,
                   const QString &PGRUPO, const QString &PSUBGRUPO, const QString &ITEM, const QString &aviso = QString());

    // Stores the PDF of `Relatorio` (or the existing file `Arquivo`) as the row of the
    // publication's key, in one transaction: a failure leaves the table as it was and shows
    // "O seguinte erro ocorreu:" with the reason. Answers whether it ended without error.
    bool PublicaRelatorioWeb(const QString &Exercicio, const QString &Entidade, const QString &Grupo, const QString &Subgrupo,
                             const QString &Sigla, const QString &Titulo, const QString &Periodo, const QString &Arquivo,
                             Report *Relatorio, const QString &Item);

    // TAB_TRANSP_WEB is the suite's: other programs write their own rows, repeated keys
    // included, and nothing of this program constrains them. This program keeps one row
    // per publication of its own by taking, in the transaction that looks the row up and
    // writes it, the lock of a small table of its own (NomeTabelaTrava), created here on
    // first use; the unique index older versions made over the whole table
    // (NomeIndiceAntigo) is dropped. Each change is audited. Answers whether the lock is
    // there (false: no right to create it; publications then go on unordered, as before).
    static bool PreparaPublicacoes(DbConnection &conexao, TdmNewLog *log, const QString &usuario);
    static QString NomeTabelaTrava() { return QStringLiteral("TRAVA_PUBLICACAO_SAUDE"); }
    static QString NomeIndiceAntigo() { return QStringLiteral("UNQ_TAB_TRANSP_WEB_PUBLICACAO"); }

    // What TAB_TRANSP_WEB holds for an exercise (the entity's rows in a shared database).
    struct Publicado {
        QString codigoRel, periodo, relatorio;
        qint64 tamanhoPdf = 0;
    };
    QList<Publicado> Publicados(const QString &Exercicio) const;

private:
    // " AND DB = :DB " in a shared database (the caller binds numeroDB), else empty.
    QString filtro(const QString &TPFILTRO) const;
    int numeroDB() const { return m_contexto.entidade.numeroDB; }
    void gravaLinha(const QString &Exercicio, const QString &Entidade, const QString &Grupo, const QString &Subgrupo,
                    const QString &Sigla, const QString &Titulo, const QString &Periodo, const QString &Item, const QByteArray &pdf);
    // Answers the CODIGO of every row of the key, the one written first.
    QList<qint64> gravaLinhaUmaVez(const QString &Exercicio, const QString &Entidade, const QString &Grupo, const QString &Subgrupo,
                                   const QString &Sigla, const QString &Titulo, const QString &Periodo, const QString &Item,
                                   const QByteArray &pdf);
    // Names, in one warning line, the rows of the key other than the one written.
    static void avisaRepetidas(const QList<qint64> &outras, const QString &Sigla, const QString &Periodo);

    ContextoPublicacao m_contexto;
};
