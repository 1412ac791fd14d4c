/*
 * Keeps lists of named queries and datasets that setConexao and _Salvar work through, so a
 * component has to be registered before either can reach it. Construction registers the five
 * scratch queries, creates the log and then hands the connection to both. User context is asked
 * from the FOrigem callbacks at each call and is empty where a callback is missing. Saving loads
 * change packets into registered datasets, applies them in one transaction and closes the datasets
 * afterwards.
 */
#include "data/uDm_Base.h"
#include "platform/db/transaction.h"

#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"
#include "platform/dataset/changepacket.h"
#include "platform/dataset/provider.h"
#include "platform/db/connection.h"
#include "platform/errors.h"

#include <QLocale>

TdmBase::TdmBase(OrigemTdmBase origem, QObject *parent)
    : QObject(parent),
      sqlAux(std::make_unique<TFDQuery>()),
      sqlValida(std::make_unique<TFDQuery>()),
      sqlBusca(std::make_unique<TFDQuery>()),
      sqlAtualiza(std::make_unique<TFDQuery>()),
      sqlPGE(std::make_unique<TFDQuery>()),
      FOrigem(std::move(origem))
{
    registraQuery(QStringLiteral("sqlAux"), sqlAux.get());
    registraQuery(QStringLiteral("sqlValida"), sqlValida.get());
    registraQuery(QStringLiteral("sqlBusca"), sqlBusca.get());
    registraQuery(QStringLiteral("sqlAtualiza"), sqlAtualiza.get());
    registraQuery(QStringLiteral("sqlPGE"), sqlPGE.get());
    // Comes after the registrations, since setConexao reaches only the queries already in
    // FQueries.
    DataModuleCreate();
}

TdmBase::~TdmBase()
{
    F_Log.reset();
}

void TdmBase::DataModuleCreate()
{
    // The log is created before setConexao runs, because that is where it receives its connection.
    if (FOrigem.criaLog)
        F_Log = FOrigem.criaLog();
    if (FOrigem.conexao)
        setConexao(FOrigem.conexao);
}

void TdmBase::registraQuery(const QString &nome, TFDQuery *query)
{
    FQueries.append({nome, query});
    // A query registered later gets the current connection here, but the logo text is substituted
    // only in setConexao.
    if (FConexao)
        query->setConnection(FConexao);
}

void TdmBase::registraDataSet(const QString &nome, TClientDataSet *dataSet, DataSetProvider *provider)
{
    dataSet->setObjectName(nome);
    // Only the pointers are stored; dataset and provider stay owned by the caller and must outlive
    // their use here.
    FDataSets.append({nome, dataSet, provider});
}

void TdmBase::setConexao(DbConnection *Value)
{
    FConexao = Value;
    if (F_Log)
        F_Log->setConexaoProjeto(Value);
    const QString sqlLogo = FOrigem.textoSqlLogo ? FOrigem.textoSqlLogo() : QString();
    for (const auto &q : FQueries) {
        // The statement is saved and set again around the change of connection, so each query
        // keeps its text whatever setConnection does to it.
        const QString sql = q.second->sql();
        q.second->setConnection(Value);
        q.second->setSql(sql);
        const QString nome = q.first.toUpper();
        if ((nome == QLatin1String("SQLLOGO") || nome == QLatin1String("QRLOGO")) && !sqlLogo.isEmpty())
            q.second->setSql(sqlLogo);
    }
    for (const DataSetRegistrado &d : FDataSets)
        if (d.nome.toUpper() == QLatin1String("CDSLOGO") && !sqlLogo.isEmpty() && d.provider)
            d.provider->setCommandText(sqlLogo);
}

QString TdmBase::Tavu_Empresa() const
{
    return FOrigem.empresa ? FOrigem.empresa() : QString();
}

QString TdmBase::Tavu_Usuario() const
{
    return FOrigem.usuario ? FOrigem.usuario() : QString();
}

QString TdmBase::Tavu_Codigo() const
{
    return FOrigem.codigo ? FOrigem.codigo() : QString();
}

QString TdmBase::Tavu_Login() const
{
    return FOrigem.login ? FOrigem.login() : QString();
}

void TdmBase::LimparMsgs()
{
    FMsgSucesso.clear();
    FMsgErro.clear();
    FMsgPergunta.clear();
    FComponenteFocus.clear();
    FComponenteClick.clear();
    FTabFocus.clear();
    FTabFocus2.clear();
}

