/*
 * Finds the journal postings behind one cell of a generated quadro and writes them out as CSV, as
 * a spreadsheet table or as a line of text. A request first settles which quadro answers it, one
 * handed in or one generated on the spot, and on which connection postings may be read. The cell
 * is then checked and described, and its contributions are walked one at a time. The entry points
 * differ in what they do with each contribution: turn it into a row and pass it on, gather the
 * rows, or store it compactly and build the row later. Column names and row values are made
 * separately and must keep the same order, and amounts stay in whole cents until they are written.
 */
#include "reports/OrigemQuadro.h"

#include "reports/GeracaoQuadro.h"
#include "reports/LegendasQuadros.h"
#include "reports/ModuloQuadroBase.h"
#include "reports/PlanilhaQuadro.h"
#include "data/TClientDataSet.h"
#include "platform/db/firebirdcursor.h"
#include "quadros/ProgressoGeracao.h"
#include "quadros/QuadroGerado.h"

#include <QHash>

#include <cstdlib>

namespace {
// Works from the distance to a reference date whose own day number is asked of FirebirdCursor, so
// the starting point of the numbering is not repeated here. If the reference has number n, then n
// + 31 gives 1 February 2000.
QDate dataDoDia(int dia)
{
    static const QDate referencia(2000, 1, 1);
    return referencia.addDays(dia - FirebirdCursor::dayNumberOf(referencia));
}

// The order here must match, position by position, the order in which `linhaDe` appends its
// values: 17 columns for expenditure, 12 for revenue of quadro 2 and 9 for other revenue. A column
// added in one place has to be added in the other.
QStringList colunasDe(int quadro, bool despesa)
{
    if (despesa)
        return {QStringLiteral("PK_CONDIA_TCE"), QStringLiteral("DATAE"),     QStringLiteral("BALCO"),     QStringLiteral("IE"),
                QStringLiteral("FONGRUPO"),      QStringLiteral("VINGRUPO"),  QStringLiteral("VINCODIGO"), QStringLiteral("FICHA_DES"),
                QStringLiteral("PKEMP"),         QStringLiteral("FUNCAO"),    QStringLiteral("SUBFUNCAO"), QStringLiteral("CATEC"),
                QStringLiteral("MODALIDADE"),    QStringLiteral("DEBIT"),     QStringLiteral("CREDI"),     QStringLiteral("CONTRIBUICAO"),
                QStringLiteral("MOTIVO")};
    if (quadro == 2)
        return {QStringLiteral("PK_CONDIA_TCE"), QStringLiteral("DATAE"), QStringLiteral("BALCO"),     QStringLiteral("CODRE"),
                QStringLiteral("FONGRUPO"),      QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"), QStringLiteral("IE"),
                QStringLiteral("DEBIT"),         QStringLiteral("CREDI"),  QStringLiteral("CONTRIBUICAO"), QStringLiteral("MOTIVO")};
    return {QStringLiteral("PK_CONDIA_TCE"), QStringLiteral("DATAE"), QStringLiteral("BALCO"),        QStringLiteral("CODRE"), QStringLiteral("IE"),
            QStringLiteral("DEBIT"),         QStringLiteral("CREDI"), QStringLiteral("CONTRIBUICAO"), QStringLiteral("MOTIVO")};
}

// One posting row of a cell: its key and date, the columns the quadro looks at (its group's),
// its amounts and its contribution, as `colunasDe` names them.
QVariantList linhaDe(const DiarioAgregado &diario, int quadro, const Rastreio::Contribuicao &c)
{
    // An absent text becomes a null QVariant, which keeps it distinct from a text that is present
    // but empty.
    auto texto = [&diario](IdTexto id) { return id == kNulo ? QVariant() : QVariant(diario.texto(id)); };
    const LancamentoDiario &l = *c.lancamento;
    QVariantList linha;
    // 17 is the widest row, the expenditure one; the revenue rows are shorter.
    linha.reserve(17);
    linha << l.chave << dataDoDia(l.dia);
    if (c.despesa) {
        // `grupo` is an index into either the expenditure or the revenue groups, and only
        // `despesa` tells which. The two must travel together: the same number names a different
        // group in the other list.
        const GrupoDespesa &g = diario.despesas()[size_t(c.grupo)];
        linha << texto(g.balco) << (g.ieNulo ? QVariant() : QVariant(g.ie)) << texto(g.fongrupo) << texto(g.vingrupo) << texto(g.vincodigo)
              << (l.ficha ? QVariant(*l.ficha) : QVariant()) << (l.empenho ? QVariant(*l.empenho) : QVariant()) << texto(g.funcao)
              << texto(g.subfuncao) << texto(g.catec) << texto(g.modalidadeFiltro);
    } else {
        const GrupoReceita &g = diario.receitas()[size_t(c.grupo)];
        linha << texto(g.balco) << texto(g.codre);
        // Same condition as in `colunasDe`; the three extra values sit between CODRE and IE there
        // too.
        if (quadro == 2)
            linha << texto(g.fongrupo) << texto(g.vingrupo) << texto(g.vincodigo);
        linha << (g.ieNulo ? QVariant() : QVariant(g.ie));
    }
    // A null debit or credit stays null and is not shown as zero, while the contribution is a
    // plain number in every row.
    linha << (l.debitoNulo ? QVariant() : QVariant(l.debito)) << (l.creditoNulo ? QVariant() : QVariant(l.credito)) << c.centavos
          << (c.motivo.isEmpty() ? QVariant() : QVariant(c.motivo));
    return linha;
}

QString nomeUnidade(int divisor)
{
    return (divisor == 1000 ? Unidade::mil() : Unidade::real()).texto();
}

// The dataset a request names (without case), or the quadro's only one.
QString conjuntoPedido(int quadro, const QString &pedido, const QStringList &nomes)
{
    // An empty request is accepted only when there is exactly one dataset to choose; otherwise the
    // error lists the names.
    if (pedido.isEmpty()) {
        if (nomes.size() != 1)
            throw CelulaSemOrigem(QStringLiteral("O Quadro %1 tem os conjuntos %2: informe qual (--conjunto).").arg(quadro).arg(nomes.join(QStringLiteral(", "))));
        return nomes.first();
    }
    // Returns the quadro's own spelling, not the one typed, so later exact comparisons such as the
    // one with "cdsQ5C" work for a request of "CDSQ5C" as well.
    for (const QString &nome : nomes)
        if (nome.compare(pedido, Qt::CaseInsensitive) == 0)
            return nome;
    throw CelulaSemOrigem(QStringLiteral("O conjunto \"%1\" não existe no Quadro %2 (use %3).").arg(pedido).arg(quadro).arg(nomes.join(QStringLiteral(", "))));
}
} // namespace

