#pragma once
// The constitutional minimum of own revenue a municipality applies in health: a percentage
// of the revenue base (Quadro 1's TOTAL DE RECEITAS). Quadro 5 computes with it; the
// follow-up's table and chart show it.
inline constexpr int PercentualMinimoSaude = 15;
