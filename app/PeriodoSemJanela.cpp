#include "PeriodoSemJanela.h"

#include "EntidadeSemJanela.h"
#include "platform/cli/optionparser.h"
#include "shell/TCadCli.h"
#include "shell/UQuadroGeral.h"

namespace {
QString leData(const QString &texto, QDate &data)
{
    data = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        return QStringLiteral("Data inválida: \"%1\" (use DD/MM/AAAA)").arg(texto);
    return QString();
}
} // namespace

QList<QCommandLineOption> PeriodoSemJanela::opcoes()
{
    return {
        {QStringLiteral("periodo"), QStringLiteral("Trimestre (T1 a T4) ou quadrimestre (Q1 a Q3) do exercício."),
         QStringLiteral("{T1|T2|T3|T4|Q1|Q2|Q3}")},
        {QStringLiteral("inicio"), QStringLiteral("Data inicial do período."), QStringLiteral("DD/MM/AAAA")},
        {QStringLiteral("fim"), QStringLiteral("Data final do período."), QStringLiteral("DD/MM/AAAA")},
    };
}

QString PeriodoSemJanela::le(const OptionParser &opcoes)
{
    if (opcoes.isSet(QStringLiteral("inicio"))) {
        inicioTexto = opcoes.value(QStringLiteral("inicio"));
        if (const QString e = leData(inicioTexto, inicio); !e.isEmpty())
            return e;
    }
    if (opcoes.isSet(QStringLiteral("fim"))) {
        fimTexto = opcoes.value(QStringLiteral("fim"));
        if (const QString e = leData(fimTexto, fim); !e.isEmpty())
            return e;
    }
    if (opcoes.isSet(QStringLiteral("periodo"))) {
        const QString v = opcoes.value(QStringLiteral("periodo"));
        const QString t = v.trimmed().toUpper();
        const int n = t.mid(1).toInt();
        if (t.size() != 2 || !((t.at(0) == QLatin1Char('T') && n >= 1 && n <= 4) || (t.at(0) == QLatin1Char('Q') && n >= 1 && n <= 3)))
            return QStringLiteral("Período inválido: \"%1\" (use T1, T2, T3, T4, Q1, Q2 ou Q3)").arg(v);
        tipoPeriodo = t.at(0) == QLatin1Char('T') ? 0 : 1;
        numeroPeriodo = n;
    }
    if (tipoPeriodo < 0 && (!inicio.isValid() || !fim.isValid()))
        return QStringLiteral("Informe o período (--periodo) ou as datas inicial e final (--inicio e --fim)");
    if (inicio.isValid() && fim.isValid() && inicio > fim)
        return QStringLiteral("A data inicial (%1) é posterior à final (%2)").arg(inicioTexto, fimTexto);
    return QString();
}

QString PeriodoSemJanela::resolve(TFDConnection &conexao, const ContextoUsuario &contexto)
{
    if (tipoPeriodo < 0)
        return QString();
    const std::unique_ptr<TCadCli> entidade = AbreEntidade(conexao, contexto);
    const QString exercicio = entidade->Exercicio();
    bool ok = false;
    const int ano = exercicio.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("O exercício da entidade (CADCLI.MEXER = \"%1\") não é um ano.").arg(exercicio);
    const QPair<QString, QString> datas = TFrmQuadroGeral::DatasDoPeriodo(tipoPeriodo, numeroPeriodo, ano);
    if (!inicio.isValid()) {
        inicioTexto = datas.first;
        leData(datas.first, inicio);
    }
    if (!fim.isValid()) {
        fimTexto = datas.second;
        leData(datas.second, fim);
    }
    return QString();
}
