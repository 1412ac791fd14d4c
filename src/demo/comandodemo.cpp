/*
 * Runs the "velsaro demo" command from its words to its exit status. The words are parsed and
 * checked into an OpcoesDemo, which is then completed with callbacks for the cipher, the
 * configuration file, the signature document and the progress display. Only then does GeradorDemo
 * do the work, so a bad option is reported before anything is generated. Results go to stdout and
 * errors to stderr.
 */
#include "demo/comandodemo.h"
#include "demo/geradordemo.h"

#include "data/ArquivoIni.h"
#include "data/CifraTexto.h"
#include "platform/cli/optionparser.h"
#include "platform/cli/progressreporter.h"
#include "platform/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Kept apart from the errors of the generation because the answer differs: a wrong option also
// prints the help text, a failed generation only its message.
struct ErroOpcao {
    QString mensagem;
};

// Both limits are accepted. With 2000 and 2099, "2099" passes, while "2100", "20x4" and an empty
// text all throw the same message, which names the option and its range.
qint64 numero(const QString &opcao, const QString &valor, qint64 minimo, qint64 maximo)
{
    bool ok = false;
    const qint64 n = valor.toLongLong(&ok);
    if (!ok || n < minimo || n > maximo)
        throw ErroOpcao{QStringLiteral("Valor inválido para %1: \"%2\" (use um número de %3 a %4).")
                            .arg(opcao, valor)
                            .arg(minimo)
                            .arg(maximo)};
    return n;
}

QList<QCommandLineOption> opcoesDemo()
{
    return {
        {QStringLiteral("pasta"), QStringLiteral("Pasta da instalação de demonstração (Tavu.ini e ARQ<ano>)."), QStringLiteral("DIR")},
        {QStringLiteral("ano"), QStringLiteral("Exercício (padrão 2024)."), QStringLiteral("AAAA")},
        {QStringLiteral("lancamentos"), QStringLiteral("Lançamentos do diário AUDESP (padrão 50000)."), QStringLiteral("N")},
        {QStringLiteral("semente"), QStringLiteral("Semente dos sorteios (padrão 1); a mesma semente dá o mesmo banco."), QStringLiteral("S")},
    };
}

// Only --pasta is required. An option that is not given leaves the default of OpcoesDemo
// untouched, so the defaults quoted in the help texts above must agree with that struct.
OpcoesDemo leOpcoes(const OptionParser &linha)
{
    OpcoesDemo opcoes;
    if (!linha.isSet(QStringLiteral("pasta")))
        throw ErroOpcao{QStringLiteral("Informe a pasta da demonstração com --pasta DIR.")};
    opcoes.pasta = linha.value(QStringLiteral("pasta"));
    // Trimming serves the test alone: a folder of blanks is refused, but any other value is kept
    // exactly as typed.
    if (opcoes.pasta.trimmed().isEmpty())
        throw ErroOpcao{QStringLiteral("A pasta não pode ser vazia.")};
    if (linha.isSet(QStringLiteral("ano")))
        opcoes.ano = int(numero(QStringLiteral("--ano"), linha.value(QStringLiteral("ano")), 2000, 2099));
    if (linha.isSet(QStringLiteral("lancamentos")))
        opcoes.lancamentos = numero(QStringLiteral("--lancamentos"), linha.value(QStringLiteral("lancamentos")), GeradorDemo::kMinimoLancamentos,
                                    GeradorDemo::kMaximoLancamentos);
    if (linha.isSet(QStringLiteral("semente"))) {
        const QString valor = linha.value(QStringLiteral("semente"));
        bool ok = false;
        // Read apart from numero() because the seed is an unsigned 64-bit value with no narrower
        // range to enforce.
        opcoes.semente = valor.toULongLong(&ok);
        if (!ok)
            throw ErroOpcao{QStringLiteral("Valor inválido para --semente: \"%1\".").arg(valor)};
    }
    return opcoes;
}

} // namespace

int comandoDemo(const QStringList &args, const ProgramaDemo &programa)
{
    QTextStream erro(stderr);
    OptionParser linha(QStringLiteral("velsaro demo"), QStringLiteral("Cria a instalação de demonstração: o Tavu.ini e o banco de um exercício."),
                       opcoesDemo());
    linha.setExitStatuses(OptionParser::standardExitStatuses());
    // A value here means the parser has already settled the run, so its status is returned and
    // nothing is created.
    if (const std::optional<int> saida = linha.parseOrExitStatus(args))
        return *saida;
    OpcoesDemo opcoes;
    try {
        opcoes = leOpcoes(linha);
    } catch (const ErroOpcao &e) {
        erro << e.mensagem << "\n\n" << linha.helpText();
        return 1;
    }
    // The key is copied into the lambda, which therefore does not depend on the lifetime of
    // programa. Without a key cifraSenha stays unset and the texts are stored as they are.
    if (!programa.chaveCifra.isEmpty())
        opcoes.cifraSenha = [chave = programa.chaveCifra](const QString &texto) { return CifraTexto::Cifra(texto, chave); };
    // An absent key reads as an empty string, so the generator cannot tell it from a key that is
    // present but empty.
    opcoes.leConfiguracao = [](const QString &arquivo, const QString &secao, const QString &chave) {
        return ArquivoIni(arquivo).ReadString(secao, chave, QString());
    };
    opcoes.gravaConfiguracao = [](const QString &arquivo, const QString &secao, const QString &chave, const QString &valor) {
        ArquivoIni(arquivo).WriteString(secao, chave, valor);
    };
    opcoes.documentoAssinatura = programa.documentoAssinatura;
    // A large journal takes a while: how far the rows and then the indexes got.
    ProgressReporter lancamentos(QStringLiteral("Lançamentos gravados"));
    // The callbacks below hold both reporters by reference, so they are declared outside the try
    // block and outlive the call to gera().
    ProgressReporter indices(QStringLiteral("Índices do Diário recriados"));
    // Shorter runs get no callbacks: 199999 entries show no progress, 200000 do.
    if (opcoes.lancamentos >= 200000) {
        opcoes.progresso = [&lancamentos](qint64 feitos, qint64 total) { lancamentos.report(feitos, total); };
        opcoes.progressoIndices = [&lancamentos, &indices](qint64 feitos, qint64 total) {
            // Closes the first display before the second starts. It runs on every index report and
            // once more after gera(), so finish() has to tolerate repeated calls.
            lancamentos.finish();
            indices.report(feitos, total);
        };
    }
    try {
        const ResultadoDemo r = GeradorDemo(opcoes).gera();
        lancamentos.finish();
        indices.finish();
        QTextStream saida(stdout);
        saida << QStringLiteral("Demonstração criada.\n  Configuração: %1\n  Banco de dados: %2\n"
                                "  %3 lançamentos no diário, %4 empenhos.\n"
                                "  Usuários: 1 (ADMINISTRADOR, publica no Portal da Transparência) e 2 (CONSULTA, não publica).\n")
                     .arg(r.arquivoIni, r.arquivoBanco)
                     .arg(r.lancamentos)
                     .arg(r.empenhos);
        for (const QString &anterior : r.bancosAnteriores)
            saida << QStringLiteral("  Exercício anterior: %1\n").arg(anterior);
        for (const QString &aviso : r.avisos)
            saida << QStringLiteral("  Atenção: ") << aviso << "\n";
        return 0;
    } catch (const Error &e) {
        erro << QStringLiteral("Não foi possível criar a demonstração: %1\n").arg(e.message());
        return 1;
    } catch (const std::exception &e) {
        erro << QStringLiteral("Não foi possível criar a demonstração: %1\n").arg(QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
