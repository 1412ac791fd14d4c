/*
 * Turns an exception into a Portuguese message box and, for a lost connection, a reconnection
 * after it. AppException, TrataErroInterBase and TextoErroAplicacao all rely on decide, which
 * sorts the error by its C++ type and then looks up a server code or tries an ordered rule table
 * on the message. The first two pass the resulting Resposta to executa; the third only returns its
 * text. TraducaoMensagemMotor is a separate table, keyed by status code or English words, used
 * where no rule fits and by TextoComTraducaoMotor. The window, the connection and the credentials
 * are reached through the hooks of ContextoDiagnostico.
 */
#include "diagnostics/tfrmappexception.h"

#include "diagnostics/aplicacaovelsaro.h"
#include "diagnostics/caixamensagem.h"
#include "diagnostics/textoerro.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

using namespace textoerro;

namespace {

// The caption of every box whose rule names no other: it is the default both of caixa and of
// Resposta::titulo.
const QString atencao = QStringLiteral("Atenção");
// Caption of the four boxes that report a database structure older than the program: missing
// field, changed field type, missing table, missing column.
const QString erroEstrutura = QStringLiteral("ERRO DE ESTRUTURA");

// Fixed pieces of the messages about a database older than the program.
const QString S1 = QStringLiteral("Atualize a estrutura dos arquivos!!!");
// S2 sends the user to the database update and S3 to the structure correction. Only the changed
// field type uses S3; the missing field, table and column use S2.
const QString S2 = QStringLiteral("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!");
const QString S3 = QStringLiteral(
    "Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - \"Correção da Estrutura\"!!!");
// T1 to T4 are near copies that differ in wording, and each closes exactly one message: T1 the
// missing field, T2 the changed type, T3 the missing table, T4 the missing column. A change of
// advice has to be made in all four.
const QString T1 = QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" "
                                  "pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site.");
const QString T2 = QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" "
                                  "pela internet no site.");
const QString T3 = QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" "
                                  "pelo atualizador automático ou pela internet no site. ");
const QString T4 = QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" "
                                  "através do módulo \"atualizador automático via internet\" ou pelo site.");

// The cause comes first, then what to do, then an empty line (the doubled "\r") and the fallback
// advice; the three functions below keep the same layout. The "\r" breaks stay in the text and
// become line feeds only when CaixaMensagem puts it on screen.
QString campoNaoEncontrado(const QString &nome, const QString &tabela)
{
    return QStringLiteral("O Campo \"") + nome + QStringLiteral("\" não foi encontrado na tabela ") + tabela
           + QStringLiteral("!! ") + "\r" + S1 + "\r" + S2 + "\r" + "\r" + T1;
}

QString tipoCampoModificado(const QString &nome)
{
    return QStringLiteral("O Tipo do Campo \"") + nome + QStringLiteral("\" foi modificado !!  ") + "\r" + S1 + "\r" + S3
           + "\r" + "\r" + T2;
}

QString tabelaNaoEncontrada(const QString &nome)
{
    return QStringLiteral("A Tabela \"") + nome + QStringLiteral("\" não foi encontrada no banco de dados !! ") + "\r" + S1
           + "\r" + S2 + "\r" + "\r" + T3;
}

QString colunaNaoEncontrada(const QString &nome)
{
    return QStringLiteral("O Campo \"") + nome + QStringLiteral("\" não foi encontrado na tabela !! ") + "\r" + S1 + "\r"
           + S2 + "\r" + "\r" + T4;
}

// Asks the shell for the window at each call, since it may come and go while the program runs. An
// empty hook gives nullptr, and the box then has no owner.
QWidget *janelaPrincipal()
{
    const ContextoDiagnostico &ctx = ContextoDiagnostico::atual();
    return ctx.janelaPrincipal ? ctx.janelaPrincipal() : nullptr;
}

// Every box of this handler passes here, so an installed presenter sees them all. The call returns
// only once the box is answered, which lets reconecta and executa put work after it.
void caixa(const QString &texto, const QString &titulo = atencao,
           CaixaMensagem::Icone icone = CaixaMensagem::Icone::Informacao)
{
    CaixaMensagem::mostra(janelaPrincipal(), texto, titulo, icone, CaixaMensagem::Ok);
}

// Rules D1 and D2: "<tabela>: Field '<nome>' ...".
struct NomeCampo {
    // What stands before ": Field"; empty when the message starts with "Field".
    QString tabela;
    // The name between the apostrophes, without them.
    QString nome;
};

// Worked example: in "qryItens: Field 'Codigo' not found" the word "Field" is at position 11, so
// the table is the first 11 - 3 = 8 characters, "qryItens", and the quoted name starts at 11 + 6 =
// 17. The rules that call this have already checked that "Field" is present.
NomeCampo nomeCampo(const QString &M)
{
    const int f = p(M, QStringLiteral("Field"));
    NomeCampo r;
    // The 3 steps back over the colon and the space to the last letter of the table. With "Field"
    // at position 1 the length is negative and copia answers an empty text.
    r.tabela = copia(M, 1, f - 3);
    const QString resto = copia(M, f + 6, M.size());
    // Drops the opening apostrophe, so the next one found is the closing one.
    const QString semAbertura = resto.mid(1);
    const qsizetype apostrofo = semAbertura.indexOf(QLatin1Char('\''));
    // Without a closing apostrophe the rest of the message is taken as the name.
    r.nome = apostrofo < 0 ? semAbertura : semAbertura.left(apostrofo);
    return r;
}

