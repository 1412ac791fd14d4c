// The application's handler of unhandled errors: each kind of error and each fragment of
// its text gives the Portuguese box of its rule; the boxes are recorded, not shown.
#include "ambiente.h"

#include "diagnostics/aplicacaovelsaro.h"
#include "diagnostics/gravadorcaixas.h"
#include "diagnostics/sinaisfatais.h"
#include "diagnostics/tfrmappexception.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSemaphore>
#include <QThread>
#include <csignal>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using Icone = CaixaMensagem::Icone;

// Closing sentences shared by the "ERRO DE ESTRUTURA" boxes. Such a box is its own first sentence,
// then S1, a \r, S2 or S3, an empty line and one of T1 to T4. The tests compare whole texts, so a
// change of one character here has to match the handler's own text.
const QString S1 = QStringLiteral("Atualize a estrutura dos arquivos!!!");
const QString S2 = QStringLiteral("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!");
// Takes the place of S2 when the field exists but its type has changed; a missing field or table
// uses S2.
const QString S3 = QStringLiteral("Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - "
                                  "\"Correção da Estrutura\"!!!");
// T1 to T4 look alike but are not interchangeable: T1 closes the box of a field missing from a
// dataset, T2 the changed type, T3 the unknown table and T4 the unknown column.
const QString T1 = QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-"
                                  "\"TABDEF\" pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site.");
const QString T2 = QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" pela "
                                  "internet no site.");
// The blank at the end is part of the expected text; trimming it makes both unknown-table rows
// fail.
const QString T3 = QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-"
                                  "\"TABDEF\" pelo atualizador automático ou pela internet no site. ");
const QString T4 = QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-"
                                  "\"TABDEF\" através do módulo \"atualizador automático via internet\" ou pelo site.");

// Selects the C++ class of the error, because the same words give different boxes for different
// classes. Padrao stands for an exception that is not one of the program's own, here a
// std::runtime_error.
enum class Tipo { AcessoBanco, Banco, Conversao, Fatal, Erro, Padrao };

// Wraps the error without throwing it. std::make_exception_ptr keeps the static type of its
// argument, so each branch has to name the concrete class; going through a variable of a common
// base type would slice the object and the handler would see the wrong kind.
std::exception_ptr erroDoTipo(Tipo tipo, const QString &M)
{
    switch (tipo) {
    // The code is the same for every row of this kind, so the differences between the expected
    // boxes of those rows come from the text alone.
    case Tipo::AcessoBanco: return std::make_exception_ptr(DatabaseError(M, -204));
    case Tipo::Banco: return std::make_exception_ptr(DataError(M));
    case Tipo::Conversao: return std::make_exception_ptr(ConversionError(M));
    case Tipo::Fatal: return std::make_exception_ptr(FatalError(M));
    case Tipo::Erro: return std::make_exception_ptr(Error(M));
    // Leaves the switch for the std::runtime_error below. There is no default label, so a compiler
    // that warns about unhandled enumerators can point here when Tipo gains a value.
    case Tipo::Padrao: break;
    }
    return std::make_exception_ptr(std::runtime_error(M.toStdString()));
}

