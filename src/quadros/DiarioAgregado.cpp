#include "DiarioAgregado.h"

#include "platform/db/connection.h"
#include "platform/db/firebirdclient.h"
#include "platform/db/firebirdcursor.h"
#include "platform/db/firebirdtext.h"
#include "platform/errors.h"
#include "platform/files/scratchfile.h"

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <exception>
#include <functional>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <sched.h>
#include <thread>
#include <unordered_map>

namespace {
// Keys of the groups: the ids of their columns.
struct ChaveReceita {
    int periodo;
    IdTexto balco, codre, fongrupo, vingrupo, vincodigo;
    bool ieNulo;
    qint64 ie;
    bool operator==(const ChaveReceita &o) const
    {
        return periodo == o.periodo && balco == o.balco && codre == o.codre && fongrupo == o.fongrupo && vingrupo == o.vingrupo
            && vincodigo == o.vincodigo && ieNulo == o.ieNulo && ie == o.ie;
    }
};

struct ChaveDespesa {
    int periodo;
    IdTexto balco, fongrupo, vingrupo, vincodigo, funcao, subfuncao, catec, modalidadeFicha, modalidadeFiltro;
    bool ieNulo;
    qint64 ie;
    bool operator==(const ChaveDespesa &o) const
    {
        return periodo == o.periodo && balco == o.balco && fongrupo == o.fongrupo && vingrupo == o.vingrupo && vincodigo == o.vincodigo
            && funcao == o.funcao && subfuncao == o.subfuncao && catec == o.catec && modalidadeFicha == o.modalidadeFicha
            && modalidadeFiltro == o.modalidadeFiltro && ieNulo == o.ieNulo && ie == o.ie;
    }
};

inline size_t mistura(size_t h, qint64 v)
{
    return (h ^ size_t(v)) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
}

struct HashReceita {
    size_t operator()(const ChaveReceita &k) const
    {
        size_t h = 1469598103934665603ull;
        for (qint64 v : {qint64(k.periodo), qint64(k.balco), qint64(k.codre), qint64(k.fongrupo), qint64(k.vingrupo),
                         qint64(k.vincodigo), qint64(k.ieNulo), k.ie})
            h = mistura(h, v);
        return h;
    }
};

struct HashDespesa {
    size_t operator()(const ChaveDespesa &k) const
    {
        size_t h = 1469598103934665603ull;
        for (qint64 v : {qint64(k.periodo), qint64(k.balco), qint64(k.fongrupo), qint64(k.vingrupo), qint64(k.vincodigo),
                         qint64(k.funcao), qint64(k.subfuncao), qint64(k.catec), qint64(k.modalidadeFicha),
                         qint64(k.modalidadeFiltro), qint64(k.ieNulo), k.ie})
            h = mistura(h, v);
        return h;
    }
};

// What the journal rows join: an allotment and a commitment.
struct Ficha {
    IdTexto funcao = kNulo, subfuncao = kNulo, catec = kNulo, modalidade = kNulo;
};
struct Empenho {
    IdTexto funcao = kNulo, subfuncao = kNulo;   // SUBSTRING(CFPRO_ANT FROM 1 FOR 2), FROM 4 FOR 3
    IdTexto catec = kNulo, catecAnt = kNulo, modalidade = kNulo;
};

std::string_view substring(std::string_view s, size_t de, size_t quantos)
{
    // SUBSTRING(s FROM de FOR quantos): characters are bytes in a single-byte code page;
    // beyond the end the result is empty, not null.
    if (de - 1 >= s.size())
        return std::string_view();
    return s.substr(de - 1, quantos);
}

IdTexto primeiro(std::initializer_list<IdTexto> ids)
{
    for (IdTexto id : ids)
        if (id != kNulo)
            return id;
    return kNulo;
}

std::string chaveSemBrancos(std::string_view s)
{
    const QByteArrayView v = FirebirdText::withoutTrailingBlanks(QByteArrayView(s.data(), qsizetype(s.size())));
    return std::string(v.data(), size_t(v.size()));
}

// The amount of a cursor column in cents; the journal's amounts have two decimals.
qint64 centavos(const FirebirdCursor &c, int coluna)
{
    qint64 v = c.integer(coluna);
    int escala = c.scale(coluna);
    if (escala < -2)
        throw DataError(QStringLiteral("Os valores do diário têm mais de duas casas decimais; o cálculo não os aceita."));
    for (; escala > -2; --escala) {
        if (__builtin_mul_overflow(v, qint64(10), &v))
            throw DatabaseError(QStringLiteral("Integer overflow."), -802);
    }
    return v;
}
} // namespace

struct DiarioAgregado::Dados {
    std::unordered_map<std::string, std::vector<IdTexto>> receitas;   // CODRENUMERO sem brancos -> NOMRE
    std::unordered_map<std::string, IdTexto> fontes, vinculos, categorias, subfuncoes;
    std::unordered_map<IdTexto, const std::vector<IdTexto> *> nomesReceitaPorCodigo;   // filled at the end of the read
    std::vector<IdTexto> semNome{kNulo};

    const std::vector<IdTexto> &procuraNomesReceita(const PoolTextos &pool, IdTexto codre) const
    {
        const std::string chave = chaveSemBrancos(std::string(pool.bytes(codre)) + "0000");
        const auto r = receitas.find(chave);
        return r == receitas.end() ? semNome : r->second;
    }
};

// One posting kept in a read's scratch file (PedidoDiario::chavesEmArquivo), as the read
// met it: its group is an index into the groups of the piece of the read that met it.
struct RegistroLancamento {
    qint64 chave = 0, debito = 0, credito = 0, ficha = 0, empenho = 0;
    qint32 grupo = 0, dia = 0;
    quint8 marcas = 0;

    static constexpr quint8 kDespesa = 1, kDebitoNulo = 2, kCreditoNulo = 4, kComFicha = 8, kComEmpenho = 16;

    LancamentoDiario lancamento() const
    {
        LancamentoDiario l;
        l.chave = chave;
        l.dia = dia;
        l.debito = debito;
        l.credito = credito;
        l.debitoNulo = marcas & kDebitoNulo;
        l.creditoNulo = marcas & kCreditoNulo;
        if (marcas & kComFicha)
            l.ficha = ficha;
        if (marcas & kComEmpenho)
            l.empenho = empenho;
        return l;
    }
};

// Where a read kept its postings: per piece of the read (a statement, whole or in one key
// range), in the order the groups were merged, the records it wrote in its reader's file.
struct DiarioAgregado::Guardados {
    struct Peca {
        const ScratchFile *arquivo = nullptr;
        qint64 inicio = 0;        // the offset of its first record
        qint64 quantos = 0;       // its records
        qint64 despesas = 0;      // of them, expenditure postings
        bool doTodo = false;      // its groups are the read's own (a read in one piece)
        std::vector<int> receitas, despesasDoTodo;   // else: the read's group of each of the piece's
    };
    std::vector<std::unique_ptr<ScratchFile>> arquivos;
    std::vector<Peca> pecas;
};

void PedidoDiario::junta(const PedidoDiario &outro)
{
    for (const QByteArray &c : outro.contasReceita)
        if (!contasReceita.contains(c))
            contasReceita << c;
    for (const QByteArray &c : outro.contasDespesa)
        if (!contasDespesa.contains(c))
            contasDespesa << c;
    for (const QByteArray &c : outro.constantes)
        if (!constantes.contains(c))
            constantes << c;
    vinculosReceita = vinculosReceita || outro.vinculosReceita;
    chaves = chaves || outro.chaves;
    chavesEmArquivo = chavesEmArquivo || outro.chavesEmArquivo;
    faixaMinima = std::min(faixaMinima, outro.faixaMinima);
    if (!agrupaNoBanco)
        agrupaNoBanco = outro.agrupaNoBanco;
    if (!leitores)
        leitores = outro.leitores;
    if (!conferencia)
        conferencia = outro.conferencia;
    if (!omitidos)
        omitidos = outro.omitidos;
    if (!cancelamento)
        cancelamento = outro.cancelamento;
}

// ---------------------------------------------------------------- PoolTextos

PoolTextos::PoolTextos(const PoolTextos &outro) : m_bytes(outro.m_bytes), m_congelado(false)
{
    m_ids.reserve(m_bytes.size());
    for (size_t i = 0; i < m_bytes.size(); ++i)
        m_ids.emplace(std::string_view(m_bytes[i]), IdTexto(i));
}

IdTexto PoolTextos::interna(std::string_view bytes)
{
    const auto it = m_ids.find(bytes);
    if (it != m_ids.end())
        return it->second;
    if (m_congelado)
        throw Error(QStringLiteral("O texto \"%1\" não foi lido do diário.").arg(QString::fromLatin1(bytes.data(), qsizetype(bytes.size()))));
    m_bytes.emplace_back(bytes);
    const IdTexto id = IdTexto(m_bytes.size() - 1);
    m_ids.emplace(std::string_view(m_bytes.back()), id);
    return id;
}

IdTexto PoolTextos::procura(std::string_view bytes) const
{
    const auto it = m_ids.find(bytes);
    return it == m_ids.end() ? kNulo : it->second;
}

void PoolTextos::congela()
{
    if (m_congelado)
        return;
    m_textos.reserve(m_bytes.size());
    for (const std::string &s : m_bytes)
        m_textos.push_back(FirebirdText::fromWin1252(QByteArrayView(s.data(), qsizetype(s.size()))));
    m_congelado = true;
}

const QString &PoolTextos::texto(IdTexto id) const
{
    static const QString nulo;
    if (id == kNulo)
        return nulo;
    if (!m_congelado)
        throw Error(QStringLiteral("Os textos do diário ainda estão sendo lidos."));
    return m_textos[size_t(id)];
}

// ---------------------------------------------------------------- DiarioAgregado: lookups

DiarioAgregado::DiarioAgregado() : m_dados(std::make_unique<Dados>()) {}
DiarioAgregado::~DiarioAgregado() = default;

IdTexto DiarioAgregado::idTexto(std::string_view bytes) const
{
    const IdTexto id = m_pool.procura(bytes);
    if (id == kNulo)
        throw Error(QStringLiteral("O texto \"%1\" não foi lido do diário.").arg(QString::fromLatin1(bytes.data(), qsizetype(bytes.size()))));
    return id;
}

int DiarioAgregado::periodo(const QDate &dataFinal) const
{
    const int i = int(m_datas.indexOf(dataFinal));
    if (i < 0)
        throw Error(QStringLiteral("A leitura do diário não foi feita para a data %1.").arg(dataFinal.toString(QStringLiteral("dd/MM/yyyy"))));
    return i;
}

const std::vector<IdTexto> &DiarioAgregado::nomesReceita(IdTexto codre) const
{
    if (codre == kNulo)
        return m_dados->semNome;   // a null code joins nothing
    const auto it = m_dados->nomesReceitaPorCodigo.find(codre);
    return it != m_dados->nomesReceitaPorCodigo.end() ? *it->second : m_dados->procuraNomesReceita(m_pool, codre);
}

namespace {
IdTexto procura(const std::unordered_map<std::string, IdTexto> &mapa, std::string_view valor, bool nulo)
{
    if (nulo)
        return kNulo;
    const auto it = mapa.find(chaveSemBrancos(valor));
    return it == mapa.end() ? kNulo : it->second;
}
} // namespace

