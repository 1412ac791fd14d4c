/*
 * Reads and edits INI text line by line, with no cached state. Both ReadString and WriteString
 * load the file through leLinhas and recognise section headings with ehSecao. Writing changes or
 * inserts a single line in that list and then replaces the whole file.
 */
#include "shell/ArquivoIni.h"

#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
QStringList leLinhas(const QString &caminho, bool *existe = nullptr)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        if (existe)
            *existe = false;
        return {};
    }
    if (existe)
        *existe = true;
    const QByteArray bytes = f.readAll();
    // The suite writes these files in the Windows code page; accept UTF-8 too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Strict UTF-8 is tried first because accented Latin-1 text rarely passes as UTF-8: the single
    // byte E7 followed by a plain letter is an error and sends the file to the Latin-1 branch.
    // Pure ASCII reads the same both ways.
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        texto = QString::fromLatin1(bytes);
    // A byte order mark left in place would stop a heading on the first line from starting with a
    // bracket.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    // Pairs go first; replacing lone carriage returns first would turn each CRLF into two line
    // breaks.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto.split(QLatin1Char('\n'));
}

bool ehSecao(const QString &linha, QString *nome)
{
    const QString t = linha.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
        *nome = t.mid(1, t.size() - 2).trimmed();
        return true;
    }
    return false;
}
} // namespace

bool ArquivoIni::existe() const
{
    return QFileInfo::exists(m_caminho);
}

QString ArquivoIni::localiza(const QString &pasta, const QString &nome)
{
    QDir dir(pasta);
    // The exact name wins. The folder scan matters on case-sensitive file systems, where TAVU.INI
    // and Tavu.ini are different names.
    if (dir.exists(nome))
        return dir.filePath(nome);
    const QStringList itens = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &item : itens)
        if (item.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(item);
    return dir.filePath(nome);
}

QString ArquivoIni::ReadString(const QString &secao, const QString &chave, const QString &padrao) const
{
    const QStringList linhas = leLinhas(m_caminho);
    QString atual;
    bool dentro = false;
    for (const QString &linha : linhas) {
        QString nome;
        if (ehSecao(linha, &nome)) {
            // A section that appears twice is searched in both places, and the first matching key
            // wins.
            dentro = nome.compare(secao, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!dentro)
            continue;
        const int igual = linha.indexOf(QLatin1Char('='));
        // Drops lines without an equals sign and lines with nothing before it.
        if (igual <= 0)
            continue;
        const QString k = linha.left(igual).trimmed();
        if (k.startsWith(QLatin1Char(';')))
            continue;
        // The value is everything after the first equals sign, so "A=b=c" gives "b=c". A key with
        // nothing after the sign returns an empty string; padrao is only for a key that is not
        // found.
        if (k.compare(chave, Qt::CaseInsensitive) == 0)
            return linha.mid(igual + 1).trimmed();
    }
    return padrao;
}

void ArquivoIni::WriteString(const QString &secao, const QString &chave, const QString &valor) const
{
    QStringList linhas = leLinhas(m_caminho);
    // A file ending in a line break splits into a last empty line. It is removed here and one
    // break is added on writing, so repeated writes do not pile up blank lines.
    while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty())
        linhas.removeLast();
    // The section's lines run from inicioSecao up to, but not including, fimSecao; fimSecao stays
    // -1 when the section reaches the end of the file.
    int inicioSecao = -1, fimSecao = -1, linhaChave = -1;
    for (int i = 0; i < linhas.size(); ++i) {
        QString nome;
        if (ehSecao(linhas[i], &nome)) {
            if (inicioSecao >= 0 && fimSecao < 0)
                fimSecao = i;
            if (inicioSecao < 0 && nome.compare(secao, Qt::CaseInsensitive) == 0)
                inicioSecao = i;
            continue;
        }
        if (inicioSecao >= 0 && fimSecao < 0 && linhaChave < 0) {
            const int igual = linhas[i].indexOf(QLatin1Char('='));
            if (igual > 0 && linhas[i].left(igual).trimmed().compare(chave, Qt::CaseInsensitive) == 0)
                linhaChave = i;
        }
    }
    const QString nova = chave + QLatin1Char('=') + valor;
    if (linhaChave >= 0) {
        linhas[linhaChave] = nova;
    } else if (inicioSecao >= 0) {
        int pos = fimSecao < 0 ? int(linhas.size()) : fimSecao;
        // Steps back over the blank lines before the next heading. With the section at 0, a key at
        // 1, a blank at 2 and the next heading at 3, the new key goes in at 2.
        while (pos - 1 > inicioSecao && linhas[pos - 1].trimmed().isEmpty())
            --pos;
        linhas.insert(pos, nova);
    } else {
        if (!linhas.isEmpty())
            linhas << QString();
        linhas << QLatin1Char('[') + secao + QLatin1Char(']') << nova;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old settings intact.
    QSaveFile f(m_caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Não foi possível gravar o arquivo de configuração %1").arg(m_caminho));
    f.write(linhas.join(QLatin1String("\r\n")).toUtf8() + "\r\n");
    if (!f.commit())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo de configuração %1").arg(m_caminho));
}
