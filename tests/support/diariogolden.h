#pragma once
// The reference journal (tests/dados/diario_golden.sql): the postings, revenue and
// expenditure tables behind the golden CSV files, the printed figures and the follow-up's
// hand-made values. Most tests that print or publish a quadro start from it.
class BancoTeste;

// Loads the reference journal into `banco` (throws when the script is missing or fails).
void carregaDiarioGolden(const BancoTeste &banco);

// Adds to the reference journal eight damaged postings, two of each fault a user met: no
// kind (IE null), dated in the year before, a null credit (all three on a revenue account
// of Quadro 1, within the first trimester), and an allotment (FICHA_DES) that does not
// exist (on an expenditure account of Quadro 3). No figure is computed from them.
void acrescentaLancamentosComFalhas(const BancoTeste &banco);
