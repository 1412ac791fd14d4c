#pragma once
// The suite's INI files: sections and keys compared without regard to case, values
// trimmed on read, the file opened, read and closed at each lookup.
//
// The suite's other programs write these files in the Windows code page (1252) with
// CR LF line ends; some installations carry UTF-8 copies. A write keeps the file as it
// is: its own encoding (byte-order mark included), its own line ends, every other line
// byte for byte; only the line of the key written changes (or one line is added).
#include <QByteArray>
#include <QString>

class ArquivoIni {
public:
    explicit ArquivoIni(QString caminho) : m_caminho(std::move(caminho)) {}

    QString ReadString(const QString &secao, const QString &chave, const QString &padrao) const;
    // Throws Error when the file cannot be written or the value has a character that the
    // file's encoding cannot hold.
    void WriteString(const QString &secao, const QString &chave, const QString &valor) const;
    bool existe() const;
    // Throws Error, in Portuguese and saying why, when the file cannot be read as a
    // configuration: missing, unreadable, not a regular file, too large, or in an encoding
    // of wide characters (UTF-16, UTF-32) that the suite's files never have and whose keys
    // would read as empty.
    void confereLeitura() const;
    const QString &caminho() const { return m_caminho; }
    // The file's bytes as they are (to copy it whole); throws Error as a lookup's read does.
    QByteArray conteudo() const;

    // The file `nome` in `pasta`, matched without regard to case; when there is none,
    // the path it would have (pasta + nome as given).
    static QString localiza(const QString &pasta, const QString &nome);

private:
    QString m_caminho;
};
