/*
 * Builds the demonstration installation with the suite's own cipher key and signature document,
 * which are handed to the generator as a ProgramaDemo. The command and the desktop's first start
 * share that setup, and the latter reuses a demonstration already in the folder.
 */
#include "ComandoDemoSuite.h"

#include "demo/comandodemo.h"
#include "demo/geradordemo.h"
#include "reports/DocumentoAssinatura.h"
#include "shell/Configuracao.h"
#include "data/ArquivoIni.h"

#include <QFileInfo>

namespace {
ProgramaDemo programaDemoSuite()
{
    ProgramaDemo programa;
    programa.chaveCifra = ChaveCifra();
    programa.documentoAssinatura = [](const QString &codEmpresa, const QList<AssinanteDemo> &lados) {
        DocumentoAssinatura::Definicao d;
        d.codEmpresa = codEmpresa;
        // Stops at the shorter of the two lists: sides without a signer keep the defaults of
        // Definicao, and signers beyond NumeroLados are ignored.
        for (int i = 0; i < DocumentoAssinatura::NumeroLados && i < lados.size(); ++i)
            d.lados[i] = {true, lados[i].nome, lados[i].cargo, lados[i].cpf, lados[i].tipo};
        return qMakePair(DocumentoAssinatura::NOME_XML_ASSINATURA, DocumentoAssinatura::Documento({d}));
    };
    return programa;
}
} // namespace

int comandoDemoSuite(const QStringList &args, const ContextoUsuario &)
{
    return comandoDemo(args, programaDemoSuite());
}

QString criaDemonstracaoInicial(const QString &pasta, const std::function<void(qint64 feitos, qint64 total)> &progresso)
{
    OpcoesDemo opcoes;
    opcoes.pasta = pasta;
    // A demonstration whose configuration never reached the user's folder (the copy failed)
    // is whole: it is used, not made again.
    const QString ini = ArquivoIni::localiza(pasta, QStringLiteral("Tavu.ini"));
    // Both files must exist, and the database is looked for under the default year of OpcoesDemo;
    // otherwise the demonstration is made.
    if (QFileInfo::exists(ini) && QFileInfo::exists(GeradorDemo::arquivoBanco(pasta, opcoes.ano)))
        return ini;
    opcoes.progresso = progresso;
    opcoes.progressoIndices = progresso;
    return criaDemonstracao(std::move(opcoes), programaDemoSuite()).arquivoIni;
}
