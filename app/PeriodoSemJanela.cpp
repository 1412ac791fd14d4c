/*
 * Builds a command's period from a reference code, from explicit dates or from both. The calls
 * have an order: `le` (or its steps) reads the options, `resolve` puts the reference period into
 * the entity's year and checks the dates, and only then does `periodo` give the final dates.
 * Refusals come back as message text, and empty means fine.
 */
#include "PeriodoSemJanela.h"

#include "platform/cli/optionparser.h"
#include "platform/errors.h"

namespace {
QString leData(const QString &texto, QDate &data)
{
    data = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        return QStringLiteral("Data inválida: \"%1\" (use DD/MM/AAAA)").arg(texto);
    return QString();
}
} // namespace

QCommandLineOption PeriodoSemJanela::opcaoPeriodo(const QString &descricao)
{
    return {QStringLiteral("periodo"), descricao, QStringLiteral("{T1|T2|T3|T4|Q1|Q2|Q3}")};
}

QCommandLineOption PeriodoSemJanela::opcaoInicio()
{
    return {QStringLiteral("inicio"), QStringLiteral("Data inicial do período."), QStringLiteral("DD/MM/AAAA")};
}

QCommandLineOption PeriodoSemJanela::opcaoFim()
{
    return {QStringLiteral("fim"), QStringLiteral("Data final do período."), QStringLiteral("DD/MM/AAAA")};
}

QList<QCommandLineOption> PeriodoSemJanela::opcoes()
{
    return {opcaoPeriodo(), opcaoInicio(), opcaoFim()};
}

// An absent option leaves its date null, which later means "not given" to `faltaPeriodo` and
// `periodo`.
QString PeriodoSemJanela::leDatas(const OptionParser &opcoes)
{
    if (opcoes.isSet(QStringLiteral("inicio"))) {
        m_inicioTexto = opcoes.value(QStringLiteral("inicio"));
        if (const QString e = leData(m_inicioTexto, m_inicio); !e.isEmpty())
            return e;
    }
    if (opcoes.isSet(QStringLiteral("fim"))) {
        m_fimTexto = opcoes.value(QStringLiteral("fim"));
        if (const QString e = leData(m_fimTexto, m_fim); !e.isEmpty())
            return e;
    }
    return QString();
}

QString PeriodoSemJanela::leReferencia(const OptionParser &opcoes)
{
    if (!opcoes.isSet(QStringLiteral("periodo")))
        return QString();
    try {
        // A bad code arrives as an Error and is turned into message text, so callers handle it
        // like the other refusals.
        m_referencia = Periodo::leCodigo(opcoes.value(QStringLiteral("periodo")));
    } catch (const Error &e) {
        return e.message();
    }
    return QString();
}

QString PeriodoSemJanela::faltaPeriodo() const
{
    // A reference period is enough by itself; without one both dates are needed. So --inicio alone
    // is refused, while --periodo T1 with --inicio is accepted.
    if (!m_referencia && (!m_inicio.isValid() || !m_fim.isValid()))
        return QStringLiteral("Informe o período (--periodo) ou as datas inicial e final (--inicio e --fim)");
    return QString();
}

QString PeriodoSemJanela::le(const OptionParser &opcoes)
{
    if (const QString e = leDatas(opcoes); !e.isEmpty())
        return e;
    if (const QString e = leReferencia(opcoes); !e.isEmpty())
        return e;
    if (const QString e = faltaPeriodo(); !e.isEmpty())
        return e;
    return confereOrdem();
}

QString PeriodoSemJanela::confereOrdem() const
{
    // Year 0 is passed because the exercise is not known yet; `resolve` repeats the check with the
    // real year.
    return Periodo::confereDatas(m_inicio, m_fim, 0).motivo;
}

QString PeriodoSemJanela::resolve(const Entidade &entidade)
{
    if (m_referencia) {
        if (entidade.ano() == 0)
            return QStringLiteral("O exercício da entidade (CADCLI.MEXER = \"%1\") não é um ano.").arg(entidade.exercicio);
        m_referencia = m_referencia->noAno(entidade.ano());
    }
    // Taken after the year is stored, since `periodo` reads `m_referencia`.
    const Periodo p = periodo();
    return Periodo::confereDatas(p.inicio(), p.fim(), entidade.ano()).motivo;
}

Periodo PeriodoSemJanela::periodo() const
{
    // Given dates win over those of the reference: T2 in 2024 with --fim 15/05/2024 runs from
    // 01/04 to 15/05.
    if (m_referencia)
        return m_referencia->comDatas(m_inicio, m_fim);
    return Periodo::porDatas(m_inicio, m_fim);
}
