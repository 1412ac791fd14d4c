#include "TextoErroSemJanela.h"

#include "diagnostics/caixamensagem.h"
#include "diagnostics/tfrmappexception.h"
#include "platform/errors.h"
#include "shell/Configuracao.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {
QString textoOriginal(std::exception_ptr erro)
{
    try {
        std::rethrow_exception(erro);
    } catch (const Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QString();
}

// The year's database file is not where the configuration points: said as the connect rule
// says it, with the file looked for and the keys that name it.
QString bancoNaoEncontrado(const QString &M)
{
    static const QRegularExpression abertura(QStringLiteral("I/O error during \"open\" operation for file \"([^\"]+)\""));
    const QRegularExpressionMatch m = abertura.match(M);
    if (!m.hasMatch() || !M.contains(QLatin1String("No such file or directory"), Qt::CaseInsensitive))
        return QString();
    return QStringLiteral("Base de Dados do sistema não encontrada: \"%1\".\nVerifique as chaves Ano e Caminho_Base_Dados da "
                          "seção TAVU do Tavu.ini.")
        .arg(m.captured(1));
}

// An embedded database file that another process holds (the Firebird server, or another
// program that opens the file directly): the engine's words are plain English noise.
QString bancoEmUsoPorOutroPrograma(const QString &M)
{
    if (!M.contains(QLatin1String("Database already opened with engine instance"), Qt::CaseInsensitive))
        return QString();
    static const QRegularExpression arquivo(QStringLiteral("for file \"([^\"]+)\""));
    const QRegularExpressionMatch m = arquivo.match(M);
    const QString nome = m.hasMatch() ? QStringLiteral(" \"%1\"").arg(m.captured(1)) : QString();
    return QStringLiteral("O banco de dados%1 está aberto por outro programa (o servidor Firebird ou outro programa que abre o "
                          "arquivo diretamente).\nFeche esse programa, ou acesse o banco pelo servidor (chave Servidor da seção "
                          "TAVU do Tavu.ini), e tente novamente.")
        .arg(nome);
}
} // namespace

QString TextoErroSemJanela(std::exception_ptr erro)
{
    if (!erro)
        return QString();
    const QString original = textoOriginal(erro);
    if (const QString emUso = bancoEmUsoPorOutroPrograma(original); !emUso.isEmpty())
        return emUso;
    if (const QString ausente = bancoNaoEncontrado(original); !ausente.isEmpty())
        return ausente;
    // The handler's own rules, without its side effects (no box, no reconnection).
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception &e) {
        if (const QString texto = TextoErroAplicacao(e); !texto.isEmpty())
            return CaixaMensagem::textoVisivel(texto);
    } catch (...) {
    }
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception &e) {
        return TextoComTraducaoMotor(e);
    } catch (...) {
    }
    return original;
}
