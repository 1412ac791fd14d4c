#include "comandos.h"

#include "ComandoGerar.h"
#include "ComandoLayout.h"
#include "demo/comandodemo.h"
#include "diagnostics/aplicacaovelsaro.h"
#include "shell/Configuracao.h"
#include "shell/Inicializacao.h"
#include "shell/LigacaoDiagnostico.h"
#include "shell/Tdm.h"

#include <QDir>
#include <QFile>

#include <unistd.h>
#include <QTextStream>

namespace {
struct OpcoesGlobais {
    ContextoUsuario contexto;
    QString pasta;
    QString comando;
    QStringList resto;
    QString erro;
};

const char *const kUso =
    "Uso: velsaro [--pasta DIR] [--usuario-codigo C] [--usuario-nome N] [--usuario-login L] [--base N] [comando]\n"
    "Comandos:\n"
    "  demo  --pasta DIR [--ano AAAA] [--lancamentos N] [--semente S]\n"
    "  gerar --quadro {1|2|3|5} --inicio DD/MM/AAAA --fim DD/MM/AAAA [--unidade {1|1000}] [--csv PASTA] [--pdf ARQUIVO]\n"
    "  layout {exportar|importar} --quadro {1|2|3|5} ARQUIVO\n"
    "  layout original --quadro {1|2|3|5}\n";

OpcoesGlobais leOpcoes(const QStringList &args)
{
    OpcoesGlobais o;
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args.at(i);
        auto valor = [&](QString &destino) {
            if (i + 1 >= args.size()) {
                o.erro = QStringLiteral("Falta o valor da opção %1").arg(a);
                return;
            }
            destino = args.at(++i);
        };
        if (a == QLatin1String("--pasta"))
            valor(o.pasta);
        else if (a == QLatin1String("--usuario-codigo"))
            valor(o.contexto.codigo);
        else if (a == QLatin1String("--usuario-nome"))
            valor(o.contexto.nome);
        else if (a == QLatin1String("--usuario-login"))
            valor(o.contexto.login);
        else if (a == QLatin1String("--base"))
            valor(o.contexto.base);
        else if (a == QLatin1String("-h") || a == QLatin1String("--help") || a == QLatin1String("--ajuda"))
            o.comando = QStringLiteral("ajuda");
        else if (a.startsWith(QLatin1String("--")))
            o.erro = QStringLiteral("Opção desconhecida: %1").arg(a);
        else {
            o.comando = a;
            o.resto = args.mid(i + 1);
            break;
        }
        if (!o.erro.isEmpty())
            break;
    }
    return o;
}
} // namespace

int executaPrograma(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const OpcoesGlobais opcoes = leOpcoes(args);
    const bool semJanela = !opcoes.comando.isEmpty();
    // The headless commands draw their reports off screen.
    if (semJanela && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a desktop session there is no runtime folder; Qt would complain on every run.
    if (semJanela && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString pasta = QDir::tempPath() + QStringLiteral("/runtime-velsaro-") + QString::number(getuid());
        if (QDir().mkpath(pasta)) {
            QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", pasta.toLocal8Bit());
        }
    }

    AplicacaoVelsaro app(argc, argv);
    LigaDiagnosticos();
    QTextStream err(stderr);
    if (!opcoes.erro.isEmpty()) {
        err << opcoes.erro << "\n" << kUso;
        return 1;
    }
    if (!opcoes.pasta.isEmpty()) {
        if (!QDir(opcoes.pasta).exists()) {
            err << QStringLiteral("A pasta informada não existe: %1\n").arg(opcoes.pasta);
            return 1;
        }
        DefinePastaExecutavel(opcoes.pasta);
    }
    if (opcoes.comando == QLatin1String("ajuda")) {
        QTextStream(stdout) << kUso;
        return 0;
    }
    if (opcoes.comando == QLatin1String("demo"))
        return comandoDemo(opcoes.resto);
    if (opcoes.comando == QLatin1String("gerar"))
        return comandoGerar(opcoes.resto);
    if (opcoes.comando == QLatin1String("layout"))
        return comandoLayout(opcoes.resto);
    if (!opcoes.comando.isEmpty()) {
        err << QStringLiteral("Comando desconhecido: %1\n").arg(opcoes.comando) << kUso;
        return 1;
    }
    return IniciaPrograma(app, opcoes.contexto);
}
