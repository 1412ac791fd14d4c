// The dimming backdrops and AbreFundo: levels, results, and the window on top.
#include "ambiente.h"

#include "shell/Fundo.h"
#include "data/TForm.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// A window that, once shown, opens the next level over itself (up to `ate` levels deep)
// and records what each call of AbreFundo answered, then ends with `resultado`.
class JanelaAninhada : public TForm {
public:
    // The two lists are held by reference and shared by every nested window, so they must outlive
    // the outermost call of AbreFundo.
    JanelaAninhada(int nivel, int ate, QList<int> &respostas, QList<int> &niveisVistos)
        : m_nivel(nivel), m_ate(ate), m_respostas(respostas), m_niveisVistos(niveisVistos)
    {
        Tag = 40 + nivel;
    }

protected:
    void showEvent(QShowEvent *e) override
    {
        TForm::showEvent(e);
        // Put off until the event loop runs, because done() or a nested AbreFundo inside showEvent
        // would act before the window's showing is complete. With this window as context, the call
        // is dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this] {
            int ocupados = 0;
            for (int n = 1; n <= 5; ++n)
                ocupados += FundoDoNivel(n) ? 1 : 0;
            m_niveisVistos << ocupados;
            if (m_nivel < m_ate) {
                auto *proxima = new JanelaAninhada(m_nivel + 1, m_ate, m_respostas, m_niveisVistos);
                // Blocks until the nested window has ended, so the answers are recorded while the
                // calls unwind, innermost first.
                const int r = AbreFundo(proxima);
                m_respostas << r;
                // Who deletes depends on the answer. A shown window that ended with 0 was already
                // released by AbreFundo, so deleting it here would be a second delete. A window
                // refused for lack of a level also answers 0 but still belongs to the caller.
                if (r == 0 && m_nivel + 1 > 5)
                    delete proxima;   // not shown: still ours
                else if (r != 0)
                    delete proxima;   // ended with a result: left to us
            }
            // Results start at 11, so none can be mistaken for the 0 of a refused call.
            done(10 + m_nivel);
        });
    }

private:
    int m_nivel, m_ate;
    QList<int> &m_respostas;
    QList<int> &m_niveisVistos;
};

TEST(AbreFundo, CincoNiveisEmUsoRespondeZero)
{
    QList<int> respostas;
    QList<int> niveisVistos;
    // Asks for one level more than exist. The sixth window is never shown, so it records nothing
    // and only five counts are expected.
    auto *primeira = new JanelaAninhada(1, 6, respostas, niveisVistos);
    // Ends a run that hangs by rejecting the backdrops from the innermost outwards, the order in
    // which their nested loops can return. Levels that are free when it fires are skipped.
    QTimer::singleShot(20000, qApp, [] {
        for (int n = 5; n >= 1; --n)
            if (TFrmFundoBase *f = FundoDoNivel(n))
                f->reject();
    });
    const int r = AbreFundo(primeira);
    EXPECT_EQ(r, 11);
    delete primeira;
    // Levels 1..5 each held a backdrop while their window was up; the sixth call found none free.
    EXPECT_EQ(niveisVistos, (QList<int> {1, 2, 3, 4, 5}));
    // Innermost first: the sixth call answered 0, then each level its window's result.
    EXPECT_EQ(respostas, (QList<int> {0, 15, 14, 13, 12}));
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(FundoDoNivel(n), nullptr) << n;
}

// Ends with the given result as soon as the event loop runs, which lets AbreFundo be tested
// without a user.
class JanelaSimples : public TForm {
public:
    explicit JanelaSimples(int resultado) : m_resultado(resultado) { Tag = 7; }

protected:
    void showEvent(QShowEvent *e) override
    {
        TForm::showEvent(e);
        QTimer::singleShot(0, this, [this] { done(m_resultado); });
    }

private:
    int m_resultado;
};

