#include "reports/PublicacaoWeb.h"

#include "data/CifraTexto.h"
#include "reports/ExportaPDF.h"
#include "reports/PontosAuditoria.h"
#include "quadros/Periodo.h"
#include "data/TFDQuery.h"
#include "platform/dataset/provider.h"
#include "diagnostics/caixamensagem.h"
#include "diagnostics/mostramensagem.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {
// Position (from 1) of the publication right among the user's permission flags.
constexpr int kDireitoPublicacao = 20;

// How a write of the row failed against another session's work.
enum class Disputa { Nenhuma, Conflito, Bloqueio };

Disputa disputa(const Error &e)
{
    const QString t = e.message();
    if (t.contains(QLatin1String("lock time-out"), Qt::CaseInsensitive))
        return Disputa::Bloqueio;
    static const char *const conflitos[] = {"update conflicts with concurrent update", "deadlock", "lock conflict",
                                            "violation of PRIMARY or UNIQUE KEY constraint"};
    for (const char *c : conflitos)
        if (t.contains(QLatin1String(c), Qt::CaseInsensitive))
            return Disputa::Conflito;
    return Disputa::Nenhuma;
}

// A publication that meets another one of the same key (both saw no row, or both changed
// it) starts again and updates the row the other left.
constexpr int kTentativas = 8;

bool indiceExiste(DbConnection &conexao)
{
    TFDQuery q(&conexao);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NOME"));
    q.setParam(QStringLiteral("NOME"), PublicacaoWeb::NomeIndicePublicacao());
    q.open();
    const bool existe = q.asInteger(QStringLiteral("N")) > 0;
    q.close();
    return existe;
}

bool temColunaDB(DbConnection &conexao)
{
    TFDQuery q(&conexao);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'TAB_TRANSP_WEB' "
                            "AND RDB$FIELD_NAME = 'DB'"));
    q.open();
    const bool tem = q.asInteger(QStringLiteral("N")) > 0;
    q.close();
    return tem;
}
} // namespace

void PublicacaoWeb::GarantePublicacaoUnica(DbConnection &conexao, const QString &Grupo, const QString &Subgrupo)
{
    for (int vez = 0; vez < 5; ++vez) {
        try {
            if (indiceExiste(conexao))
                return;
            const bool comDB = temColunaDB(conexao);
            // Rows already repeated by concurrent publications: the one a republication
            // updates (found first, the lowest CODIGO) stays.
            {
                TransactionGuard transacao(conexao);
                conexao.execute(QStringLiteral("DELETE FROM TAB_TRANSP_WEB T WHERE T.GRUPO = :GRUPO AND T.SUBGRUPO = :SUBGRUPO "
                                               "AND EXISTS (SELECT 1 FROM TAB_TRANSP_WEB O "
                                               "WHERE O.EXERCICIO = T.EXERCICIO AND O.ENTIDADE = T.ENTIDADE AND O.GRUPO = T.GRUPO "
                                               "AND O.SUBGRUPO = T.SUBGRUPO AND O.CODIGOREL = T.CODIGOREL AND O.PERIODO = T.PERIODO")
                                    + (comDB ? QStringLiteral(" AND O.DB = T.DB") : QString()) + QStringLiteral(" AND O.CODIGO < T.CODIGO)"),
                                {{QStringLiteral("GRUPO"), Grupo}, {QStringLiteral("SUBGRUPO"), Subgrupo}});
                transacao.commit();
            }
            TransactionGuard transacao(conexao);
            conexao.executeDirect(QStringLiteral("CREATE UNIQUE INDEX %1 ON TAB_TRANSP_WEB (EXERCICIO, ENTIDADE, GRUPO, SUBGRUPO, "
                                                 "CODIGOREL, PERIODO%2)")
                                      .arg(NomeIndicePublicacao(), comDB ? QStringLiteral(", DB") : QString()));
            transacao.commit();
            return;
        } catch (const Error &) {
            // Another publication creating it at the same time, or rows written meanwhile:
            // look again.
            QThread::msleep(200);
        }
    }
}

bool PeriodoPublicacaoConfere(const Periodo &periodo, const QString &Exercicio)
{
    bool ok = false;
    const int ano = Exercicio.trimmed().toInt(&ok);
    return ok && periodo.datasDaReferencia(ano);
}

