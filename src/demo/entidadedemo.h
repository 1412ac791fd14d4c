#pragma once
// The demonstration entity's own rows: the client record (CADCLI) and its coat of arms,
// the three entities with their signers (TABEMPRESA) and the signature document, the
// program's two users, the budget laws and the suite's parameters.
#include "demo/geradordemo.h"
#include "platform/db/firebirdclient.h"

namespace Demo {

class EntidadeDemo {
public:
    EntidadeDemo(FirebirdAttachment &banco, int ano) : m_banco(banco), m_ano(ano) {}

    void cliente();
    void entidades();
    // The signature document, made by `documento` from its signers.
    void assinaturas(const std::function<QPair<QString, QByteArray>(const QString &, const QList<AssinanteDemo> &)> &documento);
    // SENHA.CODIGO, SENHA.SENHA and SENHA.PERMISSAO go through `cifra`.
    void usuarios(const std::function<QString(const QString &)> &cifra);
    void leis();
    void parametros();

private:
    FirebirdAttachment &m_banco;
    int m_ano;
};

} // namespace Demo
