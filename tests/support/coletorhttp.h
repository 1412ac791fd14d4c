#pragma once
// A small HTTP collector on 127.0.0.1 for tests of code that sends requests: it runs on a
// thread of its own (so a blocked caller does not block it), records every request it
// receives and answers as it was told: at once, with an error, or never.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

class ColetorHttp {
public:
    enum class Resposta { Imediata, Erro, Nunca };

    struct Requisicao {
        QByteArray metodo;
        QByteArray caminho;
        QByteArray consultaBruta;                          // as it came, still encoded
        QList<QPair<QByteArray, QByteArray>> cabecalhos;   // names in lower case, in order
        QList<QPair<QString, QString>> consulta;           // decoded (UTF-8), in order

        QString valor(const QString &nome) const;
        bool tem(const QString &nome) const;
        QStringList nomes() const;
        QByteArray cabecalho(const QByteArray &nome) const;
    };

    explicit ColetorHttp(Resposta resposta = Resposta::Imediata);
    ~ColetorHttp();
    ColetorHttp(const ColetorHttp &) = delete;
    ColetorHttp &operator=(const ColetorHttp &) = delete;

    // "http://127.0.0.1:PORT"
    QString endereco() const;
    quint16 porta() const;

    QList<Requisicao> requisicoes() const;
    // Connections the client has not closed yet.
    int conexoesAbertas() const;
    int conexoesRecebidas() const;

    // Processes the caller's events until `n` requests have arrived (false after a
    // generous limit, so that a broken test cannot hang).
    bool esperaRequisicoes(int n) const;
    // The same until every connection has been closed by the client.
    bool esperaConexoesFechadas() const;

    class Servidor;

private:
    std::unique_ptr<Servidor> m_servidor;
};