// Rule D20: "<valor> is not a valid value for field '<campo>'. The allowed range is <min> to <max>".
QString mensagemFaixa(const QString &M)
{
    // Example for the positions below: "150 is not a valid value for field 'PercPerda'. The
    // allowed range is 0 to 100" gives v = 5, r = 49 and t = 72, and the box names <150%>,
    // <Percentual da Perda>, <0> and <100%>.
    const int v = p(M, QStringLiteral("is not a valid value for field"));
    const QString faixa = QStringLiteral("The allowed range is");
    const int r = p(M, faixa);
    // The first "to" after the range text: a field name may itself contain "to".
    const int t = p(M, QStringLiteral("to"), r > 0 ? r + faixa.size() : 1);

    const QString valor = copia(M, 1, v - 1);
    // The searched words take 30 characters; a space and the apostrophe make the name start at v +
    // 32. The length also leaves out the three characters "'. " before the range text: 49 - 5 - 35
    // = 9, the length of "PercPerda".
    const QString campo = copia(M, v + 32, r - v - 35);
    // The range text is 20 characters long, so this takes what lies between it and "to"; in the
    // example, 72 - 49 - 20 = 3 characters, " 0 ", whose blanks apara removes later.
    const QString minimo = copia(M, r + 20, t - r - 20);
    // Starts right after the two letters of "to". The length reaches beyond the end of the
    // message, which is harmless because mid stops at the last character.
    const QString maximo = copia(M, t + 2, M.size() - t + 2);
    QString rotulo = campo;
    // Two fields get a readable label; the others appear under their own name. The comparison is
    // exact, including case.
    if (campo == QLatin1String("PercConsumo"))
        rotulo = QStringLiteral("Percentual de Consumo");
    else if (campo == QLatin1String("PercPerda"))
        rotulo = QStringLiteral("Percentual da Perda");

    return QStringLiteral("O Valor Informado de: <") + apara(valor) + QStringLiteral("%> é Inválido!!  O Valor do Campo  <")
           + apara(rotulo) + QStringLiteral(">  deve estar entre  <") + apara(minimo) + QStringLiteral(">  e  <")
           + apara(maximo) + QStringLiteral("%>");
}

// The characters from `inicio` up to, not including, the next line feed (or the end),
// at most `maximo` of them.
QString ateQuebra(const QString &M, int inicio, qsizetype maximo)
{
    // The limit is applied before the line feed is looked for, so a line longer than `maximo` is
    // cut there.
    QString parte = copia(M, inicio, maximo);
    const qsizetype lf = parte.indexOf(QLatin1Char('\n'));
    return lf < 0 ? parte : parte.left(lf);
}

// The engine's own message is appended directly to this text, with no separator.
const QString falhaConexao = QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!");

// After the connection message: optionally the parameter list, then close and reopen.
void reconecta(bool mostraParametros)
{
    const ContextoDiagnostico &ctx = ContextoDiagnostico::atual();
    // A missing hook and a "no" mean the same: there is no shared connection to reopen, so neither
    // the parameter box nor the reconnection follows.
    if (!ctx.conexaoCompartilhadaExiste || !ctx.conexaoCompartilhadaExiste())
        return;
    if (mostraParametros) {
        // Each hook is optional; a missing one gives an empty list or empty credentials, and the
        // box still appears.
        const QString parametros = ctx.parametrosConexao ? ctx.parametrosConexao() : QString();
        const CredenciaisBanco credenciais = ctx.credenciaisBanco ? ctx.credenciaisBanco() : CredenciaisBanco();
        // The list holds the user name and password in clear, so it must pass through
        // mascaraCredenciais before it reaches a box.
        caixa(TfrmAppException::mascaraCredenciais(parametros, credenciais));
    }
    // An error thrown here is let through on purpose of the hook's contract: it leaves executa and
    // AppException, and AplicacaoVelsaro::trataExcecao gives it one more turn through the handler.
    if (ctx.reconectaConexao)
        ctx.reconectaConexao();
}

// The numbers are the kinds that the comments on the rule tables refer to. Rules only ever receive
// AcessoBanco, Banco or Outro; decide settles the other errors before a table is tried.
enum class Tipo { Servidor = 1, AcessoBanco = 2, Banco = 3, Conversao = 4, Violacao = 5, Outro = 6 };

// What the handler does with an error: the box it shows and, for a lost connection, the
// reconnection after it.
enum class Reconexao { Nenhuma, SemParametros, ComParametros };

// The rules fill this by position, so the order of the fields matters. With the text alone, the
// defaults give an information box captioned "Atenção" and no reconnection.
struct Resposta {
    QString texto;
    QString titulo = atencao;
    CaixaMensagem::Icone icone = CaixaMensagem::Icone::Informacao;
    Reconexao reconexao = Reconexao::Nenhuma;
};