// One row of the tables below: the class and text of the error going in, and the box expected out.
// The last two fields have defaults, so a row that gives four values expects the title "Atenção"
// and the information icon.
struct Caso {
    // Also becomes the end of the test's name, so it may hold just letters, digits and underscores
    // and must be unique within its suite instantiation.
    const char *nome;
    Tipo tipo;
    QString M;
    QString texto;  // empty: no box at all
    QString titulo = QStringLiteral("Atenção");
    Icone icone = Icone::Informacao;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Caso. Without it a failing row would be printed as the raw bytes of the struct instead of its
// name.
void PrintTo(const Caso &caso, std::ostream *os) { *os << caso.nome; }

// Holds no state of its own; each row runs as a separate test with a new fixture and a new
// recorder.
class RegrasDoTratador : public ::testing::TestWithParam<Caso> {};

// Hands one error straight to the handler, without the event loop, and compares every part of the
// resulting box with the row.
TEST_P(RegrasDoTratador, MostraACaixaDaRegra)
{
    const Caso &caso = GetParam();
    // Has to exist before the handler is called, since the box is recorded during that call.
    GravadorCaixas gravador;
    TfrmAppException::instancia()->AppException(nullptr, erroDoTipo(caso.tipo, caso.M));

    // A row with no expected text passes when nothing was recorded. On failure the texts that did
    // appear are joined and printed. The early return is needed because the checks further down
    // read a first box.
    if (caso.texto.isEmpty()) {
        EXPECT_TRUE(gravador.caixas().isEmpty()) << gravador.textos().join(QStringLiteral(" | ")).toStdString();
        return;
    }
    // ASSERT and not EXPECT: first() on an empty list is undefined, so the test has to stop here
    // when no box came. It also catches a second box from a rule that went on after its match.
    ASSERT_EQ(gravador.caixas().size(), 1);
    const CaixaMensagem::Pedido &caixa = gravador.caixas().first();
    EXPECT_EQ(caixa.texto, caso.texto);
    EXPECT_EQ(caixa.titulo, caso.titulo);
    EXPECT_EQ(caixa.icone, caso.icone);
    // Every row expects a single Ok button, which is why Caso has no field for it.
    EXPECT_EQ(caixa.botoes, CaixaMensagem::Botoes(CaixaMensagem::Ok));
}

// Serves both as the error going in and as the tail of the expected box. The row of the access
// layer expects the Portuguese advice, an empty line and this text; the row of the data layer
// expects this text unchanged.
const QString vendor = QStringLiteral("Cannot load vendor library [fbclient.dll or fbembed.dll]. %1 is not a valid Win32 "
                                      "application. Check [FBClient], if it is specified in the connection definition, "
                                      "and the vendor library architecture.")
                           .arg(QStringLiteral("fbclient.dll"));
// The whole box for "cdsQ1: Field 'ABC' not found": the table is what stands before the colon and
// the field is what stands between the apostrophes. It must come after S1, S2 and T1, because
// constants at namespace scope are initialised from top to bottom within a file.
const QString campoNaoEncontrado = QStringLiteral("O Campo \"ABC\" não foi encontrado na tabela cdsQ1!! \r") + S1 + "\r"
                                   + S2 + "\r\r" + T1;

// Rows for the data layer and the database access. Fragments are matched whatever the letter case:
// "Field 'XYZ NOT FOUND" still gives the missing-field box, and without a closing apostrophe the
// rest of the text is the field name. The exact text "Key violation" has its own warning box,
// while a longer text that contains it gets another box with the whole text appended. In the range
// row the field 'Custo total' contains "to" twice, yet the limits must still come out as 10 and
// 500.
INSTANTIATE_TEST_SUITE_P(
    Banco, RegrasDoTratador,
    ::testing::Values(
        Caso{"D0_biblioteca_de_conexao", Tipo::AcessoBanco, vendor,
             QStringLiteral("DLL de conexão “FBCLIENT.DLL” do Firebird instalado no servidor deve ser de mesma versão e 32 "
                            "bits (x86).\r\r")
                 + vendor,
             QStringLiteral("Atenção"), Icone::Erro},
        // The same words in an error of the data layer are not the connection library's.
        Caso{"D0_so_no_acesso_ao_banco", Tipo::Banco, vendor, vendor},
        Caso{"D1_campo_nao_encontrado", Tipo::Banco, QStringLiteral("cdsQ1: Field 'ABC' not found"), campoNaoEncontrado,
             QStringLiteral("ERRO DE ESTRUTURA")},
        Caso{"D1_no_acesso_ao_banco", Tipo::AcessoBanco, QStringLiteral("cdsQ1: Field 'ABC' not found"),
             campoNaoEncontrado, QStringLiteral("ERRO DE ESTRUTURA")},
        Caso{"D1_sem_apostrofo_final", Tipo::Banco, QStringLiteral("qrQ: Field 'XYZ NOT FOUND"),
             QStringLiteral("O Campo \"XYZ NOT FOUND\" não foi encontrado na tabela qrQ!! \r") + S1 + "\r" + S2 + "\r\r"
                 + T1,
             QStringLiteral("ERRO DE ESTRUTURA")},
        Caso{"D2_tipo_modificado", Tipo::Banco, QStringLiteral("cdsQ1: Field 'VALOR' is not of the expected type"),
             QStringLiteral("O Tipo do Campo \"VALOR\" foi modificado !!  \r") + S1 + "\r" + S3 + "\r\r" + T2,
             QStringLiteral("ERRO DE ESTRUTURA")},
        Caso{"D3_key_violation_exata", Tipo::Banco, QStringLiteral("Key violation"),
             QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"), QStringLiteral("Atenção"),
             Icone::Aviso},
        Caso{"D18_key_violation_em_texto_maior", Tipo::Banco,
             QStringLiteral("Key violation.\nviolation of PRIMARY or UNIQUE KEY constraint \"PK_X\""),
             QStringLiteral("Violação de chave primária! Código já existe! Verifique! \rKey violation.\nviolation of "
                            "PRIMARY or UNIQUE KEY constraint \"PK_X\"")},
        Caso{"D4_mestre_com_detalhes", Tipo::Banco,
             QStringLiteral("Master has detail records. Cannot delete or modify."),
             QStringLiteral("Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\r"
                            "Verifique e tente novamente...")},
        Caso{"D5_data", Tipo::Banco, QStringLiteral("'31/02/2024' is not a valid date"),
             QStringLiteral("Data inválida, favor redigitá-la.")},
        Caso{"D6_campo_obrigatorio", Tipo::Banco, QStringLiteral("Field 'NOME' must have a value"),
             QStringLiteral("O Campo 'NOME' deve ser preenchido!!")},
        Caso{"D7_registro_bloqueado", Tipo::Banco, QStringLiteral("Record locked by another user."),
             QStringLiteral("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\rVerifique, ou "
                            "tente mais tarde.")},
        Caso{"D8_registro_excluido", Tipo::Banco, QStringLiteral("Record/Key deleted"),
             QStringLiteral("Este registro foi excluído por outro usuário!!")},
        Caso{"D9_valor_requerido", Tipo::Banco, QStringLiteral("Field value required. Field: NOME"),
             QStringLiteral("O Campo NOME deve ser preenchido!!")},
        Caso{"D10_tabela_fechada", Tipo::Banco, QStringLiteral("Cannot perform this operation on a closed dataset"),
             QStringLiteral("Um Arquivo utilizado por esta janela não está Aberto!!")},
        Caso{"D11_impressora", Tipo::Banco, QStringLiteral("There is no default printer currently selected"),
             QStringLiteral("ATENÇÃO! Não existe impressora instala ou definida como padrão.")},
        Caso{"D12_arquivo_inexistente", Tipo::Banco, QStringLiteral("Table does not exist. File: C:\\DADOS\\X.DB"),
             QStringLiteral("O Arquivo não existe. -> C:\\DADOS\\X.DB")},
        Caso{"D13_nao_em_edicao", Tipo::Banco, QStringLiteral("qrX: Dataset not in edit or insert mode"),
             QStringLiteral("O Arquivo não está em modo edição ou inserção!!")},
        Caso{"D14_foco", Tipo::Banco, QStringLiteral("Cannot focus a disabled or invisible window"),
             QStringLiteral("Não é possível focar uma janela invisível ou inexistente!!")},
        Caso{"D15_tabela_vazia", Tipo::Banco, QStringLiteral("Cannot perform this operation on an empty dataset"),
             QStringLiteral("Operação inválida em uma tabela vazia!!")},
        Caso{"D16_circular", Tipo::Banco, QStringLiteral("Circular datalinks are not allowed"),
             QStringLiteral("Ocorreu um Circular Datalink!!")},
        Caso{"D17_ponto_flutuante", Tipo::Banco, QStringLiteral("'1,2,3' is not a valid floating point value"),
             QStringLiteral("Número inválido favor redigitá-lo!")},
        Caso{"D19_entrada_invalida", Tipo::Banco, QStringLiteral("Invalid input value.  Use escape key to abandon changes"),
             QStringLiteral("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o conteúdo "
                            "anterior")},
        Caso{"D20_faixa", Tipo::Banco,
             QStringLiteral("150 is not a valid value for field 'PercConsumo'. The allowed range is 0 to 100"),
             QStringLiteral("O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  <Percentual de Consumo>  deve "
                            "estar entre  <0>  e  <100%>")},
        Caso{"D20_faixa_perda", Tipo::Banco,
             QStringLiteral("-1 is not a valid value for field 'PercPerda'. The allowed range is 0 to 50"),
             QStringLiteral("O Valor Informado de: <-1%> é Inválido!!  O Valor do Campo  <Percentual da Perda>  deve "
                            "estar entre  <0>  e  <50%>")},
        Caso{"D20_to_no_nome_do_campo", Tipo::Banco,
             QStringLiteral("999 is not a valid value for field 'Custo total'. The allowed range is 10 to 500"),
             QStringLiteral("O Valor Informado de: <999%> é Inválido!!  O Valor do Campo  <Custo total>  deve estar "
                            "entre  <10>  e  <500%>")},
        Caso{"D22_texto_do_servidor", Tipo::AcessoBanco,
             QStringLiteral("Dynamic SQL Error - SQL error code = -104 - Token unknown - line 1, column 8 - XPTO"),
             QStringLiteral("Dynamic SQL Error - SQL error code = -104 - Token unknown - line 1, column 8 - XPTO")},
        // Words of the engine the program knows come in Portuguese first, the server's own after.
        Caso{"D22_tabela_desconhecida_traduzida", Tipo::AcessoBanco,
             QStringLiteral("Dynamic SQL Error - SQL error code = -204 - Table unknown - XPTO - At line 1, column 15"),
             TraducaoMensagemMotor(QStringLiteral("Table unknown")) + QStringLiteral("\r\r")
                 + QStringLiteral("Dynamic SQL Error - SQL error code = -204 - Table unknown - XPTO - At line 1, column 15")},
        Caso{"D22_texto_vazio_nada", Tipo::Banco, QString(), QString()}),
    [](const ::testing::TestParamInfo<Caso> &info) { return std::string(info.param.nome); });

// Rows for the other classes. Here "Table unknown" leads to the structure box, whereas the same
// words in a DatabaseError above give a translation followed by the server's text. The table name
// is the line after the words, XPTO in the first row, or the rest of the same line, CADXYZ in the
// row without breaks. The unknown-column row expects no table name, so its sentence reads "na
// tabela !!". A text that matches no rule is shown whole after "Erro:".
INSTANTIATE_TEST_SUITE_P(
    OutrosTipos, RegrasDoTratador,
    ::testing::Values(
        Caso{"conversao", Tipo::Conversao, QStringLiteral("'abc' is not a valid integer value"),
             QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa permitida! "
                            "O seguinte Erro Ocorreu:'abc' is not a valid integer value")},
        Caso{"violacao_fora_do_depurador_nada", Tipo::Fatal, QStringLiteral("Access violation at address 0"), QString()},
        Caso{"O1_tabela_desconhecida", Tipo::Erro, QStringLiteral("Table unknown\nXPTO\nAt line 1, column 15"),
             QStringLiteral("A Tabela \"XPTO\" não foi encontrada no banco de dados !! \r") + S1 + "\r" + S2 + "\r\r" + T3,
             QStringLiteral("ERRO DE ESTRUTURA")},
        Caso{"O1_sem_quebra", Tipo::Padrao, QStringLiteral("TABLE UNKNOWN CADXYZ"),
             QStringLiteral("A Tabela \"CADXYZ\" não foi encontrada no banco de dados !! \r") + S1 + "\r" + S2 + "\r\r"
                 + T3,
             QStringLiteral("ERRO DE ESTRUTURA")},
        Caso{"O2_coluna_desconhecida", Tipo::Erro,
             QStringLiteral("Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nVALOR_X\nAt line 1, column 8"),
             QStringLiteral("O Campo \"VALOR_X\" não foi encontrado na tabela !! \r") + S1 + "\r" + S2 + "\r\r" + T4,
             QStringLiteral("ERRO DE ESTRUTURA")},
        Caso{"O4_outro_erro", Tipo::Padrao, QStringLiteral("boom"), QStringLiteral("O seguinte erro ocorreu...\rErro:boom")},
        Caso{"O4_erro_do_programa", Tipo::Erro, QStringLiteral("Não é possível criar o diretório: /x/RTM/"),
             QStringLiteral("O seguinte erro ocorreu...\rErro:Não é possível criar o diretório: /x/RTM/")}),
    [](const ::testing::TestParamInfo<Caso> &info) { return std::string(info.param.nome); });

