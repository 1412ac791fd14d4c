/*
 * Runs the report module without windows by replacing the message presenter and the layout chooser
 * with versions that write to standard error and answer by themselves. Both are static hooks, so
 * the replacements apply beyond this object until the destructor puts the old ones back.
 */
#include "RelatoriosSemJanela.h"

#include "data/TCadCli.h"
#include "data/TFDConnection.h"
#include "diagnostics/caixamensagem.h"
#include "reports/UdmRelatorios.h"
#include "shell/AmbienteRelatoriosShell.h"
#include "shell/Configuracao.h"

#include <QTextStream>

// The hooks that were in place before, kept for the destructor to restore.
struct RelatoriosSemJanela::Trocas {
    CaixaMensagem::Apresentador caixa;
    TdmRelatorios::EscolhaLayout escolha;
};

RelatoriosSemJanela::RelatoriosSemJanela(const QString &banco, TdmNewLog *log) : m_conexao(std::make_unique<TFDConnection>()), m_trocas(std::make_unique<Trocas>())
{
    m_trocas->caixa = CaixaMensagem::trocaApresentador([](const CaixaMensagem::Pedido &pedido) {
        QTextStream(stderr) << CaixaMensagem::textoVisivel(pedido.texto) << "\n";
        // Answers with the message's default button, or Ok when it names none.
        return pedido.padrao != CaixaMensagem::Nenhum ? pedido.padrao : CaixaMensagem::Ok;
    });
    m_trocas->escolha = TdmRelatorios::trocaEscolha([](const QList<LayoutPadrao> &padroes) {
        QTextStream(stderr) << QStringLiteral("Há %1 layouts padrão para este relatório; usado o primeiro: \"%2\".\n").arg(padroes.size()).arg(padroes.first().nome);
        return padroes.first().nome;
    });
    m_conexao->defineAcesso(AcessoSuite(banco));
    m_conexao->open();
    m_cadcli = std::make_unique<TCadCli>(m_conexao.get(), -1);
    m_dm = std::make_unique<TdmRelatorios>(AmbienteRelatoriosDe(m_conexao.get(), m_cadcli.get(), QString(), false, log));
}

RelatoriosSemJanela::~RelatoriosSemJanela()
{
    // The report module uses the entity record and both use the connection, so they go in this
    // order before it is closed.
    m_dm.reset();
    m_cadcli.reset();
    m_conexao->close();
    TdmRelatorios::trocaEscolha(std::move(m_trocas->escolha));
    CaixaMensagem::trocaApresentador(std::move(m_trocas->caixa));
}
