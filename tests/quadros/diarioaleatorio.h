#pragma once
// Random journals for comparing generators: every awkward case the quadros' queries meet
// (null amounts, postings after the end date, codes without a name row, revenue codes
// sharing a name row, postings that take function, subfunction and category from their
// allotment or commitment, linkages without a group, modalities and categories the
// executed amounts leave out), drawn from a seed so a failure can be replayed.
#include <QString>
#include <cstdint>

// An isql script (INSERTs, COMMIT) that fills the name tables, allotments, commitments and
// a journal of `lancamentos` postings of 2024. Seed 5 adds a commitment whose subfunction
// is empty text, which makes Quadros 3 and 5 fail.
QString scriptDiarioAleatorio(std::uint64_t semente, int lancamentos);