QString TdmBase::FormataComMascara(const QString &vMascara, const QVariant &vValor) const
{
    double valor = 0;
    // Null, invalid and blank values are formatted as zero.
    if (vValor.isValid() && !vValor.isNull() && !vValor.toString().trimmed().isEmpty()) {
        bool ok = false;
        valor = vValor.toDouble(&ok);
        if (!ok) {
            // Second attempt for text in the local notation: under a Brazilian locale "1.234,50"
            // fails the plain conversion above and is read here as 1234.5.
            valor = QLocale().toDouble(vValor.toString().trimmed(), &ok);
            if (!ok)
                throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(vValor.toString()));
        }
    }
    // "#," + mask: the process's thousands separator, as many decimals as the mask has.
    const int ponto = int(vMascara.indexOf(QLatin1Char('.')));
    // Mask "0.00" has size 4 and its point at 1, so 4 - 1 - 1 = 2 decimals; a mask without a point
    // gives none.
    const int decimais = ponto < 0 ? 0 : int(vMascara.size()) - ponto - 1;
    const QLocale local;
    return local.toString(valor, 'f', decimais);
}

void TdmBase::Tratar_Erro_Base(const QString &vErro)
{
    if (vErro.trimmed().isEmpty())
        return;
    QString texto = vErro;
    texto.replace(QStringLiteral("Operation aborted"), QStringLiteral("Operação Cancelada"));
    // Checked after the translation, so the comparison is with the text as stored; a message
    // already contained in FMsgErro is not added twice.
    if (FMsgErro.contains(texto))
        return;
    if (!FMsgErro.trimmed().isEmpty())
        FMsgErro += QStringLiteral("\r\r") + texto;
    else
        FMsgErro = texto;
}

QString TdmBase::SqlGerarPGE()
{
    return QStringLiteral("SELECT ID FROM GEN_PK(:TABELA, 1)");
}

QVariant TdmBase::Gerar_PGE(const QString &vTabela)
{
    try {
        sqlPGE->close();
        sqlPGE->setConnection(FConexao);
        sqlPGE->setSql(SqlGerarPGE());
        sqlPGE->setParam(QStringLiteral("TABELA"), TabelaGerarPGE(vTabela));
        sqlPGE->open();
        // Callers have two results to tell apart from a key: an invalid QVariant when the query
        // returns no row, and -1 when it raises an Error.
        const QVariant valor = sqlPGE->eof() ? QVariant() : sqlPGE->value(0);
        sqlPGE->close();
        return valor;
    } catch (const Error &) {
        sqlPGE->close();
        return QVariant(-1);
    }
}

void TdmBase::_Salvar(const QVariant &Tabelas, const QVariant &Dados, QVariant &Retorno)
{
    // Cleared first, so Retorno stays null on every path that does not reach the commit.
    Retorno = QVariant();
    QStringList nomes;
    if (Tabelas.typeId() == QMetaType::QStringList || Tabelas.typeId() == QMetaType::QVariantList)
        nomes = Tabelas.toStringList();
    else
        nomes << Tabelas.toString();
    QList<QByteArray> pacotes;
    if (Dados.typeId() == QMetaType::QVariantList) {
        for (const QVariant &v : Dados.toList())
            pacotes << v.toByteArray();
    } else {
        pacotes << Dados.toByteArray();
    }

    QList<DataSetRegistrado> alvos;
    // All names are resolved before any packet is loaded, so an unknown name throws while the
    // datasets are still untouched.
    for (const QString &nome : nomes) {
        auto it = std::find_if(FDataSets.cbegin(), FDataSets.cend(),
                               [&](const DataSetRegistrado &d) { return d.nome.compare(nome.trimmed(), Qt::CaseInsensitive) == 0; });
        if (it == FDataSets.cend())
            throw DataError(QStringLiteral("Component '%1' not found").arg(nome));
        alvos << *it;
    }
    // Pairs names and packets by position and stops at the shorter list; surplus packets are
    // ignored.
    for (int i = 0; i < alvos.size() && i < pacotes.size(); ++i)
        loadChangePacket(*alvos.at(i).dataSet, pacotes.at(i));

    const auto fechaTodos = [&]() {
        for (const DataSetRegistrado &d : alvos)
            d.dataSet->close();
    };
    if (!FConexao)
        throw DataError(QStringLiteral("Sem conexão com o banco de dados."));
    int falhas = 0;
    try {
        TransactionGuard transacao(*FConexao);
        for (const DataSetRegistrado &d : alvos)
            if (d.dataSet->changeCount() > 0 && d.provider)
                falhas += d.provider->applyUpdates(*d.dataSet, 0);
        // Rejected changes are counted rather than thrown. One failure in any dataset undoes them
        // all, and the method returns normally, so the caller sees it only as a null Retorno.
        if (falhas > 0) {
            transacao.rollback();
            fechaTodos();
            return;
        }
        transacao.commit();
    } catch (...) {
        // The datasets are closed on failure as well, then the original exception goes on to the
        // caller.
        fechaTodos();
        throw;
    }
    // The packet has to be built before fechaTodos closes the dataset it is read from.
    if (!alvos.isEmpty())
        Retorno = changePacket(*alvos.first().dataSet);
    fechaTodos();
}
