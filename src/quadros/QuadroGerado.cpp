/*
 * Holds the rows of a generated quadro and answers ordered reads, filters, sums, keyed lookups and
 * the origin of each cell. A generator appends a row of nulls, then fills its values and,
 * separately, the cells saying where they come from. Lookups build a key index per list of fields
 * on first use, and later writes keep it in step, so stored values must change only through the
 * method that also moves the keys. Readers work with row numbers, which stay fixed because rows
 * are only appended; sorting and filtering return lists of those numbers. The finished quadro
 * joins the tables to the journal read that their cells refer to.
 */
#include "quadros/QuadroGerado.h"

#include "platform/dataset/filterexpression.h"
#include "platform/dataset/memvalues.h"
#include "platform/errors.h"

#include <algorithm>
#include <numeric>

namespace {
// One shared empty cell, so that origem can return a reference even for a row that never had its
// origins allocated.
const Rastreio::Celula kVazia;
}

TabelaQuadro::TabelaQuadro(QString nome, FieldDefs campos) : m_nome(std::move(nome)), m_campos(std::move(campos)) {}

int TabelaQuadro::indiceCampo(const QString &campo) const
{
    // The generators spell the fields as the layout does: the plain comparison first.
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].name == campo)
            return i;
    // Reached only when no field is spelled exactly so; an exact match anywhere wins over one that
    // differs in case.
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].name.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TabelaQuadro::campoExistente(const QString &campo) const
{
    const int i = indiceCampo(campo);
    if (i < 0)
        throw DataError(QStringLiteral("%1: Field '%2' not found").arg(m_nome, campo));
    return i;
}

QVariant TabelaQuadro::valor(int linha, const QString &campo) const
{
    return valor(linha, campoExistente(campo));
}

const Rastreio::Celula &TabelaQuadro::origem(int linha, int campo) const
{
    const Linha &l = m_linhas[size_t(linha)];
    // A row's origins are either absent or one per field, so the field number indexes them
    // directly.
    return l.origens.empty() ? kVazia : l.origens[size_t(campo)];
}

const Rastreio::Celula &TabelaQuadro::origem(int linha, const QString &campo) const
{
    return origem(linha, campoExistente(campo));
}

std::vector<int> TabelaQuadro::ordem() const
{
    std::vector<int> linhas(m_linhas.size());
    std::iota(linhas.begin(), linhas.end(), 0);
    std::vector<int> campos;
    for (const QString &nome : splitFieldNames(m_indice))
        campos.push_back(campoExistente(nome));
    if (campos.empty())
        return linhas;
    // Compares field by field and lets the first difference decide. The stable sort leaves full
    // ties in the order made: values 3, 1, 3 in rows 0, 1, 2 read as rows 1, 0, 2.
    std::stable_sort(linhas.begin(), linhas.end(), [&](int a, int b) {
        for (int c : campos)
            if (const int r = compareStoredValues(valor(a, c), valor(b, c), m_campos[c].type); r != 0)
                return r < 0;
        return false;
    });
    return linhas;
}

std::vector<int> TabelaQuadro::filtra(const QString &filtro) const
{
    const FilterExpression expressao = filtro.trimmed().isEmpty() ? FilterExpression() : FilterExpression::parse(filtro);
    // The expression asks for a field by its position in fieldNames(), so this list must keep that
    // order to turn the position into a column of the table.
    std::vector<int> campos;
    for (const QString &nome : expressao.fieldNames())
        campos.push_back(campoExistente(nome));
    std::vector<int> linhas;
    for (int l : ordem())
        if (expressao.matches([&](int i) { return valor(l, campos[size_t(i)]); }))
            linhas.push_back(l);
    return linhas;
}

double TabelaQuadro::soma(const std::vector<int> &linhas, const QString &campo) const
{
    const int c = campoExistente(campo);
    double total = 0.0;
    for (int l : linhas)
        total += valor(l, c).toDouble();
    return total;
}

Rastreio::Celula TabelaQuadro::origemSoma(const std::vector<int> &linhas, const QString &campo) const
{
    const int c = campoExistente(campo);
    Rastreio::Celula total;
    for (int l : linhas)
        total.junta(origem(l, c), 1);
    return total;
}

