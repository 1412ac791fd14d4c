#pragma once
// The suite's text cipher: how the user table SENHA keeps its user codes and permission
// strings. The same text under the same key always gives the same enciphered text, so a
// user's row is found by comparing enciphered codes; a text enciphered under another key
// (or not enciphered at all) does not decipher.
//
// Enciphered text: upper-case hexadecimal of a 3-byte check value followed by the text's
// UTF-8 bytes mixed with a key stream. The check value is a keyed hash (HMAC-SHA-256) of
// the text; the key stream is SHA-256 of the key, the check value and a block counter.
// It keeps the codes from being read or edited by hand; it is not meant to resist
// someone who holds the key, which is a setting of the installation.
#include <QString>
#include <optional>

namespace CifraTexto {

QString Cifra(const QString &texto, const QString &chave);

// The text back; nothing when `cifrado` is not a text enciphered under `chave`.
std::optional<QString> Decifra(const QString &cifrado, const QString &chave);

} // namespace CifraTexto
