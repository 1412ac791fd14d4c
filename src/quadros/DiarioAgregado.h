#pragma once
// One read of the journal (CONDIA_TCE) for the quadros: the postings dated on or before
// the last of the end dates asked for, summed per combination of the columns that the
// quadros' conditions and groupings look at, and per period (the first end date that
// each posting is within). Every amount up to one of the end dates is then the sum of
// the groups of that period and the earlier ones, exactly as a query filtered by
// DATAE <= that date would give it; the generators evaluate their passes on these
// groups in memory instead of querying the journal once per pass.
//
// The small tables that the quadros join (names of revenues, sources, linkages,
// categories and subfunctions; the allotments DESDIS and commitments DESPES) are read in
// the same transaction and joined in memory with the server's rules for texts.
#include "quadros/ProgressoGeracao.h"
#include "quadros/SomaLancamentos.h"
#include "platform/errors.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class DbConnection;

// A text read from the database: its index in the read's pool, or kNulo for null.
using IdTexto = int;
constexpr IdTexto kNulo = -1;

// One posting of a group, kept only when the read is asked for the keys (to say where a
// figure comes from): its key, date, amounts and the allotment and commitment it names.
struct LancamentoDiario {
    qint64 chave = 0;          // PK_CONDIA_TCE
    int dia = 0;               // DATAE as a day number (FirebirdCursor::dayNumberOf)
    qint64 debito = 0, credito = 0;   // in cents
    bool debitoNulo = false, creditoNulo = false;
    std::optional<qint64> ficha, empenho;   // FICHA_DES, PKEMP (expenditure groups only)
};

// Postings of the revenue accounts, per account, revenue code, entry kind and (when
// asked for) source and linkage.
struct GrupoReceita {
    int periodo = 0;
    IdTexto balco = kNulo, codre = kNulo, fongrupo = kNulo, vingrupo = kNulo, vincodigo = kNulo;
    bool ieNulo = true;
    qint64 ie = 0;
    SomaLancamentos soma;
    std::vector<LancamentoDiario> lancamentos;   // only when PedidoDiario::chaves
};

// Postings of the expenditure accounts, per account, entry kind, source, linkage (as
// posted), and the function, subfunction, category and modalities resolved through the
// allotment (DESDIS) and the commitment (DESPES) of the posting.
struct GrupoDespesa {
    int periodo = 0;
    IdTexto balco = kNulo, fongrupo = kNulo, vingrupo = kNulo, vincodigo = kNulo;
    IdTexto funcao = kNulo;            // COALESCE(P.CDFUNCAO, D.FUNCAO, SUBSTRING(E.CFPRO_ANT FROM 1 FOR 2))
    IdTexto subfuncao = kNulo;         // COALESCE(P.CDSUBFUNCAO, D.SUBFUNCAO, SUBSTRING(E.CFPRO_ANT FROM 4 FOR 3))
    IdTexto catec = kNulo;             // COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT)
    IdTexto modalidadeFicha = kNulo;   // D.MODALIDADE
    IdTexto modalidadeFiltro = kNulo;  // COALESCE(SUBSTRING(P.CDCATEC FROM 5 FOR 2), E.MODALIDADE, D.MODALIDADE)
    bool ieNulo = true;
    qint64 ie = 0;
    SomaLancamentos soma;
    std::vector<LancamentoDiario> lancamentos;   // only when PedidoDiario::chaves
};

// The check of the journal, classified in the read itself: the faults of a posting that
// make the quadros leave it out or leave it unnamed. A posting without a date, or dated
// outside the exercise year, is a fault whatever the period; the others count only for
// postings dated up to the period's end.
enum class FalhaDiario {
    SemData,                   // DATAE null
    ForaDoExercicio,           // DATAE outside the exercise year
    SemTipo,                   // IE null
    ValorNulo,                 // DEBIT or CREDI null
    ReceitaSemNome,            // a revenue account whose CODRE||'0000' names no RECTAB row with NOMRE
    FichaInexistente,          // FICHA_DES not in DESDIS
    EmpenhoInexistente,        // PKEMP not in DESPES
    DespesaSemClassificacao,   // an expenditure account whose function or subfunction does not resolve
};
constexpr int kFalhasDiario = 8;

struct PedidoConferencia {
    int exercicio = 0;
    QDate fim;
    QList<QByteArray> contasReceita;   // the accounts whose revenue codes must have a name
    QList<QByteArray> contasDespesa;   // the accounts whose function and subfunction must resolve
    // Keep each faulty posting's row (ColunasConferencia), not only the counts and sums.
    bool lancamentos = false;
};

// PK_CONDIA_TCE, DATAE, BALCO, IE, CODRE, FICHA_DES, PKEMP, DEBIT, CREDI: integers, the date,
// texts without surrounding blanks, amounts in cents; null as an invalid QVariant.
using LinhaConferida = QVariantList;