// Builds one text key from several values. Null is marked 0x1 and a value 0x2, so null and empty
// text differ, and 0x0 closes each field, so "AB","C" and "A","BC" do not collide. Amounts are
// written with 17 significant digits, enough to tell any two doubles apart, and minus zero becomes
// zero, since the two compare equal.
QString TabelaQuadro::chave(const QVariantList &valores, const std::vector<int> &campos)
{
    QString k;
    for (int c : campos) {
        const QVariant &v = valores[c];
        if (v.isNull()) {
            k += QChar(0x1);
        } else if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            k += QChar(0x2) + QString::number(d == 0.0 ? 0.0 : d, 'g', 17);
        } else {
            k += QChar(0x2) + v.toString();
        }
        k += QChar(0x0);
    }
    return k;
}

// No index is touched here: the row's number is not below any index's `ate`, so it joins at the
// next lookup, with the values it has by then.
int TabelaQuadro::acrescenta()
{
    Linha l;
    for (const FieldDef &f : m_campos)
        l.valores << nullValue(f.type);
    m_linhas.push_back(std::move(l));
    return int(m_linhas.size()) - 1;
}

void TabelaQuadro::define(int linha, const QString &campo, const QVariant &valor)
{
    const int c = campoExistente(campo);
    QVariantList &valores = m_linhas[size_t(linha)].valores;
    QVariant novo = storedValue(valor, m_campos[c]);
    // Moves the row to its new key in each index that already holds it and uses this field. Rows
    // from `ate` on are skipped, as they are not indexed yet.
    for (auto &[nome, busca] : m_buscas) {
        if (linha >= busca.ate || std::find(busca.campos.begin(), busca.campos.end(), c) == busca.campos.end())
            continue;
        const QString antes = chave(valores, busca.campos);
        QVariant anterior = valores[c];
        // The new value is put in place just long enough to build the key, then the old one
        // returns, because the next index must still compute its old key from it.
        valores[c] = novo;
        const QString depois = chave(valores, busca.campos);
        valores[c] = anterior;
        if (antes == depois)
            continue;
        // The old key is taken as present: a row below `ate` was inserted under its values, and
        // each later change passed through here.
        auto it = busca.linhas.find(antes);
        it->second.erase(linha);
        // An empty set must not remain, since localiza takes the first row of whatever set it
        // finds.
        if (it->second.empty())
            busca.linhas.erase(it);
        busca.linhas[depois].insert(linha);
    }
    valores[c] = std::move(novo);
}

void TabelaQuadro::defineOrigem(int linha, const QString &campo, Rastreio::Celula celula)
{
    const int c = campoExistente(campo);
    Linha &l = m_linhas[size_t(linha)];
    // Space for all the fields is made at the first origin noted, so rows without any, such as
    // titles, cost nothing.
    if (l.origens.empty())
        l.origens.resize(size_t(m_campos.size()));
    l.origens[size_t(c)] = std::move(celula);
}

void TabelaQuadro::somaOrigem(int linha, const QString &campo, const Rastreio::Celula &celula, int sinal)
{
    const int c = campoExistente(campo);
    Linha &l = m_linhas[size_t(linha)];
    if (l.origens.empty())
        l.origens.resize(size_t(m_campos.size()));
    // Merges into what the cell already has, with the given sign, where defineOrigem replaces it.
    l.origens[size_t(c)].junta(celula, sinal);
}

void TabelaQuadro::naoSoma(int linha, const QString &campo, const QString &motivo)
{
    // Replaces the whole cell, so origins noted earlier are dropped and only the reason is left.
    Rastreio::Celula c;
    c.naoSoma = motivo;
    defineOrigem(linha, campo, std::move(c));
}

void TabelaQuadro::edita(int linha, const QList<QPair<QString, QVariant>> &valores)
{
    // Works on a copy first: an unknown field throws before anything is stored, and the comparison
    // sees the values as converted. Once one field differs, all the given ones are written.
    QVariantList novos = m_linhas[size_t(linha)].valores;
    for (const auto &[campo, valor] : valores) {
        const int c = campoExistente(campo);
        novos[c] = storedValue(valor, m_campos[c]);
    }
    if (novos == m_linhas[size_t(linha)].valores)
        return;
    for (const auto &[campo, valor] : valores)
        define(linha, campo, valor);
}

