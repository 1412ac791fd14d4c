#include "reports/PublicacaoWeb.h"

#include "reports/CifraTexto.h"
#include "reports/ExportaPDF.h"
#include "reports/PontosAuditoria.h"
#include "data/TFDQuery.h"
#include "platform/dataset/provider.h"
#include "diagnostics/caixamensagem.h"
#include "diagnostics/mostramensagem.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Position (from 1) of the publication right among the user's permission flags.
constexpr int kDireitoPublicacao = 20;

// First and last day (dd/mm) of each reference period, by kind and number.
struct Periodo {
    int tipo;
    QChar numero;
    const char *inicio;
    const char *fim;
};
const Periodo kPeriodos[] = {
    {0, QLatin1Char('1'), "01/01/", "31/03/"}, {0, QLatin1Char('2'), "01/04/", "30/06/"}, {0, QLatin1Char('3'), "01/07/", "30/09/"},
    {0, QLatin1Char('4'), "01/10/", "31/12/"}, {1, QLatin1Char('1'), "01/01/", "30/04/"}, {1, QLatin1Char('2'), "01/05/", "31/08/"},
    {1, QLatin1Char('3'), "01/09/", "31/12/"},
};
} // namespace

bool PeriodoPublicacaoConfere(int PeriodoSelc, const QString &MesRef, const QString &DataIni, const QString &DataFim, const QString &Exercicio)
{
    if (MesRef.isEmpty())
        return false;
    const QChar c = MesRef.at(0);
    for (const Periodo &p : kPeriodos)
        if (p.tipo == PeriodoSelc && p.numero == c)
            return DataIni == QLatin1String(p.inicio) + Exercicio && DataFim == QLatin1String(p.fim) + Exercicio;
    return false;
}

QString MensagemPeriodoPublicacao()
{
    return QStringLiteral("Atenção!\rO relatório não será publicado no Portal Transparência Web.\r"
                          "As datas informadas não estão em acordo com o trimestre selecionado.");
}

void VerificaPeriodoPublicacao(int PeriodoSelc, const QString &MesRef, const QString &DataIni, const QString &DataFim, const QString &Exercicio)
{
    if (PeriodoPublicacaoConfere(PeriodoSelc, MesRef, DataIni, DataFim, Exercicio))
        return;
    MostraMensagem(MensagemPeriodoPublicacao(), mtInformation, CaixaMensagem::Ok);
    throw Abort();
}

PublicacaoWeb::PublicacaoWeb(ContextoPublicacao contexto) : m_contexto(std::move(contexto)) {}

QString PublicacaoWeb::filtro(const QString &TPFILTRO) const
{
    return m_contexto.FiltraDBAtual ? m_contexto.FiltraDBAtual(QString(), TPFILTRO) : QString();
}

int PublicacaoWeb::numeroDB() const
{
    const QString f = filtro(QStringLiteral("AND"));
    if (f.trimmed().isEmpty())
        return -1;
    bool ok = false;
    const int n = f.mid(f.indexOf(QLatin1Char('=')) + 1).trimmed().toInt(&ok);
    return ok ? n : -1;
}

RecusaPublicacao PublicacaoWeb::VerificaPermissao() const
{
    if (!m_contexto.conexao)
        return RecusaPublicacao::ErroNaVerificacao;
    try {
        TFDQuery q(m_contexto.conexao);
        q.setSql(QStringLiteral("SELECT TRANSP_WEB FROM CADCLI ") + filtro(QStringLiteral("WHERE")));
        q.open();
        const bool ligada = !q.eof() && q.asString(QStringLiteral("TRANSP_WEB")) == QLatin1String("S");
        q.close();
        if (!ligada)
            return RecusaPublicacao::EntidadeNaoPublica;

        if (m_contexto.codigoUsuario.trimmed().isEmpty())
            return RecusaPublicacao::UsuarioSemDireito;
        q.setSql(QStringLiteral("SELECT CODIGO, PERMISSAO FROM SENHA WHERE CODIGO = :CODIGO ") + filtro(QStringLiteral("AND")));
        q.setParam(QStringLiteral("CODIGO"), CifraTexto::Cifra(m_contexto.codigoUsuario, m_contexto.chaveCifra));
        q.open();
        if (q.eof())
            return RecusaPublicacao::UsuarioSemDireito;
        // A permission string that does not decipher grants nothing.
        const std::optional<QString> permissao = CifraTexto::Decifra(q.asString(QStringLiteral("PERMISSAO")), m_contexto.chaveCifra);
        if (!permissao || permissao->size() < kDireitoPublicacao || permissao->at(kDireitoPublicacao - 1) != QLatin1Char('S'))
            return RecusaPublicacao::UsuarioSemDireito;
        return RecusaPublicacao::Nenhuma;
    } catch (const std::exception &) {
        return RecusaPublicacao::ErroNaVerificacao;
    }
}

