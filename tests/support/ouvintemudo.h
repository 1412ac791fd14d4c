#pragma once
// A server address that accepts connections and never answers: a listener on 127.0.0.1
// whose connections the system completes while nothing reads what the client sends.
#include <QString>
#include <QTcpServer>

class OuvinteMudo {
public:
    OuvinteMudo();
    quint16 porta() const { return m_servidor.serverPort(); }
    // "127.0.0.1/<porta>", as a database string or a service manager names its server.
    QString servidor() const;

private:
    QTcpServer m_servidor;
};
