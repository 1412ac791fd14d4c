#pragma once
// The program's application object. Qt lets no error pass through its event loop, so every
// event goes through notify(), which catches whatever an event handler let escape and hands
// it to the installed handler (TfrmAppException) instead of ending the program.
#include <QApplication>
#include <exception>
#include <functional>

class AplicacaoVelsaro : public QApplication {
    Q_OBJECT
public:
    using Tratador = std::function<void(QObject *origem, std::exception_ptr erro)>;

    AplicacaoVelsaro(int &argc, char **argv);
    ~AplicacaoVelsaro() override;

    // The application object when it is an AplicacaoVelsaro, else nullptr.
    static AplicacaoVelsaro *instancia();

    bool notify(QObject *receptor, QEvent *evento) override;

    // The handler of unhandled errors. Until one is defined, TfrmAppException installs itself
    // at the first error.
    void defineTratador(Tratador tratador);

    // Hands an error to the handler, on the user-interface thread. An error that escapes the
    // handler itself (a failed reconnection) gets one more turn through the handler, as an
    // error of the event loop would; a failure after that only leaves a line on stderr.
    void trataExcecao(QObject *origem, std::exception_ptr erro);

private:
    Tratador m_tratador;
};
