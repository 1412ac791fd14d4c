#include "ModuloQuadroBase.h"

#include "GeracaoQuadro.h"
#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "diagnostics/caixamensagem.h"
#include "quadros/ProgressoGeracao.h"

ModuloQuadroBase::ModuloQuadroBase(QObject *AOwner, const QString &strConn)
    : ModuloQuadro(AOwner), Conn(new TFDConnection(this)), qrx(std::make_unique<TFDQuery>(Conn))
{
    GeracaoQuadro::ConfiguraConexao(*Conn, strConn);
}

ModuloQuadroBase::~ModuloQuadroBase()
{
    DataModuleDestroy();
}

void ModuloQuadroBase::DataModuleDestroy()
{
    qrx.reset();
    if (Conn)
        Conn->close();
}

bool ModuloQuadroBase::GeraDados(const QDate &dataFimDate)
{
    if (verificaDiario() && !GeracaoQuadro::DiarioAlcancaPeriodo(*qrx, dataFimDate))
        return false;
    if (atualizaCodigosReceita())
        GeracaoQuadro::AtualizaCodigosReceita(*qrx);
    for (const auto &ds : dataSets())
        if (ds.second->active())
            ds.second->emptyDataSet();
    executaGerador(GeracaoQuadro::DataFinalSql(dataFimDate), GeracaoQuadro::Divisor(grUnidIndex));
    ProgressoGeracao::conclui();
    return true;
}

bool ModuloQuadroBase::Imprime(const QString &dataIniText, const QString &dataFimText, const QDate &dataIniDate, const QDate &dataFimDate,
                               bool imprimir, const QString &MesRef, int PeriodoSelc)
{
    Q_UNUSED(dataIniDate);
    Q_UNUSED(MesRef);
    Q_UNUSED(PeriodoSelc);
    if (!GeraDados(dataFimDate)) {
        // Every quadro that checks the journal says why nothing is printed.
        CaixaMensagem::mostra(nullptr, GeracaoQuadro::MensagemPeriodoAlemDoDiario(), QStringLiteral("Atenção"), CaixaMensagem::Icone::Informacao);
        return false;
    }
    ppPeriodo = QStringLiteral("Período: ") + dataIniText + QStringLiteral("  até  ") + dataFimText;
    if (imprimir)
        mostraRelatorio();
    return true;
}

void ModuloQuadroBase::exportaPdf(const QString &dataIniText, const QString &dataFimText, const QString &arquivo)
{
    ppPeriodo = QStringLiteral("Período: ") + dataIniText + QStringLiteral("  até  ") + dataFimText;
    Q_UNUSED(arquivo);
}