// ---- the connection rules (D21, O3) ------------------------------------------------

// Stands in for the shared connection until the shell's real one is tested end to end.
struct ConexaoRegistrada {
    // Read each time the handler asks, not when the hooks are built, so a test may change it at
    // any moment before the error is handled.
    bool existe = true;
    int reconexoes = 0;
    QStringList ordem;  // boxes seen (their count) when the reconnection happened

    // Builds the hooks that tie the handler to this object. The lambdas keep this and a reference
    // to the recorder, so both must outlive the ContextoDeTeste that puts them in force. The tests
    // get this by declaring recorder, connection and context in that order: the context is
    // destroyed first and puts the previous hooks back.
    ContextoDiagnostico contexto(GravadorCaixas &gravador)
    {
        ContextoDiagnostico c;
        c.conexaoCompartilhadaExiste = [this] { return existe; };
        // The Nota line repeats the credentials in the wrong letter case and then the password
        // twice in a row with no gap. It shows that masking goes by the value found anywhere in
        // the text and not by the name of the parameter.
        c.parametrosConexao = [] {
            return QStringLiteral("DriverID=FB\r\nDatabase=srv:/dados/ARQ2024/TAVU2024.FDB\r\nUser_Name=GFKXPJR4\r\n"
                                  "Password=kzub\r\nRoleName=RoleName\r\nServerCharSet=WIN1252\r\nNota=KZUB gfkxpjr4 "
                                  "kzubkzub\r\n");
        };
        // These have to equal the user and password written in the parameters above, letter case
        // included, or nothing would be masked there.
        c.credenciaisBanco = [] { return CredenciaisBanco{QStringLiteral("GFKXPJR4"), QStringLiteral("kzub")}; };
        // Opens nothing; it counts the call and notes how many boxes had been recorded by then,
        // which lets a test check the order of messages and reconnection.
        c.reconectaConexao = [this, &gravador] {
            ++reconexoes;
            ordem.append(QString::number(gravador.caixas().size()));
        };
        return c;
    }
};

