#pragma once
// The suite's INI files: sections and keys compared without regard to case, values
// trimmed on read, the file opened, read and closed at each lookup. Writing keeps every
// other line of the file as it was.
#include <QString>

class ArquivoIni {
public:
    explicit ArquivoIni(QString caminho) : m_caminho(std::move(caminho)) {}

    QString ReadString(const QString &secao, const QString &chave, const QString &padrao) const;
    // Throws Error when the file cannot be written.
    void WriteString(const QString &secao, const QString &chave, const QString &valor) const;
    bool existe() const;
    const QString &caminho() const { return m_caminho; }

    // The file `nome` in `pasta`, matched without regard to case; when there is none,
    // the path it would have (pasta + nome as given).
    static QString localiza(const QString &pasta, const QString &nome);

private:
    QString m_caminho;
};