TEST(AbreFundo, ResultadoZeroLiberaAJanela)
{
    // QPointer turns null when its object is destroyed, which is how the test sees that AbreFundo
    // deleted the window.
    QPointer<JanelaSimples> x = new JanelaSimples(0);
    EXPECT_EQ(AbreFundo(x), 0);
    EXPECT_TRUE(x.isNull());
    EXPECT_EQ(FundoDoNivel(1), nullptr);
}

TEST(AbreFundo, OutroResultadoDeixaAJanelaComQuemChamou)
{
    QPointer<JanelaSimples> x = new JanelaSimples(QDialog::Accepted);
    EXPECT_EQ(AbreFundo(x), int(QDialog::Accepted));
    ASSERT_FALSE(x.isNull());
    EXPECT_FALSE(x->isVisible());
    delete x.data();
}

TEST(AbreFundo, SemJanelaOFundoSoFecha)
{
    EXPECT_EQ(AbreFundo(nullptr), 0);
    EXPECT_EQ(FundoDoNivel(1), nullptr);
}

struct CasoNivel {
    int nivel;
    int intervalo;
    bool naAtivacao;
    bool engoleAltF4;
};
// Found by googletest through argument-dependent lookup, so it has to stay in the namespace of
// CasoNivel. Without it a failing case would be printed as raw bytes.
inline void PrintTo(const CasoNivel &c, std::ostream *os) { *os << "nivel " << c.nivel; }
class NiveisDeFundo : public ::testing::TestWithParam<CasoNivel> {};

TEST_P(NiveisDeFundo, TimerEAltF4)
{
    const CasoNivel caso = GetParam();
    std::unique_ptr<TFrmFundoBase> f;
    switch (caso.nivel) {
    case 1: f = std::make_unique<TFrmFundo>(); break;
    case 2: f = std::make_unique<TFrmFundo2>(); break;
    case 3: f = std::make_unique<TFrmFundo3>(); break;
    case 4: f = std::make_unique<TFrmFundo4>(); break;
    default: f = std::make_unique<TFrmFundo5>(); break;
    }
    EXPECT_EQ(f->timerInterval(), caso.intervalo);
    EXPECT_EQ(f->timerStart() == DimmingBackdrop::TimerStart::OnActivate, caso.naAtivacao);
    EXPECT_EQ(f->swallowsAltF4(), caso.engoleAltF4);
    EXPECT_DOUBLE_EQ(f->windowOpacity(), 200.0 / 255.0);
    EXPECT_EQ(f->palette().color(QPalette::Window), QColor(0x53, 0x53, 0x53));
    // className() gives the nearest class that has Q_OBJECT, so a backdrop class without that
    // macro would be looked up under its base's name.
    EXPECT_TRUE(TForm::ClassesSemPaginaVista().contains(QString::fromLatin1(f->metaObject()->className())));
}

// A further level needs a row here and a case in the switch above, whose default branch builds
// level 5.
INSTANTIATE_TEST_SUITE_P(Tabela, NiveisDeFundo,
                         ::testing::Values(CasoNivel {1, 100, false, true}, CasoNivel {2, 100, false, false},
                                           CasoNivel {3, 100, false, false}, CasoNivel {4, 50, true, false},
                                           CasoNivel {5, 50, true, false}));

TEST(AbreFundo, FundoCobreAAreaDeTrabalho)
{
    QRect area;
    auto *x = new JanelaSimples(QDialog::Accepted);
    // Queued before the call because AbreFundo blocks: it runs inside that call's loop, while the
    // backdrop exists. If no backdrop were found, the rectangle would stay null and the comparison
    // would fail.
    QTimer::singleShot(0, qApp, [&] {
        if (TFrmFundoBase *f = FundoDoNivel(1))
            area = f->geometry();
    });
    AbreFundo(x);
    delete x;
    EXPECT_EQ(area, QGuiApplication::primaryScreen()->availableGeometry());
}

} // namespace
