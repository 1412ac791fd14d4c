// A field that a dataset does not have: the dataset layer names the dataset in front of
// its text, so the handler's structure message says in which table the field is missing.
#include "platform/dataset/memdataset.h"
#include "diagnostics/gravadorcaixas.h"
#include "diagnostics/tfrmappexception.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

namespace {
std::exception_ptr erroDeCampo(MemDataSet &ds, const QString &campo)
{
    try {
        ds.fieldByName(campo);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}
} // namespace

TEST(CampoAusente, MensagemNomeiaATabela)
{
    struct Caso {
        const char *nomeDataSet;
        const char *tabela;
    };
    for (const Caso &c : {Caso{"cdsQ1", "cdsQ1"}, Caso{"", "MemDataSet"}}) {
        MemDataSet ds;
        ds.setObjectName(QString::fromLatin1(c.nomeDataSet));
        ds.addFieldDef(QStringLiteral("ID"), FieldType::Integer);
        ds.createDataSet();
        const std::exception_ptr erro = erroDeCampo(ds, QStringLiteral("ABC"));
        ASSERT_TRUE(erro);
        GravadorCaixas caixas;
        TfrmAppException::instancia()->AppException(nullptr, erro);
        ASSERT_EQ(caixas.caixas().size(), 1);
        EXPECT_EQ(caixas.titulos().value(0), QStringLiteral("ERRO DE ESTRUTURA"));
        EXPECT_TRUE(caixas.textos().value(0).startsWith(
            QStringLiteral("O Campo \"ABC\" não foi encontrado na tabela %1!! ").arg(QString::fromLatin1(c.tabela))))
            << caixas.textos().value(0).toStdString();
    }
}