struct ContagemFalha {
    qint64 quantidade = 0;
    qint64 debito = 0, credito = 0;      // cents, nulls left out
    std::vector<std::pair<qint64, LinhaConferida>> lancamentos;   // by key, only when asked
};

// What a read takes from the journal.
struct PedidoDiario {
    // Revenue postings: those whose account starts with one of these texts.
    QList<QByteArray> contasReceita;
    bool vinculosReceita = false;   // group revenues by source and linkage too
    // Expenditure postings: those whose account starts with one of these texts.
    QList<QByteArray> contasDespesa;
    // Keep each group's postings (key, date, amounts): for tracing a figure, not for printing.
    bool chaves = false;
    // Keep them (without `chaves`) in a scratch file of the read instead of in memory, for
    // the origin of one figure asked once: the read's memory stays the generation's. The
    // groups' `lancamentos` stay empty; leLancamentos hands a cell's postings on from the file.
    bool chavesEmArquivo = false;
    // Whether the read keeps its postings one way or the other.
    bool guardaLancamentos() const { return chaves || chavesEmArquivo; }
    // Texts the generators put into their rows besides what the journal holds ('000').
    QList<QByteArray> constantes;
    // The smallest span of posting keys worth reading in ranges on two attachments at
    // once; a smaller journal is read in one range (0: always one range).
    qint64 faixaMinima = 50000;
    // Whether the revenue postings of a read (no postings kept) are grouped by the engine,
    // which then sends one row per group (per group and day, for several end dates) instead
    // of every posting. Unset:
    // through a server only (embedded, the engine's sort costs more than the program's
    // grouping).
    std::optional<bool> agrupaNoBanco;
    // How many readers a split read uses (at least two). Unset: one per processor the
    // process may run on, up to a limit measured to pay (through a server four; embedded three, two for revenues only).
    std::optional<int> leitores;
    // The check of every posting of the journal, in the same read (whatever the accounts above).
    std::optional<PedidoConferencia> conferencia;
    // To count by fault, as they are fetched, the postings of the statements above (their
    // accounts, dated up to the last end date or without a date) that this check would
    // name: those the quadro leaves out or cannot name. Its `fim` and `lancamentos` are not
    // looked at (the last end date; counts only).
    std::optional<PedidoConferencia> omitidos;
    // Once asked (from any thread), every reader stops at its next batch of fetched rows
    // and the read ends with Abort. Stays the caller's; may be null.
    const CancelamentoGeracao *cancelamento = nullptr;

    void junta(const PedidoDiario &outro);
    PedidoDiario juntando(const PedidoDiario &outro) const
    {
        PedidoDiario p = *this;
        p.junta(outro);
        return p;
    }
};

// The texts a read meets, each kept once under a number (IdTexto): added to while the
// read goes on, then frozen, after which it only answers, so that a read journal may be
// shared between threads without a lock.
class PoolTextos {
public:
    PoolTextos() = default;
    // A copy with the same numbers, to be added to on its own (a range read on another thread).
    PoolTextos(const PoolTextos &outro);
    PoolTextos &operator=(const PoolTextos &) = delete;

    // The number of a text, added when new; raises Error once the pool is frozen.
    IdTexto interna(std::string_view bytes);
    // The number of a text the pool holds, or kNulo.
    IdTexto procura(std::string_view bytes) const;
    std::string_view bytes(IdTexto id) const { return id == kNulo ? std::string_view() : std::string_view(m_bytes[size_t(id)]); }
    size_t tamanho() const { return m_bytes.size(); }

    // Makes the text of every value (code page WIN1252) and closes the pool to new ones.
    void congela();
    bool congelado() const { return m_congelado; }
    // The text of a value of a frozen pool (empty for kNulo).
    const QString &texto(IdTexto id) const;

private:
    std::deque<std::string> m_bytes;   // a deque: the keys of m_ids point into it
    std::unordered_map<std::string_view, IdTexto> m_ids;
    std::vector<QString> m_textos;
    bool m_congelado = false;
};

// The journal was changed after it was read: the postings of some groups, read again, no
// longer add up to what the read summed (DiarioAgregado::leLancamentos).
class DiarioAlterado : public Error {
public:
    using Error::Error;
    QString className() const override { return QStringLiteral("DiarioAlterado"); }
};

// Once read, a journal is only looked at: it may be shared between threads.
class DiarioAgregado {
public:
    // Reads the journal once, in read-only transactions that see what is committed (read
    // committed): the revenue and the expenditure postings by statements of their own. A
    // small journal is read on the caller's connection; a large one by several readers at once,
    // each on an attachment of its own to the same database (same user and role), in
    // ranges of posting keys they take in turn, each summed into its own groups, merged at
    // the end. `datasFinais` in any order; raises DatabaseError/ServerError, and Abort once
    // the request's `cancelamento` is asked.
    static std::shared_ptr<const DiarioAgregado> le(DbConnection *Conexao, const QList<QDate> &datasFinais, const PedidoDiario &pedido);