// How a rule looks for its fragment in the message M.
enum class Se {
    Igual,                  // M is the fragment
    Contem,                 // M contains it
    ContemMaiusculas,       // upper-cased M contains it (the fragment upper-cased)
    CampoEContemMaiusculas, // M contains "Field" and upper-cased M contains it
    AcessoContemMinusculas, // an access-library error whose lower-cased M contains it and "architecture"
};

// One rule: where its fragment is looked for, the fragment, and the box it answers.
struct Regra {
    // Chooses the comparison that cumpre makes with `trecho`.
    Se se;
    // UTF-8, converted when compared. For the upper-case searches it must be written in capitals,
    // and for the lower-case one in small letters, because only the message is converted.
    const char *trecho;
    // Called only after cumpre has found the fragment, so a rule may compute positions from it
    // without checking for 0.
    std::function<Resposta(const QString &M, Tipo tipo)> resposta;
};

Resposta informa(const QString &texto)
{
    return Resposta {texto};
}

// A fixed text in an information box.
std::function<Resposta(const QString &, Tipo)> fixo(const char *texto)
{
    // Converted once, when the table is built; the function returned keeps its own copy of the
    // text.
    const QString t = QString::fromUtf8(texto);
    return [t](const QString &, Tipo) { return informa(t); };
}

// Answers whether one rule fits. Apart from the access-library search, the kind of error plays no
// part here; it matters again only in the answer a rule builds.
bool cumpre(Se se, const QString &trecho, const QString &M, Tipo tipo)
{
    switch (se) {
    case Se::Igual: return M == trecho;
    case Se::Contem: return M.contains(trecho);
    case Se::ContemMaiusculas: return maiusculas(M).contains(trecho);
    // "Field" must appear in exactly this case, as nomeCampo searches for it the same way; the
    // fragment itself may be in any case.
    case Se::CampoEContemMaiusculas: return M.contains(QLatin1String("Field")) && maiusculas(M).contains(trecho);
    case Se::AcessoContemMinusculas:
        return tipo == Tipo::AcessoBanco && minusculas(M).contains(trecho) && minusculas(M).contains(QLatin1String("architecture"));
    }
    return false;
}

// The database text rules (kinds 2 and 3), in their order: the first that fits answers.
const std::vector<Regra> &regrasBanco()
{
    // Built on the first call and kept. The order is part of the rules: the bare text "Key
    // violation" must meet its exact rule, with the warning icon, before the later rule that finds
    // the same words inside a longer text; swapped, the later one would take both.
    static const std::vector<Regra> regras {
        {Se::AcessoContemMinusculas, "cannot load vendor library",
         [](const QString &M, Tipo) {
             return Resposta {QStringLiteral("DLL de conexão “FBCLIENT.DLL” do Firebird instalado no servidor deve ser de mesma "
                                             "versão e 32 bits (x86).\r\r")
                                  + M,
                              atencao, CaixaMensagem::Icone::Erro};
         }},
        {Se::CampoEContemMaiusculas, "NOT FOUND",
         [](const QString &M, Tipo) {
             // The search mode of this rule has already required "Field", so the positions in
             // nomeCampo start from a real match.
             const NomeCampo n = nomeCampo(M);
             return Resposta {campoNaoEncontrado(n.nome, n.tabela), erroEstrutura};
         }},
        {Se::CampoEContemMaiusculas, "IS NOT OF THE EXPECTED TYPE",
         [](const QString &M, Tipo) { return Resposta {tipoCampoModificado(nomeCampo(M).nome), erroEstrutura}; }},
        {Se::Igual, "Key violation",
         [](const QString &, Tipo) {
             return Resposta {QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"), atencao,
                              CaixaMensagem::Icone::Aviso};
         }},
        {Se::Igual, "Master has detail records. Cannot delete or modify.",
         fixo("Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\rVerifique e tente novamente...")},
        {Se::Contem, "a valid date", fixo("Data inválida, favor redigitá-la.")},
        {Se::Contem, "must have a value",
         [](const QString &M, Tipo) {
             // "Field " takes six characters, so the name starts at 7. In "Field Nome must have a
             // value" the fragment is at 12, and 12 - 8 = 4 characters give "Nome", without the
             // space after it.
             return informa(QStringLiteral("O Campo ") + copia(M, 7, p(M, QStringLiteral("must have a value")) - 8)
                            + QStringLiteral(" deve ser preenchido!!"));
         }},
        {Se::Contem, "Record locked by another user",
         fixo("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\rVerifique, ou tente mais tarde.")},
        {Se::Igual, "Record/Key deleted", fixo("Este registro foi excluído por outro usuário!!")},
        {Se::Contem, "Field value required",
         [](const QString &M, Tipo) {
             const int f = p(M, QStringLiteral("Field:"));
             return informa(QStringLiteral("O Campo ") + copia(M, f + 7, f + 27) + QStringLiteral(" deve ser preenchido!!"));
         }},
        {Se::Igual, "Cannot perform this operation on a closed dataset", fixo("Um Arquivo utilizado por esta janela não está Aberto!!")},
        {Se::Contem, "There is no default printer currently selected", fixo("ATENÇÃO! Não existe impressora instala ou definida como padrão.")},
        {Se::Contem, "Table does not exist",
         [](const QString &M, Tipo) {
             const int f = p(M, QStringLiteral("File:"));
             // "File:" and the space after it take six characters, and the length covers exactly
             // the rest. In "Table does not exist. File: CLI.DB" f is 23 and the size 34, so 34 -
             // 23 - 5 = 6 characters are taken from position 29: "CLI.DB".
             return informa(QStringLiteral("O Arquivo não existe. -> ") + copia(M, f + 6, M.size() - f - 5));
         }},
        {Se::Contem, "Dataset not in edit or insert mode", fixo("O Arquivo não está em modo edição ou inserção!!")},
        {Se::Contem, "Cannot focus a disable", fixo("Não é possível focar uma janela invisível ou inexistente!!")},
        {Se::Contem, "empty dataset", fixo("Operação inválida em uma tabela vazia!!")},
        {Se::Contem, "Circular datalinks are not", fixo("Ocorreu um Circular Datalink!!")},
        {Se::Contem, "is not a valid floating point", fixo("Número inválido favor redigitá-lo!")},
        {Se::Contem, "Key violation",
         [](const QString &M, Tipo) { return informa(QStringLiteral("Violação de chave primária! Código já existe! Verifique! \r") + M); }},
        {Se::Contem, "Invalid input value.",
         fixo("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o conteúdo anterior")},
        {Se::Contem, "is not a valid value for field", [](const QString &M, Tipo) { return informa(mensagemFaixa(M)); }},
        {Se::ContemMaiusculas, "UNABLE TO COMPLETE",
         [](const QString &M, Tipo tipo) {
             // The same words lead to a reconnection for both kinds, but only a plain data error
             // shows the masked parameter list before it; an error of the access library goes
             // straight to the reconnection.
             return Resposta {falhaConexao + M, atencao, CaixaMensagem::Icone::Informacao,
                              tipo == Tipo::Banco ? Reconexao::ComParametros : Reconexao::SemParametros};
         }},
    };
    return regras;
}