bool PublicacaoWeb::SALVA_WEB(const QString &Entidade, const QString &SIGLA, const QString &Titulo, const QString &PERIODO, Report &ppreport,
                              const QString &PGRUPO, const QString &PSUBGRUPO, const QString &ITEM)
{
    if (!PodePublicarWeb())
        return false;
    if (!m_contexto.vPublicaPortal
        && CaixaMensagem::mostra(nullptr, QStringLiteral("Deseja publicar ou republicar esse relatório no Portal da Transparência?"),
                                 QStringLiteral("PUBLICAR WEB ?"), CaixaMensagem::Icone::Pergunta, CaixaMensagem::Sim | CaixaMensagem::Nao,
                                 CaixaMensagem::Nao)
               != CaixaMensagem::Sim)
        return false;
    const QString entidade = !Entidade.isEmpty() ? Entidade : m_contexto.empresa;
    return PublicaRelatorioWeb(m_contexto.exercicio, entidade, PGRUPO, PSUBGRUPO, SIGLA, Titulo, PERIODO, QString(), &ppreport, ITEM);
}

bool PublicacaoWeb::PublicaRelatorioWeb(const QString &Exercicio, const QString &Entidade, const QString &Grupo, const QString &Subgrupo,
                                        const QString &Sigla, const QString &Titulo, const QString &Periodo, const QString &Arquivo,
                                        Report *Relatorio, const QString &Item)
{
    try {
        // The report goes to a private temporary folder, removed on every way out: the
        // program's own folder is not writable once installed.
        QTemporaryDir temporaria;
        QString pdf = Arquivo;
        if (pdf.isEmpty()) {
            if (!temporaria.isValid())
                throw Error(QStringLiteral("Não foi possível criar a pasta temporária do PDF: %1").arg(temporaria.errorString()));
            if (!Relatorio)
                throw Error(QStringLiteral("Nenhum relatório para publicar."));
            pdf = temporaria.filePath(QStringLiteral("publicacao.pdf"));
            ExportaPDF(*Relatorio, QStringLiteral("PDF"), pdf);
        }
        QFile arquivo(pdf);
        if (!arquivo.exists())
            return true;
        if (!arquivo.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(pdf, arquivo.errorString()));
        const QByteArray bytes = arquivo.readAll();
        arquivo.close();
        gravaLinha(Exercicio, Entidade, Grupo, Subgrupo, Sigla, Titulo, Periodo, Item, bytes);
        AuditaPublicacaoWeb(m_contexto.nomeUsuario, QStringLiteral("PUBLICAÇÃO NO PORTAL DA TRANSPARÊNCIA: ") + Titulo, Sigla, Periodo);
        return true;
    } catch (const Error &e) {
        CaixaMensagem::mostra(nullptr, QStringLiteral("O seguinte erro ocorreu:") + e.message(), QCoreApplication::applicationName(),
                              CaixaMensagem::Icone::Nenhum, CaixaMensagem::Ok);
    } catch (const std::exception &e) {
        CaixaMensagem::mostra(nullptr, QStringLiteral("O seguinte erro ocorreu:") + QString::fromLocal8Bit(e.what()),
                              QCoreApplication::applicationName(), CaixaMensagem::Icone::Nenhum, CaixaMensagem::Ok);
    }
    return false;
}

