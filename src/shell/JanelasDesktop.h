#pragma once
// The desktop's windows for a report module: its messages in message boxes, the waiting
// window over the owner while the quadro is generated, the modal preview over the owner.
#include "reports/JanelasRelatorio.h"

#include <QPointer>
#include <QWidget>

class JanelasDesktop : public JanelasRelatorio {
public:
    explicit JanelasDesktop(QWidget *dono = nullptr) : m_dono(dono) {}

    void aviso(const QString &texto) override;
    std::unique_ptr<Espera> aguarde() override;
    void mostra(Report &relatorio) override;
    void origem(const PedidoOrigem &pedido, QWidget *pai) override;
    void conferencia(const AcessoBanco &acesso, const QDate &fim, QWidget *pai) override;
    void informa(const QString &texto) override;

private:
    QPointer<QWidget> m_dono;
};
