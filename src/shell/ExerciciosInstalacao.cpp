#include "shell/ExerciciosInstalacao.h"

#include "shell/Configuracao.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

QList<MinimoSaude::ExercicioAnterior> ExerciciosAnteriores()
{
    QList<MinimoSaude::ExercicioAnterior> lista;
    bool ok = false;
    const int ano = LeConfiguracao(QStringLiteral("TAVU"), QStringLiteral("Ano"), QString()).trimmed().toInt(&ok);
    if (!ok)
        return lista;
    // The current exercise's folder as this machine sees it; its siblings are the others.
    QDir pasta(CaminhoBase(QStringLiteral("D")));
    if (!pasta.cdUp())
        return lista;
    static const QRegularExpression nome(QStringLiteral("^ARQ(\\d{4})$"), QRegularExpression::CaseInsensitiveOption);
    QList<int> anos;
    for (const QString &entrada : pasta.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = nome.match(entrada);
        if (m.hasMatch() && m.captured(1).toInt() < ano)
            anos << m.captured(1).toInt();
    }
    std::sort(anos.begin(), anos.end());
    for (const int anterior : anos) {
        const int anosAntes = ano - anterior;
        MinimoSaude::ExercicioAnterior ex;
        ex.ano = anterior;
        ex.acesso = AcessoSuite(CaminhoBaseDoAno(anosAntes));
        const QString arquivo = CaminhoBase(QStringLiteral("DA%1").arg(anosAntes)) + NomeArquivoBase(QString::number(anterior));
        ex.arquivo = arquivo;
        if (!QFileInfo(arquivo).isFile())
            ex.ausencia = QStringLiteral("o banco de dados não foi encontrado (%1)").arg(QDir::toNativeSeparators(arquivo));
        lista << ex;
    }
    return lista;
}

MinimoSaude::Pedido PedidoMinimoInstalacao(int divisor, const QDate &ate, bool comHistorico, bool comAnteriores)
{
    MinimoSaude::Pedido p;
    p.divisor = divisor;
    p.ate = ate;
    p.comHistorico = comHistorico;
    if (comAnteriores)
        p.anteriores = ExerciciosAnteriores();
    p.motivoFalhaAbertura = [](const QString &texto) {
        const QString motivo = MotivoFalhaAbertura(texto);
        return motivo.isEmpty() ? texto : motivo;
    };
    return p;
}
