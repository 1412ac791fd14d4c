#include "ComandoConfere.h"

#include "EntidadeSemJanela.h"
#include "PeriodoSemJanela.h"
#include "TextoErroSemJanela.h"
#include "data/TFDConnection.h"
#include "platform/cli/optionparser.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "reports/ConferenciaDiario.h"
#include "shell/Configuracao.h"
#include "shell/TCadCli.h"
#include "shell/Tdm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
QList<QCommandLineOption> opcoesConfere()
{
    QList<QCommandLineOption> o = {
        {QStringLiteral("csv"), QStringLiteral("Arquivo onde gravar a tabela dos motivos em CSV."), QStringLiteral("ARQUIVO")},
        {QStringLiteral("detalhes"),
         QStringLiteral("Lista também os lançamentos de cada motivo (na saída padrão, ou, com --csv, num arquivo ao lado: NOME_lancamentos.csv).")},
    };
    o += PeriodoSemJanela::opcoes();
    return o;
}

QString arquivoDetalhes(const QString &csv)
{
    const QFileInfo info(csv);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_lancamentos.csv"));
}

int executa(PeriodoSemJanela &periodo, const QString &arquivoCsv, bool detalhes, const ContextoUsuario &contexto, const Instalacao &instalacao)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    OutputFiles saidas;
    const QString csv = arquivoCsv.isEmpty() ? QString() : saidas.add(arquivoCsv);
    const QString csvDetalhes = arquivoCsv.isEmpty() || !detalhes ? QString() : saidas.add(arquivoDetalhes(arquivoCsv));

    TFDConnection conexao(AcessoSuite(instalacao.banco));
    // A reference period's dates come from the entity's exercise, and every date must lie
    // in it.
    {
        const Entidade entidade = AbreEntidade(conexao, contexto)->entidade();
        if (const QString erro = periodo.resolve(entidade); !erro.isEmpty()) {
            err << erro << "\n";
            return 1;
        }
    }
    // One read of the journal; the postings are kept only when they are asked for.
    const ConferenciaDiario::Resultado r = ConferenciaDiario::Confere(&conexao, periodo.periodo().fim(), detalhes);
    const QByteArray tabela = ConferenciaDiario::Csv(r);
    const QByteArray lancamentos = detalhes ? ConferenciaDiario::CsvLancamentos(r) : QByteArray();
    conexao.close();
    if (!csv.isEmpty())
        writeTemporary(csv, tabela);
    if (!csvDetalhes.isEmpty())
        writeTemporary(csvDetalhes, lancamentos);
    saidas.commit();
    if (csv.isEmpty()) {
        out << QString::fromUtf8(tabela);
        if (detalhes)
            out << "\n" << QString::fromUtf8(lancamentos);
    }
    return 0;
}
} // namespace

int comandoConfere(const QStringList &args, const ContextoUsuario &contexto, const Instalacao &instalacao)
{
    QTextStream err(stderr);
    OptionParser opcoes(QStringLiteral("velsaro confere"),
                        QStringLiteral("Conferência do Diário AUDESP: os lançamentos que os quadros deixam de fora ou não sabem nomear, por motivo."),
                        opcoesConfere());
    if (const std::optional<int> saida = opcoes.parseOrExitStatus(args))
        return *saida;
    PeriodoSemJanela periodo;
    if (const QString erro = periodo.le(opcoes); !erro.isEmpty()) {
        err << erro << "\n";
        return 1;
    }
    try {
        return executa(periodo, opcoes.value(QStringLiteral("csv")), opcoes.isSet(QStringLiteral("detalhes")), contexto, instalacao);
    } catch (...) {
        err << TextoErroSemJanela(std::current_exception()) << "\n";
        return 1;
    }
}