// Rebuilds a temporary contribution that points at the stored posting, so that compact rows and
// streamed rows go through the same `linhaDe`. The pointer is needed only during the call. The
// index must lie from 0 to `quantidade()` - 1; `at` throws outside that range.
QVariantList LinhasOrigem::linha(qint64 i) const
{
    const Linha &l = m_linhas.at(size_t(i));
    Rastreio::Contribuicao c;
    c.lancamento = &l.lancamento;
    c.grupo = l.grupo;
    c.despesa = l.despesa;
    c.centavos = l.centavos;
    c.motivo = l.motivo;
    return linhaDe(*m_quadro->diario(), m_numeroQuadro, c);
}

// The compact rows win when present, because `lancamentos` is then empty. After a row-by-row read
// neither holds anything, so this gives 0 while `quantidade` still has the number of rows read.
qint64 ResultadoOrigem::numeroDeLinhas() const
{
    return linhas ? linhas->quantidade() : qint64(lancamentos.size());
}

QVariantList ResultadoOrigem::linhaDoLancamento(qint64 i) const
{
    return linhas ? linhas->linha(i) : lancamentos.at(qsizetype(i));
}

// Goes by name because the position varies: DEBIT is column 5 for quadro 1, 8 for quadro 2 and 13
// for expenditure. An index out of range yields an empty name and so false.
bool ResultadoOrigem::colunaDeValor(int coluna) const
{
    const QString &nome = colunas.value(coluna);
    return nome == QLatin1String("DEBIT") || nome == QLatin1String("CREDI") || nome == QLatin1String("CONTRIBUICAO");
}

