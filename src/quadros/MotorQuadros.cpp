#include "quadros/MotorQuadros.h"

#include "quadros/arredonda.h"
#include "data/TClientDataSet.h"
#include "platform/db/query.h"

namespace MotorQuadros {

void preparaDataSet(TClientDataSet *CDS, Layout layout)
{
    CDS->close();
    if (CDS->hasFieldDefs()) {
        CDS->open();
        return;
    }
    auto inteiro = [&](const char *nome) { CDS->addFieldDef(QLatin1String(nome), FieldType::Integer); };
    auto texto = [&](const char *nome, int tamanho) { CDS->addFieldDef(QLatin1String(nome), FieldType::String, tamanho); };
    auto valor = [&](const char *nome) { CDS->addFieldDef(QLatin1String(nome), FieldType::Float); };
    switch (layout) {
    case Layout::Quadro1:
        inteiro("QUADRO");
        inteiro("SEQ");
        texto("RECEITA", 13);
        texto("TITULO", 255);
        valor("PREV_INICIAL");
        valor("PREV_ATUAL");
        valor("ACUMULADO");
        break;
    case Layout::Quadro2:
        inteiro("QUADRO");
        inteiro("SEQ");
        texto("TITULO", 255);
        texto("FONGRUPO", 3);
        texto("FONGRUPODESC", 70);
        texto("VINGRUPO", 3);
        texto("VINCODIGO", 3);
        texto("VINCODIGONOME", 70);
        texto("CODRE", 13);
        texto("NOMRE", 60);
        valor("PREV_INICIAL");
        valor("PREV_ATUAL");
        valor("ACUMULADO");
        break;
    case Layout::Quadro3:
        inteiro("QUADRO");
        inteiro("SEQ");
        texto("FUNCAO", 3);
        texto("SUBFUNCAO", 3);
        texto("FUNCAONOME", 70);
        texto("TITULO", 255);
        texto("FONGRUPO", 3);
        texto("FONGRUPODESC", 70);
        texto("VINGRUPO", 3);
        texto("VINCODIGO", 3);
        texto("VINCODIGONOME", 70);
        texto("CATEC", 13);
        texto("MODALIDADE", 3);
        texto("NOME", 60);
        valor("INICIAL");
        valor("ATUALIZADO");
        valor("EMPENHADO");
        valor("LIQUIDADO");
        valor("PAGO");
        break;
    case Layout::Quadro5A:
        inteiro("ORDEM");
        texto("GRUPO", 80);
        texto("SUBGRUPO", 80);
        texto("TITULO", 80);
        valor("VALOR1");
        valor("VALOR2");
        break;
    case Layout::Quadro5B:
        inteiro("ORDEM");
        texto("GRUPO", 80);
        texto("COLUNA1", 80);
        texto("COLUNA2", 80);
        valor("VALOR1");
        valor("VALOR2");
        break;
    case Layout::Quadro5C:
        inteiro("QUADRO");
        inteiro("ORDEM");
        texto("GRUPO", 255);
        texto("SUBGRUPO", 255);
        texto("TITULO", 255);
        for (const char *nome : {"DOTACAO", "DOTACAO_PER", "EMPENHADO", "EMPENHADO_PER", "LIQUIDADO", "LIQUIDADO_PER", "PAGO", "PAGO_PER"})
            valor(nome);
        break;
    }
    CDS->createDataSet();
}

void adicionaTitulo(TClientDataSet *CDS, int Quadro, int Seq, const QString &Titulo)
{
    CDS->append();
    CDS->setValue(QStringLiteral("QUADRO"), Quadro);
    CDS->setValue(QStringLiteral("SEQ"), Seq);
    CDS->setValue(QStringLiteral("TITULO"), Titulo);
    CDS->post();
}

double converte(const DbQuery &q, const QString &campo, int Divisor)
{
    const QVariant v = q.value(campo);
    const double valor = v.isNull() ? 0.0 : v.toDouble();
    return Arredonda(2, valor / double(Divisor == 0 ? 1 : Divisor));
}

QString texto(const DbQuery &q, const QString &campo)
{
    const QVariant v = q.value(campo);
    return v.isNull() ? QString() : v.toString();
}

double somaColuna(TClientDataSet *CDS, const QString &campo)
{
    MemField *f = CDS->fieldByName(campo);
    double soma = 0.0;
    CDS->first();
    while (!CDS->eof()) {
        soma += f->asFloat();
        CDS->next();
    }
    return soma;
}

double somaFiltrada(TClientDataSet *CDS, const QString &filtro, const QString &campo)
{
    CDS->setFilter(filtro);
    CDS->setFiltered(true);
    return somaColuna(CDS, campo);
}

} // namespace MotorQuadros
