#include "reports/OrigemQuadro.h"

#include "reports/GeracaoQuadro.h"
#include "reports/ModuloQuadroBase.h"
#include "reports/PlanilhaQuadro.h"
#include "data/TClientDataSet.h"
#include "platform/db/firebirdcursor.h"
#include "quadros/ProgressoGeracao.h"
#include "quadros/RastreioQuadro.h"

#include <QHash>

#include <cstdlib>

namespace {
QDate dataDoDia(int dia)
{
    static const QDate referencia(2000, 1, 1);
    return referencia.addDays(dia - FirebirdCursor::dayNumberOf(referencia));
}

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

// How a column of the postings reads on the sheet: its caption and width (characters).
struct Coluna {
    QString titulo;
    double largura;
};

Coluna colunaDaPlanilha(const QString &nome)
{
    static const QHash<QString, Coluna> colunas {
        {QStringLiteral("PK_CONDIA_TCE"), {QStringLiteral("Lançamento"), 12}},
        {QStringLiteral("DATAE"), {QStringLiteral("Data"), 11}},
        {QStringLiteral("BALCO"), {QStringLiteral("Conta contábil"), 16}},
        {QStringLiteral("IE"), {QStringLiteral("IE"), 6}},
        {QStringLiteral("CODRE"), {QStringLiteral("Receita"), 14}},
        {QStringLiteral("FONGRUPO"), {QStringLiteral("Fonte"), 7}},
        {QStringLiteral("VINGRUPO"), {QStringLiteral("Grupo do vínculo"), 9}},
        {QStringLiteral("VINCODIGO"), {QStringLiteral("Vínculo"), 9}},
        {QStringLiteral("FICHA_DES"), {QStringLiteral("Ficha"), 8}},
        {QStringLiteral("PKEMP"), {QStringLiteral("Empenho"), 10}},
        {QStringLiteral("FUNCAO"), {QStringLiteral("Função"), 8}},
        {QStringLiteral("SUBFUNCAO"), {QStringLiteral("Subfunção"), 10}},
        {QStringLiteral("CATEC"), {QStringLiteral("Categoria econômica"), 11}},
        {QStringLiteral("MODALIDADE"), {QStringLiteral("Modalidade"), 11}},
        {QStringLiteral("DEBIT"), {QStringLiteral("Débito"), 15}},
        {QStringLiteral("CREDI"), {QStringLiteral("Crédito"), 15}},
        {QStringLiteral("CONTRIBUICAO"), {QStringLiteral("Contribuição"), 15}},
        {QStringLiteral("MOTIVO"), {QStringLiteral("Motivo"), 40}},
    };
    return colunas.value(nome, Coluna {nome, 12});
}

QString nomeUnidade(int divisor)
{
    return ModuloQuadroBase::TextoUnidade(divisor == 1000);
}
} // namespace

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

QString celulaCsv(const QVariant &v, bool valor, CsvDialect dialeto)
{
    return csvCell(v, valor ? CsvCell::Cents : CsvCell::Auto, dialeto);
}