// Text of a lost connection, given to several error classes below. It comes back unchanged, line
// break included, at the end of the warning.
const QString semRede = QStringLiteral("Unable to complete network request to host \"srv\".\nFailed to establish a "
                                       "connection.");
// The parameters as the second box must show them. The mask has the same length for the user and
// for the password, so it does not tell how long either is. In the Nota line the words in another
// letter case stay as they were, and the doubled password becomes two masks side by side.
const QString parametrosMascarados = QStringLiteral(
    "DriverID=FB\r\nDatabase=srv:/dados/ARQ2024/TAVU2024.FDB\r\nUser_Name=***********\r\nPassword=***********\r\n"
    "RoleName=RoleName\r\nServerCharSet=WIN1252\r\nNota=KZUB gfkxpjr4 **********************\r\n");

// For a DatabaseError the handler warns and reconnects but leaves out the box with the connection
// parameters.
TEST(ReconexaoDoTratador, ErroDoAcessoAoBancoReabreSemMostrarParametros)
{
    GravadorCaixas gravador;
    ConexaoRegistrada conexao;
    ContextoDeTeste contexto(conexao.contexto(gravador));

    TfrmAppException::instancia()->AppException(nullptr, std::make_exception_ptr(DatabaseError(semRede, -902)));

    // Comparing the whole list also proves that no second box followed the warning.
    EXPECT_EQ(gravador.textos(), QStringList{QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + semRede});
    EXPECT_EQ(conexao.reconexoes, 1);
}

