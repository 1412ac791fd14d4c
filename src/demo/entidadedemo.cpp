/*
 * Writes the small fixed tables of the demonstration entity, each method opening its own bulk
 * inserter, filling columns by position and finishing it. The methods share only the attachment
 * and the year, and none draws random numbers. What ties them together is repeated data: the
 * signers declared here appear in the entities' rows, in the signature document and in the users'
 * CPFs. A column list and the indexes used below it must be changed together.
 */
#include "demo/entidadedemo.h"

#include "demo/brasaodemo.h"
#include "demo/catalogodemo.h"
#include "demo/codigosdemo.h"
#include "platform/db/firebirdbulkinserter.h"

#include <cstring>

namespace Demo {

namespace {
// The people who sign for every entity besides its own authority and spending officer.
struct Pessoa {
    const char *nome;
    const char *cargo;
    const char *cpf9;   // without its check digits
};
const Pessoa kContadora = {"JULIANA APARECIDA SOUZA RAMOS", "CONTADORA - CRC 1SP245871/O-3", "153862947"};
const Pessoa kTesoureiro = {"ROBERTO CARLOS FERREIRA", "TESOUREIRO", "209576431"};
const Pessoa kSecretarioFinancas = {"LUIZ FERNANDO OLIVEIRA COSTA", "SECRETÁRIO MUNICIPAL DE FINANÇAS", "385014726"};
const Pessoa kPrefeito = {"MARCOS ANTÔNIO PEREIRA LIMA", "PREFEITO MUNICIPAL", "318245670"};
const Pessoa kSecretariaSaude = {"ANA PAULA MENDES DA SILVA", "SECRETÁRIA MUNICIPAL DE SAÚDE", "274193850"};
const Pessoa kPresidenteCamara = {"JOSÉ ROBERTO ALVES NOGUEIRA", "PRESIDENTE DA CÂMARA", "402718365"};
} // namespace

// The client record and the coat of arms the headings print.
void EntidadeDemo::cliente()
{
    {
        // The enclosing braces destroy this inserter before the one for LOGO is created.
        FirebirdBulkInserter ins(
            m_banco, QStringLiteral("CADCLI"),
            {"CLNT1", "ENDERE", "BAIRRO", "CEP", "FONE", "EMAIL", "CGC", "CID", "EST", "MEXER", "EMPRESA",
             "TRANSP_WEB", "SEMXML", "CARREGA_XML", "CONTROLE_RESERVA", "PCASP", "ORDCRE", "CICLO_PPA",
             "CIDADE_IBGE", "ORCAMENTO", "CHAVE", "DATAHORAREL", "BLOQBANCO"});
        // These ten values follow the order of the first ten columns, CLNT1 to MEXER, so the loop
        // can use the list index as the column. The CNPJ digits are the same as those of entity 1
        // in entidades.
        const QStringList valores = {texto(kNomeEntidade), QStringLiteral("PRAÇA DA MATRIZ, 100 - CENTRO"),
                                     QStringLiteral("CENTRO"), QStringLiteral("18950-000"),
                                     QStringLiteral("(14) 3622-1000"),
                                     QStringLiteral("contabilidade@vilanovadotiete.sp.gov.br"), cnpj("466341580001"),
                                     texto(kMunicipio), QStringLiteral("SP"), QString::number(m_ano)};
        for (int i = 0; i < valores.size(); ++i)
            ins.setText(i, valores[i]);
        ins.setInteger(10, 1);
        // The flags fill columns 11 to 16, so "S" goes to TRANSP_WEB and PCASP and "N" to the four
        // others.
        const char *flags[] = {"S", "N", "N", "N", "S", "N"};
        for (int i = 0; i < 6; ++i)
            ins.setUtf8(11 + i, flags[i], 1);
        ins.setInteger(17, cicloPpa(m_ano));
        ins.setText(18, QStringLiteral("3599902"));
        ins.setText(19, QStringLiteral("IMPLANTADO"));
        ins.setText(20, QStringLiteral("VNT-%1-DEMO").arg(m_ano));
        ins.setUtf8(21, "N", 1);
        ins.setUtf8(22, "N", 1);
        ins.addRow();
        ins.finish();
    }

    FirebirdBulkInserter logo(m_banco, QStringLiteral("LOGO"), {QStringLiteral("LOGO"), QStringLiteral("MOSTRA")});
    logo.setBlob(0, desenhaBrasao());
    logo.setUtf8(1, "S", 1);
    logo.addRow();
    logo.finish();
}

void EntidadeDemo::entidades()
{
    FirebirdBulkInserter ins(
        m_banco, QStringLiteral("TABEMPRESA"),
        {"EMPRESA", "NOME", "TIPO", "CNPJ", "NOME_AUTORID", "CARGO_AUTORID", "CPF_AUTORID", "NOME_CONT",
         "CARGO_CONTADOR", "CPF_CONT", "NOME_TESOU", "CARGO_TESOU", "CPF_TESOU", "NOME_ORDENA", "CARGO_ORDENA",
         "CPF_ORDENA", "NOME_FINAN", "CARGO_FINAN", "CPF_FINAN"});
    // `autoridade` and `ordenador` vary by entity; the accountant, the treasurer and the finance
    // secretary are the same in the three rows and are therefore not part of this type.
    struct Entidade {
        int codigo;
        const char *nome;
        int tipo;
        const char *cnpj12;
        Pessoa autoridade;
        Pessoa ordenador;
    };
    // The health fund's authority is the same person as its spending officer under another office,
    // so the name and CPF are taken from the shared constant and only the office is written out.
    const Entidade entidades[] = {
        {1, "PREFEITURA MUNICIPAL DE VILA NOVA DO TIETÊ", 1, "466341580001", kPrefeito, kSecretariaSaude},
        {2, "CÂMARA MUNICIPAL DE VILA NOVA DO TIETÊ", 2, "517204930001", kPresidenteCamara, kPresidenteCamara},
        {3, "FUNDO MUNICIPAL DE SAÚDE DE VILA NOVA DO TIETÊ", 3, "128463050001",
         {kSecretariaSaude.nome, "GESTORA DO FUNDO MUNICIPAL DE SAÚDE", kSecretariaSaude.cpf9}, kSecretariaSaude},
    };
    // Name, office and CPF of one signer, from column `coluna` on.
    const auto pessoa = [&ins](int coluna, const Pessoa &p) {
        // A signer takes three neighbouring columns, which is why the calls below start at 4, 7,
        // 10, 13 and 16. The table's column list has to keep each name, office and CPF together in
        // that order.
        ins.setText(coluna, texto(p.nome));
        ins.setText(coluna + 1, texto(p.cargo));
        ins.setText(coluna + 2, cpf(p.cpf9));
    };
    for (const Entidade &e : entidades) {
        ins.setInteger(0, e.codigo);
        ins.setText(1, texto(e.nome));
        ins.setInteger(2, e.tipo);
        ins.setText(3, cnpj(e.cnpj12));
        pessoa(4, e.autoridade);
        pessoa(7, kContadora);
        pessoa(10, kTesoureiro);
        pessoa(13, e.ordenador);
        pessoa(16, kSecretarioFinancas);
        ins.addRow();
    }
    ins.finish();
}

// The entity's authority, accountant and treasurer sign every quadro.
void EntidadeDemo::assinaturas(const std::function<QPair<QString, QByteArray>(const QString &, const QList<AssinanteDemo> &)> &documento)
{
    // The last member numbers the signers 1 to 3 in the order of the list.
    const QList<AssinanteDemo> lados = {
        {texto(kPrefeito.nome), texto(kPrefeito.cargo), cpf(kPrefeito.cpf9), 1},
        {texto(kContadora.nome), texto(kContadora.cargo), cpf(kContadora.cpf9), 2},
        {texto(kTesoureiro.nome), texto(kTesoureiro.cargo), cpf(kTesoureiro.cpf9), 3}};
    // `documento` must hold a function, since calling an empty std::function throws; preencheBanco
    // tests it first. Its answer gives the stored file name and then the content. The "1" matches
    // the code of the first entity, whose authority heads the list.
    const QPair<QString, QByteArray> arquivo = documento(QStringLiteral("1"), lados);
    FirebirdBulkInserter ins(m_banco, QStringLiteral("XMLFORFILES"), {QStringLiteral("NOMEARQUIVO"), QStringLiteral("ARQUIVO")});
    ins.setText(0, arquivo.first);
    ins.setBlob(1, arquivo.second);
    ins.addRow();
    ins.finish();
}

// Stores two users, the second with fewer permissions. Only the code, the password and the
// permissions go through `cifra`; name, login and CPF are written as they are, so they can be read
// without the key.
void EntidadeDemo::usuarios(const std::function<QString(const QString &)> &cifra)
{
    FirebirdBulkInserter ins(m_banco, QStringLiteral("SENHA"),
                             {"CODIGO", "NOME", "LOGIN", "CPF", "SENHA", "PERMISSAO"});
    ins.setText(0, cifra(QStringLiteral("1")));
    ins.setText(1, QStringLiteral("ADMINISTRADOR"));
    ins.setText(2, QStringLiteral("ADMIN"));
    ins.setText(3, cpf(kContadora.cpf9));
    ins.setText(4, cifra(QStringLiteral("1234")));
    // The permissions are one letter per position, 40 in all, and the second user's text must have
    // the same length: 19 "S", then 1 + 20 "N".
    ins.setText(5, cifra(QString(40, QLatin1Char('S'))));
    ins.addRow();
    // The inserter is reused, and each of the six columns is set again before the second row is
    // added, so nothing of the first user is carried over.
    ins.setText(0, cifra(QStringLiteral("2")));
    ins.setText(1, QStringLiteral("CONSULTA"));
    ins.setText(2, QStringLiteral("CONSULTA"));
    // The same digits as kSecretariaSaude, written out again, so a change to that constant does
    // not reach this user.
    ins.setText(3, cpf("274193850"));
    ins.setText(4, cifra(QStringLiteral("1234")));
    ins.setText(5, cifra(QString(19, QLatin1Char('S')) + QStringLiteral("N") + QString(20, QLatin1Char('N'))));
    ins.addRow();
    ins.finish();
}

void EntidadeDemo::leis()
{
    FirebirdBulkInserter ins(m_banco, QStringLiteral("AUTORCAM"), {"LEI", "TIPOLEI", "DATALEI", "DESCRICAO"});
    // The plan covers four years from `ciclo`, and its law is dated the year before it starts: a
    // cycle of 2022 gives a law of 26 November 2021 described as 2022-2025. The other two laws
    // depend on the demonstration's year alone and date from the year before it.
    const int ciclo = cicloPpa(m_ano);
    ins.setText(0, QStringLiteral("4.512/%1").arg(ciclo - 1));
    ins.setText(1, QStringLiteral("PPA"));
    ins.setDate(2, QDate(ciclo - 1, 11, 26));
    ins.setText(3, QStringLiteral("Plano Plurianual %1-%2").arg(ciclo).arg(ciclo + 3));
    ins.addRow();
    ins.setText(0, QStringLiteral("4.798/%1").arg(m_ano - 1));
    ins.setText(1, QStringLiteral("LDO"));
    ins.setDate(2, QDate(m_ano - 1, 6, 28));
    ins.setText(3, QStringLiteral("Diretrizes Orçamentárias para %1").arg(m_ano));
    ins.addRow();
    ins.setText(0, QStringLiteral("4.823/%1").arg(m_ano - 1));
    ins.setText(1, QStringLiteral("LOA"));
    ins.setDate(2, QDate(m_ano - 1, 12, 14));
    ins.setText(3, QStringLiteral("Orçamento Anual de %1").arg(m_ano));
    ins.addRow();
    ins.finish();
}

void EntidadeDemo::parametros()
{
    FirebirdBulkInserter ins(m_banco, QStringLiteral("CONFIG_TAVU"), {"MODULO", "PARAMETRO", "VALOR"});
    // Each entry is module, parameter and value, in the order of the columns, so a new parameter
    // needs only another line here.
    const char *parametros[][3] = {{"CONTAS", "RECEITA_DETALHE", "N"}, {"CONTAS", "CTA_PAG_DESCO", "N"}};
    for (const auto &p : parametros) {
        for (int i = 0; i < 3; ++i)
            ins.setUtf8(i, p[i], int(std::strlen(p[i])));
        ins.addRow();
    }
    ins.finish();
}

} // namespace Demo
