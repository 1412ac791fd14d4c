/*
 * Gives the generic demo command what it needs from the suite, the cipher key and a callback that
 * builds the signature document, and returns its exit status.
 */
#include "ComandoDemoSuite.h"

#include "demo/comandodemo.h"
#include "demo/geradordemo.h"
#include "reports/DocumentoAssinatura.h"
#include "shell/Configuracao.h"

int comandoDemoSuite(const QStringList &args, const ContextoUsuario &)
{
    ProgramaDemo programa;
    programa.chaveCifra = ChaveCifra();
    programa.documentoAssinatura = [](const QString &codEmpresa, const QList<AssinanteDemo> &lados) {
        DocumentoAssinatura::Definicao d;
        d.codEmpresa = codEmpresa;
        // Signers beyond NumeroLados are dropped; with fewer signers, the remaining sides keep
        // their default state.
        for (int i = 0; i < DocumentoAssinatura::NumeroLados && i < lados.size(); ++i)
            d.lados[i] = {true, lados[i].nome, lados[i].cargo, lados[i].cpf, lados[i].tipo};
        return qMakePair(DocumentoAssinatura::NOME_XML_ASSINATURA, DocumentoAssinatura::Documento({d}));
    };
    return comandoDemo(args, programa);
}
