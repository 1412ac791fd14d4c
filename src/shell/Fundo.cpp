/*
 * AbreFundo creates the backdrop for the first empty slot and runs its modal loop. Inside that
 * loop the backdrop's timer calls onTimer, which runs X's own modal loop and then ends the
 * backdrop with X's result, so the value travels back through fundo->exec(). The slots in
 * niveisFundo are the shared state: a nested AbreFundo reads them to skip the levels in use.
 */
#include "shell/Fundo.h"

#include "shell/TForm.h"

#include <array>
#include <memory>

namespace {
// One slot per nesting level; empty while no backdrop of that level exists.
std::array<QPointer<TFrmFundoBase>, 5> &niveisFundo()
{
    static std::array<QPointer<TFrmFundoBase>, 5> s;
    return s;
}

int tagDe(const QDialog *janela)
{
    if (auto *form = qobject_cast<const TForm *>(janela))
        return form->Tag;
    if (auto *fundo = qobject_cast<const TFrmFundoBase *>(janela))
        return fundo->Tag;
    return janela->property("Tag").toInt();
}

std::unique_ptr<TFrmFundoBase> criaNivel(int indice)
{
    switch (indice) {
    case 0: return std::make_unique<TFrmFundo>();
    case 1: return std::make_unique<TFrmFundo2>();
    case 2: return std::make_unique<TFrmFundo3>();
    case 3: return std::make_unique<TFrmFundo4>();
    default: return std::make_unique<TFrmFundo5>();
    }
}
} // namespace

TFrmFundoBase::TFrmFundoBase(int intervaloMs, TimerStart inicio, QWidget *parent) : DimmingBackdrop(parent)
{
    setTimer(intervaloMs, inicio);
}

void TFrmFundoBase::showEvent(QShowEvent *event)
{
    DimmingBackdrop::showEvent(event);
    TForm::AplicaRegrasAoMostrar(this);
}

void TFrmFundoBase::onTimer()
{
    if (!X) {
        close();
        return;
    }
    try {
        const int resultado = X->exec();
        // X is a guarded pointer that turns null if the window was destroyed during exec(); Tag
        // then keeps its old value.
        Tag = X ? tagDe(X) : Tag;
        if (resultado != 0) {
            done(resultado);
        } else {
            delete X.data();
            close();
        }
    } catch (...) {
        close();
        throw;
    }
}

TFrmFundo::TFrmFundo(QWidget *parent) : TFrmFundoBase(100, TimerStart::OnShow, parent)
{
    setSwallowAltF4(true);
}

TFrmFundo2::TFrmFundo2(QWidget *parent) : TFrmFundoBase(100, TimerStart::OnShow, parent)
{
}

TFrmFundo3::TFrmFundo3(QWidget *parent) : TFrmFundoBase(100, TimerStart::OnShow, parent)
{
}

// Levels 4 and 5 start a 50 ms timer on activation; levels 1 to 3 count 100 ms from being shown.
TFrmFundo4::TFrmFundo4(QWidget *parent) : TFrmFundoBase(50, TimerStart::OnActivate, parent)
{
}

TFrmFundo5::TFrmFundo5(QWidget *parent) : TFrmFundoBase(50, TimerStart::OnActivate, parent)
{
}

TFrmFundoBase *FundoDoNivel(int nivel)
{
    if (nivel < 1 || nivel > 5)
        return nullptr;
    return niveisFundo()[nivel - 1].data();
}

int AbreFundo(QDialog *X)
{
    int livre = -1;
    for (int i = 0; i < int(niveisFundo().size()); ++i)
        if (!niveisFundo()[i]) {
            livre = i;
            break;
        }
    if (livre < 0)
        return 0;
    std::unique_ptr<TFrmFundoBase> fundo = criaNivel(livre);
    // Filled before exec(), so that a window opened from X finds this level taken: with slot 0
    // filled, the next AbreFundo picks slot 1, a TFrmFundo2.
    niveisFundo()[livre] = fundo.get();
    fundo->X = X;
    int resultado = 0;
    try {
        resultado = fundo->exec();
    } catch (...) {
        niveisFundo()[livre] = nullptr;
        throw;
    }
    niveisFundo()[livre] = nullptr;
    return resultado;
}