// The rules for any other error (kind 6), in their order.
const std::vector<Regra> &regrasOutros()
{
    static const std::vector<Regra> regras {
        {Se::ContemMaiusculas, "TABLE UNKNOWN",
         [](const QString &M, Tipo) { return Resposta {tabelaNaoEncontrada(ateQuebra(M, 15, M.size())), erroEstrutura}; }},
        {Se::ContemMaiusculas, "COLUMN UNKNOWN",
         [](const QString &M, Tipo) {
             return Resposta {colunaNaoEncontrada(ateQuebra(M, p(maiusculas(M), QStringLiteral("UNKNOWN")) + 8, 19999)), erroEstrutura};
         }},
        {Se::ContemMaiusculas, "UNABLE TO COMPLETE",
         [](const QString &M, Tipo) { return Resposta {falhaConexao + M, atencao, CaixaMensagem::Icone::Informacao, Reconexao::ComParametros}; }},
    };
    return regras;
}

// The answer of the first rule that fits; `semRegra` when none does.
std::optional<Resposta> aplicaRegras(const std::vector<Regra> &regras, const QString &M, Tipo tipo,
                                     std::optional<Resposta> semRegra)
{
    // Stops at the first fit; later rules that would also fit are not looked at, so a new rule
    // belongs before any broader one.
    for (const Regra &regra : regras)
        if (cumpre(regra.se, QString::fromUtf8(regra.trecho), M, tipo))
            return regra.resposta(M, tipo);
    // The caller chooses what an unmatched error does: nullopt keeps it silent, a Resposta shows
    // it.
    return semRegra;
}