QString MensagemPeriodoPublicacao()
{
    return QStringLiteral("Atenção!\rO relatório não será publicado no Portal Transparência Web.\r"
                          "As datas informadas não estão em acordo com o trimestre selecionado.");
}

void VerificaPeriodoPublicacao(const Periodo &periodo, const QString &Exercicio)
{
    if (PeriodoPublicacaoConfere(periodo, Exercicio))
        return;
    MostraMensagem(MensagemPeriodoPublicacao(), mtInformation, CaixaMensagem::Ok);
    throw Abort();
}

PublicacaoWeb::PublicacaoWeb(ContextoPublicacao contexto) : m_contexto(std::move(contexto)) {}

QString PublicacaoWeb::filtro(const QString &TPFILTRO) const
{
    if (!m_contexto.entidade.compartilhada())
        return QString();
    return QStringLiteral(" %1 DB = :DB ").arg(TPFILTRO);
}

RecusaPublicacao PublicacaoWeb::VerificaPermissao() const
{
    if (!m_contexto.conexao)
        return RecusaPublicacao::ErroNaVerificacao;
    try {
        TFDQuery q(m_contexto.conexao);
        q.setSql(QStringLiteral("SELECT TRANSP_WEB FROM CADCLI ") + filtro(QStringLiteral("WHERE")));
        if (m_contexto.entidade.compartilhada())
            q.setParam(QStringLiteral("DB"), numeroDB());
        q.open();
        const bool ligada = !q.eof() && q.asString(QStringLiteral("TRANSP_WEB")) == QLatin1String("S");
        q.close();
        if (!ligada)
            return RecusaPublicacao::EntidadeNaoPublica;

        if (m_contexto.codigoUsuario.trimmed().isEmpty())
            return RecusaPublicacao::UsuarioSemDireito;
        q.setSql(QStringLiteral("SELECT CODIGO, PERMISSAO FROM SENHA WHERE CODIGO = :CODIGO ") + filtro(QStringLiteral("AND")));
        q.setParam(QStringLiteral("CODIGO"), CifraTexto::Cifra(m_contexto.codigoUsuario, m_contexto.chaveCifra));
        if (m_contexto.entidade.compartilhada())
            q.setParam(QStringLiteral("DB"), numeroDB());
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

QString TextoOfertaPublicacao(const std::optional<ContextoPublicacao> &contexto, const Periodo &periodo)
{
    if (!contexto)
        return QString();
    const QString nao = QStringLiteral("Não será oferecido para publicação: ");
    if (!periodo.temReferencia())
        return nao + QStringLiteral("o período foi informado só por datas (para publicar, escolha o trimestre ou quadrimestre de referência).");
    if (!PeriodoPublicacaoConfere(periodo, contexto->entidade.exercicio))
        return nao + QStringLiteral("as datas não são as do período de referência escolhido.");
    switch (PublicacaoWeb(*contexto).VerificaPermissao()) {
    case RecusaPublicacao::EntidadeNaoPublica:
        return nao + QStringLiteral("a entidade não publica no Portal da Transparência.");
    case RecusaPublicacao::UsuarioSemDireito:
        return nao + QStringLiteral("o usuário não tem permissão para publicar no Portal da Transparência.");
    case RecusaPublicacao::ErroNaVerificacao:
        return nao + QStringLiteral("não foi possível verificar a permissão de publicação.");
    case RecusaPublicacao::Nenhuma:
        break;
    }
    return QStringLiteral("Ao fechar a visualização, será oferecida a publicação no Portal da Transparência.");
}

bool PublicacaoWeb::SALVA_WEB(const QString &Entidade, const QString &SIGLA, const QString &Titulo, const QString &PERIODO, Report &ppreport,
                              const QString &PGRUPO, const QString &PSUBGRUPO, const QString &ITEM, const QString &aviso)
{
    if (!PodePublicarWeb())
        return false;
    if (!m_contexto.vPublicaPortal
        && CaixaMensagem::mostra(nullptr,
                                 (aviso.isEmpty() ? QString() : aviso + QStringLiteral("\r\r"))
                                     + QStringLiteral("Deseja publicar ou republicar esse relatório no Portal da Transparência?"),
                                 QStringLiteral("PUBLICAR WEB ?"), CaixaMensagem::Icone::Pergunta, CaixaMensagem::Sim | CaixaMensagem::Nao,
                                 CaixaMensagem::Nao)
               != CaixaMensagem::Sim)
        return false;
    const QString entidade = !Entidade.isEmpty() ? Entidade : m_contexto.entidade.empresa;
    return PublicaRelatorioWeb(m_contexto.entidade.exercicio, entidade, PGRUPO, PSUBGRUPO, SIGLA, Titulo, PERIODO, QString(), &ppreport, ITEM);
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
        AuditaPublicacaoWeb(m_contexto.log, m_contexto.nomeUsuario, QStringLiteral("PUBLICAÇÃO NO PORTAL DA TRANSPARÊNCIA: ") + Titulo, Sigla, Periodo);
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
    DbConnection &conexao = *m_contexto.conexao;
    GarantePublicacaoUnica(conexao, Grupo, Subgrupo);
    const int esperaConexao = conexao.params().lockTimeoutSeconds;
    // The connection's own wait comes back on every way out of an attempt.
    struct EsperaDaTentativa {
        DbConnection &conexao;
        int original;
        ~EsperaDaTentativa() { conexao.params().lockTimeoutSeconds = original; }
    };
    // The short first wait holds until the user has been asked about the held row.
    bool primeiraFase = m_contexto.primeiraEspera > 0 && (esperaConexao == 0 || m_contexto.primeiraEspera < esperaConexao);
    int conflitos = 0;
    for (;;) {
        const EsperaDaTentativa restaura{conexao, esperaConexao};
        if (primeiraFase)
            conexao.params().lockTimeoutSeconds = m_contexto.primeiraEspera;
        const int espera = conexao.params().lockTimeoutSeconds;
        QElapsedTimer tempo;
        tempo.start();
        try {
            // The lookup and the write in one transaction.
            TransactionGuard transacao(conexao);
            gravaLinhaUmaVez(Exercicio, Entidade, Grupo, Subgrupo, Sigla, Titulo, Periodo, Item, pdf);
            transacao.commit();
            return;
        } catch (const Error &e) {
            // The server words a wait that ran out as it words a conflict, and counts its
            // waits in whole seconds: a conflict after the whole wait, or one that comes
            // back on every attempt under a limited wait, is the other session's lock
            // still held. A true conflict (the other session committed) is gone on the
            // next attempt, which reads the row again.
            Disputa d = disputa(e);
            if (d == Disputa::Conflito) {
                ++conflitos;
                if (espera > 0 && (tempo.elapsed() >= qint64(espera) * 1000 - 250 || conflitos >= kTentativas))
                    d = Disputa::Bloqueio;
            }
            switch (d) {
            case Disputa::Conflito:
                if (conflitos < kTentativas)
                    continue;
                throw;
            case Disputa::Bloqueio: {
                const QString bloqueado = QStringLiteral("a publicação de %1, período \"%2\", no Portal da Transparência (tabela TAB_TRANSP_WEB)")
                                              .arg(Sigla, Periodo);
                if (m_contexto.continuaAguardando && m_contexto.continuaAguardando(bloqueado)) {
                    primeiraFase = false;
                    conflitos = 0;
                    continue;
                }
                throw Error(QStringLiteral("O registro d%1 está bloqueado por outra sessão, que o alterou e ainda não "
                                           "confirmou; a publicação desistiu após %2 segundo(s) de espera. Tente de novo "
                                           "quando a outra sessão terminar.")
                                .arg(bloqueado)
                                .arg(espera));
            }
            case Disputa::Nenhuma:
                throw;
            }
        }
    }
}

void PublicacaoWeb::gravaLinhaUmaVez(const QString &Exercicio, const QString &Entidade, const QString &Grupo, const QString &Subgrupo,
                                     const QString &Sigla, const QString &Titulo, const QString &Periodo, const QString &Item,
                                     const QByteArray &pdf)
{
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
    if (m_contexto.entidade.compartilhada())
        DSTABWEB.params().insert(QStringLiteral("DB"), numeroDB());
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
    // One change, in the caller's transaction: refused, it leaves the table as it was.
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
    if (m_contexto.entidade.compartilhada())
        q.setParam(QStringLiteral("DB"), numeroDB());
    q.open();
    for (; !q.eof(); q.next())
        lista << Publicado{q.asString(QStringLiteral("CODIGOREL")), q.asString(QStringLiteral("PERIODO")), q.asString(QStringLiteral("RELATORIO")),
                           q.value(QStringLiteral("TAMANHO")).toLongLong()};
    return lista;
}
