#include "reports/LayoutsQuadros.h"

#include "reports/LayoutComum.h"

using namespace LayoutComum;

namespace LayoutsQuadros {

namespace {
const QString Dados = QStringLiteral("Dados");

// Two lines of a right-aligned column heading ("Previsão Inicial" over "do Exercício").
void tituloColuna(ComponentContainer &faixa, const QString &nome, const QString &linha1, const QString &linha2, double direita, double topo,
                  double largura)
{
    rotuloDireita(faixa, nome + QStringLiteral("a"), linha1, direita, topo, largura, 8, true);
    if (!linha2.isEmpty())
        rotuloDireita(faixa, nome + QStringLiteral("b"), linha2, direita, topo + 3.5, largura, 8, true);
}

// Group sums of `campos`, right-aligned to the edges in `direitas`.
void somas(ComponentContainer &faixa, const QString &prefixo, const QStringList &campos, const QList<double> &direitas, double topo,
           double largura, const QString &grupo, bool antecipada)
{
    for (int i = 0; i < campos.size(); ++i)
        soma(faixa, prefixo + campos[i], campos[i], direitas[i], topo, largura, grupo, antecipada);
}
} // namespace

std::unique_ptr<ReportTemplate> Quadro1()
{
    auto modelo = novoModelo(QStringLiteral("QUADRO 1 - RECEITAS DE IMPOSTOS"), Dados);
    const Cabecalho c {QStringLiteral("Receitas de Impostos"), QStringLiteral("Anexo I"), 18.8, 260.4};
    double base = 0;
    PageHeaderBand &topo = cabecalho(*modelo, c, 35.0, base);
    rotuloCentro(topo, QStringLiteral("ppSubtitulo"), QStringLiteral("Base de Cálculo para Aplicação em Saúde"), c.inicioTabela, base + 0.4,
                 c.fimTabela - c.inicioTabela, 10, true)
        ->setItalic(true);

    ReportGroup &grupo = modelo->addGroup(QStringLiteral("ppGroup1"), QStringLiteral("QUADRO"));
    grupo.setNewPage(true);
    GroupHeaderBand &colunas = grupo.addHeader(QStringLiteral("ppGroupHeaderBand1"), 9.6);
    rotulo(colunas, QStringLiteral("ppLblDiscriminacao"), QStringLiteral("Discriminação"), 19.1, 2.6, 60, 8, true);
    tituloColuna(colunas, QStringLiteral("ppLblPrevInicial"), QStringLiteral("Previsão Inicial"), QStringLiteral("do Exercício"), 195.8, 0.9, 31);
    tituloColuna(colunas, QStringLiteral("ppLblPrevAtual"), QStringLiteral("Previsão Atualizada"), QStringLiteral("do Exercício"), 228.1, 0.9, 31);
    tituloColuna(colunas, QStringLiteral("ppLblArrecadacao"), QStringLiteral("Arrecadação"), QStringLiteral("até o Período"), 261.1, 0.9, 31);
    linha(colunas, QStringLiteral("ppLinhaColunas"), c.inicioTabela, 8.6, c.fimTabela - c.inicioTabela);

    DetailBand &detalhe = modelo->addDetail(QStringLiteral("ppDetailBand1"), 3.9);
    auto *titulo = campo(detalhe, QStringLiteral("ppDBTitulo"), QStringLiteral("TITULO"), 19.1, 0.2, 137.8);
    titulo->setWordWrap(true);
    titulo->setStretch(true);
    valor(detalhe, QStringLiteral("ppDBPrevInicial"), QStringLiteral("PREV_INICIAL"), 195.8, 0.2, 31);
    valor(detalhe, QStringLiteral("ppDBPrevAtual"), QStringLiteral("PREV_ATUAL"), 228.1, 0.2, 31);
    valor(detalhe, QStringLiteral("ppDBAcumulado"), QStringLiteral("ACUMULADO"), 261.1, 0.2, 31);

    regiaoAssinatura(modelo->addSummary(QStringLiteral("ppSummaryBand1"), 33.0), 24.0, 8.6);
    rodape(*modelo, c.fimTabela);
    return modelo;
}

std::unique_ptr<ReportTemplate> Quadro2()
{
    auto modelo = novoModelo(QStringLiteral("QUADRO 2 - RECEITAS VINCULADAS"), Dados);
    const Cabecalho c {QStringLiteral("Relatório das Receitas Vinculadas da Saúde"), QStringLiteral("Anexo II"), 18.8, 270.9};
    double base = 0;
    cabecalho(*modelo, c, 29.6, base);
    const double largura = c.fimTabela - c.inicioTabela;
    const QStringList campos {QStringLiteral("PREV_INICIAL"), QStringLiteral("PREV_ATUAL"), QStringLiteral("ACUMULADO")};
    const QList<double> direitas {210.9, 241.3, 269.1};
    const double larguraValor = 29.0;

    ReportGroup &quadro = modelo->addGroup(QStringLiteral("ppGroup1"), QStringLiteral("QUADRO"));
    quadro.setNewPage(true);
    GroupHeaderBand &colunas = quadro.addHeader(QStringLiteral("ppGroupHeaderBand1"), 14.0);
    rotulo(colunas, QStringLiteral("ppLblFontea"), QStringLiteral("Fonte"), 19.6, 0.9, 13, 8, true);
    rotulo(colunas, QStringLiteral("ppLblFonteb"), QStringLiteral("Recurso"), 19.8, 4.4, 13, 8, true);
    rotulo(colunas, QStringLiteral("ppLblAplicacaoa"), QStringLiteral("Cód."), 33.1, 0.9, 11, 8, true);
    rotulo(colunas, QStringLiteral("ppLblAplicacaob"), QStringLiteral("Aplic."), 33.3, 4.4, 11, 8, true);
    rotulo(colunas, QStringLiteral("ppLblClassificacao"), QStringLiteral("Classificação Econômica da Receita"), 44.5, 4.4, 80, 8, true);
    tituloColuna(colunas, QStringLiteral("ppLblPrevInicial"), QStringLiteral("Previsão Inicial"), QStringLiteral("do Exercício"), 208.8, 0.9, 31);
    tituloColuna(colunas, QStringLiteral("ppLblPrevAtual"), QStringLiteral("Previsão Atualizada"), QStringLiteral("do Exercício"), 239.2, 0.9, 31);
    tituloColuna(colunas, QStringLiteral("ppLblArrecadacao"), QStringLiteral("Arrecadação"), QStringLiteral("até o Período"), 269.1, 0.9, 31);
    linha(colunas, QStringLiteral("ppLinhaColunas"), c.inicioTabela, 8.6, largura);
    rotuloCentro(colunas, QStringLiteral("ppLblTitulo"), QString(), c.inicioTabela, 9.1, largura, 9, true);
    linha(colunas, QStringLiteral("ppLinhaTitulo"), c.inicioTabela, 13.4, largura);
    GroupFooterBand &subtotal = quadro.addFooter(QStringLiteral("ppGroupFooterBand1"), 5.6);
    rotulo(subtotal, QStringLiteral("ppLblSubtotal"), QStringLiteral("SUBTOTAL DAS RECEITAS"), 19.6, 1.2, 80, 8, true);
    somas(subtotal, QStringLiteral("ppSubtotal"), campos, direitas, 1.2, larguraValor, QStringLiteral("ppGroup1"), false);

    ReportGroup &titulo = modelo->addGroup(QStringLiteral("ppGroup2"), QStringLiteral("TITULO"));
    GroupHeaderBand &faixaTitulo = titulo.addHeader(QStringLiteral("ppGroupHeaderBand2"), 4.8);
    campo(faixaTitulo, QStringLiteral("ppDBTituloGrupo"), QStringLiteral("TITULO"), 19.6, 0.8, 160, true);

    ReportGroup &fonte = modelo->addGroup(QStringLiteral("ppGroup3"), QStringLiteral("FONGRUPO"));
    fonte.setKeepTogether(true);
    GroupHeaderBand &faixaFonte = fonte.addHeader(QStringLiteral("ppGroupHeaderBand3"), 4.2);
    campo(faixaFonte, QStringLiteral("ppDBFonteGrupo"), QStringLiteral("FONGRUPO"), 19.6, 0.4, 8.5, true);
    campo(faixaFonte, QStringLiteral("ppDBFonteDescricao"), QStringLiteral("FONGRUPODESC"), 28.3, 0.4, 150, true);
    somas(faixaFonte, QStringLiteral("ppSomaFonte"), campos, direitas, 0.4, larguraValor, QStringLiteral("ppGroup3"), true);

    modelo->addGroup(QStringLiteral("ppGroup4"), QStringLiteral("VINGRUPO"));

    ReportGroup &aplicacao = modelo->addGroup(QStringLiteral("ppGroup5"), QStringLiteral("VINCODIGO"));
    GroupHeaderBand &faixaAplicacao = aplicacao.addHeader(QStringLiteral("ppGroupHeaderBand5"), 4.0);
    campo(faixaAplicacao, QStringLiteral("ppDBAplicacaoGrupo"), QStringLiteral("VINGRUPO"), 28.3, 0.3, 8.5, true);
    campo(faixaAplicacao, QStringLiteral("ppDBAplicacaoCodigo"), QStringLiteral("VINCODIGO"), 36.8, 0.3, 9.2, true);
    campo(faixaAplicacao, QStringLiteral("ppDBAplicacaoNome"), QStringLiteral("VINCODIGONOME"), 46.0, 0.3, 134, true);
    somas(faixaAplicacao, QStringLiteral("ppSomaAplicacao"), campos, direitas, 0.3, larguraValor, QStringLiteral("ppGroup5"), true);

    DetailBand &detalhe = modelo->addDetail(QStringLiteral("ppDetailBand1"), 3.8);
    campo(detalhe, QStringLiteral("ppDBFonte"), QStringLiteral("FONGRUPO"), 21.2, 0.2, 7);
    campo(detalhe, QStringLiteral("ppDBVinGrupo"), QStringLiteral("VINGRUPO"), 28.3, 0.2, 8.5);
    campo(detalhe, QStringLiteral("ppDBVinCodigo"), QStringLiteral("VINCODIGO"), 36.8, 0.2, 9.2);
    campo(detalhe, QStringLiteral("ppDBCodre"), QStringLiteral("CODRE"), 46.0, 0.2, 15.9);
    rotulo(detalhe, QStringLiteral("ppLblTraco"), QStringLiteral("-"), 61.9, 0.2, 1.6);
    campo(detalhe, QStringLiteral("ppDBNomre"), QStringLiteral("NOMRE"), 63.5, 0.2, 116.7);
    for (int i = 0; i < campos.size(); ++i)
        valor(detalhe, QStringLiteral("ppDB") + campos[i], campos[i], direitas[i], 0.2, larguraValor);

    SummaryBand &resumo = modelo->addSummary(QStringLiteral("ppSummaryBand1"), 36.0);
    linha(resumo, QStringLiteral("ppLinhaTotal"), c.inicioTabela, 1.0, largura);
    rotulo(resumo, QStringLiteral("ppLblTotal"), QStringLiteral("TOTAL:"), 19.6, 1.7, 30, 8, true);
    somas(resumo, QStringLiteral("ppTotal"), campos, direitas, 1.7, larguraValor, QString(), false);
    regiaoAssinatura(resumo, 41.0, 12.0);
    rodape(*modelo, c.fimTabela);
    return modelo;
}

std::unique_ptr<ReportTemplate> Quadro3()
{
    auto modelo = novoModelo(QStringLiteral("QUADRO 3 - DESPESAS ORÇAMENTÁRIAS"), Dados);
    const Cabecalho c {QStringLiteral("Despesas com Saúde"), QStringLiteral("Anexo III"), 5.3, 277.6};
    const double largura = c.fimTabela - c.inicioTabela;
    double base = 0;
    PageHeaderBand &topo = cabecalho(*modelo, c, 42.6, base);
    rotuloCentro(topo, QStringLiteral("ppSubtitulo"),
                 QStringLiteral("Desepas Orçamentárias com Recursos Próprios e Vinculados, do Exercício e de Exercícios Anteriores"), c.inicioTabela,
                 base + 0.3, largura, 9)
        ->setItalic(true);
    linha(topo, QStringLiteral("ppLinhaSubtitulo"), c.inicioTabela, base + 4.6, largura);
    const double l1 = base + 5.2, l2 = l1 + 3.5;
    rotulo(topo, QStringLiteral("ppLblFuncao"), QStringLiteral("Função"), 5.3, l2, 11, 8, true);
    rotulo(topo, QStringLiteral("ppLblSubFuncaoa"), QStringLiteral("Sub"), 16.9, l1, 11, 8, true);
    rotulo(topo, QStringLiteral("ppLblSubFuncaob"), QStringLiteral("Função"), 16.9, l2, 11, 8, true);
    rotulo(topo, QStringLiteral("ppLblFontea"), QStringLiteral("Fonte"), 28.3, l1, 13, 8, true);
    rotulo(topo, QStringLiteral("ppLblFonteb"), QStringLiteral("Recurso"), 28.3, l2, 13, 8, true);
    rotulo(topo, QStringLiteral("ppLblAplicacaoa"), QStringLiteral("Aplic."), 42.1, l1, 11, 8, true);
    rotulo(topo, QStringLiteral("ppLblAplicacaob"), QStringLiteral("Cód."), 42.1, l2, 11, 8, true);
    rotulo(topo, QStringLiteral("ppLblClassificacao"), QStringLiteral("Classificação Econômica"), 62.4, l2, 60, 8, true);
    tituloColuna(topo, QStringLiteral("ppLblInicial"), QStringLiteral("Dotação"), QStringLiteral("Inicial"), 190.8, l1, 20.3);
    tituloColuna(topo, QStringLiteral("ppLblAtualizada"), QStringLiteral("Dotação"), QStringLiteral("Atualizada"), 212.2, l1, 20.3);
    tituloColuna(topo, QStringLiteral("ppLblEmpenhada"), QStringLiteral("Despesa"), QStringLiteral("Empenhada"), 233.6, l1, 20.3);
    tituloColuna(topo, QStringLiteral("ppLblLiquidada"), QStringLiteral("Despesa"), QStringLiteral("Liquidada"), 255.9, l1, 20.3);
    tituloColuna(topo, QStringLiteral("ppLblPaga"), QStringLiteral("Despesa"), QStringLiteral("Paga"), 277.5, l1, 20.3);
    linha(topo, QStringLiteral("ppLinhaColunas"), c.inicioTabela, l2 + 4.0, largura);

    const QStringList campos {QStringLiteral("INICIAL"), QStringLiteral("ATUALIZADO"), QStringLiteral("EMPENHADO"), QStringLiteral("LIQUIDADO"),
                              QStringLiteral("PAGO")};
    const QList<double> direitas {190.7, 212.1, 233.6, 255.8, 277.5};
    const double larguraValor = 20.3;

    ReportGroup &quadro = modelo->addGroup(QStringLiteral("ppGroup1"), QStringLiteral("QUADRO"));
    quadro.setNewPage(true);
    GroupHeaderBand &faixaQuadro = quadro.addHeader(QStringLiteral("ppGroupHeaderBand1"), 4.8);
    campo(faixaQuadro, QStringLiteral("ppDBTitulo"), QStringLiteral("TITULO"), 5.3, 0.8, 163.2, true);
    somas(faixaQuadro, QStringLiteral("ppSomaQuadro"), campos, direitas, 0.8, larguraValor, QStringLiteral("ppGroup1"), true);

    ReportGroup &subfuncao = modelo->addGroup(QStringLiteral("ppGroup2"), QStringLiteral("SUBFUNCAO"));
    GroupHeaderBand &faixaSub = subfuncao.addHeader(QStringLiteral("ppGroupHeaderBand2"), 4.2);
    campo(faixaSub, QStringLiteral("ppDBSubFuncaoGrupo"), QStringLiteral("SUBFUNCAO"), 12.4, 0.4, 8.2, true);
    campo(faixaSub, QStringLiteral("ppDBFuncaoNome"), QStringLiteral("FUNCAONOME"), 21.2, 0.4, 147, true);
    somas(faixaSub, QStringLiteral("ppSomaSubFuncao"), campos, direitas, 0.4, larguraValor, QStringLiteral("ppGroup2"), true);

    ReportGroup &fonte = modelo->addGroup(QStringLiteral("ppGroup3"), QStringLiteral("FONGRUPO"));
    fonte.setKeepTogether(true);
    GroupHeaderBand &faixaFonte = fonte.addHeader(QStringLiteral("ppGroupHeaderBand3"), 4.0);
    campo(faixaFonte, QStringLiteral("ppDBFonteGrupo"), QStringLiteral("FONGRUPO"), 20.6, 0.3, 7.5, true);
    campo(faixaFonte, QStringLiteral("ppDBFonteDescricao"), QStringLiteral("FONGRUPODESC"), 28.3, 0.3, 140, true);
    somas(faixaFonte, QStringLiteral("ppSomaFonte"), campos, direitas, 0.3, larguraValor, QStringLiteral("ppGroup3"), true);

    modelo->addGroup(QStringLiteral("ppGroup4"), QStringLiteral("VINGRUPO"));

    ReportGroup &aplicacao = modelo->addGroup(QStringLiteral("ppGroup5"), QStringLiteral("VINCODIGO"));
    GroupHeaderBand &faixaAplicacao = aplicacao.addHeader(QStringLiteral("ppGroupHeaderBand5"), 4.0);
    campo(faixaAplicacao, QStringLiteral("ppDBAplicacaoGrupo"), QStringLiteral("VINGRUPO"), 28.3, 0.3, 8.5, true);
    campo(faixaAplicacao, QStringLiteral("ppDBAplicacaoCodigo"), QStringLiteral("VINCODIGO"), 36.8, 0.3, 8.7, true);
    campo(faixaAplicacao, QStringLiteral("ppDBAplicacaoNome"), QStringLiteral("VINCODIGONOME"), 45.5, 0.3, 123, true);
    somas(faixaAplicacao, QStringLiteral("ppSomaAplicacao"), campos, direitas, 0.3, larguraValor, QStringLiteral("ppGroup5"), true);

    DetailBand &detalhe = modelo->addDetail(QStringLiteral("ppDetailBand1"), 3.8);
    auto *sombra = detalhe.add<ShapeComponent>(QStringLiteral("ppShape2"), c.inicioTabela, 0, largura, 3.8);
    sombra->setBrushColor(QColor(233, 233, 233));
    sombra->setPenWidth(0);
    sombra->setPenColor(QColor());
    campo(detalhe, QStringLiteral("ppDBFuncao"), QStringLiteral("FUNCAO"), 5.3, 0.2, 7);
    campo(detalhe, QStringLiteral("ppDBSubFuncao"), QStringLiteral("SUBFUNCAO"), 12.4, 0.2, 8.2);
    campo(detalhe, QStringLiteral("ppDBFonte"), QStringLiteral("FONGRUPO"), 20.6, 0.2, 7.5);
    campo(detalhe, QStringLiteral("ppDBVinGrupo"), QStringLiteral("VINGRUPO"), 28.3, 0.2, 8.5);
    campo(detalhe, QStringLiteral("ppDBVinCodigo"), QStringLiteral("VINCODIGO"), 36.8, 0.2, 8.7);
    campo(detalhe, QStringLiteral("ppDBCatec"), QStringLiteral("CATEC"), 46.0, 0.2, 18.3);
    rotulo(detalhe, QStringLiteral("ppLblTraco"), QStringLiteral("-"), 64.3, 0.2, 1.6);
    campo(detalhe, QStringLiteral("ppDBNome"), QStringLiteral("NOME"), 65.9, 0.2, 103.5);
    for (int i = 0; i < campos.size(); ++i)
        valor(detalhe, QStringLiteral("ppDB") + campos[i], campos[i], direitas[i], 0.2, larguraValor);

    SummaryBand &resumo = modelo->addSummary(QStringLiteral("ppSummaryBand1"), 36.0);
    linha(resumo, QStringLiteral("ppLinhaTotal"), c.inicioTabela, 1.0, largura);
    rotulo(resumo, QStringLiteral("ppLblTotal"), QStringLiteral("TOTAL:"), 5.3, 1.7, 30, 8, true);
    somas(resumo, QStringLiteral("ppTotal"), campos, direitas, 1.7, larguraValor, QString(), false);
    regiaoAssinatura(resumo, 41.0, 12.0);
    rodape(*modelo, c.fimTabela);
    return modelo;
}

namespace {
// The first subreport: the revenue base (dataset A).
std::unique_ptr<ReportTemplate> subrelatorioA()
{
    auto sub = std::make_unique<ReportTemplate>();
    sub->setName(QStringLiteral("ppSubReport1"));
    sub->setMainPipeline(QStringLiteral("Q5A"));
    ReportGroup &grupo = sub->addGroup(QStringLiteral("ppGroupA"), QStringLiteral("GRUPO"));
    GroupHeaderBand &cabeca = grupo.addHeader(QStringLiteral("ppGroupHeaderBand1"), 13.6);
    auto *nome = campo(cabeca, QStringLiteral("ppDBGrupoA"), QStringLiteral("GRUPO"), 8.7, 0.6, 116.7, true);
    nome->setFontSize(9);
    nome->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    linha(cabeca, QStringLiteral("ppLinhaGrupoA"), 8.7, 4.9, 116.7);
    rotuloDireita(cabeca, QStringLiteral("ppLblPrevAtualizadaA"), QStringLiteral("Previsão Atualizada"), 97.1, 8.9, 30, 8, true);
    rotuloDireita(cabeca, QStringLiteral("ppLblArrecadacaoA"), QStringLiteral("Arrecadação"), 124.6, 5.4, 26, 8, true);
    rotuloDireita(cabeca, QStringLiteral("ppLblAtePeriodoA"), QStringLiteral("até o Período"), 124.6, 8.9, 26, 8, true);
    linha(cabeca, QStringLiteral("ppLinhaColunasA"), 8.7, 12.9, 116.7);

    DetailBand &detalhe = sub->addDetail(QStringLiteral("ppDetailBand2"), 3.9);
    campo(detalhe, QStringLiteral("ppDBTituloA"), QStringLiteral("TITULO"), 8.5, 0.2, 61.1);
    valor(detalhe, QStringLiteral("ppDBValor1A"), QStringLiteral("VALOR1"), 97.1, 0.2, 26);
    valor(detalhe, QStringLiteral("ppDBValor2A"), QStringLiteral("VALOR2"), 124.6, 0.2, 26);

    GroupFooterBand &rodapeGrupo = grupo.addFooter(QStringLiteral("ppGroupFooterBand1"), 5.4);
    linha(rodapeGrupo, QStringLiteral("ppLinhaTotalA"), 8.7, 0.6, 116.7, 0.5);
    rotulo(rodapeGrupo, QStringLiteral("ppLblTotalA"), QStringLiteral("Total"), 8.5, 1.3, 30, 8, true);
    soma(rodapeGrupo, QStringLiteral("ppSomaValor1A"), QStringLiteral("VALOR1"), 97.1, 1.3, 26, QStringLiteral("ppGroupA"), false);
    soma(rodapeGrupo, QStringLiteral("ppSomaValor2A"), QStringLiteral("VALOR2"), 124.6, 1.3, 26, QStringLiteral("ppGroupA"), false);
    return sub;
}

// The second subreport: the constitutional minimum (dataset B).
std::unique_ptr<ReportTemplate> subrelatorioB()
{
    auto sub = std::make_unique<ReportTemplate>();
    sub->setName(QStringLiteral("ppSubReport2"));
    sub->setMainPipeline(QStringLiteral("Q5B"));
    ReportGroup &grupo = sub->addGroup(QStringLiteral("ppGroupB"), QStringLiteral("GRUPO"));
    GroupHeaderBand &cabeca = grupo.addHeader(QStringLiteral("ppGroupHeaderBand2"), 5.6);
    auto *nome = campo(cabeca, QStringLiteral("ppDBGrupoB"), QStringLiteral("GRUPO"), 0, 0.6, 128.2, true);
    nome->setFontSize(9);
    nome->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    linha(cabeca, QStringLiteral("ppLinhaGrupoB"), 0, 4.9, 128.2);

    DetailBand &detalhe = sub->addDetail(QStringLiteral("ppDetailBand3"), 8.0);
    valor(detalhe, QStringLiteral("ppDBColuna1B"), QStringLiteral("COLUNA1"), 65.1, 0.4, 60, true, QString());
    valor(detalhe, QStringLiteral("ppDBColuna2B"), QStringLiteral("COLUNA2"), 108.5, 0.4, 42, true, QString());
    valor(detalhe, QStringLiteral("ppDBValor1B"), QStringLiteral("VALOR1"), 65.1, 4.1, 30);
    valor(detalhe, QStringLiteral("ppDBValor2B"), QStringLiteral("VALOR2"), 108.5, 4.1, 30);

    GroupFooterBand &rodapeGrupo = grupo.addFooter(QStringLiteral("ppGroupFooterBand2"), 4.6);
    rotulo(rodapeGrupo, QStringLiteral("ppLblTotal15B"), QStringLiteral("TOTAL (15%)"), 4.0, 0.6, 40, 8, true);
    return sub;
}
} // namespace

std::unique_ptr<ReportTemplate> Quadro5()
{
    auto modelo = novoModelo(QStringLiteral("QUADRO 5 - RESUMO DA APLICAÇÃO EM SAÚDE - RECURSOS PRÓPRIOS"), QStringLiteral("Q5C"));
    const Cabecalho c {QStringLiteral("Aplicações dos Recursos Próprios em Saúde"), QStringLiteral("Anexo V"), 5.3, 277.6};
    const double largura = c.fimTabela - c.inicioTabela;
    double base = 0;
    cabecalho(*modelo, c, 29.6, base);

    ReportGroup &quadro = modelo->addGroup(QStringLiteral("ppGroup1"), QStringLiteral("QUADRO"));
    quadro.setNewPage(true);
    GroupHeaderBand &faixaQuadro = quadro.addHeader(QStringLiteral("ppGroupHeaderBand3"), 33.0);
    auto *subA = faixaQuadro.add<SubreportComponent>(QStringLiteral("ppSubReport1"), 0, 2.0, 139.7, 10.0);
    subA->setReport(subrelatorioA());
    auto *subB = faixaQuadro.add<SubreportComponent>(QStringLiteral("ppSubReport2"), 144.7, 2.0, 133.9, 10.0);
    subB->setReport(subrelatorioB());

    // The heading of the expenditure table, under the first subreport whatever its length.
    auto *regiao = faixaQuadro.add<RegionComponent>(QStringLiteral("ppRegion1"), 0, 14.0, c.fimTabela, 19.0);
    regiao->setShiftRelativeTo(QStringLiteral("ppSubReport1"));
    linha(*regiao, QStringLiteral("ppLinhaDespesas1"), c.inicioTabela, 1.0, largura);
    rotuloCentro(*regiao, QStringLiteral("ppLblDespesas"), QStringLiteral("DESPESAS COM RECURSOS DA SAÚDE"), c.inicioTabela, 1.6, largura, 9, true);
    linha(*regiao, QStringLiteral("ppLinhaDespesas2"), c.inicioTabela, 5.8, largura);
    const struct {
        const char *nome;
        const char *linha1;
        const char *linha2;
        double inicio;
    } colunas[] = {{"Dotacao", "Dotação Atualizada", "(para o Exercício)", 93.4},
                   {"Empenhada", "Despesa Empenhada", "(até o Período)", 139.4},
                   {"Liquidada", "Despesa Liquidada", "(até o Período)", 185.5},
                   {"Paga", "Despesa Paga", "(até o Período)", 231.8}};
    for (const auto &col : colunas) {
        const QString nome = QStringLiteral("ppLbl") + QString::fromLatin1(col.nome);
        rotuloCentro(*regiao, nome + QStringLiteral("a"), QString::fromUtf8(col.linha1), col.inicio, 6.4, 45.5, 8, true);
        rotuloCentro(*regiao, nome + QStringLiteral("b"), QString::fromUtf8(col.linha2), col.inicio, 9.9, 45.5, 8, true);
        linha(*regiao, QStringLiteral("ppLinha") + QString::fromLatin1(col.nome), col.inicio + 0.5, 13.7, 44.5, 0.5);
        rotuloDireita(*regiao, nome + QStringLiteral("Valor"), QStringLiteral("Valor"), col.inicio + 30.4, 14.2, 30.4, 8, true);
        rotuloDireita(*regiao, nome + QStringLiteral("Per"), QStringLiteral("%"), col.inicio + 31.2 + 14.3, 14.2, 14.3, 8, true);
    }
    linha(*regiao, QStringLiteral("ppLinhaDespesas3"), c.inicioTabela, 18.3, largura);

    ReportGroup &grupo = modelo->addGroup(QStringLiteral("ppGroup4"), QStringLiteral("GRUPO"));
    grupo.setKeepTogether(true);
    GroupHeaderBand &faixaGrupo = grupo.addHeader(QStringLiteral("ppGroupHeaderBand4"), 6.0);
    auto *nomeGrupo = campo(faixaGrupo, QStringLiteral("ppDBGrupoC"), QStringLiteral("GRUPO"), c.inicioTabela, 1.0, largura, true);
    nomeGrupo->setFontSize(9);
    nomeGrupo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    linha(faixaGrupo, QStringLiteral("ppLinhaGrupoC"), c.inicioTabela, 5.3, largura);

    ReportGroup &subgrupo = modelo->addGroup(QStringLiteral("ppGroup5"), QStringLiteral("SUBGRUPO"));
    GroupHeaderBand &faixaSubgrupo = subgrupo.addHeader(QStringLiteral("ppGroupHeaderBand5"), 5.6);
    auto *nomeSubgrupo = campo(faixaSubgrupo, QStringLiteral("ppDBSubgrupoC"), QStringLiteral("SUBGRUPO"), 5.6, 0.8, 87.3, true);
    nomeSubgrupo->setFontSize(9);
    nomeSubgrupo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    linha(faixaSubgrupo, QStringLiteral("ppLinhaSubgrupoC"), 5.6, 5.0, 87.3, 0.5);

    DetailBand &detalhe = modelo->addDetail(QStringLiteral("ppDetailBand1"), 3.9);
    campo(detalhe, QStringLiteral("ppDBTituloC"), QStringLiteral("TITULO"), 5.6, 0.2, 87.0);
    const struct {
        const char *campo;
        double inicio;
        double inicioPer;
    } valores[] = {{"DOTACAO", 93.4, 124.6}, {"EMPENHADO", 139.4, 170.7}, {"LIQUIDADO", 185.5, 216.7}, {"PAGO", 232.0, 263.0}};
    for (const auto &v : valores) {
        const QString nome = QString::fromLatin1(v.campo);
        auto *quantia = valor(detalhe, QStringLiteral("ppDB") + nome, nome, v.inicio + 30.4, 0.2, 30.4);
        quantia->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        valor(detalhe, QStringLiteral("ppDB") + nome + QStringLiteral("_PER"), nome + QStringLiteral("_PER"), v.inicioPer + 14.3, 0.2, 14.3, false,
              FormatoPercentual);
    }

    regiaoAssinatura(modelo->addSummary(QStringLiteral("ppSummaryBand1"), 33.0), 41.0, 8.6);
    rodape(*modelo, c.fimTabela);
    return modelo;
}

} // namespace LayoutsQuadros
