/*
 * Cifra takes a check value from the plain text and seeds the key stream with it; Decifra reads it
 * from the front, undoes the mixing and recomputes it. Both share mistura, whose XOR is its own
 * inverse. Changing the check length or the hashed inputs makes stored texts undecipherable.
 */
#include "data/CifraTexto.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QStringDecoder>

namespace CifraTexto {

namespace {
constexpr int kVerificador = 3;

QByteArray verificador(const QByteArray &texto, const QString &chave)
{
    return QMessageAuthenticationCode::hash(texto, chave.toUtf8(), QCryptographicHash::Sha256).left(kVerificador);
}

QByteArray mistura(const QByteArray &dados, const QByteArray &verif, const QString &chave)
{
    QByteArray saida = dados;
    QByteArray bloco;
    for (qsizetype i = 0; i < saida.size(); ++i) {
        // Each 32-byte block serves 32 bytes: byte 40 takes position 8 of block 1.
        if (i % 32 == 0) {
            QCryptographicHash h(QCryptographicHash::Sha256);
            h.addData(chave.toUtf8());
            h.addData(verif);
            h.addData(QByteArray::number(i / 32));
            bloco = h.result();
        }
        saida[i] = char(saida[i] ^ bloco[i % 32]);
    }
    return saida;
}
} // namespace

QString Cifra(const QString &texto, const QString &chave)
{
    const QByteArray claro = texto.toUtf8();
    const QByteArray verif = verificador(claro, chave);
    return QString::fromLatin1((verif + mistura(claro, verif, chave)).toHex().toUpper());
}

std::optional<QString> Decifra(const QString &cifrado, const QString &chave)
{
    const QString t = cifrado.trimmed();
    static const QString hexa = QStringLiteral("0123456789ABCDEFabcdef");
    // Six digits, the check value alone, are a valid enciphered empty text.
    if (t.size() < 2 * kVerificador || t.size() % 2 != 0)
        return std::nullopt;
    // fromHex skips invalid characters silently, so they are refused first.
    for (const QChar c : t)
        if (!hexa.contains(c))
            return std::nullopt;
    const QByteArray bytes = QByteArray::fromHex(t.toLatin1());
    const QByteArray verif = bytes.left(kVerificador);
    const QByteArray claro = mistura(bytes.mid(kVerificador), verif, chave);
    // Three bytes let a wrong key through about once in 16 million; the UTF-8 test catches some of
    // those.
    if (verificador(claro, chave) != verif)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8.decode(claro);
    if (utf8.hasError())
        return std::nullopt;
    return texto;
}

} // namespace CifraTexto
