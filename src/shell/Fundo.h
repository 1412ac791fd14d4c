#pragma once
// The dimming backdrops: a dark, semi-transparent window over the work area under a modal
// window, one class per nesting level (up to five), and AbreFundo, which shows a window
// modally over the first free level.
#include "platform/ui/dimmingbackdrop.h"

#include <QPointer>

class TFrmFundoBase : public DimmingBackdrop {
    Q_OBJECT
public:
    // The window shown on top of the backdrop.
    QPointer<QDialog> X;
    int Tag = 0;

protected:
    explicit TFrmFundoBase(int intervaloMs, TimerStart inicio, QWidget *parent);
    void onTimer() override;
    void showEvent(QShowEvent *event) override;
};

class TFrmFundo : public TFrmFundoBase {
    Q_OBJECT
public:
    explicit TFrmFundo(QWidget *parent = nullptr);
};

class TFrmFundo2 : public TFrmFundoBase {
    Q_OBJECT
public:
    explicit TFrmFundo2(QWidget *parent = nullptr);
};

class TFrmFundo3 : public TFrmFundoBase {
    Q_OBJECT
public:
    explicit TFrmFundo3(QWidget *parent = nullptr);
};

class TFrmFundo4 : public TFrmFundoBase {
    Q_OBJECT
public:
    explicit TFrmFundo4(QWidget *parent = nullptr);
};

class TFrmFundo5 : public TFrmFundoBase {
    Q_OBJECT
public:
    explicit TFrmFundo5(QWidget *parent = nullptr);
};

// The backdrop of a level (1 to 5) while it exists, else nullptr.
TFrmFundoBase *FundoDoNivel(int nivel);

// Shows `X` modally over a backdrop of the first free level and answers X's modal result
// (QDialog::Accepted or any value X passed to done()). When X ends with 0 (rejected, closed)
// the backdrop frees X: X must then have been created with new and is gone afterwards;
// with any other result X stays the caller's. With all five levels in use it answers 0 at
// once and shows nothing (X is not touched).
int AbreFundo(QDialog *X);