IdTexto DiarioAgregado::descricaoFonte(IdTexto fongrupo) const
{
    return procura(m_dados->fontes, bytes(fongrupo), fongrupo == kNulo);
}

IdTexto DiarioAgregado::nomeVinculo(IdTexto vingrupo, IdTexto vincodigo) const
{
    if (vingrupo == kNulo || vincodigo == kNulo)
        return kNulo;
    return procura(m_dados->vinculos, chaveSemBrancos(bytes(vingrupo)) + '\0' + chaveSemBrancos(bytes(vincodigo)), false);
}

IdTexto DiarioAgregado::nomeCategoria(IdTexto catec) const
{
    return procura(m_dados->categorias, bytes(catec), catec == kNulo);
}

IdTexto DiarioAgregado::nomeSubfuncao(IdTexto subfuncao) const
{
    return procura(m_dados->subfuncoes, bytes(subfuncao), subfuncao == kNulo);
}

// ---------------------------------------------------------------- the read

namespace {
// The texts are read as their bytes in the database's code page, whatever the
// connection's character set: each text column is cast to OCTETS of its declared length,
// so that every value arrives as stored, without a transliteration per value, and the
// comparisons work on its bytes as the server's do.
class Bytes {
public:
    Bytes(FirebirdAttachment &banco, FirebirdTransaction &transacao, const QStringList &tabelas)
    {
        QStringList nomes;
        for (const QString &t : tabelas)
            nomes << QLatin1Char('\'') + t + QLatin1Char('\'');
        FirebirdCursor c(banco, transacao,
                         QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME), COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) "
                                        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                        "WHERE F.RDB$FIELD_TYPE IN (14, 37) AND RF.RDB$RELATION_NAME IN (")
                             + nomes.join(QStringLiteral(", ")) + QStringLiteral(")"));
        while (c.next())
            if (!c.isNull(1))
                m_tamanhos.emplace(QString::fromUtf8(c.text(0).toByteArray()), int(c.integer(1)));
    }

    // The select-list item of `tabela`.`coluna` (written `expressao` in the query).
    QString de(const QString &tabela, const QString &coluna, const QString &expressao) const
    {
        const auto it = m_tamanhos.find(tabela + QLatin1Char('.') + coluna);
        if (it == m_tamanhos.end())
            return expressao;
        return QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET OCTETS)").arg(expressao).arg(std::max(1, it->second));
    }
    // A select list of one table's columns, without alias.
    QString lista(const QString &tabela, const QStringList &colunas) const
    {
        QStringList itens;
        for (const QString &c : colunas)
            itens << de(tabela, c, c);
        return itens.join(QStringLiteral(", "));
    }

private:
    std::unordered_map<QString, int> m_tamanhos;
};

IdTexto idDe(PoolTextos &pool, const FirebirdCursor &c, int coluna)
{
    if (c.isNull(coluna))
        return kNulo;
    const QByteArrayView v = c.text(coluna);
    return pool.interna(std::string_view(v.data(), size_t(v.size())));
}

std::string textoSemBrancos(const FirebirdCursor &c, int coluna)
{
    const QByteArrayView v = c.text(coluna);
    return chaveSemBrancos(std::string_view(v.data(), size_t(v.size())));
}

// One statement of a read: the revenue postings or the expenditure postings, each with
// only the columns its groups are made of.
struct Consulta {
    bool receitas = false;      // else the expenditure postings
    bool conferencia = false;   // every posting that may have a fault, classified (PedidoConferencia)
    QString sql;                // the SELECT without the key range, texts cast to OCTETS
    QString sqlCru;             // the same for an attachment in character set NONE: texts as stored
    QString agrupamento;        // what follows the key range: the GROUP BY of a grouped read
    QVariantList parametros;
    // Revenues, no postings kept, PedidoDiario::agrupaNoBanco: the engine groups the postings
    // by the group's columns (and their date, for several periods) and each row read is a
    // group with its sums and counts.
    bool agrupada = false;
    int cData = -1, cDebito = -1, cCredito = -1, cConta = -1, cIe = -1;
    int cCodre = -1, cFonte = -1, cVinGrupo = -1, cVinCodigo = -1, cFuncao = -1, cSubfuncao = -1, cCatec = -1, cFicha = -1, cEmpenho = -1;
    int cChave = -1;   // PK_CONDIA_TCE, read only when the postings are kept
    // With PedidoDiario::omitidos: whether the postings left out are counted; the date read
    // for it (a posting's own columns decide its faults of date and amounts); in a grouped
    // read the faults of date as bits the engine computes (kSemDataBit ...), then the
    // group's number of postings and of those with both amounts.
    bool omitidos = false;
    int cDataOmitidos = -1, cFalhas = -1, cQuantos = -1;
};

// The bits of Consulta::cFalhas.
constexpr int kSemDataBit = 1, kForaDoExercicioBit = 2, kValorNuloBit = 4;

// What every range of a read shares and only looks at.
struct Leitura {
    PedidoDiario pedido;
    std::vector<int> limites;   // the end dates as day numbers
    bool comData = true;        // DATAE is read (several periods, or the postings are kept)
    std::vector<Consulta> consultas;
    std::unordered_map<qint64, Ficha> fichas;
    const DiarioAgregado::Dados *dados = nullptr;   // the revenue names, for the check
    // The commitments in parts by key (part i from cortesEmpenhos[i - 1] on), each loaded
    // by one of the readers; one part when the read is not split.
    std::vector<std::unordered_map<qint64, Empenho>> empenhos = std::vector<std::unordered_map<qint64, Empenho>>(1);
    std::vector<qint64> cortesEmpenhos;

    const Empenho *empenho(qint64 chave) const
    {
        // Per expenditure posting: two parts (two readers) by one comparison.
        const size_t i = cortesEmpenhos.empty()       ? 0
                         : cortesEmpenhos.size() == 1 ? size_t(chave >= cortesEmpenhos.front())
                                                      : size_t(std::upper_bound(cortesEmpenhos.begin(), cortesEmpenhos.end(), chave) - cortesEmpenhos.begin());
        const auto &parte = empenhos[i];
        const auto it = parte.find(chave);
        return it == parte.end() ? nullptr : &it->second;
    }
};

// The commitments' columns the expenditure groups resolve: `cru` on an attachment in
// character set NONE (texts as stored), else cast to OCTETS.
QString selectEmpenhos(const Bytes &b, bool cru)
{
    const QStringList colunas = {QStringLiteral("PKEMP"), QStringLiteral("CFPRO_ANT"), QStringLiteral("CATEC"), QStringLiteral("CATEC_ANT"),
                                 QStringLiteral("MODALIDADE")};
    return QStringLiteral("SELECT ") + (cru ? colunas.join(QStringLiteral(", ")) : b.lista(QStringLiteral("DESPES"), colunas))
        + QStringLiteral(" FROM DESPES");
}

void leEmpenhos(FirebirdAttachment &banco, FirebirdTransaction &transacao, const QString &sql, const QVariantList &parametros, PoolTextos &pool,
                std::unordered_map<qint64, Empenho> &empenhos)
{
    FirebirdCursor c(banco, transacao, sql, parametros);
    empenhos.reserve(1024);
    while (c.next()) {
        if (c.isNull(0))
            continue;
        Empenho e;
        if (!c.isNull(1)) {
            const QByteArrayView v = c.text(1);
            const std::string_view s(v.data(), size_t(v.size()));
            e.funcao = pool.interna(substring(s, 1, 2));
            e.subfuncao = pool.interna(substring(s, 4, 3));
        }
        e.catec = idDe(pool, c, 2);
        e.catecAnt = idDe(pool, c, 3);
        e.modalidade = idDe(pool, c, 4);
        empenhos.emplace(c.integer(0), e);
    }
}

