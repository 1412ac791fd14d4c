#include "DiarioAgregado.h"

#include "platform/db/connection.h"
#include "platform/db/firebirdclient.h"
#include "platform/db/firebirdcursor.h"
#include "platform/db/firebirdtext.h"
#include "platform/errors.h"

#include <QStringList>

#include <algorithm>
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
    mutable std::unordered_map<IdTexto, std::vector<IdTexto>> nomesReceitaPorCodigo;
    std::vector<IdTexto> semNome{kNulo};
};

void PedidoDiario::junta(const PedidoDiario &outro)
{
    for (const QByteArray &c : outro.contasReceita)
        if (!contasReceita.contains(c))
            contasReceita << c;
    for (const QByteArray &c : outro.contasDespesa)
        if (!contasDespesa.contains(c))
            contasDespesa << c;
    vinculosReceita = vinculosReceita || outro.vinculosReceita;
    chaves = chaves || outro.chaves;
}

DiarioAgregado::DiarioAgregado() : m_dados(std::make_unique<Dados>()) {}
DiarioAgregado::~DiarioAgregado() = default;

IdTexto DiarioAgregado::interna(std::string_view bytes) const
{
    const auto it = m_ids.find(bytes);
    if (it != m_ids.end())
        return it->second;
    m_pool.emplace_back(bytes);
    const IdTexto id = IdTexto(m_pool.size() - 1);
    m_ids.emplace(std::string_view(m_pool.back()), id);
    return id;
}

