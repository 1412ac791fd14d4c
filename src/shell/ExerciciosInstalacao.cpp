/*
 * Lists an installation's earlier exercises with their connection settings and packs them, with
 * the caller's divisor, date and history flag, into one request, without opening a database.
 */
#include "shell/ExerciciosInstalacao.h"

#include "shell/Configuracao.h"

#include <QDir>
#include <QFileInfo>

QList<MinimoSaude::ExercicioAnterior> ExerciciosAnteriores(const Instalacao &instalacao)
{
    QList<MinimoSaude::ExercicioAnterior> lista;
    for (const BancoExercicio &banco : instalacao.exerciciosAnteriores()) {
        MinimoSaude::ExercicioAnterior ex;
        ex.ano = banco.ano;
        ex.acesso = AcessoSuite(banco.banco);
        ex.arquivo = banco.arquivo;
        // Tested on the path this machine sees, not on the connection's; the exercise stays in the
        // list, carrying its reason.
        if (!QFileInfo(banco.arquivo).isFile())
            ex.ausencia = QStringLiteral("o banco de dados não foi encontrado (%1)").arg(QDir::toNativeSeparators(banco.arquivo));
        lista << ex;
    }
    return lista;
}

MinimoSaude::Pedido PedidoMinimoInstalacao(const Instalacao *instalacao, int divisor, const QDate &ate, bool comHistorico)
{
    MinimoSaude::Pedido p;
    p.divisor = divisor;
    p.ate = ate;
    p.comHistorico = comHistorico;
    if (instalacao)
        p.anteriores = ExerciciosAnteriores(*instalacao);
    // Wording without a known reason is passed on as it came.
    p.motivoFalhaAbertura = [](const QString &texto) {
        const QString motivo = MotivoFalhaAbertura(texto);
        return motivo.isEmpty() ? texto : motivo;
    };
    return p;
}
