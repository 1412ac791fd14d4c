#pragma once
// An ordered list of name=value pairs, as the collection endpoint reads its query string.
// Adding a name that is already in the list replaces its value where it stands, so the
// order of first appearance is the order on the wire.
#include <QList>
#include <QPair>
#include <QString>
#include <initializer_list>

class TParametros {
public:
    using Par = QPair<QString, QString>;

    TParametros() = default;
    TParametros(std::initializer_list<Par> pares);

    void Adiciona(const QString &nome, const QString &valor);
    // Adds the pair only when the value is not empty.
    void AdicionaNaoVazio(const QString &nome, const QString &valor);

    bool Contem(const QString &nome) const;
    QString Valor(const QString &nome) const;
    const QList<Par> &Pares() const { return m_pares; }
    qsizetype Tamanho() const { return m_pares.size(); }
    bool operator==(const TParametros &outro) const = default;

private:
    QList<Par> m_pares;
};