namespace OrigemQuadro {

QString textoCentavos(qint64 centavos)
{
    return csvCell(centavos, CsvCell::Cents, CsvDialect::Plain);
}

// The caller has to say whether the value is an amount: cents and keys are both integers, and the
// type alone cannot tell them apart.
QString celulaCsv(const QVariant &v, bool valor, CsvDialect dialeto)
{
    return csvCell(v, valor ? CsvCell::Cents : CsvCell::Auto, dialeto);
}

QString textoValor(double valor)
{
    QString s = QString::number(valor, 'f', 2);
    // A small negative such as -0.004 can round to "-0.00"; the sign is dropped so that zero has
    // one form.
    if (s == QLatin1String("-0.00"))
        s = QStringLiteral("0.00");
    return s;
}

QString Descricao(const ResultadoOrigem &r)
{
    return QStringLiteral("Quadro %1, %2, linha %3, coluna %4 (até %5, %6)")
        .arg(r.quadro)
        .arg(r.conjunto)
        .arg(r.linha)
        .arg(r.coluna, r.fim.toString(QStringLiteral("dd/MM/yyyy")), nomeUnidade(r.divisor));
}

// Falls back to the field's name when the column has no heading.
QString DescricaoNoQuadro(const ResultadoOrigem &r)
{
    const QString coluna = r.legendaColuna.isEmpty() ? r.coluna : r.legendaColuna;
    return QStringLiteral("Quadro %1 - %2 (até %3, %4)").arg(r.quadro).arg(coluna, r.fim.toString(QStringLiteral("dd/MM/yyyy")), nomeUnidade(r.divisor));
}

QString TextoSoma(const QString &conjunto, const MemDataSet &dados, int linha, const QString &campo, const QString &campoGrupo)
{
    // Gives a null value for an unknown field or a row outside the dataset, for instance row 0 of
    // an empty one, so the legends can ask for any field without a bounds check of their own.
    const auto daLinha = [&dados, linha](const QString &nome) {
        const int i = dados.fieldIndex(nome);
        return i >= 0 && linha >= 0 && linha < dados.recordCount() ? dados.rowValue(linha, i) : QVariant();
    };
    const QString coluna = LegendasQuadros::Coluna(conjunto, campo, daLinha);
    const QString soma = campoGrupo.isEmpty()
                             ? QStringLiteral("Este valor é a soma de todas as linhas do quadro na coluna \"%1\"").arg(coluna)
                             : QStringLiteral("Este valor é a soma das linhas do grupo \"%1\" na coluna \"%2\"")
                                   .arg(LegendasQuadros::Grupo(campoGrupo, daLinha), coluna);
    return soma + QStringLiteral(": não tem lançamentos próprios.\rPara ver de onde vem cada parcela, dê um duplo clique no valor de uma linha do grupo.");
}

ResultadoOrigem Calcula(const PedidoOrigem &pedido)
{
    ResultadoOrigem lista;
    // The rows are gathered in a separate object because `r` does not exist until the call that
    // produces them returns. They are moved into it afterwards.
    ResultadoOrigem r = Percorre(pedido, nullptr, [&lista](const QVariantList &linha) { lista.lancamentos << linha; });
    r.lancamentos = std::move(lista.lancamentos);
    return r;
}

ResultadoOrigem Consulta(const QuadroGerado &quadro, const QString &conjunto, int linha, const QString &coluna, DbConnection *conexao,
                         const CancelamentoGeracao *cancelamento)
{
    ResultadoOrigem lista;
    ResultadoOrigem r = PercorreConsulta(quadro, conjunto, linha, coluna, conexao, cancelamento, nullptr,
                                         [&lista](const QVariantList &l) { lista.lancamentos << l; });
    r.lancamentos = std::move(lista.lancamentos);
    return r;
}

namespace {
// Declared ahead because `CalculaCompacta` calls it before its definition. The parameter types
// must stay the same in both places, or this becomes a separate overload with no body.
ResultadoOrigem percorreCelula(const QuadroGerado &quadro, const QString &conjuntoPedido_, int numeroLinha, const QString &colunaPedida,
                               DbConnection *conexao, const CancelamentoGeracao *cancelamento, const RecebeCabecalho &cabecalho,
                               const std::function<void(const Rastreio::Contribuicao &)> &recebe);

// The quadro a request is answered from: the one it carries (the preview's), or one
// generated here by a module that lives as long as this does (its connection reads the
// postings when the read kept none).
struct QuadroDoPedido {
    std::shared_ptr<const QuadroGerado> quadro;
    std::unique_ptr<ModuloQuadro> modulo;
    std::unique_ptr<TFDConnection> propria;
    // Not owned: it points to the request's connection, the module's or `propria`. This object
    // must therefore stay alive until the postings have been read.
    DbConnection *conexao = nullptr;