// The handler's whole decision for an error: nothing to show (an abort, a fatal error
// outside the debugger, a server code the table does not know, an empty database text),
// or the box and what follows it.
std::optional<Resposta> decide(const std::exception &E)
{
    // Needed here as well as in AppException, because TextoErroAplicacao and the overload taking
    // the exception itself reach decide without passing that catch.
    if (dynamic_cast<const Abort *>(&E))
        return std::nullopt;
    const Error *erro = dynamic_cast<const Error *>(&E);
    // An Error carries its text as a QString; any other exception offers only the bytes of what(),
    // read as UTF-8.
    const QString M = erro ? erro->message() : QString::fromUtf8(E.what());

    // Most derived first: server and access-library errors are data errors too.
    if (const auto *servidor = dynamic_cast<const ServerError *>(&E)) {
        // Server errors are decided by their status code alone: neither the rules of regrasBanco
        // nor TraducaoMensagemMotor is consulted for them.
        if (const std::optional<QString> texto = TfrmAppException::textoErroServidor(servidor->statusCode(), servidor->message()))
            return informa(*texto);
        // Returns here instead of going on, so a code missing from the table does not fall through
        // to the database rules below.
        return std::nullopt;
    }
    if (dynamic_cast<const DatabaseError *>(&E) || dynamic_cast<const DataError *>(&E)) {
        // An error that is both kinds counts as AcessoBanco. The difference decides whether the
        // vendor library rule can fit and whether a reconnection shows the parameters.
        const Tipo tipo = dynamic_cast<const DatabaseError *>(&E) ? Tipo::AcessoBanco : Tipo::Banco;
        // A text no rule knows: the engine's common English words get their Portuguese ones in front.
        const QString traducao = TraducaoMensagemMotor(E);
        // The translation goes first and the original stays below it after an empty line: "Integer
        // overflow" becomes "Estouro de número inteiro: um valor calculado passou do limite do
        // campo.", a blank line, and "Integer overflow".
        const QString texto = traducao.isEmpty() ? M : traducao + QStringLiteral("\r\r") + M;
        // The text built above is only the fallback; when a rule fits, its own wording is shown.
        // An empty message fits no rule and gets no box, even if a status code had a translation.
        return aplicaRegras(regrasBanco(), M, tipo, M.isEmpty() ? std::nullopt : std::optional<Resposta>(informa(texto)));
    }
    if (dynamic_cast<const ConversionError *>(&E))
        return informa(QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa permitida! "
                                      "O seguinte Erro Ocorreu:")
                       + M);
    if (dynamic_cast<const FatalError *>(&E)) {
        const ContextoDiagnostico &ctx = ContextoDiagnostico::atual();
        // The hook, when set, has the last word; the process is asked only when it is empty.
        const bool depurando = ctx.sobDepurador ? ctx.sobDepurador() : TfrmAppException::processoSobDepurador();
        // Outside a debugger the error gets no box, and TextoErroAplicacao answers an empty text
        // for it.
        if (!depurando)
            return std::nullopt;
        return informa(QStringLiteral("Erro de violação de compartilhamento de Memória.\rErro interno da aplicação.Anote o "
                                      "módulo que você está operando\r e contate seu representante...\r\r")
                       + M);
    }
    // The engine's and libraries' English words that reach here get their Portuguese ones too.
    const QString traducao = TraducaoMensagemMotor(E);
    // Unlike the database branch, this one always supplies a fallback, so an error with an empty
    // message still gets a box with the introduction alone.
    return aplicaRegras(regrasOutros(), M, Tipo::Outro,
                        informa(QStringLiteral("O seguinte erro ocorreu...\rErro:")
                                + (traducao.isEmpty() ? M : traducao + QStringLiteral("\r\r") + M)));
}

void executa(const Resposta &resposta)
{
    // The box comes before the reconnection, so the user has read and closed the message before
    // the connection is touched. Whatever the reconnection throws leaves this function.
    caixa(resposta.texto, resposta.titulo, resposta.icone);
    if (resposta.reconexao != Reconexao::Nenhuma)
        reconecta(resposta.reconexao == Reconexao::ComParametros);
}

} // namespace

TfrmAppException::TfrmAppException(QObject *dono) : QObject(dono)
{
    setObjectName(QStringLiteral("frmAppException"));
}

// Answers the one handler object, creating it when there is none.
TfrmAppException *TfrmAppException::instancia()
{
    // Owned by the application object; the guard notices when it is gone.
    static QPointer<TfrmAppException> unica;
    // The application object is the parent and deletes the handler with itself; the QPointer then
    // turns null and the next call creates another one, instead of answering a dangling pointer.
    if (!unica)
        unica = new TfrmAppException(QCoreApplication::instance());
    return unica;
}

// Connects the handler to the application object. When that object is not an AplicacaoVelsaro, the
// handler is still created but receives nothing from the event loop.
void TfrmAppException::instala()
{
    TfrmAppException *tratador = instancia();
    if (AplicacaoVelsaro *aplicacao = AplicacaoVelsaro::instancia()) {
        // The function stored in the application holds a guarded pointer, so it can tell when the
        // handler has been deleted.
        QPointer<TfrmAppException> guarda(tratador);
        aplicacao->defineTratador([guarda](QObject *origem, std::exception_ptr erro) {
            // A handler that is gone is replaced at the moment of the error, so the error is still
            // reported.
            TfrmAppException *t = guarda ? guarda.data() : instancia();
            t->AppException(origem, std::move(erro));
        });
    }
}

void TfrmAppException::AppException(QObject *Sender, std::exception_ptr E)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so an empty one ends here.
    if (!E)
        return;
    try {
        // An exception_ptr does not tell its type; throwing it again and catching it is the way to
        // get the object back.
        std::rethrow_exception(E);
    } catch (const Abort &) {
        // The routine has already told the user.
    } catch (const std::exception &e) {
        // Runs inside the catch, so the exception object stays alive while the box is open. A
        // failure of the reconnection thrown from here is not caught by the clauses below; it goes
        // on to the caller.
        AppException(Sender, e);
    } catch (...) {
        // Something that is not an error object at all: reported as an error without text.
        executa(*aplicaRegras(regrasOutros(), QString(), Tipo::Outro, informa(QStringLiteral("O seguinte erro ocorreu...\rErro:"))));
    }
}

// Does the work once the exception is at hand. A nullopt from decide means that nothing is shown
// and no reconnection is tried.
void TfrmAppException::AppException(QObject *Sender, const std::exception &E)
{
    Q_UNUSED(Sender);
    if (const std::optional<Resposta> resposta = decide(E))
        executa(*resposta);
}

