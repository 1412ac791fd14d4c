/*
 * Copies the catalogue's constant arrays into the budget's tables, each method filling one table
 * through a bulk inserter: set a row's columns, add the row, finish after the last. Columns are
 * set by position in the list given to the inserter, so that list and the set calls must change
 * together. Only the allotments draw random numbers, and their amounts go back to the caller as
 * well as into the table.
 */
#include "demo/orcamentodemo.h"

#include "demo/catalogodemo.h"
#include "demo/codigosdemo.h"
#include "platform/db/firebirdbulkinserter.h"

#include <cstring>

namespace Demo {

namespace {
// A table of two columns, code and name, filled from the catalogue.
void gravaPares(FirebirdAttachment &banco, const QString &tabela, const QStringList &colunas, const ParCodigoNome *pares, int quantos)
{
    FirebirdBulkInserter ins(banco, tabela, colunas);
    for (int i = 0; i < quantos; ++i) {
        ins.setText(0, texto(pares[i].codigo));
        ins.setText(1, texto(pares[i].nome));
        ins.addRow();
    }
    ins.finish();
}
} // namespace

// The synthetic levels, then one name a journal code.
void OrcamentoDemo::receitas()
{
    FirebirdBulkInserter ins(m_banco, QStringLiteral("RECTAB"), {"CODRE", "CODRENUMERO", "NOMRE", "TIPO"});
    for (int i = 0; i < kNumSinteticasReceita; ++i) {
        const QString codre = texto(kSinteticasReceita[i].codigo);
        ins.setText(0, codre);
        // CODRENUMERO is the same code without its dots, so 1.2.3 gives 123; remove() edits in
        // place, hence the copy.
        ins.setText(1, QString(codre).remove(QLatin1Char('.')));
        ins.setText(2, texto(kSinteticasReceita[i].nome));
        ins.setUtf8(3, "S", 1);
        ins.addRow();
    }
    for (int i = 0; i < kNumNomesReceita; ++i) {
        // The reverse of the loop above: the digits come first and the dotted CODRE is built from
        // them.
        const QString numero = codreNumero(kNomesReceita[i].codre);
        ins.setText(0, codreFormatado(numero));
        ins.setText(1, numero);
        ins.setText(2, texto(kNomesReceita[i].nome));
        ins.setUtf8(3, "A", 1);
        ins.addRow();
    }
    ins.finish();
}

void OrcamentoDemo::fontes()
{
    gravaPares(m_banco, QStringLiteral("FONGRUPO"), {QStringLiteral("FONGRUPO"), QStringLiteral("FONGRUPODESC")}, kFontes, kNumFontes);
}

void OrcamentoDemo::vinculos()
{
    FirebirdBulkInserter ins(m_banco, QStringLiteral("VINCODIGO"), {"VINGRUPO", "VINCODIGO", "VINCODIGONOME"});
    for (int i = 0; i < kNumVinculos; ++i) {
        ins.setText(0, texto(kVinculos[i].vingrupo));
        ins.setText(1, texto(kVinculos[i].vincodigo));
        ins.setText(2, texto(kVinculos[i].nome));
        ins.addRow();
    }
    ins.finish();
}

void OrcamentoDemo::subfuncoes()
{
    gravaPares(m_banco, QStringLiteral("TABSUBFUNCAO"), {QStringLiteral("SUBFUNCAO"), QStringLiteral("NOME")}, kSubfuncoes, kNumSubfuncoes);
}

void OrcamentoDemo::categorias()
{
    gravaPares(m_banco, QStringLiteral("TABCATEC"), {QStringLiteral("CATEC"), QStringLiteral("NOME")}, kCategorias, kNumCategorias);
}

std::vector<qint64> OrcamentoDemo::fichas(Sorteio &s)
{
    FirebirdBulkInserter ins(m_banco, QStringLiteral("DESDIS"),
                             {"FICHA", "ORGAO", "UNIDADE", "FUNCAO", "SUBFUNCAO", "PROGRAMA", "ACAO", "CATEC",
                              "MODALIDADE", "FONGRUPO", "VINGRUPO", "VINCODIGO", "DOTACAO"});
    std::vector<qint64> dotacao(static_cast<size_t>(kNumFichas));
    for (int i = 0; i < kNumFichas; ++i) {
        const FichaDemo &f = kFichas[i];
        // One draw an allotment, in catalogue order, so a new entry shifts the draws of those
        // after it. A draw of 0.5 gives the factor 1.00, and 1000 becomes 100000 cents.
        dotacao[size_t(i)] = centavos(f.dotacao * s.entre(0.95, 1.05));
        const bool saude = ehSaude(f);
        ins.setInteger(0, f.ficha);
        // Organ and unit depend only on whether the allotment is a health one.
        ins.setText(1, saude ? QStringLiteral("06") : QStringLiteral("02"));
        ins.setText(2, saude ? QStringLiteral("601") : QStringLiteral("201"));
        const char *campos[] = {f.funcao, f.subfuncao, f.programa, f.acao, f.catec,
                                f.modalidade, f.fonte, f.vingrupo, f.vincodigo};
        // The entries follow columns 3 to 11: FUNCAO is entry 0, VINCODIGO entry 8. None may be
        // null, as strlen reads them.
        for (int c = 0; c < 9; ++c)
            ins.setUtf8(3 + c, campos[c], int(std::strlen(campos[c])));
        // Cents with scale -2: 12345 stands for 123.45.
        ins.setDecimal(12, dotacao[size_t(i)], -2);
        ins.addRow();
    }
    ins.finish();
    return dotacao;
}

} // namespace Demo
