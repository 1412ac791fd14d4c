/*
 * Gives report code its desktop windows by forwarding each request to a message box, the waiting
 * window, the preview or one of the two query windows. Windows that need a parent use the one
 * passed in or else m_dono, a guarded pointer that turns null if the owner is deleted.
 */
#include "shell/JanelasDesktop.h"

#include "diagnostics/caixamensagem.h"
#include "platform/report/report.h"
#include "shell/AguardeVista.h"
#include "shell/JanelaConferencia.h"
#include "shell/JanelaOrigem.h"
#include "shell/Utilitarios.h"

namespace {
// Adapts JanelaAguarde to the interface that reports know. It holds the window by value, so the
// window ends with the object, and the pointer from cancelamento() is valid only until then.
class EsperaJanela : public JanelasRelatorio::Espera {
public:
    explicit EsperaJanela(QWidget *dono) : m_janela(dono) {}
    void progresso(int feitos, int total) override { m_janela.progresso(feitos, total); }
    void executa(const std::function<void()> &trabalho) override { m_janela.executa(trabalho); }
    const CancelamentoGeracao *cancelamento() const override { return &m_janela.cancelamento(); }

private:
    JanelaAguarde m_janela;
};
} // namespace

void JanelasDesktop::aviso(const QString &texto)
{
    CaixaMensagem::mostra(nullptr, texto, QStringLiteral("Atenção"), CaixaMensagem::Icone::Informacao);
}

std::unique_ptr<JanelasRelatorio::Espera> JanelasDesktop::aguarde()
{
    return std::make_unique<EsperaJanela>(m_dono);
}

// Also leaves the text in the status bar, where it goes before the box is shown.
void JanelasDesktop::informa(const QString &texto)
{
    MostraNaBarraDeStatus(texto);
    CaixaMensagem::mostra(nullptr, texto, QStringLiteral("Informação"), CaixaMensagem::Icone::Informacao);
}

void JanelasDesktop::mostra(Report &relatorio)
{
    relatorio.preview(m_dono);
}

void JanelasDesktop::origem(const PedidoOrigem &pedido, QWidget *pai)
{
    JanelaOrigem::Abre(pedido, pai ? pai : m_dono.data());
}

void JanelasDesktop::conferencia(const AcessoBanco &acesso, const QDate &fim, QWidget *pai)
{
    JanelaConferencia::Abre(pai ? pai : m_dono.data(), acesso, fim);
}