    const QList<QDate> &datasFinais() const { return m_datas; }
    // The period of an end date that the read answers; raises Error for another date.
    int periodo(const QDate &dataFinal) const;

    const std::vector<GrupoReceita> &receitas() const { return m_receitas; }
    const std::vector<GrupoDespesa> &despesas() const { return m_despesas; }
    // How many ranges of posting keys the journal was read in (1: one statement).
    int faixasLidas() const { return m_faixas; }
    // The check, when the request asked for it: per fault, in FalhaDiario's order.
    const std::array<ContagemFalha, kFalhasDiario> &conferencia() const { return m_conferencia; }
    // With PedidoDiario::exercicioOmitidos: per fault, in FalhaDiario's order, the postings
    // of this read's accounts that have it (a posting under each of its faults), and how
    // many postings have any.
    bool omitidosContados() const { return m_omitidosContados; }
    const std::array<qint64, kFalhasDiario> &omitidos() const { return m_omitidos; }
    qint64 lancamentosOmitidos() const { return m_lancamentosOmitidos; }

    // The bytes (database code page) and the text of a pooled value.
    std::string_view bytes(IdTexto id) const { return m_pool.bytes(id); }
    const QString &texto(IdTexto id) const { return m_pool.texto(id); }

    // The joins of the quadros, as LEFT JOINs give them (kNulo: no partner or a null name).
    // RECTAB R ON R.CODRENUMERO = (P.CODRE||'0000'): one NOMRE per matching row, {kNulo} when none.
    const std::vector<IdTexto> &nomesReceita(IdTexto codre) const;
    IdTexto descricaoFonte(IdTexto fongrupo) const;                     // FONGRUPO.FONGRUPODESC
    IdTexto nomeVinculo(IdTexto vingrupo, IdTexto vincodigo) const;     // VINCODIGO.VINCODIGONOME
    IdTexto nomeCategoria(IdTexto catec) const;                         // TABCATEC.NOME
    IdTexto nomeSubfuncao(IdTexto subfuncao) const;                     // TABSUBFUNCAO.NOME

    // The pooled id of a text the read holds (one read, or one of the request's
    // constants); raises Error for another.
    IdTexto idTexto(std::string_view bytes) const;

    // Whether the read kept its postings in its scratch file (PedidoDiario::chavesEmArquivo).
    bool lancamentosEmArquivo() const { return m_guardados != nullptr; }

    // The postings of some of the read's groups (indices into receitas() and despesas()).
    // When the read kept them in its scratch file they come from there, as the read met
    // them (`Conexao` may then be null). Else they are
    // read again on `Conexao` in a read-only transaction: one statement per kind,
    // restricted to the groups' accounts and the read's last date, each posting classified
    // as the read classified it. Handed to `recebe` with its group, the revenue postings
    // first, each kind in the order of the keys; `recebe` may stop the read by raising, and
    // `cancelamento`, once asked, stops it (Abort) within a few thousand rows fetched.
    // Raises DiarioAlterado when the groups' postings no longer add up to what the read
    // summed (the journal was changed since), so that no list is shown that does not make
    // the figure.
    using RecebeLancamento = std::function<void(bool despesa, int grupo, const LancamentoDiario &lancamento)>;
    void leLancamentos(DbConnection *Conexao, const std::vector<int> &receitas, const std::vector<int> &despesas,
                       const RecebeLancamento &recebe, const CancelamentoGeracao *cancelamento = nullptr) const;

    struct Dados;
    struct Guardados;
    DiarioAgregado();
    ~DiarioAgregado();

private:
    QList<QDate> m_datas;
    PedidoDiario m_pedido;   // what was read (without the check), to read a group's postings again
    std::vector<GrupoReceita> m_receitas;
    std::vector<GrupoDespesa> m_despesas;
    int m_faixas = 1;
    std::array<ContagemFalha, kFalhasDiario> m_conferencia;
    std::array<qint64, kFalhasDiario> m_omitidos {};
    qint64 m_lancamentosOmitidos = 0;
    bool m_omitidosContados = false;
    PoolTextos m_pool;
    std::unique_ptr<Dados> m_dados;
    std::unique_ptr<Guardados> m_guardados;   // PedidoDiario::chavesEmArquivo

    void leGuardados(const std::vector<int> &receitas, const std::vector<int> &despesas, const RecebeLancamento &recebe,
                     const CancelamentoGeracao *cancelamento) const;
};