void PublicacaoWeb::gravaLinha(const QString &Exercicio, const QString &Entidade, const QString &Grupo, const QString &Subgrupo,
                               const QString &Sigla, const QString &Titulo, const QString &Periodo, const QString &Item, const QByteArray &pdf)
{
    if (!m_contexto.conexao)
        throw Error(QStringLiteral("Sem conexão com o banco de dados."));
    TFDQuery SQLTAB_TRANSP_WEB(m_contexto.conexao);
    // The row of the same period first, then one that has none yet.
    SQLTAB_TRANSP_WEB.setSql(QStringLiteral("SELECT * FROM TAB_TRANSP_WEB WHERE EXERCICIO = :EXERCICIO AND ENTIDADE = :ENTIDADE "
                                            "AND GRUPO = :GRUPO AND SUBGRUPO = :SUBGRUPO AND CODIGOREL = :CODIGOREL "
                                            "AND (PERIODO = :PERIODO OR PERIODO IS NULL) ")
                             + filtro(QStringLiteral("AND")) + QStringLiteral(" ORDER BY CASE WHEN PERIODO IS NULL THEN 1 ELSE 0 END, CODIGO"));
    DataSetProvider DSPTAB_TRANSP_WEB(&SQLTAB_TRANSP_WEB);
    DSPTAB_TRANSP_WEB.setTableName(QStringLiteral("TAB_TRANSP_WEB"));
    MemDataSet DSTABWEB;
    DSPTAB_TRANSP_WEB.attach(DSTABWEB);
    const QVariantMap chave = {{QStringLiteral("EXERCICIO"), Exercicio}, {QStringLiteral("ENTIDADE"), Entidade},
                               {QStringLiteral("GRUPO"), Grupo},         {QStringLiteral("SUBGRUPO"), Subgrupo},
                               {QStringLiteral("CODIGOREL"), Sigla},     {QStringLiteral("PERIODO"), Periodo}};
    for (auto it = chave.cbegin(); it != chave.cend(); ++it)
        DSTABWEB.params().insert(it.key(), it.value());
    DSTABWEB.open();
    const bool temPk = DSTABWEB.findField(QStringLiteral("PK_TAB_TRANSP_WEB")) != nullptr;
    DSTABWEB.fieldByName(temPk ? QStringLiteral("PK_TAB_TRANSP_WEB") : QStringLiteral("CODIGO"))->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);

    if (!DSTABWEB.isEmpty()) {
        DSTABWEB.first();
        DSTABWEB.edit();
    } else {
        DSTABWEB.append();
        DSTABWEB.setValue(QStringLiteral("CODIGO"), 0);
        if (temPk)
            DSTABWEB.setValue(QStringLiteral("PK_TAB_TRANSP_WEB"), qint64(-1));
        if (DSTABWEB.findField(QStringLiteral("DB")))
            DSTABWEB.setValue(QStringLiteral("DB"), numeroDB());
    }
    DSTABWEB.setValue(QStringLiteral("EXERCICIO"), Exercicio);
    DSTABWEB.setValue(QStringLiteral("GRUPO"), Grupo);
    DSTABWEB.setValue(QStringLiteral("SUBGRUPO"), Subgrupo);
    DSTABWEB.setValue(QStringLiteral("RELATORIO"), Titulo);
    DSTABWEB.setValue(QStringLiteral("CODIGOREL"), Sigla);
    if (!Item.isEmpty())
        DSTABWEB.setValue(QStringLiteral("ITEM"), Item);
    if (!Periodo.isEmpty())
        DSTABWEB.setValue(QStringLiteral("PERIODO"), Periodo);
    if (!Entidade.isEmpty())
        DSTABWEB.setValue(QStringLiteral("ENTIDADE"), Entidade);
    DSTABWEB.setValue(QStringLiteral("PDF"), pdf);
    DSTABWEB.post();
    // One change, in a transaction of its own: refused, it leaves the table as it was.
    QString erro;
    if (saveDataSet(DSTABWEB, DSPTAB_TRANSP_WEB, *m_contexto.conexao, &erro) > 0)
        throw DatabaseError(erro);
}

QList<PublicacaoWeb::Publicado> PublicacaoWeb::Publicados(const QString &Exercicio) const
{
    QList<Publicado> lista;
    TFDQuery q(m_contexto.conexao);
    q.setSql(QStringLiteral("SELECT CODIGOREL, PERIODO, RELATORIO, OCTET_LENGTH(PDF) AS TAMANHO FROM TAB_TRANSP_WEB WHERE EXERCICIO = :EXERCICIO ")
             + filtro(QStringLiteral("AND")) + QStringLiteral(" ORDER BY CODIGOREL, PERIODO"));
    q.setParam(QStringLiteral("EXERCICIO"), Exercicio);
    q.open();
    for (; !q.eof(); q.next())
        lista << Publicado{q.asString(QStringLiteral("CODIGOREL")), q.asString(QStringLiteral("PERIODO")), q.asString(QStringLiteral("RELATORIO")),
                           q.value(QStringLiteral("TAMANHO")).toLongLong()};
    return lista;
}
