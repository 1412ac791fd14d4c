/*
 * Runs pdftotext, pdfinfo and qpdf as child processes and turns their output into text, a map or
 * lists of lines. Most calls go through run(), which throws when the program fails; the qpdf check
 * starts its own process, because there a non-zero exit code is a result to report.
 */
#include "pdftexto.h"
#include <QProcess>
#include <QStringList>
#include <stdexcept>

namespace {
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished() also answers false when the program could not be started, so a missing
    // tool throws here too, with no standard error text to show.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("%1 falhou: %2")
                                     .arg(program, QString::fromLocal8Bit(process.readAllStandardError()))
                                     .toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}
}

QString PdfTexto::texto(const QString &pdf, int firstPage, int lastPage)
{
    QStringList arguments{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (firstPage > 0)
        arguments << QStringLiteral("-f") << QString::number(firstPage);
    if (lastPage > 0)
        arguments << QStringLiteral("-l") << QString::number(lastPage);
    // The final "-" sends the text to standard output, where run() collects it.
    arguments << pdf << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments);
}

QMap<QString, QString> PdfTexto::info(const QString &pdf)
{
    QMap<QString, QString> fields;
    const QStringList lines = run(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf})
                                  .split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const int colon = int(line.indexOf(u':'));
        // Only the first colon separates name from value, so a value such as "10:20:30" stays
        // whole. Lines without a colon, or starting with one, are skipped.
        if (colon > 0)
            fields.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return fields;
}

QString PdfTexto::metadados(const QString &pdf)
{
    return run(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf});
}

QString PdfTexto::problemasQpdf(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("qpdf não terminou");
    const QString out = QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
    // The text is searched as well as the exit code, so a warning is reported even with exit code
    // 0.
    return process.exitCode() == 0 && !out.contains(QStringLiteral("WARNING")) ? QString() : out;
}

int PdfTexto::paginas(const QString &pdf)
{
    return info(pdf).value(QStringLiteral("Pages")).toInt();
}

#include <QRegularExpression>

QStringList PdfPalavras(const QString &pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    static const QRegularExpression pagina(QStringLiteral("<page "));
    static const QRegularExpression palavra(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">(.*)</word>"));
    QStringList linhas;
    int numero = 0;
    for (const QString &linha : html.split(u'\n')) {
        // Counted before the word match, so words after the first page tag get number 1.
        if (linha.contains(pagina))
            ++numero;
        const auto m = palavra.match(linha);
        if (!m.hasMatch())
            continue;
        auto mm = [&](int i) { return QString::number(m.captured(i).toDouble(), 'f', 2); };
        // The boxes and the word are filled in by one arg() call; in chained calls, a word
        // containing "%3" would itself be taken as a placeholder.
        linhas << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(numero).arg(mm(1), mm(2), mm(3), mm(4), m.captured(5));
    }
    return linhas;
}