namespace {
// A database file that does not read as one: the engine's several words for it.
const char *const kBancoDanificado =
    "O arquivo do banco de dados está danificado (ou não é um banco de dados do Firebird desta versão). Valide-o no "
    "utilitário de manutenção (velsaro manutencao valida) e, se o problema continuar, restaure a última cópia de "
    "segurança (velsaro manutencao restaura).";
// One text for two table rows: different English words, same advice.
const char *const kDiscoCheio =
    "O disco está cheio (o do servidor de banco de dados ou o da pasta de destino). Libere espaço em disco e tente de "
    "novo.";
} // namespace

// Answers the Portuguese text for an engine or library message, or an empty text when nothing
// fits. The status codes are optional help: with an empty list only the words of M are compared.
QString TraducaoMensagemMotor(const QString &M, const QList<long> &codigos)
{
    // A server that took the connection and never answered, as the connection words it.
    static const QRegularExpression semResposta(QStringLiteral("No answer from server \"([^\"]*)\" within (\\d+) second"));
    // Tried before the table because its answer repeats parts of the message: `No answer from
    // server "srv1" within 10 seconds` gives a text with "srv1" and 10. Both parts go in through a
    // single arg call, so a "%2" inside the server name would not be taken for a placeholder.
    if (const QRegularExpressionMatch m = semResposta.match(M); m.hasMatch())
        return QStringLiteral("O servidor de banco de dados \"%1\" não respondeu em %2 segundo(s). Verifique se o servidor "
                              "Firebird está ativo nesse endereço e porta (chave Servidor da seção TAVU do Tavu.ini) e se a "
                              "rede chega até ele; a espera é a chave EsperaConexao da seção VELSARO.")
            .arg(m.captured(1), m.captured(2));

    struct Traducao {
        long codigo;          // the engine's status code, as the server table above (0: known by its words only)
        const char *trecho;   // its words, for errors that reach here without their codes
        // UTF-8, converted only for the row that is chosen.
        const char *texto;
    };
    // The most specific first: one error may carry several of these lines and codes.
    static const Traducao traducoes[] = {
        {335544510, "lock time-out on wait transaction",
         "Tempo de espera esgotado: um registro que esta operação precisa está bloqueado por outra sessão, que o alterou e ainda não "
         "confirmou. Tente de novo quando a outra sessão terminar."},
        {335544528, "shutdown",
         "O banco de dados está fora de uso para manutenção (uma restauração ou outra operação do administrador): nenhuma "
         "conexão nova é aceita enquanto ela dura. Tente de novo quando a manutenção terminar. Se nenhuma estiver em "
         "curso (uma restauração encerrada à força), refaça a restauração (velsaro manutencao restaura) ou peça ao "
         "administrador que ponha o banco de volta em uso (gfix -online)."},
        {0, "Database already opened with engine instance",
         "O banco de dados está em uso por outro programa (o servidor Firebird ou outro programa que abre o arquivo diretamente)."},
        {335544323, "is not a valid database", kBancoDanificado},
        {335544379, "unsupported on-disk structure", kBancoDanificado},
        {0, "File size is less than expected", kBancoDanificado},
        {0, "No space left on device", kDiscoCheio},
        {0, "free disk space exhausted", kDiscoCheio},
        {0, "Zip generic error ZIP_ERRNO",
         "Não foi possível gravar a planilha: a gravação do arquivo compactado falhou (em geral, disco cheio ou pasta sem "
         "permissão de gravação). Libere espaço ou escolha outra pasta e tente de novo."},
        {0, "is in use", "O objeto do banco de dados está em uso por outra conexão; feche os programas conectados e tente de novo."},
        {0, "lock conflict on no wait transaction", "O registro está bloqueado por outra sessão; tente de novo em instantes."},
        {0, "update conflicts with concurrent update", "O registro foi alterado por outra sessão ao mesmo tempo; tente de novo."},
        {0, "Your user name and password are not defined", "Usuário ou senha do banco de dados recusados pelo servidor."},
        {335544472, "user name and password are not defined", "Usuário ou senha do banco de dados recusados pelo servidor."},
        {335544765, "read-only database",
         "O banco de dados está somente para leitura: nada pode ser gravado nele. Peça ao responsável pelo servidor que o "
         "passe para leitura e gravação (gfix -mode read_write) e tente de novo."},
        {0, "read-only transaction", "A operação tentou gravar numa transação somente de leitura."},
        {0, "no permission for read-write access",
         "O sistema não deixa gravar no arquivo do banco de dados: dê ao usuário que o abre (ou ao serviço do Firebird) "
         "permissão de leitura e gravação no arquivo e na sua pasta, e tente de novo."},
        {0, "no permission for CREATE access to DATABASE",
         "O usuário do banco de dados não tem permissão para criar bancos neste servidor. Use o administrador do servidor "
         "(chaves AdministradorBanco e SenhaAdministradorBanco da seção VELSARO do Tavu.ini) ou peça essa permissão ao "
         "responsável."},
        {0, "No permission for CREATE DATABASE", "O usuário do banco de dados não tem permissão para criar bancos neste servidor."},
        {0, "You must be either SYSDBA or owner",
         "Só o administrador do servidor (SYSDBA) ou o dono do banco de dados pode fazer esta operação. Informe o "
         "administrador do servidor (chaves AdministradorBanco e SenhaAdministradorBanco da seção VELSARO do Tavu.ini) e "
         "tente de novo."},
        {0, "Firebird::string - length exceeds predefined limit",
         "Um texto enviado ao servidor de banco de dados (um caminho de arquivo, por exemplo) passa do tamanho que o "
         "Firebird aceita. Use um caminho ou nome mais curto."},
        {0, "No such device or address",
         "O caminho informado não é um arquivo comum (é um dispositivo ou um canal sem ninguém do outro lado). Informe o "
         "caminho de um arquivo."},
        {0, "unavailable database",
         "O servidor não pôde abrir o banco de dados no caminho configurado: confira as chaves Caminho_Base_Dados e "
         "SO_Servidor da seção TAVU do Tavu.ini (o caminho como o servidor o vê, no sistema dele) e se o servidor Firebird "
         "está ativo."},
        {0, "Is a directory",
         "O caminho do banco de dados é uma pasta, não o arquivo do banco: confira as chaves Ano e Caminho_Base_Dados da "
         "seção TAVU do Tavu.ini e o arquivo ARQ<ano>/TAVU<ano>.FDB dessa pasta."},
        {0, "Illegal seek",
         "O caminho do banco de dados não é um arquivo comum (é um canal ou um dispositivo): confira as chaves Ano e "
         "Caminho_Base_Dados da seção TAVU do Tavu.ini e o arquivo ARQ<ano>/TAVU<ano>.FDB dessa pasta."},
        {335544421, "connection rejected by remote interface",
         "O servidor recusou a conexão: o endereço configurado (chave Servidor da seção TAVU do Tavu.ini) não é o de um "
         "servidor Firebird compatível, ou ele não respondeu. Verifique o endereço, a porta e o servidor."},
        {335544580, "Table unknown",
         "O banco de dados não tem uma tabela que o programa usa: a estrutura dele está desatualizada ou ele não é o banco "
         "do sistema. Atualize a estrutura da base de dados (\"Módulo Principal\" - Menu \"Utilitarios\" - \"Atualização "
         "da Base de Dados\") ou confira o banco configurado (chaves Ano e Caminho_Base_Dados da seção TAVU do Tavu.ini)."},
        {335544721, "Unable to complete network request", "Falha de rede: o servidor de banco de dados não pôde ser alcançado."},
        {0, "Error reading data from the connection", "Falha de rede: a conexão com o servidor de banco de dados caiu."},
        {0, "Error writing data to the connection", "Falha de rede: a conexão com o servidor de banco de dados caiu."},
        {0, "connection lost to database", "Falha de rede: a conexão com o servidor de banco de dados caiu."},
        {0, "Integer overflow", "Estouro de número inteiro: um valor calculado passou do limite do campo."},
        {0, "numeric overflow", "Estouro numérico: um valor passou do limite do campo."},
        {0, "Cannot transliterate character between character sets",
         "Um texto tem caracteres que não existem no conjunto de caracteres do banco de dados (WIN1252)."},
        {0, "string right truncation", "Um texto é maior que o campo do banco de dados que o recebe."},
        {0, "expected backup description record", "O arquivo não é uma cópia de segurança (backup) do Firebird."},
        {0, "Backup incomplete", "A cópia de segurança está incompleta (arquivo truncado)."},
        {0, "unexpected end of file on backup file", "A cópia de segurança está incompleta (arquivo truncado)."},
    };
    // Either the code or the words are enough, and the words match in any case. The order of the
    // rows decides, not that of the codes: with 335544721 and 335544421 both present, the refused
    // connection is reported, because its row comes first. The test for 0 keeps rows without a
    // code from matching a 0 in the list.
    for (const Traducao &t : traducoes)
        if ((t.codigo != 0 && codigos.contains(t.codigo)) || M.contains(QLatin1String(t.trecho), Qt::CaseInsensitive))
            return QString::fromUtf8(t.texto);
    // The empty text is the sign for "no translation", and the callers here then keep the original
    // message.
    return QString();
}

