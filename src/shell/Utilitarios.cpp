/*
 * Text padding and cutting, month lengths, the version suffix, resource registration and status
 * bar messages, as free functions. SoDigitos is built from EhDigito, Replica and Direita, so a
 * change to one of those changes its result too. The version text lives in a function-local static
 * that DefineVersaoPlanilha writes and VersaoPlanilha reads; it is empty until the first write.
 */
#include "shell/Utilitarios.h"

#include <QApplication>
#include <QDate>
#include <QMainWindow>
#include <QStatusBar>

// Outside any namespace, as Qt's resource macro requires.
static void registraRecursos()
{
    Q_INIT_RESOURCE(recursos_shell);
}

namespace {
QString &versaoPlanilha()
{
    static QString texto;
    return texto;
}
} // namespace

QString TituloAplicacao()
{
    return QStringLiteral("Módulo Saúde (Plano de Rizazo Audesp)");
}

// Going back one day from the next month leaves leap years to QDate: month 2 of 2024 gives 1 March
// minus one day, so 29.
int UltimoDiaMes(int Mes, int Ano)
{
    // The day before the first day of the next month; December rolls into January.
    const QDate primeiroSeguinte = Mes >= 12 ? QDate(Ano + 1, 1, 1) : QDate(Ano, Mes + 1, 1);
    return primeiroSeguinte.addDays(-1).day();
}

bool EhDigito(const QString &Texto)
{
    return !Texto.isEmpty() && QStringLiteral("0123456789").contains(Texto);
}

// N is clamped first: a negative N gives an empty string, and a 300-character text with N = 300
// gives its last 255.
QString Direita(const QString &Texto, int N)
{
    const int n = qBound(0, N, 255);
    if (Texto.size() <= n)
        return Texto;
    return Texto.right(n);
}

QString Replica(QChar Caractere, int N)
{
    return N <= 0 ? QString() : QString(N, Caractere);
}

QString SoDigitos(const QString &Texto, int N)
{
    QString digitos;
    for (const QChar c : Texto)
        if (EhDigito(QString(c)))
            digitos += c;
    // "12-3" with N = 5 gives "00123"; with N = 2 the padding is empty and Direita cuts to "23".
    return Direita(Replica(QLatin1Char('0'), N - int(digitos.size())) + digitos, N);
}

bool EmBranco(const QString &Texto)
{
    for (const QChar c : Texto)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// A longer text loses its right end, unlike in SoDigitos: "12345" with N = 3 gives "123".
QString CompletaZeros(const QString &Texto, int N)
{
    if (Texto.size() >= N)
        return Texto.left(qMax(0, N));
    return Replica(QLatin1Char('0'), N - int(Texto.size())) + Texto;
}

QString VersaoPlanilha()
{
    return versaoPlanilha();
}

void DefineVersaoPlanilha(const QString &texto)
{
    versaoPlanilha() = texto;
}

void CarregaRecursosShell()
{
    // The static's initialiser runs on the first call only, so repeated calls register nothing
    // again.
    static const bool feito = (registraRecursos(), true);
    Q_UNUSED(feito);
}

void MostraNaBarraDeStatus(const QString &texto)
{
    const auto janelas = QApplication::topLevelWidgets();
    for (QWidget *w : janelas)
        if (auto *principal = qobject_cast<QMainWindow *>(w)) {
            QString linha = texto;
            linha.replace(QLatin1Char('\r'), QLatin1Char(' '));
            principal->statusBar()->showMessage(linha, 15000);
            return;
        }
}