    explicit QuadroDoPedido(const PedidoOrigem &pedido)
    {
        if (pedido.quadro != 1 && pedido.quadro != 2 && pedido.quadro != 3 && pedido.quadro != 5)
            throw CelulaSemOrigem(QStringLiteral("Quadro inválido: %1 (use 1, 2, 3 ou 5).").arg(pedido.quadro));
        // Any divisor but 1000 counts as 1, and this settled value is the one compared with the
        // quadro and used to generate.
        const int divisor = pedido.divisor == 1000 ? 1000 : 1;
        quadro = pedido.gerado;
        // A quadro handed in is used only if its number, last day and unit all match. One made in
        // R$ 1 is dropped when the request asks for thousands, and a new one is generated below.
        if (quadro && (quadro->quadro() != pedido.quadro || quadro->fim() != pedido.fim || quadro->divisor() != divisor))
            quadro.reset();
        conexao = pedido.conexao;
        if (!quadro) {
            modulo = CriaModuloQuadro(pedido.quadro, nullptr, pedido.acesso);
            // The cast is unchecked: it relies on `CriaModuloQuadro` returning a
            // `ModuloQuadroBase` for each of the four numbers accepted above.
            auto *base = static_cast<ModuloQuadroBase *>(modulo.get());
            base->defineUnidade(divisor == 1000 ? Unidade::mil() : Unidade::real());
            // One read: the postings it meets are kept aside in a scratch file, and the cell's
            // are taken from there once its groups are known.
            base->defineParaOrigem(true);
            // The dataset is known before anything is generated.
            const auto conjuntos = base->dataSets();
            QStringList nomes;
            for (const auto &ds : conjuntos)
                nomes << ds.first;
            // Called only for its exception: a wrong dataset name fails here, before the costly
            // read. The name returned is dropped, and `percorreCelula` resolves it again.
            conjuntoPedido(pedido.quadro, pedido.conjunto, nomes);
            ProgressoGeracao progresso(pedido.progresso);
            // The progress object is passed only when the request has a callback, since it would
            // otherwise wrap an empty function. A false result is reported as a period beyond the
            // journal.
            if (!base->GeraDados(pedido.fim, pedido.progresso ? &progresso : nullptr, pedido.cancelamento))
                throw CelulaSemOrigem(GeracaoQuadro::MensagemPeriodoAlemDoDiario());
            quadro = base->quadroGerado();
            // The request's connection has precedence; the module's own serves only when none was
            // given.
            if (!conexao)
                conexao = base->Conn;
        }
        // Opens a connection only as a last resort: none was given or inherited, and the quadro
        // cannot supply the cell's postings without a read.
        if (!conexao && !quadro->origemSemLeitura()) {
            propria = std::make_unique<TFDConnection>(pedido.acesso);
            propria->open();
            conexao = propria.get();
        }
    }
};
} // namespace

ResultadoOrigem Percorre(const PedidoOrigem &pedido, const RecebeCabecalho &cabecalho, const RecebeLinha &recebe)
{
    // Kept in a local so that the quadro, the module and the connection outlive the whole walk.
    const QuadroDoPedido q(pedido);
    return PercorreConsulta(*q.quadro, pedido.conjunto, pedido.linha, pedido.coluna, q.conexao, pedido.cancelamento, cabecalho, recebe);
}

ResultadoOrigem CalculaCompacta(const PedidoOrigem &pedido)
{
    const QuadroDoPedido q(pedido);
    std::deque<LinhasOrigem::Linha> linhas;
    ResultadoOrigem r = percorreCelula(*q.quadro, pedido.conjunto, pedido.linha, pedido.coluna, q.conexao, pedido.cancelamento, nullptr,
                                       [&linhas](const Rastreio::Contribuicao &c) {
                                           // The posting itself is copied, since a contribution
                                           // holds only a pointer to it.
                                           linhas.push_back({*c.lancamento, c.grupo, c.despesa, c.centavos, c.motivo});
                                       });
    // The rows take a share in the quadro, whose texts they need whenever a row is built. The
    // module and any connection opened here end with `q`, and `linha` uses neither.
    r.linhas = std::make_shared<const LinhasOrigem>(q.quadro, r.quadro, std::move(linhas));
    return r;
}

namespace {
// The cell a request names, checked and described in `r`, its postings handed to `recebe`.
ResultadoOrigem percorreCelula(const QuadroGerado &quadro, const QString &conjuntoPedido_, int numeroLinha, const QString &colunaPedida,
                               DbConnection *conexao, const CancelamentoGeracao *cancelamento, const RecebeCabecalho &cabecalho,
                               const std::function<void(const Rastreio::Contribuicao &)> &recebe)
{
    QStringList nomes;
    for (const TabelaQuadro &t : quadro.tabelas())
        nomes << t.nome();
    const QString conjunto = conjuntoPedido(quadro.quadro(), conjuntoPedido_, nomes);
    // The name was just picked from this quadro's own tables, so the lookup finds one and can be
    // dereferenced.
    const TabelaQuadro &tabela = *quadro.tabela(conjunto);

    const int campo = tabela.indiceCampo(colunaPedida);
    if (campo < 0) {
        QStringList campos;
        for (const FieldDef &f : tabela.campos())
            campos << f.name;
        throw CelulaSemOrigem(
            QStringLiteral("A coluna \"%1\" não existe em %2 (colunas: %3).").arg(colunaPedida, conjunto, campos.join(QStringLiteral(", "))));
    }
    // From here on the name is the table's own, so the messages and the result do not depend on
    // how the request wrote it.
    const QString coluna = tabela.campos()[campo].name;
    const std::vector<int> ordem = tabela.ordem();
    const int linhas = int(ordem.size());
    if (numeroLinha < 1 || numeroLinha > linhas)
        throw CelulaSemOrigem(QStringLiteral("A linha %1 não existe em %2, que tem %3 linha(s) de dados.").arg(numeroLinha).arg(conjunto).arg(linhas));
    // Turns the 1-based row of the request into a storage index. With an order of {4, 0, 2}, row 1
    // is stored row 4 and row 3 is stored row 2.
    const int linha = ordem[size_t(numeroLinha - 1)];
    const auto daLinha = [&tabela, linha](const QString &nome) {
        const int i = tabela.indiceCampo(nome);
        return i >= 0 ? tabela.valor(linha, i) : QVariant();
    };
    const QString nomeLinha = LegendasQuadros::Linha(conjunto, daLinha);
    const QString legenda = LegendasQuadros::Coluna(conjunto, coluna, daLinha);
    const QString naLinha = nomeLinha.isEmpty() ? QString() : QStringLiteral(" da linha \"%1\"").arg(nomeLinha);
    const QVariant valor = tabela.valor(linha, campo);
    // Only Float fields hold amounts. Each refusal from here on carries two texts: one with
    // dataset, row and column names, and one in the words of the printed quadro.
    if (tabela.campos()[campo].type != FieldType::Float)
        throw CelulaSemOrigem(
            QStringLiteral("A coluna %1 de %2 não é um valor (é texto ou número de controle): não é uma soma de lançamentos.").arg(coluna, conjunto),
            QStringLiteral("\"%1\" é um texto do quadro, não um valor: não vem de lançamentos.\rDê um duplo clique num valor%2 para ver os lançamentos de que ele é feito.")
                .arg(valor.toString().trimmed().isEmpty() ? legenda : valor.toString().trimmed(), naLinha));
    const Rastreio::Celula &celula = tabela.origem(linha, campo);
    // A non-empty `naoSoma` is itself the reason why the cell is no sum. It is tested before the
    // null value so that this specific reason wins over the general one about title rows.
    if (!celula.naoSoma.isEmpty())
        throw CelulaSemOrigem(
            QStringLiteral("A linha %1, coluna %2 de %3 não é uma soma de lançamentos: %4.").arg(numeroLinha).arg(coluna, conjunto, celula.naoSoma),
            QStringLiteral("O valor de \"%1\"%2 não vem de lançamentos: %3.").arg(legenda, naLinha, celula.naoSoma));
    if (valor.isNull())
        throw CelulaSemOrigem(QStringLiteral("A linha %1 de %2 não tem valor na coluna %3 (linha de título): não é uma soma de lançamentos.")
                                  .arg(numeroLinha)
                                  .arg(conjunto, coluna),
                              QStringLiteral("A linha \"%1\" é um título do quadro e não tem valor em \"%2\": não vem de lançamentos.").arg(nomeLinha, legenda));

    ResultadoOrigem r;
    r.quadro = quadro.quadro();
    r.conjunto = conjunto;
    r.linha = numeroLinha;
    r.coluna = coluna;
    r.fim = quadro.fim();
    r.divisor = quadro.divisor();
    // In the quadro's unit, whereas `totalCentavos` is in cents of R$ 1: with divisor 1000, a cell
    // of 5 stands for 5,000.00, or 500000 cents.
    r.valorQuadro = valor.toDouble();
    r.descricaoLinha = nomeLinha;
    r.legendaColuna = legenda;
    // Picks the column names, while `linhaDe` follows the flag on each contribution. The two must
    // agree, or the values would land under the wrong headings.
    const bool despesa = r.quadro == 3 || conjunto == QLatin1String("cdsQ5C");
    r.colunas = colunasDe(r.quadro, despesa);
    // Told after all the checks, so a refused cell never starts an output. `quantidade` and
    // `totalCentavos` are still 0 at this point.
    if (cabecalho)
        cabecalho(r);
    // The sum is kept in whole cents, so no rounding builds up over many postings. If the walk
    // ends in an exception, the rows already handed to `recebe` are not taken back, but no result
    // is returned.
    quadro.percorreContribuicoes(celula, conexao, [&](const Rastreio::Contribuicao &c) {
        ++r.quantidade;
        r.totalCentavos += c.centavos;
        recebe(c);
    }, cancelamento);
    return r;
}
} // namespace

ResultadoOrigem PercorreConsulta(const QuadroGerado &quadro, const QString &conjunto, int numeroLinha, const QString &coluna,
                                 DbConnection *conexao, const CancelamentoGeracao *cancelamento, const RecebeCabecalho &cabecalho,
                                 const RecebeLinha &recebe)
{
    const int numeroQuadro = quadro.quadro();
    // Each row is built as its contribution arrives and is not kept here, so memory use does not
    // grow with the number of postings.
    return percorreCelula(quadro, conjunto, numeroLinha, coluna, conexao, cancelamento, cabecalho,
                          [&](const Rastreio::Contribuicao &c) { recebe(linhaDe(*quadro.diario(), numeroQuadro, c)); });
}

void CabecalhoCsv(CsvWriter &csv, const ResultadoOrigem &r)
{
    csv.addRow(r.colunas);
}

void LinhaCsv(CsvWriter &csv, const ResultadoOrigem &r, const QVariantList &linha)
{
    // Amounts are recognised by position in `r.colunas`, so the row must come from the same
    // result, or from one with the same columns.
    for (int i = 0; i < linha.size(); ++i)
        csv.add(linha.at(i), r.colunaDeValor(i) ? CsvCell::Cents : CsvCell::Auto);
    csv.endRow();
}

// A cell without postings still gives the header row.
QByteArray Csv(const ResultadoOrigem &r, CsvDialect dialeto)
{
    CsvWriter csv(dialeto);
    CabecalhoCsv(csv, r);
    for (qint64 i = 0; i < r.numeroDeLinhas(); ++i)
        LinhaCsv(csv, r, r.linhaDoLancamento(i));
    return csv.bytes();
}

SheetTable Planilha(const ResultadoOrigem &r)
{
    SheetTable t;
    t.name = QStringLiteral("Origem");
    t.rows << QList<SheetCell>{SheetCell::text(QStringLiteral("De onde vem este valor: ") + Descricao(r), true)};
    if (!r.descricaoLinha.isEmpty())
        t.rows << QList<SheetCell>{SheetCell::text(r.descricaoLinha)};
    t.rows << QList<SheetCell>{};
    QList<SheetCell> cabecalho;
    for (const QString &c : r.colunas) {
        const LegendasQuadros::ColunaLancamento coluna = LegendasQuadros::Lancamento(c);
        cabecalho << SheetCell::text(coluna.titulo, true);
        t.columnWidths << coluna.largura;
    }
    t.rows << cabecalho;
    // Everything up to and including the headings: 4 rows when the line has a description, 3 when
    // it has none.
    t.frozenRows = int(t.rows.size());
    // Counts the posting rows alone, which leaves the total below them out.
    t.filteredRows = int(r.numeroDeLinhas());
    const QString formato = QStringLiteral("#,##0.00");
    for (qint64 n = 0; n < r.numeroDeLinhas(); ++n) {
        const QVariantList linha = r.linhaDoLancamento(n);
        QList<SheetCell> celulas;
        for (int i = 0; i < linha.size(); ++i) {
            const QVariant &v = linha.at(i);
            // Must come before the integer test: cents are integers too, and 123456 would be shown
            // as a whole number instead of 1,234.56.
            if (r.colunaDeValor(i))
                celulas << SheetCell::number(v.isNull() ? QVariant() : QVariant(double(v.toLongLong()) / 100.0), formato);
            else if (v.typeId() == QMetaType::QDate)
                celulas << SheetCell::date(v.toDate(), QStringLiteral("dd/mm/yyyy"));
            else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                celulas << SheetCell::number(v, QStringLiteral("0"));
            else
                celulas << SheetCell::text(v.toString());
        }
        t.rows << celulas;
    }
    // The total goes under CONTRIBUICAO. For quadro 1 that is index 7, so "Total" and six empty
    // cells come before it.
    const int colunaContribuicao = int(r.colunas.indexOf(QStringLiteral("CONTRIBUICAO")));
    QList<SheetCell> total;
    for (int i = 0; i < colunaContribuicao; ++i)
        total << SheetCell::text(i == 0 ? QStringLiteral("Total") : QString(), true);
    // Uses the sum made during the walk; the rows are not added up again.
    total << SheetCell::number(r.total(), formato, true);
    t.rows << total;
    // The total above is in R$ 1, so a quadro in thousands also shows the cell's figure as stored,
    // labelled with its unit.
    if (r.divisor == 1000)
        t.rows << QList<SheetCell>{SheetCell::text(QStringLiteral("Valor no quadro (%1)").arg(nomeUnidade(r.divisor)), true),
                                   SheetCell::number(r.valorQuadro, formato, true)};
    return t;
}

} // namespace OrigemQuadro