QString textoValor(double valor)
{
    QString s = QString::number(valor, 'f', 2);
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

ResultadoOrigem Calcula(const PedidoOrigem &pedido)
{
    if (pedido.quadro != 1 && pedido.quadro != 2 && pedido.quadro != 3 && pedido.quadro != 5)
        throw CelulaSemOrigem(QStringLiteral("Quadro inválido: %1 (use 1, 2, 3 ou 5).").arg(pedido.quadro));
    auto modulo = CriaModuloQuadro(pedido.quadro, nullptr, pedido.acesso);
    auto *base = static_cast<ModuloQuadroBase *>(modulo.get());
    base->grUnidIndex = pedido.divisor == 1000 ? 1 : 0;

    // The dataset and the column are known before anything is generated.
    const auto conjuntos = base->dataSets();
    QStringList nomes;
    for (const auto &ds : conjuntos)
        nomes << ds.first;
    TClientDataSet *cds = nullptr;
    QString conjunto = pedido.conjunto;
    if (conjunto.isEmpty()) {
        if (conjuntos.size() != 1)
            throw CelulaSemOrigem(QStringLiteral("O Quadro %1 tem os conjuntos %2: informe qual (--conjunto).").arg(pedido.quadro).arg(nomes.join(QStringLiteral(", "))));
        conjunto = conjuntos.first().first;
    }
    for (const auto &ds : conjuntos)
        if (ds.first.compare(conjunto, Qt::CaseInsensitive) == 0) {
            cds = ds.second;
            conjunto = ds.first;
        }
    if (!cds)
        throw CelulaSemOrigem(QStringLiteral("O conjunto \"%1\" não existe no Quadro %2 (use %3).").arg(conjunto).arg(pedido.quadro).arg(nomes.join(QStringLiteral(", "))));

    RastreioQuadro rastreio;
    base->defineRastreio(&rastreio);
    ProgressoGeracao progresso(pedido.progresso);
    if (!base->GeraDados(pedido.fim, pedido.progresso ? &progresso : nullptr))
        throw CelulaSemOrigem(GeracaoQuadro::MensagemPeriodoAlemDoDiario());

    const int campo = cds->fieldIndex(pedido.coluna);
    if (campo < 0) {
        QStringList campos;
        for (int i = 0; i < cds->fieldCount(); ++i)
            campos << cds->field(i)->name();
        throw CelulaSemOrigem(
            QStringLiteral("A coluna \"%1\" não existe em %2 (colunas: %3).").arg(pedido.coluna, conjunto, campos.join(QStringLiteral(", "))));
    }
    const QString coluna = cds->field(campo)->name();
    const int linhas = cds->recordCount();
    if (pedido.linha < 1 || pedido.linha > linhas)
        throw CelulaSemOrigem(QStringLiteral("A linha %1 não existe em %2, que tem %3 linha(s) de dados.").arg(pedido.linha).arg(conjunto).arg(linhas));
    if (cds->field(campo)->type() != FieldType::Float)
        throw CelulaSemOrigem(
            QStringLiteral("A coluna %1 de %2 não é um valor (é texto ou número de controle): não é uma soma de lançamentos.").arg(coluna, conjunto));
    cds->first();
    for (int i = 1; i < pedido.linha; ++i)
        cds->next();
    const QVariant valor = cds->valueAt(campo);
    const Rastreio::Celula celula = rastreio.celula(cds, coluna);
    if (!celula.naoSoma.isEmpty())
        throw CelulaSemOrigem(
            QStringLiteral("A linha %1, coluna %2 de %3 não é uma soma de lançamentos: %4.").arg(pedido.linha).arg(coluna, conjunto, celula.naoSoma));
    if (valor.isNull())
        throw CelulaSemOrigem(QStringLiteral("A linha %1 de %2 não tem valor na coluna %3 (linha de título): não é uma soma de lançamentos.")
                                  .arg(pedido.linha)
                                  .arg(conjunto, coluna));

    ResultadoOrigem r;
    r.quadro = pedido.quadro;
    r.conjunto = conjunto;
    r.linha = pedido.linha;
    r.coluna = coluna;
    r.fim = pedido.fim;
    r.divisor = pedido.divisor == 1000 ? 1000 : 1;
    r.valorQuadro = valor.toDouble();
    if (cds->fieldIndex(QStringLiteral("TITULO")) >= 0)
        r.descricaoLinha = cds->value(QStringLiteral("TITULO")).toString().trimmed();
    const bool despesa = pedido.quadro == 3 || conjunto == QLatin1String("cdsQ5C");
    r.colunas = colunasDe(pedido.quadro, despesa);

    const DiarioAgregado *diario = rastreio.diario();
    auto texto = [diario](IdTexto id) { return id == kNulo ? QVariant() : QVariant(diario->texto(id)); };
    for (const Rastreio::Contribuicao &c : rastreio.contribuicoes(celula)) {
        const LancamentoDiario &l = *c.lancamento;
        QVariantList linha;
        linha << l.chave << dataDoDia(l.dia);
        auto valores = [&] {
            linha << (l.debitoNulo ? QVariant() : QVariant(l.debito)) << (l.creditoNulo ? QVariant() : QVariant(l.credito)) << c.centavos
                  << (c.motivo.isEmpty() ? QVariant() : QVariant(c.motivo));
        };
        if (c.despesa) {
            const GrupoDespesa &g = diario->despesas()[size_t(c.grupo)];
            linha << texto(g.balco) << (g.ieNulo ? QVariant() : QVariant(g.ie)) << texto(g.fongrupo) << texto(g.vingrupo) << texto(g.vincodigo)
                  << (l.ficha ? QVariant(*l.ficha) : QVariant()) << (l.empenho ? QVariant(*l.empenho) : QVariant()) << texto(g.funcao)
                  << texto(g.subfuncao) << texto(g.catec) << texto(g.modalidadeFiltro);
        } else {
            const GrupoReceita &g = diario->receitas()[size_t(c.grupo)];
            linha << texto(g.balco) << texto(g.codre);
            if (pedido.quadro == 2)
                linha << texto(g.fongrupo) << texto(g.vingrupo) << texto(g.vincodigo);
            linha << (g.ieNulo ? QVariant() : QVariant(g.ie));
        }
        valores();
        r.lancamentos << linha;
        r.totalCentavos += c.centavos;
    }
    return r;
}

QByteArray Csv(const ResultadoOrigem &r, CsvDialect dialeto)
{
    CsvWriter csv(dialeto);
    csv.addRow(r.colunas);
    for (const QVariantList &linha : r.lancamentos) {
        for (int i = 0; i < linha.size(); ++i)
            csv.add(linha.at(i), r.colunaDeValor(i) ? CsvCell::Cents : CsvCell::Auto);
        csv.endRow();
    }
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
        const Coluna coluna = colunaDaPlanilha(c);
        cabecalho << SheetCell::text(coluna.titulo, true);
        t.columnWidths << coluna.largura;
    }
    t.rows << cabecalho;
    t.frozenRows = int(t.rows.size());
    t.filteredRows = int(r.lancamentos.size());
    const QString formato = QStringLiteral("#,##0.00");
    for (const QVariantList &linha : r.lancamentos) {
        QList<SheetCell> celulas;
        for (int i = 0; i < linha.size(); ++i) {
            const QVariant &v = linha.at(i);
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
    const int colunaContribuicao = int(r.colunas.indexOf(QStringLiteral("CONTRIBUICAO")));
    QList<SheetCell> total;
    for (int i = 0; i < colunaContribuicao; ++i)
        total << SheetCell::text(i == 0 ? QStringLiteral("Total") : QString(), true);
    total << SheetCell::number(r.total(), formato, true);
    t.rows << total;
    if (r.divisor == 1000)
        t.rows << QList<SheetCell>{SheetCell::text(QStringLiteral("Valor no quadro (%1)").arg(nomeUnidade(r.divisor)), true),
                                   SheetCell::number(r.valorQuadro, formato, true)};
    return t;
}

} // namespace OrigemQuadro
