#pragma once
// The files one run of a headless command writes, all or nothing.
//
// Every target is checked before anything is generated: a path that exists and is not a
// regular file (a folder, a FIFO, a device), a file the program must never write over
// (the database and the configuration file in use), a folder that is missing or cannot be
// written, or the same file named twice, refuses the whole run. Each output is written to
// a temporary file beside its target; `confirma` puts them all in place at the end, and
// whatever was not confirmed (an error on the way) is removed, leaving the targets as
// they were.
//
//     SaidasGerar saidas({{arquivoBanco, "o banco de dados em uso"}, ...});
//     const QString tmpPdf = saidas.adiciona(pdf);       // throws Error when refused
//     ... generate, write tmpPdf ...
//     saidas.confirma();
#include <QList>
#include <QString>

class SaidasGerar {
public:
    struct Protegido {
        QString caminho;     // may name a file that does not exist
        QString descricao;   // "o banco de dados em uso" ...
    };

    explicit SaidasGerar(QList<Protegido> protegidos = {});
    ~SaidasGerar();
    SaidasGerar(const SaidasGerar &) = delete;
    SaidasGerar &operator=(const SaidasGerar &) = delete;

    // Makes sure a folder of outputs exists (creating it, and removing it again when the
    // run is not confirmed). Throws Error when the path is taken by something else.
    void preparaPasta(const QString &pasta);

    // Checks `destino` and answers the temporary file to write it to. Throws Error with
    // the reason in Portuguese when the target is refused.
    QString adiciona(const QString &destino);

    // Puts every output in place. When one cannot be, the targets already replaced get
    // their old contents back and Error is thrown.
    void confirma();

private:
    struct Saida {
        QString destino;      // the path as the user gave it
        QString real;         // the file actually written (symbolic links followed)
        QString temporario;
        QString reserva;      // the old contents while confirma runs
    };
    void descarta();

    QList<Protegido> m_protegidos;
    QList<Saida> m_saidas;
    QStringList m_pastasCriadas;
    bool m_confirmado = false;
};
