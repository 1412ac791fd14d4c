#pragma once
// What a report module asks of the windows around it: a message, a window that covers the
// generation, the report's preview. The desktop shell hands its own to each module it
// creates (message boxes, the waiting window, the modal preview over the dialog); a module
// without one shows its messages through the message routine, covers nothing and previews
// without an owner.
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class CancelamentoGeracao;
class QDate;
struct AcessoBanco;
class Report;
class QWidget;
struct PedidoOrigem;

class JanelasRelatorio {
public:
    // Covers the generation from its creation to its destruction and shows its steps.
    class Espera {
    public:
        virtual ~Espera() = default;
        // May be told from the work of `executa`.
        virtual void progresso(int feitos, int total) { Q_UNUSED(feitos); Q_UNUSED(total); }
        // Runs the generation while the window covers it: the desktop's on a thread of its
        // own while its window paints and answers (its exceptions come back here, and a
        // cancelled work ends with Abort); by default here and now.
        virtual void executa(const std::function<void()> &trabalho) { trabalho(); }
        // What the window's "Cancelar" asks; null where there is none.
        virtual const CancelamentoGeracao *cancelamento() const { return nullptr; }
    };

    virtual ~JanelasRelatorio() = default;
    // A message with an OK button, caption "Atenção".
    virtual void aviso(const QString &texto) = 0;
    // The window shown while the quadro is generated; closed on every way out.
    virtual std::unique_ptr<Espera> aguarde() = 0;
    // Shows the finished report (the modal preview).
    virtual void mostra(Report &relatorio) = 0;
    // Where a value the preview shows comes from (a double-click on it); nothing without a desktop.
    virtual void origem(const PedidoOrigem &pedido, QWidget *pai) { Q_UNUSED(pedido); Q_UNUSED(pai); }
    // The journal check of the database for the period up to `fim` (the link of a preview
    // whose quadro leaves postings out); nothing without a desktop.
    virtual void conferencia(const AcessoBanco &acesso, const QDate &fim, QWidget *pai)
    {
        Q_UNUSED(acesso);
        Q_UNUSED(fim);
        Q_UNUSED(pai);
    }
    // Tells the user that something they asked for was done (a publication): a short
    // message and, where there is one, the main window's status bar. Without windows it
    // says nothing.
    virtual void informa(const QString &texto) { (void)texto; }
};
