#include "comandodemo.h"
#include "geradordemo.h"

#include "platform/errors.h"

#include <QTextStream>

namespace {

std::function<QString(const QString &)> &cifraSenha()
{
    static std::function<QString(const QString &)> cifra;
    return cifra;
}

std::function<QPair<QString, QByteArray>(const QString &, const QList<AssinanteDemo> &)> &documentoAssinatura()
{
    static std::function<QPair<QString, QByteArray>(const QString &, const QList<AssinanteDemo> &)> documento;
    return documento;
}

const char *const kUso = "Uso: velsaro demo --pasta DIR [--ano AAAA] [--lancamentos N] [--semente S]\n"
                         "  --pasta DIR        pasta da instalação de demonstração (Tavu.ini e ARQ<ano>)\n"
                         "  --ano AAAA         exercício (padrão 2024)\n"
                         "  --lancamentos N    lançamentos do diário AUDESP (padrão 50000)\n"
                         "  --semente S        semente dos sorteios (padrão 1); a mesma semente dá o mesmo banco\n";

struct ErroOpcao {
    QString mensagem;
};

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

OpcoesDemo leOpcoes(const QStringList &args)
{
    OpcoesDemo opcoes;
    bool temPasta = false;
    for (int i = 0; i < args.size(); ++i) {
        QString opcao = args.at(i);
        QString valor;
        const int igual = opcao.indexOf(QLatin1Char('='));
        if (opcao.startsWith(QLatin1String("--")) && igual > 0) {
            valor = opcao.mid(igual + 1);
            opcao = opcao.left(igual);
        } else if (opcao.startsWith(QLatin1String("--"))) {
            if (i + 1 >= args.size())
                throw ErroOpcao{QStringLiteral("Falta o valor de %1.").arg(opcao)};
            valor = args.at(++i);
        } else {
            throw ErroOpcao{QStringLiteral("Argumento inesperado: \"%1\".").arg(opcao)};
        }
        if (opcao == QLatin1String("--pasta")) {
            if (valor.trimmed().isEmpty())
                throw ErroOpcao{QStringLiteral("A pasta não pode ser vazia.")};
            opcoes.pasta = valor;
            temPasta = true;
        } else if (opcao == QLatin1String("--ano")) {
            opcoes.ano = int(numero(opcao, valor, 2000, 2099));
        } else if (opcao == QLatin1String("--lancamentos")) {
            opcoes.lancamentos = numero(opcao, valor, GeradorDemo::kMinimoLancamentos, GeradorDemo::kMaximoLancamentos);
        } else if (opcao == QLatin1String("--semente")) {
            bool ok = false;
            opcoes.semente = valor.toULongLong(&ok);
            if (!ok)
                throw ErroOpcao{QStringLiteral("Valor inválido para --semente: \"%1\".").arg(valor)};
        } else {
            throw ErroOpcao{QStringLiteral("Opção desconhecida: %1.").arg(opcao)};
        }
    }
    if (!temPasta)
        throw ErroOpcao{QStringLiteral("Informe a pasta da demonstração com --pasta DIR.")};
    return opcoes;
}

} // namespace

void defineCifraSenhaDemo(std::function<QString(const QString &)> cifra)
{
    cifraSenha() = std::move(cifra);
}

void defineDocumentoAssinaturaDemo(std::function<QPair<QString, QByteArray>(const QString &, const QList<AssinanteDemo> &)> documento)
{
    documentoAssinatura() = std::move(documento);
}

int comandoDemo(const QStringList &args)
{
    QTextStream erro(stderr);
    OpcoesDemo opcoes;
    try {
        opcoes = leOpcoes(args);
    } catch (const ErroOpcao &e) {
        erro << e.mensagem << "\n" << kUso;
        return 1;
    }
    opcoes.cifraSenha = cifraSenha();
    opcoes.documentoAssinatura = documentoAssinatura();
    if (opcoes.lancamentos >= 200000) {
        opcoes.progresso = [&erro](qint64 feitos, qint64 total) {
            erro << QStringLiteral("Lançamentos gravados: %1 de %2 (%3%)\n")
                        .arg(feitos)
                        .arg(total)
                        .arg(feitos * 100 / total);
            erro.flush();
        };
    }
    try {
        const ResultadoDemo r = GeradorDemo(opcoes).gera();
        QTextStream saida(stdout);
        saida << QStringLiteral("Demonstração criada.\n  Configuração: %1\n  Banco de dados: %2\n"
                                "  %3 lançamentos no diário, %4 empenhos.\n"
                                "  Usuários: 1 (ADMINISTRADOR, publica no Portal da Transparência) e 2 (CONSULTA, não publica).\n")
                     .arg(r.arquivoIni, r.arquivoBanco)
                     .arg(r.lancamentos)
                     .arg(r.empenhos);
        return 0;
    } catch (const Error &e) {
        erro << QStringLiteral("Não foi possível criar a demonstração: %1\n").arg(e.message());
        return 1;
    } catch (const std::exception &e) {
        erro << QStringLiteral("Não foi possível criar a demonstração: %1\n").arg(QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
