#include "DiarioAgregado.h"

#include "platform/db/connection.h"
#include "platform/db/firebirdclient.h"
#include "platform/db/firebirdcursor.h"
#include "platform/db/firebirdtext.h"
#include "platform/errors.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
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

    const std::vector<IdTexto> &procuraNomesReceita(const DiarioAgregado &d, IdTexto codre) const
    {
        const std::string chave = chaveSemBrancos(std::string(d.bytes(codre)) + "0000");
        const auto r = receitas.find(chave);
        return r == receitas.end() ? semNome : r->second;
    }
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
    faixaMinima = std::min(faixaMinima, outro.faixaMinima);
}

DiarioAgregado::DiarioAgregado() : m_dados(std::make_unique<Dados>()) {}
DiarioAgregado::~DiarioAgregado() = default;

IdTexto DiarioAgregado::idTexto(std::string_view bytes) const
{
    const auto it = m_ids.find(bytes);
    if (it == m_ids.end())
        throw Error(QStringLiteral("O texto \"%1\" não foi lido do diário.").arg(QString::fromLatin1(bytes.data(), qsizetype(bytes.size()))));
    return it->second;
}

const QString &DiarioAgregado::texto(IdTexto id) const
{
    static const QString nulo;
    return id == kNulo ? nulo : m_textos[size_t(id)];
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
    return it != m_dados->nomesReceitaPorCodigo.end() ? *it->second : m_dados->procuraNomesReceita(*this, codre);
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

namespace {
// The texts of one range's read: the ids of the texts met before the range began (the
// small tables) are the same in every range; a range adds its own after them.
class Textos {
public:
    Textos(std::deque<std::string> &pool, std::unordered_map<std::string_view, IdTexto> &ids) : m_pool(pool), m_ids(ids) {}

    IdTexto interna(std::string_view bytes)
    {
        const auto it = m_ids.find(bytes);
        if (it != m_ids.end())
            return it->second;
        m_pool.emplace_back(bytes);
        const IdTexto id = IdTexto(m_pool.size() - 1);
        m_ids.emplace(std::string_view(m_pool.back()), id);
        return id;
    }
    IdTexto id(const FirebirdCursor &c, int coluna)
    {
        if (c.isNull(coluna))
            return kNulo;
        const QByteArrayView v = c.text(coluna);
        return interna(std::string_view(v.data(), size_t(v.size())));
    }
    std::string_view bytes(IdTexto id) const { return std::string_view(m_pool[size_t(id)]); }
    size_t tamanho() const { return m_pool.size(); }

private:
    std::deque<std::string> &m_pool;
    std::unordered_map<std::string_view, IdTexto> &m_ids;
};

// A pool of its own for a range read on another thread, starting as a copy of the
// shared one.
struct PoolProprio {
    std::deque<std::string> pool;
    std::unordered_map<std::string_view, IdTexto> ids;
    PoolProprio(const std::deque<std::string> &base)
        : pool(base)
    {
        ids.reserve(pool.size());
        for (size_t i = 0; i < pool.size(); ++i)
            ids.emplace(std::string_view(pool[i]), IdTexto(i));
    }
};

// What every range of a read shares and only looks at.
struct Leitura {
    PedidoDiario pedido;
    std::vector<int> limites;   // the end dates as day numbers
    QString sql;                // the journal's SELECT without the key range
    QVariantList parametros;
    std::unordered_map<qint64, Ficha> fichas;
    std::unordered_map<qint64, Empenho> empenhos;
    int cData = 0, cDebito = 1, cCredito = 2, cConta = 3, cIe = 4;
    int cCodre = -1, cFonte = -1, cVinGrupo = -1, cVinCodigo = -1, cFuncao = -1, cSubfuncao = -1, cCatec = -1, cFicha = -1, cEmpenho = -1;
    int cChave = -1;   // PK_CONDIA_TCE, read only when the postings are kept
};

// The groups of one range, with their indexes.
struct Agregacao {
    std::vector<GrupoReceita> receitas;
    std::vector<GrupoDespesa> despesas;
    std::unordered_map<ChaveReceita, size_t, HashReceita> indiceReceitas;
    std::unordered_map<ChaveDespesa, size_t, HashDespesa> indiceDespesas;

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
};

bool pertence(std::string_view conta, const QList<QByteArray> &lista)
{
    for (const QByteArray &p : lista)
        if (conta.substr(0, size_t(p.size())) == std::string_view(p.constData(), size_t(p.size())))
            return true;
    return false;
}

// Reads the postings of one range (the journal's SELECT with `filtro` added) and sums
// them into `ag`.
void leFaixa(FirebirdAttachment &banco, FirebirdTransaction &transacao, const Leitura &l, const QString &filtro, const QVariantList &extras,
             Textos &textos, Agregacao &ag)
{
    // Which accounts belong to which part, decided once per account.
    std::vector<signed char> contaReceita, contaDespesa;
    std::vector<IdTexto> modalidadeDoCatec;   // SUBSTRING(P.CDCATEC FROM 5 FOR 2) per id, -2 not yet known
    const PedidoDiario &pedido = l.pedido;
    static const Ficha semFicha;
    static const Empenho semEmpenho;

    // The posting itself, for the groups that keep their postings.
    auto lancamento = [&l](const FirebirdCursor &c, bool despesa) {
        LancamentoDiario p;
        p.chave = c.integer(l.cChave);
        p.dia = c.dayNumber(l.cData);
        p.debitoNulo = c.isNull(l.cDebito);
        p.creditoNulo = c.isNull(l.cCredito);
        p.debito = p.debitoNulo ? 0 : centavos(c, l.cDebito);
        p.credito = p.creditoNulo ? 0 : centavos(c, l.cCredito);
        if (despesa && !c.isNull(l.cFicha))
            p.ficha = c.integer(l.cFicha);
        if (despesa && !c.isNull(l.cEmpenho))
            p.empenho = c.integer(l.cEmpenho);
        return p;
    };

    FirebirdCursor c(banco, transacao, l.sql + filtro, l.parametros + extras);
    while (c.next()) {
        const int dia = c.dayNumber(l.cData);
        const int periodo = int(std::lower_bound(l.limites.begin(), l.limites.end(), dia) - l.limites.begin());
        const IdTexto conta = textos.id(c, l.cConta);
        if (conta == kNulo)
            continue;
        if (size_t(conta) >= contaReceita.size()) {
            contaReceita.resize(size_t(conta) + 1, -1);
            contaDespesa.resize(size_t(conta) + 1, -1);
        }
        if (contaReceita[size_t(conta)] < 0) {
            contaReceita[size_t(conta)] = pertence(textos.bytes(conta), pedido.contasReceita);
            contaDespesa[size_t(conta)] = pertence(textos.bytes(conta), pedido.contasDespesa);
        }
        SomaLancamentos soma;
        if (!c.isNull(l.cDebito)) {
            soma.debito = centavos(c, l.cDebito);
            soma.debitos = 1;
        }
        if (!c.isNull(l.cCredito)) {
            soma.credito = centavos(c, l.cCredito);
            soma.creditos = 1;
        }
        const bool ieNulo = c.isNull(l.cIe);
        const qint64 ie = ieNulo ? 0 : c.integer(l.cIe);

        if (contaReceita[size_t(conta)] > 0) {
            ChaveReceita k{periodo, conta, textos.id(c, l.cCodre), kNulo, kNulo, kNulo, ieNulo, ie};
            if (pedido.vinculosReceita) {
                k.fongrupo = textos.id(c, l.cFonte);
                k.vingrupo = textos.id(c, l.cVinGrupo);
                k.vincodigo = textos.id(c, l.cVinCodigo);
            }
            GrupoReceita &g = ag.receita(k);
            g.soma.soma(soma);
            if (pedido.chaves)
                g.lancamentos.push_back(lancamento(c, false));
        }
        if (contaDespesa[size_t(conta)] > 0) {
            const Ficha *f = &semFicha;
            const Empenho *e = &semEmpenho;
            if (!c.isNull(l.cFicha)) {
                const auto it = l.fichas.find(c.integer(l.cFicha));
                if (it != l.fichas.end())
                    f = &it->second;
            }
            if (!c.isNull(l.cEmpenho)) {
                const auto it = l.empenhos.find(c.integer(l.cEmpenho));
                if (it != l.empenhos.end())
                    e = &it->second;
            }
            const IdTexto cdcatec = textos.id(c, l.cCatec);
            IdTexto modalidadeCatec = kNulo;
            if (cdcatec != kNulo) {
                if (size_t(cdcatec) >= modalidadeDoCatec.size())
                    modalidadeDoCatec.resize(size_t(cdcatec) + 1, -2);
                if (modalidadeDoCatec[size_t(cdcatec)] == -2)
                    modalidadeDoCatec[size_t(cdcatec)] = textos.interna(substring(textos.bytes(cdcatec), 5, 2));
                modalidadeCatec = modalidadeDoCatec[size_t(cdcatec)];
            }
            const ChaveDespesa k{periodo,
                                 conta,
                                 textos.id(c, l.cFonte),
                                 textos.id(c, l.cVinGrupo),
                                 textos.id(c, l.cVinCodigo),
                                 primeiro({textos.id(c, l.cFuncao), f->funcao, e->funcao}),
                                 primeiro({textos.id(c, l.cSubfuncao), f->subfuncao, e->subfuncao}),
                                 primeiro({cdcatec, e->catec, f->catec, e->catecAnt}),
                                 f->modalidade,
                                 primeiro({modalidadeCatec, e->modalidade, f->modalidade}),
                                 ieNulo,
                                 ie};
            GrupoDespesa &g = ag.despesa(k);
            g.soma.soma(soma);
            if (pedido.chaves)
                g.lancamentos.push_back(lancamento(c, true));
        }
    }
}

// The first posting key on or after `desde` (none: std::nullopt), through the primary key's index.
std::optional<qint64> primeiraChaveDesde(FirebirdAttachment &banco, FirebirdTransaction &transacao, qint64 desde)
{
    FirebirdCursor c(banco, transacao, QStringLiteral("SELECT FIRST 1 PK_CONDIA_TCE FROM CONDIA_TCE WHERE PK_CONDIA_TCE >= ? ORDER BY PK_CONDIA_TCE"),
                     {QVariant(desde)});
    if (!c.next())
        return std::nullopt;
    return c.integer(0);
}

// The lowest and the highest posting key, each found through the index (MAX would read
// the whole table: an ascending index does not serve it).
std::optional<std::pair<qint64, qint64>> chavesExtremas(FirebirdAttachment &banco, FirebirdTransaction &transacao)
{
    const std::optional<qint64> menor = primeiraChaveDesde(banco, transacao, std::numeric_limits<qint64>::min());
    if (!menor)
        return std::nullopt;
    qint64 maior = *menor, acima = std::numeric_limits<qint64>::max();
    while (maior < acima) {
        const qint64 meio = maior + qint64((quint64(acima) - quint64(maior) + 1) / 2);
        if (const std::optional<qint64> achada = primeiraChaveDesde(banco, transacao, meio))
            maior = *achada;
        else
            acima = meio - 1;
    }
    return std::make_pair(*menor, maior);
}
} // namespace

std::shared_ptr<const DiarioAgregado> DiarioAgregado::le(DbConnection *Conexao, const QList<QDate> &datasFinais, const PedidoDiario &pedido)
{
    auto d = std::make_shared<DiarioAgregado>();
    QList<QDate> datas = datasFinais;
    std::sort(datas.begin(), datas.end());
    datas.erase(std::unique(datas.begin(), datas.end()), datas.end());
    if (datas.isEmpty() || !datas.first().isValid())
        throw Error(QStringLiteral("Informe a data final do período."));
    d->m_datas = datas;

    // A connection of its own in the database's code page, so that texts need no
    // conversion on the way; the same user and role as the caller's connection.
    Conexao->open();
    const ConnectionParams p = Conexao->params();
    FirebirdAttachment banco(p.database, p.user, p.password, QStringLiteral("WIN1252"), p.role);
    FirebirdTransaction transacao(banco, FirebirdTransaction::Isolation::ReadOnlySnapshot);
    Textos textos(d->m_pool, d->m_ids);

    auto tabelaDeNomes = [&](const QString &sql, std::unordered_map<std::string, IdTexto> &mapa, int chaves) {
        FirebirdCursor c(banco, transacao, sql);
        while (c.next()) {
            bool nula = false;
            std::string chave;
            for (int i = 0; i < chaves; ++i) {
                nula = nula || c.isNull(i);
                if (i)
                    chave += '\0';
                const QByteArrayView v = c.text(i);
                chave += chaveSemBrancos(std::string_view(v.data(), size_t(v.size())));
            }
            if (!nula)
                mapa.emplace(chave, textos.id(c, chaves));
        }
    };

    Leitura l;
    l.pedido = pedido;
    for (const QByteArray &constante : pedido.constantes)
        textos.interna(std::string_view(constante.constData(), size_t(constante.size())));
    const bool receitas = !pedido.contasReceita.isEmpty();
    const bool despesas = !pedido.contasDespesa.isEmpty();
    Dados &dados = *d->m_dados;
    if (receitas) {
        FirebirdCursor c(banco, transacao, QStringLiteral("SELECT CODRENUMERO, NOMRE FROM RECTAB"));
        while (c.next()) {
            if (c.isNull(0))
                continue;
            const QByteArrayView v = c.text(0);
            dados.receitas[chaveSemBrancos(std::string_view(v.data(), size_t(v.size())))].push_back(textos.id(c, 1));
        }
    }
    if ((receitas && pedido.vinculosReceita) || despesas) {
        tabelaDeNomes(QStringLiteral("SELECT FONGRUPO, FONGRUPODESC FROM FONGRUPO"), dados.fontes, 1);
        tabelaDeNomes(QStringLiteral("SELECT VINGRUPO, VINCODIGO, VINCODIGONOME FROM VINCODIGO"), dados.vinculos, 2);
    }
    if (despesas) {
        tabelaDeNomes(QStringLiteral("SELECT CATEC, NOME FROM TABCATEC"), dados.categorias, 1);
        tabelaDeNomes(QStringLiteral("SELECT SUBFUNCAO, NOME FROM TABSUBFUNCAO"), dados.subfuncoes, 1);
        {
            FirebirdCursor c(banco, transacao, QStringLiteral("SELECT FICHA, FUNCAO, SUBFUNCAO, CATEC, MODALIDADE FROM DESDIS"));
            while (c.next())
                if (!c.isNull(0))
                    l.fichas.emplace(c.integer(0), Ficha{textos.id(c, 1), textos.id(c, 2), textos.id(c, 3), textos.id(c, 4)});
        }
        {
            FirebirdCursor c(banco, transacao, QStringLiteral("SELECT PKEMP, CFPRO_ANT, CATEC, CATEC_ANT, MODALIDADE FROM DESPES"));
            l.empenhos.reserve(1024);
            while (c.next()) {
                if (c.isNull(0))
                    continue;
                Empenho e;
                if (!c.isNull(1)) {
                    const QByteArrayView v = c.text(1);
                    const std::string_view s(v.data(), size_t(v.size()));
                    e.funcao = textos.interna(substring(s, 1, 2));
                    e.subfuncao = textos.interna(substring(s, 4, 3));
                }
                e.catec = textos.id(c, 2);
                e.catecAnt = textos.id(c, 3);
                e.modalidade = textos.id(c, 4);
                l.empenhos.emplace(c.integer(0), e);
            }
        }
    }

    // The journal: only the columns and accounts asked for.
    QStringList colunas = {QStringLiteral("P.DATAE"), QStringLiteral("P.DEBIT"), QStringLiteral("P.CREDI"), QStringLiteral("P.BALCO"),
                           QStringLiteral("P.IE")};
    auto coluna = [&](const char *nome) {
        colunas << QLatin1String(nome);
        return int(colunas.size()) - 1;
    };
    l.cCodre = receitas ? coluna("P.CODRE") : -1;
    const bool vinculos = (receitas && pedido.vinculosReceita) || despesas;
    l.cFonte = vinculos ? coluna("P.FONGRUPO") : -1;
    l.cVinGrupo = vinculos ? coluna("P.VINGRUPO") : -1;
    l.cVinCodigo = vinculos ? coluna("P.VINCODIGO") : -1;
    l.cFuncao = despesas ? coluna("P.CDFUNCAO") : -1;
    l.cSubfuncao = despesas ? coluna("P.CDSUBFUNCAO") : -1;
    l.cCatec = despesas ? coluna("P.CDCATEC") : -1;
    l.cFicha = despesas ? coluna("P.FICHA_DES") : -1;
    l.cEmpenho = despesas ? coluna("P.PKEMP") : -1;
    l.cChave = pedido.chaves ? coluna("P.PK_CONDIA_TCE") : -1;
    QList<QByteArray> prefixos = pedido.contasReceita;
    for (const QByteArray &c : pedido.contasDespesa)
        if (!prefixos.contains(c))
            prefixos << c;
    QStringList testes;
    // DATAE + 0: the date index would only add work when the period takes most of the year.
    l.parametros << datas.last();
    for (const QByteArray &c : prefixos) {
        testes << QStringLiteral("P.BALCO STARTING WITH ?");
        l.parametros << QString::fromLatin1(c);
    }
    l.sql = QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM CONDIA_TCE P WHERE P.DATAE + 0 <= ?")
        + (testes.isEmpty() ? QString() : QStringLiteral(" AND (") + testes.join(QStringLiteral(" OR ")) + QStringLiteral(")"));
    for (const QDate &dt : datas)
        l.limites.push_back(FirebirdCursor::dayNumberOf(dt));

    // Two ranges of posting keys when the journal is large enough: the keys grow with the
    // postings, so each range is about half of the table's pages, read by an attachment
    // of its own on the other core. The second range sees the database as its own
    // transaction starts, a moment after the first.
    std::optional<qint64> meio;
    if (pedido.faixaMinima > 0)
        if (const auto extremas = chavesExtremas(banco, transacao))
            if (quint64(extremas->second) - quint64(extremas->first) >= quint64(pedido.faixaMinima))
                meio = extremas->first + qint64((quint64(extremas->second) - quint64(extremas->first)) / 2 + 1);

    Agregacao ag;
    if (!meio) {
        leFaixa(banco, transacao, l, QString(), {}, textos, ag);
    } else {
        d->m_faixas = 2;
        PoolProprio poolOutra(d->m_pool);
        Textos textosOutra(poolOutra.pool, poolOutra.ids);
        const size_t base = d->m_pool.size();
        Agregacao outra;
        std::exception_ptr erroOutra;
        std::thread leitora([&] {
            try {
                FirebirdAttachment banco2(p.database, p.user, p.password, QStringLiteral("WIN1252"), p.role);
                FirebirdTransaction transacao2(banco2, FirebirdTransaction::Isolation::ReadOnlySnapshot);
                leFaixa(banco2, transacao2, l, QStringLiteral(" AND P.PK_CONDIA_TCE >= ?"), {QVariant(*meio)}, textosOutra, outra);
                transacao2.commit();
            } catch (...) {
                erroOutra = std::current_exception();
            }
        });
        std::exception_ptr erro;
        try {
            leFaixa(banco, transacao, l, QStringLiteral(" AND P.PK_CONDIA_TCE < ?"), {QVariant(*meio)}, textos, ag);
        } catch (...) {
            erro = std::current_exception();
        }
        leitora.join();
        if (erro)
            std::rethrow_exception(erro);
        if (erroOutra)
            std::rethrow_exception(erroOutra);

        // The other range's texts into the shared pool (those met before the split keep
        // their ids), then its groups into ours.
        std::vector<IdTexto> novoId(poolOutra.pool.size());
        for (size_t i = 0; i < novoId.size(); ++i)
            novoId[i] = i < base ? IdTexto(i) : textos.interna(poolOutra.pool[i]);
        auto m = [&](IdTexto id) { return id == kNulo ? kNulo : novoId[size_t(id)]; };
        for (GrupoReceita &g : outra.receitas) {
            GrupoReceita &nosso =
                ag.receita(ChaveReceita{g.periodo, m(g.balco), m(g.codre), m(g.fongrupo), m(g.vingrupo), m(g.vincodigo), g.ieNulo, g.ie});
            nosso.soma.soma(g.soma);
            nosso.lancamentos.insert(nosso.lancamentos.end(), g.lancamentos.begin(), g.lancamentos.end());
        }
        for (GrupoDespesa &g : outra.despesas) {
            GrupoDespesa &nosso = ag.despesa(ChaveDespesa{g.periodo, m(g.balco), m(g.fongrupo), m(g.vingrupo), m(g.vincodigo), m(g.funcao),
                                                          m(g.subfuncao), m(g.catec), m(g.modalidadeFicha), m(g.modalidadeFiltro), g.ieNulo,
                                                          g.ie});
            nosso.soma.soma(g.soma);
            nosso.lancamentos.insert(nosso.lancamentos.end(), g.lancamentos.begin(), g.lancamentos.end());
        }
    }
    transacao.commit();
    d->m_receitas = std::move(ag.receitas);
    d->m_despesas = std::move(ag.despesas);

    // What the generators look up, made now, so that the read is never changed afterwards.
    d->m_textos.reserve(d->m_pool.size());
    for (const std::string &s : d->m_pool)
        d->m_textos.push_back(FirebirdText::fromWin1252(QByteArrayView(s.data(), qsizetype(s.size()))));
    for (const GrupoReceita &g : d->m_receitas)
        if (g.codre != kNulo && !dados.nomesReceitaPorCodigo.count(g.codre))
            dados.nomesReceitaPorCodigo.emplace(g.codre, &dados.procuraNomesReceita(*d, g.codre));
    return d;
}