// Takes the most detailed form the error offers: server and access-library errors bring their
// status codes along, any other Error only its message, and the remaining exceptions only what().
QString TraducaoMensagemMotor(const std::exception &E)
{
    if (const auto *servidor = dynamic_cast<const ServerError *>(&E))
        return TraducaoMensagemMotor(servidor->message(), servidor->statusCodes());
    if (const auto *banco = dynamic_cast<const DatabaseError *>(&E))
        return TraducaoMensagemMotor(banco->message(), banco->statusCodes());
    if (const auto *erro = dynamic_cast<const Error *>(&E))
        return TraducaoMensagemMotor(erro->message());
    return TraducaoMensagemMotor(QString::fromUtf8(E.what()));
}

// The translation for use within a line of text, with the original in parentheses. For example,
// "Integer overflow.\nDetail" becomes the Portuguese sentence followed by " (Integer overflow.
// Detail)".
QString TextoComTraducaoMotor(const std::exception &E)
{
    const auto *erro = dynamic_cast<const Error *>(&E);
    const QString original = erro ? erro->message() : QString::fromUtf8(E.what());
    const QString traducao = TraducaoMensagemMotor(E);
    // Without a translation the original goes back untouched, line breaks included.
    if (traducao.isEmpty())
        return original;
    // simplified() turns line breaks and repeated blanks into single spaces, so the parenthesis
    // stays on one line.
    return traducao + QStringLiteral(" (") + original.simplified() + QLatin1Char(')');
}