// The small tables the quadros join: names into `dados`, allotments into `l`, and the
// commitments too when `empenhos` (else the readers load them).
void leTabelas(FirebirdAttachment &banco, FirebirdTransaction &transacao, const Bytes &b, const PedidoDiario &pedido, PoolTextos &pool,
               DiarioAgregado::Dados &dados, Leitura &l, bool empenhos)
{
    auto select = [&b](const QString &tabela, const QStringList &colunas) {
        return QStringLiteral("SELECT ") + b.lista(tabela, colunas) + QStringLiteral(" FROM ") + tabela;
    };
    auto tabelaDeNomes = [&](const QString &sql, std::unordered_map<std::string, IdTexto> &mapa, int chaves) {
        FirebirdCursor c(banco, transacao, sql);
        while (c.next()) {
            bool nula = false;
            std::string chave;
            for (int i = 0; i < chaves; ++i) {
                nula = nula || c.isNull(i);
                if (i)
                    chave += '\0';
                chave += textoSemBrancos(c, i);
            }
            if (!nula)
                mapa.emplace(chave, idDe(pool, c, chaves));
        }
    };

    const bool receitas = !pedido.contasReceita.isEmpty();
    const bool despesas = !pedido.contasDespesa.isEmpty();
    const bool conferencia = pedido.conferencia.has_value();   // the revenue names, allotments, commitments
    if (receitas || conferencia) {
        FirebirdCursor c(banco, transacao, select(QStringLiteral("RECTAB"), {QStringLiteral("CODRENUMERO"), QStringLiteral("NOMRE")}));
        while (c.next())
            if (!c.isNull(0))
                dados.receitas[textoSemBrancos(c, 0)].push_back(idDe(pool, c, 1));
    }
    if ((receitas && pedido.vinculosReceita) || despesas) {
        tabelaDeNomes(select(QStringLiteral("FONGRUPO"), {QStringLiteral("FONGRUPO"), QStringLiteral("FONGRUPODESC")}), dados.fontes, 1);
        tabelaDeNomes(select(QStringLiteral("VINCODIGO"), {QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"), QStringLiteral("VINCODIGONOME")}),
                      dados.vinculos, 2);
    }
    if (despesas) {
        tabelaDeNomes(select(QStringLiteral("TABCATEC"), {QStringLiteral("CATEC"), QStringLiteral("NOME")}), dados.categorias, 1);
        tabelaDeNomes(select(QStringLiteral("TABSUBFUNCAO"), {QStringLiteral("SUBFUNCAO"), QStringLiteral("NOME")}), dados.subfuncoes, 1);
    } else if (!conferencia) {
        return;
    }
    {
        FirebirdCursor c(banco, transacao,
                         select(QStringLiteral("DESDIS"), {QStringLiteral("FICHA"), QStringLiteral("FUNCAO"), QStringLiteral("SUBFUNCAO"),
                                                           QStringLiteral("CATEC"), QStringLiteral("MODALIDADE")}));
        while (c.next())
            if (!c.isNull(0))
                l.fichas.emplace(c.integer(0), Ficha{idDe(pool, c, 1), idDe(pool, c, 2), idDe(pool, c, 3), idDe(pool, c, 4)});
    }
    if (empenhos)
        leEmpenhos(banco, transacao, selectEmpenhos(b, false), {}, pool, l.empenhos[0]);
}

// One statement of the read: the revenue postings (`receitas`) or the expenditure ones,
// only the columns and accounts they need. The date test always stands: a posting dated
// after the period, or with no date, committed by another user while the quadro is read
// must not count. The date column is read only where it decides something (several
// periods, kept postings).
Consulta montaConsulta(const Leitura &l, const Bytes &b, bool receitas, const QDate &ultimaData, bool porServidor)
{
    const PedidoDiario &pedido = l.pedido;
    Consulta q;
    q.receitas = receitas;
    // Several periods: grouped by day too (DATAE among the group's columns), each row then
    // summed into its day's period: through a server, the month-end follow-up of 1,000,000
    // postings fetched 10,074 revenue rows instead of 238,024 and took ×0.80 (paired).
    q.agrupada = receitas && !pedido.chaves && pedido.agrupaNoBanco.value_or(porServidor);
    QStringList colunas;
    QStringList colunasCruas;   // the same columns uncast
    QStringList comprimentos;   // a grouped read's texts: OCTET_LENGTH of each
    auto coluna = [&](const char *nome) {
        const QString c = QLatin1String(nome);
        const QString item = b.de(QStringLiteral("CONDIA_TCE"), c.mid(2), c);
        if (q.agrupada && item != c)
            comprimentos << QStringLiteral("OCTET_LENGTH(%1)").arg(c);
        colunas << item;
        colunasCruas << c;
        return int(colunas.size()) - 1;
    };
    q.cData = l.comData ? coluna("P.DATAE") : -1;
    if (!q.agrupada) {
        q.cDebito = coluna("P.DEBIT");
        q.cCredito = coluna("P.CREDI");
    }
    q.cConta = coluna("P.BALCO");
    q.cIe = coluna("P.IE");
    q.cCodre = receitas ? coluna("P.CODRE") : -1;
    const bool vinculos = !receitas || pedido.vinculosReceita;
    q.cFonte = vinculos ? coluna("P.FONGRUPO") : -1;
    q.cVinGrupo = vinculos ? coluna("P.VINGRUPO") : -1;
    q.cVinCodigo = vinculos ? coluna("P.VINCODIGO") : -1;
    q.cFuncao = !receitas ? coluna("P.CDFUNCAO") : -1;
    q.cSubfuncao = !receitas ? coluna("P.CDSUBFUNCAO") : -1;
    q.cCatec = !receitas ? coluna("P.CDCATEC") : -1;
    q.cFicha = !receitas ? coluna("P.FICHA_DES") : -1;
    q.cEmpenho = !receitas ? coluna("P.PKEMP") : -1;
    q.cChave = pedido.guardaLancamentos() ? coluna("P.PK_CONDIA_TCE") : -1;
    q.omitidos = pedido.omitidos.has_value();
    if (q.omitidos && !q.agrupada)
        q.cDataOmitidos = q.cData >= 0 ? q.cData : coluna("P.DATAE");
    if (q.omitidos && q.agrupada) {
        // A grouping column the engine computes, nearly always on its first test: the
        // postings of a group share their faults of date (kSemDataBit, kForaDoExercicioBit).
        const QString falhas = QStringLiteral("CASE WHEN P.DATAE >= DATE '%1-01-01' THEN 0 WHEN P.DATAE IS NULL THEN %2 ELSE %3 END")
                                   .arg(pedido.omitidos->exercicio, 4, 10, QLatin1Char('0'))
                                   .arg(kSemDataBit)
                                   .arg(kForaDoExercicioBit);
        colunas << falhas;
        colunasCruas << falhas;
        q.cFalhas = int(colunas.size()) - 1;
    }
    if (q.agrupada) {
        // Grouped by the texts' exact bytes, as the postings are: the cast to OCTETS keeps
        // trailing blanks apart, the byte length a trailing zero byte.
        QStringList grupo;
        for (int i = 1; i <= colunas.size(); ++i)
            grupo << QString::number(i);
        q.agrupamento = QStringLiteral(" GROUP BY ") + (grupo + comprimentos).join(QStringLiteral(", "));
        q.cDebito = int(colunas.size());
        q.cCredito = q.cDebito + 1;
        colunas << QStringLiteral("SUM(P.DEBIT)") << QStringLiteral("SUM(P.CREDI)") << QStringLiteral("COUNT(P.DEBIT)")
                << QStringLiteral("COUNT(P.CREDI)");
        if (q.cFalhas >= 0) {
            // The group's postings, and those with both amounts (a sum is null when either is).
            colunas << QStringLiteral("COUNT(*)") << QStringLiteral("COUNT(P.DEBIT + P.CREDI)");
            q.cQuantos = int(colunas.size()) - 2;
        }
        colunasCruas.clear();   // a grouped read is one statement on the caller's attachment
    }

    // An account prefix that starts with another one asked for adds nothing to the test.
    const QList<QByteArray> &todos = receitas ? pedido.contasReceita : pedido.contasDespesa;
    QList<QByteArray> prefixos;
    for (const QByteArray &c : todos) {
        bool coberto = false;
        for (const QByteArray &outro : todos)
            coberto = coberto || (outro != c && c.startsWith(outro));
        if (!coberto && !prefixos.contains(c))
            prefixos << c;
    }
    QStringList testes;
    // DATAE + 0: the date index would only add work when the period takes most of the year.
    // Counting what the quadro leaves out, the postings without a date are fetched to be
    // counted, never summed.
    testes << (pedido.omitidos ? QStringLiteral("(P.DATAE + 0 <= ? OR P.DATAE IS NULL)") : QStringLiteral("P.DATAE + 0 <= ?"));
    q.parametros << ultimaData;
    QStringList contas;
    for (const QByteArray &c : prefixos) {
        contas << QStringLiteral("P.BALCO STARTING WITH ?");
        q.parametros << QString::fromLatin1(c);
    }
    if (!contas.isEmpty())
        testes << QStringLiteral("(") + contas.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    const QString onde = QStringLiteral(" FROM CONDIA_TCE P WHERE ") + testes.join(QStringLiteral(" AND "));
    q.sql = QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + onde;
    if (!colunasCruas.isEmpty())
        q.sqlCru = QStringLiteral("SELECT ") + colunasCruas.join(QStringLiteral(", ")) + onde;
    return q;
}

// The statement of the check: every posting that may have a fault, with the columns its
// faults are decided by; the faults themselves are decided per posting (LeitorFaixa), so
// the condition here only leaves out postings that cannot have any.
Consulta montaConferencia(const Leitura &l, const Bytes &b)
{
    const PedidoConferencia &pedido = *l.pedido.conferencia;
    Consulta q;
    q.conferencia = true;
    QStringList colunas, colunasCruas;
    auto coluna = [&](const char *nome) {
        const QString c = QLatin1String(nome);
        colunas << b.de(QStringLiteral("CONDIA_TCE"), c.mid(2), c);
        colunasCruas << c;
        return int(colunas.size()) - 1;
    };
    q.cData = coluna("P.DATAE");
    q.cDebito = coluna("P.DEBIT");
    q.cCredito = coluna("P.CREDI");
    q.cConta = coluna("P.BALCO");
    q.cIe = coluna("P.IE");
    q.cCodre = coluna("P.CODRE");
    q.cFicha = coluna("P.FICHA_DES");
    q.cEmpenho = coluna("P.PKEMP");
    q.cFuncao = coluna("P.CDFUNCAO");
    q.cSubfuncao = coluna("P.CDSUBFUNCAO");
    q.cChave = pedido.lancamentos ? coluna("P.PK_CONDIA_TCE") : -1;

    QStringList noPeriodo = {QStringLiteral("P.IE IS NULL"), QStringLiteral("P.DEBIT IS NULL"), QStringLiteral("P.CREDI IS NULL"),
                             QStringLiteral("P.FICHA_DES IS NOT NULL"), QStringLiteral("P.PKEMP IS NOT NULL")};
    q.parametros << QDate(pedido.exercicio, 1, 1) << QDate(pedido.exercicio, 12, 31) << pedido.fim;
    for (const QList<QByteArray> *lista : {&pedido.contasReceita, &pedido.contasDespesa})
        for (const QByteArray &c : *lista) {
            noPeriodo << QStringLiteral("P.BALCO STARTING WITH ?");
            q.parametros << QString::fromLatin1(c);
        }
    const QString onde = QStringLiteral(" FROM CONDIA_TCE P WHERE (P.DATAE IS NULL OR P.DATAE < ? OR P.DATAE > ? OR (P.DATAE <= ? AND (")
        + noPeriodo.join(QStringLiteral(" OR ")) + QStringLiteral(")))");
    q.sql = QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + onde;
    q.sqlCru = QStringLiteral("SELECT ") + colunasCruas.join(QStringLiteral(", ")) + onde;
    return q;
}

// The numbers in `nosso` of every text of `seu`, a copy of `nosso` made when it held
// `base` texts and added to on its own since: the texts before keep their numbers, the
// later ones are added to `nosso`.
std::vector<IdTexto> numerosEm(const PoolTextos &seu, PoolTextos &nosso, size_t base)
{
    std::vector<IdTexto> numeros(seu.tamanho());
    for (size_t i = 0; i < numeros.size(); ++i)
        numeros[i] = i < base ? IdTexto(i) : nosso.interna(seu.bytes(IdTexto(i)));
    return numeros;
}

// The groups of one range, with their indexes.
struct Agregacao {
    std::vector<GrupoReceita> receitas;
    std::vector<GrupoDespesa> despesas;
    std::unordered_map<ChaveReceita, size_t, HashReceita> indiceReceitas;
    std::unordered_map<ChaveDespesa, size_t, HashDespesa> indiceDespesas;
    std::array<ContagemFalha, kFalhasDiario> conferencia;
    std::array<qint64, kFalhasDiario> omitidos {};
    qint64 lancamentosOmitidos = 0;
    // With PedidoDiario::chavesEmArquivo: the file the postings met are written to, from
    // which offset on, and how many were; whether writing failed (a full disk), after which
    // the read keeps nothing aside and a figure's postings are read again when asked.
    ScratchFile *arquivo = nullptr;
    qint64 inicio = 0, quantosGuardados = 0, despesasGuardadas = 0;
    bool arquivoFalhou = false;

    void guarda(bool despesa, size_t grupo, const LancamentoDiario &l)
    {
        RegistroLancamento r;
        r.chave = l.chave;
        r.debito = l.debito;
        r.credito = l.credito;
        r.grupo = qint32(grupo);
        r.dia = l.dia;
        r.marcas = quint8((despesa ? RegistroLancamento::kDespesa : 0) | (l.debitoNulo ? RegistroLancamento::kDebitoNulo : 0)
                          | (l.creditoNulo ? RegistroLancamento::kCreditoNulo : 0));
        if (l.ficha) {
            r.ficha = *l.ficha;
            r.marcas |= RegistroLancamento::kComFicha;
        }
        if (l.empenho) {
            r.empenho = *l.empenho;
            r.marcas |= RegistroLancamento::kComEmpenho;
        }
        try {
            arquivo->append(&r, sizeof r);
        } catch (const Error &) {
            arquivo = nullptr;
            arquivoFalhou = true;
            return;
        }
        ++quantosGuardados;
        despesasGuardadas += despesa ? 1 : 0;
    }

    GrupoReceita &receita(const ChaveReceita &k)
    {
        const auto [it, novo] = indiceReceitas.try_emplace(k, receitas.size());
        if (novo)
            receitas.push_back(GrupoReceita{k.periodo, k.balco, k.codre, k.fongrupo, k.vingrupo, k.vincodigo, k.ieNulo, k.ie, {}, {}});
        return receitas[it->second];
    }
    GrupoDespesa &despesa(const ChaveDespesa &k)
    {
        const auto [it, novo] = indiceDespesas.try_emplace(k, despesas.size());
        if (novo)
            despesas.push_back(GrupoDespesa{k.periodo, k.balco, k.fongrupo, k.vingrupo, k.vincodigo, k.funcao, k.subfuncao, k.catec,
                                            k.modalidadeFicha, k.modalidadeFiltro, k.ieNulo, k.ie, {}, {}});
        return despesas[it->second];
    }

    // Another range's groups, whose texts are numbered in `seu` (a copy of `nosso` made
    // before that range began, so the texts met before keep their numbers).
    // With `peca`, the postings `outra` kept in a scratch file are noted there with the
    // groups they now belong to.
    void junta(Agregacao &&outra, const PoolTextos &seu, PoolTextos &nosso, size_t base, DiarioAgregado::Guardados::Peca *peca = nullptr)
    {
        const std::vector<IdTexto> novoId = numerosEm(seu, nosso, base);
        auto m = [&](IdTexto id) { return id == kNulo ? kNulo : novoId[size_t(id)]; };
        arquivoFalhou = arquivoFalhou || outra.arquivoFalhou;
        if (peca) {
            peca->arquivo = outra.arquivo;
            peca->inicio = outra.inicio;
            peca->quantos = outra.quantosGuardados;
            peca->despesas = outra.despesasGuardadas;
            peca->receitas.reserve(outra.receitas.size());
            peca->despesasDoTodo.reserve(outra.despesas.size());
        }
        for (GrupoReceita &g : outra.receitas) {
            GrupoReceita &r = receita(ChaveReceita{g.periodo, m(g.balco), m(g.codre), m(g.fongrupo), m(g.vingrupo), m(g.vincodigo), g.ieNulo, g.ie});
            r.soma.soma(g.soma);
            r.lancamentos.insert(r.lancamentos.end(), g.lancamentos.begin(), g.lancamentos.end());
            if (peca)
                peca->receitas.push_back(int(&r - receitas.data()));
        }
        for (GrupoDespesa &g : outra.despesas) {
            GrupoDespesa &r = despesa(ChaveDespesa{g.periodo, m(g.balco), m(g.fongrupo), m(g.vingrupo), m(g.vincodigo), m(g.funcao), m(g.subfuncao),
                                                   m(g.catec), m(g.modalidadeFicha), m(g.modalidadeFiltro), g.ieNulo, g.ie});
            r.soma.soma(g.soma);
            r.lancamentos.insert(r.lancamentos.end(), g.lancamentos.begin(), g.lancamentos.end());
            if (peca)
                peca->despesasDoTodo.push_back(int(&r - despesas.data()));
        }
        for (int f = 0; f < kFalhasDiario; ++f) {
            ContagemFalha &nossa = conferencia[size_t(f)];
            ContagemFalha &sua = outra.conferencia[size_t(f)];
            nossa.quantidade += sua.quantidade;
            nossa.debito += sua.debito;
            nossa.credito += sua.credito;
            std::move(sua.lancamentos.begin(), sua.lancamentos.end(), std::back_inserter(nossa.lancamentos));
            omitidos[size_t(f)] += outra.omitidos[size_t(f)];
        }
        lancamentosOmitidos += outra.lancamentosOmitidos;
    }
};

bool pertence(std::string_view conta, const QList<QByteArray> &lista)
{
    for (const QByteArray &p : lista)
        if (conta.substr(0, size_t(p.size())) == std::string_view(p.constData(), size_t(p.size())))
            return true;
    return false;
}

// How many fetched rows a reader reads between two looks at the cancel token.
constexpr unsigned kLinhasPorVerificacao = 4096;

// The postings of some groups of a read, handed on one by one instead of summed: the
// groups' keys in the read's numbering of texts (which the reader's pool continues).
struct Entrega {
    std::unordered_map<ChaveReceita, int, HashReceita> receitas;
    std::unordered_map<ChaveDespesa, int, HashDespesa> despesas;
    std::function<void(bool despesa, int grupo, const LancamentoDiario &lancamento)> recebe;
};

// Sums the postings of one statement's range into its groups (or hands those of the
// groups of an Entrega on).
class LeitorFaixa {
public:
    LeitorFaixa(const Leitura &l, const Consulta &q, PoolTextos &pool, Agregacao &ag, const Entrega *entrega = nullptr)
        : m_l(l), m_q(q), m_pool(pool), m_ag(ag), m_entrega(entrega)
    {
    }

    // Reads the statement with `filtro` added; `cru`: on an attachment in character set
    // NONE, where every text arrives as stored without a cast.
    void le(FirebirdAttachment &banco, FirebirdTransaction &transacao, const QString &filtro, const QVariantList &extras, bool cru)
    {
        const CancelamentoGeracao *cancelamento = m_l.pedido.cancelamento;
        if (cancelamento)
            cancelamento->verifica();
        FirebirdCursor c(banco, transacao, (cru ? m_q.sqlCru : m_q.sql) + filtro + m_q.agrupamento, m_q.parametros + extras);
        // Cancelling is looked at once a batch of rows: one atomic load in thousands.
        for (unsigned linhas = 1; c.next(); ++linhas) {
            if (cancelamento && linhas % kLinhasPorVerificacao == 0) [[unlikely]]
                cancelamento->verifica();
            lancamento(c);
        }
    }

private:
    void lancamento(const FirebirdCursor &c)
    {
        if (m_q.conferencia) [[unlikely]] {
            confere(c);
            return;
        }
        const IdTexto conta = idDe(m_pool, c, m_q.cConta);
        if (conta == kNulo || !pertenceConta(conta))
            return;
        int falhas = 0;
        if (m_q.omitidos) [[unlikely]] {
            falhas = falhasDeDataEValor(c);
            if (falhas & kSemDataBit) {
                // Fetched to be counted: a posting without a date counts in no period.
                contaOmitido(c, bit(FalhaDiario::SemData), false);
                return;
            }
        }
        const int periodo =
            m_l.comData ? int(std::lower_bound(m_l.limites.begin(), m_l.limites.end(), c.dayNumber(m_q.cData)) - m_l.limites.begin()) : 0;
        // A posting's amounts, or a group's sums followed by the counts of amounts not null.
        SomaLancamentos soma;
        if (!c.isNull(m_q.cDebito)) {
            soma.debito = centavos(c, m_q.cDebito);
            soma.debitos = m_q.agrupada ? c.integer(m_q.cDebito + 2) : 1;
        }
        if (!c.isNull(m_q.cCredito)) {
            soma.credito = centavos(c, m_q.cCredito);
            soma.creditos = m_q.agrupada ? c.integer(m_q.cCredito + 2) : 1;
        }
        const bool ieNulo = c.isNull(m_q.cIe);
        const qint64 ie = ieNulo ? 0 : c.integer(m_q.cIe);
        if (m_entrega) {
            entrega(c, periodo, conta, ieNulo, ie);
            return;
        }
        if (m_q.receitas) {
            const ChaveReceita k = chaveReceita(c, periodo, conta, ieNulo, ie);
            GrupoReceita &g = m_ag.receita(k);
            g.soma.soma(soma);
            if (m_l.pedido.chaves)
                g.lancamentos.push_back(guardado(c, false));
            else if (m_ag.arquivo)
                m_ag.guarda(false, size_t(&g - m_ag.receitas.data()), guardado(c, false));
            if (m_q.omitidos) [[unlikely]]
                contaOmitido(c, falhasComuns(falhas, ieNulo)
                                    | (classeOmitidos(conta).receita && !receitaComNome(k.codre) ? bit(FalhaDiario::ReceitaSemNome) : 0));
        } else {
            int falhasDespesa = 0;
            GrupoDespesa &g = m_ag.despesa(chaveDespesa(c, periodo, conta, ieNulo, ie, m_q.omitidos ? &falhasDespesa : nullptr));
            g.soma.soma(soma);
            if (m_l.pedido.chaves)
                g.lancamentos.push_back(guardado(c, true));
            else if (m_ag.arquivo)
                m_ag.guarda(true, size_t(&g - m_ag.despesas.data()), guardado(c, true));
            if (m_q.omitidos) [[unlikely]] {
                // Unclassified counts only where the check asks for a classification.
                if (!classeOmitidos(conta).despesa)
                    falhasDespesa &= ~bit(FalhaDiario::DespesaSemClassificacao);
                contaOmitido(c, falhasComuns(falhas, ieNulo) | falhasDespesa);
            }
        }
    }

    void entrega(const FirebirdCursor &c, int periodo, IdTexto conta, bool ieNulo, qint64 ie)
    {
        int grupo = -1;
        if (m_q.receitas) {
            const auto it = m_entrega->receitas.find(chaveReceita(c, periodo, conta, ieNulo, ie));
            grupo = it == m_entrega->receitas.end() ? -1 : it->second;
        } else {
            const auto it = m_entrega->despesas.find(chaveDespesa(c, periodo, conta, ieNulo, ie));
            grupo = it == m_entrega->despesas.end() ? -1 : it->second;
        }
        if (grupo >= 0)
            m_entrega->recebe(!m_q.receitas, grupo, guardado(c, !m_q.receitas));
    }

    static int bit(FalhaDiario f) { return 1 << int(f); }

    // A posting's faults of date and amounts (kSemDataBit ...): from its own columns, or the
    // faults of date the engine computed for a group (its null amounts are counted apart).
    int falhasDeDataEValor(const FirebirdCursor &c)
    {
        if (m_q.cFalhas >= 0)
            return int(c.integer(m_q.cFalhas));
        if (c.isNull(m_q.cDataOmitidos))
            return kSemDataBit;
        if (m_inicioAnoOmitidos == 0)
            m_inicioAnoOmitidos = FirebirdCursor::dayNumberOf(QDate(m_l.pedido.omitidos->exercicio, 1, 1));
        return (c.dayNumber(m_q.cDataOmitidos) < m_inicioAnoOmitidos ? kForaDoExercicioBit : 0)
            | (c.isNull(m_q.cDebito) || c.isNull(m_q.cCredito) ? kValorNuloBit : 0);
    }

    // The faults of a posting its own columns decide (PedidoDiario::omitidos).
    static int falhasComuns(int falhas, bool ieNulo)
    {
        return ((falhas & kForaDoExercicioBit) ? bit(FalhaDiario::ForaDoExercicio) : 0) | (ieNulo ? bit(FalhaDiario::SemTipo) : 0)
            | ((falhas & kValorNuloBit) ? bit(FalhaDiario::ValorNulo) : 0);
    }

    // Counts a posting (or a grouped row's postings) under each of its faults.
    // A grouped row: its postings share `falhas`, and those without both amounts are counted
    // under ValorNulo too (`comData`: the group's postings have a date, so that fault counts).
    void contaOmitido(const FirebirdCursor &c, int falhas, bool comData = true)
    {
        if (m_q.cQuantos >= 0) {
            const qint64 quantos = c.integer(m_q.cQuantos);
            const qint64 nulos = comData ? quantos - c.integer(m_q.cQuantos + 1) : 0;
            for (int f = 0; f < kFalhasDiario; ++f)
                if (falhas & (1 << f))
                    m_ag.omitidos[size_t(f)] += quantos;
            m_ag.omitidos[size_t(FalhaDiario::ValorNulo)] += nulos;
            m_ag.lancamentosOmitidos += falhas ? quantos : nulos;
            return;
        }
        if (!falhas)
            return;
        for (int f = 0; f < kFalhasDiario; ++f)
            if (falhas & (1 << f))
                ++m_ag.omitidos[size_t(f)];
        ++m_ag.lancamentosOmitidos;
    }

    // Whether a revenue code names a row of RECTAB with a name (as the check asks it), once per code.
    bool receitaComNome(IdTexto codre)
    {
        if (codre == kNulo)
            return false;   // a null code joins nothing
        if (size_t(codre) >= m_codreComNome.size())
            m_codreComNome.resize(size_t(codre) + 1, -1);
        signed char &nome = m_codreComNome[size_t(codre)];
        if (nome < 0) {
            const auto r = m_l.dados->receitas.find(chaveSemBrancos(std::string(m_pool.bytes(codre)) + "0000"));
            nome = r != m_l.dados->receitas.end() && std::any_of(r->second.begin(), r->second.end(), [](IdTexto id) { return id != kNulo; });
        }
        return nome > 0;
    }

    // Whether an account is one of the statement's, decided once per account.
    bool pertenceConta(IdTexto conta)
    {
        if (size_t(conta) >= m_conta.size())
            m_conta.resize(size_t(conta) + 1, -1);
        if (m_conta[size_t(conta)] < 0)
            m_conta[size_t(conta)] = pertence(m_pool.bytes(conta), m_q.receitas ? m_l.pedido.contasReceita : m_l.pedido.contasDespesa);
        return m_conta[size_t(conta)] > 0;
    }

    ChaveReceita chaveReceita(const FirebirdCursor &c, int periodo, IdTexto conta, bool ieNulo, qint64 ie)
    {
        ChaveReceita k{periodo, conta, idDe(m_pool, c, m_q.cCodre), kNulo, kNulo, kNulo, ieNulo, ie};
        if (m_l.pedido.vinculosReceita) {
            k.fongrupo = idDe(m_pool, c, m_q.cFonte);
            k.vingrupo = idDe(m_pool, c, m_q.cVinGrupo);
            k.vincodigo = idDe(m_pool, c, m_q.cVinCodigo);
        }
        return k;
    }

    // The posting's own columns, and what it names through its allotment and commitment.
    // `falhas`, when given: the check's faults of the allotment, the commitment and the
    // classification, as bits of FalhaDiario.
    ChaveDespesa chaveDespesa(const FirebirdCursor &c, int periodo, IdTexto conta, bool ieNulo, qint64 ie, int *falhas = nullptr)
    {
        static const Ficha semFicha;
        static const Empenho semEmpenho;
        const Ficha *f = &semFicha;
        const Empenho *e = &semEmpenho;
        if (!c.isNull(m_q.cFicha)) {
            const auto it = m_l.fichas.find(c.integer(m_q.cFicha));
            if (it != m_l.fichas.end())
                f = &it->second;
            else if (falhas)
                *falhas |= bit(FalhaDiario::FichaInexistente);
        }
        if (!c.isNull(m_q.cEmpenho)) {
            if (const Empenho *achado = m_l.empenho(c.integer(m_q.cEmpenho)))
                e = achado;
            else if (falhas)
                *falhas |= bit(FalhaDiario::EmpenhoInexistente);
        }
        const IdTexto cdcatec = idDe(m_pool, c, m_q.cCatec);
        const ChaveDespesa k{periodo,
                             conta,
                             idDe(m_pool, c, m_q.cFonte),
                             idDe(m_pool, c, m_q.cVinGrupo),
                             idDe(m_pool, c, m_q.cVinCodigo),
                             primeiro({idDe(m_pool, c, m_q.cFuncao), f->funcao, e->funcao}),
                             primeiro({idDe(m_pool, c, m_q.cSubfuncao), f->subfuncao, e->subfuncao}),
                             primeiro({cdcatec, e->catec, f->catec, e->catecAnt}),
                             f->modalidade,
                             primeiro({modalidadeDoCatec(cdcatec), e->modalidade, f->modalidade}),
                             ieNulo,
                             ie};
        if (falhas && (k.funcao == kNulo || k.subfuncao == kNulo))
            *falhas |= bit(FalhaDiario::DespesaSemClassificacao);
        return k;
    }

    // SUBSTRING(P.CDCATEC FROM 5 FOR 2), once per category.
    IdTexto modalidadeDoCatec(IdTexto cdcatec)
    {
        if (cdcatec == kNulo)
            return kNulo;
        if (size_t(cdcatec) >= m_modalidade.size())
            m_modalidade.resize(size_t(cdcatec) + 1, -2);
        if (m_modalidade[size_t(cdcatec)] == -2)
            m_modalidade[size_t(cdcatec)] = m_pool.interna(substring(m_pool.bytes(cdcatec), 5, 2));
        return m_modalidade[size_t(cdcatec)];
    }

    // The faults of one posting, each counted with its amounts (the same posting under
    // every fault it has), as the check's statement of each fault would count it.
    [[gnu::noinline]] void confere(const FirebirdCursor &c)
    {
        const PedidoConferencia &pedido = *m_l.pedido.conferencia;
        if (m_inicioAno == 0) {
            m_inicioAno = FirebirdCursor::dayNumberOf(QDate(pedido.exercicio, 1, 1));
            m_fimAno = FirebirdCursor::dayNumberOf(QDate(pedido.exercicio, 12, 31));
            m_fim = FirebirdCursor::dayNumberOf(pedido.fim);
        }
        bool falhas[kFalhasDiario] = {};
        auto marca = [&](FalhaDiario f) { falhas[int(f)] = true; };
        if (c.isNull(m_q.cData)) {
            marca(FalhaDiario::SemData);
        } else {
            const int dia = c.dayNumber(m_q.cData);
            if (dia < m_inicioAno || dia > m_fimAno)
                marca(FalhaDiario::ForaDoExercicio);
            if (dia <= m_fim) {
                if (c.isNull(m_q.cIe))
                    marca(FalhaDiario::SemTipo);
                if (c.isNull(m_q.cDebito) || c.isNull(m_q.cCredito))
                    marca(FalhaDiario::ValorNulo);
                const ClasseConta classe = classeConta(c);
                if (classe.receita && !receitaComNome(c))
                    marca(FalhaDiario::ReceitaSemNome);
                const Ficha *ficha = nullptr;
                const Empenho *empenho = nullptr;
                if (!c.isNull(m_q.cFicha)) {
                    const auto it = m_l.fichas.find(c.integer(m_q.cFicha));
                    if (it == m_l.fichas.end())
                        marca(FalhaDiario::FichaInexistente);
                    else
                        ficha = &it->second;
                }
                if (!c.isNull(m_q.cEmpenho)) {
                    empenho = m_l.empenho(c.integer(m_q.cEmpenho));
                    if (!empenho)
                        marca(FalhaDiario::EmpenhoInexistente);
                }
                if (classe.despesa) {
                    // COALESCE(P.CDFUNCAO, D.FUNCAO, SUBSTRING(E.CFPRO_ANT ...)), and the same for the subfunction.
                    const bool funcao = !c.isNull(m_q.cFuncao) || (ficha && ficha->funcao != kNulo) || (empenho && empenho->funcao != kNulo);
                    const bool subfuncao =
                        !c.isNull(m_q.cSubfuncao) || (ficha && ficha->subfuncao != kNulo) || (empenho && empenho->subfuncao != kNulo);
                    if (!funcao || !subfuncao)
                        marca(FalhaDiario::DespesaSemClassificacao);
                }
            }
        }
        std::optional<LinhaConferida> linha;
        for (int f = 0; f < kFalhasDiario; ++f) {
            if (!falhas[f])
                continue;
            ContagemFalha &contagem = m_ag.conferencia[size_t(f)];
            ++contagem.quantidade;
            if (!c.isNull(m_q.cDebito))
                contagem.debito += centavos(c, m_q.cDebito);
            if (!c.isNull(m_q.cCredito))
                contagem.credito += centavos(c, m_q.cCredito);
            if (pedido.lancamentos) {
                if (!linha)
                    linha = linhaConferida(c);
                contagem.lancamentos.emplace_back(c.integer(m_q.cChave), *linha);
            }
        }
    }

    // Whether an account is one the check asks about (P.BALCO STARTING WITH each), once per account.
    struct ClasseConta {
        bool receita = false, despesa = false;
    };
    ClasseConta classeConta(const FirebirdCursor &c)
    {
        if (c.isNull(m_q.cConta))
            return {};
        const QByteArrayView v = c.text(m_q.cConta);
        const std::string_view conta(v.data(), size_t(v.size()));
        auto it = m_classes.find(conta);
        if (it == m_classes.end()) {
            const PedidoConferencia &pedido = *m_l.pedido.conferencia;
            it = m_classes.emplace(std::string(conta), ClasseConta{pertence(conta, pedido.contasReceita), pertence(conta, pedido.contasDespesa)}).first;
        }
        return it->second;
    }

    // Whether an account is one the check asks names or a classification of, once per account.
    ClasseConta classeOmitidos(IdTexto conta)
    {
        if (size_t(conta) >= m_classeOmitidos.size())
            m_classeOmitidos.resize(size_t(conta) + 1, -1);
        signed char &classe = m_classeOmitidos[size_t(conta)];
        if (classe < 0) {
            const std::string_view texto = m_pool.bytes(conta);
            classe = static_cast<signed char>((pertence(texto, m_l.pedido.omitidos->contasReceita) ? 1 : 0)
                                 | (pertence(texto, m_l.pedido.omitidos->contasDespesa) ? 2 : 0));
        }
        return ClasseConta{(classe & 1) != 0, (classe & 2) != 0};
    }

    // EXISTS (SELECT 1 FROM RECTAB R WHERE R.CODRENUMERO = (P.CODRE||'0000') AND R.NOMRE IS NOT NULL), once per code.
    bool receitaComNome(const FirebirdCursor &c)
    {
        if (c.isNull(m_q.cCodre))
            return false;   // a null code joins nothing
        const QByteArrayView v = c.text(m_q.cCodre);
        const std::string_view codre(v.data(), size_t(v.size()));
        auto it = m_comNome.find(codre);
        if (it == m_comNome.end()) {
            const auto r = m_l.dados->receitas.find(chaveSemBrancos(std::string(codre) + "0000"));
            const bool nome = r != m_l.dados->receitas.end()
                && std::any_of(r->second.begin(), r->second.end(), [](IdTexto id) { return id != kNulo; });
            it = m_comNome.emplace(std::string(codre), nome).first;
        }
        return it->second;
    }

    LinhaConferida linhaConferida(const FirebirdCursor &c) const
    {
        auto inteiro = [&](int col) { return c.isNull(col) ? QVariant() : QVariant(c.integer(col)); };
        auto texto = [&](int col) {
            return c.isNull(col) ? QVariant() : QVariant(FirebirdText::fromWin1252(c.text(col)).trimmed());
        };
        auto valor = [&](int col) { return c.isNull(col) ? QVariant() : QVariant(centavos(c, col)); };
        return {inteiro(m_q.cChave), c.isNull(m_q.cData) ? QVariant() : QVariant(c.date(m_q.cData)), texto(m_q.cConta), inteiro(m_q.cIe),
                texto(m_q.cCodre),  inteiro(m_q.cFicha), inteiro(m_q.cEmpenho), valor(m_q.cDebito), valor(m_q.cCredito)};
    }

    // The posting itself, for the groups that keep their postings.
    LancamentoDiario guardado(const FirebirdCursor &c, bool despesa) const
    {
        LancamentoDiario p;
        p.chave = c.integer(m_q.cChave);
        p.dia = c.dayNumber(m_q.cData);
        p.debitoNulo = c.isNull(m_q.cDebito);
        p.creditoNulo = c.isNull(m_q.cCredito);
        p.debito = p.debitoNulo ? 0 : centavos(c, m_q.cDebito);
        p.credito = p.creditoNulo ? 0 : centavos(c, m_q.cCredito);
        if (despesa && !c.isNull(m_q.cFicha))
            p.ficha = c.integer(m_q.cFicha);
        if (despesa && !c.isNull(m_q.cEmpenho))
            p.empenho = c.integer(m_q.cEmpenho);
        return p;
    }

    const Leitura &m_l;
    const Consulta &m_q;
    PoolTextos &m_pool;
    Agregacao &m_ag;
    const Entrega *m_entrega;
    std::vector<signed char> m_conta;     // per account id: -1 not yet known
    std::vector<IdTexto> m_modalidade;    // per category id: -2 not yet known
    std::vector<signed char> m_codreComNome;     // per revenue code id: -1 not yet known
    std::vector<signed char> m_classeOmitidos;   // per account id: -1 not yet known, else ClasseConta's bits
    int m_inicioAnoOmitidos = 0;                 // the exercise's first day as a day number
    // The check's: the year's and the period's ends as day numbers, what each account and code answer.
    int m_inicioAno = 0, m_fimAno = 0, m_fim = 0;
    struct HashTexto {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, ClasseConta, HashTexto, std::equal_to<>> m_classes;
    std::unordered_map<std::string, bool, HashTexto, std::equal_to<>> m_comNome;
};

// The lowest and the highest key of `tabela` (`coluna`, its primary key), found through the
// primary key's index (MAX would read the whole table: an ascending index does not serve
// it) by steps that double and then halve, all on the server in one statement: through a
// server, one round trip instead of one per probe. The names are the program's own.
std::optional<std::pair<qint64, qint64>> chavesExtremas(FirebirdAttachment &banco, FirebirdTransaction &transacao, const QString &tabela,
                                                        const QString &coluna)
{
    FirebirdCursor c(banco, transacao, QStringLiteral(R"(EXECUTE BLOCK RETURNS (MENOR BIGINT, MAIOR BIGINT) AS
DECLARE PASSO BIGINT = 1;
DECLARE ACHADA BIGINT;
DECLARE ACIMA BIGINT;
DECLARE MEIO BIGINT;
BEGIN
  SELECT FIRST 1 %2 FROM %1 ORDER BY %2 INTO :MENOR;
  IF (MENOR IS NULL) THEN
    EXIT;
  MAIOR = MENOR;
  /* Doubling steps beyond the highest key found, until no key lies that far. */
  WHILE (ACIMA IS NULL) DO
  BEGIN
    IF (MAIOR > 9223372036854775807 - PASSO) THEN
      ACIMA = 9223372036854775807;
    ELSE
    BEGIN
      ACHADA = NULL;
      SELECT FIRST 1 %2 FROM %1 WHERE %2 >= :MAIOR + :PASSO ORDER BY %2 INTO :ACHADA;
      IF (ACHADA IS NULL) THEN
        ACIMA = MAIOR + PASSO - 1;
      ELSE
      BEGIN
        MAIOR = ACHADA;
        IF (PASSO < 4611686018427387904) THEN
          PASSO = PASSO * 2;
      END
    END
  END
  /* Halving: MAIOR is a key and no key lies above ACIMA. */
  WHILE (MAIOR < ACIMA) DO
  BEGIN
    MEIO = MAIOR + (ACIMA - MAIOR + 1) / 2;
    ACHADA = NULL;
    SELECT FIRST 1 %2 FROM %1 WHERE %2 >= :MEIO ORDER BY %2 INTO :ACHADA;
    IF (ACHADA IS NULL) THEN
      ACIMA = MEIO - 1;
    ELSE
      MAIOR = ACHADA;
  END
  SUSPEND;
END)")
                                              .arg(tabela, coluna));
    if (!c.next())
        return std::nullopt;
    return std::make_pair(c.integer(0), c.integer(1));
}

// Where a journal large enough is cut into ranges of posting keys: `faixas` spans of equal
// width between the lowest and the highest key (the first and the last open, for a posting
// made meanwhile). Equal widths do not mean equal work: a journal whose revenues and
// expenses were posted in two runs holds a quadro's postings in a part of its keys, so
// embedded the spans are many and the two readers take the next one free until none is
// left. Not too many, though: the engine walks the account index over all the quadro's
// accounts for every span (the key range only thins what it found), so each span costs
// about 5 ms per million postings before its first row; 8 spans read a whole journal 3 to
// 4 % faster than 16 (measured). Through a server on the same two cores, the server's own
// threads already use the second core: two halves did better than many spans there
// (measured).
constexpr int kFaixasEmbarcado = 8;
constexpr int kFaixasServidor = 2;

// How many readers a split read uses: one per processor the process may run on (its
// affinity, as `taskset` or a container sets it), at least two, and at most what was
// measured to pay. Through a server, up to four: on four processors Quadro 3 of 1,000,000
// postings took ×0.80 and Quadro 5 ×0.85 of two readers' time (the server's threads do
// most of the work per row). Embedded, up to three: on four processors, paired with two
// readers (9 pairs), three took ×0.96 for Quadro 5, ×0.97 for Quadro 3, ×0.90 for the
// check and ×1.00 for Quadro 1 and the follow-up (in another 5 pairs ×0.93 to ×0.99, but
// Quadro 1 ×1.06: half its spans are empty), where four took ×1.07 for Quadro 5 and
// ×1.35 for Quadro 1. The engine's page cache is the database's, one for all the
// attachments of the process: four readers each on a copy of the database of its own
// took ×0.40 of four on the one database (bare client), so what a fourth reader adds is
// spent waiting on it. A read of the revenues only (Quadros 1 and 2) keeps two embedded:
// with three it took ×1.10 and ×1.13 of two's time on four processors (9 pairs each),
// its few rows a span cost less than a third reader's start. With more than two readers
// the journal is cut into kFaixasPorLeitor spans per reader, so that no reader waits on
// one heavy span; two readers keep the cuts above.
constexpr int kMaxLeitoresEmbarcado = 3;
constexpr int kMaxLeitoresEmbarcadoReceitas = 2;
constexpr int kMaxLeitoresServidor = 4;
constexpr int kFaixasPorLeitor = 4;

int leitoresDoProcesso(bool porServidor, bool soReceitas)
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int processadores = sched_getaffinity(0, sizeof(cpus), &cpus) == 0 ? CPU_COUNT(&cpus) : 2;
    return std::clamp(processadores, 2, porServidor ? kMaxLeitoresServidor : soReceitas ? kMaxLeitoresEmbarcadoReceitas : kMaxLeitoresEmbarcado);
}

int faixasPara(int leitores, bool porServidor)
{
    if (leitores <= 2)
        return porServidor ? kFaixasServidor : kFaixasEmbarcado;
    return leitores * kFaixasPorLeitor;
}

// The keys that cut `menor` to `maior` into `faixas` spans of equal width (fewer spans when
// there are fewer keys): each cut is the first key of the span above it.
std::vector<qint64> cortesIguais(qint64 menor, qint64 maior, int faixas)
{
    const quint64 largura = quint64(maior) - quint64(menor) + 1;
    std::vector<qint64> cortes;
    for (int i = 1; i < faixas; ++i) {
        const qint64 corte = menor + qint64(largura * quint64(i) / quint64(faixas));
        if (cortes.empty() || corte > cortes.back())
            cortes.push_back(corte);
    }
    return cortes;
}

std::vector<qint64> cortesDasChaves(FirebirdAttachment &banco, FirebirdTransaction &transacao, qint64 faixaMinima, int faixas)
{
    if (faixaMinima <= 0)
        return {};
    const auto extremas = chavesExtremas(banco, transacao, QStringLiteral("CONDIA_TCE"), QStringLiteral("PK_CONDIA_TCE"));
    if (!extremas || quint64(extremas->second) - quint64(extremas->first) < quint64(faixaMinima))
        return {};
    return cortesIguais(extremas->first, extremas->second, faixas);
}

// Runs `trabalho(0)` on this thread and `trabalho(1)` .. `trabalho(n - 1)` on threads of
// their own, all to their end; then raises the error of the lowest that failed. `parar` is
// called on an error, so that the others may end early.
void emParalelo(int n, const std::function<void(int)> &trabalho, const std::function<void()> &parar)
{
    std::vector<std::exception_ptr> erros(size_t(std::max(n, 1)));
    auto executa = [&](int i) {
        try {
            // Every reader starts from the default floating-point environment: a thread
            // takes its creator's, and the client library compares the whole environment
            // with the default on every call and, when they differ, loads one and then the
            // other around it: two slow loads per fetched row (measured: Quadro 3 ×1.05
            // wall, ×1.09 processor time on two processors).
            std::fesetenv(FE_DFL_ENV);
            trabalho(i);
        } catch (...) {
            erros[size_t(i)] = std::current_exception();
            parar();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(size_t(std::max(n - 1, 0)));
    for (int i = 1; i < n; ++i)
        threads.emplace_back(executa, i);
    executa(0);
    for (std::thread &t : threads)
        t.join();
    for (const std::exception_ptr &e : erros)
        if (e)
            std::rethrow_exception(e);
}

// One piece of work of a read: a statement, in one key range of the journal or whole.
struct Tarefa {
    size_t consulta;
    QString filtro;          // the key range's test, empty for the whole journal
    QVariantList extras;     // its parameters
};

std::vector<Tarefa> tarefas(const Leitura &l, const std::vector<qint64> &cortes)
{
    std::vector<Tarefa> t;
    // The grouped statements (or every statement, when the journal is read whole) first, one
    // piece each; then the key ranges of the others in key order. The groups are merged in
    // this order; the readers take the pieces in their own (leDiario).
    for (size_t q = 0; q < l.consultas.size(); ++q)
        if (l.consultas[q].agrupada || cortes.empty())
            t.push_back(Tarefa{q, QString(), {}});
    for (size_t q = 0; q < l.consultas.size(); ++q) {
        if (l.consultas[q].agrupada || cortes.empty())
            continue;
        const size_t faixas = cortes.size() + 1;
        for (size_t i = 0; i < faixas; ++i) {
            if (i == 0)
                t.push_back(Tarefa{q, QStringLiteral(" AND P.PK_CONDIA_TCE < ?"), {QVariant(cortes.front())}});
            else if (i == faixas - 1)
                t.push_back(Tarefa{q, QStringLiteral(" AND P.PK_CONDIA_TCE >= ?"), {QVariant(cortes.back())}});
            else
                t.push_back(Tarefa{q, QStringLiteral(" AND P.PK_CONDIA_TCE >= ? AND P.PK_CONDIA_TCE < ?"),
                                   {QVariant(cortes[i - 1]), QVariant(cortes[i])}});
        }
    }
    return t;
}

// Gives the texts of `seu` met since `base` numbers in `nosso`; the commitments loaded
// with `seu` then name texts of `nosso`.
void renumeraEmpenhos(std::unordered_map<qint64, Empenho> &empenhos, const PoolTextos &seu, PoolTextos &nosso, size_t base)
{
    const std::vector<IdTexto> novoId = numerosEm(seu, nosso, base);
    auto m = [&](IdTexto &id) {
        if (id != kNulo)
            id = novoId[size_t(id)];
    };
    for (auto &[chave, e] : empenhos) {
        m(e.funcao);
        m(e.subfuncao);
        m(e.catec);
        m(e.catecAnt);
        m(e.modalidade);
    }
}

// Reads the journal: on the caller's attachment when it is read whole, else on `leitores`
// attachments of their own at once (all but the first on threads), each reader taking the
// next piece free (a grouped statement whole, or a key range of a statement). The groups
// are merged in the order of the pieces, as one read in key order would meet them; their
// texts are numbered in `pool`. Split, the readers first load the commitments, a part
// each, that every expenditure posting may name. With `guardados`, each reader writes the
// postings it meets in a scratch file of its own, noted there piece by piece.
Agregacao leDiario(FirebirdAttachment &banco, FirebirdTransaction &transacao, const ConnectionParams &p, const Bytes &bytes, Leitura &l,
                   const std::vector<qint64> &cortes, int leitores, PoolTextos &pool, DiarioAgregado::Guardados *guardados)
{
    Agregacao ag;
    const std::vector<Tarefa> pecas = tarefas(l, cortes);
    // A scratch file for a reader, or none when the temporary folder takes none.
    auto novoArquivo = [&]() -> ScratchFile * {
        try {
            return guardados->arquivos.emplace_back(std::make_unique<ScratchFile>()).get();
        } catch (const Error &) {
            ag.arquivoFalhou = true;
            return nullptr;
        }
    };
    if (cortes.empty()) {
        if (guardados)
            ag.arquivo = novoArquivo();
        for (const Tarefa &t : pecas)
            LeitorFaixa(l, l.consultas[t.consulta], pool, ag).le(banco, transacao, t.filtro, t.extras, false);
        if (guardados && ag.arquivo) {
            DiarioAgregado::Guardados::Peca &peca = guardados->pecas.emplace_back();
            peca.arquivo = ag.arquivo;
            peca.quantos = ag.quantosGuardados;
            peca.despesas = ag.despesasGuardadas;
            peca.doTodo = true;
        }
        ag.arquivo = nullptr;
        return ag;
    }

    // Each reader on an attachment of its own in character set NONE (same user and role):
    // the texts arrive as stored, which spares the engine a cast or a transliteration of
    // every text of every posting. A grouped statement keeps its casts: it groups by them.
    struct Leitor {
        std::optional<FirebirdAttachment> banco;
        std::optional<FirebirdTransaction> transacao;
        std::unique_ptr<PoolTextos> pool;   // the texts of a reader after the first, numbered from `base` on
        ScratchFile *arquivo = nullptr;     // where it keeps the postings it meets (PedidoDiario::chavesEmArquivo)
        void abre(const ConnectionParams &p)
        {
            banco.emplace(p.database, p.user, p.password, QStringLiteral("NONE"), p.role);
            transacao.emplace(*banco, FirebirdTransaction::Isolation::ReadOnlyReadCommitted);
        }
    };
    const int n = std::max(2, leitores);
    std::vector<Leitor> leitor(static_cast<size_t>(n));
    std::atomic<bool> parado{false};
    auto para = [&] { parado.store(true); };
    auto poolDe = [&](int i) -> PoolTextos & { return i == 0 ? pool : *leitor[size_t(i)].pool; };

    // The commitments in parts of equal key widths, one per reader.
    const bool despesas = std::any_of(l.consultas.begin(), l.consultas.end(), [](const Consulta &q) { return !q.receitas; });
    const auto chavesEmpenhos = despesas ? chavesExtremas(banco, transacao, QStringLiteral("DESPES"), QStringLiteral("PKEMP")) : std::nullopt;
    if (chavesEmpenhos && chavesEmpenhos->second > chavesEmpenhos->first)
        l.cortesEmpenhos = cortesIguais(chavesEmpenhos->first, chavesEmpenhos->second, n);
    l.empenhos.assign(l.cortesEmpenhos.size() + 1, {});
    const QString sqlEmpenhos = selectEmpenhos(bytes, true);
    size_t base = pool.tamanho();
    for (int i = 1; i < n; ++i)
        leitor[size_t(i)].pool = std::make_unique<PoolTextos>(pool);
    emParalelo(
        n,
        [&](int i) {
            leitor[size_t(i)].abre(p);
            if (l.pedido.cancelamento)
                l.pedido.cancelamento->verifica();
            const size_t parte = size_t(i);
            if (!despesas || parado.load() || parte >= l.empenhos.size())
                return;
            const std::vector<qint64> &cortes = l.cortesEmpenhos;
            QString sql = sqlEmpenhos;
            QVariantList parametros;
            if (parte > 0) {
                sql += QStringLiteral(" WHERE PKEMP >= ?");
                parametros << QVariant(cortes[parte - 1]);
            }
            if (parte < cortes.size()) {
                sql += parte > 0 ? QStringLiteral(" AND PKEMP < ?") : QStringLiteral(" WHERE PKEMP < ?");
                parametros << QVariant(cortes[parte]);
            }
            leEmpenhos(*leitor[size_t(i)].banco, *leitor[size_t(i)].transacao, sql, parametros, poolDe(i), l.empenhos[parte]);
        },
        para);
    for (int i = 1; i < n && size_t(i) < l.empenhos.size(); ++i)
        renumeraEmpenhos(l.empenhos[size_t(i)], poolDe(i), pool, base);
    // The journal's texts of each reader after the first, numbered from here on.
    base = pool.tamanho();
    for (int i = 1; i < n; ++i)
        leitor[size_t(i)].pool = std::make_unique<PoolTextos>(pool);
    if (guardados)
        for (Leitor &le : leitor)
            le.arquivo = novoArquivo();

    // The journal.
    std::vector<Agregacao> porPeca(pecas.size());
    std::vector<int> lidaPor(pecas.size(), 0);   // the reader of each piece, whose pool numbers its texts
    // Taken heaviest first: a grouped statement whole, then the expenditure ranges (twelve
    // columns a row), then the revenue ones (five), so that the pieces left when a reader
    // runs out are the short ones. They are merged in their own order all the same.
    std::vector<size_t> ordem(pecas.size());
    std::iota(ordem.begin(), ordem.end(), size_t(0));
    std::stable_partition(ordem.begin(), ordem.end(), [&](size_t i) {
        const Consulta &q = l.consultas[pecas[i].consulta];
        return q.agrupada || !q.receitas;
    });
    std::atomic<size_t> proxima{0};
    emParalelo(
        n,
        [&](int r) {
            Leitor &le = leitor[size_t(r)];
            for (size_t k; !parado.load() && (k = proxima.fetch_add(1)) < ordem.size();) {
                const size_t i = ordem[k];
                lidaPor[i] = r;
                const Tarefa &t = pecas[i];
                const Consulta &q = l.consultas[t.consulta];
                if (le.arquivo) {
                    porPeca[i].arquivo = le.arquivo;
                    porPeca[i].inicio = le.arquivo->size();
                }
                LeitorFaixa(l, q, poolDe(r), porPeca[i]).le(*le.banco, *le.transacao, t.filtro, t.extras, !q.agrupada);
            }
        },
        para);
    for (Leitor &le : leitor)
        le.transacao->commit();
    for (size_t i = 0; i < pecas.size(); ++i) {
        DiarioAgregado::Guardados::Peca *peca = guardados ? &guardados->pecas.emplace_back() : nullptr;
        if (lidaPor[i] != 0)
            ag.junta(std::move(porPeca[i]), poolDe(lidaPor[i]), pool, base, peca);
        else
            ag.junta(std::move(porPeca[i]), pool, pool, pool.tamanho(), peca);
    }
    return ag;
}

QList<QDate> datasOrdenadas(const QList<QDate> &datasFinais)
{
    QList<QDate> datas = datasFinais;
    std::sort(datas.begin(), datas.end());
    datas.erase(std::unique(datas.begin(), datas.end()), datas.end());
    if (datas.isEmpty() || !datas.first().isValid())
        throw Error(QStringLiteral("Informe a data final do período."));
    return datas;
}
} // namespace

std::shared_ptr<const DiarioAgregado> DiarioAgregado::le(DbConnection *Conexao, const QList<QDate> &datasFinais, const PedidoDiario &pedido)
{
    auto d = std::make_shared<DiarioAgregado>();
    d->m_datas = datasOrdenadas(datasFinais);

    FirebirdAttachment &banco = Conexao->attachment();
    FirebirdTransaction transacao(banco, FirebirdTransaction::Isolation::ReadOnlyReadCommitted);
    Leitura l;
    l.pedido = pedido;
    d->m_pedido = pedido;
    d->m_pedido.conferencia.reset();
    d->m_pedido.cancelamento = nullptr;   // the generation's, gone with it
    d->m_pedido.omitidos.reset();
    l.comData = d->m_datas.size() > 1 || pedido.guardaLancamentos();
    for (const QDate &dt : d->m_datas)
        l.limites.push_back(FirebirdCursor::dayNumberOf(dt));
    for (const QByteArray &constante : pedido.constantes)
        d->m_pool.interna(std::string_view(constante.constData(), size_t(constante.size())));
    const Bytes bytes(banco, transacao,
                      {QStringLiteral("CONDIA_TCE"), QStringLiteral("RECTAB"), QStringLiteral("FONGRUPO"), QStringLiteral("VINCODIGO"),
                       QStringLiteral("TABCATEC"), QStringLiteral("TABSUBFUNCAO"), QStringLiteral("DESDIS"), QStringLiteral("DESPES")});
    const bool porServidor = !Conexao->serverHost().isEmpty();
    // Revenues and expenditures are read by statements of their own, each with its columns.
    if (!pedido.contasReceita.isEmpty())
        l.consultas.push_back(montaConsulta(l, bytes, true, d->m_datas.last(), porServidor));
    if (!pedido.contasDespesa.isEmpty())
        l.consultas.push_back(montaConsulta(l, bytes, false, d->m_datas.last(), porServidor));
    if (pedido.conferencia) {
        if (pedido.conferencia->exercicio < 1 || pedido.conferencia->exercicio > 9999 || !pedido.conferencia->fim.isValid())
            throw Error(QStringLiteral("Informe o exercício e a data final da conferência."));
        l.consultas.push_back(montaConferencia(l, bytes));
    }
    l.dados = d->m_dados.get();
    // A grouped statement is read whole: split in key ranges, the engine's sorts cost more
    // than the second core gives (measured, embedded and through a server).
    const bool soReceitas = pedido.contasDespesa.isEmpty() && !pedido.conferencia;
    const int leitores = pedido.leitores ? std::max(2, *pedido.leitores) : leitoresDoProcesso(porServidor, soReceitas);
    const bool aoMenosUmaPorFaixas = std::any_of(l.consultas.begin(), l.consultas.end(), [](const Consulta &q) { return !q.agrupada; });
    const std::vector<qint64> cortes = cortesDasChaves(banco, transacao, aoMenosUmaPorFaixas ? pedido.faixaMinima : 0,
                                                       faixasPara(leitores, porServidor));
    leTabelas(banco, transacao, bytes, pedido, d->m_pool, *d->m_dados, l, cortes.empty());
    if (pedido.chavesEmArquivo && !pedido.chaves)
        d->m_guardados = std::make_unique<Guardados>();
    Agregacao ag = leDiario(banco, transacao, Conexao->params(), bytes, l, cortes, leitores, d->m_pool, d->m_guardados.get());
    if (d->m_guardados) {
        // Without scratch space (none to be had, or a full disk), nothing is kept aside: a
        // figure's postings are then read again when asked.
        try {
            for (const std::unique_ptr<ScratchFile> &arquivo : d->m_guardados->arquivos)
                arquivo->flush();
        } catch (const Error &) {
            ag.arquivoFalhou = true;
        }
        if (ag.arquivoFalhou)
            d->m_guardados.reset();
    }
    transacao.commit();
    d->m_faixas = int(cortes.size()) + 1;
    d->m_receitas = std::move(ag.receitas);
    d->m_despesas = std::move(ag.despesas);
    for (int f = 0; f < kFalhasDiario; ++f) {
        ContagemFalha &contagem = ag.conferencia[size_t(f)];
        std::sort(contagem.lancamentos.begin(), contagem.lancamentos.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        d->m_conferencia[size_t(f)] = std::move(contagem);
    }
    d->m_omitidos = ag.omitidos;
    d->m_lancamentosOmitidos = ag.lancamentosOmitidos;
    d->m_omitidosContados = pedido.omitidos.has_value();

    // What the generators look up, made now: the read is never changed afterwards.
    d->m_pool.congela();
    Dados &dados = *d->m_dados;
    for (const GrupoReceita &g : d->m_receitas)
        if (g.codre != kNulo && !dados.nomesReceitaPorCodigo.count(g.codre))
            dados.nomesReceitaPorCodigo.emplace(g.codre, &dados.procuraNomesReceita(d->m_pool, g.codre));
    return d;
}

void DiarioAgregado::leLancamentos(DbConnection *Conexao, const std::vector<int> &receitas, const std::vector<int> &despesas,
                                   const RecebeLancamento &recebe, const CancelamentoGeracao *cancelamento) const
{
    if (receitas.empty() && despesas.empty())
        return;
    if (m_guardados) {
        leGuardados(receitas, despesas, recebe, cancelamento);
        return;
    }
    if (!Conexao)
        throw Error(QStringLiteral("A leitura do diário não foi guardada para a origem dos valores."));
    FirebirdAttachment &banco = Conexao->attachment();
    FirebirdTransaction transacao(banco, FirebirdTransaction::Isolation::ReadOnlyReadCommitted);
    Leitura l;
    l.pedido = m_pedido;
    l.pedido.chaves = true;
    l.pedido.cancelamento = cancelamento;
    l.pedido.omitidos.reset();   // counted by the read; here only the groups' postings
    l.comData = true;
    for (const QDate &dt : m_datas)
        l.limites.push_back(FirebirdCursor::dayNumberOf(dt));
    // Only the groups' accounts (without trailing blanks: a prefix of each, the groups are
    // told apart by their exact bytes).
    auto contas = [this](const auto &grupos, const std::vector<int> &quais) {
        QList<QByteArray> lista;
        for (int g : quais) {
            const std::string_view b = bytes(grupos[size_t(g)].balco);
            const QByteArray conta = QByteArray(b.data(), qsizetype(b.size())).trimmed();
            if (!lista.contains(conta))
                lista << conta;
        }
        return lista;
    };
    l.pedido.contasReceita = contas(m_receitas, receitas);
    l.pedido.contasDespesa = contas(m_despesas, despesas);
    // The texts keep the read's numbers, so a posting's key is its group's key; a text the
    // read never met gets a new number and names no group.
    PoolTextos pool(m_pool);
    Dados dados;
    const Bytes b(banco, transacao,
                  {QStringLiteral("CONDIA_TCE"), QStringLiteral("RECTAB"), QStringLiteral("FONGRUPO"), QStringLiteral("VINCODIGO"),
                   QStringLiteral("TABCATEC"), QStringLiteral("TABSUBFUNCAO"), QStringLiteral("DESDIS"), QStringLiteral("DESPES")});
    const bool porServidor = !Conexao->serverHost().isEmpty();
    leTabelas(banco, transacao, b, l.pedido, pool, dados, l, true);
    l.dados = &dados;

    Entrega entrega;
    for (int g : receitas) {
        const GrupoReceita &r = m_receitas[size_t(g)];
        entrega.receitas.emplace(ChaveReceita{r.periodo, r.balco, r.codre, r.fongrupo, r.vingrupo, r.vincodigo, r.ieNulo, r.ie}, g);
    }
    for (int g : despesas) {
        const GrupoDespesa &r = m_despesas[size_t(g)];
        entrega.despesas.emplace(ChaveDespesa{r.periodo, r.balco, r.fongrupo, r.vingrupo, r.vincodigo, r.funcao, r.subfuncao, r.catec,
                                              r.modalidadeFicha, r.modalidadeFiltro, r.ieNulo, r.ie},
                                 g);
    }
    // What each group's postings add up to, against the read's sums at the end.
    std::unordered_map<int, SomaLancamentos> somaReceitas, somaDespesas;
    entrega.recebe = [&](bool despesa, int grupo, const LancamentoDiario &lancamento) {
        SomaLancamentos s;
        s.debito = lancamento.debito;
        s.credito = lancamento.credito;
        s.debitos = lancamento.debitoNulo ? 0 : 1;
        s.creditos = lancamento.creditoNulo ? 0 : 1;
        (despesa ? somaDespesas : somaReceitas)[grupo].soma(s);
        recebe(despesa, grupo, lancamento);
    };
    Agregacao nada;
    for (const bool deReceitas : {true, false}) {
        if ((deReceitas ? receitas : despesas).empty())
            continue;
        const Consulta q = montaConsulta(l, b, deReceitas, m_datas.last(), porServidor);
        LeitorFaixa(l, q, pool, nada, &entrega).le(banco, transacao, QStringLiteral(" ORDER BY P.PK_CONDIA_TCE"), {}, false);
    }
    transacao.commit();
    auto confere = [](const std::unordered_map<int, SomaLancamentos> &lidas, const auto &grupos, const std::vector<int> &quais) {
        for (int g : quais) {
            const auto it = lidas.find(g);
            const SomaLancamentos s = it == lidas.end() ? SomaLancamentos() : it->second;
            const SomaLancamentos &antes = grupos[size_t(g)].soma;
            if (s.debito != antes.debito || s.credito != antes.credito || s.debitos != antes.debitos || s.creditos != antes.creditos)
                throw DiarioAlterado(QStringLiteral("O Diário AUDESP mudou depois que o quadro foi gerado: os lançamentos lidos agora não somam o valor do "
                                           "quadro. Gere o quadro de novo para ver de onde vem o valor."));
        }
    };
    confere(somaReceitas, m_receitas, receitas);
    confere(somaDespesas, m_despesas, despesas);
}

void DiarioAgregado::leGuardados(const std::vector<int> &receitas, const std::vector<int> &despesas, const RecebeLancamento &recebe,
                                 const CancelamentoGeracao *cancelamento) const
{
    // The pieces of each kind's statement are key ranges in the order of the keys: each
    // piece's postings of the groups asked for, in key order, follow the previous one's.
    // A piece is met in the order the engine stored its rows, which is nearly always the
    // keys' own: then its postings are handed on as they are read again, none kept;
    // otherwise they are put in key order first.
    constexpr size_t kLote = 1024;
    std::vector<RegistroLancamento> lote(kLote);
    std::vector<std::pair<int, RegistroLancamento>> foraDeOrdem;
    for (const bool despesa : {false, true}) {
        const std::vector<int> &quais = despesa ? despesas : receitas;
        if (quais.empty())
            continue;
        std::vector<char> pedido(despesa ? m_despesas.size() : m_receitas.size(), 0);
        for (int g : quais)
            pedido.at(size_t(g)) = 1;
        for (const Guardados::Peca &peca : m_guardados->pecas) {
            if ((despesa ? peca.despesas : peca.quantos - peca.despesas) == 0)
                continue;
            const std::vector<int> &grupos = despesa ? peca.despesasDoTodo : peca.receitas;
            // Each of the piece's postings of the groups asked for, with its group.
            auto percorre = [&](const auto &trata) {
                for (qint64 feitos = 0; feitos < peca.quantos;) {
                    if (cancelamento)
                        cancelamento->verifica();
                    const size_t n = size_t(std::min<qint64>(qint64(kLote), peca.quantos - feitos));
                    peca.arquivo->read(peca.inicio + feitos * qint64(sizeof(RegistroLancamento)), lote.data(), n * sizeof(RegistroLancamento));
                    for (size_t i = 0; i < n; ++i) {
                        const RegistroLancamento &r = lote[i];
                        if (bool(r.marcas & RegistroLancamento::kDespesa) != despesa)
                            continue;
                        const int grupo = peca.doTodo ? r.grupo : grupos[size_t(r.grupo)];
                        if (pedido[size_t(grupo)])
                            trata(grupo, r);
                    }
                    feitos += qint64(n);
                }
            };
            bool emOrdem = true;
            qint64 anterior = std::numeric_limits<qint64>::min();
            percorre([&](int, const RegistroLancamento &r) {
                emOrdem = emOrdem && r.chave > anterior;
                anterior = r.chave;
            });
            if (emOrdem) {
                percorre([&](int grupo, const RegistroLancamento &r) { recebe(despesa, grupo, r.lancamento()); });
                continue;
            }
            foraDeOrdem.clear();
            percorre([&](int grupo, const RegistroLancamento &r) { foraDeOrdem.emplace_back(grupo, r); });
            std::stable_sort(foraDeOrdem.begin(), foraDeOrdem.end(), [](const auto &a, const auto &b) { return a.second.chave < b.second.chave; });
            for (size_t i = 0; i < foraDeOrdem.size(); ++i) {
                if (cancelamento && i % 4096 == 4095)
                    cancelamento->verifica();
                recebe(despesa, foraDeOrdem[i].first, foraDeOrdem[i].second.lancamento());
            }
        }
    }
}