int TabelaQuadro::localiza(const QStringList &campos, const QVariantList &valores) const
{
    if (campos.size() != valores.size())
        throw DataError(QStringLiteral("Locate: %1 campos e %2 valores").arg(campos.size()).arg(valores.size()));
    std::vector<int> indices;
    QVariantList procurados;
    for (int i = 0; i < campos.size(); ++i) {
        const int c = campoExistente(campos[i]);
        indices.push_back(c);
        // Converted to the field's type so that the key is spelled as the stored values spell it;
        // a number given as text would otherwise miss.
        procurados << coerce(valores[i], m_campos[c].type, m_campos[c].name);
    }
    // Built on the first lookup of these fields, then kept as rows change.
    const QString nome = campos.join(QLatin1Char(';')).toUpper();
    auto it = m_buscas.find(nome);
    if (it == m_buscas.end()) {
        Indice busca;
        busca.campos = indices;
        it = m_buscas.emplace(nome, std::move(busca)).first;
    }
    // The rows made since the last lookup join, with the values they hold now.
    Indice &busca = it->second;
    // With 5 rows indexed and 2 added since, only rows 5 and 6 are inserted.
    for (; busca.ate < int(m_linhas.size()); ++busca.ate)
        busca.linhas[chave(m_linhas[size_t(busca.ate)].valores, busca.campos)].insert(busca.ate);
    // The sought values are numbered 0, 1, ... by their place in the request, not by table column,
    // so the key takes these positions.
    std::vector<int> posicoes(indices.size());
    std::iota(posicoes.begin(), posicoes.end(), 0);
    const auto achado = it->second.linhas.find(chave(procurados, posicoes));
    // The set is sorted by row number, so its first element is the earliest row made.
    return achado == it->second.linhas.end() ? -1 : *achado->second.begin();
}

QuadroGerado::QuadroGerado(int quadro, QDate fim, int divisor, std::vector<TabelaQuadro> tabelas, std::shared_ptr<const DiarioAgregado> diario,
                           bool comChaves)
    : m_quadro(quadro), m_fim(fim), m_divisor(divisor), m_tabelas(std::move(tabelas)), m_diario(std::move(diario)), m_comChaves(comChaves)
{
    // Reads the member, because the parameter has been moved from by now.
    if (m_diario && m_diario->omitidosContados())
        m_omitidos = Omitidos{true, m_diario->omitidos(), m_diario->lancamentosOmitidos()};
}

const TabelaQuadro *QuadroGerado::tabela(const QString &nome) const
{
    // The pointer refers into this quadro's own tables and lasts no longer than they do.
    for (const TabelaQuadro &t : m_tabelas)
        if (t.nome().compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

std::vector<Rastreio::Contribuicao> QuadroGerado::contribuicoes(const Rastreio::Celula &celula) const
{
    // comChaves() also requires a journal, so the dereference below has one.
    if (!comChaves())
        throw Error(QStringLiteral("A leitura do diário não foi guardada para a origem dos valores."));
    return Rastreio::contribuicoes(*m_diario, celula);
}

void QuadroGerado::percorreContribuicoes(const Rastreio::Celula &celula, DbConnection *Conexao, const Rastreio::RecebeContribuicao &recebe,
                                         const CancelamentoGeracao *cancelamento) const
{
    // Kept keys come first and need no connection. Without them the postings are read from the
    // scratch file or through Conexao, and it throws when neither is there. Only that read is
    // handed `cancelamento`.
    if (comChaves()) {
        for (const Rastreio::Contribuicao &c : Rastreio::contribuicoes(*m_diario, celula))
            recebe(c);
        return;
    }
    if (!m_diario || (!Conexao && !m_diario->lancamentosEmArquivo()))
        throw Error(QStringLiteral("A leitura do diário não foi guardada para a origem dos valores."));
    Rastreio::leContribuicoes(*m_diario, celula, Conexao, recebe, cancelamento);
}
