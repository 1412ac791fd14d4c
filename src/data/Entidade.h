#pragma once
// The public entity a run works on, read once from its CADCLI row through the entity rule
// (the entity record's): in a database that several entities share, its number (the DB
// column of the shared tables) and the filter every query over those tables appends; the
// exercise year; what every report heading shows (name, address, CNPJ); the code under which
// its reports are published and its signatures are kept.
#include <QString>

struct Entidade {
    int numeroDB = -1;    // number within a shared database; -1: the database holds one entity
    QString exercicio;    // MEXER, the exercise year as the row holds it
    QString nome;         // CLNT1
    QString endereco;     // ENDERE
    QString cnpj;         // CGC
    QString empresa;      // EMPRESA: the entity code of publications and signatures
    QString cidade;       // CID
    QString estado;       // EST

    bool compartilhada() const { return numeroDB >= 0; }
    // The exercise year as a number; 0 when MEXER is not a year.
    int ano() const;

    // The entity rule's fragment for SQL over the shared tables: empty for a database of
    // one entity, else " <TPFILTRO> <ALIAS.>DB = n " (e.g. "  WHERE A.DB = 3 "). The number is
    // the program's own, never outside text.
    QString filtro(const QString &alias, const QString &tipoFiltro) const;
    // The whole CADCLI row of this entity (the heading's pipeline "Cliente").
    QString sqlLinha() const;
};
