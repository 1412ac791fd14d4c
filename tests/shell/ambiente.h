#pragma once
// What the shell tests share: the program's application object offscreen, a throw-away
// exercise database with its Tavu.ini and the main data module over it, a recording report
// module, message boxes recorded instead of shown, and a way to act on a modal window.
#include "diagnostics/caixamensagem.h"
#include "reports/ModuloQuadro.h"
#include "shell/UQuadroGeral.h"

#include <QColor>
#include <QRadioButton>
#include <QTest>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <ostream>

class BancoTeste;
class Tdm;
class QWidget;

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QColor &c, std::ostream *os)
{
    *os << c.name().toStdString();
}

// A year database, Tavu.ini beside the "executable", and Tdm over it, for one test suite.
class BaseDoTeste {
public:
    BaseDoTeste();
    ~BaseDoTeste();
    BancoTeste &banco() { return *m_banco; }
    Tdm *dm() const { return m_dm; }

    // The user name handed over at start.
    static QString usuario() { return QStringLiteral("Maria da Silva"); }

private:
    std::unique_ptr<BancoTeste> m_banco;
    Tdm *m_dm = nullptr;
};

// Records every box; answers `resposta`.
class CaixasGravadas {
public:
    explicit CaixasGravadas(CaixaMensagem::Botao resposta = CaixaMensagem::Ok);
    ~CaixasGravadas();
    QList<CaixaMensagem::Pedido> pedidos;

private:
    CaixaMensagem::Apresentador m_anterior;
};

// One call of Imprime as the module received it: the period's dates, its reference's label
// (empty without one) and its kind (0 trimester, 1 quadrimester).
struct ChamadaImprime {
    int quadro;
    int grUnidIndex;
    QString dataIniText, dataFimText;
    QDate dataIniDate, dataFimDate;
    bool imprimir;
    QString MesRef;
    int PeriodoSelc;
};

// A report module that records what it is asked to do.
class ModuloGravador : public ModuloQuadro {
    Q_OBJECT
public:
    ModuloGravador(int quadro, QObject *dono, QString strConn);
    ~ModuloGravador() override;

    bool Imprime(const Periodo &periodo, bool imprimir) override;
    QString legendaVersao() const override { return m_legenda; }
    void defineLegendaVersao(const QString &texto) override { m_legenda = texto; }
    int numeroQuadro() const override { return m_quadro; }

    QString strConn;
    QObject *dono;

    // Shared by every module of the test.
    static QList<ChamadaImprime> chamadas;
    static QList<ModuloGravador *> vivos;
    static int criados;
    // When set, Imprime throws this database error after recording the call.
    static QString falha;

private:
    int m_quadro;
    QString m_legenda = QStringLiteral("Legenda do quadro");
};

// Points the period dialog at ModuloGravador while alive.
class FabricaGravadora {
public:
    FabricaGravadora();
    ~FabricaGravadora();
    // The maker to hand to a dialog, a list or the main window.
    TFrmQuadroGeral::FabricaModulo fabrica() const;
};

// Clicks a radio button where its indicator is: a button wider than its text answers only
// there and on its text.
inline void clicaOpcao(QRadioButton *botao)
{
    QTest::mouseClick(botao, Qt::LeftButton, {}, QPoint(6, botao->height() / 2));
}

// Runs `acao` on the next modal window that opens (polling the event loop); gives up after
// a few seconds, closing whatever modal window is open so the test cannot hang.
void QuandoModal(std::function<void(QWidget *modal)> acao);
