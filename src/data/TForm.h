#pragma once
// The program's own window class. Every window built on it, when shown, (1) reports a page
// view to usage telemetry unless its class is one of the excluded ones, and (2) limits the
// linkage-code edit box, when it has one, to four characters. Windows that cannot derive
// from it (they derive from another widget) call AplicaRegrasAoMostrar from their show event.
#include <QDialog>
#include <QStringList>
#include <functional>

class TForm : public QDialog {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // A free number for the window's users (the waiting window reads 99 as "show progress").
    int Tag = 0;

    // What the class adds after the window's own show handling.
    static void AplicaRegrasAoMostrar(QWidget *janela);

    // The classes that send no page view (the waiting window, the backdrops ...).
    static const QStringList &ClassesSemPaginaVista();

    // Where page views go: (page, title). The shell links it to the telemetry client at
    // start; until then no page view is sent. Answers the previous one.
    using EnvioPaginaVista = std::function<void(const QString &pagina, const QString &titulo)>;
    static EnvioPaginaVista DefineEnvioPaginaVista(EnvioPaginaVista envio);

    // The names of the linkage-code edit box, in the order they are looked for.
    static const QStringList &NomesEditVinculo();

protected:
    void showEvent(QShowEvent *event) override;
};