// The text the handler would show, without showing it: no box opens and no reconnection runs. The
// result is empty for the errors the handler keeps silent about.
QString TextoErroAplicacao(const std::exception &E)
{
    const std::optional<Resposta> resposta = decide(E);
    return resposta ? resposta->texto : QString();
}

// Pairs one status code with one fixed text. Where M is appended, the engine's own message carries
// the detail; the other texts leave it out. The answer nullopt, which decide turns into silence,
// is different from an empty text.
std::optional<QString> TfrmAppException::textoErroServidor(long codigo, const QString &M)
{
    switch (codigo) {
    case 335544321: return QStringLiteral("Expressão numérica inválida ou string truncada. Contate Suporte");
    case 335544324: return QStringLiteral("Endereço inválido para o Banco de dados. Conexão não está Ativa") + M;
    case 335544346: return QStringLiteral("Tabelas de Sistema Corrompidas");
    case 335544363: return QStringLiteral("Operação inválida. Transação inválida ou Nula. Reinicie o Computador ");
    case 335544375:
        return QStringLiteral("O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server não foi "
                              "instalado\r(*) O Interbase Server foi desinstalado do Servidor\r(*) O Serviço do Interbase "
                              "Server não está sendo ativado na inicalização do Windows\rdigite CTRL+ALT+DEL Verifique se o "
                              "serviço INTERBASE SERVER está ativo");
    case 335544402:
    case 335544415: return QStringLiteral("Internal ERROR. ") + M;
    case 335544404: {
        const ContextoDiagnostico &ctx = ContextoDiagnostico::atual();
        // Without the hook both the name and the e-mail are empty and the message appears with
        // nothing after its labels.
        const ContatoSuporte suporte = ctx.contatoSuporte ? ctx.contatoSuporte() : ContatoSuporte();
        return QStringLiteral("Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate ")
               + suporte.nome + QStringLiteral("\rou email ") + suporte.email;
    }
    case 335544451:
        return QStringLiteral("A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo "
                              "atualizado por outro Usuário");
    case 335544466:
        return QStringLiteral("Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não "
                              "foram excluídos");
    case 335544472:
        return QStringLiteral("Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador") + M;
    case 335544517: return QStringLiteral("Exceção encontrata no banco de dados. ") + M;
    case 335544531: return QStringLiteral("Voce não pode entrar com um Registro NULO.");
    case 335544665: return QStringLiteral("Chave Primária já existente. Regitro não pode ser duplicado");
    case 335544676: return QStringLiteral("Falta de Memória no Servidor Interbase");
    case 335544706: return QStringLiteral("O Nome do Servidor não foi Encontrado ") + M;
    case 335544721: return QStringLiteral("O servidor de rede selecionado no SetupServer não foi encontrado ") + M;
    case 335544722: return QStringLiteral("Erro na Conexão de Rede Local ") + M;
    case 335544726: return QStringLiteral("Erro Lendo dados da Conexão. Contate o Administrador da Rede");
    case 335544741:
        return QStringLiteral("Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na "
                              "\rlocalidade selecionada ou tente mais tarde.");
    case 335544751:
        return QStringLiteral("O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido");
    case 335544753: return QStringLiteral("Usuário Já Existente no Interbase");
    case 335544754: return QStringLiteral("Erro Adicionando Usuário");
    case 335544755: return QStringLiteral("Erro Modificando dados do Usuário");
    case 335544756: return QStringLiteral("Erro deletando Usuário do Servidor Interbase");
    // A code added to the table above starts to produce a box; until then it ends here.
    default: return std::nullopt;
    }
}

// For callers that already hold a server error: the same decision and the same box as through
// AppException.
void TfrmAppException::TrataErroInterBase(const ServerError &E)
{
    if (const std::optional<Resposta> resposta = decide(E))
        executa(*resposta);
}

// Hides the credentials wherever they occur in the text, not only after their labels. With user
// "usr1" and password "pw1", "User_Name=usr1\nPassword=pw1" keeps its labels and shows eleven
// asterisks for each value.
QString TfrmAppException::mascaraCredenciais(QString parametros, const CredenciaisBanco &credenciais)
{
    // The length is fixed, so the mask does not show how long the hidden value is.
    const QString mascara(11, QLatin1Char('*'));
    // An empty search text would match between all characters, and the mask would be inserted
    // throughout the list; so an empty user name or password is skipped. The comparison is
    // case-sensitive.
    if (!credenciais.usuario.isEmpty())
        parametros.replace(credenciais.usuario, mascara, Qt::CaseSensitive);
    if (!credenciais.senha.isEmpty())
        parametros.replace(credenciais.senha, mascara, Qt::CaseSensitive);
    return parametros;
}

bool TfrmAppException::processoSobDepurador()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Where this file cannot be opened, the answer is no, and decide then keeps fatal errors
    // without a box.
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!status.atEnd()) {
        const QByteArray linha = status.readLine();
        if (linha.startsWith("TracerPid:"))
            return linha.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
}