QString DiarioAgregado::texto(IdTexto id) const
{
    if (id == kNulo)
        return QString();
    const auto it = m_textos.constFind(id);
    if (it != m_textos.cend())
        return *it;
    const std::string &s = m_pool[size_t(id)];
    const QString t = FirebirdText::fromWin1252(QByteArrayView(s.data(), qsizetype(s.size())));
    m_textos.insert(id, t);
    return t;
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
    auto &cache = m_dados->nomesReceitaPorCodigo;
    const auto it = cache.find(codre);
    if (it != cache.end())
        return it->second;
    const std::string chave = chaveSemBrancos(std::string(bytes(codre)) + "0000");
    const auto r = m_dados->receitas.find(chave);
    return cache.emplace(codre, r == m_dados->receitas.end() ? m_dados->semNome : r->second).first->second;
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
    const ConnectionParams &p = Conexao->params();
    FirebirdAttachment banco(p.database, p.user, p.password, QStringLiteral("WIN1252"), p.role);
    FirebirdTransaction transacao(banco, FirebirdTransaction::Isolation::ReadOnlySnapshot);

    auto id = [&](const FirebirdCursor &c, int coluna) -> IdTexto {
        if (c.isNull(coluna))
            return kNulo;
        const QByteArrayView v = c.text(coluna);
        return d->interna(std::string_view(v.data(), size_t(v.size())));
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
                const QByteArrayView v = c.text(i);
                chave += chaveSemBrancos(std::string_view(v.data(), size_t(v.size())));
            }
            if (!nula)
                mapa.emplace(chave, id(c, chaves));
        }
    };

    const bool receitas = !pedido.contasReceita.isEmpty();
    const bool despesas = !pedido.contasDespesa.isEmpty();
    Dados &dados = *d->m_dados;
    if (receitas) {
        FirebirdCursor c(banco, transacao, QStringLiteral("SELECT CODRENUMERO, NOMRE FROM RECTAB"));
        while (c.next()) {
            if (c.isNull(0))
                continue;
            const QByteArrayView v = c.text(0);
            dados.receitas[chaveSemBrancos(std::string_view(v.data(), size_t(v.size())))].push_back(id(c, 1));
        }
    }
    if ((receitas && pedido.vinculosReceita) || despesas) {
        tabelaDeNomes(QStringLiteral("SELECT FONGRUPO, FONGRUPODESC FROM FONGRUPO"), dados.fontes, 1);
        tabelaDeNomes(QStringLiteral("SELECT VINGRUPO, VINCODIGO, VINCODIGONOME FROM VINCODIGO"), dados.vinculos, 2);
    }
    std::unordered_map<qint64, Ficha> fichas;
    std::unordered_map<qint64, Empenho> empenhos;
    if (despesas) {
        tabelaDeNomes(QStringLiteral("SELECT CATEC, NOME FROM TABCATEC"), dados.categorias, 1);
        tabelaDeNomes(QStringLiteral("SELECT SUBFUNCAO, NOME FROM TABSUBFUNCAO"), dados.subfuncoes, 1);
        {
            FirebirdCursor c(banco, transacao, QStringLiteral("SELECT FICHA, FUNCAO, SUBFUNCAO, CATEC, MODALIDADE FROM DESDIS"));
            while (c.next())
                if (!c.isNull(0))
                    fichas.emplace(c.integer(0), Ficha{id(c, 1), id(c, 2), id(c, 3), id(c, 4)});
        }
        {
            FirebirdCursor c(banco, transacao, QStringLiteral("SELECT PKEMP, CFPRO_ANT, CATEC, CATEC_ANT, MODALIDADE FROM DESPES"));
            empenhos.reserve(1024);
            while (c.next()) {
                if (c.isNull(0))
                    continue;
                Empenho e;
                if (!c.isNull(1)) {
                    const QByteArrayView v = c.text(1);
                    const std::string_view s(v.data(), size_t(v.size()));
                    e.funcao = d->interna(substring(s, 1, 2));
                    e.subfuncao = d->interna(substring(s, 4, 3));
                }
                e.catec = id(c, 2);
                e.catecAnt = id(c, 3);
                e.modalidade = id(c, 4);
                empenhos.emplace(c.integer(0), e);
            }
        }
    }

    // The journal: only the columns and accounts asked for.
    QStringList colunas = {QStringLiteral("P.DATAE"), QStringLiteral("P.DEBIT"), QStringLiteral("P.CREDI"), QStringLiteral("P.BALCO"),
                           QStringLiteral("P.IE")};
    const int cData = 0, cDebito = 1, cCredito = 2, cConta = 3, cIe = 4;
    auto coluna = [&](const char *nome) {
        colunas << QLatin1String(nome);
        return int(colunas.size()) - 1;
    };
    const int cCodre = receitas ? coluna("P.CODRE") : -1;
    const bool vinculos = (receitas && pedido.vinculosReceita) || despesas;
    const int cFonte = vinculos ? coluna("P.FONGRUPO") : -1;
    const int cVinGrupo = vinculos ? coluna("P.VINGRUPO") : -1;
    const int cVinCodigo = vinculos ? coluna("P.VINCODIGO") : -1;
    const int cFuncao = despesas ? coluna("P.CDFUNCAO") : -1;
    const int cSubfuncao = despesas ? coluna("P.CDSUBFUNCAO") : -1;
    const int cCatec = despesas ? coluna("P.CDCATEC") : -1;
    const int cFicha = despesas ? coluna("P.FICHA_DES") : -1;
    const int cEmpenho = despesas ? coluna("P.PKEMP") : -1;
    const int cChave = pedido.chaves ? coluna("P.PK_CONDIA_TCE") : -1;
    // The posting itself, for the groups that keep their postings.
    auto lancamento = [&](const FirebirdCursor &c, bool despesa) {
        LancamentoDiario l;
        l.chave = c.integer(cChave);
        l.dia = c.dayNumber(cData);
        l.debitoNulo = c.isNull(cDebito);
        l.creditoNulo = c.isNull(cCredito);
        l.debito = l.debitoNulo ? 0 : centavos(c, cDebito);
        l.credito = l.creditoNulo ? 0 : centavos(c, cCredito);
        if (despesa && !c.isNull(cFicha))
            l.ficha = c.integer(cFicha);
        if (despesa && !c.isNull(cEmpenho))
            l.empenho = c.integer(cEmpenho);
        return l;
    };
    QList<QByteArray> prefixos = pedido.contasReceita;
    for (const QByteArray &c : pedido.contasDespesa)
        if (!prefixos.contains(c))
            prefixos << c;
    QStringList testes;
    QVariantList parametros;
    // DATAE + 0: the date index would only add work when the period takes most of the year.
    parametros << datas.last();
    for (const QByteArray &c : prefixos) {
        testes << QStringLiteral("P.BALCO STARTING WITH ?");
        parametros << QString::fromLatin1(c);
    }
    const QString sql = QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM CONDIA_TCE P WHERE P.DATAE + 0 <= ?")
        + (testes.isEmpty() ? QString() : QStringLiteral(" AND (") + testes.join(QStringLiteral(" OR ")) + QStringLiteral(")"));

    std::vector<int> limites;   // the end dates as day numbers
    for (const QDate &dt : datas)
        limites.push_back(FirebirdCursor::dayNumberOf(dt));

    // Which accounts belong to which part, decided once per account.
    std::vector<signed char> contaReceita, contaDespesa;
    auto pertence = [](std::string_view conta, const QList<QByteArray> &lista) {
        for (const QByteArray &p : lista)
            if (conta.substr(0, size_t(p.size())) == std::string_view(p.constData(), size_t(p.size())))
                return true;
        return false;
    };
    std::unordered_map<ChaveReceita, size_t, HashReceita> indiceReceitas;
    std::unordered_map<ChaveDespesa, size_t, HashDespesa> indiceDespesas;
    std::vector<IdTexto> modalidadeDoCatec;   // SUBSTRING(P.CDCATEC FROM 5 FOR 2) per id, -2 not yet known

    FirebirdCursor c(banco, transacao, sql, parametros);
    while (c.next()) {
        const int dia = c.dayNumber(cData);
        const int periodo = int(std::lower_bound(limites.begin(), limites.end(), dia) - limites.begin());
        const IdTexto conta = id(c, cConta);
        if (conta != kNulo && size_t(conta) >= contaReceita.size()) {
            contaReceita.resize(size_t(conta) + 1, -1);
            contaDespesa.resize(size_t(conta) + 1, -1);
        }
        if (conta != kNulo && contaReceita[size_t(conta)] < 0) {
            contaReceita[size_t(conta)] = pertence(d->bytes(conta), pedido.contasReceita);
            contaDespesa[size_t(conta)] = pertence(d->bytes(conta), pedido.contasDespesa);
        }
        SomaLancamentos soma;
        if (!c.isNull(cDebito)) {
            soma.debito = centavos(c, cDebito);
            soma.debitos = 1;
        }
        if (!c.isNull(cCredito)) {
            soma.credito = centavos(c, cCredito);
            soma.creditos = 1;
        }
        const bool ieNulo = c.isNull(cIe);
        const qint64 ie = ieNulo ? 0 : c.integer(cIe);

        if (conta != kNulo && contaReceita[size_t(conta)] > 0) {
            ChaveReceita k{periodo, conta, id(c, cCodre), kNulo, kNulo, kNulo, ieNulo, ie};
            if (pedido.vinculosReceita) {
                k.fongrupo = id(c, cFonte);
                k.vingrupo = id(c, cVinGrupo);
                k.vincodigo = id(c, cVinCodigo);
            }
            const auto [it, novo] = indiceReceitas.try_emplace(k, d->m_receitas.size());
            if (novo)
                d->m_receitas.push_back(GrupoReceita{periodo, k.balco, k.codre, k.fongrupo, k.vingrupo, k.vincodigo, ieNulo, ie, {}, {}});
            d->m_receitas[it->second].soma.soma(soma);
            if (pedido.chaves)
                d->m_receitas[it->second].lancamentos.push_back(lancamento(c, false));
        }
        if (conta != kNulo && contaDespesa[size_t(conta)] > 0) {
            static const Ficha semFicha;
            static const Empenho semEmpenho;
            const Ficha *f = &semFicha;
            const Empenho *e = &semEmpenho;
            if (!c.isNull(cFicha)) {
                const auto it = fichas.find(c.integer(cFicha));
                if (it != fichas.end())
                    f = &it->second;
            }
            if (!c.isNull(cEmpenho)) {
                const auto it = empenhos.find(c.integer(cEmpenho));
                if (it != empenhos.end())
                    e = &it->second;
            }
            const IdTexto cdcatec = id(c, cCatec);
            IdTexto modalidadeCatec = kNulo;
            if (cdcatec != kNulo) {
                if (size_t(cdcatec) >= modalidadeDoCatec.size())
                    modalidadeDoCatec.resize(size_t(cdcatec) + 1, -2);
                if (modalidadeDoCatec[size_t(cdcatec)] == -2)
                    modalidadeDoCatec[size_t(cdcatec)] = d->interna(substring(d->bytes(cdcatec), 5, 2));
                modalidadeCatec = modalidadeDoCatec[size_t(cdcatec)];
            }
            ChaveDespesa k{periodo,
                           conta,
                           id(c, cFonte),
                           id(c, cVinGrupo),
                           id(c, cVinCodigo),
                           primeiro({id(c, cFuncao), f->funcao, e->funcao}),
                           primeiro({id(c, cSubfuncao), f->subfuncao, e->subfuncao}),
                           primeiro({cdcatec, e->catec, f->catec, e->catecAnt}),
                           f->modalidade,
                           primeiro({modalidadeCatec, e->modalidade, f->modalidade}),
                           ieNulo,
                           ie};
            const auto [it, novo] = indiceDespesas.try_emplace(k, d->m_despesas.size());
            if (novo)
                d->m_despesas.push_back(GrupoDespesa{periodo, k.balco, k.fongrupo, k.vingrupo, k.vincodigo, k.funcao, k.subfuncao, k.catec,
                                                     k.modalidadeFicha, k.modalidadeFiltro, ieNulo, ie, {}, {}});
            d->m_despesas[it->second].soma.soma(soma);
            if (pedido.chaves)
                d->m_despesas[it->second].lancamentos.push_back(lancamento(c, true));
        }
    }
    transacao.commit();
    return d;
}