// The same failure as a DataError brings two boxes, the warning and then the masked parameters.
// The phrase sits in the middle of the text and in capitals, so the rule can depend neither on its
// position nor on its letter case.
TEST(ReconexaoDoTratador, ErroDeDadosMostraParametrosMascaradosEReabre)
{
    GravadorCaixas gravador;
    ConexaoRegistrada conexao;
    ContextoDeTeste contexto(conexao.contexto(gravador));

    const QString M = QStringLiteral("Error reading data from the connection. UNABLE TO COMPLETE network request");
    TfrmAppException::instancia()->AppException(nullptr, std::make_exception_ptr(DataError(M)));

    // The lines that follow index both boxes, so the test must stop here if either is missing.
    ASSERT_EQ(gravador.caixas().size(), 2);
    EXPECT_EQ(gravador.caixas()[0].texto, QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + M);
    EXPECT_EQ(gravador.caixas()[1].texto, parametrosMascarados);
    EXPECT_EQ(gravador.caixas()[1].titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(gravador.caixas()[1].icone, Icone::Informacao);
    EXPECT_EQ(conexao.reconexoes, 1);
    EXPECT_EQ(conexao.ordem, QStringList{QStringLiteral("2")});  // reopened after both boxes
}

// An exception from outside the program's own classes follows the same path as a DataError, and
// the three words "unable to complete" are enough to bring it there.
TEST(ReconexaoDoTratador, OutroErroMostraParametrosEReabre)
{
    GravadorCaixas gravador;
    ConexaoRegistrada conexao;
    ContextoDeTeste contexto(conexao.contexto(gravador));

    TfrmAppException::instancia()->AppException(nullptr, std::make_exception_ptr(std::runtime_error("unable to complete")));

    EXPECT_EQ(gravador.textos(),
              (QStringList{QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!unable to complete"), parametrosMascarados}));
    EXPECT_EQ(conexao.reconexoes, 1);
}

// Without a shared connection there is nothing to reopen and there are no parameters to show, so
// the warning stands alone.
TEST(ReconexaoDoTratador, SemConexaoCompartilhadaSoAvisa)
{
    GravadorCaixas gravador;
    ConexaoRegistrada conexao;
    conexao.existe = false;
    ContextoDeTeste contexto(conexao.contexto(gravador));

    TfrmAppException::instancia()->AppException(nullptr, std::make_exception_ptr(Error(semRede)));

    EXPECT_EQ(gravador.textos(), QStringList{QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + semRede});
    EXPECT_EQ(conexao.reconexoes, 0);
}

// Calls the masking by itself. The user is given in lower case, so the User_Name value is masked
// while the same word in capitals under Password stays. With no password given, the rest of the
// text must come through untouched.
TEST(ReconexaoDoTratador, MascaraDiferenciaMaiusculas)
{
    EXPECT_EQ(TfrmAppException::mascaraCredenciais(QStringLiteral("User_Name=sysdba\r\nPassword=SYSDBA\r\n"),
                                                   {QStringLiteral("sysdba"), QString()}),
              QStringLiteral("User_Name=***********\r\nPassword=SYSDBA\r\n"));
}

// ---- server errors, access violations, silent abort ---------------------------------

TEST(ErroDoServidor, CodigosDaTabela)
{
    GravadorCaixas gravador;
    ContextoDiagnostico c;
    // The contact's name and address are filled into the corruption message, so the expected text
    // of code 335544404 below depends on these two values.
    c.contatoSuporte = [] { return ContatoSuporte{QStringLiteral("Suporte Veltrana"), QStringLiteral("suporte@exemplo")}; };
    ContextoDeTeste contexto(std::move(c));

    // Five errors go through one handler and one recorder, so the list checked at the end covers
    // their order as well as their texts.
    TfrmAppException *tratador = TfrmAppException::instancia();
    // Some codes replace the error's own text and others append it: here "violation of PRIMARY"
    // must not appear, while "host srv" of the next error must end its box.
    tratador->AppException(nullptr, std::make_exception_ptr(ServerError(QStringLiteral("violation of PRIMARY"), 335544665)));
    tratador->AppException(nullptr, std::make_exception_ptr(ServerError(QStringLiteral("host srv"), 335544721)));
    tratador->AppException(nullptr, std::make_exception_ptr(ServerError(QStringLiteral("x"), 335544404)));
    tratador->AppException(nullptr, std::make_exception_ptr(ServerError(QStringLiteral("bug check"), 335544402)));
    // Not in the table: nothing.
    tratador->AppException(nullptr, std::make_exception_ptr(ServerError(QStringLiteral("lock conflict"), 335544345)));

    // Four texts for five errors: the unlisted code must leave no trace, which the comparison of
    // the full list proves.
    EXPECT_EQ(gravador.textos(),
              (QStringList{QStringLiteral("Chave Primária já existente. Regitro não pode ser duplicado"),
                           QStringLiteral("O servidor de rede selecionado no SetupServer não foi encontrado host srv"),
                           QStringLiteral("Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e "
                                          "contate Suporte Veltrana\rou email suporte@exemplo"),
                           QStringLiteral("Internal ERROR. bug check")}));
    for (const CaixaMensagem::Pedido &caixa : gravador.caixas()) {
        EXPECT_EQ(caixa.titulo, QStringLiteral("Atenção"));
        EXPECT_EQ(caixa.icone, Icone::Informacao);
    }
}

// Every code of the table with its own text; "+ M" rows end with the error's own text.
TEST(ErroDoServidor, TabelaCompletaDeCodigos)
{
    // A marker that occurs in none of the fixed texts, so a box that wrongly appends it, or
    // wrongly leaves it out, cannot match its row.
    const QString M = QStringLiteral("[texto do servidor]");
    // Pairs of server code and complete box text. The comparison is exact, down to spelling, \r
    // and trailing blanks, so a change of wording has to be made both here and in the handler.
    // Codes 335544402 and 335544415 share one text.
    const QList<QPair<long, QString>> tabela = {
        {335544321, QStringLiteral("Expressão numérica inválida ou string truncada. Contate Suporte")},
        {335544324, QStringLiteral("Endereço inválido para o Banco de dados. Conexão não está Ativa") + M},
        {335544346, QStringLiteral("Tabelas de Sistema Corrompidas")},
        {335544363, QStringLiteral("Operação inválida. Transação inválida ou Nula. Reinicie o Computador ")},
        {335544375, QStringLiteral("O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server não "
                                   "foi instalado\r(*) O Interbase Server foi desinstalado do Servidor\r(*) O Serviço do "
                                   "Interbase Server não está sendo ativado na inicalização do Windows\rdigite CTRL+ALT+DEL "
                                   "Verifique se o serviço INTERBASE SERVER está ativo")},
        {335544402, QStringLiteral("Internal ERROR. ") + M},
        {335544404, QStringLiteral("Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate "
                                   "Suporte Veltrana\rou email suporte@exemplo")},
        {335544415, QStringLiteral("Internal ERROR. ") + M},
        {335544451, QStringLiteral("A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo "
                                   "atualizado por outro Usuário")},
        {335544466, QStringLiteral("Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não "
                                   "foram excluídos")},
        {335544472, QStringLiteral("Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador") + M},
        {335544517, QStringLiteral("Exceção encontrata no banco de dados. ") + M},
        {335544531, QStringLiteral("Voce não pode entrar com um Registro NULO.")},
        {335544665, QStringLiteral("Chave Primária já existente. Regitro não pode ser duplicado")},
        {335544676, QStringLiteral("Falta de Memória no Servidor Interbase")},
        {335544706, QStringLiteral("O Nome do Servidor não foi Encontrado ") + M},
        {335544721, QStringLiteral("O servidor de rede selecionado no SetupServer não foi encontrado ") + M},
        {335544722, QStringLiteral("Erro na Conexão de Rede Local ") + M},
        {335544726, QStringLiteral("Erro Lendo dados da Conexão. Contate o Administrador da Rede")},
        {335544741, QStringLiteral("Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na "
                                   "\rlocalidade selecionada ou tente mais tarde.")},
        {335544751, QStringLiteral("O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido")},
        {335544753, QStringLiteral("Usuário Já Existente no Interbase")},
        {335544754, QStringLiteral("Erro Adicionando Usuário")},
        {335544755, QStringLiteral("Erro Modificando dados do Usuário")},
        {335544756, QStringLiteral("Erro deletando Usuário do Servidor Interbase")},
    };

    // Never shown; it exists so that the owner of each box can be compared by address. It is
    // declared before the context because the hook refers to it and must not outlive it.
    QWidget janela;
    ContextoDiagnostico c;
    c.janelaPrincipal = [&janela] { return &janela; };
    c.contatoSuporte = [] { return ContatoSuporte{QStringLiteral("Suporte Veltrana"), QStringLiteral("suporte@exemplo")}; };
    ContextoDeTeste contexto(std::move(c));

    for (const auto &[codigo, texto] : tabela) {
        // All rows fail at the same source lines, so the code is added to the failure message to
        // tell which row it was.
        SCOPED_TRACE(codigo);
        // A new recorder for each row, so the count of one below speaks of this row alone.
        GravadorCaixas gravador;
        TfrmAppException::instancia()->AppException(nullptr, std::make_exception_ptr(ServerError(M, codigo)));
        ASSERT_EQ(gravador.caixas().size(), 1);
        const CaixaMensagem::Pedido &caixa = gravador.caixas().first();
        EXPECT_EQ(caixa.texto, texto);
        EXPECT_EQ(caixa.titulo, QStringLiteral("Atenção"));
        EXPECT_EQ(caixa.icone, Icone::Informacao);
        // The box must belong to the window returned by the janelaPrincipal hook.
        EXPECT_EQ(caixa.dono, &janela);
    }
}

// The same two words in a DataError give the key violation box. Here the class decides first, and
// since code 1 is not in the table the error ends without a box.
TEST(ErroDoServidor, TextoVemAntesDasRegrasDeTexto)
{
    // A server error is never read by the text rules, even with a text they would know.
    GravadorCaixas gravador;
    TfrmAppException::instancia()->AppException(nullptr,
                                                std::make_exception_ptr(ServerError(QStringLiteral("Key violation"), 1)));
    EXPECT_TRUE(gravador.caixas().isEmpty());
}

// The hook answers that a debugger is present, which makes the handler show the violation with its
// own text at the end. The Fatal row of OutrosTipos covers the other side, where no box appears.
TEST(ViolacaoDeMemoria, SoSobDepuradorMostraAMensagem)
{
    GravadorCaixas gravador;
    ContextoDiagnostico c;
    c.sobDepurador = [] { return true; };
    ContextoDeTeste contexto(std::move(c));

    TfrmAppException::instancia()->AppException(nullptr, std::make_exception_ptr(FatalError(QStringLiteral("AV 0x0"))));
    EXPECT_EQ(gravador.textos(),
              QStringList{QStringLiteral("Erro de violação de compartilhamento de Memória.\rErro interno da aplicação."
                                         "Anote o módulo que você está operando\r e contate seu representante...\r\rAV 0x0")});
}

// Asks about the real process, without any hook, so expect it to fail when the test program itself
// is started from a debugger.
TEST(ViolacaoDeMemoria, TesteNaoRodaSobDepurador)
{
    EXPECT_FALSE(TfrmAppException::processoSobDepurador());
}

// Passes Abort directly to the handler; the event loop test further down sends it through the
// application object instead.
TEST(AbortoSilencioso, NaoMostraNada)
{
    GravadorCaixas gravador;
    TfrmAppException::instancia()->AppException(nullptr, std::make_exception_ptr(Abort()));
    EXPECT_TRUE(gravador.caixas().isEmpty());
}

// C++ can throw any type, and an int carries no text to read. The handler must neither fail nor
// stay silent: the box ends right after "Erro:".
TEST(ErroSemTexto, ObjetoQueNaoEErroViraOutroErro)
{
    GravadorCaixas gravador;
    TfrmAppException::instancia()->AppException(nullptr, std::make_exception_ptr(42));
    EXPECT_EQ(gravador.textos(), QStringList{QStringLiteral("O seguinte erro ocorreu...\rErro:")});
}

// ---- the handler in the application's event loop -------------------------------------

class Lancador : public QObject {
public:
    // Must be set before an event is posted: calling an empty std::function throws
    // std::bad_function_call, and the test would then see the wrong error.
    std::function<void()> acao;
    // Runs the action inside event delivery, so what it throws leaves through the application
    // object just as an error from a real window's event would.
    bool event(QEvent *evento) override
    {
        if (evento->type() == QEvent::User) {
            acao();
            return true;
        }
        // Other events need the base class. The thread test relies on it: deleteLater arrives as
        // an event that QObject::event turns into the deletion.
        return QObject::event(evento);
    }
};

// Follows an error from a throwing event to its box, then checks that the next event is still
// delivered.
TEST(LacoDeEventos, ErroQueEscapaDeUmEventoViraMensagemEOProgramaContinua)
{
    // The application object has to be the program's own class; a plain Qt one would not turn an
    // escaping exception into a box.
    ASSERT_NE(AplicacaoVelsaro::instancia(), nullptr);
    // Each test of this group installs the handler itself, so it can also be run alone.
    TfrmAppException::instala();
    GravadorCaixas gravador;
    QWidget janela;
    ContextoDiagnostico c;
    c.janelaPrincipal = [&janela] { return &janela; };
    ContextoDeTeste contexto(std::move(c));

    Lancador lancador;
    lancador.acao = [] { throw DataError(QStringLiteral("Key violation")); };
    // Qt takes ownership of a posted event and deletes it after delivery, so it must come from new
    // and must not be touched afterwards.
    QCoreApplication::postEvent(&lancador, new QEvent(QEvent::User));
    // Delivers the events queued for this receiver at once, so the test needs no running event
    // loop.
    QCoreApplication::sendPostedEvents(&lancador);

    ASSERT_EQ(gravador.caixas().size(), 1);
    EXPECT_EQ(gravador.caixas()[0].texto, QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"));
    EXPECT_EQ(gravador.caixas()[0].dono, &janela);

    // The loop goes on: the next event is delivered and handled normally.
    int entregues = 0;
    lancador.acao = [&entregues] { ++entregues; };
    QCoreApplication::postEvent(&lancador, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&lancador);
    EXPECT_EQ(entregues, 1);
}

// Abort leaves an event handler like any other exception, but it is the silent way out and must
// not produce a box.
TEST(LacoDeEventos, AbortoNaoChegaAoTratador)
{
    TfrmAppException::instala();
    GravadorCaixas gravador;
    Lancador lancador;
    lancador.acao = [] { throw Abort(); };
    QCoreApplication::postEvent(&lancador, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&lancador);
    EXPECT_TRUE(gravador.caixas().isEmpty());
}

// The first error asks for a reconnection and the reconnection itself throws. That second error
// goes through the handler too and, matching no rule, is shown as it is. It lacks the words of a
// lost connection, so it asks for no further reconnection and the chain ends after two boxes.
TEST(LacoDeEventos, FalhaAoReabrirAConexaoETratadaMaisUmaVez)
{
    TfrmAppException::instala();
    GravadorCaixas gravador;
    ContextoDiagnostico c;
    c.conexaoCompartilhadaExiste = [] { return true; };
    c.reconectaConexao = [] { throw DatabaseError(QStringLiteral("I/O error during \"open\" operation for file")); };
    ContextoDeTeste contexto(std::move(c));

    Lancador lancador;
    lancador.acao = [] { throw DatabaseError(semRede); };
    QCoreApplication::postEvent(&lancador, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&lancador);

    EXPECT_EQ(gravador.textos(), (QStringList{QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + semRede,
                                              QStringLiteral("I/O error during \"open\" operation for file")}));
}

// Covers an error thrown in a slot rather than in event().
TEST(LacoDeEventos, ErroDeSinalEmSlotTambemChega)
{
    TfrmAppException::instala();
    GravadorCaixas gravador;
    QObject emissor;
    // The connection must be queued: the slot then runs when the posted call is delivered, and its
    // exception passes through the application object. A direct connection would throw out of
    // setObjectName into the test itself.
    QObject::connect(&emissor, &QObject::objectNameChanged, &emissor,
                     [] { throw ConversionError(QStringLiteral("'x' is not a valid date")); }, Qt::QueuedConnection);
    // The signal is emitted because the name really changes, from empty to "novo"; setting an
    // equal name would queue nothing.
    emissor.setObjectName(QStringLiteral("novo"));
    QCoreApplication::sendPostedEvents(&emissor);
    ASSERT_EQ(gravador.caixas().size(), 1);
    EXPECT_TRUE(gravador.caixas()[0].texto.startsWith(QStringLiteral("Data ou Número Inválido.")));
}

} // namespace

namespace {

// An error raised in a worker thread must wait until the main thread delivers its events, since
// widgets may be used just from the GUI thread. The test ends the worker first, checks that
// nothing was shown, and then delivers the waiting error.
TEST(LacoDeEventos, ErroEmOutraThreadEMostradoNaThreadDaJanela)
{
    TfrmAppException::instala();
    GravadorCaixas gravador;
    QThread outra;
    outra.start();
    QSemaphore lancado;
    // On the heap because it is handed to the other thread, which has to be the one that deletes
    // it.
    auto *lancador = new Lancador;
    lancador->acao = [&lancado] {
        // Released before the throw, as nothing after the throw would run. It therefore tells that
        // the action has begun, not that its error has been passed on.
        lancado.release();
        throw std::runtime_error("falha no envio");
    };
    // Has to come before the event is posted and be called from the thread that owns the object;
    // from then on its events are delivered in the other thread.
    lancador->moveToThread(&outra);
    QCoreApplication::postEvent(lancador, new QEvent(QEvent::User));
    // Keeps quit() from ending the worker's loop before the event has been taken up.
    lancado.acquire();
    lancador->deleteLater();
    outra.quit();
    // After this the worker has finished handling the error, and the semaphore captured by
    // reference can no longer be used by it. The recorder can then be read without a race.
    outra.wait();

    EXPECT_TRUE(gravador.caixas().isEmpty());  // nothing shown from the other thread
    // Delivers what the worker left queued for the application object; the box is recorded during
    // this call, in the main thread.
    QCoreApplication::sendPostedEvents(QCoreApplication::instance());
    EXPECT_EQ(gravador.textos(), QStringList{QStringLiteral("O seguinte erro ocorreu...\rErro:falha no envio")});
}

// Installs the signal handler and raises the signal in a child process, so the test program itself
// survives.
TEST(SinalFatal, DeixaUmaLinhaEmPortuguesETerminaPeloSinal)
{
    // The child starts the test program afresh instead of going on from a fork, which matters here
    // because earlier tests may have started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child must be ended by SIGSEGV itself and its stderr must contain the Portuguese
    // sentence. A handler that wrote the line and then left with an ordinary exit code would fail
    // this check.
    EXPECT_EXIT(
        {
            SinaisFatais::instala();
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "erro interno grave da aplicação");
}

} // namespace
