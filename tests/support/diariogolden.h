#pragma once
// The reference journal (tests/dados/diario_golden.sql): the postings, revenue and
// expenditure tables behind the golden CSV files, the printed figures and the follow-up's
// hand-made values. Most tests that print or publish a quadro start from it.
class BancoTeste;

// Loads the reference journal into `banco` (throws when the script is missing or fails).
void carregaDiarioGolden(const BancoTeste &banco);
